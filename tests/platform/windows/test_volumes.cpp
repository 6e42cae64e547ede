// Windows volume information: the listing, summary line and pick list over
// a fake drive table through the seam, and the listing of the tests' own
// prefix, whose drives are folders and no mount points, so that no device
// of this machine lies behind them.
#include <gtest/gtest.h>

#include "lib/winseam.h"

#include "lib/print.h"
#include "lib/volume.h"
#include "lib/window/selist.h"
#include "tests/lib/screen_capture.h"

#include <winioctl.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// One row of the drive table. A null fs makes fkVolumeInfo and fkFreeSpace fail while fkDriveType
// still answers, which is how an empty diskette drive or a dropped network drive is played.
struct FakeDrive
{
  UINT        type;
  const char *fs;                                // nullptr: the volume cannot be asked
  const char *label;
  // The size is the product of three of these: C: has 8 * 512 * 26214400 bytes, which is 100 GiB.
  // A totalClusters of 0 makes the free space call fail even when fs is set.
  DWORD       perCluster, bps, freeClusters, totalClusters;
};

// What an opened device answers. With queryFails set the open still succeeds and the query after
// it fails; a name missing from the devices map fails earlier, at the open itself.
struct FakeDevice
{
  BOOL  removableMedia;
  DWORD busType;
  BOOL  queryFails;
};

// The state of one test. The fake calls read the two maps and keep the books in the other members,
// which TearDown and the tests then check.
struct Fake
{
  std::map<char, FakeDrive>          drives;
  std::map<std::string, FakeDevice>  devices;
  // Each name passed to fkCreateFile in call order, refused ones included.
  std::vector<std::string>           opened;
  int                                openHandles = 0;
  // Drive queries made while critical errors would still raise a box.
  int                                unbracketed = 0;
};

// The seam's functions carry no context argument, so they reach the running test's state through
// this pointer. It is null outside a WinVolumes test, and a fake call made then would dereference
// null.
Fake *fake = nullptr;

// The lookup shared by the type, volume and space calls. It takes the first character as it is, so
// 'c' does not find the entry 'C'; the "c:" case of SummaryLines rests on that.
const FakeDrive *fakeDrive(LPCSTR root)
{
  // Counted before the lookup, so that a query for a drive missing from the table is held to the
  // same rule.
  fake->unbracketed += (OvAutoFail == 0);
  auto it = fake->drives.find(root[0]);
  return it == fake->drives.end() ? nullptr : &it->second;
}

DWORD WINAPI fkLogicalDrives()
{
  DWORD mask = 0;
  for (auto &d : fake->drives)
  {
    // Bit 0 stands for A:, so 'C' sets bit 2, value 4. The table's keys have to be capital letters
    // for the shift to stay in range.
    mask |= 1UL << (d.first - 'A');
  }
  return mask;
}

UINT WINAPI fkDriveType(LPCSTR root)
{
  const FakeDrive *d = fakeDrive(root);
  return d == nullptr ? DRIVE_NO_ROOT_DIR : d->type;
}

BOOL WINAPI fkVolumeInfo(LPCSTR root, LPSTR name, DWORD nameSize, LPDWORD, LPDWORD, LPDWORD,
                         LPSTR fsName, DWORD fsNameSize)
{
  const FakeDrive *d = fakeDrive(root);
  if (d == nullptr || d->fs == nullptr)
  {
    if (fsName != nullptr)
    {
      strcpy(fsName, "junk");                    // what a failing call may leave behind
    }
    return FALSE;
  }
  if (name != nullptr)
  {
    snprintf(name, nameSize, "%s", d->label);
  }
  if (fsName != nullptr)
  {
    snprintf(fsName, fsNameSize, "%s", d->fs);
  }
  return TRUE;
}

// On failure the four results stay untouched, so a caller that reads them without looking at the
// return value sees its own old values.
BOOL WINAPI fkFreeSpace(LPCSTR root, LPDWORD spc, LPDWORD bps, LPDWORD fr, LPDWORD tot)
{
  const FakeDrive *d = fakeDrive(root);
  if (d == nullptr || d->fs == nullptr || d->totalClusters == 0)
  {
    return FALSE;
  }
  *spc = d->perCluster;
  *bps = d->bps;
  *fr  = d->freeClusters;
  *tot = d->totalClusters;
  return TRUE;
}

