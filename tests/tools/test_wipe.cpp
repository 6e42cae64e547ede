// The wipe engines on raw images the test made: area wipes under a parsed
// wipe command (what is written, the test mode, the end of the object,
// the pattern phase, verify and the error strategy), the free-space wipe
// over the test mode's cluster bitmap and the list wipe.
#include "tests/tools/testmode.h"
#include "tests/command/e2e_harness.h"

#include "lib/abort.h"
#include "partition/diskinfo.h"
#include "partition/selectdisk.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/rctext.h"
#include "tools/wipe.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using qrntest::PrintCapture;
using qrntest::run;
using qrntest::shellQuote;
using qrntest::TestMode;

// The descriptor seam of the sector I/O with chosen writes dropped or failed.
off_t   dropAt  = -1;            // byte offset whose write is "done" without writing
// The value -1 switches the seam off, because a real write never has a negative offset.
off_t   failAt  = -1;            // byte offset whose write fails
// Stands in for pwrite. The match is on the offset a write starts at, so a test must name the
// first byte of a transfer: with -b:4 transfers start at 0, 2048, 4096 and so on, and an offset
// between these would never match.
ssize_t seamWrite(int fd, const void *buf, size_t count, off_t offset)
{
  if ((offset == dropAt))
  {
    // Reporting the full count makes the caller believe the write succeeded while the old bytes
    // stay in the image, so that nothing but reading back can show the difference.
    return (ssize_t)count;
  }
  if (offset == failAt)
  {
    // Fails the way pwrite does, with -1 and the reason in errno.
    errno = EIO;
    return -1;
  }
  return pwrite(fd, buf, count, offset);
}

class Wipe : public qrntest::ToolTest
{
protected:
  // Runs after a failed assertion too. The offsets are globals that outlive the fixture and stdin
  // belongs to the whole process, so both must be put back here or the next test would inherit
  // them.
  void TearDown() override
  {
    qrntIo.pwrite = pwrite;
    dropAt = failAt = -1;
    restoreInput();
    ToolTest::TearDown();
  }

  // Runs the wipe command as the dispatcher would hand it over.
  ULONG wipe(const char *cmd)
  {
    ULONG rc = 0;

    // The arguments are fetched inside the callback, while the parsed command is the current one.
    // The result comes out through the captured rc.
    qrntest::withCommand(cmd, [&] { rc = qrnWipeCommand(OvaGetArgc(OVA_SEL_CURRENT), arg(1), arg(2), arg(3)); }, TRUE);
    return rc;
  }

  // A missing argument becomes an empty string, not a null pointer: "wipe z" yields "" for the
  // second and third.
  static const char *arg(int n) { return (OvaGetArgc(OVA_SEL_CURRENT) > n) ? OvaGetArgv(OVA_SEL_CURRENT, n) : ""; }

  // Answers the questions from a pipe instead of the terminal.
  void answer(const std::string &keys)
  {
    int fds[2];

    ASSERT_EQ(0, pipe(fds));
    // The keys go in before anyone reads, so they must fit into the pipe's buffer, which a few
    // letters do. Closing the write end afterwards gives a reader that wants more an end of file
    // instead of a hang.
    ASSERT_EQ((ssize_t)keys.size(), write(fds[1], keys.data(), keys.size()));
    close(fds[1]);
    // Keeps the real stdin for restoreInput(). There is room for one saved descriptor, so a second
    // answer() needs a restoreInput() before it.
    savedIn_ = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
  }
  void restoreInput()
  {
    // Does nothing when stdin was not replaced, so a test may call it itself and TearDown() may
    // call it again.
    if (savedIn_ >= 0)
    {
      dup2(savedIn_, STDIN_FILENO);
      close(savedIn_);
      savedIn_ = -1;
    }
  }

  // Snapshots the image as it is now, so it has to be called before the wipe. The file name is
  // fixed, and a second call overwrites the first snapshot.
  std::string copy()
  {
    std::string to = dir_.file("before.img");
    EXPECT_EQ(0, run("cp " + shellQuote(image_) + " " + shellQuote(to)).exitCode);
    return to;
  }

