// EXT recovery through the program, on volumes mke2fs made from a tree with
// nested folders whose inodes share sectors, hard links in one folder and
// across folders, names outside ASCII (and one that is no UTF-8 at all), a
// 30-level path, an empty and a sparse file: every folder's browse list
// recovered, the result against debugfs rdump of the same volume, bare and
// in a partition at sector 2048; and the entries' (sn, info) pairs, which
// the recursion's loop guard keys on.
#include "tests/fs/volumes.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

struct Layout
{
  const char *name;
  const char *options;     // mke2fs options
  bool        partition;
};

void PrintTo(const Layout &l, std::ostream *os)
{
  *os << l.name;
}

std::string deepPath()
{
  std::string p;

  for (int i = 1; i <= 30; i++)
  {
    char part[8];

    snprintf(part, sizeof(part), "l%02d/", i);
    p += part;
  }
  return p;
}

void makeTree(const std::string &root)
{
  auto q = [&](const std::string &p) { return shellQuote(root + "/" + p); };

  tool("mkdir -p " + q("a/b/c") + " " + q("hl") + " " + q("x") + " " + q("Ωμέγα") + " " + q(deepPath()));
  tool("printf 'f\\n' > " + q("a/b/c/f.txt") + " && printf 'g\\n' > " + q("a/b/g.txt") + " && printf 'h\\n' > " +
       q("a/h.txt"));
  tool("printf 'linked\\n' > " + q("hl/link1.txt"));
  tool("ln " + q("hl/link1.txt") + " " + q("hl/link2.txt") + " && ln " + q("hl/link1.txt") + " " + q("x/other.txt"));
  tool("printf 'latin\\n' > " + q("café.txt") + " && printf 'cjk\\n' > " + q("日本語.txt") + " && printf 'emoji\\n' > " +
       q("Ωμέγα/😀 emoji.txt"));
  tool("printf 'raw\\n' > " + shellQuote(root + "/caf\xe9.bin"));
  tool("printf 'deep\\n' > " + q(deepPath() + "end.txt"));
  tool(": > " + q("empty"));
  tool("truncate -s 4M " + q("sparse.bin") + " && printf 'mid' | dd of=" + q("sparse.bin") +
       " bs=1 seek=1048576 conv=notrunc status=none");
}

// The volume (x.img, or partition 1 of d.img), the command that opens it,
// and the tree's folders as browse paths.
struct Volume
{
  std::string              img;
  std::string              open;
  std::vector<std::string> folders;
};

Volume makeVolume(const qrntest::TempDir &dir, const Layout &l)
{
  Volume      v;
  std::string tree = dir.file("tree");

  makeTree(tree);
  v.img = dir.file("x.img");
  tool("truncate -s 64M " + shellQuote(v.img));
  tool(std::string("mke2fs -q -F ") + l.options + " -d " + shellQuote(tree) + " " + shellQuote(v.img));
  v.open = "im x.img";
  if (l.partition)
  {
    fsvol::disk(dir.file("d.img"), 80, v.img, "83");
    v.open = "attach -i:d.img#part -r#part 1";
  }
  std::istringstream found(tool("cd " + shellQuote(tree) + " && find . -type d"));

  for (std::string line; std::getline(found, line);)
  {
    v.folders.push_back((line == ".") ? "/" : line.substr(1));
  }
  v.folders.push_back("/lost+found");
  return v;
}

// step run on every folder's list, in as few runs as the program's 511
// characters of command line allow; the outputs joined, the worst exit code.
qrntest::RunResult everyFolder(const qrntest::TempDir &dir, const Volume &v, const std::string &step)
{
  qrntest::RunResult all = {0, ""};
  std::string        cmd;

  auto flush = [&]() {
    qrntest::RunResult r = imgcase::runIn(dir, cmd.c_str());

    all.exitCode = std::max(all.exitCode, r.exitCode);
    all.output += r.output;
    cmd.clear();
  };
  for (const std::string &f : v.folders)
  {
    std::string more = "#browse " + f + "#" + step;

    if (!cmd.empty() && (cmd.size() + more.size() > 500))
    {
      flush();
    }
    cmd += (cmd.empty() ? v.open : "") + more;
  }
  flush();
  return all;
}

class ExtRecover : public ::testing::TestWithParam<Layout>
{
};

