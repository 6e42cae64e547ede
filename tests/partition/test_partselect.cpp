// Partition selection and the PID lookups on an sfdisk disk of three
// primaries and two logicals: drive letters (highest PID first, unusable
// partitions only as a last resort), Unix device numbers as sfdisk names
// them, sectors including the EBRs, and opening a partition as the store.
#include "partition/partselect.h"

#include "partition/diskinfo.h"
#include "store/geometry.h"
#include "tests/partition/readdisks_fixture.h"

#include <vector>

namespace
{
using qrntest::DiskReading;

// mbr6.img: 06 at 2048, 07 at 10240, 83 at 18432 (8192 sectors each), the
// extended at 26624 with logicals 0b at 28672 and 82 at 38912; the second
// EBR sits at 36864.
class PartSelect : public DiskReading
{
protected:
  void SetUp() override
  {
    DiskReading::SetUp();
    disk_ = attach(images() + "/mbr6.img");
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnNrPart, 5);
  }
  // Drive texts and the unusable flag per PID 1..5, the rest as read.
  static void letters(const std::vector<const char *> &drives, const std::vector<USHORT> &unusable = {})
  {
    for (USHORT pid = 1; pid <= 5; pid++)
    {
      QRNPARTINFO *p = qrnGetPartInfo(pid);

      snprintf(p->drive, sizeof(p->drive), "%s", drives[pid - 1]);
      p->flags &= ~QRN_PF_NO_BOOTREC;
    }
    for (USHORT pid : unusable)
    {
      qrnGetPartInfo(pid)->flags |= QRN_PF_NO_BOOTREC;
    }
  }
  USHORT disk_ = 0;
};

TEST_F(PartSelect, DriveLetterHighestUsablePidWins)
{
  struct Case
  {
    const char               *what;
    std::vector<const char *> drives;
    std::vector<USHORT>       unusable;
    const char               *text;
    USHORT                    pid;
  } cases[] = {
    {"plain letter", {"C:", "D:", "", "", ""}, {}, "d:", 2},
    {"upper-case text", {"C:", "D:", "", "", ""}, {}, "D", 2},
    {"lvm-preferred letter, higher PID", {"C:", "D:", "", "", "Cd"}, {}, "d:", 5},
    {"lvm letter is lower case only", {"C:", "", "", "", "CD"}, {}, "d", 0},
    {"higher one unreadable", {"", "E:", "", "E:", ""}, {4}, "e:", 2},
    {"only unreadable ones: the lowest", {"", "E:", "", "E:", ""}, {2, 4}, "E:", 2},
    {"none carries it", {"C:", "D:", "", "", ""}, {}, "z:", 0},
    {"empty text", {"C:", "D:", "", "", ""}, {}, "", 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    letters(c.drives, c.unusable);
    EXPECT_EQ(qrnDrive2PartId(c.text), c.pid);
  }
}

TEST_F(PartSelect, DeviceNumbersAsSfdiskNamesThem)
{
  // sfdisk lists mbr6.img1 .. img3 and img5, img6; img4 is the extended
  const USHORT devnr[] = {1, 2, 3, 5, 6};

  for (USHORT pid = 1; pid <= 5; pid++)
  {
    EXPECT_EQ(qrnDevNr2PartId(disk_, devnr[pid - 1]), pid) << "PID " << pid;
  }
  EXPECT_EQ(qrnDevNr2PartId(disk_, 4), 0);
  EXPECT_EQ(qrnDevNr2PartId((USHORT)(disk_ + 1), 1), 0);
}

TEST_F(PartSelect, SectorsIncludingEbrsGiveTheirPartition)
{
  struct Case
  {
    ULN64  psn;
    USHORT pid;
  } cases[] = {
    {0, 0},               // MBR
    {2047, 0},            // free space before the first partition
    {2048, 1},
    {18431, 2},
    {26623, 3},
    {26624, 4},           // EBR of the first logical
    {28671, 4},
    {36863, 4},
    {36864, 5},           // EBR of the second logical
    {47103, 5},
    {47104, 0},           // free space after the last
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(qrnDiskPsn2PartId(disk_, c.psn), c.pid) << "PSN " << c.psn;
  }
  EXPECT_EQ(qrnDiskPsn2PartId((USHORT)(disk_ + 1), 2048), 0);
}

TEST_F(PartSelect, SectorLookupDoesNotReadTheDisks)
{
  qrnFreeDiskInfo();
  EXPECT_EQ(qrnDiskPsn2PartId(disk_, 2048), 0);
  EXPECT_EQ(qrnDiskInfo, nullptr);
  // the other lookups build the model they need
  EXPECT_EQ(qrnDevNr2PartId(disk_, 5), 4);
  EXPECT_NE(qrnDiskInfo, nullptr);
}

TEST_F(PartSelect, SelectLimitsTheDefaultStoreToThePartition)
{
  ULONG store = qrntGetDefaultStore();

  qrnFreeDiskInfo();                    // opening builds the model first
  ASSERT_EQ(qrnSelectPartition(4), rc_ok);
  QRNPARTINFO *p = qrnGetPartInfo(4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(sti[store].DiskId, disk_);
  EXPECT_EQ(sti[store].BasePsn, 28672u);
  EXPECT_EQ(sti[store].FinalPsn, 36863u);
  EXPECT_EQ(qrntLSN2Psn(store, 0), 28672u);
  EXPECT_EQ(qrntGetSectorSize(store), 512);
  EXPECT_EQ(qrntGetClusterSize(store), (p->scluster != 0) ? p->scluster : 8);
  // the caller records what is open and in which mode
  EXPECT_EQ(sti[store].Fsi.partid, 0);
}

TEST_F(PartSelect, SelectOfMissingPidLeavesTheStore)
{
  ULONG        store = qrntGetDefaultStore();
  QRNSTOREINFO before;

  ASSERT_EQ(qrnSelectPartition(2), rc_ok);
  before = sti[store];
  for (USHORT pid : {0, 6, 999})
  {
    EXPECT_EQ(qrnSelectPartition(pid), rc_no_device) << pid;
    const QRNSTOREINFO &now = sti[store];

    EXPECT_EQ(now.Type, before.Type) << pid;
    EXPECT_EQ(now.DiskId, before.DiskId) << pid;
    EXPECT_EQ(now.physDisk, before.physDisk) << pid;
    EXPECT_EQ(now.BasePsn, before.BasePsn) << pid;
    EXPECT_EQ(now.FinalPsn, before.FinalPsn) << pid;
    EXPECT_EQ(now.Bpsector, before.Bpsector) << pid;
    EXPECT_EQ(now.ClusterSize, before.ClusterSize) << pid;
  }
}
}