  // The 1-based byte offsets cmp -l lists as different, as first..last.
  std::string differing(const std::string &a)
  {
    return run("cmp -l " + shellQuote(a) + " " + shellQuote(image_) +
               " | awk 'NR==1{f=$1} {l=$1} END{print f \"..\" l}'").output;
  }

  // Duplicate of the real stdin while a pipe replaces it, -1 otherwise.
  int savedIn_ = -1;
};

// Start 0x10 with 5 sectors covers sectors 16 to 20, which are the bytes 8192 to 10751, or 8193 to
// 10752 as cmp counts them from 1. The awk filter prints differences outside that range, so empty
// output means the neighbours are untouched.
TEST_F(Wipe, AreaWipeWritesItsSectorsAndNothingElse)
{
  openImage(64);
  std::string before = copy();
  PrintCapture out;

  EXPECT_EQ(rc_ok, wipe("wipe z 0x10 5,s -B"));
  // random bytes: a zero already there would shorten the range by chance,
  // so count the differing bytes that are not zero now instead
  EXPECT_EQ("", run("cmp -l " + shellQuote(before) + " " + shellQuote(image_) +
                    " | awk '$1 < 8193 || $1 > 10752'").output);
  EXPECT_EQ(std::string(5 * 512, '\0'), bytes(0x10 * 512, 5 * 512));
  EXPECT_NE(std::string::npos, out.text().find("Wipe method used  : REAL wipe whole area")) << out.text();
  // The last sector is start plus count minus one: 0x10 + 5 - 1 = 0x14.
  EXPECT_NE(std::string::npos, out.text().find("Last wiped sector : 0x00000014")) << out.text();
}

// The question outside batch mode, answered from a pipe.
TEST_F(Wipe, QuestionDecidesAndTestModeWritesNothing)
{
  // One wipe with its answer: the keys typed, the expected result, whether the image must keep its
  // hash, and texts that must or must not appear in the output.
  struct Row
  {
    const char              *name;
    const char              *cmd;
    const char              *keys;
    ULONG                    rc;
    bool                     unchanged;
    std::vector<const char *> shown;
    std::vector<const char *> absent;
  } rows[] = {
    {"test_mode", "wipe z 0x10 5,s -t", "y", rc_ok, true,
     {"TEST Wipe sectors on store:", "Wipe method used  : TEST only whole area"}, {}},
    {"declined", "wipe z 0 5,s", "n", rc_no_change, true,
     {"NOTE: Wipe starting at 0 includes CLEARING the partition-tables"}, {"Wipe method used"}},
    {"whole_object_has_no_note", "wipe z", "y", rc_ok, false, {"Wipe method used  : REAL wipe whole area"}, {"NOTE:"}},
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.name);
    openImage(64);
    std::string before = sha(image_);
    PrintCapture out;

    // SetUp() turned batch mode on, which would skip the question, and these commands carry no -B.
    qrna->batch = 0;
    // The pipe must be in place before the wipe asks, and stdin must be back before the next row
    // saves it again.
    answer(r.keys);
    EXPECT_EQ(r.rc, wipe(r.cmd));
    restoreInput();
    EXPECT_EQ(r.unchanged, before == sha(image_));
    // The question comes exactly once in all three rows, test mode included.
    EXPECT_EQ(1, qrne2e::occurrences(out.text(), "[Y/N]")) << out.text();
    for (const char *t : r.shown) EXPECT_NE(std::string::npos, out.text().find(t)) << t << "\n" << out.text();
    for (const char *t : r.absent) EXPECT_EQ(std::string::npos, out.text().find(t)) << t;
    if (!r.unchanged)
    {
      // Without a start and a size the wipe covers the whole object, so all 64 sectors must read
      // as zeros.
      EXPECT_EQ(std::string(64 * 512, '\0'), qrntest::readFile(image_));
    }
    (void)qrntClose(store_);
  }
}

