// Windows disk, volume and image access: physical disks and volumes through
// the seam, their device names answered by image files in the working
// folder with configured geometry answers (every other device name is
// refused, so no device of this machine is opened), and sector transfers
// through the Windows file calls on image files.
#include <gtest/gtest.h>

#include "lib/args.h"
#include "lib/print.h"
#include "lib/volume.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

// after the library's window header, whose message names Windows' own
// header would otherwise replace
#include "platform/windows/winhost.h"
#include "lib/winseam.h"

#include <winioctl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <io.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// The cases fill this by position, so the order of the fields matters. An entry given as {file}
// alone still answers both geometry requests, with a geometry and size of zero.
struct FakeDevice
{
  std::string   file;                            // the image that answers the device's sectors
  // The two flags are independent: with exOk off and plainOk on, only the plain geometry request
  // succeeds, and with both off fkIoctl fails each request.
  BOOL          exOk    = TRUE;
  BOOL          plainOk = TRUE;
  DISK_GEOMETRY geo     = {};
  LONGLONG      size    = 0;                     // the extended answer's DiskSize
};

// State behind the seam functions. The pointers in handles lead into the entries of devices; a
// std::map leaves its entries in place, so adding a device or assigning to an existing name
// doesn't leave them dangling. Erasing a device with an open handle would.
struct Fake
{
  std::map<std::string, FakeDevice> devices;
  std::map<HANDLE, FakeDevice *>    handles;
  // Each name asked for, in order, refused ones included, so a case can show both that a device
  // was tried and that it wasn't.
  std::vector<std::string>          opened;
  // Zero makes fkFreeSpace fail.
  DWORD                             totalClusters = 0;
};

// The seam's functions take no context argument, so they reach the running fixture's state through
// this pointer. It is null outside a case, and most of them dereference it unchecked.
Fake *fake = nullptr;

// 'G' - 'A' is 6, so the mask is 0x40 and G: is the only drive reported.
DWORD WINAPI fkLogicalDrives() { return 1UL << ('G' - 'A'); }
UINT WINAPI  fkDriveType(LPCSTR root) { return root[0] == 'G' ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR; }

// Only the filesystem name is filled in; the other outputs stay untouched.
BOOL WINAPI fkVolumeInfo(LPCSTR root, LPSTR, DWORD, LPDWORD, LPDWORD, LPDWORD, LPSTR fsName, DWORD fsNameSize)
{
  if (root[0] != 'G')
  {
    return FALSE;
  }
  snprintf(fsName, fsNameSize, "FAT32");
  return TRUE;
}

// A cluster is one sector of 512 bytes here, so totalClusters is directly the filesystem's size in
// sectors.
BOOL WINAPI fkFreeSpace(LPCSTR root, LPDWORD spc, LPDWORD bps, LPDWORD fr, LPDWORD tot)
{
  if (root[0] != 'G' || fake->totalClusters == 0)
  {
    return FALSE;
  }
  *spc = 1;
  *bps = 512;
  *fr  = 0;
  *tot = fake->totalClusters;
  return TRUE;
}

HANDLE WINAPI fkCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                           DWORD flags, HANDLE tmpl)
{
  // Logged before the lookup, so that a refused name is recorded too.
  fake->opened.push_back(name);
  auto it = fake->devices.find(name);
  if (it == fake->devices.end())
  {
    SetLastError(ERROR_FILE_NOT_FOUND);          // never a device of the machine
    return INVALID_HANDLE_VALUE;
  }
  // The caller's access, sharing and flags go on unchanged to the image file, so the later
  // transfers work on a real Windows handle.
  HANDLE h = CreateFileA(it->second.file.c_str(), access, share, sa, disposition, flags, tmpl);
  if (h != INVALID_HANDLE_VALUE)
  {
    fake->handles[h] = &it->second;
  }
  return h;
}

