// Opening and closing media: image files, physical disks sharing one
// descriptor per device, what a device's answers make of the geometry and
// sector size, image disks with crafted headers, volumes.
#include "store/devaccess.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "store/imgdisk.h"
#include "store/geometry.h"
#include "store/imagecalls.h"
#include "store/mediamap.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A VDI header probe the tests control: crafted headers reach the open.
namespace
{
// While this is FALSE the probe reports that the file is no VDI, and the open treats it as a plain
// image.
BOOL  fakeVdi       = FALSE;
ULN64 fakeVdiSects  = 0;
ULONG fakeVdiBlock  = 0;
ULONG fakeVdiBps    = 0;
}

// Stands in the qrntImage.vdiInfo hook. It fills in the sector count, block size and sector size
// alone and leaves the other results as the caller set them.
BOOL fakeVdiImageInfo(const char *, ULONG, BYTE *, BYTE *, ULONG *, ULONG *, ULONG *, ULN64 *sectors,
                      ULONG *blockSize, ULONG *bps)
{
  if (!fakeVdi)
  {
    return FALSE;
  }
  *sectors   = fakeVdiSects;
  *blockSize = fakeVdiBlock;
  *bps       = fakeVdiBps;
  return TRUE;
}

namespace
{
using qrntest::run;
using qrntest::shellQuote;

QRNBLKINFO fakeInfo;
// Ignores the descriptor and hands back whatever the test last put in fakeInfo, so an ordinary
// file can pass for any block device.
void fakeQuery(int, QRNBLKINFO *info) { *info = fakeInfo; }

class DevAccess : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrna->warnLevel = 0;
    ASSERT_EQ(qrntest::batchStores(), rc_ok);
    qrntImage.vdiInfo = fakeVdiImageInfo;
  }
  // The stores, the media map, the hooks and the settings in qrna are global and outlive the
  // fixture. The stores are closed here because tmp is destroyed after TearDown, and no store
  // should still hold a file in it by then.
  void TearDown() override
  {
    qrntest::closeStoresAndMappings();
    qrntBlockQuery = qrnUxQueryBlockDevice;
    fakeVdi        = FALSE;
    qrntImage      = {};
    qrna->batch    = 0;
    qrna->geoCalc  = 1;
  }

  // truncate makes a file of zeros without writing data, so large sizes cost nothing and the first
  // sectors hold no partition table. A size of "1M" means 1 MiB, or 2048 sectors of 512 bytes.
  std::string image(const std::string &name, const std::string &size)
  {
    std::string path = tmp.file(name);
    EXPECT_EQ(run("truncate -s " + size + " " + shellQuote(path)).exitCode, 0);
    return path;
  }

  // New disks are added at the end and ids count from 1, so the number of mapped media is also the
  // id of the disk just added.
  static USHORT mapDisk(const std::string &path)
  {
    EXPECT_EQ(qrnAddMediaMapping('p', 0, 0, path.c_str(), NULL, FALSE), rc_ok);
    return pMediaMapped;
  }

  qrntest::TempDir tmp;
};

TEST_F(DevAccess, ImageFileSizesAndMessages)
{
  struct Case
  {
    const char *size;
    ULN64       sectors;
    ULONG       cyls;
    const char *line;
  } cases[] = {
    {"64M", 0x20000, 9,
     "Size opened image : 0x00020000 =    64.0 MiB, total file size :           67.108.864 bytes\n"},
    {"1000001", 1954, 1, NULL},
    {"0", 0, 0, NULL},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.size);
    std::string path = image("img", c.size);
    ULONG       files = 0;
    qrntest::PrintCapture cap;
    ASSERT_EQ(qrntOpenImageFile(1, path.c_str(), FALSE, FALSE, TRUE, &files), rc_ok);
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(sti[1].Type, QRNST_RAWFILE);
    EXPECT_EQ(sti[1].Sectors, c.sectors);
    EXPECT_EQ(sti[1].GeoCyls, c.cyls);
    EXPECT_EQ(sti[1].GeoHeads, 255u);
    EXPECT_EQ(sti[1].GeoSecs, 63u);
    EXPECT_EQ(sti[1].Fsi.object, QRNOBJ_IMAGE);
    // An empty image has no last sector. The field must then be 0 and not the result of 0 - 1,
    // which would wrap to the largest number.
    EXPECT_EQ(sti[1].FinalPsn, (c.sectors != 0) ? c.sectors - 1 : 0);
    EXPECT_TRUE(qrna->fsInfo->flags & QRNFSI_FIXED_SIZE);
    if (c.line != NULL)
    {
      EXPECT_EQ(cap.text().substr(0, strlen(c.line)), c.line);
    }
    ASSERT_EQ(qrntClose(1), rc_ok);
    unlink(path.c_str());
  }
}

