// The listing table over the real-disk corpus: for every filesystem in
// every container (bare, MBR primary, logical, GPT), the root directory as
// the mode lists it after '\' names the entries the filesystem's own reader
// names on the bare volume, and a file found by its path ('\path') is 'this'
// for the saveto after it, which saves it byte for byte as the reader gives
// it.  A partition at a non-zero start is where a display that takes the
// sector it is given for the volume's own LSN reads the wrong sectors.
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace
{
using qrncorpus::Row;
using qrntest::shellQuote;

// How a mode lists a directory: the line of an entry, and the column of
// the line after it where the name starts.  Where '\' shows the root's own
// node (inode, MFT record, fnode), its entries are one 'd' further.
struct Shape
{
  const char *entry;
  size_t      column;
  bool        down;
  bool        fat;      // short names on the entry line, long names below
};

Shape shapeOf(const std::string &fs)
{
  if (fs.compare(0, 3, "fat") == 0)
    return {R"(^\.\d{5} 0x[0-9A-F]{8} \d{4}-\d\d-\d\d \d\d:\d\d:\d\d (?!Label))", 44, false, true};
  if (fs == "exfat")
    return {R"(^\.\d{5} 0x[0-9A-F]{8} \d{4}-)", 48, false, false};
  if (fs == "ntfs")
    return {R"(^\.\d{5}\+0x[0-9A-F]{8} )", 44, true, false};
  if (fs.compare(0, 3, "ext") == 0)
    return {R"(^\.\d{5}0x[0-9A-F]{8}\^)", 45, true, false};
  if (fs == "hfsplus")
    return {R"(^\.\d{7} r[0-9a-f]+ (Folder|File))", 47, false, false};
  if (fs == "jfs")
    return {R"(^\.\d{5}\+0x[0-9A-F]{8} )", 43, true, false};
  return {R"(^ *\d+ [0-9A-F]{8} \d{4}-)", 13, true, false};       // hpfs
}

std::string upper(std::string s)
{
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)toupper(c); });
  return s;
}

