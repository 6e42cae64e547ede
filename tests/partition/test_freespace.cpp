// Freespace areas: kind codes, their match against a wanted partition,
// the MBR and GPT classification, the record order and swap signatures.
#include "partition/freespace.h"

#include "lib/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// From 0xF0 up, the odd kinds in this table accept a primary from another disk and the even ones
// do not. 0xF2 takes logicals only.
TEST(FreeSpace, KindMatchesWantedPartition)
{
  struct Case
  {
    BYTE kind;
    BOOL priSame;   // primary, same disk
    BOOL priOther;  // primary, other disk
    BOOL logical;   // logical (either disk)
  };
  const Case cases[] = {
    {0xD0, TRUE, TRUE, TRUE},   // below 0xF0 always match
    {0xE8, TRUE, TRUE, TRUE},
    {0xEC, TRUE, TRUE, TRUE},
    {0xF0, TRUE, FALSE, FALSE},
    {0xF1, TRUE, TRUE, FALSE},
    {0xF2, FALSE, FALSE, TRUE},
    {0xF3, TRUE, TRUE, TRUE},
    {0xF6, TRUE, FALSE, TRUE},
    {0xF7, TRUE, TRUE, TRUE},
    {0xFA, TRUE, FALSE, TRUE},
    {0xFB, TRUE, TRUE, TRUE},
    {0xFC, TRUE, FALSE, FALSE},
    {0xFE, TRUE, FALSE, TRUE},
    {0xFF, TRUE, TRUE, TRUE},
  };
  for (const Case &c : cases)
  {
    // The second argument says whether the wanted partition is on the same disk, the third whether
    // it is a primary. For a logical the disk makes no difference, so the last two calls share one
    // expected value.
    EXPECT_EQ(qrnFreeSpaceTypeMatch(c.kind, TRUE, TRUE), c.priSame) << std::hex << (int)c.kind;
    EXPECT_EQ(qrnFreeSpaceTypeMatch(c.kind, FALSE, TRUE), c.priOther) << std::hex << (int)c.kind;
    EXPECT_EQ(qrnFreeSpaceTypeMatch(c.kind, TRUE, FALSE), c.logical) << std::hex << (int)c.kind;
    EXPECT_EQ(qrnFreeSpaceTypeMatch(c.kind, FALSE, FALSE), c.logical) << std::hex << (int)c.kind;
  }
}

// The texts have a fixed width, so a shorter one is padded, as in "FreeSpace Wasted " with its
// trailing blank. A new kind needs a text of the same length.
TEST(FreeSpace, DescriptionsAreSeventeenCharacters)
{
  const BYTE kinds[] = {0xD0, 0xD4, 0xDC, 0xE4, 0xE8, 0xEC, 0xF0, 0xF1, 0xF2, 0xF3,
                        0xF6, 0xF7, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF};
  for (BYTE k : kinds)
  {
    EXPECT_EQ(strlen(qrnFreeSpaceDescription(k)), 17u) << std::hex << (int)k;
  }
  EXPECT_STREQ(qrnFreeSpaceDescription(0xF6), "FreeSpace Logical");
  EXPECT_STREQ(qrnFreeSpaceDescription(0xFB), "FreeSpace Pri/Log");
}

// One disk of 255/63 geometry with the partitions and areas a case needs.
class OneDisk : public ::testing::Test
{
protected:
  // One cylinder is 255 * 63 = 16065 sectors. The tests place partitions and areas in multiples of
  // it.
  static constexpr ULN64 CYL = 255 * 63;

  void SetUp() override
  {
    blocks_ = ovMemoryBlocksInUse();
    qrnDisks = 1;
    qrnDiskInfo = (QRNDISKINFO *)OvAllocMemory(2, sizeof(QRNDISKINFO));
    qrnPartInfo = (QRNPARTINFO *)OvAllocMemory(QRN_PART_SLOTS, sizeof(QRNPARTINFO));
    ASSERT_NE(qrnDiskInfo, nullptr);
    ASSERT_NE(qrnPartInfo, nullptr);
    d_ = &qrnDiskInfo[1];
    d_->disknr = 1;
    d_->geohead = 255;
    d_->geosect = 63;
    d_->cylsize = CYL;
    d_->bpsector = 512;
    d_->sectors = 100 * CYL + 1000;      // a partial cylinder at the end
    strcpy(d_->pstyle, "MBR");
  }

