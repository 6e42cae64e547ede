// Sector and disk services: CHS arithmetic, size classes, word patterns,
// copies that overlap, allocation over a range through the mode, and the
// searches and MBR reads on a small image.
#include "partition/allocrange.h"
#include "partition/extcontainer.h"
#include "partition/lvmid.h"
#include "partition/mapline.h"
#include "partition/medium.h"
#include "partition/sectordata.h"
#include "partition/sectorsearch.h"
#include "partition/sizeclass.h"
#include "partition/trackbound.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The outputs start at 99, so the limit case also proves that they are set on an error, to 0, 0,
// 1. Worked example: 16 * 32 * 7 + 33 is 7 cylinders of 512 with 33 left, which is head 1 with 1
// left, and sectors count from 1, hence sector 2.
TEST(SdGeometry, PsnToChs)
{
  struct Case
  {
    ULN64 psn;
    ULONG heads, secs;
    ULONG rc, cyl, head, sector;
  } cases[] = {
    {63, 255, 63, rc_ok, 0, 1, 1},
    {16065, 255, 63, rc_ok, 1, 0, 1},
    {16065, 0, 0, rc_ok, 1, 0, 1},          // 0 heads and sectors mean 255 and 63
    {0, 16, 32, rc_ok, 0, 0, 1},
    {16 * 32 * 7 + 33, 16, 32, rc_ok, 7, 1, 2},
    {~0ULL, 255, 63, rc_psn_limit, 0, 0, 1},
  };

  for (const Case &c : cases)
  {
    ULONG cyl = 99, head = 99, sector = 99;

    SCOPED_TRACE(c.psn);
    EXPECT_EQ(c.rc, qrnGeoPsn2Chs(c.psn, c.heads, c.secs, &cyl, &head, &sector));
    EXPECT_EQ(c.cyl, cyl);
    EXPECT_EQ(c.head, head);
    EXPECT_EQ(c.sector, sector);
  }
}

TEST(SdGeometry, ChsToPsnAndTrackBoundaries)
{
  EXPECT_EQ(16065U, qrnGeoChs2Psn(255, 63, 1, 0, 1));
  EXPECT_EQ(16065U, qrnGeoChs2Psn(255, 63, 1, 0, 0));   // sector 0 counts as 1
  EXPECT_EQ(63U + 62, qrnGeoChs2Psn(255, 63, 0, 1, 63));

  // The answer is the head whose track starts at psn. Head 0 is a valid answer, so a sector inside
  // a track needs the separate value QRN_NOT_ON_TRACK. For ~0ULL the answer is 0, in line with the
  // 0, 0, 1 that qrnGeoPsn2Chs gives for it.
  struct
  {
    ULN64 psn;
    ULONG head;
  } cases[] = {{16065, 0}, {63, 1}, {64, QRN_NOT_ON_TRACK}, {0, 0}, {16065 + 254 * 63, 254}, {~0ULL, 0}};
  for (const auto &c : cases)
  {
    EXPECT_EQ(c.head, qrnOnTrackBoundary(c.psn, 255, 63)) << c.psn;
  }
  EXPECT_EQ(1U, qrnOnTrackBoundary(63, 0, 0));
}

TEST(SdClasses, LogarithmicSizeAndExtendedTypes)
{
  // The sizes follow 2n + 1, where n is the number of bits left after dividing by 4096: 8192
  // leaves 2, which has two bits, so 5; 0xFFFFFFFF leaves twenty bits, so 41.
  struct
  {
    ULONG  sectors;
    USHORT size;
  } sizes[] = {{0, 1}, {4095, 1}, {4096, 3}, {8191, 3}, {8192, 5}, {16383, 5}, {16384, 7},
               {0xFFFFFFFF, 2 * 20 + 1}};
  for (const auto &c : sizes)
  {
    EXPECT_EQ(c.size, qrnLogarithmicSize(c.sectors)) << c.sectors;
  }
  // An int, because a BYTE counter would wrap at 255 and the loop would not end.
  for (int t = 0; t < 256; t++)
  {
    BOOL ext = (t == 0x05) || (t == 0x0F) || (t == 0x15) || (t == 0x85) || (t == 0x8F);
    EXPECT_EQ(ext, qrnIsExtendedType((BYTE)t)) << t;
  }
}

