// Sector I/O: reads compared with dd on images that real tools made, area
// clipping and the 0xFE fill, refusals with 245, read retries through a
// failing descriptor, the simulated bad sector, RAW growth and the
// fixed-size rule, read-only stores, and the bad-sector fallbacks.
#include "store/sectorio.h"

#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/rctext.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
using qrntest::run;
using qrntest::shellQuote;

// What the failing descriptor does with each positioned read or write.
std::function<ssize_t(int, void *, size_t, off_t)>       fakeRead;
std::function<ssize_t(int, const void *, size_t, off_t)> fakeWrite;

// A lambda with captures has no plain function address, so these two functions with the signatures
// of pread and pwrite go into qrntIo and pass a call on to whatever the test last stored. An empty
// std::function throws when called, so it must be filled before a call can reach it.
ssize_t seamRead(int fd, void *buf, size_t n, off_t off)        { return fakeRead(fd, buf, n, off); }
ssize_t seamWrite(int fd, const void *buf, size_t n, off_t off) { return fakeWrite(fd, buf, n, off); }

// The tests work on store 1 over image files in a temporary directory. Expected contents come from
// outside the store code, from stamped sectors, dd, checksums or a direct pread, so an error in
// the store code cannot confirm itself. The switches in qrna and the qrntIo calls are process-wide
// and are put back after a test.
class SectorIo : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // One attempt means a failing read is not repeated unless a test asks for it. Strategy 'c'
    // lets the bad-sector read go on sector by sector, which 'q' does not.
    qrna->readAttempts = 1;
    qrna->eStrategy    = 'c';
    ASSERT_EQ(qrntest::batchStores(), rc_ok);
  }
  void TearDown() override
  {
    qrntest::closeStoresAndMappings();
    // Stored lambdas may hold references to locals of the test that has just ended, so the real
    // calls must be back before another test does I/O.
    qrntIo             = {::pread, ::pwrite};
    qrna->readAttempts = 1;
    qrna->batch        = 0;
    qrna->geoCalc      = 1;
    (void)OvaDropParsedCommand(TRUE);
  }

  // truncate creates a sparse file that reads as zeros, so even the 3T image takes hardly any disk
  // space. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  std::string image(const std::string &name, const std::string &size)
  {
    std::string path = tmp.file(name);
    EXPECT_EQ(run("truncate -s " + size + " " + shellQuote(path)).exitCode, 0);
    return path;
  }

  // Writes a recognisable pattern: every sector starts with its own number.
  static void stamp(const std::string &path, ULN64 first, ULONG count)
  {
    // Mode r+b needs an existing file and keeps its size and the bytes around the stamps.
    FILE *f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    for (ULN64 s = first; s < first + count; s++)
    {
      char text[32];
      snprintf(text, sizeof(text), "sector %llu", (unsigned long long)s);
      // The text starts at byte 100 of the sector, for sector 5 at 5 * 512 + 100 = 2660, and the
      // tests look for it there. No terminator is written; the zeros that follow in a fresh image
      // end the string.
      fseeko(f, (off_t)(s * 512 + 100), SEEK_SET);
      fwrite(text, 1, strlen(text), f);
    }
    fclose(f);
  }

  // With append set, writes beyond the end may enlarge the image; without it the size is fixed.
  // The file count is a result no test here needs.
  static ULONG openRaw(ULONG store, const std::string &path, BOOL append)
  {
    ULONG files = 0;
    return qrntOpenImageFile(store, path.c_str(), append, TRUE, FALSE, &files);
  }

  // Reads count sectors at the LSN and compares them with what dd reads.
  void expectSameAsDd(ULONG store, const std::string &path, ULN64 lsn, ULONG count)
  {
    std::vector<BYTE> buf((size_t)count * 512);
    // A failed ASSERT leaves just this helper, and the calling test goes on with its next
    // statement.
    ASSERT_EQ(qrntReadLsn(store, lsn, count, buf.data()), rc_ok);
    std::string out = tmp.file("read.bin");
    FILE       *f   = fopen(out.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(buf.data(), 1, buf.size(), f);
    fclose(f);
    // The exit code of the pipe is that of cmp, which also reports a difference in length, so too
    // few sectors from dd cannot pass unnoticed.
    auto r = run("dd if=" + shellQuote(path) + " bs=512 skip=" + std::to_string(lsn) + " count=" +
                 std::to_string(count) + " status=none | cmp - " + shellQuote(out));
    EXPECT_EQ(r.exitCode, 0) << "LSN " << lsn << ": " << r.output;
  }

  // The file is read from standard input so that no file name appears in the output and two
  // results can be compared as strings.
  static std::string sum(const std::string &path)
  {
    return run("md5sum < " + shellQuote(path)).output;
  }

  qrntest::TempDir tmp;
};