HANDLE WINAPI fkCreateFile(LPCSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
  // Recorded before the lookup, because RemovableByMediaOrBus also checks which names must not be
  // asked for at all.
  fake->opened.push_back(name);
  fake->unbracketed += (OvAutoFail == 0);
  auto it = fake->devices.find(name);
  if (it == fake->devices.end())
  {
    return INVALID_HANDLE_VALUE;                 // never a device of the machine
  }
  fake->openHandles++;
  // The handle is simply the address of the map entry, which fkIoctl casts back. Entries of a
  // std::map keep their address when others are added, so it holds as long as the entry is not
  // erased.
  return (HANDLE)&it->second;
}

BOOL WINAPI fkIoctl(HANDLE h, DWORD code, LPVOID, DWORD, LPVOID out, DWORD outSize, LPDWORD got,
                    LPOVERLAPPED)
{
  const FakeDevice *dev = (const FakeDevice *)h;
  // Only the storage property query is answered, and only into a buffer with room for the whole
  // fixed descriptor. Any other request fails as it would on a device without support for it.
  if (code != IOCTL_STORAGE_QUERY_PROPERTY || dev->queryFails ||
      outSize < sizeof(STORAGE_DEVICE_DESCRIPTOR))
  {
    return FALSE;
  }
  STORAGE_DEVICE_DESCRIPTOR *desc = (STORAGE_DEVICE_DESCRIPTOR *)out;
  desc->RemovableMedia = (BOOLEAN)dev->removableMedia;
  desc->BusType        = (STORAGE_BUS_TYPE)dev->busType;
  *got                 = sizeof(*desc);
  return TRUE;
}

// Which handle is closed is not looked at: the count shows a missing or surplus close, not a
// mixed-up one.
BOOL WINAPI fkClose(HANDLE)
{
  fake->openHandles--;
  return TRUE;
}

QRNWINSEAM fakeSeam = {.getLogicalDrives      = fkLogicalDrives,
                       .getDriveTypeA         = fkDriveType,
                       .getVolumeInformationA = fkVolumeInfo,
                       .getDiskFreeSpaceA     = fkFreeSpace,
                       .createFileA           = fkCreateFile,
                       .deviceIoControl       = fkIoctl,
                       .closeHandle           = fkClose};

// A diskette drive without a diskette, a fixed NTFS disk of 100 GiB, a
// CD-ROM with a disc, a disconnected network drive and a USB hard disk.
class WinVolumes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    f_.drives = {
      {'A', {DRIVE_REMOVABLE, nullptr, "", 0, 0, 0, 0}},
      {'C', {DRIVE_FIXED, "NTFS", "SYSTEM", 8, 512, 2621440, 26214400}},
      {'D', {DRIVE_CDROM, "CDFS", "DISC", 1, 2048, 0, 1000}},
      {'F', {DRIVE_REMOTE, nullptr, "", 0, 0, 0, 0}},
      {'G', {DRIVE_FIXED, "FAT32", "STICK", 8, 512, 100, 2048}},
    };
    // A: and F: have no entry here, so opening their devices fails. The USB disk G: reports no
    // removable media, which leaves its bus type as the one sign of being removable.
    f_.devices = {
      {"\\\\.\\C:", {FALSE, 11, FALSE}},       // SATA
      {"\\\\.\\D:", {TRUE, 1, FALSE}},
      {"\\\\.\\G:", {FALSE, 7, FALSE}},        // USB, RemovableMedia 0
    };
    fake      = &f_;
    ovWinSeam = &fakeSeam;
  }
  void TearDown() override
  {
    // Checked after each test of the fixture: every device opened has been closed again, and every
    // query ran with OvAutoFail set.
    EXPECT_EQ(f_.openHandles, 0);
    EXPECT_EQ(f_.unbracketed, 0);
    // The system seam goes back before fake is cleared, since the fake functions dereference that
    // pointer. WinVolumesPrefix needs the system seam as well.
    ovWinSeam = &ovWinSystemSeam;
    fake      = nullptr;
  }
  Fake f_;
};

// With 0 the two fixed disks are listed; 5 adds the CD-ROM and 7 the network drive too. With 0x100
// the fixed disk C: drops out while G: stays, and 0x107 adds D: but not F:. The empty A: is
// missing from each list.
TEST_F(WinVolumes, ListingFollowsTheOptionBits)
{
  const struct
  {
    ULONG       options;
    const char *letters;
  } cases[] = {
    {0, "CG"},
    {7, "CDFG"},
    {5, "CDG"},
    {0x100, "G"},
    {0x107, "DG"},
  };
  for (auto &c : cases)
  {
    // Room for 26 letters and the terminator. The "x" put in beforehand shows that the call
    // overwrites the buffer rather than appending to it.
    char out[27] = "x";
    EXPECT_EQ(OvFsVolumes(c.options, out), strlen(c.letters)) << c.options;
    EXPECT_STREQ(out, c.letters) << c.options;
  }
  f_.drives['A'].fs = "FAT";                      // a diskette in the drive
  char out[27];
  OvFsVolumes(7, out);
  EXPECT_STREQ(out, "ACDFG");
}