// Answers only for handles that fkCreateFile registered. A request that is switched off, has too
// small an output buffer or has another code ends in FALSE, which leaves the caller to its next
// fallback.
BOOL WINAPI fkIoctl(HANDLE h, DWORD code, LPVOID, DWORD, LPVOID out, DWORD outSize, LPDWORD got, LPOVERLAPPED)
{
  auto it = fake->handles.find(h);
  if (it == fake->handles.end())
  {
    return FALSE;
  }
  const FakeDevice *d = it->second;
  if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY_EX && d->exOk && outSize >= sizeof(DISK_GEOMETRY_EX))
  {
    // The length handed back covers the geometry and DiskSize but not the trailing data bytes of
    // the structure.
    DISK_GEOMETRY_EX *ex  = (DISK_GEOMETRY_EX *)out;
    ex->Geometry          = d->geo;
    ex->DiskSize.QuadPart = d->size;
    *got                  = sizeof(DISK_GEOMETRY) + sizeof(LARGE_INTEGER);
    return TRUE;
  }
  if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY && d->plainOk && outSize >= sizeof(DISK_GEOMETRY))
  {
    *(DISK_GEOMETRY *)out = d->geo;
    *got                  = sizeof(DISK_GEOMETRY);
    return TRUE;
  }
  return FALSE;
}

BOOL WINAPI fkClose(HANDLE h)
{
  // Removed before the close, because Windows may give the same handle value to the next file
  // opened.
  fake->handles.erase(h);
  return CloseHandle(h);
}

QRNWINSEAM fakeSeam = {.getLogicalDrives      = fkLogicalDrives,
                       .getDriveTypeA         = fkDriveType,
                       .getVolumeInformationA = fkVolumeInfo,
                       .getDiskFreeSpaceA     = fkFreeSpace,
                       .createFileA           = fkCreateFile,
                       .deviceIoControl       = fkIoctl,
                       .closeHandle           = fkClose};

DISK_GEOMETRY geometry(LONGLONG cyls, DWORD heads, DWORD secs, DWORD bps, MEDIA_TYPE media = FixedMedia)
{
  DISK_GEOMETRY g;
  g.Cylinders.QuadPart = cyls;
  g.MediaType          = media;
  g.TracksPerCylinder  = heads;
  g.SectorsPerTrack    = secs;
  g.BytesPerSector     = bps;
  return g;
}

class WinDiskAccess : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->readOnly     = 0;
    qrna->batch        = 1;
    qrna->readAttempts = 1;
    qrna->geoCalc      = 0;
    qrna->warnLevel    = 0;
    qrntInitStoreInfo();
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
    // Set before the seam is switched over, as the fake functions need it from their first call.
    fake      = &f_;
    ovWinSeam = &fakeSeam;
  }
  void TearDown() override
  {
    // Stores are closed while the fake seam is still in place: fkClose uses the fake pointer,
    // which is cleared below. The image files go last, when no store holds them open any more.
    qrntest::closeStoresAndMappings();
    (void)OvaDropParsedCommand(TRUE);
    ovWinSeam          = &ovWinSystemSeam;
    fake               = nullptr;
    qrna->readAttempts = 1;
    qrna->batch        = 0;
    qrna->geoCalc      = 1;
    for (const std::string &f : files_)
    {
      remove(f.c_str());
    }
  }

  // An image of the given size whose every sector starts with its number,
  // named by the process: CTest runs each case as a program of its own,
  // side by side in one working folder.
  std::string image(const std::string &name, long long size)
  {
    std::string path = "da" + std::to_string(GetCurrentProcessId()) + "_" + name;
    FILE       *f    = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    // The count is rounded up and the last write shortened: a size of 2148 gives five sectors, the
    // fifth with 100 bytes. The zeroed rest of each sector ends the text, so cases can compare it
    // as a C string.
    for (long long s = 0; s * 512 < size; s++)
    {
      char sector[512] = {};
      snprintf(sector, sizeof(sector), "sector %lld", s);
      fwrite(sector, 1, (size_t)std::min<long long>(512, size - s * 512), f);
    }
    fclose(f);
    files_.push_back(path);
    return path;
  }

  static long long fileSize(const std::string &path)
  {
    struct _stat64 st;
    return _stat64(path.c_str(), &st) == 0 ? st.st_size : -1;
  }

  // The append argument decides what a write past the end does: in TransfersOnImageFiles FALSE
  // keeps the file's size and TRUE lets it grow.
  static ULONG openRaw(ULONG store, const std::string &path, BOOL append)
  {
    ULONG files = 0;
    return qrntOpenImageFile(store, path.c_str(), append, TRUE, FALSE, &files);
  }

  // Device names count from 0 and disk numbers from 1. The id returned is the number of mappings,
  // which is the new entry's index as long as mappings are added at the end.
  USHORT mapDisk(unsigned n)
  {
    char name[32];
    snprintf(name, sizeof(name), "\\\\.\\PHYSICALDRIVE%u", n);
    EXPECT_EQ(qrnAddMediaMapping(QRNM_PHYS, (USHORT)(n + 1), 0, name, NULL, FALSE), rc_ok);
    return pMediaMapped;
  }

  Fake                     f_;
  std::vector<std::string> files_;
};