TEST_P(ExtRecover, EveryFolderSavesWhatDebugfsDumps)
{
  qrntest::TempDir   dir;
  Volume             v = makeVolume(dir, GetParam());
  qrntest::RunResult r = everyFolder(dir, v, "recover out * -r-");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("FAIL"), std::string::npos) << r.output;
  tool("mkdir " + shellQuote(dir.file("want")));
  tool("debugfs -R " + shellQuote("rdump / " + dir.file("want")) + " " + shellQuote(v.img));
  qrntest::RunResult diff = qrntest::run("diff -r " + shellQuote(dir.file("want")) + " " + shellQuote(dir.file("out")));

  EXPECT_EQ(diff.exitCode, 0) << diff.output << "\n" << r.output;
  EXPECT_EQ(tool("cat " + shellQuote(dir.file("out/" + deepPath() + "end.txt"))), "deep\n") << "every level kept";
  // The same tree in one recursive save from the root, its hole kept a hole.
  qrntest::RunResult whole = imgcase::runIn(dir, (v.open + "#browse /#recover all * -r").c_str());

  EXPECT_EQ(whole.exitCode, 0) << whole.output;
  diff = qrntest::run("diff -r " + shellQuote(dir.file("want")) + " " + shellQuote(dir.file("all")));
  EXPECT_EQ(diff.exitCode, 0) << diff.output << "\n" << whole.output;
  struct stat st = {};

  ASSERT_EQ(stat(dir.file("all/sparse.bin").c_str(), &st), 0);
  EXPECT_LT((unsigned long long)st.st_blocks * 512, 64 * 1024ULL) << "4 MiB with 3 bytes of data, written dense";
}

// One row of a "list -f": the entry's pair and the path shown for it.
struct Row
{
  std::string pair;
  std::string path;
  bool        dir;
};

std::vector<Row> rows(const std::string &output)
{
  std::vector<Row>   found;
  std::istringstream lines(output);
  std::smatch        m;

  for (std::string line; std::getline(lines, line);)
  {
    if (std::regex_search(line, m, std::regex("^\\.[0-9]{5} ([0-9A-F]+) ([0-9A-F]{4}) ([Df]) ")))
    {
      size_t path = line.find(" /", m.length(0) - 1);

      found.push_back({m[1].str() + "^" + m[2].str(), (path == std::string::npos) ? "" : line.substr(path + 1),
                       m[3] == "D"});
    }
  }
  return found;
}

TEST_P(ExtRecover, EveryEntryHasAPairOfItsOwn)
{
  qrntest::TempDir dir;
  Volume           v = makeVolume(dir, GetParam());

  // A loop: a folder that holds its own ancestor.
  tool("debugfs -w -R " + shellQuote("ln /a /a/b/c/up") + " " + shellQuote(v.img));
  if (GetParam().partition)
  {
    fsvol::disk(dir.file("d.img"), 80, v.img, "83");
  }
  qrntest::RunResult                 r = everyFolder(dir, v, "list -f");
  std::map<std::string, std::string> pathOf;      // by pair
  std::map<std::string, std::string> pairOf;      // by path
  std::set<std::string>              dirSectors;
  bool                               shared = false;

  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const Row &row : rows(r.output))
  {
    auto p = pathOf.emplace(row.pair, row.path);
    auto q = pairOf.emplace(row.path, row.pair);

    EXPECT_EQ(p.first->second, row.path) << "two entries share " << row.pair;
    EXPECT_EQ(q.first->second, row.pair) << row.path << " reached twice with two pairs";
    if (row.dir && p.second)
    {
      shared |= !dirSectors.insert(row.pair.substr(0, row.pair.find('^'))).second;
    }
  }
  EXPECT_TRUE(shared) << "the fixture must hold folders whose inodes share a sector\n" << r.output;
  for (const char *path : {"/hl/link1.txt", "/hl/link2.txt", "/x/other.txt", "/a/b/c/", "/a/b/"})
  {
    EXPECT_EQ(pairOf.count(path), 1u) << path << "\n" << r.output;
  }
  // The loop's entry is the ancestor's own pair: the guard knows it.
  qrntest::RunResult loop = imgcase::runIn(dir, (v.open + "#browse /a/b/c#recover loop * -r").c_str());

  EXPECT_LT(loop.exitCode, 128) << loop.output;
  EXPECT_NE(loop.output.find("not entered again: it was recovered before (loop)"), std::string::npos) << loop.output;
}

const Layout kLayouts[] = {
  {"ext2_bare", "-t ext2 -b 1024", false},
  {"ext3_bare", "-t ext3", false},
  {"ext4_bare", "-t ext4", false},
  {"ext2_partition", "-t ext2", true},
  {"ext3_partition", "-t ext3 -b 1024", true},
  {"ext4_partition", "-t ext4 -b 4096", true},
};

INSTANTIATE_TEST_SUITE_P(Layouts, ExtRecover, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout> &i) { return std::string(i.param.name); });
}
