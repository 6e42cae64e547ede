// Mount table, filesystem table, removable and model attributes: small
// host-root fixtures for the cases a machine does not show on demand, and
// the machine's own tables checked against findmnt and lsblk.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "lib/memory.h"
#include "lib/volume.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "platform/linux/linuxhost.h"
#include "tests/lib/dump_capture.h"
#include "tests/support/testutil.h"

namespace
{
// Points the platform code at a temporary directory in place of the machine's root, so
// /proc/mounts, /etc/fstab and /sys/block are whatever a test puts there. A file that is not put
// does not exist, which is how the tests without tables work.
class HostRoot : public ::testing::Test
{
protected:
  void SetUp() override
  {
    snprintf(ovLinuxHostRoot, sizeof(ovLinuxHostRoot), "%s", root_.path().c_str());
    // The root device is remembered once resolved, so an answer from an earlier test has to be
    // dropped before this root is used.
    ovLinuxForgetRootDevice();
  }
  // The root setting is a global of the whole test program. The HostTables tests below read the
  // machine's own tables and depend on it being cleared here.
  void TearDown() override
  {
    ovLinuxHostRoot[0] = 0;
    ovLinuxForgetRootDevice();
  }
  // The name must begin with '/', since it is appended to the root path as it is. A failed ASSERT
  // in here ends only this helper, not the test that called it.
  void put(const std::string &name, const std::string &content)
  {
    std::string path = root_.path() + name;
    std::string dir  = path.substr(0, path.rfind('/'));
    ASSERT_EQ(0, qrntest::run("mkdir -p " + qrntest::shellQuote(dir)).exitCode);
    qrntest::writeFile(path, content);
  }
  qrntest::TempDir root_;
};

// One line without a device, the root under the name /dev/root, and two plain partitions. The root
// is read-only and the partitions read-write, so the RO and RW texts can be told apart.
const char *kMounts =
  "sysfs /sys sysfs rw,nosuid 0 0\n"
  "/dev/root / ext4 ro,relatime 0 0\n"
  "/dev/sda1 /boot ext4 rw,relatime 0 0\n"
  "/dev/sdb1 /media/stick vfat rw,nosuid 0 0\n";

// One lookup by device name, with the return value and both texts it has to fill in. The details
// are the access mode followed by the mount point.
struct TypeCase
{
  const char *device;
  BOOL        found;
  const char *type;
  const char *details;
};

TEST_F(HostRoot, FsTypeMatchesDeviceAndBlankExactly)
{
  put("/proc/mounts", kMounts);
  put("/etc/fstab", "# <fs> <mount>\n/dev/sda2 / ext4 defaults 0 1\n");
  const TypeCase cases[] = {
    {"/dev/sda1", TRUE, "ext4", "RW /boot"},
    {"/DEV/SDA1", TRUE, "ext4", "RW /boot"},     // case is ignored
    {"/dev/sda", FALSE, "none", ""},             // the blank must follow at once
    {"/boot", FALSE, "none", ""},                // a mount point is no volume
    {"/dev/sda2", TRUE, "ext4", "RO /"},         // through /dev/root and fstab
    {"/dev/sdb1", TRUE, "vfat", "RW /media/stick"},
  };
  for (const TypeCase &c : cases)
  {
    // The filler shows that a failed lookup really writes "none" and an empty details text instead
    // of leaving the buffers alone.
    char type[32] = "x", details[160] = "x";
    EXPECT_EQ(c.found, OvFsType(c.device, type, details)) << c.device;
    EXPECT_STREQ(c.type, type) << c.device;
    EXPECT_STREQ(c.details, details) << c.device;
  }
}

TEST_F(HostRoot, FsTypeWithoutMountTableIsNone)
{
  // No mount table was put under the root. The null details argument also shows that a caller may
  // ask for the type alone.
  char type[32] = "x";
  EXPECT_FALSE(OvFsType("/dev/sda1", type, nullptr));
  EXPECT_STREQ("none", type);
}

TEST_F(HostRoot, FsTypeCutsLongTypeToCallersField)
{
  // The type name has 41 characters, more than the 31 and a terminator that fit the 32 bytes the
  // function may use.
  put("/proc/mounts", "/dev/sdc1 /mnt fuse.averyveryverylongsubtypename_of_fuse rw 0 0\n");
  char type[40];
  // The buffer is larger than those 32 bytes and filled with a marker, so that a write past them
  // can be seen.
  memset(type, 'Z', sizeof(type));
  EXPECT_TRUE(OvFsType("/dev/sdc1", type, nullptr));
  EXPECT_EQ(31u, strlen(type));
  EXPECT_EQ('Z', type[33]);                     // nothing written past the 32 bytes
}

// One fstab content and what /dev/root becomes with it. When nothing is resolved, the name asked
// for comes back unchanged.
struct RootCase
{
  const char *fstab;          // nullptr: no file
  BOOL        resolved;
  const char *device;
};

TEST_F(HostRoot, RootDeviceFromFstab)
{
  const RootCase cases[] = {
    {"/dev/sda2 / ext4 defaults 0 1\n", TRUE, "/dev/sda2"},
    {"UUID=0a1b-2c3d / ext4 defaults 0 1\n", TRUE, "UUID=0a1b-2c3d"},
    {"/dev/sda2 / ext4 a 0 1\n/dev/sda3 / xfs b 0 1\n", TRUE, "/dev/sda3"},   // last one wins
    {"/dev/sda5 /home ext4 defaults 0 2\n", FALSE, "/dev/root"},
    {nullptr, FALSE, "/dev/root"},
  };
  for (const RootCase &c : cases)
  {
    // Without this, the device resolved for the first row would be returned for the following ones
    // as well.
    ovLinuxForgetRootDevice();
    // Clears away the file of the previous row, so that the nullptr row really runs without an
    // fstab.
    std::remove((root_.path() + "/etc/fstab").c_str());
    if (c.fstab != nullptr)
    {
      put("/etc/fstab", c.fstab);
    }
    char out[OV_LX_NAME_SIZE] = "";
    EXPECT_EQ(c.resolved, OvLinuxRootDevice("/dev/root", out)) << (c.fstab ? c.fstab : "none");
    EXPECT_STREQ(c.device, out);
  }
  char out[OV_LX_NAME_SIZE];
  // A name other than /dev/root is handed back as it is, with FALSE.
  EXPECT_FALSE(OvLinuxRootDevice("/dev/sda7", out));
  EXPECT_STREQ("/dev/sda7", out);
}

TEST_F(HostRoot, RootDeviceIsResolvedOnceForTheRun)
{
  put("/etc/fstab", "/dev/sda2 / ext4 defaults 0 1\n");
  char out[OV_LX_NAME_SIZE];
  ASSERT_TRUE(OvLinuxRootDevice("/dev/root", out));
  // The changed fstab must have no effect: the first answer is kept until ovLinuxForgetRootDevice
  // is called.
  put("/etc/fstab", "/dev/sdz9 / ext4 defaults 0 1\n");
  ASSERT_TRUE(OvLinuxRootDevice("/dev/root", out));
  EXPECT_STREQ("/dev/sda2", out);
}

struct RemovableCase
{
  const char *device;
  BOOL        removable;
};

TEST_F(HostRoot, RemovableReadsTheDisksAttribute)
{
  // Entries exist for whole disks only, as in sysfs, where partitions are not listed directly
  // under /sys/block.
  put("/sys/block/sdb/removable", "1\n");
  put("/sys/block/sda/removable", "0\n");
  const RemovableCase cases[] = {
    {"/dev/sdb", TRUE},
    {"/dev/sdb    ", TRUE},                     // trailing blanks allowed
    {"/dev/sdb1", FALSE},                       // partitions have no entry
    {"/dev/sda", FALSE},
    {"sdb", FALSE},                             // no "/"
  };
  for (const RemovableCase &c : cases)
  {
    EXPECT_EQ(c.removable, OvFsIsRemovable(c.device)) << "'" << c.device << "'";
  }
}

TEST_F(HostRoot, ModelNameIsCutAndTrimmed)
{
  // 25 letters, then blanks and a line end. A size of 20 leaves room for 19 letters and the
  // terminator, so the name ends at S. With 64 all 25 letters fit and the blanks are trimmed.
  put("/sys/block/sda/device/model", "ABCDEFGHIJKLMNOPQRSTUVWXY     \n");
  put("/sys/block/sdc/device/model", "   \n");
  char out[64] = "untouched";
  EXPECT_TRUE(OvDiskModelname(1, "/dev/sda", 20, out));
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRS", out);
  EXPECT_TRUE(OvDiskModelname(1, "/dev/sda", 64, out));
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXY", out);
  // Set again because the calls above filled it. Both failing calls must leave the caller's text
  // as it is.
  strcpy(out, "untouched");
  EXPECT_FALSE(OvDiskModelname(1, "/dev/sdc", 64, out));     // blanks only
  EXPECT_FALSE(OvDiskModelname(1, "/dev/sdq", 64, out));     // no file
  EXPECT_STREQ("untouched", out);
}

TEST_F(HostRoot, SpaceOfFilesAndMissingDevices)
{
  qrntest::writeFile(root_.file("plain"), std::string(4096, 'x'));
  // Start values that differ from the expected ones, so the checks prove that each result was
  // written.
  ULN64  freeS = 9, total = 9;
  USHORT bps = 0;
  // A regular file counts as reachable and gives 0, although no size is reported for it.
  EXPECT_EQ(0u, OvFsSpace(root_.file("plain").c_str(), &freeS, &total, &bps));
  EXPECT_EQ(0u, freeS);
  EXPECT_EQ(0u, total);                         // not a block device: size refused
  EXPECT_EQ(512u, bps);
  // A missing path gives an error code, yet total and sector size are still set to 0 and 512.
  EXPECT_EQ((ULONG)rc_invalid_drive, OvFsSpace(root_.file("missing").c_str(), &freeS, &total, &bps));
  EXPECT_EQ(0u, total);
  EXPECT_EQ(512u, bps);
}

TEST_F(HostRoot, ShowLinesForAccessibleAndMissingDevices)
{
  std::string img = root_.file("img");
  qrntest::writeFile(img, "data");
  put("/proc/mounts", img + " /mnt/img ext2 ro 0 0\n" + kMounts);
  put("/sys/block/sdb/removable", "1\n");
  PrintCapture cap;

  EXPECT_EQ(0u, OvFsShow("", img.c_str()));
  // Built with a precision of 15 because the path of the temporary directory varies and the line
  // shows just its first 15 characters. The type appears in capitals.
  char expect[512];
  snprintf(expect, sizeof(expect), "%-18.18s: %-15.15s Size      0.0 MiB, fs: %-8.8s  %s\n",
           "Mounted device", img.c_str(), "EXT2", "RO /mnt/img");
  EXPECT_EQ(expect, cap.text());

  cap.clear();
  // The mount table lists this partition, but "Removable" takes precedence over "Mounted" in the
  // line. The type still comes from the table.
  EXPECT_EQ((ULONG)rc_invalid_drive, OvFsShow("", "/dev/sdb1"));
  // The partition reports its disk's removability.
  EXPECT_EQ("Removable dev.    : /dev/sdb1       is not accessible, fs: VFAT\n", cap.text());

  cap.clear();
  EXPECT_EQ((ULONG)rc_invalid_drive, OvFsShow("", "/dev/nosuch9"));
  // a device the mount table does not list is not called mounted
  EXPECT_EQ("Unmounted dev.    : /dev/nosuch9    is not accessible, fs: -\n", cap.text());
}

// The disk name is found by cutting at the 9th character if it is a digit: "/dev/sdb1" becomes
// "/dev/sdb", whose attribute is 1. "/dev/nvme0n1p1" is looked up whole and finds no entry.
TEST_F(HostRoot, ShowCutsOnlyNamesWithADigitNinth)
{
  put("/sys/block/sdb/removable", "1\n");
  put("/sys/block/nvme0n1/removable", "1\n");
  put("/proc/mounts", "");
  PrintCapture cap;
  (void)OvFsShow("", "/dev/sdb1");
  (void)OvFsShow("", "/dev/nvme0n1p1");          // 9th character is 'e': not cut
  EXPECT_NE(std::string::npos, cap.text().find("Removable dev.    : /dev/sdb1"));
  EXPECT_NE(std::string::npos, cap.text().find("Unmounted dev.    : /dev/nvme0n1p1"));
}

TEST_F(HostRoot, DrivemapShowsDevEntriesOnly)
{
  put("/proc/mounts", kMounts);
  put("/etc/fstab", "/dev/sda2 / ext4 defaults 0 1\n");
  PrintCapture cap;
  EXPECT_EQ(0u, OvFsDrivemap("", 0));
  std::istringstream in(cap.text());
  std::string        line;
  std::vector<std::string> devices;
  while (std::getline(in, line))
  {
    // The heading is padded to 18 characters and followed by a colon and a blank, so the device
    // starts at column 20 in a field 15 wide.
    devices.push_back(line.substr(20, 15));
  }
  // /dev/root is shown as the device fstab names for it.
  const std::vector<std::string> expect = {"/dev/root      ", "/dev/sda1      ", "/dev/sdb1      "};
  EXPECT_EQ(expect, devices) << cap.text();
}

TEST_F(HostRoot, DriveListItems)
{
  put("/proc/mounts", kMounts);
  put("/etc/fstab", "/dev/sda2 / ext4 defaults 0 1\n");
  // Block count before the list is built. It must be the same again after ovSelDestroy, or part of
  // the list was not released.
  long before = ovMemoryBlocksInUse();
  OVSELIST *list = OvFsDriveSelist(0, 0);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3u, list->count);
  // Values number the mounts in table order, whatever order the sort gave.
  const OVSELITEM *byValue[3] = {};
  for (ULONG i = 0; i < list->count; i++)
  {
    ULONG v = list->items[i]->value;
    // The range has to be checked before the value is used as an index into the three slots.
    ASSERT_TRUE(v >= 100 && v <= 102) << v;
    byValue[v - 100] = list->items[i];
  }
  // With three items and three slots, a value used twice would leave a slot empty, so these checks
  // also prove the values distinct.
  ASSERT_NE(nullptr, byValue[0]);
  ASSERT_NE(nullptr, byValue[1]);
  ASSERT_NE(nullptr, byValue[2]);
  // The mount table says /dev/root here. The list shows the device that fstab names for it, padded
  // to 20 characters before the type.
  EXPECT_STREQ("/dev/sda2            ext4", byValue[0]->text);
  EXPECT_STREQ("ext4     /dev/sda2            mounted RO at: /                                  ",
               byValue[0]->desc);
  EXPECT_STREQ("/dev/sdb1            vfat", byValue[2]->text);
  EXPECT_EQ(1u, byValue[1]->helpid);
  EXPECT_STREQ("mounted device to be used (from /proc/mount)", list->miscInfo);
  EXPECT_EQ(0u, list->selected);
  EXPECT_EQ(0u, ovSelDestroy(&list));
  EXPECT_EQ(before, ovMemoryBlocksInUse());
}

