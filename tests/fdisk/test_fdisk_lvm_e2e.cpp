// The disk level of the LVM command and the DLAT clean-up after a delete,
// end to end on sfdisk images whose LVM sectors the test writes and checks
// from the layouts, with its own CRC.
#include "tests/fdisk/disk_images.h"
#include "tests/fdisk/lvm_sectors.h"

#include <cstdint>

using qrntest::contains;
using qrntest::countOf;
using qrntest::le32;
using qrntest::lvmSealed;

namespace
{
const uint64_t kAllLvm[] = {31, 10239, 20511, 30719, 30751};
}

// Every LVM sector is checked; a damaged CRC is corrected and nothing
// else of the sector changes; -R reports and writes nothing.
TEST(FdiskLvm, CrcCheckReportsAndCorrects)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  std::string        table  = disks.tool("sfdisk -d");
  std::string        before = disks.checksum();
  qrntest::RunResult r      = disks.quarn("lvm -c");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(3u, countOf(r.output, "LVM-DLAT   disk 1 : "));
  EXPECT_EQ(2u, countOf(r.output, "LVM-BBR    disk 1 : "));
  EXPECT_EQ(5u, countOf(r.output, "=  OK\n"));
  EXPECT_EQ(before, disks.checksum());

  std::string good = disks.sector(20511);
  disks.poke(20511 * 512 + 8, "\x01\x02\x03\x04");
  std::string damaged = disks.checksum();
  r = disks.quarn("lvm -c -R");
  EXPECT_TRUE(contains(r.output, "LVM Read-only mode, no changes made!")) << r.output;
  EXPECT_EQ(damaged, disks.checksum());

  r = disks.quarn("lvm -c");
  EXPECT_TRUE(contains(r.output, "CRC: 0x04030201 => 0x")) << r.output;
  EXPECT_TRUE(contains(r.output, "CRC corrected now : ")) << r.output;
  EXPECT_EQ(good, disks.sector(20511));
  EXPECT_EQ(table, disks.tool("sfdisk -d"));
}

// A DLAT entry whose partition is gone is removed only after its question.
TEST(FdiskLvm, ObsoleteEntryGoesOnlyAfterItsQuestion)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  disks.poke(30751 * 512, qrntest::dlatSector(0x11110001, 64, 64, 32,
                                              {{0, 0x10008000, 8192, 32768, 0, "", "P06"},
                                               {0, 0x1000C000, 4096, 49152, 0, "", "GONE"}}));
  std::string        before = disks.checksum();
  qrntest::RunResult r      = disks.answered("lvm -c", "n\n");

  SCOPED_TRACE(r.output);
  EXPECT_TRUE(contains(r.output, "Obsolete entry 1 found in LVM DLAT info sector 0x0000781F on disk 1."));
  EXPECT_EQ(before, disks.checksum());

  r = disks.answered("lvm -c", "y\n");
  SCOPED_TRACE(r.output);
  EXPECT_TRUE(contains(r.output, "LVM-info   disk 1 : Removed obsolete entry from : 0x0000781F"));
  std::string dlat = disks.sector(30751);
  EXPECT_EQ(std::string(60, '\0'), dlat.substr(0x3C + 60, 60));
  EXPECT_EQ(32768u, le32(dlat, 0x3C + 0x0C));
  EXPECT_TRUE(lvmSealed(dlat));
}