TEST_F(SectorIo, ReadsMatchDdOnPartitionedImages)
{
  struct Case
  {
    const char *name;
    const char *size;
    const char *tool;       // partitions the image given as $1
    // The third position of the MBR image with start 63 is the last partition sector, 63 + 20000 -
    // 1 = 20062, so ten sectors from there cross the partition end. In the other two it is ten
    // sectors before the image end: 32M is 65536 sectors, the last being 65535.
    ULN64       lsns[3];
  } cases[] = {
    {"mbr63.img", "32M", "printf 'start=63, size=20000, type=83\\n' | sfdisk -q \"$1\"", {0, 63, 20062}},
    {"mbr1m.img", "32M", "printf 'start=2048, type=7\\n' | sfdisk -q \"$1\"", {0, 2048, 65535 - 9}},
    {"gpt.img", "16M", "sgdisk -o -n 1:2048:+4M \"$1\" >/dev/null", {0, 1, 32767 - 9}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string path = image(c.name, c.size);
    // set -- makes the quoted path the $1 that the tool command refers to.
    ASSERT_EQ(run(std::string("set -- ") + shellQuote(path) + "; " + c.tool).exitCode, 0);
    // Stamping follows partitioning so that the tool cannot overwrite the stamps. Sector 0 is left
    // out here and keeps its partition table.
    stamp(path, 1, 100);
    stamp(path, c.lsns[2], 10);
    ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
    for (ULN64 lsn : c.lsns)
    {
      expectSameAsDd(1, path, lsn, 10);
    }
    expectSameAsDd(1, path, 0, 512);
  }
}

TEST_F(SectorIo, SparseThreeTebibyteImageReadAtItsEnd)
{
  std::string path = image("big.img", "3T");
  // This is sector 6442450943, above the 32-bit maximum of 4294967295, so a sector number cut to
  // 32 bits would read the wrong place.
  const ULN64 last = (3ULL << 40) / 512 - 1;
  stamp(path, last - 7, 8);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  EXPECT_EQ(sti[1].FinalPsn, last);
  expectSameAsDd(1, path, last - 7, 8);

  BYTE buf[512];
  EXPECT_EQ(qrntReadLsn(1, last + 1, 1, buf), rc_psn_limit);
}

TEST_F(SectorIo, ClippedReadKeepsTheFillBeyondTheArea)
{
  std::string path = image("small.img", "64K");      // 128 sectors
  stamp(path, 0, 128);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  // The buffer starts as zeros, so any 0xFE found later was put there by the read.
  std::vector<BYTE> buf(10 * 512, 0);
  ULONG done = 99;
  // Sectors 124 to 133 are asked for and 124 to 127 exist. The clipped read still succeeds, so a
  // caller learns from done that it got 4 and not 10.
  EXPECT_EQ(qrntPsnReadCount(1, 124, 10, &done, buf.data()), rc_ok);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(std::string((char *)&buf[3 * 512 + 100]), "sector 127");
  for (size_t i = 4 * 512; i < buf.size(); i++)
  {
    ASSERT_EQ(buf[i], 0xFE) << i;
  }
  // The last sector is the one really reached, not 133, the end of the request.
  EXPECT_EQ(qrntLastPsn(1), 127u);
}

// The read fills only what the file did not give: a file that ends inside
// its last sector leaves the rest of that sector, and a buffer that starts
// at that sector all but its first bytes, with the fill.
TEST_F(SectorIo, ShortReadKeepsTheFillPastTheFileEnd)
{
  std::string path = image("short.img", "64K");
  stamp(path, 0, 128);
  ASSERT_EQ(truncate(path.c_str(), 65536 + 100), 0);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  // The file is 128 whole sectors plus 100 bytes, and the partial one counts as sector 128.
  ASSERT_EQ(sti[1].FinalPsn, 128u);
  for (ULN64 first : {127ULL, 128ULL})
  {
    SCOPED_TRACE(first);
    std::vector<BYTE> buf(2 * 512, 0);
    // The expected buffer is built the same way: fill first, then the bytes the file gives. That
    // is 612 bytes from sector 127 and 100 bytes from sector 128.
    std::vector<BYTE> want(2 * 512, 0xFE);
    int               fd = open(path.c_str(), O_RDONLY);

    ASSERT_GE(fd, 0);
    ASSERT_EQ(pread(fd, want.data(), want.size(), (off_t)(first * 512)), (ssize_t)((128 - first) * 512 + 100));
    close(fd);
    EXPECT_EQ(qrntPsnReadCount(1, first, 2, nullptr, buf.data()), rc_ok);
    EXPECT_TRUE(buf == want);
  }
}

TEST_F(SectorIo, ReadBeyondTheAreaIsRefusedAndExplained)
{
  std::string path = image("area.img", "4M");
  stamp(path, 2048, 1);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  (void)qrntLogicalLimits(1, 2048, 4095);

  BYTE buf[512];
  // LSNs count from the start of the area, so LSN 0 is PSN 2048, the stamped sector.
  ASSERT_EQ(qrntReadLsn(1, 0, 1, buf), rc_ok);
  EXPECT_EQ(std::string((char *)&buf[100]), "sector 2048");

  // RAW image files pass the real PSN; another store type is mapped to
  // the invalid sector number, with the asked-for sector recorded
  for (ULONG type : {QRNST_RAWFILE, QRNST_DEVICE})
  {
    sti[1].Type = type;
    ULONG done  = 7;
    // LSN 2048 maps to PSN 4096, one past the end of the area. Both store types must give the same
    // refusal and remember the same sector.
    EXPECT_EQ(qrntReadLsn(1, 2048, 1, buf), rc_psn_limit);
    EXPECT_EQ(qrntLastPsn(1), 4096u);
    // The invalid sector number itself is refused as well, and done is set to 0 rather than left
    // at 7.
    EXPECT_EQ(qrntPsnReadCount(1, QRNT_NO_LIMIT, 1, &done, buf), rc_psn_limit);
    EXPECT_EQ(done, 0u);
  }
  // The type was changed by hand on an open image, so it is set back before TearDown closes the
  // store.
  sti[1].Type = QRNST_RAWFILE;

  qrntest::PrintCapture cap;
  qrnExplainRC(rc_psn_limit);
  EXPECT_NE(cap.text().find("Msg: 245"), std::string::npos) << cap.text();
  EXPECT_NE(cap.text().find("SN exceeds current limit"), std::string::npos) << cap.text();
}

TEST_F(SectorIo, UnlimitedAreaIsNeverRefusedForItsPosition)
{
  std::string path = image("dev.img", "1M");
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  sti[1].Type     = QRNST_DEVICE;               // a device: no byte-size check
  sti[1].FinalPsn = QRNT_NO_LIMIT;
  BYTE buf[512];
  // far beyond the file: no data, which is a failed read, not 245
  EXPECT_EQ(qrntPsnReadCount(1, 1ULL << 40, 1, NULL, buf), 1u);
  sti[1].Type = QRNST_RAWFILE;
}

TEST_F(SectorIo, SimulatedBadSector)
{
  // The arrays are writable because the parser takes char pointers. TearDown drops the parsed
  // command, so the option does not reach later tests.
  char  arg0[] = "qrn", arg1[] = "-simulate:0n100";
  char *argv[] = {arg0, arg1};
  ASSERT_EQ(OvaParseArgcArgv(2, argv, NULL, FALSE, NULL), rc_ok);
  std::string path = image("sim.img", "1M");
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);

  BYTE buf[2 * 512];
  // Reads starting at 100 and 200 fail, but one starting at 0 does not. Only the first sector of a
  // request counts: the read of 2 sectors from 99 covers sector 100 and still succeeds.
  struct Case { ULN64 psn; ULONG rc; } cases[] = {{0, rc_ok}, {99, rc_ok}, {100, rc_crc}, {200, rc_crc}, {201, rc_ok}};
  for (const Case &c : cases)
  {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(qrntPsnReadCount(1, c.psn, 2, NULL, buf), c.rc) << c.psn;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (c.rc == rc_crc)
    {
      // A simulated error also takes about the time of a real one. Nothing is delivered for either
      // of the two sectors, so the buffer holds the fill from its first to its last byte.
      EXPECT_GE(ms, 450) << c.psn;
      EXPECT_EQ(buf[0], 0xFE);
      EXPECT_EQ(buf[1023], 0xFE);
    }
  }
}

