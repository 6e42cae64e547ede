// The disk model reaches the filesystem modules only through the rows the
// modules fill at start: with one row empty, that filesystem reads as one
// nobody recognises and the others as before.
#include "command/layercalls.h"
#include "partition/diskinfo.h"
#include "partition/fsprobe.h"
#include "store/anchor.h"
#include "tests/partition/readdisks_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using qrntest::DiskReading;

// An MBR disk with an ext2 (PID 1), an exFAT (PID 2) and an NTFS (PID 3)
// primary, each made by its own mkfs.
std::string fpMakeDisk(const qrntest::TempDir &dir)
{
  std::string img = dir.file("fsprobe.img");
  std::string vol = dir.file("vol.img");
  std::string q   = qrntest::shellQuote(img);
  std::string v   = qrntest::shellQuote(vol);
  std::string put = " && dd if=" + v + " of=" + q + " bs=512 conv=notrunc status=none seek=";
  std::string cmd =
    "set -e; truncate -s 40M " + q +
    "; printf 'label: dos\\nstart=2048, size=24576, type=83\\nstart=26624, size=24576, type=7\\n"
    "start=51200, size=24576, type=7\\n' | sfdisk -q " + q +
    "; rm -f " + v + "; truncate -s 12M " + v + " && mke2fs -q -F -t ext2 -L qext " + v + put + "2048" +
    "; rm -f " + v + "; truncate -s 12M " + v + " && mkfs.exfat -L QEX " + v + " >/dev/null" + put + "26624" +
    "; rm -f " + v + "; truncate -s 12M " + v + " && mkfs.ntfs -q -F -f -L QNT " + v + " >/dev/null" + put +
    "51200";
  qrntest::RunResult r = qrntest::run("bash -c " + qrntest::shellQuote(cmd));

  EXPECT_EQ(r.exitCode, 0) << r.output;
  return img;
}

class FsProbe : public DiskReading
{
protected:
  void TearDown() override
  {
    qrnRegisterLayerCalls();             // every row back for the next case
    DiskReading::TearDown();
  }
};

TEST_F(FsProbe, AnEmptyRowReadsAsAnUnknownFilesystemAndLeavesTheOthers)
{
  struct Case
  {
    ULONG       emptied;                 // mode whose row is emptied
    USHORT      pid;                     // the partition of that filesystem
    const char *fsform;                  // with the row
    const char *label;
    const char *fsformWithout;           // without it
    const char *labelWithout;
  };
  const Case cases[] =
  {
    {QRNFS_EXT,  1, "EXT2",     "qext", "unknown",  ""},
    {QRNFS_EFAT, 2, "EFAT",     "QEX",  "EFAT",     ""},
    {QRNFS_NTFS, 3, "NTFS    ", "QNT",  "NTFS    ", ""},
  };
  std::string img = fpMakeDisk(scratch_);

  attach(img);
  for (const Case &c : cases)
  {
    SCOPED_TRACE("mode " + std::to_string(c.emptied));
    qrnRegisterLayerCalls();
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnNrPart, 3);
    EXPECT_STREQ(qrnGetPartInfo(c.pid)->fsform, c.fsform);
    EXPECT_STREQ(qrnGetPartInfo(c.pid)->label, c.label);

    qrnFsProbeRegister(c.emptied, QRNFSPROBE{});
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnNrPart, 3);
    EXPECT_STREQ(qrnGetPartInfo(c.pid)->fsform, c.fsformWithout);
    EXPECT_STREQ(qrnGetPartInfo(c.pid)->label, c.labelWithout);
    for (const Case &other : cases)
    {
      if (other.pid != c.pid)
      {
        EXPECT_STREQ(qrnGetPartInfo(other.pid)->fsform, other.fsform) << "PID " << other.pid;
        EXPECT_STREQ(qrnGetPartInfo(other.pid)->label, other.label) << "PID " << other.pid;
      }
    }
  }
}
}