// The open falls back to read-only access and still succeeds, with a message and the store's
// ReadOnly flag set. The failed open of a missing file afterwards has to leave the store unused,
// though it held a file before.
TEST_F(DevAccess, ImageFileThatOpensOnlyReadOnly)
{
  // root may write any file; a sysfs attribute refuses writing to anyone
  const char *path = "/sys/kernel/notes";
  qrntest::PrintCapture cap;
  ULONG files = 0;
  ASSERT_EQ(qrntOpenImageFile(1, path, FALSE, TRUE, FALSE, &files), rc_ok);
  EXPECT_EQ(cap.text(), "Read-only access  : /sys/kernel/notes, writing not possible!\n");
  EXPECT_TRUE(sti[1].ReadOnly);
  EXPECT_FALSE(qrntCheckWriteAccess(1, FALSE));

  EXPECT_EQ(qrntOpenImageFile(1, tmp.file("missing").c_str(), FALSE, TRUE, FALSE, &files), rc_file_not_found);
  EXPECT_EQ(sti[1].Type, QRNST_UNUSED);
}

// A usable header makes one block one cylinder: 1048576 / 512 = 2048 sectors is 64 * 32, and
// 1048576 / 4096 = 256 is 8 * 32. A zero block or sector size would mean dividing by or into zero,
// so the default 255 and 63 are expected. The size 3000 is replaced by 512 first and then gives 64
// * 32 again.
TEST_F(DevAccess, CraftedVdiHeaderFallsBackToASafeGeometry)
{
  struct Case
  {
    const char *what;
    ULONG       block;
    ULONG       bps;
    ULONG       heads;
    ULONG       secs;
    USHORT      bpsUsed;
  } cases[] = {
    {"1 MiB blocks",        1048576, 512,  64,  32, 512},
    {"4 KiB sectors",       1048576, 4096, 8,   32, 4096},
    {"sector size 0",       1048576, 0,    255, 63, 512},
    {"block size 0",        0,       512,  255, 63, 512},
    {"sector size 3000",    1048576, 3000, 64,  32, 512},
  };
  std::string path = image("disk.vdi", "1M");
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    fakeVdi      = TRUE;
    fakeVdiSects = 4096;
    fakeVdiBlock = c.block;
    fakeVdiBps   = c.bps;
    ULONG files  = 0;
    // Store 1 is not closed between the cases, so each open also has to replace what the one
    // before left in it.
    ASSERT_EQ(qrntOpenImageFile(1, path.c_str(), FALSE, FALSE, FALSE, &files), rc_ok);
    EXPECT_EQ(sti[1].Type, QRNST_RAWFILE);
    EXPECT_EQ(sti[1].GeoHeads, c.heads);
    EXPECT_EQ(sti[1].GeoSecs, c.secs);
    EXPECT_EQ(qrntGetSectorSize(1), c.bpsUsed);
    // The count comes from the header: the file itself holds no more than 2048 sectors.
    EXPECT_EQ(sti[1].Sectors, 4096u);
  }
}