// A table that can be read but lists no device gives a list with no items. The next test shows the
// other case, where a missing table gives one item with a message.
TEST_F(HostRoot, DriveListWithoutDevLinesIsEmptyNotPlaceholder)
{
  put("/proc/mounts", "sysfs /sys sysfs rw 0 0\nproc /proc proc rw 0 0\n");
  OVSELIST *list = OvFsDriveSelist(0, 0);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0u, list->count);
  ovSelDestroy(&list);
}

TEST_F(HostRoot, DriveListWithoutMountTableIsPlaceholder)
{
  OVSELIST *list = OvFsDriveSelist(0, 0);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(1u, list->count);
  EXPECT_STREQ("- No volumes matching the criteria -", list->items[0]->text);
  ovSelDestroy(&list);
}

// This machine's own tables, against what findmnt and lsblk report.
TEST(HostTables, FsTypeAgreesWithFindmnt)
{
  // Raw output without headings: blanks inside a field are escaped, so each mount is four words
  // that can be read with >>.
  qrntest::RunResult r = qrntest::run("findmnt -rn -o SOURCE,TARGET,FSTYPE,OPTIONS");
  ASSERT_EQ(0, r.exitCode) << r.output;
  std::istringstream in(r.output);
  std::string        source, target, fstype, options;
  std::map<std::string, bool> seen;
  int checked = 0;
  while (in >> source >> target >> fstype >> options)
  {
    // A '[' marks a source that is only a part of a device, and a backslash an escaped character.
    // The lookup in seen comes last because it inserts an entry: mounts rejected by the earlier
    // tests must not be counted in the map.
    if (source.rfind("/dev/", 0) != 0 || source.find_first_of("[\\") != std::string::npos ||
        target.find('\\') != std::string::npos || seen[source])
    {
      continue;                                 // only a device's first, plainly named mount
    }
    seen[source] = true;
    char type[32], details[160];
    ASSERT_TRUE(OvFsType(source.c_str(), type, details)) << source;
    // Cut to 31 characters as OvFsType does for its 32 byte field.
    EXPECT_EQ(fstype.substr(0, 31), type) << source;
    // The options begin with "rw" or "ro". In capitals this is the mode at the front of the
    // details.
    std::string rw = options.substr(0, 2);
    for (char &c : rw)
      c = (char)toupper((unsigned char)c);
    EXPECT_EQ(rw + " " + target, details) << source;
    checked++;
  }
  EXPECT_EQ(checked, (int)seen.size());
}

