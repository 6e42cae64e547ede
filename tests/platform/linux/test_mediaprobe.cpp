// Probing the machine's disks into the media map, played on regular files
// under a host-root folder: the fixed order of the device families, the
// real disk numbers that come from the kernel's names (not from where the
// files lie), the limit on the number of disks, and the device test.
#include "store/mediamap.h"

#include "lib/args.h"
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "platform/linux/linuxhost.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
class MediaProbe : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A short root: a physical disk's path must fit the map's 31 characters.
    char tmpl[] = "/tmp/qp.XXXXXX";

    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_EQ(mkdir((root_ + "/dev").c_str(), 0755), 0);
    snprintf(ovLinuxHostRoot, sizeof(ovLinuxHostRoot), "%s", root_.c_str());
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->batch = 1;
    qrntInitStoreInfo();
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
    clearMap();
  }
  void TearDown() override
  {
    clearMap();
    qrnFreeDiskInfo();
    ovLinuxHostRoot[0] = 0;
    qrna->batch = 0;
    (void)qrntest::run("rm -rf " + qrntest::shellQuote(root_));
  }
  static void clearMap()
  {
    qrntest::closeStoresAndMappings();
    memset(pMediaMap, 0, sizeof(pMediaMap));
    qrnPhysDisks = qrnMemDisks = qrnImageDisks = 0;
  }
  // A 1 MiB disk node under the root, sector 0 marked with its name.
  void node(const std::string &name)
  {
    std::string path = root_ + "/dev/" + name;
    int         fd   = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);

    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, 1 << 20), 0);
    ASSERT_EQ(pwrite(fd, name.c_str(), name.size(), 0), (ssize_t)name.size());
    close(fd);
  }
  std::string devPath(const std::string &name) const { return root_ + "/dev/" + name; }

  std::string root_;
};

struct Expect
{
  const char *name;         // under the root's /dev
  USHORT      real;
  const char *descr;
};

struct ProbeCase
{
  const char               *what;
  std::vector<const char *> nodes;
  ULONG                     count;
  std::vector<Expect>       ids;        // disk ids 1, 2, ... in order
};

TEST_F(MediaProbe, FamiliesInFixedOrderWithNumbersFromTheirNames)
{
  const ProbeCase cases[] = {
    {"one nvme two sata", {"sdb", "sda", "nvme0n1"}, 24,
     {{"nvme0n1", 9, "Physical disk 33 "}, {"sda", 1, "Physical disk  1 "}, {"sdb", 2, "Physical disk  2 "}}},
    {"limit of two", {"sdb", "sda", "nvme0n1"}, 2,
     {{"nvme0n1", 9, "Physical disk 33 "}, {"sda", 1, "Physical disk  1 "}}},
    // nvme and ocznvme alternate per namespace, from namespace 0; hd before
    // sd, then vd, xvd and mmcblk; partition nodes are never probed
    {"every family",
     {"mmcblk0", "xvda", "vdc", "sdc", "hda", "nvme1n0", "nvme0n1", "ocznvme0n0", "sda1", "nvme0n1p1",
      "mmcblk0p1", "nvme10n1", "sd"},
     24,
     {{"ocznvme0n0", 22, "Physical disk 46 "}, {"nvme0n1", 9, "Physical disk 33 "},
      {"nvme1n0", 9, "Physical disk 33 "}, {"hda", 13, "Physical disk 13 "},
      {"sdc", 3, "Physical disk  3 "}, {"vdc", 23, "Physical disk 23 "},
      {"xvda", 0, "Physical disk 24 "}, {"mmcblk0", 23, "Physical disk 23 "}}},
    {"nothing to find", {"sda1", "loop0"}, 24, {}},
  };
  for (const ProbeCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    clearMap();
    (void)qrntest::run("rm -f " + qrntest::shellQuote(root_) + "/dev/*");
    for (const char *n : c.nodes)
    {
      node(n);
    }
    {
      qrntest::PrintCapture quiet;
      EXPECT_EQ(qrnInitMediaMap(c.count), rc_ok);
    }
    ASSERT_EQ(pMediaMapped, c.ids.size());
    EXPECT_EQ(qrnPhysDisks, c.ids.size());
    EXPECT_STREQ(pMediaMap[0].device, "/dev/null");
    for (USHORT id = 1; id <= c.ids.size(); id++)
    {
      const Expect &e = c.ids[id - 1];

      SCOPED_TRACE(e.name);
      EXPECT_EQ(qrnDid2DiskType(id), QRNM_PHYS);
      EXPECT_EQ(devPath(e.name), qrnDid2DeviceName(id));
      EXPECT_EQ(qrnDid2RealDiskNr(id), e.real);
      EXPECT_STREQ(pMediaMap[id].descr, e.descr);
    }
    // with a disk found the model is read and disk 1 is open on the default store
    if (!c.ids.empty())
    {
      EXPECT_EQ(qrnPartitionableDisks(), c.ids.size());
      EXPECT_EQ(sti[1].DiskId, 1);
      EXPECT_EQ(sti[1].Type, QRNST_PHYSDISK);
    }
    else
    {
      EXPECT_EQ(sti[1].Type, QRNST_UNUSED);
    }
  }
}

TEST_F(MediaProbe, CountZeroProbesNothing)
{
  node("sda");
  node("nvme0n1");
  // an entry a mapping left behind after its count was dropped
  ASSERT_EQ(qrnAddMediaMapping(QRNM_MEM, 0, 0, "/dev/sdq", "left over", FALSE), rc_ok);
  ASSERT_STREQ(pMediaMap[1].device, "/dev/sdq");
  pMediaMapped = 0;
  EXPECT_EQ(qrnInitMediaMap(0), rc_ok);
  EXPECT_EQ(pMediaMapped, 0);
  EXPECT_EQ(qrnPhysDisks, 0);
  EXPECT_STREQ(pMediaMap[0].device, "");
  EXPECT_STREQ(pMediaMap[1].device, "");
  EXPECT_EQ(pMediaMap[1].type, 0u);
  EXPECT_EQ(sti[1].Type, QRNST_UNUSED);
}