TEST_F(WinDiskAccess, TwoStoresOnOneDiskShareItsHandle)
{
  f_.devices["\\\\.\\PHYSICALDRIVE0"] = {image("pd0.img", 1 << 20), TRUE, TRUE, geometry(2, 16, 63, 512),
                                         1 << 20};
  USHORT id = mapDisk(0);
  ASSERT_EQ(qrntOpenDisk(1, id, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(2, id, FALSE, FALSE), rc_ok);
  EXPECT_EQ(std::count(f_.opened.begin(), f_.opened.end(), "\\\\.\\PHYSICALDRIVE0"), 1);
  ASSERT_NE(sti[1].physDisk, nullptr);
  ASSERT_EQ(sti[1].physDisk, sti[2].physDisk);
  // Copied before the closes, because the entry is looked at again after both stores have let go
  // of it.
  QRNPHYSDISK *entry = sti[1].physDisk;
  EXPECT_EQ(entry->useCount, 2u);
  // 1 MiB in 512-byte sectors. The geometry would give 2 * 16 * 63 = 2016, so this shows that the
  // size came from DiskSize.
  EXPECT_EQ(sti[1].Sectors, 2048u);

  BYTE buf[512];
  ASSERT_EQ(qrntPsnReadCount(2, 1000, 1, NULL, buf), rc_ok);
  EXPECT_STREQ((char *)buf, "sector 1000");

  // Fetched while the descriptor is valid, since the entry's fd is -1 after the last close.
  // GetHandleInformation then tells whether Windows still has the handle open: yes after the first
  // close, no after the second.
  HANDLE h = (HANDLE)_get_osfhandle(entry->fd);
  DWORD  flags;
  ASSERT_EQ(qrntClose(1), rc_ok);
  EXPECT_EQ(entry->useCount, 1u);
  EXPECT_TRUE(GetHandleInformation(h, &flags));
  ASSERT_EQ(qrntClose(2), rc_ok);
  EXPECT_EQ(entry->useCount, 0u);
  EXPECT_EQ(entry->fd, -1);
  EXPECT_FALSE(GetHandleInformation(h, &flags));
}

TEST_F(WinDiskAccess, GeometryAnswersAndTheirFallbacks)
{
  // DiskSize is 8 GiB throughout: 16777216 sectors of 512 bytes or 2097152 of 4096. The extended
  // geometry multiplies out to 1044 * 255 * 63 = 16771860, so a size taken from the wrong answer
  // shows. The default is 1024 * 255 * 63 = 16450560.
  const struct Case
  {
    const char *what;
    BOOL        exOk, plainOk;
    ULONG       bps;
    BOOL        verbose;
    USHORT      wantBps;
    ULN64       wantSectors;
    ULONG       wantHeads, wantSecs;
    BOOL        warned;
  } cases[] = {
    {"extended: size from DiskSize", TRUE, TRUE, 512, FALSE, 512, 16777216, 255, 63, FALSE},
    {"plain: size from the geometry", FALSE, TRUE, 512, FALSE, 512, 500ULL * 128 * 32, 128, 32, FALSE},
    {"neither: the CHS default", FALSE, FALSE, 512, FALSE, 512, 16450560, 255, 63, FALSE},
    {"4096-byte sectors kept", TRUE, TRUE, 4096, FALSE, 4096, 2097152, 255, 63, FALSE},
    {"8192 becomes 512, warned", TRUE, TRUE, 8192, TRUE, 512, 16777216, 255, 63, TRUE},
    {"8192 quietly", TRUE, TRUE, 8192, FALSE, 512, 16777216, 255, 63, FALSE},
    {"0 becomes 512, warned", TRUE, TRUE, 0, TRUE, 512, 16777216, 255, 63, TRUE},
  };
  // Only 64 KiB, far less than any size expected above, so the sizes can't come from the file
  // itself.
  std::string file = image("geo.img", 64 << 10);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    // The plain answer has its own heads and sectors, so it can't be mistaken for the extended one
    // or for the default.
    DISK_GEOMETRY g = c.exOk ? geometry(1044, 255, 63, c.bps) : geometry(500, 128, 32, c.bps);
    f_.devices["\\\\.\\PHYSICALDRIVE0"] = {file, c.exOk, c.plainOk, g, 8LL << 30};
    USHORT id = mapDisk(0);
    qrntest::PrintCapture cap;
    ASSERT_EQ(qrntOpenDisk(1, id, c.verbose, FALSE), rc_ok);
    EXPECT_EQ(sti[1].Bpsector, c.wantBps);
    EXPECT_EQ(sti[1].Sectors, c.wantSectors);
    EXPECT_EQ(sti[1].GeoHeads, c.wantHeads);
    EXPECT_EQ(sti[1].GeoSecs, c.wantSecs);
    EXPECT_EQ(cap.text().find("Reported bytes/sector value") != std::string::npos, c.warned) << cap.text();
    // Each case maps the disk afresh, so the store and mapping of this one must be gone first.
    qrntest::closeStoresAndMappings();
  }
}