TEST(SdText, RlePatternsManglingAndMapPieces)
{
  BYTE sector[512];
  BYTE six[6] = {7, 7, 7, 7, 1, 2};

  memset(sector, 0xF6, sizeof(sector));
  EXPECT_TRUE(qrnRleCompressable(sector, sizeof(sector)));
  EXPECT_TRUE(qrnRleCompressable(six, sizeof(six)));         // the tail is not a whole word
  // Byte 509 lies in the last four bytes, so a length of 508 leaves it out and the pattern holds
  // again.
  sector[509] = 0;
  EXPECT_FALSE(qrnRleCompressable(sector, sizeof(sector)));
  EXPECT_TRUE(qrnRleCompressable(sector, 508));

  // The low 12 bits are replaced by the text read as hex and the upper bits stay: 0x1234 keeps
  // 0x1000 and gains 0x0AB. Text that is not hex counts as 0.
  EXPECT_EQ(0x10ABU, qrnLvmIdMangle(0x1234, "ab"));
  EXPECT_EQ(0xABCDE000U, qrnLvmIdMangle(0xABCDEFFF, "zz"));
  EXPECT_EQ(0x12345FFFU, qrnLvmIdMangle(0x12345678, "fff"));

  char line[64] = ">";
  // Appends to what the line already holds, with the third text repeated by the count between the
  // two pairs.
  qrnRstr(line, "a", "b", "-=", 3, "c", "d");
  EXPECT_STREQ(">ab-=-=-=cd", line);

  std::vector<char> big(8192, 0);
  qrnRstr(big.data(), "", "", "x", 5000, "tail", "");
  EXPECT_EQ(4095U, strlen(big.data()));                      // the piece is cut, not the stack
}

// A raw image of 256 sectors, sector n filled with the byte n, opened as
// the default store.
class SdImage : public testing::Test
{
protected:
  void SetUp() override
  {
    std::string data(256 * 512, '\0');

    // A sector's content tells where it came from, which the copy tests rely on. With one byte for
    // the number, 256 sectors are the most that stay distinct.
    for (int s = 0; s < 256; s++)
    {
      memset(&data[s * 512], s, 512);
    }
    prepare(data);
  }

  void prepare(std::string &data)
  {
    qrntInitStoreInfo();
    path_ = dir_.file("disk.img");
    qrntest::writeFile(path_, data);
    // The services under test take no store argument, so the image has to be in the default store.
    store_ = qrntGetDefaultStore();
    ULONG files = 0;
    ASSERT_EQ(rc_ok, qrntOpenImageFile(store_, path_.c_str(), FALSE, TRUE, FALSE, &files));
    // Cleared after the open so that the tests can write to the image.
    sti[store_].ReadOnly = 0;
  }

  void TearDown() override
  {
    (void)qrntClose(store_);
    qrnEmptyHandlerTable();
  }

  BYTE firstByte(ULN64 lsn)
  {
    BYTE sec[512];

    EXPECT_EQ(rc_ok, qrntReadLsn(store_, lsn, 1, sec));
    return sec[0];
  }

  qrntest::TempDir dir_;
  std::string      path_;
  ULONG            store_ = 0;
};

TEST_F(SdImage, OverlappingCopyUpAndDownKeepsTheData)
{
  // Sectors 101 to 109 are both source and target. Copying from the lowest one up would spread
  // sector 100 over the whole target, so this direction has to read ahead of its writes or start
  // at the top.
  ASSERT_EQ(rc_ok, qrnCopySectorData(100, 101, 10));
  for (int i = 0; i < 10; i++)
  {
    EXPECT_EQ(100 + i, firstByte(101 + i)) << i;
  }
  EXPECT_EQ(100, firstByte(100));

  // The opposite overlap, where starting at the top would spread sector 60 downwards.
  ASSERT_EQ(rc_ok, qrnCopySectorData(51, 50, 10));
  for (int i = 0; i < 10; i++)
  {
    EXPECT_EQ(51 + i, firstByte(50 + i)) << i;
  }
  EXPECT_EQ(60, firstByte(60));
}

TEST_F(SdImage, CopyPastTheEndReportsTheError)
{
  EXPECT_NE(rc_ok, qrnCopySectorData(250, 252, 10));
}