  void TearDown() override
  {
    qrnFreeDiskInfo();
    EXPECT_EQ(ovMemoryBlocksInUse(), blocks_);
  }

  // The count is raised before the id is set, so slot 0 gets PID 1. The record starts as a
  // primary, but d_->primaries is not updated; a test must set that count itself and clear the
  // flag for a logical.
  QRNPARTINFO *addPart(ULN64 first, ULN64 last)
  {
    QRNPARTINFO *p = &qrnPartInfo[qrnNrPart++];

    p->id = qrnNrPart;
    p->disknr = 1;
    p->basePsn = first;
    p->lastPsn = last;
    p->sectors = last - first + 1;
    p->primary = 1;
    return p;
  }

  // Collects the kinds in the order of the disk's list, so a comparison checks both the
  // classification and the order of the areas.
  std::vector<BYTE> kinds()
  {
    std::vector<BYTE> k;

    for (QRNPARTINFO *f = d_->freeHead; f != nullptr; f = f->next)
    {
      k.push_back(f->partent.PartitionType);
    }
    return k;
  }

  QRNDISKINFO *d_ = nullptr;
  long         blocks_ = 0;
};

// With four primaries the partition table has no entry left, so the cylinder-sized gaps become
// 0xF0, shown as wasted, although they are large.
TEST_F(OneDisk, FourPrimariesLeaveOnlyWastedSpace)
{
  QRNPARTINFO *p1 = addPart(CYL, 10 * CYL - 1);
  QRNPARTINFO *p2 = addPart(20 * CYL, 30 * CYL - 1);
  QRNPARTINFO *p3 = addPart(40 * CYL, 50 * CYL - 1);
  QRNPARTINFO *p4 = addPart(60 * CYL, 100 * CYL - 1);
  d_->primaries = 4;

  qrnAddFreeSpaceInfo(p1, 1, 1, 62);               // first track
  // The area in front of the first partition is split at sector 63, so that the first track, 1 to
  // 62, gets its own kind 0xFF.
  qrnAddFreeSpaceInfo(p1, 1, 63, CYL - 1);         // rest of cylinder 0
  qrnAddFreeSpaceInfo(p2, 1, 10 * CYL, 20 * CYL - 1);
  qrnAddFreeSpaceInfo(p3, 1, 30 * CYL, 40 * CYL - 1);
  qrnAddFreeSpaceInfo(p4, 1, 50 * CYL, 60 * CYL - 1);
  // Only the 1000 sectors behind cylinder 100 remain, less than one cylinder, which gives 0xFE and
  // not 0xF0.
  qrnAddFreeSpaceInfo(nullptr, 1, 100 * CYL, d_->sectors - 1);
  // Called once the partitions, the primary count and the areas are in place, because the kinds
  // are derived from them.
  qrnSetFreeSpaceType();
  EXPECT_EQ(kinds(), (std::vector<BYTE>{0xFF, 0xF0, 0xF0, 0xF0, 0xF0, 0xFE}));
  EXPECT_EQ(d_->frareas, 6);
  EXPECT_STREQ(d_->freeHead->next->descr, "FreeSpace Wasted ");
  EXPECT_EQ(d_->freeHead->next->next->next->next->next->id, 5);   // qrnNrPart + disk
}