TEST_F(SectorIo, ReadRetriesThroughAFailingDescriptor)
{
  std::string path = image("disk.img", "1M");
  stamp(path, 5, 1);
  // A plain file mapped as type 'p' opens as a physical disk, which brings the retry path into the
  // test without a real device.
  ASSERT_EQ(qrnAddMediaMapping('p', 0, 0, path.c_str(), NULL, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(1, 1, FALSE, FALSE), rc_ok);
  ASSERT_EQ(sti[1].Type, QRNST_PHYSDISK);

  struct Case
  {
    const char *what;
    int         failures;     // reads that fail before one succeeds
    int         err;
    ULONG       attempts;
    ULONG       rc;
    // Retries counts failed reads that may be repeated, including the last one: with EIO on all 3
    // attempts it rises by 3. EACCES ends the read at once and adds none, and with 0 attempts no
    // read succeeds even though the descriptor would work.
    ULONG       retries;
  } cases[] = {
    {"EIO twice, three attempts",     2, EIO,    3, rc_ok,         2},
    {"EINTR once, two attempts",      1, EINTR,  2, rc_ok,         1},
    {"EIO always",                    9, EIO,    3, rc_read_fault, 3},
    {"other errors end at once",      9, EACCES, 3, rc_read_fault, 0},
    {"no attempts allowed",           0, EIO,    0, rc_read_fault, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    int failing = c.failures;
    fakeRead = [&](int fd, void *b, size_t n, off_t off) -> ssize_t
    {
      if (failing > 0)
      {
        failing--;
        errno = c.err;
        return -1;
      }
      return ::pread(fd, b, n, off);
    };
    qrntIo             = {seamRead, seamWrite};
    qrna->readAttempts = c.attempts;
    // The counter adds up over the cases because the store stays open, so the difference is
    // compared.
    ULONG before       = sti[1].Retries;
    BYTE  buf[512];
    EXPECT_EQ(qrntPsnReadCount(1, 5, 1, NULL, buf), c.rc);
    EXPECT_EQ(sti[1].Retries - before, c.retries);
    if (c.rc == rc_ok)
    {
      EXPECT_EQ(std::string((char *)&buf[100]), "sector 5");
    }
  }
}

TEST_F(SectorIo, BadSectorReadRetriesSectorBySector)
{
  std::string path = image("bad.img", "64K");
  stamp(path, 0, 128);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  // sector 12 cannot be read: every request that covers it fails
  fakeRead = [](int fd, void *b, size_t n, off_t off) -> ssize_t
  {
    // Sector 12 covers bytes 6144 to 6655. The request for sectors 8 to 15 includes byte 6144 and
    // fails, while sector 11 alone ends just before it and is read.
    if ((off <= 12 * 512) && (off + (off_t)n > 12 * 512))
    {
      errno = EIO;
      return -1;
    }
    return ::pread(fd, b, n, off);
  };
  qrntIo = {seamRead, seamWrite};

  std::vector<BYTE> buf(8 * 512);
  ULONG done = 0, bad = 0;
  // The call reports failure although all 8 sectors were handled. done and bad tell the caller
  // that one of them holds fill instead of data.
  EXPECT_EQ(qrntBadSectorRead(1, 8, 8, &done, &bad, buf.data()), 1u);
  EXPECT_EQ(done, 8u);
  EXPECT_EQ(bad, 1u);
  for (int i = 0; i < 8; i++)
  {
    // Index 4 is sector 8 + 4 = 12, recognised by the checksum of a whole fill sector.
    if (i == 4)
    {
      EXPECT_EQ(OvCrc32(&buf[i * 512], 512), QRNT_FILL_CRC);
    }
    else
    {
      EXPECT_EQ(std::string((char *)&buf[i * 512 + 100]), "sector " + std::to_string(8 + i));
    }
  }
  // with the quit strategy nothing is retried
  qrna->eStrategy = 'q';
  EXPECT_EQ(qrntBadSectorRead(1, 8, 8, &done, &bad, buf.data()), 1u);
  EXPECT_EQ(bad, 0u);
  // Sector 8 itself is readable, and its text stood here after the first call, but the failed
  // request as a whole leaves the fill.
  EXPECT_EQ(buf[100], 0xFE);
}

TEST_F(SectorIo, BadSectorWriteLeavesFillSectorsAlone)
{
  std::string path = image("merge.img", "64K");
  stamp(path, 0, 128);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  std::vector<BYTE> buf(4 * 512, 0x11);
  // The third sector, number 22, looks like one that a bad-sector read could not get.
  memset(&buf[2 * 512], 0xFE, 512);
  // The count of 1 bad sector makes the write skip sectors that consist of fill, so earlier good
  // data on the target survives.
  ASSERT_EQ(qrntBadSectorWrite(1, 20, 4, 1, buf.data()), rc_ok);

  std::vector<BYTE> back(4 * 512);
  ASSERT_EQ(qrntReadLsn(1, 20, 4, back.data()), rc_ok);
  EXPECT_EQ(back[0], 0x11);
  EXPECT_EQ(back[512 + 511], 0x11);
  EXPECT_EQ(std::string((char *)&back[2 * 512 + 100]), "sector 22");   // kept
  EXPECT_EQ(back[3 * 512], 0x11);

  // without bad sectors known the fill is written like any data
  ASSERT_EQ(qrntBadSectorWrite(1, 20, 4, 0, buf.data()), rc_ok);
  ASSERT_EQ(qrntReadLsn(1, 22, 1, back.data()), rc_ok);
  EXPECT_EQ(OvCrc32(back.data(), 512), QRNT_FILL_CRC);
}

TEST_F(SectorIo, RawWritePastTheEndGrowsOnlyWithAppend)
{
  for (BOOL append : {TRUE, FALSE})
  {
    SCOPED_TRACE(append ? "append" : "fixed size");
    std::string path = image(append ? "grow.img" : "fixed.img", "64K");
    ASSERT_EQ(openRaw(1, path, append), rc_ok);
    std::vector<BYTE> data(512, 0x5A);
    // Sector 128 is the first one past the 128 sectors of the image.
    EXPECT_EQ(qrntWriteLsn(1, 128, 1, data.data()), append ? rc_ok : rc_write_fault);
    // a write that starts inside a fixed-size image ends at its end
    std::vector<BYTE> two(1024, 0x6B);
    // With append the image has 129 sectors by now, so both sectors fit. With a fixed size the
    // second one is dropped, and the call still returns rc_ok.
    EXPECT_EQ(qrntWriteLsn(1, 127, 2, two.data()), rc_ok);
    ASSERT_EQ(qrntClose(1), rc_ok);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, append ? 65536 + 512 : 65536);
  }
}

// A filesystem's writes, held inside: an appendable image does not grow, a
// partition's neighbour is not reached, and after one refusal nothing else
// of the command lands; outside the hold the image grows as before.
TEST_F(SectorIo, WritesHeldInsideNeverGrowTheImageNorPassTheArea)
{
  std::string path = image("inside.img", "64K");
  std::string before = sum(path);
  // Opened with append, so nothing but the hold keeps the image from growing.
  ASSERT_EQ(openRaw(1, path, TRUE), rc_ok);
  std::vector<BYTE> data(1024, 0x5A);
  {
    // The hold lasts as long as this object, hence the inner blocks. A refusal is remembered until
    // the block ends.
    QrntWritesInside inside(TRUE);

    EXPECT_TRUE(qrntWriteFits(1, 127, 1));
    EXPECT_FALSE(qrntWriteFits(1, 127, 2));
    // Start plus count wraps round to 0 here, so a plain comparison of the sum with the limit
    // would accept it.
    EXPECT_FALSE(qrntWriteFits(1, ~0ULL, 1));
    // Cut to 32 bits this sector number would be 0, a valid place to write.
    EXPECT_EQ(qrntWriteLsn(1, 0x100000000ULL, 1, data.data()), rc_psn_limit);
    EXPECT_EQ(qrntWriteLsn(1, 0, 1, data.data()), rc_psn_limit);      // after the refusal
    {
      QrntWritesInside outside(FALSE);      // a nested generic command

      // The inner object with FALSE lifts the hold and its refusal for its own lifetime. The write
      // after this block shows that both come back.
      EXPECT_TRUE(qrntWriteFits(1, 0, 1));
    }
    EXPECT_EQ(qrntWriteLsn(1, 1, 1, data.data()), rc_psn_limit);
  }
  {
    QrntWritesInside inside(TRUE);         // a new command starts unrefused

    EXPECT_EQ(qrntWriteLsn(1, 127, 2, data.data()), rc_psn_limit);   // ends one past
    // Sectors 126 and 127 lie inside the image; the write is refused because of the one before it.
    EXPECT_EQ(qrntWriteLsn(1, 126, 2, data.data()), rc_psn_limit);
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 65536);
  // Size alone would miss a write inside the image, so the checksum shows that the refused
  // in-range writes did not land either.
  EXPECT_EQ(sum(path), before);
  {
    QrntWritesInside inside(TRUE);

    (void)qrntLogicalLimits(1, 16, 31);    // a partition inside the image
    // LSN 16 in the area 16 to 31 is PSN 32, which exists in the image but belongs to what follows
    // the partition.
    EXPECT_EQ(qrntWriteLsn(1, 16, 1, data.data()), rc_psn_limit);
  }
  (void)qrntLogicalLimits(1, 0, 127);
  EXPECT_EQ(qrntWriteLsn(1, 128, 1, data.data()), rc_ok);
  ASSERT_EQ(qrntClose(1), rc_ok);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 65536 + 512);
}