TEST_F(DevAccess, TwoStoresOnOneDiskShareOneDescriptor)
{
  std::string path = image("disk.img", "8M");
  USHORT      id   = mapDisk(path);
  ASSERT_EQ(qrntOpenDisk(1, id, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(2, id, FALSE, FALSE), rc_ok);
  ASSERT_NE(sti[1].physDisk, nullptr);
  EXPECT_EQ(sti[1].physDisk, sti[2].physDisk);
  QRNPHYSDISK *entry = sti[1].physDisk;
  EXPECT_EQ(entry->useCount, 2u);
  // Copied out while the disk is open. After the last close entry->fd is -1, and only the saved
  // number can show, through fcntl failing on it, that the descriptor is really gone.
  int fd = entry->fd;

  qrntest::PrintCapture cap;
  qrntShowStoreInfo(1);
  EXPECT_NE(cap.text().find("Shared  2 times on disk nr: 1 = '" + path + "'"), std::string::npos) << cap.text();

  ASSERT_EQ(qrntClose(1), rc_ok);
  EXPECT_EQ(entry->useCount, 1u);
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  ASSERT_EQ(qrntClose(2), rc_ok);
  EXPECT_EQ(entry->useCount, 0u);
  EXPECT_EQ(entry->fd, -1);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

// Sharing has to go by the device and not by its real disk number, which is equal for both files.
// Otherwise store 2 would read a.img and report 2048 sectors instead of 4096.
TEST_F(DevAccess, DevicesWithOneRealNumberGetTheirOwnDescriptors)
{
  // every path under the same folder derives the same real disk number
  std::string a = image("a.img", "1M"), b = image("b.img", "2M");
  USHORT      ida = mapDisk(a), idb = mapDisk(b);
  ASSERT_EQ(qrnDid2RealDiskNr(ida), qrnDid2RealDiskNr(idb));
  ASSERT_EQ(qrntOpenDisk(1, ida, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(2, idb, FALSE, FALSE), rc_ok);
  EXPECT_NE(sti[1].physDisk, sti[2].physDisk);
  EXPECT_NE(sti[1].physDisk->fd, sti[2].physDisk->fd);
  EXPECT_EQ(sti[1].Sectors, 2048u);
  EXPECT_EQ(sti[2].Sectors, 4096u);
  EXPECT_STREQ(qrntPhysDiskPath(sti[2].physDisk), b.c_str());
}

TEST_F(DevAccess, ReopeningTheHeldDiskDoesNothingWithoutReset)
{
  std::string path = image("disk.img", "8M");
  USHORT      id   = mapDisk(path);
  ASSERT_EQ(qrntOpenDisk(1, id, TRUE, FALSE), rc_ok);
  // A mark that a real open would wipe. It survives the second call, which does nothing, and is 0
  // after the call with the last argument TRUE.
  sti[1].LastPsn = 77;
  qrntest::PrintCapture cap;
  EXPECT_EQ(qrntOpenDisk(1, id, TRUE, FALSE), rc_ok);
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(sti[1].LastPsn, 77u);
  EXPECT_EQ(sti[1].physDisk->useCount, 1u);
  EXPECT_EQ(qrntOpenDisk(1, id, FALSE, TRUE), rc_ok);
  // The forced reopen gives up the old use before taking a new one, so the count does not climb to
  // 2.
  EXPECT_EQ(sti[1].physDisk->useCount, 1u);
  EXPECT_EQ(sti[1].LastPsn, 0u);

  // Id 9 is not mapped. The open fails, but store 1 has already let go of its former disk, as the
  // zero use count shows.
  EXPECT_EQ(qrntOpenDisk(1, 9, FALSE, FALSE), rc_no_device);
  EXPECT_EQ(sti[1].Type, QRNST_UNUSED);
  EXPECT_EQ(PhysDisk[qrnDid2RealDiskNr(id)].useCount, 0u);
}

// Cylinders are worked out from the size and rounded down, replacing the reported count: 2^30 /
// 512 = 2097152 sectors over 16 * 63 = 1008 give 2080, not 1000. Without a byte size the block
// count is taken in units of 512 bytes, so 16 blocks are two sectors of 4096. Four blocks would
// come to no sector at all, and the count 4 is kept instead. The warning is expected in the three
// cases where the sector size is missing or unsupported.
TEST_F(DevAccess, DeviceAnswersMakeGeometryAndSectorSize)
{
  struct Case
  {
    const char *what;
    QRNBLKINFO  info;
    USHORT      bps;
    ULONG       heads, secs, cyls;
    ULN64       sectors;
    bool        warning;
  } cases[] = {
    {"geometry and size", {TRUE, 1000, 16, 63, TRUE, 512, 1ULL << 30, TRUE, 1ULL << 21, TRUE, FALSE, 0, FALSE},
     512, 16, 63, 2080, 1ULL << 21, false},
    {"4096-byte sectors", {TRUE, 100, 255, 63, TRUE, 4096, 1ULL << 30, TRUE, 1ULL << 21, TRUE, FALSE, 0, FALSE},
     4096, 255, 63, 16, 1ULL << 18, false},
    {"beyond 65535 cylinders", {TRUE, 0xFFFF, 255, 63, TRUE, 512, 4ULL << 40, TRUE, 0, TRUE, FALSE, 0, FALSE},
     512, 255, 63, 534698, 8ULL << 30, false},
    {"8192 becomes 512", {TRUE, 100, 255, 63, TRUE, 8192, 1ULL << 30, TRUE, 1ULL << 21, TRUE, FALSE, 0, FALSE},
     512, 255, 63, 130, 1ULL << 21, true},
    {"no geometry: made up over the real size", {FALSE, 0, 0, 0, TRUE, 512, 100ULL << 30, FALSE, 0, TRUE, FALSE, 0, FALSE},
     512, 255, 63, 13054, 100ULL << 21, false},
    {"zero heads", {TRUE, 5, 0, 0, FALSE, 0, 1ULL << 30, FALSE, 0, TRUE, FALSE, 0, FALSE},
     512, 255, 63, 130, 1ULL << 21, true},
    {"no seek: 512-byte blocks", {TRUE, 100, 255, 63, TRUE, 4096, 0, TRUE, 16, TRUE, FALSE, 0, FALSE},
     4096, 255, 63, 100, 2, false},
    {"fewer blocks than a sector", {TRUE, 0, 255, 63, TRUE, 4096, 0, TRUE, 4, TRUE, FALSE, 0, FALSE},
     4096, 255, 63, 0, 4, false},
    {"nothing answers", {FALSE, 0, 0, 0, FALSE, 0, 0, FALSE, 0, TRUE, FALSE, 0, FALSE},
     512, 255, 63, 1024, 1024ULL * 255 * 63, true},
    // opened read-write all the same: every write would end in a general failure
    {"the device refuses writes", {TRUE, 1000, 16, 63, TRUE, 512, 1ULL << 30, TRUE, 1ULL << 21, TRUE, FALSE, 0, TRUE},
     512, 16, 63, 2080, 1ULL << 21, false},
  };
  std::string path = image("dev.img", "1M");
  USHORT      id   = mapDisk(path);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    // Both the answers and the hook must be in place before the open, which is where the device is
    // queried.
    fakeInfo       = c.info;
    qrntBlockQuery = fakeQuery;
    qrntest::PrintCapture cap;
    // The last argument has to be TRUE: from the second case on the store already holds this disk,
    // and a plain open would return at once with the values of the case before.
    ASSERT_EQ(qrntOpenDisk(1, id, TRUE, TRUE), rc_ok);
    EXPECT_EQ(qrntGetSectorSize(1), c.bps);
    EXPECT_EQ(sti[1].GeoHeads, c.heads);
    EXPECT_EQ(sti[1].GeoSecs, c.secs);
    EXPECT_EQ(sti[1].GeoCyls, c.cyls);
    EXPECT_EQ(sti[1].Sectors, c.sectors);
    EXPECT_EQ(sti[1].SysHeads, sti[1].GeoHeads);
    EXPECT_EQ(cap.text().find("is non-standard") != std::string::npos, c.warning) << cap.text();
    EXPECT_EQ(sti[1].ReadOnly != 0, c.info.readOnly != 0);
    EXPECT_EQ(cap.text().find("the device is read-only, writing not possible!") != std::string::npos,
              c.info.readOnly != 0) << cap.text();
  }
}

// The slot is filled by hand with heads and sectors left at 0. Opening the disk has to put 255 and
// 63 in their place, since conversions between sector number and cylinder divide by them.
TEST_F(DevAccess, ImageDiskWithZeroGeometryInItsSlot)
{
  std::string path = image("idisk.img", "1M");
  int         fd   = open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  qrnidisk[1] = {};
  qrnidisk[1].handle  = (ULONG)fd;
  qrnidisk[1].sectors = 2048;
  snprintf(qrnidisk[1].name, sizeof(qrnidisk[1].name), "%s", path.c_str());
  // The count has to agree with the slot filled above; detaching the disk brings it back to 0.
  qrnImageDisks = 1;
  ASSERT_EQ(qrnAddMediaMapping('I', 1, 1, NULL, path.c_str(), FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(1, 1, FALSE, FALSE), rc_ok);
  EXPECT_EQ(sti[1].Type, QRNST_RAWDISK);
  EXPECT_EQ(sti[1].GeoHeads, 255u);
  EXPECT_EQ(sti[1].GeoSecs, 63u);
  // The store borrows the slot's descriptor rather than opening the file again, so the descriptor
  // belongs to the image disk and not to the store.
  EXPECT_EQ(sti[1].FileHandle, (ULONG)fd);
  EXPECT_STREQ(sti[1].Name, path.c_str());
  EXPECT_TRUE(sti[1].IgnoreLock);
  // closing the store keeps the image disk's file open; detaching closes it
  ASSERT_EQ(qrntClose(1), rc_ok);
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  ASSERT_EQ(qrnDelMediaMapping(1, FALSE), rc_ok);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(qrnImageDisks, 0);
  EXPECT_EQ(qrnidisk[1].handle, 0u);
}

TEST_F(DevAccess, RemovingAnIdClosesEveryStoreOnIt)
{
  std::string a = image("a.img", "1M"), b = image("b.img", "2M");
  USHORT      ida = mapDisk(a), idb = mapDisk(b);
  ASSERT_EQ(qrntOpenDisk(0, ida, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(2, ida, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(1, idb, FALSE, FALSE), rc_ok);
  // Removing ida closes stores 0 and 2 and moves the later disk down from id 2 to id 1. Store 1 is
  // open on that disk, so its DiskId has to move along.
  ASSERT_EQ(qrnDelMediaMapping(ida, FALSE), rc_ok);
  EXPECT_EQ(sti[0].Type, QRNST_UNUSED);
  EXPECT_EQ(sti[2].Type, QRNST_UNUSED);
  EXPECT_EQ(sti[1].DiskId, 1);
  EXPECT_STREQ(qrnDid2DeviceName(1), b.c_str());
  // the store still reads its own disk, now id 1
  EXPECT_EQ(qrntOpenDisk(1, 1, FALSE, FALSE), rc_ok);
  // 4096 sectors are the 2 MiB of b.img; a.img would give 2048.
  EXPECT_EQ(sti[1].Sectors, 4096u);
}

// 2048 sectors fill exactly one cylinder of 64 * 32. Opening a missing path afterwards fails and
// leaves the store unused rather than still on the old volume.
TEST_F(DevAccess, RegularFileAsVolume)
{
  std::string path = image("vol.img", "1M");
  char        fs[32] = "";
  ASSERT_EQ(qrntOpenVolume(1, path.c_str(), fs, FALSE), rc_ok);
  EXPECT_STREQ(fs, "none");
  EXPECT_EQ(sti[1].Type, QRNST_DEVICE);
  EXPECT_EQ(sti[1].Fsi.object, QRNOBJ_VOLUME);
  EXPECT_EQ(sti[1].GeoHeads, 64u);
  EXPECT_EQ(sti[1].GeoSecs, 32u);
  EXPECT_EQ(sti[1].GeoCyls, 1u);         // as large as the file, not a made-up device
  EXPECT_EQ(sti[1].Sectors, 2048u);
  EXPECT_EQ(sti[1].FinalPsn, 2047u);
  EXPECT_EQ(qrntOpenVolume(1, tmp.file("none").c_str(), fs, FALSE), rc_file_not_found);
  EXPECT_EQ(sti[1].Type, QRNST_UNUSED);
}
}