// A refused option combination or a start outside the object writes
// nothing, draws nothing and says so in its result.
TEST_F(Wipe, RefusedWipesLeaveTheImageAlone)
{
  struct Row
  {
    const char *name;
    const char *cmd;
    ULONG       rc;
    const char *shown;
    // Stays null for the rows whose result is not a sector limit. The image has 64 sectors, so
    // 0x40 is the first one outside it, and -F:1 means 1 MiB, which is sector 0x800.
    const char *at = nullptr;                  // the sector the result's line names
  } rows[] = {
    {"pattern_option_and_argument", "wipe -h:'aa55' 0x10 0x10 -B", rc_value_error, "if a value is specified!"},
    {"first_option_and_argument", "wipe z 0x10 -F:1,s -B", rc_value_error, "if 'First' is specified!"},
    {"start_past_the_end_mib", "wipe z -F:1 -B", rc_psn_limit, "past the end of the object", " at Lsn:0x0800 "},
    {"start_past_the_end_arg", "wipe z 0x100 1 -B", rc_psn_limit, "past the end of the object", " at Lsn:0x0100 "},
    {"start_at_the_end", "wipe z 0x40 -B", rc_psn_limit, "past the end of the object", " at Lsn:0x040 "},
    {"lone_question_mark_asks_for_help", "wipe ? -B", rc_ok, "Usage:  wipe"},
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.name);
    openImage(64);
    std::string before = sha(image_);
    PrintCapture out;

    EXPECT_EQ(r.rc, wipe(r.cmd));
    // The hash is the real proof here, since the help row returns rc_ok just as a finished wipe
    // does.
    EXPECT_EQ(before, sha(image_));
    EXPECT_NE(std::string::npos, out.text().find(r.shown)) << out.text();
    EXPECT_EQ(std::string::npos, out.text().find("Wipe method used")) << out.text();
    if (r.at != nullptr)
    {
      char line[QRN_RCSTRING_SIZE];

      EXPECT_NE(std::string::npos, std::string(qrnGetRcString(r.rc, line)).find(r.at)) << line;
    }
    (void)qrntClose(store_);
  }
}

// Patterns as the usage offers them, the positional one a mixed string
// whose single quotes mean hex with one level of quoting: each changes
// sectors 0x10 and 0x11 and nothing else.
TEST_F(Wipe, PatternsWriteExactlyTheAskedRange)
{
  struct Row
  {
    const char *name;
    const char *cmd;
    // A string with a length, because the unicode units contain zero bytes: built from the bare
    // literal, "a\0b\0" would end after the "a".
    std::string unit;                          // repeated over both sectors
  } rows[] = {
    {"hex_option", "wipe -h:'c3c3' -F:0x10,s -s:2,s -B", "\xC3"},
    {"hex_argument", "wipe 'c3c3' 0x10 2,s -B", "\xC3"},
    {"hex_argument_quoted_twice", "wipe \"'c3c3'\" 0x10 2,s -B", "\xC3"},
    {"hex_argument_with_blanks", "wipe 'c3 5a' 0x10 2,s -B", "\xC3\x5A"},
    {"ascii_argument", "wipe c3c3 0x10 2,s -B", "c3c3"},
    {"ascii_and_hex_argument", "wipe ab'0d0a' 0x10 2,s -B", "ab\r\n"},
    {"unicode_argument", "wipe \"ab\" 0x10 2,s -B", std::string("a\0b\0", 4)},
    {"unicode_argument_quoted_twice", "wipe '\"ab\"' 0x10 2,s -B", std::string("a\0b\0", 4)},
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.name);
    openImage(64);
    std::string before = qrntest::readFile(image_);
    std::string want;
    PrintCapture out;

    // Builds the two sectors expected on disk by repeating the unit up to 1024 bytes, for example
    // "c3c3" 256 times. The resize would cut a unit that does not divide evenly.
    while (want.size() < 1024)
    {
      want += r.unit;
    }
    want.resize(1024);
    EXPECT_EQ(rc_ok, wipe(r.cmd)) << out.text();
    std::string after = qrntest::readFile(image_);
    // Must stop the test on failure, because substr() throws when its start lies past the end of a
    // shortened file.
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before.substr(0, 0x10 * 512), after.substr(0, 0x10 * 512));
    EXPECT_EQ(want, after.substr(0x10 * 512, 1024)) << out.text();
    EXPECT_EQ(before.substr(0x12 * 512), after.substr(0x12 * 512));
    (void)qrntClose(store_);
  }
}