TEST_F(SectorIo, AppendedImageBeyond128MiBKeepsItsGrowth)
{
  std::string path = image("large.img", "200M");
  ASSERT_EQ(openRaw(1, path, TRUE), rc_ok);
  std::vector<BYTE> data(512, 0x33);
  // 200M is 200 * 2048 = 409600 sectors, so this writes the first sector past the end.
  ASSERT_EQ(qrntWriteLsn(1, 200 * 2048, 1, data.data()), rc_ok);
  EXPECT_EQ(qrntClose(1), rc_ok);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 200LL * 1048576 + 512);
}

TEST_F(SectorIo, ReadOnlyStoreWritesNothing)
{
  std::string path = image("ro.img", "64K");
  stamp(path, 0, 128);
  std::string before = sum(path);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
  EXPECT_FALSE(qrntCheckWriteAccess(1, TRUE));
  std::vector<BYTE> data(512, 0);
  EXPECT_EQ(qrntWriteLsn(1, 3, 1, data.data()), RC_READ_ONLY_OBJECT);
  EXPECT_EQ(qrntBadSectorWrite(1, 3, 1, 0, data.data()), RC_READ_ONLY_OBJECT);
  ASSERT_EQ(qrntClose(1), rc_ok);
  // Compared after the close, so that a write made while closing would show as well.
  EXPECT_EQ(sum(path), before);

  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  // Read-only belongs to the opened store, not to the file: opening the image again makes it
  // writable.
  EXPECT_TRUE(qrntCheckWriteAccess(1, FALSE));
}