// Two NVMe disks share real disk number 9; each still reads its own device.
TEST_F(MediaProbe, SharedRealNumberKeepsSeparateDevices)
{
  node("nvme0n1");
  node("nvme1n1");
  {
    qrntest::PrintCapture quiet;
    ASSERT_EQ(qrnInitMediaMap(24), rc_ok);
  }
  ASSERT_EQ(pMediaMapped, 2);
  ASSERT_EQ(qrnDid2RealDiskNr(1), qrnDid2RealDiskNr(2));
  ASSERT_EQ(qrntOpenDisk(1, 1, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(2, 2, FALSE, FALSE), rc_ok);
  ASSERT_NE(sti[1].physDisk, nullptr);
  ASSERT_NE(sti[2].physDisk, nullptr);
  EXPECT_NE(sti[1].physDisk, sti[2].physDisk);
  EXPECT_EQ(devPath("nvme0n1"), qrntPhysDiskPath(sti[1].physDisk));
  EXPECT_EQ(devPath("nvme1n1"), qrntPhysDiskPath(sti[2].physDisk));

  char first[8] = {}, second[8] = {};
  ASSERT_EQ(pread(sti[1].physDisk->fd, first, 7, 0), 7);
  ASSERT_EQ(pread(sti[2].physDisk->fd, second, 7, 0), 7);
  EXPECT_STREQ(first, "nvme0n1");
  EXPECT_STREQ(second, "nvme1n1");
}

TEST_F(MediaProbe, DeviceTestNeedsStatusAndOpen)
{
  node("sda");
  // root opens almost anything; a socket node exists but never opens
  std::string        sock = devPath("sock");
  struct sockaddr_un addr = {};
  int                s    = socket(AF_UNIX, SOCK_STREAM, 0);

  ASSERT_GE(s, 0);
  addr.sun_family = AF_UNIX;
  snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", sock.c_str());
  ASSERT_EQ(bind(s, (struct sockaddr *)&addr, sizeof(addr)), 0);

  qrntest::PrintCapture out;
  EXPECT_TRUE(qrnUxDeviceExists(devPath("sda").c_str(), TRUE));
  EXPECT_FALSE(qrnUxDeviceExists(devPath("none").c_str(), TRUE));
  EXPECT_FALSE(qrnUxDeviceExists(sock.c_str(), FALSE));
  EXPECT_EQ(out.text(), "");
  EXPECT_FALSE(qrnUxDeviceExists(sock.c_str(), TRUE));
  EXPECT_EQ(out.text(), "\nOpen of existing disk device '" + sock + "' failed : No such device or address\n"
                        "You may need root rights to access it (su/sudo).\n");
  close(s);
}
}

// A probe that maps nothing says why in one line: no disk node at all, or
// nodes that would not open, with the system's reason; never a guess at
// missing rights for root.
TEST_F(MediaProbe, NoDisksReasonNamesWhatTheProbeFound)
{
  qrnUxProbeMedia(24);
  EXPECT_EQ(pMediaMapped, 0);
  EXPECT_STREQ(qrnProbeNoDisksReason(),
               "INFO: No disks: this system has no disk devices (/dev/sd*, /dev/nvme*, /dev/vd* ...);"
               " work on an image with 'attach -i:FILE' or 'im FILE'\n");

  std::string        sock = devPath("sdb");
  struct sockaddr_un addr = {};
  int                s    = socket(AF_UNIX, SOCK_STREAM, 0);

  ASSERT_GE(s, 0);
  addr.sun_family = AF_UNIX;
  snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", sock.c_str());
  ASSERT_EQ(bind(s, (struct sockaddr *)&addr, sizeof(addr)), 0);
  qrnUxProbeMedia(24);
  EXPECT_EQ(pMediaMapped, 0);
  EXPECT_STREQ(qrnProbeNoDisksReason(),
               "WARNING: No disks readable: 1 disk device found, opening failed: No such device or address\n");
  close(s);

  // a disk that opens is no reason to complain
  clearMap();
  node("sda");
  qrnUxProbeMedia(24);
  EXPECT_EQ(pMediaMapped, 1);
}

// The device letter of switch -D only shapes names the map makes up: a
// device the user named keeps its name, or another disk would be read.
TEST_F(MediaProbe, DeviceLetterOnlyShapesMadeUpNames)
{
  static char  prog[]   = "qrnlinx";
  static char  letter[] = "-D:h";
  char        *argv[]   = {prog, letter, nullptr};
  OVA_ELEMENT *el       = nullptr;

  ASSERT_EQ(ova1st, nullptr);
  ASSERT_EQ(OvaParseArgcArgv(2, argv, nullptr, FALSE, &el), rc_ok);
  node("sdb");
  EXPECT_EQ(qrnAddMediaMapping(QRNM_PHYS, 0, 0, devPath("sdb").c_str(), NULL, FALSE), rc_ok);
  EXPECT_EQ(qrnAddMediaMapping(QRNM_PHYS, 0, 0, NULL, NULL, FALSE), rc_ok);
  OvaDropParsedCommand(TRUE);
  EXPECT_EQ(devPath("sdb"), qrnDid2DeviceName(1));
  EXPECT_STREQ(qrnDid2DeviceName(2), "/dev/hdw");    // no name: 23 from the short name rule
  EXPECT_STREQ(pMediaMap[2].descr, "Physical disk 23 ");
}