TEST_F(WinDiskAccess, DiskCountEndsAtTheFirstMissingDisk)
{
  std::string file = image("count.img", 4096);
  for (const char *name : {"\\\\.\\PHYSICALDRIVE0", "\\\\.\\PHYSICALDRIVE1", "\\\\.\\PHYSICALDRIVE3"})
  {
    f_.devices[name] = {file};
  }
  // Disk 2 is missing, so the count stops there and disk 3 is never tried, as the log confirms
  // below.
  EXPECT_EQ(ovWinCountPhysicalDisks(OV_WIN_MAX_DISKS), 2);
  EXPECT_EQ(ovWinCountPhysicalDisks(1), 1);
  EXPECT_EQ(std::count(f_.opened.begin(), f_.opened.end(), "\\\\.\\PHYSICALDRIVE3"), 0);
  EXPECT_TRUE(f_.handles.empty());               // every probe handle closed again

  qrnPhysDisks = 0;
  qrnUxProbeMedia(24);
  EXPECT_EQ(qrnCountPhysicalDisks(), 2);
  // The map is used from index 1, so entry 1 is PHYSICALDRIVE0 and entry 2 is PHYSICALDRIVE1.
  ASSERT_EQ(pMediaMapped, 2);
  EXPECT_STREQ(pMediaMap[1].device, "\\\\.\\PHYSICALDRIVE0");
  EXPECT_STREQ(pMediaMap[2].device, "\\\\.\\PHYSICALDRIVE1");
  EXPECT_EQ(qrnDid2RealDiskNr(2), 2);
}

// A partition answers its whole disk's geometry: the filesystem's total
// bounds it, whether the open is quiet or verbose.
TEST_F(WinDiskAccess, PartitionVolumeIsSizedByItsFilesystem)
{
  const ULN64 disk  = 1000ULL * 255 * 63;
  const ULN64 cyl   = 255 * 63;
  // The disk has 16065000 sectors and a cylinder 16065. A total of 4000 ends at one full cylinder;
  // a total of 16064900 ends at 16064937, the next track boundary, where rounding to cylinders
  // would give back the whole disk.
  const struct Case
  {
    const char *what;
    MEDIA_TYPE  media;
    DWORD       total;
    ULN64       sectors;
  } cases[] = {
    {"far smaller: whole cylinders", FixedMedia, 4000, cyl},
    {"less than a cylinder smaller: one track less", FixedMedia, (DWORD)(disk - 100), disk - 63},
    {"not a fixed disk: as the geometry says", RemovableMedia, 4000, disk},
  };
  std::string file = image("vol.img", 1 << 20);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    // With a DiskSize of 0 the size has to come from the geometry.
    f_.devices["\\\\.\\G:"] = {file, TRUE, TRUE, geometry(1000, 255, 63, 512, c.media), 0};
    f_.totalClusters        = c.total;
    for (BOOL verbose : {FALSE, TRUE})
    {
      char                  fs[64] = "";
      qrntest::PrintCapture cap;
      ASSERT_EQ(qrntOpenVolume(1, "G:", fs, verbose), rc_ok);
      EXPECT_STREQ(fs, "FAT32");
      EXPECT_STREQ(sti[1].Name, "G:");
      EXPECT_EQ(sti[1].Sectors, c.sectors) << "verbose " << verbose;
      EXPECT_EQ(cap.text().find("Volume mediumtype : 12 = Fixed disk (partition)\n") != std::string::npos,
                verbose && c.media == FixedMedia)
          << cap.text();
      BYTE buf[512];
      ASSERT_EQ(qrntPsnReadCount(1, 3, 1, NULL, buf), rc_ok);
      EXPECT_STREQ((char *)buf, "sector 3");
      ASSERT_EQ(qrntClose(1), rc_ok);
    }
  }
  EXPECT_EQ(f_.opened.back(), "\\\\.\\G:");

  char fs[64];
  EXPECT_NE(qrntOpenVolume(1, "C:", fs, FALSE), rc_ok);  // refused by the seam
  EXPECT_EQ(f_.opened.back(), "\\\\.\\C:");
}