TEST_F(SdImage, SignatureAndDuplicateSearches)
{
  BYTE sig[2] = {77, 77};

  // Sector 77 is the one filled with 77. The answer 0 means not found.
  EXPECT_EQ(77U, qrnLocateSignatureSector(10, 100, sig, 2, 300));
  EXPECT_EQ(0U, qrnLocateSignatureSector(10, 67, sig, 2, 300));      // 10 .. 76
  EXPECT_EQ(0U, qrnLocateSignatureSector(10, 100, sig, 2, 511));     // past the sector end

  BYTE same[512];
  memset(same, 5, sizeof(same));
  ASSERT_EQ(rc_ok, qrntWriteLsn(store_, 40, 1, same));
  EXPECT_EQ(40U, qrnLocateDuplicateSector(5, 40, 512));               // up to first + count
  EXPECT_EQ(0U, qrnLocateDuplicateSector(5, 34, 512));
  // Byte 100 is the first one that a comparison of 100 bytes leaves out.
  same[100] = 0;
  ASSERT_EQ(rc_ok, qrntWriteLsn(store_, 40, 1, same));
  EXPECT_EQ(40U, qrnLocateDuplicateSector(5, 40, 100));               // only the first bytes count
  EXPECT_EQ(0U, qrnLocateDuplicateSector(5, 40, 512));

  // Longer than one read, and running into the end of the image.
  memset(same, 200, sizeof(same));
  sig[0] = sig[1] = 250;
  EXPECT_EQ(250U, qrnLocateSignatureSector(1, 1000, sig, 2, 0));
  EXPECT_EQ(0U, qrnLocateSignatureSector(1, 1000, sig, 1, 600));
  // Offset 511 is the last place where one byte still fits in the sector.
  EXPECT_EQ(255U, qrnLocateSignatureSector(3, 5000, (const BYTE *)"\xFF", 1, 511));
  EXPECT_EQ(0U, qrnLocateDuplicateSector(255, 10, 512));             // nothing after the last sector
  ASSERT_EQ(rc_ok, qrntWriteLsn(store_, 254, 1, same));
  EXPECT_EQ(254U, qrnLocateDuplicateSector(200, 300, 512));
}

TEST_F(SdImage, UnreadableSectorIdentifiesAsUnknownData)
{
  EXPECT_EQ('H', qrnReadIdentifySector(5000));
}

TEST_F(SdImage, EbrBaseFromTheExtendedEntry)
{
  BYTE mbr[512] = {};

  EXPECT_EQ(0U, qrnEbrBase());                                        // no signature
  // Slot 0 is a plain partition that the search must pass over. The start in slot 2 is stored low
  // byte first, so 34 12 00 01 reads as 0x01001234. Without the 55 AA signature the same table
  // gives 0.
  mbr[0x1BE + 0 * 16 + 4] = 0x83;
  mbr[0x1BE + 0 * 16 + 8] = 0x3F;
  mbr[0x1BE + 2 * 16 + 4] = 0x0F;
  mbr[0x1BE + 2 * 16 + 8] = 0x34;
  mbr[0x1BE + 2 * 16 + 9] = 0x12;
  mbr[0x1BE + 2 * 16 + 11] = 0x01;
  ASSERT_EQ(rc_ok, qrntWriteLsn(store_, 0, 1, mbr));
  EXPECT_EQ(0U, qrnEbrBase());
  mbr[510] = 0x55;
  mbr[511] = 0xAA;
  ASSERT_EQ(rc_ok, qrntWriteLsn(store_, 0, 1, mbr));
  EXPECT_EQ(0x01001234U, qrnEbrBase());
  mbr[0x1BE + 2 * 16 + 4] = 0x07;
  ASSERT_EQ(rc_ok, qrntWriteLsn(store_, 0, 1, mbr));
  EXPECT_EQ(0U, qrnEbrBase());
}

std::vector<ULN64> setCalls;
std::vector<bool>  setAlloc;
ULONG              setAnswerAt = ~0U;

// Records the call before answering, so a failing sector is in the list too. A text pointer that
// is not null stands for setting, null for clearing.
ULONG fakeSetAlloc(ULN64 sn, ULN64, char *text, void *)
{
  setCalls.push_back(sn);
  setAlloc.push_back(text != nullptr);
  return (sn == setAnswerAt) ? rc_invalid_data : rc_ok;
}

ULONG fakeAllocated(ULN64 sn, ULN64, char *, void *)
{
  return sn < 20;
}

