// Disk, partition and type arguments on a small model of three disks.
#include "partition/partarg.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "partition/diskinfo.h"
#include "partition/gpttypes.h"
#include "partition/cbinfo.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/store.h"
#include "tests/partition/diskmodel.h"
#include "tests/support/capture.h"
#include "tests/support/withcommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Disks 1 to 3; disk 2 holds PIDs 5 to 8.  PID 3 is drive C:, PID 6 D:.
class Model : public DiskModelTest
{
protected:
  void SetUp() override
  {
    memset(disks_, 0, sizeof(disks_));
    memset(parts_, 0, sizeof(parts_));
    for (USHORT pid = 1; pid <= 8; pid++)
    {
      parts_[pid - 1].id     = pid;
      parts_[pid - 1].disknr = (pid < 5) ? 1 : (pid < 9) ? 2 : 3;
    }
    strcpy(parts_[2].drive, "C:");
    strcpy(parts_[5].drive, "D:");
    disks_[1].firstpart = 1;
    disks_[2].firstpart = 5;
    disks_[3].firstpart = 0;
    useModel(disks_, 3, parts_, 8);
    sti[qrntGetDefaultStore()].Fsi.disknr = 2;
    sti[qrntGetDefaultStore()].Fsi.partid = 0;
    bmgr_       = qrna->bmgrDisk;
    autoPid_    = qrna->autoPid;
    batch_      = qrna->batch;
    qrna->batch = 1;
  }

  void TearDown() override
  {
    qrna->bmgrDisk = bmgr_;
    qrna->autoPid  = autoPid_;
    qrna->batch    = batch_;
    DiskModelTest::TearDown();
  }

  QRNDISKINFO disks_[4];
  QRNPARTINFO parts_[8];
  USHORT      bmgr_ = 0;
  USHORT      autoPid_ = 0;
  ULN64       batch_ = 0;
};

TEST_F(Model, DiskArguments)
{
  struct
  {
    const char *spec;
    USHORT      disk;
  } cases[] = {
    {"", 0xFFFF}, {"*", 0xFFFF}, {"0", 0xFFFF}, {"*2", 2}, {"02", 2}, {"3", 3}, {".", 2},
    {"x", 2},     {"b", 2},      {"-1", 0xFFFF}, {"65535", 0xFFFF}, {"7", 7},
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ(c.disk, qrnParseDiskSpec(c.spec, nullptr)) << "'" << c.spec << "'";
  }
  EXPECT_EQ(0xFFFF, qrnParseDiskSpec(nullptr, nullptr));
  qrna->bmgrDisk = 3;
  EXPECT_EQ(3, qrnParseDiskSpec("B", nullptr));
  sti[qrntGetDefaultStore()].Fsi.disknr = 0;
  EXPECT_EQ(1, qrnParseDiskSpec(".", nullptr));           // no current disk: disk 1
}

TEST_F(Model, DiskRanges)
{
  struct
  {
    const char *spec;
    USHORT      first, last;
  } cases[] = {{"7", 7, 0}, {"*", 1, 3}, {"", 1, 3}, {"2", 2, 2}, {"3", 3, 3}, {".", 2, 2}};

  for (const auto &c : cases)
  {
    USHORT last = 99;

    EXPECT_EQ(c.first, qrnParseDiskSpec(c.spec, &last)) << c.spec;
    EXPECT_EQ(c.last, last) << c.spec;
  }
}

TEST_F(Model, DiskNumberFromTheCommandOption)
{
  withCommand("map -d:3", [] { EXPECT_EQ(3, qrnGetDiskNumber('d', "1", "2", FALSE)); });
  withCommand("map -d", [] { EXPECT_EQ(2, qrnGetDiskNumber('d', "1", "3", FALSE)); });
  withCommand("map", [] { EXPECT_EQ(3, qrnGetDiskNumber('d', "1", "3", FALSE)); });
  withCommand("map", [] { EXPECT_EQ(1, qrnGetDiskNumber('d', "1", "", FALSE)); });
  withCommand("map", [] { EXPECT_EQ(0xFFFF, qrnGetDiskNumber('d', "*", nullptr, FALSE)); });
}