// The container covers cylinders 15 to 59. Each area has a different relation to it: across its
// start, inside it, up to its end, or clear of it.
TEST_F(OneDisk, AreasAroundAnExtendedContainer)
{
  QRNPARTINFO *p1 = addPart(63, 10 * CYL - 1);
  QRNPARTINFO *l1 = addPart(20 * CYL + 63, 30 * CYL - 1);      // logical
  QRNPARTINFO *l2 = addPart(40 * CYL + 63, 50 * CYL - 1);      // logical
  QRNPARTINFO *p4 = addPart(80 * CYL, 90 * CYL - 1);
  // The records for the chain are separate blocks. They are released through the disk's ebrHead
  // and the links between them, which the block count in TearDown confirms.
  QRNPARTINFO *ebr = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO));
  QRNPARTINFO *ebr2 = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO));
  ASSERT_NE(ebr, nullptr);
  ASSERT_NE(ebr2, nullptr);
  ebr->pitype = QRN_PI_EBR;
  ebr->primary = 1;                  // link entry in the MBR
  ebr->basePsn = 15 * CYL;
  ebr->lastPsn = 60 * CYL - 1;
  ebr->ebrLink = ebr2;
  ebr2->pitype = QRN_PI_EBR;
  ebr2->primary = 0;
  d_->ebrHead = ebr;
  d_->primaries = 2;
  l1->primary = 0;
  // The first logical hangs on the link entry in the MBR and the second on a later one. That is
  // why the area before the first is 0xF7, open to primaries too, and the area before the second
  // is 0xF2, for logicals only.
  l1->ebrLink = ebr;
  l2->primary = 0;
  l2->ebrLink = ebr2;

  qrnAddFreeSpaceInfo(l1, 1, 10 * CYL, 20 * CYL + 62);   // spans the container start
  qrnAddFreeSpaceInfo(l2, 1, 30 * CYL, 40 * CYL + 62);   // inside, behind an EBR not in the MBR
  qrnAddFreeSpaceInfo(p4, 1, 50 * CYL, 60 * CYL - 1);    // touches the container end
  qrnAddFreeSpaceInfo(p4, 1, 61 * CYL, 80 * CYL - 1);    // clear of the container
  qrnAddFreeSpaceInfo(nullptr, 1, 90 * CYL, d_->sectors - 1);
  (void)p1;
  qrnSetFreeSpaceType();
  EXPECT_EQ(kinds(), (std::vector<BYTE>{0xF7, 0xF2, 0xFB, 0xF1, 0xF1}));

  // an area before a logical carries that logical's links and flags
  QRNPARTINFO *f = d_->freeHead->next;
  EXPECT_EQ(f->ebrLink, ebr2);
  EXPECT_EQ(f->id, l2->id);
}

// 128 entries of 128 bytes take 16384 bytes, or 32 sectors. With sector 0 and the header in front,
// the first usable sector is 34; at the end 32 + 1 sectors are reserved, so the last usable one is
// 999966.
TEST_F(OneDisk, GptAreaFromStartToEndIsCutByBothTables)
{
  BYTE *hdr = (BYTE *)OvAllocMemory(1, 512);
  ASSERT_NE(hdr, nullptr);
  hdr[80] = 128;                         // entries
  hdr[84] = 128;                         // bytes per entry
  // The disk takes over this block, and qrnFreeDiskInfo releases it.
  d_->gptHdr = hdr;
  strcpy(d_->pstyle, "GPT");
  d_->sectors = 1000000;
  qrnAddFreeSpaceInfo(nullptr, 1, 0, d_->sectors - 1);
  qrnSetFreeSpaceType();

  QRNPARTINFO *f = d_->freeHead;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->partent.PartitionType, 0xDC);
  EXPECT_EQ(f->basePsn, 34u);
  EXPECT_EQ(f->lastPsn, d_->sectors - 34);
  // Both ends are inclusive, hence the + 1: 999966 - 34 + 1 = 999933 sectors.
  EXPECT_EQ(f->sectors, d_->sectors - 34 - 34 + 1);
  EXPECT_EQ(d_->frsects, d_->sectors);   // counted before the cut
  EXPECT_STREQ(f->descr, "Fsp + GPT hdr/pta");
}

TEST_F(OneDisk, GptAreasAtBothEnds)
{
  BYTE *hdr = (BYTE *)OvAllocMemory(1, 512);
  ASSERT_NE(hdr, nullptr);
  hdr[80] = 128;
  hdr[84] = 128;
  d_->gptHdr = hdr;
  strcpy(d_->pstyle, "GPT");
  d_->sectors = 1000000;
  qrnAddFreeSpaceInfo(nullptr, 1, 1, 33);                       // inside the tables
  qrnAddFreeSpaceInfo(nullptr, 1, 5000, 9999);                  // ordinary
  // Reaches the last sector of the disk, so its end is cut back to d_->sectors - 34 while its
  // start stays at 900000.
  qrnAddFreeSpaceInfo(nullptr, 1, 900000, d_->sectors - 1);     // up to the end
  // Covers just the 33 sectors of the backup table and header. It lies within the area above, yet
  // each gets its own kind, 0xE4 here and 0xEC there.
  qrnAddFreeSpaceInfo(nullptr, 1, d_->sectors - 33, d_->sectors - 1);
  qrnSetFreeSpaceType();
  EXPECT_EQ(kinds(), (std::vector<BYTE>{0xD4, 0xE8, 0xEC, 0xE4}));
  EXPECT_EQ(d_->freeHead->next->next->lastPsn, d_->sectors - 34);
}

