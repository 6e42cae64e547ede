// Media map: real disk numbers derived from device names, the listing, the
// counts, the 24-id limit and renumbering when an id is removed.
#include "store/mediamap.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The map, its counters and the store table are globals that outlive a test, so the map is emptied
// both before and after one. Ids start at 1 and follow the order of adding, which lets a test name
// the id it expects.
class MediaMap : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    qrntInitStoreInfo();
    clearMap();
  }
  void TearDown() override { clearMap(); }

  static void clearMap()
  {
    // Deleting the highest id leaves nothing behind it to renumber. The loop ends because a
    // successful delete lowers pMediaMapped.
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, FALSE);
    }
    // Slot 0 belongs to no id, so the deletes above do not reach it, yet a test writes a device
    // name there.
    memset(pMediaMap, 0, sizeof(pMediaMap));
    qrnPhysDisks = qrnMemDisks = qrnImageDisks = 0;
  }
};

TEST_F(MediaMap, RealDiskNumbersFromLinuxNames)
{
  struct Case
  {
    const char *device;
    USHORT      real;
    // The description keeps the full disk number, and the real number is that number modulo 24:
    // sdz is 26 and gives 2, nvme1n1 is 33 and gives 9, loop30 gives 6. Disk 24 gives 0, as with
    // sdx.
    const char *descr;
  } cases[] = {
    {"/dev/sda",      1,  "Physical disk  1 "},
    {"/dev/sdc",      3,  "Physical disk  3 "},
    {"/dev/sdw",      23, "Physical disk 23 "},
    {"/dev/sdx",      0,  "Physical disk 24 "},
    {"/dev/sdz",      2,  "Physical disk 26 "},
    {"/dev/hda",      13, "Physical disk 13 "},
    {"/dev/hdl",      0,  "Physical disk 24 "},
    {"/dev/vda",      21, "Physical disk 21 "},
    {"/dev/xvdb",     0,  "Physical disk 24 "},
    {"/dev/nvme1n1",  9,  "Physical disk 33 "},
    {"/dev/ocznvme0n1", 22, "Physical disk 46 "},
    {"/dev/mmcblk0",  23, "Physical disk 23 "},
    {"/dev/sd",       23, "Physical disk 23 "},    // shorter than 8 characters
    // loop devices by their own number, not all as disk 35
    {"/dev/loop0",    0,  "Loop device  0 "},
    {"/dev/loop7",    7,  "Loop device  7 "},
    {"/dev/loop30",   6,  "Loop device 30 "},
    {"/dev/loop-control", 11, "Physical disk 35 "},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.device);
    // Without this the second device would get id 2 while the checks look at id 1.
    clearMap();
    ASSERT_EQ(qrnAddMediaMapping('p', 0, 0, c.device, NULL, FALSE), rc_ok);
    EXPECT_EQ(qrnDid2RealDiskNr(1), c.real);
    EXPECT_STREQ(qrnDid2DeviceName(1), c.device);
    EXPECT_STREQ(pMediaMap[1].descr, c.descr);
    EXPECT_EQ(qrnDid2DiskType(1), 'p');
  }
}

TEST_F(MediaMap, LookupsOfUnmappedIdsAreEmpty)
{
  ASSERT_EQ(qrnAddMediaMapping('p', 0, 0, "/dev/sdb", NULL, FALSE), rc_ok);
  // Slot 0 supplies the name for an id that is not mapped, so it is filled here to make that
  // fallback visible.
  strcpy(pMediaMap[0].device, "/dev/null");
  for (USHORT id : {0, 2, 24, 25})
  {
    EXPECT_EQ(qrnDid2DiskType(id), 0) << id;
    EXPECT_EQ(qrnDid2RealDiskNr(id), 0) << id;
    EXPECT_STREQ(qrnDid2DeviceName(id), "/dev/null") << id;
  }
}

TEST_F(MediaMap, MadeUpNamesAndDescriptions)
{
  // memory and image disks get a made-up device name from their slot
  ASSERT_EQ(qrnAddMediaMapping('M', 2, 0, NULL, "Like : disk 1", FALSE), rc_ok);
  EXPECT_STREQ(qrnDid2DeviceName(1), "/dev/Mdb");
  // The 40-character device name is not kept. An image disk gets a made-up one instead, with
  // letter a for disk number 1.
  ASSERT_EQ(qrnAddMediaMapping('I', 1, 1, std::string(40, 'x').c_str(), "/tmp/a.img", FALSE), rc_ok);
  EXPECT_STREQ(qrnDid2DeviceName(2), "/dev/Ida");
  // The reverse lookup takes type and number together. No match gives 0, which is not a valid id.
  EXPECT_EQ(qrnRealDiskNr2Did('M', 2), 1);
  EXPECT_EQ(qrnRealDiskNr2Did('M', 3), 0);
  EXPECT_EQ(qrnRealDiskNr2Did('I', 1), 2);
  EXPECT_EQ(qrnPhysDisks, 0);
}

TEST_F(MediaMap, LongPhysicalNameIsRefusedNotReplaced)
{
  // a made-up /dev/sdX in its place would open another device
  std::string name = "/dev/disk/by-id/" + std::string(20, 'q');
  EXPECT_EQ(qrnAddMediaMapping('p', 0, 0, name.c_str(), NULL, FALSE), rc_value_error);
  // A refusal must leave no half-added entry behind, so neither the map size nor the disk count
  // moves.
  EXPECT_EQ(pMediaMapped, 0);
  EXPECT_EQ(qrnPhysDisks, 0);
}

