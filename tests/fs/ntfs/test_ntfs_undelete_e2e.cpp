// Deleted files back from an NTFS volume that ntfs-3g wrote, beside the
// Sleuth Kit's tsk_recover on the same image: at least as many come back
// byte-identical, each at its own path, and nothing else is saved (no
// system record, no bytes of a live file).
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"
#include "tests/support/undelete.h"

namespace
{
using qrntest::shellQuote;

using qrnundelete::bash;
using qrnundelete::number;
using Row = qrnundelete::Container;


// The volume of ntfs_deleted_volume.sh in dir; 77 where FUSE is missing.
qrntest::RunResult makeVolume(const qrntest::TempDir &dir)
{
  std::string source  = __FILE__;
  std::string builder = source.substr(0, source.rfind('/')) + "/ntfs_deleted_volume.sh";

  return qrntest::run("bash " + shellQuote(builder) + " " + shellQuote(dir.path()));
}

TEST(NtfsUndeleteE2e, BringsBackWhatThePeerBringsBack)
{
  const Row rows[] = {
    {"bare", "im -R vol.img", "vol.img", "0"},
    {"mbr logical", "attach -i:logical.img -R-#part 1", "logical.img", "4096"},
  };
  qrntest::TempDir dir;
  qrntest::RunResult made = makeVolume(dir);

  if (made.exitCode == 77)
    GTEST_SKIP() << made.output;
  ASSERT_EQ(0, made.exitCode) << made.output;
  std::string in = "cd " + shellQuote(dir.path()) + " && ";
  int         deleted = number(in + "find deleted -type f | wc -l");

  for (const Row &row : rows)
  {
    SCOPED_TRACE(row.name);
    qrntest::RunResult peer = qrnundelete::runPeer(in, row);
    ASSERT_EQ(0, peer.exitCode) << peer.output;

    std::string commands = std::string(row.open) + "#delfind#recover out *";
    qrntest::RunResult r = qrntest::run(in + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q -E:i " +
                                        shellQuote(commands));
    std::string text = qrne2e::plainText(r.output);

    EXPECT_EQ(0, r.exitCode) << text;
    // The peer by content wherever it puts a file; the program at the path
    // the file had.
    int theirs = qrnundelete::peerCount(in);
    int ours   = qrnundelete::ownCount(in);
    std::string foreign = bash(in + "cd out && find . -type f -print0 | "
                                    "while IFS= read -r -d '' f; do cmp -s \"$f\" \"../deleted/$f\" || "
                                    "echo \"$f\"; done").output;

    EXPECT_GT(theirs, 0) << "the peer brought nothing back: the fixture is wrong";
    EXPECT_GE(ours, theirs) << "of " << deleted << " deleted files\n" << text;
    EXPECT_EQ("", foreign) << "saved files that are no deleted file's bytes at its path";
  }
}

// Names that are taken get a free one beside them, with -u as without, and
// a file that cannot be written makes the run fail even when errors are
// ignored.
TEST(NtfsUndeleteE2e, TakenNamesAndWriteFailures)
{
  qrntest::TempDir dir;
  qrntest::RunResult made = makeVolume(dir);

  if (made.exitCode == 77)
    GTEST_SKIP() << made.output;
  ASSERT_EQ(0, made.exitCode) << made.output;
  std::string in      = "cd " + shellQuote(dir.path()) + " && ";
  int         deleted = number(in + "find deleted -type f | wc -l");
  struct Case
  {
    const char *name;
    const char *limit;        // shell set-up before each run
    const char *options;      // of recover
    int         runs;
    bool        fails;
  };
  const Case cases[] = {
    {"default twice", "", "", 2, false},
    {"unique twice", "", "-u", 2, false},
    // Ignored, SIGXFSZ leaves the write to fail with EFBIG.
    {"file-size limit, errors ignored", "trap '' XFSZ; ulimit -f 40; ", "", 1, true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, bash(in + "rm -rf out").exitCode);
    std::string commands = std::string("im -R vol.img#delfind#recover ") + c.options + " out *";

    for (int i = 0; i < c.runs; i++)
    {
      qrntest::RunResult r = bash(in + c.limit + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q -E:i " +
                                  shellQuote(commands));
      std::string text = qrne2e::plainText(r.output);

      if (c.fails)
      {
        EXPECT_NE(0, r.exitCode) << text;
        EXPECT_LT(r.exitCode, 128) << "ended by a signal\n" << text;
        EXPECT_EQ(std::string::npos, text.find(" 0 failed")) << text;
      }
      else
      {
        EXPECT_EQ(0, r.exitCode) << text;
      }
    }
    if (c.fails)
      continue;
    // Every copy whole: each saved file is one of the deleted files' bytes.
    int saved = number(in + "find out -type f | wc -l");
    int whole = number(in + "find deleted -type f -exec sha256sum {} + | cut -c1-64 | sort > d.sums && "
                            "find out -type f -exec sha256sum {} + | cut -c1-64 | sort | "
                            "while read h; do grep -qx \"$h\" d.sums && echo; done | wc -l");
    EXPECT_EQ(c.runs * deleted, saved);
    EXPECT_EQ(saved, whole);
  }
}

// delfind searches the MFT alone, its find space (findspace shows it),
// and finds there what a search of the whole volume (-d-) finds: a record
// outside the MFT is never a file.
TEST(NtfsUndeleteE2e, DelfindSearchesTheMftUnlessToldOtherwise)
{
  qrntest::TempDir dir;
  qrntest::RunResult made = makeVolume(dir);

  if (made.exitCode == 77)
    GTEST_SKIP() << made.output;
  ASSERT_EQ(0, made.exitCode) << made.output;
  auto hits = [&](const char *commands) {
    qrntest::RunResult r = qrntest::run("cd " + shellQuote(dir.path()) + " && " + shellQuote(qrne2e::program()) +
                                        " -d- -b -w- -B- -Q " + shellQuote(std::string("im -R vol.img#") + commands));
    std::string text = qrne2e::plainText(r.output);
    size_t      at   = text.find(" search-hits ");

    EXPECT_NE(std::string::npos, at) << text;
    size_t from = text.rfind('\n', at);
    return std::make_pair(atoi(text.c_str() + ((from == std::string::npos) ? 0 : from + 1)), text);
  };
  auto mft   = hits("findspace#delfind");
  auto whole = hits("delfind -d-");

  EXPECT_NE(std::string::npos, mft.second.find("Allocation for the filefind/delfind find-SPACE")) << mft.second;
  EXPECT_NE(std::string::npos, mft.second.find("search-hits within restricted SPACE")) << mft.second;
  EXPECT_NE(std::string::npos, whole.second.find("search-hits upto SN")) << whole.second;
  EXPECT_GT(mft.first, 0) << mft.second;
  EXPECT_EQ(mft.first, whole.first) << whole.second;
}
}