// Any other style text leads to 0xD0, whatever the position of the area, even when it starts at
// sector 0.
TEST_F(OneDisk, NeitherMbrNorGpt)
{
  strcpy(d_->pstyle, "FSO");
  qrnAddFreeSpaceInfo(nullptr, 1, 0, 99);
  qrnSetFreeSpaceType();
  EXPECT_EQ(kinds(), (std::vector<BYTE>{0xD0}));
}

// Only the partition count matters here, not the records: 10 partitions plus disk 2 gives id 12.
// PIDs end at 10, so the two cannot clash.
TEST(FreeSpace, TrailingAreaIdIsAbovePids)
{
  qrnDisks = 2;
  qrnDiskInfo = (QRNDISKINFO *)OvAllocMemory(3, sizeof(QRNDISKINFO));
  qrnPartInfo = (QRNPARTINFO *)OvAllocMemory(QRN_PART_SLOTS, sizeof(QRNPARTINFO));
  qrnNrPart = 10;
  qrnAddFreeSpaceInfo(nullptr, 2, 500, 999);
  ASSERT_NE(qrnDiskInfo[2].freeHead, nullptr);
  EXPECT_EQ(qrnDiskInfo[2].freeHead->id, 12);
  EXPECT_EQ(qrnGetFreeInfo(12), qrnDiskInfo[2].freeHead);
  // Without a fixture the test must free the globals itself, or the next one would start with this
  // model.
  qrnFreeDiskInfo();
}

TEST(FreeSpace, RecordOrderIsDiskThenFirstSector)
{
  QRNPARTINFO a = {}, b = {};

  // A signed comparison would take this start for a negative number and place it before 5. A
  // difference cut to 32 bits would lose its upper half.
  a.disknr = 1; a.basePsn = 0xFFFFFFFF00000000ULL;
  b.disknr = 2; b.basePsn = 5;
  EXPECT_LT(qrnComparePartInfo(&a, &b), 0);
  EXPECT_GT(qrnComparePartInfo(&b, &a), 0);
  b.disknr = 1;                              // unsigned comparison of 64-bit starts
  EXPECT_GT(qrnComparePartInfo(&a, &b), 0);
  EXPECT_LT(qrnComparePartInfo(&b, &a), 0);
  b.basePsn = a.basePsn;
  EXPECT_EQ(qrnComparePartInfo(&a, &b), 0);
}

// The ten signature bytes end a 4096-byte page, 4086 + 10 = 4096, so the buffer has to hold a
// whole page.
TEST(FreeSpace, LinuxSwapSignatures)
{
  struct Case
  {
    const char *boot;        // text in the first sector
    const char *signature;   // at 4086
    ULONG       version;
    const char *creator;
    const char *label;
  };
  // The creator combines the loader found in the first sector, a letter for the signature and the
  // version digit. Version 7 becomes "?", and an unknown signature still gives "LinuxT1" but
  // leaves the label empty.
  const Case cases[] = {
    {"GRUB", "SWAPSPACE2", 1, "GRUB V1", "SWAPSPACE2"},
    {"LILO", "SWAPSPACE2", 0, "LILO V0", "SWAPSPACE2"},
    {"", "SWAPSPACE2", 7, "LinuxV?", "SWAPSPACE2"},
    {"", "SWAP-SPACE", 1, "LinuxT1", "SWAP-SPACE"},
    {"", "0123456789", 1, "LinuxT1", ""},
  };
  for (const Case &c : cases)
  {
    std::vector<BYTE> s(4096, 0);
    QRNPARTINFO       p = {};

    // Copies the letters without a terminator; an empty text copies nothing and leaves the first
    // sector zero.
    memcpy(&s[100], c.boot, strlen(c.boot));
    memcpy(&s[4086], c.signature, 10);
    // Sets only the low byte of the version. The buffer is zeroed, so small values read correctly
    // as a little-endian number.
    s[1024] = (BYTE)c.version;
    qrnLinuxSwapInfo(s.data(), &p);
    EXPECT_STREQ(p.creatr, c.creator) << c.signature;
    EXPECT_STREQ(p.label, c.label) << c.signature;
    EXPECT_STREQ(p.fsform, "SWAP");
  }
}
}