TEST_F(Wipe, QuietOutputLeavesOutProgressAndSummary)
{
  openImage(64);
  PrintCapture out;

  EXPECT_EQ(rc_ok, wipe("wipe z 0 8,s -O:q -B"));
  // Quiet mode silences the report but not the wipe, so the data is checked as well as the output.
  EXPECT_EQ(std::string(8 * 512, '\0'), bytes(0, 8 * 512));
  EXPECT_EQ(std::string::npos, out.text().find("Wipe method used")) << out.text();
  EXPECT_EQ(std::string::npos, out.text().find("Last wiped sector")) << out.text();
}

// Sector 0x3C is the 61st of 64, so 4 of the 100 sectors asked for remain. The wipe succeeds with
// those, and the unchanged file size shows that nothing was appended.
TEST_F(Wipe, SizePastTheEndIsCutThere)
{
  openImage(64);
  PrintCapture out;

  EXPECT_EQ(rc_ok, wipe("wipe z 0x3C 100,s -B"));
  EXPECT_EQ(64u * 512, qrntest::readFile(image_).size());
  EXPECT_EQ(std::string(4 * 512, '\0'), bytes(0x3C * 512, 4 * 512));
  // Sector 0x3B, just before the start, still holds its random bytes.
  EXPECT_NE(std::string(512, '\0'), bytes(0x3B * 512, 512));
}

TEST_F(Wipe, AreaWipeOnAnImageDiskEndsAtItsEnd)
{
  // One cylinder of 255 heads and 63 sectors, 16065 sectors in all. The store is closed again so
  // that the file can be attached as an image disk instead.
  openImage(255 * 63);
  (void)qrntClose(store_);
  ASSERT_EQ(rc_ok, qrnmCreateImageDisk(image_.c_str()));
  // Kept from right after the attach, as the mapping is deleted by this number at the end.
  USHORT disk = pMediaMapped;
  ASSERT_EQ(rc_ok, qrnReadDiskInfo((USHORT)0));
  ASSERT_EQ(rc_ok, qrntSetDefaultStore(store_));
  ASSERT_EQ(rc_ok, qrnSelectDisk(1, FALSE, FALSE));
  // The end is taken from the opened store and not from the file's size, because the wipe is
  // measured against the store.
  const ULN64 end = qrntGetLogicalSize(store_);
  static const BYTE zero[16] = {};
  PrintCapture out;
  ULONG rc = 0;

  // 8-sector transfers: the first reaches the end, the next two lie past it
  qrntest::withCommand("wipe -b:8", [&] { rc = qrnWipeArea(end - 4, 4 + 16, QRN_WIPE_PROGRESS, "Wiped (area)", FALSE, zero, 16); });
  // Running into the end is no error: of the 20 sectors asked for the 4 existing ones are wiped,
  // and the size reported below is that 4.
  EXPECT_EQ(rc_ok, rc);
  EXPECT_NE(std::string::npos, out.text().find("End of disk/volume")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("size 0x00000004")) << out.text();
  (void)qrntClose(store_);
  (void)qrnDelMediaMapping(disk, FALSE);
  qrnFreeDiskInfo();
  // Sectors wiped past the end would have made the file grow.
  EXPECT_GE(end * 512, qrntest::readFile(image_).size());
}

