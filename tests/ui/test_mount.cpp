// Unmounting a disk's partitions from the menu, with the mount table under
// a host root of the test's own and a recording umount first on PATH: no
// real device or mount is touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "lib/print.h"
#include "platform/linux/linuxhost.h"
#include "tests/support/testutil.h"
#include "ui/menu_codes.h"

namespace
{
// Everything the hook receives. It is global because the hook's function is a lambda without
// captures, as a plain function pointer requires.
std::string printed;
char        hookText[OV_PRINT_BUFSIZE];
OVH_INFO    hook = {hookText, sizeof(hookText), [](char *t, void *) { printed += t; }, nullptr, TRUE, FALSE,
                    nullptr, nullptr};

// The names are near misses on purpose: sda10 and sdab1 both begin with "/dev/sda", and nvme0n10p1
// begins with "/dev/nvme0n1". A bare prefix comparison would unmount too much.
const char kMounts[] =
  "/dev/sda1 /boot vfat rw 0 0\n"
  "/dev/sda10 /data ext4 rw 0 0\n"
  "/dev/sdab1 /other ext4 rw 0 0\n"
  "/dev/nvme0n1p1 /nv ext4 rw 0 0\n"
  "/dev/nvme0n10p1 /nv10 ext4 rw 0 0\n"
  "/dev/mmcblk0p2 /sd ext4 rw 0 0\n"
  "tmpfs /tmp tmpfs rw 0 0\n";

class Unmount : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mkdir(dir_.file("proc").c_str(), 0755);
    mkdir(dir_.file("bin").c_str(), 0755);
    qrntest::writeFile(dir_.file("proc/mounts"), kMounts);
    // Logs its argument and drops the device from the table, unless the
    // device is the one named in stay.
    qrntest::writeFile(dir_.file("bin/umount"),
                       "#!/bin/sh\n"
                       "echo \"$#:$1\" >> '" + dir_.file("log") + "'\n"
                       "[ \"$1\" = \"$(cat '" + dir_.file("stay") + "' 2>/dev/null)\" ] && exit 32\n"
                       "grep -v \"^$1 \" '" + dir_.file("proc/mounts") + "' > '" + dir_.file("m") + "'\n"
                       "mv '" + dir_.file("m") + "' '" + dir_.file("proc/mounts") + "'\n");
    // Without the execute bit the search along PATH would pass over the script and find the
    // system's umount.
    chmod(dir_.file("bin/umount").c_str(), 0755);
    // Copied into a string, because the pointer getenv returns may not outlive the setenv below.
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir_.file("bin") + ":" + oldPath_).c_str(), 1);
    snprintf(ovLinuxHostRoot, sizeof(ovLinuxHostRoot), "%s", dir_.path().c_str());
    // The text is shared by all tests of the program, so each one starts with it empty.
    printed.clear();
    OvPrintHook(OVH_CLEAN, OVH_REGISTER, &hook);
  }
  // The hook, the host root and PATH belong to the whole process; left in place they would reach
  // into the tests that follow.
  void TearDown() override
  {
    OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &hook);
    ovLinuxHostRoot[0] = 0;
    setenv("PATH", oldPath_.c_str(), 1);
  }
  std::string log() { return qrntest::readFile(dir_.file("log")); }

  qrntest::TempDir dir_;
  std::string      oldPath_;
};
}

TEST(PartitionNames, PartitionsOfADiskByTheirOwnName)
{
  struct Case
  {
    const char *device;
    const char *disk;
    // A disk name ending in a letter takes the number directly, one ending in a digit needs a 'p'
    // between. Thus nvme0n11 is another disk's name, and "mmcblk0p" without a number is no
    // partition.
    bool        part;
  } cases[] = {
    {"/dev/sda1", "/dev/sda", true},          {"/dev/sda10", "/dev/sda", true},
    {"/dev/sdab1", "/dev/sda", false},        {"/dev/sda", "/dev/sda", false},
    {"/dev/nvme0n1p1", "/dev/nvme0n1", true}, {"/dev/nvme0n10p1", "/dev/nvme0n1", false},
    {"/dev/nvme0n11", "/dev/nvme0n1", false}, {"/dev/mmcblk0p2", "/dev/mmcblk0", true},
    {"/dev/mmcblk0p", "/dev/mmcblk0", false}, {"/dev/sda1x", "/dev/sda", false},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(qrnIsPartitionOf(c.device, c.disk) != FALSE, c.part) << c.device << " of " << c.disk;
  }
}

TEST_F(Unmount, EveryMountedPartitionOfTheDiskGoesByItsOwnName)
{
  struct Case
  {
    const char *disk;
    const char *calls;
  } cases[] = {
    {"/dev/sda", "1:/dev/sda1\n1:/dev/sda10\n"},
    {"/dev/nvme0n1", "1:/dev/nvme0n1p1\n"},
    {"/dev/mmcblk0", "1:/dev/mmcblk0p2\n"},
    {"/dev/sdq", ""},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.disk);
    // The umount of the previous case removed rows, so the table is written anew for each disk.
    qrntest::writeFile(dir_.file("proc/mounts"), kMounts);
    // Emptied as well as created: for /dev/sdq no umount runs, and the log must then read as
    // empty. Nothing to unmount counts as success.
    qrntest::writeFile(dir_.file("log"), "");
    EXPECT_TRUE(qrnMountPartitions(c.disk, FALSE)) << printed;
    EXPECT_EQ(log(), c.calls);
  }
  EXPECT_NE(qrntest::readFile(dir_.file("proc/mounts")).find("/dev/sdab1"), std::string::npos)
    << "another disk's partition stays mounted";
}

TEST_F(Unmount, OneThatStaysMountedIsReportedAndFails)
{
  // The script's $(cat) drops the newline. For sda10 it exits with 32 before touching the table,
  // so the device is still listed afterwards.
  qrntest::writeFile(dir_.file("stay"), "/dev/sda10\n");
  EXPECT_FALSE(qrnMountPartitions("/dev/sda", FALSE));
  // Both partitions are tried, in the order of the table.
  EXPECT_EQ(log(), "1:/dev/sda1\n1:/dev/sda10\n");
  EXPECT_NE(printed.find("umount /dev/sda10 failed, exit code 32"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Partition /dev/sda10 of /dev/sda is still mounted, the disk is not opened for writing"),
            std::string::npos)
    << printed;
}

// A device name that a shell would read as two words stays one argument.
TEST_F(Unmount, NameIsOneArgumentWithoutShell)
{
  // A shell would end the command at the semicolon and turn ${IFS} into a blank. The name has
  // characters after its digits, so it does not count as a partition of sda, and sda2 is the one
  // device passed on.
  qrntest::writeFile(dir_.file("proc/mounts"), "/dev/sda1;touch${IFS}pwned /x ext4 rw 0 0\n/dev/sda2 /y ext4 rw 0 0\n");
  EXPECT_TRUE(qrnMountPartitions("/dev/sda", FALSE));
  EXPECT_EQ(log(), "1:/dev/sda2\n") << "a name that is no partition of the disk is not touched";
  struct stat st;
  EXPECT_NE(stat(dir_.file("pwned").c_str(), &st), 0);
}