TEST_F(SectorIo, WritesLoopUntilEveryByteIsWritten)
{
  std::string path = image("loop.img", "64K");
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  struct Case
  {
    const char *what;
    std::function<ssize_t(int, const void *, size_t, off_t)> write;
    ULONG rc;
  } cases[] = {
    {"partial writes and EINTR", [n = 0](int fd, const void *b, size_t len, off_t off) mutable -> ssize_t
      {
        if ((n++ % 3) == 1)
        {
          errno = EINTR;
          return -1;
        }
        return ::pwrite(fd, b, (len > 100) ? 100 : len, off);
      }, rc_ok},
    {"a remainder that will not go", [n = 0](int fd, const void *b, size_t, off_t off) mutable -> ssize_t
      {
        // After 700 bytes the descriptor keeps accepting 0. The loop must end with an error here
        // instead of trying forever.
        return (n++ == 0) ? ::pwrite(fd, b, 700, off) : 0;
      }, rc_write_fault},
    {"disk full", [](int, const void *, size_t, off_t) -> ssize_t
      {
        errno = ENOSPC;
        return -1;
      }, 112},
    {"not seekable", [](int, const void *, size_t, off_t) -> ssize_t
      {
        errno = ESPIPE;
        return -1;
      }, rc_gen_failure},
  };
  std::vector<BYTE> data(4 * 512);
  for (size_t i = 0; i < data.size(); i++)
  {
    // The varying bytes make a piece written at a wrong offset show up when the data is read back.
    data[i] = (BYTE)(i * 7);
  }
  for (Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    fakeWrite = c.write;
    qrntIo    = {::pread, seamWrite};
    ULONG rc  = qrntPsnWriteCount(1, 8, 4, NULL, data.data());
    // In this table rc_gen_failure stands for any failure, so that case is not tied to an exact
    // code.
    if (c.rc == rc_gen_failure)
    {
      EXPECT_NE(rc, rc_ok);
    }
    else
    {
      EXPECT_EQ(rc, c.rc);
    }
  }
  fakeWrite = [](int fd, const void *b, size_t len, off_t off) -> ssize_t
  {
    return ::pwrite(fd, b, (len > 100) ? 100 : len, off);
  };
  qrntIo = {::pread, seamWrite};
  ASSERT_EQ(qrntPsnWriteCount(1, 8, 4, NULL, data.data()), rc_ok);
  qrntIo = {::pread, ::pwrite};
  std::vector<BYTE> back(data.size());
  ASSERT_EQ(qrntPsnReadCount(1, 8, 4, NULL, back.data()), rc_ok);
  EXPECT_EQ(back, data);
}