// A transfer of 8 sectors is 4096 bytes, which is 3 * 1365 + 1, so "abc" ends on a lone "a". A
// pattern running on would begin the next transfer with "b", but it begins with "a" again.
TEST_F(Wipe, PatternStartsAfreshInEveryTransfer)
{
  openImage(64);
  PrintCapture out;

  EXPECT_EQ(rc_ok, wipe("wipe abc 0 24,s -b:8 -B"));
  std::string data = bytes(0, 24 * 512);
  for (size_t t = 0; t < 3; t++)
  {
    EXPECT_EQ("abcabc", data.substr(t * 4096, 6)) << "transfer " << t;
    EXPECT_EQ('a', data[t * 4096 + 4095]) << "transfer " << t;
  }
  // Reads the start of the second transfer with od as well, independently of the test's own file
  // reading.
  EXPECT_EQ("abc", run("od -An -c -j 4096 -N 3 " + shellQuote(image_) + " | tr -d ' \\n'").output);
}

TEST_F(Wipe, VerifyFindsSectorsThatReadBackDifferently)
{
  openImage(64);
  PrintCapture out;

  qrntIo.pwrite = seamWrite;
  // Byte 4096 starts sectors 8 to 11. That write is reported as done but the random data stays,
  // which the verify pass must notice.
  dropAt        = 8 * 512;                    // the third 4-sector transfer
  EXPECT_EQ(rc_st_mismatch, wipe("wipe z 0 16,s -V -b:4 -B"));
  EXPECT_EQ(std::string(8 * 512, '\0'), bytes(0, 8 * 512));
  EXPECT_NE(std::string(512, '\0'), bytes(12 * 512, 512));   // stopped at the difference
}

// The second transfer, sectors 4 to 7, fails with EIO. Strategy 'i' goes on with the rest, while
// 'q' and, in batch mode, 'c' end the wipe there.
TEST_F(Wipe, WriteErrorsFollowTheErrorStrategy)
{
  struct Row
  {
    ULONG       strategy;
    bool        ok;                            // the wipe goes on to its end
    const char *text;
  } rows[] = {
    {'i', true,  "at sector 0x0000000000000004.  Ignore, continue ..."},
    {'q', false, "at sector 0x0000000000000004.  Aborting ..."},
    {'c', false, "at sector 0x0000000000000004.  Aborting (batch) ..."},
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE((char)r.strategy);
    openImage(16);
    PrintCapture out;

    qrntIo.pwrite   = seamWrite;
    failAt          = 4 * 512;
    // Replaces the 'q' that SetUp() chose, and has to be set before the wipe starts.
    qrna->eStrategy = r.strategy;
    ULONG rc = wipe("wipe z 0 16,s -b:4 -B");
    EXPECT_EQ(r.ok, rc == rc_ok) << rc;
    EXPECT_NE(std::string::npos, out.text().find(r.text)) << out.text();
    // Sector 8 opens the third transfer, so it is zero exactly when the wipe went on after the
    // error.
    EXPECT_EQ(r.ok, bytes(8 * 512, 512) == std::string(512, '\0'));
    (void)qrntClose(store_);
  }
}

TEST_F(Wipe, FreeSpaceWipeLeavesAllocatedClustersAlone)
{
  // 64 sectors in clusters of 4 make 16 clusters of 2048 bytes. The image must be opened before
  // clusters are marked, because installing the test mode clears the bitmap.
  openImage(64, true, 4);
  TestMode &m = TestMode::get();
  m.use(0, 2);
  m.use(5, 1);
  m.use(9, 3);
  std::string before = qrntest::readFile(image_);
  PrintCapture out;

  EXPECT_EQ(rc_ok, wipe("wipe z -f -B"));
  std::string after = qrntest::readFile(image_);
  for (ULN64 c = 0; c < 16; c++)
  {
    std::string was = before.substr(c * 2048, 2048);
    std::string now = after.substr(c * 2048, 2048);

    // Clusters 0, 1, 5 and 9 to 11 are in use and must keep their bytes. The other ten must be
    // zero.
    EXPECT_EQ(m.bitmap[c] ? was : std::string(2048, '\0'), now) << "cluster " << c;
  }
  EXPECT_NE(std::string::npos, out.text().find("Cleared freespace : ")) << out.text();
}