TEST_F(Model, PartitionSpecifications)
{
  struct
  {
    const char *spec;
    USHORT      disk;
    USHORT      pid;
  } cases[] = {
    {"3,r", 2, 7}, {"3", 2, 3}, {"3", 1, 3}, {"1,r", 3, 1}, {".", 2, 0}, {"d", 1, 6}, {"C:", 1, 3},
    {"z", 1, 0},   {"99", 1, 0}, {"9,r", 2, 0},
  };

  for (const auto &c : cases)
  {
    QRNPARTINFO *p = reinterpret_cast<QRNPARTINFO *>(1);

    SCOPED_TRACE(c.spec);
    EXPECT_EQ(c.pid, qrnParsePartSpec(c.spec, c.disk, &p));
    EXPECT_EQ((c.pid != 0) ? &parts_[c.pid - 1] : nullptr, p);
  }

  QRNPARTINFO *p = nullptr;
  EXPECT_EQ(0xFFFF, qrnParsePartSpec("*", 2, &p));
  EXPECT_EQ(&parts_[0], p);
  EXPECT_EQ(0xFFFF, qrnParsePartSpec("0", 2, nullptr));
}

TEST_F(Model, PartitionFromTheOption)
{
  withCommand("part", [] { EXPECT_EQ(0, qrnParsePartSpec("", 2, nullptr)); });
  withCommand("part -p:4", [] { EXPECT_EQ(4, qrnParsePartSpec(nullptr, 2, nullptr)); });
  withCommand("part -p:3,r", [] { EXPECT_EQ(7, qrnParsePartSpec("", 2, nullptr)); });
  qrna->autoPid = 5;
  withCommand("part -p:AUTO", [] { EXPECT_EQ(5, qrnParsePartSpec("", 2, nullptr)); });
  sti[qrntGetDefaultStore()].Fsi.partid = 2;
  withCommand("part -p:auto", [] { EXPECT_EQ(2, qrnParsePartSpec("", 2, nullptr)); });
}

TEST_F(Model, MbrTypeNumbersAndNames)
{
  struct
  {
    const char *spec;
    BYTE        type;
  } cases[] = {
    {"", 0},         {"7", 0x07},      {"0x83", 0x83},  {"83", 0x53},   {"ef", 0xEF},   {"0t10", 10},
    {"EXT3", 0x83},  {"ext4", 0x83},   {"fat16", 0x06}, {"FAT12", 0x01}, {"fat", 0x06}, {"Fat32", 0x0B},
    {"linux", 0x83}, {"reiserfs", 0x83}, {"lvm", 0x35}, {"jfs", 0x35},  {"GPT", 0xEE},  {"guard", 0xEE},
    {"bmgr", 0x0A},  {"cont", 0x05},   {"bigx", 0x0F},  {"swap", 0x82}, {"beos", 0xEB}, {"ntfs", 0x07},
    {"131", 0xDF},   {"0083", 0xDF},   {"linuxes", 0xDF}, {"hpfs2", 0xDF},
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ(c.type, qrnParsePartType(c.spec, nullptr)) << "'" << c.spec << "'";
  }
  OvSetNumberRadix(QRN_RCLASS_PTYPE);
  EXPECT_EQ(0x83, qrnParsePartType("83", nullptr));
  EXPECT_EQ(0x10, qrnParsePartType("0t16", nullptr));
}

TEST_F(Model, UnknownTypeNameWarnsOnlyWithoutCreateInformation)
{
  QRNCBINFO          cbi = {};
  qrntest::PrintCapture out;

  EXPECT_EQ(0xDF, qrnParsePartType("junk", nullptr));
  EXPECT_NE(std::string::npos, out.text().find("Symbolic partition-type 'junk' is unknown"));
  EXPECT_NE(std::string::npos, out.text().find("Type 0xdf = Quarn-TMP will be used."));
  out.clear();
  EXPECT_EQ(0xDF, qrnParsePartType("junk", &cbi));
  EXPECT_EQ("", out.text());
}

TEST_F(Model, FatTypeBySizeAndLastCylinder)
{
  QRNPARTINFO area = {};
  QRNCBINFO   cbi  = {};
  const ULN64 mib  = 2048;                    // sectors of 512 bytes

  area.cylsize  = 16065;
  area.bpsector = 512;
  cbi.partInfo  = &area;
  struct
  {
    const char *name;
    ULN64       start;
    ULONG       mibs;
    BYTE        type;
  } cases[] = {
    {"fat", 63, 20, 0x04},        {"fat", 63, 10, 0x01},         {"fat", 63, 100, 0x06},
    {"fat", 63, 3000, 0x0B},      {"fat", 16065 * 1100, 3000, 0x0C}, {"fat", 16065 * 1100, 100, 0x0E},
    {"fat16", 63, 20, 0x04},      {"fat16", 63, 100, 0x06},      {"fat16", 16065 * 1100, 100, 0x0E},
    {"fat32", 63, 100, 0x0B},     {"fat32", 16065 * 1100, 100, 0x0C}, {"fat12", 16065 * 1100, 3000, 0x01},
  };

  for (const auto &c : cases)
  {
    cbi.sn = c.start;
    cbi.nr = (ULONG)(c.mibs * mib);
    EXPECT_EQ(c.type, qrnParsePartType(c.name, &cbi)) << c.name << " " << c.mibs << " MiB at " << c.start;
  }
  area.bpsector = 4096;                       // the record's sector size counts
  cbi.sn = 63;
  cbi.nr = 20 * 256;
  EXPECT_EQ(0x04, qrnParsePartType("fat", &cbi));
}