std::string trimRight(std::string s)
{
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<std::string> lines(const std::string &text)
{
  std::vector<std::string> all;
  std::istringstream       in(text);
  std::string              l;

  while (std::getline(in, l))
    all.push_back(l);
  return all;
}

// The names of the listing, without "." and "..": the readers do not agree
// on those.  FAT names compare without case, as the filesystem does.
std::set<std::string> listed(const std::string &fs, const std::string &output)
{
  Shape                    shape = shapeOf(fs);
  std::regex               entry(shape.entry);
  std::vector<std::string> all = lines(output);
  std::set<std::string>    names;

  for (size_t i = 0; i + 1 < all.size(); i++)
  {
    if (!std::regex_search(all[i], entry))
      continue;
    std::string name;
    const std::string &next = all[i + 1];

    if ((next.size() > shape.column) && !std::regex_search(next, entry) && (next.compare(0, 2, " =") != 0))
      name = trimRight(next.substr(shape.column));
    if (shape.fat)
    {
      if (name.empty() && (all[i].size() >= 56))
      {
        std::string base = trimRight(all[i].substr(44, 8));
        std::string ext  = trimRight(all[i].substr(53, 3));

        name = ext.empty() ? base : base + "." + ext;
      }
      name = upper(name);
    }
    if (!name.empty() && (name != ".") && (name != ".."))
      names.insert(name);
  }
  return names;
}

// The root's names as the filesystem's own reader gives them from the bare
// volume; JFS and HPFS have no reader here: their writer's record, and the
// exFAT tree as the FUSE mount gave it back, are the peer's tree.
std::set<std::string> peerNames(const std::string &fs)
{
  std::string vol = shellQuote(qrncorpus::image(fs, "vol"));
  std::string line;

  if (fs.compare(0, 3, "fat") == 0)
    line = "MTOOLS_SKIP_CHECK=1 mdir -b -i " + vol + " ::/ | sed -e 's|^::/||' -e 's|/$||'";
  else if (fs == "ntfs")
    line = "ntfsls -s -a -f " + vol;
  else if (fs.compare(0, 3, "ext") == 0)
    line = "debugfs -R 'ls -p /' " + vol + " 2>/dev/null | awk -F/ 'NF > 5 { print $6 }'";
  else if (fs == "hfsplus")
    line = "fls -f hfs " + vol + " | cut -f2- | grep -v '^\\$'";
  else
    line = "ls -A " + shellQuote(qrncorpus::peer(fs));
  qrntest::RunResult r = qrntest::run(line);
  std::set<std::string> names;

  EXPECT_EQ(0, r.exitCode) << line << "\n" << r.output;
  for (std::string n : lines(r.output))
  {
    if (fs.compare(0, 3, "fat") == 0)
      n = upper(n);
    if (!n.empty() && (n != ".") && (n != ".."))
      names.insert(n);
  }
  return names;
}

std::string openCommand(const Row &row)
{
  std::string img = qrncorpus::image(row.fs, row.container);

  return (row.container == "vol") ? "im -R " + img : "attach -i:" + img + " -R-#part 1";
}

qrntest::RunResult runIn(const std::string &dir, const std::string &commands)
{
  return qrntest::run("cd " + shellQuote(dir) + " && " + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q " +
                      shellQuote(commands));
}

std::string join(const std::set<std::string> &names)
{
  std::string all;

  for (const std::string &n : names)
    all += "  '" + n + "'\n";
  return all;
}

class ListCorpus : public ::testing::TestWithParam<Row>
{
};

TEST_P(ListCorpus, RootNamesThePeersEntries)
{
  const Row  &row = GetParam();
  std::string why = qrncorpus::skipped(row.fs);

  if (!why.empty())
    GTEST_SKIP() << why;
  qrntest::TempDir      dir;
  std::string           commands = openCommand(row) + "#\\" + (shapeOf(row.fs).down ? "#d" : "");
  qrntest::RunResult    r = runIn(dir.path(), commands);
  std::string           text = qrne2e::plainText(r.output);
  std::set<std::string> peer = peerNames(row.fs);
  std::set<std::string> got = listed(row.fs, text.substr(std::min(text.size(), text.find("Executing: \\"))));

  ASSERT_FALSE(peer.empty());
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(join(peer), join(got)) << text.substr(text.size() > 6000 ? text.size() - 6000 : 0);
}

// The deepest file of the corpus, and a file below non-ASCII names: a
// typed path is UTF-8, whatever form the filesystem stores (UTF-16, a code
// page).  HPFS holds only the Latin-1 name of the tree (its code page has
// no Cyrillic).
TEST_P(ListCorpus, PathThenSavetoSavesThePeersFile)
{
  const Row  &row = GetParam();
  std::string why = qrncorpus::skipped(row.fs);

  if (!why.empty())
    GTEST_SKIP() << why;
  std::string deep = "deep";

  for (int i = 1; i <= 40; i++)
    deep += (i < 10 ? "/l0" : "/l") + std::to_string(i);
  std::vector<std::string> paths = {deep + "/bottom.txt", "A/file2.txt",
                                    (row.fs == "hpfs") ? "names/café crème.txt" : "names/Привет/мир.txt"};
  for (const std::string &path : paths)
  {
    qrntest::TempDir dir;
    std::string      typed = path;

    std::replace(typed.begin(), typed.end(), '/', '\\');
    qrntest::RunResult r = runIn(dir.path(), openCommand(row) + "#\"\\" + typed + "\"#saveto out");
    std::string        saved = dir.file("out/" + path);

    EXPECT_EQ(0, r.exitCode) << path << "\n" << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    EXPECT_EQ(0, qrntest::run("cmp " + shellQuote(qrncorpus::peer(row.fs) + "/" + path) + " " + shellQuote(saved))
                   .exitCode)
      << path;
  }
}

// A folder's path with a separator after it, and either separator between
// its components, names the folder itself: saveto after it saves the
// folder's tree as the reader gives it (on FAT a trailing separator once
// left the root's label entry as 'this', saved as an empty file).
TEST_P(ListCorpus, FolderPathWithTrailingSeparatorSavesTheFolder)
{
  const Row  &row = GetParam();
  std::string why = qrncorpus::skipped(row.fs);

  if (!why.empty())
    GTEST_SKIP() << why;
  const struct
  {
    const char *typed;
    const char *folder;
  } cases[] = {
    {"\\A\\", "A"},
    {"\\A/", "A"},
    {"\\nest\\n1\\", "nest/n1"},
    {"\\nest/n1\\n2//", "nest/n1/n2"},
    {"findpath /nest\\n1/n2\\", "nest/n1/n2"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.typed);
    qrntest::TempDir   dir;
    qrntest::RunResult r = runIn(dir.path(), openCommand(row) + "#" + c.typed + "#saveto out");
    std::string        diff = qrntest::run("LC_ALL=C diff -r " + shellQuote(qrncorpus::peer(row.fs) + "/" + c.folder) +
                                           " " + shellQuote(dir.file(std::string("out/") + c.folder)) +
                                           " 2>&1 | head -20").output;

    EXPECT_EQ(0, r.exitCode) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    EXPECT_EQ("", diff) << qrntest::run("cd " + shellQuote(dir.path()) + " && find out | head -20").output;
  }
}

// '\' alone leaves the root as 'this': saveto saves the whole tree.
TEST_P(ListCorpus, RootThenSavetoSavesThePeersTree)
{
  const Row  &row = GetParam();
  std::string why = qrncorpus::skipped(row.fs);

  if (!why.empty())
    GTEST_SKIP() << why;
  qrntest::TempDir   dir;
  qrntest::RunResult r = runIn(dir.path(), openCommand(row) + "#\\#saveto out");
  std::string diff = qrntest::run("LC_ALL=C diff -r " + shellQuote(qrncorpus::peer(row.fs)) + " " +
                                  shellQuote(dir.file("out")) + " 2>&1 | head -20").output;

  EXPECT_EQ(0, r.exitCode) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  EXPECT_EQ("", diff);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ListCorpus, ::testing::ValuesIn(qrncorpus::rows()),
                         qrncorpus::rowName<::testing::TestParamInfo<Row>>);
// Inline folders on the way down a typed path, and bigalloc.
INSTANTIATE_TEST_SUITE_P(KernelExt, ListCorpus, ::testing::ValuesIn(qrncorpus::rows(qrncorpus::kernelExt())),
                         qrncorpus::rowName<::testing::TestParamInfo<Row>>);
}