TEST(HostTables, RemovableAndModelAgreeWithLsblk)
{
  qrntest::RunResult r = qrntest::run("lsblk -d -n -r -o NAME,RM,MODEL");
  ASSERT_EQ(0, r.exitCode) << r.output;
  std::istringstream in(r.output);
  std::string        line;
  // Read by line, because a disk without a model has one field less and >> would run on into the
  // next line.
  while (std::getline(in, line))
  {
    std::istringstream fields(line);
    std::string        name, rm, model;
    fields >> name >> rm;
    std::getline(fields, model);
    if (!model.empty() && model[0] == ' ')
      model.erase(0, 1);
    std::string dev = "/dev/" + name;
    EXPECT_EQ(rm == "1", OvFsIsRemovable(dev.c_str()) != FALSE) << dev;
    char out[128] = "";
    BOOL has = OvDiskModelname(0, dev.c_str(), sizeof(out), out);
    // lsblk -r writes blanks inside the model as \x20.
    std::string plain;
    // Turns "SSD\x20X" back into "SSD X". The escape is four characters long: three are skipped
    // here and the fourth by the loop.
    for (size_t i = 0; i < model.size(); i++)
    {
      if (model.compare(i, 4, "\\x20") == 0)
      {
        plain += ' ';
        i += 3;
      }
      else
      {
        plain += model[i];
      }
    }
    while (!plain.empty() && plain.back() == ' ')
      plain.pop_back();
    // A disk whose model is missing or blank must give FALSE, any other must give its name.
    EXPECT_EQ(!plain.empty(), has != FALSE) << dev;
    if (has)
    {
      EXPECT_EQ(plain, out) << dev;
    }
  }
}
}