TEST_F(Model, GptTypeNamesAndCodes)
{
  struct
  {
    const char *spec;
    const BYTE *guid;
  } cases[] = {
    {"EFAT", qrnGuid_WINDOWS_BASIC_DATA}, {"07", qrnGuid_WINDOWS_BASIC_DATA},  {"0700", qrnGuid_WINDOWS_BASIC_DATA},
    {"efi", qrnGuid_EFI_SYSTEM},          {"ef00", qrnGuid_EFI_SYSTEM},        {"0xEF00", qrnGuid_EFI_SYSTEM},
    {"ef02", qrnGuid_EFI_SYSTEM},         {"EF", qrnGuid_EFI_SYSTEM},          {"BIOS", qrnGuid_BIOS_BOOT},
    {"bb", qrnGuid_BIOS_BOOT},            {"FAT32", qrnGuid_WINDOWS_BASIC_DATA}, {"ntfs", qrnGuid_WINDOWS_BASIC_DATA},
    {"windows", qrnGuid_WINDOWS_BASIC_DATA}, {"recovery", qrnGuid_WINDOWS_RECOVERY}, {"27", qrnGuid_WINDOWS_RECOVERY},
    {"swap", qrnGuid_LINUX_SWAP},         {"8200", qrnGuid_LINUX_SWAP},        {"8302", qrnGuid_LINUX_HOME},
    {"home", qrnGuid_LINUX_HOME},         {"8303", qrnGuid_LINUX_ROOT_X86_32}, {"ROOT64", qrnGuid_LINUX_ROOT_X86_64},
    {"8306", qrnGuid_LINUX_SRV_DATA},     {"dmcrypt", qrnGuid_LINUX_PLAIN_DMCRYPT}, {"8309", qrnGuid_LINUX_LUKS},
    {"8300", qrnGuid_LINUX_DATA},         {"LINUX", qrnGuid_LINUX_DATA},       {"ext4", qrnGuid_LINUX_DATA},
    {"raid", qrnGuid_LINUX_RAID},         {"fd00", qrnGuid_LINUX_RAID},        {"APPLE", qrnGuid_APPLE_BOOT},
    {"ab00", qrnGuid_APPLE_BOOT},         {"apfs", qrnGuid_APFS_CONTAINER},    {"0xAF73", qrnGuid_APFS_CONTAINER},
    {"73", qrnGuid_APFS_CONTAINER},       {"af00", qrnGuid_MAC_OS_X_HFS_PLUS}, {"hfs+", qrnGuid_MAC_OS_X_HFS_PLUS},
  };

  for (const auto &c : cases)
  {
    char buffer[64];
    char expected[64] = "";

    snprintf(buffer, sizeof(buffer), "%s", c.spec);
    (void)qrntrFsUuidValue(expected, c.guid, TRUE);
    EXPECT_TRUE(qrnParseGptType(buffer)) << c.spec;
    EXPECT_STREQ(expected, buffer) << c.spec;
  }

  const char *kept[] = {"", "{0fc63daf-8483-4772-8e79-3d69d8477de4}", "{ABCDEF01-2345-6789-ABCD-EF0123456789}"};
  for (const char *k : kept)
  {
    char buffer[64];

    snprintf(buffer, sizeof(buffer), "%s", k);
    EXPECT_TRUE(qrnParseGptType(buffer)) << k;
    EXPECT_STREQ(k, buffer);
  }

  const char *refused[] = {"8e00", "junk", "0x", "{0fc63daf-8483-4772-8e79-3d69d8477de}"};
  for (const char *r : refused)
  {
    char buffer[64];

    snprintf(buffer, sizeof(buffer), "%s", r);
    EXPECT_FALSE(qrnParseGptType(buffer)) << r;
    EXPECT_STREQ(r, buffer);
  }
}
}