TEST_F(MediaMap, TwentyFifthIdIsRefused)
{
  for (int i = 0; i < 24; i++)
  {
    // The same device may be mapped repeatedly; the limit counts entries, not distinct devices.
    ASSERT_EQ(qrnAddMediaMapping('p', 0, 0, "/dev/sda", NULL, FALSE), rc_ok);
  }
  EXPECT_EQ(qrnAddMediaMapping('p', 0, 0, "/dev/sdb", NULL, FALSE), rc_not_found);
  EXPECT_EQ(pMediaMapped, 24);
  EXPECT_EQ(qrnPhysDisks, 24);
}

TEST_F(MediaMap, ListingAndCounts)
{
  // The long name has 77 characters. After 20 columns for id, type and number, margin 79 leaves
  // room for 59, so the first 12, two dots and the last 45 are shown.
  qrna->margin = 79;
  ASSERT_EQ(qrnAddMediaMapping('p', 0, 0, "/dev/sdb", NULL, FALSE), rc_ok);
  ASSERT_EQ(qrnAddMediaMapping('B', 3, 3, NULL, "  /img/chain.vdi  ", FALSE), rc_ok);
  ASSERT_EQ(qrnAddMediaMapping('Z', 4, 1, NULL, "/img/one.imz", FALSE), rc_ok);
  ASSERT_EQ(qrnAddMediaMapping('M', 1, 0, NULL, "Like : disk 1", FALSE), rc_ok);
  std::string longName = "/images/" + std::string(60, 'n') + "/last.img";
  ASSERT_EQ(qrnAddMediaMapping('I', 5, 1, NULL, longName.c_str(), FALSE), rc_ok);
  // These two counts are set by hand, so the total checked below is 1 + 1 + 3 = 5.
  qrnImageDisks = 3;
  qrnMemDisks   = 1;

  qrntest::PrintCapture cap;
  qrnShowMediaMap(0, 0);
  EXPECT_EQ(cap.text(),
            "\nDisk  Quarn  Disk   Image filename or\n"
            " id   type    nr    (Unix) device, and optional partitionable media description\n"
            "====  =====  ====   ===========================================================\n"
            "  1   Phys     2    /dev/sdb          Physical disk  2\n"
            "  2   Vbox     3    /img/chain.vdi (3 files)\n"
            "  3   IMZ      4    /img/one.imz (1 file)\n"
            "  4   Mem      1    Like : disk 1\n"
            "  5   Iraw     5    /images/nnnn.." + longName.substr(longName.size() - 45) + "\n"
            "\n");
  cap.clear();
  qrnShowMediaMap(3, 99);
  EXPECT_NE(cap.text().find("  3   IMZ "), std::string::npos);
  EXPECT_EQ(cap.text().find("  2   Vbox"), std::string::npos);

  cap.clear();
  EXPECT_EQ(qrnGetDiskCount(TRUE), 5);
  EXPECT_EQ(cap.text(), "Number of disks   : 5, with 1 physical, 1 in-memory and 3 images\n");
  qrnMemDisks = qrnImageDisks = 0;
  cap.clear();
  EXPECT_EQ(qrnGetDiskCount(TRUE), 1);
  EXPECT_EQ(cap.text(), "Number of disks   : 1\n");
  qrna->margin = 0;
}

TEST_F(MediaMap, RemovingAnIdRenumbersLaterIdsAndTheirGeometry)
{
  const char *names[] = {"/dev/sda", "/dev/sdb", "/dev/sdc", "/dev/sdd"};
  for (const char *n : names)
  {
    ASSERT_EQ(qrnAddMediaMapping('p', 0, 0, n, NULL, FALSE), rc_ok);
  }
  qrnGetDiskGeoInfo(3)->forcedHeads = 64;
  qrnGetDiskGeoInfo(2)->forcedHeads = 16;
  // stores showing disks 2 and 3; only the one on 2 goes away
  sti[1].Type = QRNST_MEMDISK;  sti[1].DiskId = 3;  sti[1].Fsi.disknr = 3;
  sti[2].Type = QRNST_MEMDISK;  sti[2].DiskId = 2;  sti[2].Fsi.disknr = 2;

  EXPECT_EQ(qrnDelMediaMapping(5, FALSE), rc_not_found);
  EXPECT_EQ(qrnDelMediaMapping(0, FALSE), rc_not_found);
  ASSERT_EQ(qrnDelMediaMapping(2, FALSE), rc_ok);
  EXPECT_EQ(pMediaMapped, 3);
  EXPECT_EQ(qrnPhysDisks, 3);
  EXPECT_STREQ(qrnDid2DeviceName(2), "/dev/sdc");
  EXPECT_STREQ(qrnDid2DeviceName(3), "/dev/sdd");
  EXPECT_EQ(qrnDid2DiskType(4), 0);
  // The geometry of old id 3 moved down with its disk, the 16 heads went away with the removed id,
  // and id 3 now has the 0 of the former id 4.
  EXPECT_EQ(qrnGetDiskGeoInfo(2)->forcedHeads, 64u);
  EXPECT_EQ(qrnGetDiskGeoInfo(3)->forcedHeads, 0u);
  EXPECT_EQ(sti[2].Type, QRNST_UNUSED);
  EXPECT_EQ(sti[1].DiskId, 2);
  // A store keeps the disk id in two places. Both must follow from 3 to 2, or the store would
  // point at /dev/sdd.
  EXPECT_EQ(sti[1].Fsi.disknr, 2);
  // Store 1 was marked as in use by hand, so it is released before TearDown deletes the remaining
  // ids, among them the disk it shows.
  sti[1].Type = QRNST_UNUSED;
}
}
