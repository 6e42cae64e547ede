// Memory disks: sector storage (zero sectors cost nothing, order kept,
// overwrites in place), geometry, the status lines, and the memory-disk
// command, which must leave the current store as it was.
#include "store/memdisk.h"

#include "store/geometry.h"
#include "tests/partition/readdisks_fixture.h"

#include <vector>

namespace
{
using qrntest::DiskReading;
using qrntest::PrintCapture;

// Follows index[] from front to back, so the result shows which sectors are stored and also the
// order the index keeps them in.
std::vector<ULN64> storedPsns(USHORT slot)
{
  std::vector<ULN64> out;

  for (ULN64 i = 0; i < qrnmdisk[slot].stored; i++)
  {
    out.push_back(qrnmdisk[slot].index[i]->psn);
  }
  return out;
}

TEST_F(DiskReading, MemoryDiskSectorStorage)
{
  USHORT slot = 0;
  BYTE   data[512];
  BYTE   back[512];
  BYTE   zero[512] = {};

  ASSERT_EQ(qrnMakeMemoryDisk(1000000, 1024, 255, 63, 512, &slot), rc_ok);
  // Only whole cylinders count: 62 * 16,065 is 996,030, and size still includes the 3,970 sectors
  // left over. The 1024 passed in has no effect on the result.
  EXPECT_EQ(qrnmdisk[slot].cyls, 62u);                   // 1,000,000 / 16,065
  EXPECT_EQ(qrnmdisk[slot].size, 1000000u);

  // A non-zero fill, so the zeros compared below must have been written by the read.
  memset(back, 0x77, sizeof(back));
  ASSERT_EQ(qrnReadMdiskSector(slot, 99, 512, back), rc_ok);
  EXPECT_EQ(memcmp(back, zero, 512), 0);
  EXPECT_EQ(qrnmdisk[slot].reads, 1u);
  // A sector that isn't stored reads as zeros and counts as a read, but not as a hit.
  EXPECT_EQ(qrnmdisk[slot].hits, 0u);

  ASSERT_EQ(qrnWriteMdiskSector(slot, 99, 512, zero), rc_ok);
  EXPECT_EQ(qrnmdisk[slot].stored, 1u);                  // only PSN 0

  // Written out of order on purpose; the index must come out sorted, with PSN 0 in front.
  for (ULN64 psn : {10ULL, 5ULL, 7ULL})
  {
    // Each sector is filled with its own PSN, so a read that lands on the wrong one shows in the
    // data.
    memset(data, (int)psn, sizeof(data));
    ASSERT_EQ(qrnWriteMdiskSector(slot, psn, 512, data), rc_ok);
  }
  EXPECT_EQ(storedPsns(slot), (std::vector<ULN64>{0, 5, 7, 10}));

  memset(data, 0xAB, sizeof(data));
  ASSERT_EQ(qrnWriteMdiskSector(slot, 7, 512, data), rc_ok);
  // Still four: writing PSN 7 again replaces its data and adds no second index entry.
  EXPECT_EQ(qrnmdisk[slot].stored, 4u);
  ASSERT_EQ(qrnReadMdiskSector(slot, 7, 512, back), rc_ok);
  EXPECT_EQ(memcmp(back, data, 512), 0);
  ASSERT_EQ(qrnReadMdiskSector(slot, 5, 512, back), rc_ok);   // backwards jump
  EXPECT_EQ(back[0], 5);

  // zeros over a stored sector keep it stored, with zero data
  ASSERT_EQ(qrnWriteMdiskSector(slot, 10, 512, zero), rc_ok);
  EXPECT_EQ(qrnmdisk[slot].stored, 4u);
  ASSERT_EQ(qrnReadMdiskSector(slot, 10, 512, back), rc_ok);
  EXPECT_EQ(memcmp(back, zero, 512), 0);

  EXPECT_EQ(qrnRemoveMemoryDisk(slot), rc_ok);
  // The slot is free after the first removal, so a second one, or a read, must be refused.
  EXPECT_EQ(qrnRemoveMemoryDisk(slot), rc_no_device);
  EXPECT_EQ(qrnReadMdiskSector(slot, 0, 512, back), rc_no_device);
}

TEST_F(DiskReading, MemoryDiskSlotsRunOut)
{
  std::vector<USHORT> slots;
  USHORT              slot = 0;

  for (int i = 0; i < QRNM_MEMDISK_SLOTS; i++)
  {
    ASSERT_EQ(qrnMakeMemoryDisk(100, 0, 16, 63, 512, &slot), rc_ok);
    slots.push_back(slot);
  }
  // One more disk than there are slots must fail without disturbing those already made, which are
  // then removed one by one.
  EXPECT_EQ(qrnMakeMemoryDisk(100, 0, 16, 63, 512, &slot), rc_no_device);
  for (USHORT s : slots)
  {
    EXPECT_EQ(qrnRemoveMemoryDisk(s), rc_ok);
  }
  EXPECT_EQ(qrnGetMemoryDisks(), 0);
}

TEST_F(DiskReading, MemoryDiskStatusWithoutTraffic)
{
  USHORT       slot = 0;
  PrintCapture out;

  // With a size of 0 the geometry describes the disk, here 10 cylinders.
  ASSERT_EQ(qrnMakeMemoryDisk(0, 10, 16, 63, 512, &slot), rc_ok);
  qrnShowMdiskStatus(slot);
  // No sector has been read yet, so the hit rate has nothing to divide by; it is expected as 100%.
  EXPECT_NE(out.text().find("SecFound : 100.0%"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("Cyl :       10 H: 16 S:63"), std::string::npos) << out.text();
  EXPECT_EQ(qrnRemoveMemoryDisk(slot), rc_ok);
}

// The command makes the disk in its own geometry and sector size; the
// current store keeps everything it had.
TEST_F(DiskReading, MemoryDiskCommandLeavesStoreAlone)
{
  USHORT disk = attach(images() + "/mbr6.img");
  ULONG  store = qrntGetDefaultStore();

  ASSERT_EQ(qrntOpenDisk(store, disk, FALSE, FALSE), rc_ok);
  // Taken before the command runs, to be compared with the store's state after it.
  ULONG        heads  = qrntGeoHeads(store);
  ULONG        secs   = qrntGeoSectors(store);
  ULN64        size   = qrntRawDiskSize(store);
  USHORT       bps    = qrntGetSectorSize(store);
  PrintCapture out;

  ASSERT_EQ(qrnmCreateMemoryDisk(5, "1", "16", "32", "4096"), rc_ok);
  EXPECT_NE(out.text().find("New inMemory disk : M1 created as disknr: 2 with Geo CHS:"), std::string::npos)
    << out.text();
  EXPECT_EQ(qrntGeoHeads(store), heads);
  EXPECT_EQ(qrntGeoSectors(store), secs);
  EXPECT_EQ(qrntRawDiskSize(store), size);
  EXPECT_EQ(qrntGetSectorSize(store), bps);

  // The new disk is the last one mapped, so the highest disk number leads to its slot.
  USHORT s1 = qrnDid2RealDiskNr(pMediaMapped);
  EXPECT_EQ(qrnmdisk[s1].bps, 4096);
  EXPECT_EQ(qrnmdisk[s1].size, 256u);                    // 1 MiB of 4,096-byte sectors
  EXPECT_EQ(qrnmdisk[s1].heads, 16u);
  EXPECT_EQ(qrnmdisk[s1].secs, 32u);
  // The disk is smaller than one cylinder of 512 sectors, so the division gives 0 while size keeps
  // the real 256.
  EXPECT_EQ(qrnmdisk[s1].cyls, 0u);                      // 256 / (16 * 32)
}
}
