// NT drive letters over a fake DOS device namespace and a fake registry:
// the disk key built from two image disks with hand-made MBRs, the letters
// Windows uses merged into the model, the DOS devices set to the preferred
// letters, CD-ROM letters and the letter map.
#include <gtest/gtest.h>

#include "lib/print.h"
#include "partition/diskinfo.h"
#include "partition/ntletters.h"
#include "store/anchor.h"
#include "store/imgdisk.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

// after the library's window header, whose message names Windows' own
// header would otherwise replace
#include "lib/winseam.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Fake
{
  std::map<std::string, std::vector<std::string>> devices;   // name: its definitions, last on top
  std::vector<std::string>                        changes;   // "+X:=target", "-X:"
  std::map<std::string, std::vector<BYTE>>        values;
  BOOL                                            keyExists = TRUE;
};

Fake     *fake = nullptr;
const HKEY FAKE_KEY = (HKEY)0x5157;

// Without a name the answer is the names of all devices, each ended by a NUL; with a name it is
// the top definition alone. One more NUL closes the list in both cases, and the length returned
// counts it. A failure returns 0 with the reason in the last error.
DWORD WINAPI fkQueryDos(LPCSTR name, LPSTR out, DWORD size)
{
  std::string list;
  if (name == nullptr)
  {
    for (auto &d : fake->devices)
    {
      list += d.first + '\0';
    }
  }
  else
  {
    auto it = fake->devices.find(name);
    if (it == fake->devices.end() || it->second.empty())
    {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    list = it->second.back() + '\0';
  }
  list += '\0';
  // The size is tested before anything is copied, so a buffer that is too small stays untouched
  // and the caller can retry with a larger one.
  if (list.size() > size)
  {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(out, list.data(), list.size());
  return (DWORD)list.size();
}

// Definitions of one name form a stack, as in Windows: adding one hides the earlier ones and
// removing it brings them back. The removal takes the top one and does not look at the target.
// Only calls that succeed enter the log.
BOOL WINAPI fkDefineDos(DWORD flags, LPCSTR name, LPCSTR target)
{
  if (flags & DDD_REMOVE_DEFINITION)
  {
    auto it = fake->devices.find(name);
    if (it == fake->devices.end())
    {
      return FALSE;
    }
    it->second.pop_back();
    // A name without definitions must leave the map, or the listing of all names would still show
    // it.
    if (it->second.empty())
    {
      fake->devices.erase(it);
    }
    fake->changes.push_back(std::string("-") + name);
    return TRUE;
  }
  fake->devices[name].push_back(target);
  fake->changes.push_back(std::string("+") + name + "=" + target);
  return TRUE;
}

// Creating the key makes later opens succeed, so a test that starts with keyExists FALSE can tell
// whether the code under test created it.
LONG WINAPI fkCreateKey(HKEY root, LPCSTR sub, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY key, LPDWORD)
{
  EXPECT_EQ(root, HKEY_LOCAL_MACHINE);
  EXPECT_STREQ(sub, "System\\Disk");
  fake->keyExists = TRUE;
  *key            = FAKE_KEY;
  return ERROR_SUCCESS;
}

LONG WINAPI fkOpenKey(HKEY, LPCSTR, DWORD, REGSAM, PHKEY key)
{
  if (!fake->keyExists)
  {
    return ERROR_FILE_NOT_FOUND;
  }
  *key = FAKE_KEY;
  return ERROR_SUCCESS;
}

// Follows the registry's two-step use: a call with null data returns the size only, and a second
// one with a buffer copies the bytes.
LONG WINAPI fkQueryValue(HKEY, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
  auto it = fake->values.find(name);
  if (it == fake->values.end())
  {
    return ERROR_FILE_NOT_FOUND;
  }
  *type = REG_BINARY;
  if (data != nullptr)
  {
    if (*size < it->second.size())
    {
      return ERROR_MORE_DATA;
    }
    memcpy(data, it->second.data(), it->second.size());
  }
  *size = (DWORD)it->second.size();
  return ERROR_SUCCESS;
}

LONG WINAPI fkSetValue(HKEY, LPCSTR name, DWORD, DWORD, const BYTE *data, DWORD size)
{
  fake->values[name].assign(data, data + size);
  return ERROR_SUCCESS;
}

// The map's erase returns how many entries went, so 0 means that the value was not there.
LONG WINAPI fkDeleteValue(HKEY, LPCSTR name)
{
  return fake->values.erase(name) != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG WINAPI fkCloseKey(HKEY) { return ERROR_SUCCESS; }

// No drive or device of the machine is asked while the disks are read.
DWORD WINAPI  fkNoDrives() { return 0; }
UINT WINAPI   fkNoDriveType(LPCSTR) { return DRIVE_NO_ROOT_DIR; }
BOOL WINAPI   fkNoVolume(LPCSTR, LPSTR, DWORD, LPDWORD, LPDWORD, LPDWORD, LPSTR, DWORD) { return FALSE; }
BOOL WINAPI   fkNoSpace(LPCSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD) { return FALSE; }
HANDLE WINAPI fkNoFile(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

// The drive, volume and file entries all answer that nothing is there; the DOS device and registry
// entries work on the Fake.
QRNWINSEAM fakeSeam = {.getLogicalDrives      = fkNoDrives,
                       .getDriveTypeA         = fkNoDriveType,
                       .getVolumeInformationA = fkNoVolume,
                       .getDiskFreeSpaceA     = fkNoSpace,
                       .createFileA           = fkNoFile,
                       .queryDosDeviceA  = fkQueryDos,
                       .defineDosDeviceA = fkDefineDos,
                       .regCreateKeyExA  = fkCreateKey,
                       .regOpenKeyExA    = fkOpenKey,
                       .regQueryValueExA = fkQueryValue,
                       .regSetValueExA   = fkSetValue,
                       .regDeleteValueA  = fkDeleteValue,
                       .regCloseKey      = fkCloseKey};

struct Entry
{
  BYTE  type;
  ULONG start, count;
};

// The three readers put little-endian values together byte by byte, so an offset in the key needs
// no alignment. The bytes 10 01 00 00, for example, give 0x110, or 272.
USHORT get16(const BYTE *at) { return (USHORT)(at[0] | (at[1] << 8)); }
ULONG  get32(const BYTE *at) { return get16(at) | ((ULONG)get16(at + 2) << 16); }
ULN64  get64(const BYTE *at) { return get32(at) | ((ULN64)get32(at + 4) << 32); }

// The model counts disks from 1 and the device names from 0: partTarget(1, 1) gives
// \Device\HardDisk0\Partition1.
std::string partTarget(int disk, int rel)
{
  return "\\Device\\HardDisk" + std::to_string(disk - 1) + "\\Partition" + std::to_string(rel);
}

// Disk 1: NTFS, FAT16, FAT32 and NTFS primaries (three take part); disk 2
// one NTFS partition and no NT signature yet.
class WinNtLetters : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->batch = 1;
    qrntInitStoreInfo();
    fake      = &f_;
    // The seam goes in before the disks are read, because reading them would otherwise ask the
    // real machine for its drives.
    ovWinSeam = &fakeSeam;
    disk("nt1.img", 0x11223344, {{0x07, 2048, 4096}, {0x06, 6144, 2048}, {0x0C, 8192, 2048}, {0x07, 10240, 4096}});
    disk("nt2.img", 0, {{0x07, 2048, 8192}});
    qrntest::PrintCapture quiet;
    ASSERT_EQ(qrnReadDiskInfo(0), rc_ok);
    // An ASSERT that fails inside disk() returns from that helper only, so these counts also stop
    // a test whose images were not set up: four partitions on disk 1 and one on disk 2.
    ASSERT_EQ(qrnPartitionableDisks(), 2);
    ASSERT_EQ(qrnPartitions(), 5);
  }
  void TearDown() override
  {
    qrnFreeDiskInfo();
    // The stores have to let go of the image files before the loop below, since Windows does not
    // normally remove a file that is still open.
    qrntest::closeStoresAndMappings();
    ovWinSeam   = &ovWinSystemSeam;
    fake        = nullptr;
    qrna->batch = 0;
    for (const std::string &f : files_)
    {
      remove(f.c_str());
    }
  }

  // Named by the process: CTest runs each case as a program of its own,
  // side by side in one working folder.
  void disk(const std::string &name, ULONG sig, const std::vector<Entry> &entries)
  {
    std::string       path = std::to_string(GetCurrentProcessId()) + "_" + name;
    // 8 MiB are 16384 sectors, enough for the last partition of disk 1, which ends at sector 10240
    // + 4096 = 14336.
    std::vector<BYTE> img(8 << 20, 0);
    BYTE             *mbr = img.data();
    // A signature of 0 leaves these bytes as they are in an empty sector, which is how disk 2
    // starts without one.
    memcpy(mbr + 440, &sig, 4);
    for (size_t i = 0; i < entries.size(); i++)
    {
      // The partition table has four entries of 16 bytes from offset 446 and ends right before the
      // 55 AA mark at 510, so at most four entries may be passed. Type, first sector and sector
      // count are filled in; the CHS fields stay zero.
      BYTE *e = mbr + 446 + 16 * i;
      e[4]    = entries[i].type;
      memcpy(e + 8, &entries[i].start, 4);
      memcpy(e + 12, &entries[i].count, 4);
    }
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    FILE *f  = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(img.data(), 1, img.size(), f);
    fclose(f);
    files_.push_back(path);
    ASSERT_EQ(qrnmCreateImageDisk(path.c_str()), rc_ok);
  }

  // The model's partition on the disk at the base sector.
  static QRNPARTINFO *part(USHORT disknr, ULN64 base)
  {
    for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
    {
      QRNPARTINFO *p = qrnGetPartInfo(pid);
      if (p->disknr == disknr && p->basePsn == base)
      {
        return p;
      }
    }
    ADD_FAILURE() << "no partition at " << base << " on disk " << disknr;
    // Callers use the result without a null test, so a miss returns a static dummy; the failure
    // added above still fails the test.
    static QRNPARTINFO none;
    return &none;
  }

  Fake                     f_;
  std::vector<std::string> files_;
};

// Checks the binary layout field by field. The header fields give 44 + 228 = 272 bytes in all. The
// disk count stands at 44 and the first disk at 48; a disk takes 8 bytes plus 52 for each
// partition. So disk 1 ends at 48 + 8 + 3 * 52 = 212, and disk 2 with its one partition at 212 + 8
// + 52 = 272.
TEST_F(WinNtLetters, DiskKeyFromTheModel)
{
  strcpy(part(1, 2048)->drive, "C:");
  strcpy(part(1, 6144)->drive, "");
  ULONG size = 0;
  BYTE *key  = ntregDiskKeyFromDisk(&size);
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(size, 272u);
  const struct
  {
    ULONG offset, value;
  } header[] = {{0, 3}, {4, 0}, {8, 0}, {12, 44}, {16, 228}, {20, 272}, {24, 0}, {28, 0}, {32, 0}, {36, 0}, {40, 0}};
  for (auto &h : header)
  {
    EXPECT_EQ(get32(key + h.offset), h.value) << "header offset " << h.offset;
  }
  EXPECT_EQ(get16(key + 44), 2);

  const BYTE *d1 = key + 48;
  EXPECT_EQ(get16(d1), 3);
  EXPECT_EQ(get32(d1 + 4), 0x11223344u);
  const struct
  {
    ULN64 base, sectors;
    BYTE  letter;
  } want[] = {{2048, 4096, 'C'}, {6144, 2048, 0}, {10240, 4096, 0}};
  // The FAT32 partition at sector 8192 has no entry, so the third entry is the one at 10240.
  for (int i = 0; i < 3; i++)
  {
    const BYTE  *e = d1 + 8 + 52 * i;
    QRNPARTINFO *p = part(1, want[i].base);
    SCOPED_TRACE(i);
    EXPECT_EQ(get32(e + 0), 4u);
    EXPECT_EQ(get32(e + 4), 0u);
    // The model counts in sectors and the key in bytes: base 2048 becomes 1048576.
    EXPECT_EQ(get64(e + 8), want[i].base * 512);
    EXPECT_EQ(get64(e + 16), want[i].sectors * 512);
    EXPECT_EQ(get64(e + 24), 0u);
    // A partition without a letter may hold an empty string or a dash in the model; both become 0
    // in the key.
    EXPECT_EQ(e[40], p->drive[0] == '-' || p->drive[0] == 0 ? 0 : p->drive[0]);
    EXPECT_EQ(e[41], 1);
    EXPECT_EQ(get16(e + 42), p->diskpart);
    EXPECT_EQ(get16(e + 44), 0xFFFF);
    EXPECT_EQ(get16(e + 46), 0);
    EXPECT_EQ(e[48], 1);
  }
  EXPECT_EQ(d1[8 + 40], 'C');
  EXPECT_EQ(d1[8 + 52 + 40], 0);

  const BYTE *d2 = d1 + 8 + 3 * 52;
  EXPECT_EQ(get16(d2), 1);
  EXPECT_NE(get32(d2 + 4), 0u);                  // a signature was given first
  EXPECT_EQ(get32(d2 + 4), qrnGetDiskInfo(2)->ntsig);
  EXPECT_EQ(get64(d2 + 8 + 8), 2048u * 512);
  // The key is a heap block that belongs to the caller.
  free(key);
}

// The first character of drive is the preferred letter, or a dash for none, and a lower-case
// second one is the letter Windows uses instead. C: found at E: becomes "Ce", and no letter found
// at F: becomes "-f". These two make up the count of 2; a letter that already agrees, in either
// case, is not counted.
TEST_F(WinNtLetters, MergeNotesTheLettersWindowsUses)
{
  strcpy(part(1, 2048)->drive, "C:");
  strcpy(part(1, 6144)->drive, "");
  strcpy(part(1, 10240)->drive, "D:");
  strcpy(part(2, 2048)->drive, "G:");
  f_.devices["E:"]              = {partTarget(1, part(1, 2048)->diskpart)};
  f_.devices["F:"]              = {partTarget(1, part(1, 6144)->diskpart)};
  f_.devices["HarddiskVolume3"] = {partTarget(1, part(1, 10240)->diskpart)};   // no letter
  f_.devices["g:"]              = {partTarget(2, part(2, 2048)->diskpart)};    // already its own
  f_.devices["K:"]              = {partTarget(1, part(1, 8192)->diskpart)};    // FAT32: passed over
  EXPECT_EQ(qrnMergeDosDeviceMapping(), 2u);
  EXPECT_STREQ(part(1, 2048)->drive, "Ce");
  EXPECT_STREQ(part(1, 6144)->drive, "-f");
  EXPECT_STREQ(part(1, 10240)->drive, "D:");
  EXPECT_STREQ(part(2, 2048)->drive, "G:");
}

TEST_F(WinNtLetters, SyncWritesTheKeyAndSetsTheLetters)
{
  strcpy(part(1, 2048)->drive, "C:");
  strcpy(part(1, 6144)->drive, "D:");
  strcpy(part(1, 10240)->drive, "-");
  strcpy(part(2, 2048)->drive, "G:");
  std::string p1 = partTarget(1, part(1, 2048)->diskpart), p2 = partTarget(1, part(1, 6144)->diskpart);
  std::string p3 = partTarget(1, part(1, 10240)->diskpart), p4 = partTarget(2, part(2, 2048)->diskpart);
  f_.devices["C:"]              = {p1};          // on its letter: left alone
  f_.devices["E:"]              = {p2};          // on another: moved to D:
  f_.devices["D:"]              = {"\\Device\\CdRom0"};
  f_.devices["H:"]              = {p3};          // wants none: freed
  f_.devices["G:"]              = {p4};
  f_.devices["K:"]              = {p4};          // a second name: freed
  f_.devices["HarddiskVolume4"] = {p4};          // no letter: kept
  // With no key at the start, the sync has to create it before it can store the value.
  f_.keyExists                  = FALSE;

  qrntest::PrintCapture cap;
  EXPECT_EQ(ntregSyncDevMapDiskKey(), rc_ok);
  EXPECT_EQ(cap.text(), "NT-signature in MBR on disk 2 set to 0xC0DE0156\n"
                        "NT registry diskkey created from Quarn info\nNT drive-letter mapping updated\n");
  ASSERT_EQ(f_.values["Information"].size(), 272u);
  // The changes follow the partitions in order. The second one gives up E:, then D: is taken from
  // the CD-ROM before it is defined anew; H: and K: go last. C: and G: were right already and do
  // not appear.
  std::vector<std::string> want = {"-E:", "-D:", "+D:=" + p2, "-H:", "-K:"};
  EXPECT_EQ(f_.changes, want);
  EXPECT_EQ(f_.devices.count("HarddiskVolume4"), 1u);

  cap.clear();
  EXPECT_EQ(ntregShowDiskkey(), rc_ok);
  EXPECT_NE(cap.text().find("\nNumber of disks   : 2\n"), std::string::npos) << cap.text();
  EXPECT_NE(cap.text().find(" Disk signature   : 11223344      partitions  : 3\n"), std::string::npos);
  EXPECT_NE(cap.text().find("   drive letter   : C                       Forced: True\n"), std::string::npos)
      << cap.text();

  cap.clear();
  EXPECT_EQ(ntregShowDriveLetters(), rc_ok);
  EXPECT_NE(cap.text().find("PD 1    1     C:          2  " + p1 + "\n"), std::string::npos) << cap.text();
  // The partition whose preferred letter is a dash is listed as dynamic. The number after it fits
  // a size in MiB: 4096 sectors of 512 bytes are 2, and the 8192 sectors on disk 2 are 4.
  EXPECT_NE(cap.text().find("PD 1    3   dynamic       2\n"), std::string::npos) << cap.text();
  EXPECT_NE(cap.text().find("PD 2    1     G:          4  " + p4 + "\n"), std::string::npos) << cap.text();
}

TEST_F(WinNtLetters, CdromLettersAndTheMapWithoutAKey)
{
  f_.devices["E:"] = {"\\Device\\CdRom0"};
  f_.keyExists     = FALSE;
  {
    // The inner block ends this capture before the next one starts.
    qrntest::PrintCapture quiet;
    EXPECT_EQ(ntregModifyCDRomLetter(0, "F"), rc_ok);
  }
  // The old letter is removed before the new one is defined, so the drive never has two.
  std::vector<std::string> want = {"-E:", "+F:=\\Device\\CdRom0"};
  EXPECT_EQ(f_.changes, want);
  // The value is named after the device and holds the two characters without a closing NUL.
  EXPECT_EQ(f_.values["\\Device\\CdRom0"], (std::vector<BYTE>{'F', ':'}));

  qrntest::PrintCapture cap;
  // The CD-ROM line is still printed although the call returns an error. It shows the drive as 1,
  // while the call above took it as 0.
  EXPECT_EQ(ntregShowDriveLetters(), rc_alloc_error);   // the key has no Information value
  EXPECT_EQ(cap.text(), "CD 1          F:      CDROM  \\Device\\CdRom0\n");

  f_.changes.clear();
  // A dash takes the letter away together with its registry value, so nothing would bring it back.
  EXPECT_EQ(ntregModifyCDRomLetter(0, "-"), rc_ok);
  EXPECT_EQ(f_.changes, std::vector<std::string>{"-F:"});
  EXPECT_EQ(f_.values.count("\\Device\\CdRom0"), 0u);
  EXPECT_TRUE(f_.devices.empty());
}

// An empty name stands for '?:', which lets only drive letters through, and an empty target for
// '*'. The target '*cdrom*' finds CdRom0, so case does not matter there.
TEST_F(WinNtLetters, DosDeviceDisplayFiltersNamesAndTargets)
{
  f_.devices["C:"]              = {partTarget(1, 1)};
  f_.devices["D:"]              = {"\\Device\\CdRom0"};
  f_.devices["HarddiskVolume1"] = {partTarget(1, 1)};
  const struct
  {
    const char *name, *target;
    std::string want;
  } cases[] = {
    {"", "", "DosDevice query result for: '?:' and '*'\n\n"
             "                               C: = \\Device\\HardDisk0\\Partition1\n"
             "                               D: = \\Device\\CdRom0\n"},
    {"*", "*cdrom*", "DosDevice query result for: '*' and '*cdrom*'\n\n"
                     "                               D: = \\Device\\CdRom0\n"},
    {"Harddisk*", "", "DosDevice query result for: 'Harddisk*' and '*'\n\n"
                      "                  HarddiskVolume1 = \\Device\\HardDisk0\\Partition1\n"},
  };
  for (auto &c : cases)
  {
    qrntest::PrintCapture cap;
    ntregShowDosDevice(c.name, c.target);
    EXPECT_EQ(cap.text(), c.want) << c.name << " " << c.target;
  }
}
}