TEST_F(WinVolumes, TypeLabelAndSpace)
{
  // The "x" in details must be gone afterwards, which proves that an empty string was written.
  char fs[32], details[32] = "x", label[32];
  EXPECT_TRUE(OvFsType("C:\\some\\path", fs, details));
  EXPECT_STREQ(fs, "NTFS");
  EXPECT_STREQ(details, "");
  // When the volume cannot be asked, the drive type supplies a name for a network drive or a
  // CD-ROM and the call still returns TRUE. An empty diskette drive gives FALSE and "none"
  // instead. The "junk" left by fkVolumeInfo must not show in any of them.
  EXPECT_TRUE(OvFsType("F", fs, nullptr));
  EXPECT_STREQ(fs, "REMOTE ");
  f_.drives['D'].fs = nullptr;                    // no disc
  EXPECT_TRUE(OvFsType("D:", fs, nullptr));
  EXPECT_STREQ(fs, "CDROM  ");
  EXPECT_FALSE(OvFsType("A:", fs, nullptr));
  EXPECT_STREQ(fs, "none");
  EXPECT_FALSE(OvFsType("K:", fs, nullptr));

  EXPECT_STREQ(OvFsVolumeLabel("C:", label), "SYSTEM");
  EXPECT_STREQ(OvFsVolumeLabel("A:", label), "-not-ready-");

  // Started at 1, so that the zeros expected after the failing call on A: can only come from that
  // call.
  ULN64  freeS = 1, totalS = 1;
  USHORT bps   = 1;
  EXPECT_EQ(OvFsSpace("C:", &freeS, &totalS, &bps), 0u);
  // Space is counted in sectors, not clusters: 8 sectors per cluster times 26214400 clusters.
  EXPECT_EQ(totalS, 8ULL * 26214400);
  EXPECT_EQ(freeS, 8ULL * 2621440);
  EXPECT_EQ(bps, 512);
  EXPECT_EQ(OvFsSpace("A:", &freeS, &totalS, &bps), 215u);
  EXPECT_EQ(freeS, 0u);
  EXPECT_EQ(totalS, 0u);
  EXPECT_EQ(bps, 512);
  f_.unbracketed = 0;                             // these three leave the bracket to the caller
}

// Either sign is enough: D: counts by its media flag, G: by its bus alone. A failed open or a
// failed query means not removable.
TEST_F(WinVolumes, RemovableByMediaOrBus)
{
  f_.devices["\\\\.\\PHYSICALDRIVE0"] = {FALSE, 7, FALSE};
  f_.devices["\\\\.\\PHYSICALDRIVE1"] = {FALSE, 4, FALSE};
  f_.devices["\\\\.\\PHYSICALDRIVE2"] = {FALSE, 7, TRUE};
  const struct
  {
    const char *device;
    BOOL        removable;
  } cases[] = {
    {"A:", TRUE},                                 // by its drive type, no device asked
    {"C:", FALSE}, {"D:", TRUE}, {"G:", TRUE},
    {"F:", FALSE},                                // the device cannot be opened
    {"0", TRUE}, {"1", TRUE},
    {"2", FALSE},                                 // the query fails
    {"\\\\.\\PHYSICALDRIVE1", TRUE},               // a disk of the media map
    {"/dev/Ida", FALSE},                          // an image disk: no device
  };
  for (auto &c : cases)
  {
    EXPECT_EQ(OvFsIsRemovable(c.device), c.removable) << c.device;
  }
  // A: is the first case, yet the first name opened is that of C:, so A: was answered from its
  // drive type.
  EXPECT_EQ(f_.opened.front(), "\\\\.\\C:");
  // The bare number "0" has been turned into the full device name.
  EXPECT_NE(std::find(f_.opened.begin(), f_.opened.end(), "\\\\.\\PHYSICALDRIVE0"),
            f_.opened.end());
  EXPECT_EQ(std::find(f_.opened.begin(), f_.opened.end(), "\\\\.\\A:"), f_.opened.end());
  for (const std::string &name : f_.opened)
  {
    // A slash would mean that "/dev/Ida" had been handed to the open call.
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
  }
}

