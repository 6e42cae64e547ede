// Names outside ASCII in the mode listings, against the filesystem's own
// reader on the same corpus volume: the names/ folder holds Latin-1, Greek,
// Cyrillic, CJK and emoji names.  Under a UTF-8 locale each name the peer
// lists shows as itself; under the C locale each character outside ASCII
// shows as '*' and no byte with bit 7 set reaches the output.
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

struct Peer
{
  const char *fs;
  const char *list;       // shell commands printing the names in /names, one a line; $I is the image
};

void PrintTo(const Peer &p, std::ostream *os)
{
  *os << p.fs;
}

// fls -p prints "type inode:<TAB>path"; only the entries of names/ itself.
#define QRN_FLS_NAMES(kind) "fls -f " kind " -r -p \"$I\" | sed -n 's/^[^\\t]*\\tnames\\/\\([^/]*\\)$/\\1/p'"

const Peer kPeers[] = {
  {"fat16", "mdir -i \"$I\" -b ::/names | sed 's|^::/names/||; s|/$||'"},
  {"exfat", QRN_FLS_NAMES("exfat")},
  {"ntfs", "ntfsls -f \"$I\" -p /names | grep -v '^\\.\\.\\?$'"},
  {"ext4", "debugfs -R 'ls -p /names' \"$I\" | awk -F/ '$6 != \".\" && $6 != \"..\" && NF > 6 { print $6 }'"},
  {"hfsplus", QRN_FLS_NAMES("hfs")},
};

// The name as a terminal without those characters shows it: each character
// outside ASCII (a lead byte of its UTF-8 form) one '*'.
std::string substituted(const std::string &name)
{
  std::string out;

  for (unsigned char c : name)
  {
    if (c < 0x80)
      out += (char)c;
    else if ((c & 0xC0) != 0x80)
      out += '*';
  }
  return out;
}

class NamesCorpus : public ::testing::TestWithParam<Peer>
{
};

TEST_P(NamesCorpus, ListingShowsThePeersNames)
{
  const Peer &p   = GetParam();
  std::string why = qrncorpus::skipped(p.fs);

  if (!why.empty())
    GTEST_SKIP() << why;
  std::string img = qrncorpus::image(p.fs, "vol");
  qrntest::RunResult peer = qrntest::run("export LC_ALL=C.UTF-8; I=" + shellQuote(img) + "; { " + p.list + "; } 2>/dev/null");
  std::set<std::string> names;
  std::istringstream    lines(peer.output);
  bool                  wide = false;

  for (std::string line; std::getline(lines, line);)
  {
    if (!line.empty())
    {
      names.insert(line);
      wide = wide || (substituted(line) != line);
    }
  }
  // the row proves nothing unless the peer lists names outside ASCII
  ASSERT_GE(names.size(), 8u) << peer.output;
  ASSERT_TRUE(wide) << peer.output;

  std::string listing = shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q " +
                        shellQuote("im -R " + img + "#\\names#d");
  qrntest::RunResult utf8 = qrntest::run("LC_ALL=C.UTF-8 " + listing);
  qrntest::RunResult plain = qrntest::run("LC_ALL=C " + listing);
  std::string        shownUtf8 = qrne2e::plainText(utf8.output);
  std::string        shownPlain = qrne2e::plainText(plain.output);

  EXPECT_EQ(0, utf8.exitCode) << shownUtf8;
  for (const std::string &name : names)
  {
    // a whole name at a line's end, not a part of a longer one
    std::string wanted = std::string(" ").append(name).append("\n");
    std::string ascii  = std::string(" ").append(substituted(name)).append("\n");

    EXPECT_NE(std::string::npos, shownUtf8.find(wanted)) << "UTF-8: " << name << "\n" << shownUtf8;
    EXPECT_NE(std::string::npos, shownPlain.find(ascii)) << "C: " << ascii << shownPlain;
  }
  size_t high = 0;

  while ((high < shownPlain.size()) && ((unsigned char)shownPlain[high] < 0x80))
    high++;
  EXPECT_EQ(shownPlain.size(), high) << "a byte with bit 7 set under the C locale:\n"
                                     << shownPlain.substr(high > 80 ? high - 80 : 0, 160);
}

INSTANTIATE_TEST_SUITE_P(Corpus, NamesCorpus, ::testing::ValuesIn(kPeers),
                         [](const ::testing::TestParamInfo<Peer> &info) { return std::string(info.param.fs); });
}