TEST_F(SectorIo, WriteOutsideTheAreaIsRefused)
{
  std::string path = image("lim.img", "1M");
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  // As a device the store refuses by position, while a fixed-size RAW image would answer a write
  // past its end with rc_write_fault.
  sti[1].Type = QRNST_DEVICE;
  (void)qrntLogicalLimits(1, 100, 199);
  std::vector<BYTE> data(20 * 512, 0x44);
  ULONG done = 9;
  EXPECT_EQ(qrntPsnWriteCount(1, 99, 1, &done, data.data()), rc_psn_limit);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(qrntPsnWriteCount(1, 200, 1, &done, data.data()), rc_psn_limit);
  // LSN 100 is PSN 100 + 100 = 200, the same sector that was refused just before by its PSN.
  EXPECT_EQ(qrntWriteLsn(1, 100, 1, data.data()), rc_psn_limit);
  EXPECT_EQ(qrntLastPsn(1), 200u);
  // Sectors 190 to 209 are clipped at 199, so 10 are written and the call succeeds. A caller that
  // ignores done would miss the other 10.
  EXPECT_EQ(qrntPsnWriteCount(1, 190, 20, &done, data.data()), rc_ok);
  EXPECT_EQ(done, 10u);
  sti[1].Type = QRNST_RAWFILE;
  (void)qrntClose(1);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1048576);
}