TEST(SdAlloc, SetAllocForRangeThroughTheMode)
{
  qrnEmptyHandlerTable();
  setCalls.clear();
  EXPECT_EQ(rc_pending, qrnSetAllocForRange(10, 8, 2, TRUE));
  EXPECT_TRUE(setCalls.empty());

  qrna->FsSetAlloc = fakeSetAlloc;
  EXPECT_EQ(rc_ok, qrnSetAllocForRange(10, 8, 2, TRUE));
  EXPECT_EQ((std::vector<ULN64>{10, 12, 14, 16}), setCalls);
  EXPECT_EQ((std::vector<bool>{true, true, true, true}), setAlloc);

  setCalls.clear();
  setAlloc.clear();
  // Three sectors in steps of 2 still take two calls: the incomplete last step at 12 is included.
  EXPECT_EQ(rc_ok, qrnSetAllocForRange(10, 3, 2, FALSE));
  EXPECT_EQ((std::vector<ULN64>{10, 12}), setCalls);
  EXPECT_EQ((std::vector<bool>{false, false}), setAlloc);

  setCalls.clear();
  EXPECT_EQ(rc_ok, qrnSetAllocForRange(10, 0, 2, TRUE));
  EXPECT_TRUE(setCalls.empty());

  setAnswerAt = 12;
  // Sectors 14 and 16 are not called any more.
  EXPECT_EQ(rc_invalid_data, qrnSetAllocForRange(10, 8, 2, TRUE));
  EXPECT_EQ(12U, setCalls.back());                                   // the first failure ends it
  // The answer and the handler are globals and would carry over into later tests.
  setAnswerAt = ~0U;
  qrnEmptyHandlerTable();
}

TEST(SdAlloc, CheckAllocForRangeCountsTheOtherState)
{
  ULN64 counter = 0;

  qrnEmptyHandlerTable();
  EXPECT_EQ(rc_ok, qrnCheckAllocForRange(0, 100, 4, TRUE, &counter));  // no handler: allocated
  EXPECT_EQ(rc_value_error, qrnCheckAllocForRange(0, 100, 4, FALSE, &counter));
  // The counter is in sectors, not steps: 25 steps of 4 make 100, and below, 20 and 22 with a step
  // of 2 make 4.
  EXPECT_EQ(100U, counter);

  qrna->FsAllocated = fakeAllocated;
  counter = 0;
  EXPECT_EQ(rc_ok, qrnCheckAllocForRange(10, 10, 2, TRUE, &counter));
  EXPECT_EQ(rc_value_error, qrnCheckAllocForRange(16, 8, 2, TRUE, &counter));
  EXPECT_EQ(4U, counter);                                            // 20 and 22
  // Sectors 16 and 18 are allocated, so asking for free ones fails; the counter may be null.
  EXPECT_EQ(rc_value_error, qrnCheckAllocForRange(16, 8, 2, FALSE, nullptr));
  EXPECT_EQ(rc_ok, qrnCheckAllocForRange(20, 8, 2, FALSE, nullptr));
  qrnEmptyHandlerTable();
}
}

namespace
{
TEST(SdMedium, BatchModeNeitherWaitsNorLoops)
{
  qrntest::TempDir dir;
  // The batch setting is shared by the program, so it is saved here and put back at the end.
  ULN64            batch = qrna->batch;

  qrna->batch = 1;
  qrntest::writeFile(dir.file("there.img"), "x");
  EXPECT_TRUE(qrnChangeReadMedium("Image : ", dir.file("there.img").c_str()));
  EXPECT_FALSE(qrnChangeReadMedium("Image : ", dir.file("missing.img").c_str()));

  std::string nested = dir.file("a/b/c/new.img");
  // The missing folders a, b and c are created on the way.
  EXPECT_TRUE(qrnChangeWriteMedium(nested.c_str(), 1048576));
  EXPECT_EQ(0, qrntest::run("test -d " + qrntest::shellQuote(dir.file("a/b/c"))).exitCode);
  EXPECT_TRUE(qrnChangeWriteMedium("plain.img", 512));               // no folder to make
  std::string underFile = dir.file("there.img/sub/new.img");
  EXPECT_FALSE(qrnChangeWriteMedium(underFile.c_str(), 512));        // a file is in the way
  qrna->batch = batch;
}
}