// C: has 2621440 free clusters of 4096 bytes, which makes 10240.0 MiB. G: has 100, or 409600
// bytes, shown rounded as 0.4 MiB. The lower-case "c:" is unknown to the fake table and so takes
// the not-ready line.
TEST_F(WinVolumes, SummaryLines)
{
  f_.drives['D'].fs = nullptr;
  const struct
  {
    const char *drive;
    ULONG       rc;
    const char *line;
  } cases[] = {
    {"C:", 0, "OS Volume info on : C: Free  10240.0 MiB of 102400.0 MiB, fs: NTFS      \n"},
    {"G:", 0, "OS RemovableDrive : G: Free      0.4 MiB of      8.0 MiB, fs: FAT32     \n"},
    {"D:", 215, "OS RemovableDrive : D:           Not ready, no size info, fs: CDROM\n"},
    {"c:", 215, "OS Volume info on : c:           Not ready, no size info, fs: -\n"},
  };
  for (auto &c : cases)
  {
    qrntest::ScreenCapture cap;
    EXPECT_EQ(OvFsShow("OS ", c.drive), c.rc) << c.drive;
    EXPECT_EQ(cap.text(), c.line) << c.drive;
  }
  qrntest::ScreenCapture cap;
  OvFsDrivemap("OS ", 0);
  EXPECT_NE(cap.text().find("C: Free"), std::string::npos);
  EXPECT_NE(cap.text().find("G: Free"), std::string::npos);
  // Options 0 leave the CD-ROM out of the map, just as they leave it out of the listing.
  EXPECT_EQ(cap.text().find("D:"), std::string::npos);
}

TEST_F(WinVolumes, PickListItems)
{
  f_.drives['D'].fs = nullptr;
  f_.drives['A'].fs = "FAT";                      // listed, but not touched for the item
  OVSELIST *list = OvFsDriveSelist(5, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 4u);
  // Keyed by value, which is 100 plus the letter's place from A: 100 for A:, 102 for C:, 106 for
  // G:. The checks thus do not depend on the order of the items.
  std::map<ULONG, std::pair<std::string, std::string>> items;
  for (ULONG i = 0; i < list->count; i++)
  {
    items[list->items[i]->value] = {list->items[i]->text, list->items[i]->desc};
    EXPECT_EQ(list->items[i]->index, 1);
  }
  EXPECT_STREQ(list->miscInfo, "volume (driveletter) to be used");
  EXPECT_EQ(items[100].first, "A:             FAT");
  EXPECT_EQ(items[100].second, "Diskette drive A:   Status not determined yet.");
  EXPECT_EQ(items[102].first, "C: SYSTEM      NTFS      102400.0 MiB");
  EXPECT_EQ(items[102].second, "Drive C: SYSTEM      NTFS     Free:   10240.0 MiB  ");
  EXPECT_EQ(items[103].first, "D: -not-ready- CDROM   ");
  EXPECT_EQ(items[103].second, "Drive D:   Removable not ready or unknown filesystem");
  EXPECT_EQ(items.count(106), 1u);
  // Each list is the caller's to destroy, and has to go before the pointer is used for the next
  // one.
  ovSelDestroy(&list);

  list = OvFsDriveSelist(0x100, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->miscInfo, "removable volume (driveletter) to be used");
  ovSelDestroy(&list);

  // Without drives the call still returns a list, holding a single item that carries the message.
  // A caller therefore cannot take a count of 1 as proof of a volume.
  f_.drives.clear();
  list = OvFsDriveSelist(7, 1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1u);
  EXPECT_STREQ(list->items[0]->text, "- No volumes matching the criteria -");
  ovSelDestroy(&list);
}

// The prefix of the tests has c: and the working folder q:, both plain
// folders: their device opens find no block device of this machine.
TEST(WinVolumesPrefix, ListsTheDriveLetters)
{
  char out[27];
  EXPECT_EQ(OvFsVolumes(0, out), 2u);
  EXPECT_STREQ(out, "CQ");
  OVSELIST *list = OvFsDriveSelist(0, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2u);
  std::map<ULONG, std::string> items;
  for (ULONG i = 0; i < list->count; i++)
  {
    items[list->items[i]->value] = list->items[i]->text;
  }
  // The values follow the same rule as with the fake table: Q is 16 letters after A, hence 116.
  EXPECT_EQ(items[102].substr(0, 3), "C: ");
  EXPECT_EQ(items[116].substr(0, 3), "Q: ");
  ovSelDestroy(&list);
}
}