TEST_F(SectorIo, FillSectorChecksum)
{
  std::vector<BYTE> fill(512, QRNT_FILL_BYTE);
  // Other tests recognise a fill sector by this constant, so it must match the fill byte over
  // exactly 512 bytes.
  EXPECT_EQ(OvCrc32(fill.data(), fill.size()), QRNT_FILL_CRC);
}
}

// Held sectors serve the reads that lie within them without a device read,
// the same bytes the device gives; a read reaching past them, another
// store, a write to any store or the end of the hold go to the device.
TEST_F(SectorIo, HeldSectorsServeReadsWithinThemUntilAWrite)
{
  std::string path = image("held.img", "1M");
  stamp(path, 0, 2048);
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  std::vector<BYTE> held(128 * 512);
  ASSERT_EQ(qrntPsnReadCount(1, 64, 128, nullptr, held.data()), rc_ok);
  int deviceReads = 0;
  fakeRead = [&](int fd, void *buf, size_t n, off_t off) {
    deviceReads++;
    return ::pread(fd, buf, n, off);
  };
  qrntIo = {seamRead, ::pwrite};
  // The hold covers sectors 64 to 191. The request for 42 sectors from 150 ends exactly at 191,
  // and 43 sectors reach 192.
  qrntHoldSectors(1, 64, 128, held.data());
  const struct { ULN64 psn; ULONG count; int reads; bool write; bool end; } rows[] = {
    {64, 8, 0, false, false},     // the start
    {150, 42, 0, false, false},   // up to the last held sector
    {150, 43, 1, false, false},   // one past it
    {63, 2, 1, false, false},     // one before it
    {100, 1, 1, true, false},     // after a write
    {100, 1, 1, false, true},     // after the hold ended
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.psn);
    if (row.write)
    {
      // The hold is set up again because what earlier rows left of it is not to be relied on. The
      // write goes to sector 1000, far from the held ones, and still ends the hold.
      qrntHoldSectors(1, 64, 128, held.data());
      std::vector<BYTE> one(512, 0);
      EXPECT_EQ(qrntPsnWriteCount(1, 1000, 1, nullptr, one.data()), rc_ok);
    }
    if (row.end)
    {
      qrntHoldSectors(1, 64, 128, held.data());
      // QRNT_STORES, used in place of a store number, ends the hold.
      qrntHoldSectors(QRNT_STORES, 0, 0, nullptr);
    }
    std::vector<BYTE> buf(row.count * 512);
    // Reset after the steps above, so that only the read under test is counted.
    deviceReads = 0;
    EXPECT_EQ(qrntPsnReadCount(1, row.psn, row.count, nullptr, buf.data()), rc_ok);
    // A request that lies partly outside is read from the device as a whole, in one call, and not
    // pieced together.
    EXPECT_EQ(row.reads, deviceReads);
    EXPECT_EQ(std::string((char *)&buf[100]), "sector " + std::to_string(row.psn));
    EXPECT_EQ(std::string((char *)&buf[(row.count - 1) * 512 + 100]), "sector " + std::to_string(row.psn + row.count - 1));
    // The last sector is recorded even when no device read took place.
    EXPECT_EQ(qrntLastPsn(1), row.psn + row.count - 1);
  }
  // The held buffer ends with this test, so no hold on it may remain.
  qrntHoldSectors(QRNT_STORES, 0, 0, nullptr);
}