TEST_F(Wipe, FreeSpaceWipeNeedsAnAllocationHandler)
{
  openImage(64);
  // Removed after openImage(), which installs the handlers. Without a way to tell free from used,
  // the wipe must refuse and write nothing.
  qrna->FsAllocated = nullptr;
  std::string before = sha(image_);
  PrintCapture out;

  EXPECT_EQ(rc_cmd_failed, wipe("wipe z -f -B"));
  EXPECT_EQ(before, sha(image_));
  EXPECT_NE(std::string::npos, out.text().find("Freespace wipe not supported for filesystem/mode ")) << out.text();
}

TEST_F(Wipe, ListWipe)
{
  static const BYTE zero[16] = {};
  struct Row
  {
    // Selection string for the list wipe: "!" takes the entire list, "*" asks the file information
    // handler about the sectors.
    const char         *select;
    std::vector<ULN64>  wiped;
  } rows[] = {
    {"!", {3, 7, 20}},
    {"*", {7}},                                // the mode's file information selects
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.select);
    openImage(32);
    // Set after openImage(), because installing the test mode empties the set.
    TestMode::get().selected = {7};
    // The first element is the number of entries, so the list holds the sectors 3, 7 and 20.
    ULN64 list[] = {3, 3, 7, 20};
    std::string before = qrntest::readFile(image_);
    PrintCapture out;

    EXPECT_EQ(rc_ok, qrnDelWipeList(list, zero, sizeof(zero), r.select));
    std::string after = qrntest::readFile(image_);
    for (ULN64 s = 0; s < 32; s++)
    {
      // Checks all 32 sectors, so a wipe of a sector that was not selected shows up too.
      bool wiped = std::find(r.wiped.begin(), r.wiped.end(), s) != r.wiped.end();
      EXPECT_EQ(wiped ? std::string(512, '\0') : before.substr(s * 512, 512), after.substr(s * 512, 512)) << s;
    }
    if (r.select[0] == '!')
    {
      EXPECT_NE(std::string::npos, out.text().find("Finished wiping   : 3 sectors")) << out.text();
    }
    (void)qrntClose(store_);
  }
}

// svexpand grows the image through the area wipe.
TEST(WipeE2e, SvexpandKeepsTheDataAndAddsZeros)
{
  // Uses no fixture: the real program runs in its own process on a file in a temporary directory.
  qrntest::TempDir dir;
  std::string      img = dir.file("vm.hdd");

  ASSERT_EQ(0, run("head -c 10485760 /dev/urandom > " + shellQuote(img) + " && cp " + shellQuote(img) + " " +
                   shellQuote(dir.file("orig"))).exitCode);
  qrntest::RunResult r = run("cd " + shellQuote(dir.path()) + " && " + shellQuote(qrne2e::program()) +
                             " -d- -b -w- -B- -Q 'svexpand vm.hdd 30'");
  ASSERT_EQ(0, r.exitCode) << r.output;
  ULN64 size = qrntest::readFile(img).size();
  // The size must be whole cylinders of 255 * 63 sectors, 8225280 bytes each. Three stay below 30
  // MiB, so the smallest size that meets both checks is four, 32901120 bytes.
  EXPECT_EQ(0u, size % (255 * 63 * 512)) << size;
  EXPECT_GT(size, 30ULL * 1024 * 1024);
  EXPECT_EQ(0, run("cmp -n 10485760 " + shellQuote(img) + " " + shellQuote(dir.file("orig"))).exitCode);
  // Skips the first 10 MiB of the image but nothing of /dev/zero. The byte limit is needed because
  // /dev/zero has no end to stop at.
  EXPECT_EQ(0, run("cmp -i 10485760:0 -n " + std::to_string(size - 10485760) + " " + shellQuote(img) +
                   " /dev/zero").exitCode);
}
}