// Transfers through the Windows file calls: the simulated bad sector, no
// read attempts, the area's end, the base, the last partial sector and the
// growth or cut of a RAW image file.
TEST_F(WinDiskAccess, TransfersOnImageFiles)
{
  BYTE buf[4 * 512];
  std::string odd = image("odd.img", 4 * 512 + 100);
  ASSERT_EQ(openRaw(1, odd, FALSE), rc_ok);
  EXPECT_EQ(sti[1].Sectors, 5u);
  // Cleared so that the 0xFE bytes checked below must come from the read. The file supplies bytes
  // 0 to 99 of this sector and the filler begins at 100.
  memset(buf, 0, sizeof(buf));
  ASSERT_EQ(qrntPsnReadCount(1, 4, 1, NULL, buf), rc_ok);     // the partial last sector
  EXPECT_STREQ((char *)buf, "sector 4");
  EXPECT_EQ(buf[99], 0);
  EXPECT_EQ(buf[100], 0xFE);
  EXPECT_EQ(buf[511], 0xFE);
  ASSERT_EQ(qrntClose(1), rc_ok);
  EXPECT_EQ(fileSize(odd), 4 * 512 + 100);                     // nothing written, nothing resized

  std::string path = image("io.img", 64 * 512);
  // Cleared before this open and again before the last one, so the two differ only in the append
  // argument.
  qrna->fsInfo->flags &= ~QRNFSI_FIXED_SIZE;
  ASSERT_EQ(openRaw(1, path, FALSE), rc_ok);
  (void)qrntLogicalLimits(1, 8, 15);
  ULONG done = 0;
  // The area is sectors 8 to 15, so of the four asked for only 14 and 15 are read and the call
  // still succeeds. A start below the area, as in the write to 7, is refused instead.
  EXPECT_EQ(qrntPsnReadCount(1, 14, 4, &done, buf), rc_ok);   // runs past the area's end
  EXPECT_EQ(done, 2u);
  EXPECT_STREQ((char *)buf + 512, "sector 15");
  EXPECT_EQ(qrntPsnWriteCount(1, 7, 1, NULL, buf), rc_psn_limit);
  (void)qrntLogicalLimits(1, 0, 63);

  qrna->readAttempts = 0;
  EXPECT_EQ(qrntPsnReadCount(1, 3, 1, NULL, buf), rc_read_fault);
  qrna->readAttempts = 1;

  // With 7 given, sectors 7 and 14 fail and 0 reads normally. A simulated failure also takes at
  // least 450 ms, which the loop uses to tell the two apart.
  char  arg0[] = "qrn", arg1[] = "-simulate:7";
  char *argv[] = {arg0, arg1};
  ASSERT_EQ(OvaParseArgcArgv(2, argv, NULL, FALSE, NULL), rc_ok);
  for (ULN64 psn : {0, 7, 14})
  {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(qrntPsnReadCount(1, psn, 1, NULL, buf), psn == 0 ? rc_ok : rc_crc) << psn;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(ms.count() >= 450, psn != 0) << psn;
  }
  (void)OvaDropParsedCommand(TRUE);

  memset(buf, 0x5A, sizeof(buf));
  EXPECT_EQ(qrntPsnWriteCount(1, 63, 2, NULL, buf), rc_ok);    // cut at the file's end
  EXPECT_EQ(qrntPsnWriteCount(1, 70, 1, NULL, buf), rc_write_fault);
  ASSERT_EQ(qrntClose(1), rc_ok);
  EXPECT_EQ(fileSize(path), 64 * 512);

  qrna->fsInfo->flags &= ~QRNFSI_FIXED_SIZE;
  ASSERT_EQ(openRaw(1, path, TRUE), rc_ok);
  // Sector 70 now becomes the last one, so the file grows from 64 to 71 sectors.
  EXPECT_EQ(qrntPsnWriteCount(1, 70, 1, NULL, buf), rc_ok);
  ASSERT_EQ(qrntClose(1), rc_ok);
  EXPECT_EQ(fileSize(path), 71 * 512);
}
}