TEST(FdiskLvm, DiskNameAndGeometry)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  std::string        table = disks.tool("sfdisk -d");
  qrntest::RunResult r     = disks.quarn("lvm -n:DISK1");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  for (uint64_t psn : kAllLvm)
  {
    std::string s     = disks.sector(psn);
    size_t      field = (s[0] == '\x02') ? 0x24 : 0x19F;

    EXPECT_EQ(std::string("DISK1") + std::string(15, '\0'), s.substr(field, 20)) << psn;
    EXPECT_TRUE(lvmSealed(s)) << psn;
  }
  EXPECT_EQ(0x11110001u, le32(disks.sector(31), 0x0C));    // the serials read from the disk stay
  EXPECT_EQ(table, disks.tool("sfdisk -d"));

  std::string before = disks.checksum();
  r = disks.quarn("lvm -G");
  EXPECT_EQ(3u, countOf(r.output, "OK, no change needed.")) << r.output;
  EXPECT_EQ(before, disks.checksum());

  std::string dlat = disks.sector(31);
  qrntest::putLe32(dlat, 0x18, 1023);
  qrntest::putLe32(dlat, 0x1C, 255);
  qrntest::putLe32(dlat, 0x20, 63);
  qrntest::sealLvm(dlat);
  disks.poke(31 * 512, dlat);
  r = disks.quarn("geo 64 64 32 -d:1#lvm -G");   // the reader takes a DLAT's geometry as the disk's
  EXPECT_TRUE(contains(r.output, "Cyl:  1023 H:255 S:63  => Cyl:    64 H: 64 S:32")) << r.output;
  dlat = disks.sector(31);
  EXPECT_EQ(64u, le32(dlat, 0x18));
  EXPECT_EQ(64u, le32(dlat, 0x1C));
  EXPECT_EQ(32u, le32(dlat, 0x20));
  EXPECT_TRUE(lvmSealed(dlat));

  // a partition argument is refused with the usage for the disk-level
  // options
  before = disks.checksum();
  r      = disks.quarn("lvm 1 -c");
  EXPECT_TRUE(contains(r.output, "if a partition is specified!")) << r.output;
  EXPECT_EQ(before, disks.checksum());
}

// -C erases the signature sector of a partition that is no longer of type
// 0x35 and leaves the one of the volume that still is.
TEST(FdiskLvm, CompatibilityEraseOfFormerVolumes)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  ASSERT_EQ(0, qrntest::run("sfdisk -q --part-type " + qrntest::shellQuote(disks.path()) + " 1 7").exitCode);
  std::string        logical = disks.sector(30719);
  qrntest::RunResult r       = disks.quarn("lvm -C");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Sector CLEARED to : 0xF6 pattern, forcing a Compatibility Volume."));
  EXPECT_FALSE(contains(r.output, "can not be read!"));
  EXPECT_EQ(std::string(512, '\xF6'), disks.sector(10239));
  EXPECT_EQ(logical, disks.sector(30719));
}

// Deleting a primary of an LVM disk drops its DLAT entry without a question
// and keeps the others.
TEST(FdiskLvm, DeleteDropsTheDlatEntry)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  std::string        kept = disks.sector(31).substr(0x3C, 60);
  qrntest::RunResult r    = disks.answered("delete 2 1", "y\n");

  SCOPED_TRACE(r.output);
  EXPECT_TRUE(contains(r.output, "Partition deleted"));
  EXPECT_EQ(1u, countOf(r.output, "[Y/N]"));    // the delete's own question only
  std::string dlat = disks.sector(31);
  EXPECT_EQ(kept, dlat.substr(0x3C, 60));
  EXPECT_EQ(std::string(60, '\0'), dlat.substr(0x3C + 60, 60));
  EXPECT_TRUE(lvmSealed(dlat));
}

// A read-only store keeps every LVM sector, and the disk name the model
// holds stays the one on disk.
TEST(FdiskLvm, ReadOnlyStoreIsNeverWritten)
{
  for (const char *command : {"lvm -n:NEWNAME", "lvm -c", "lvm -G"})
  {
    qrntest::DiskImages disks;

    qrntest::addLvmDisk(disks);
    disks.poke(20511 * 512 + 8, "\x01\x02\x03\x04");
    std::string dlat = disks.sector(31);
    qrntest::putLe32(dlat, 0x18, 1000);
    qrntest::sealLvm(dlat);
    disks.poke(31 * 512, dlat);
    std::string        before = disks.checksum();
    qrntest::RunResult r      = disks.quarn(std::string("disk 1 -R#") + command);

    SCOPED_TRACE(std::string(command) + "\n" + r.output);
    EXPECT_EQ(before, disks.checksum());

    // a write allowed afterwards does not carry the refused name along
    r = disks.quarn(std::string("disk 1 -R#") + command + "#store a -R-#lvm -n");
    EXPECT_EQ(std::string("TESTDISK") + std::string(12, '\0'), disks.sector(31).substr(0x24, 20)) << r.output;
  }
}
