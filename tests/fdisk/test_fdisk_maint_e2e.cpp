// The whole-disk maintenance and listing commands end to end on images
// sfdisk writes at test time: what they change is read back by sfdisk and
// from the raw sectors, listings write nothing, and a read-only store is
// never written.
#include "tests/fdisk/disk_images.h"
#include "tests/fdisk/lvm_sectors.h"

#include <cstdint>
#include <vector>

using qrntest::contains;

namespace
{
const char *kTable = qrntest::kChainTable;

const char *kTwoActive = "label: dos\n"
                         "start=2048, size=8192, type=6, bootable\n"
                         "start=10240, size=8192, type=83, bootable\n";

// A listing command followed by "list": it shows the text and leaves
// exactly these PSNs in the sector list.
void expectListed(qrntest::DiskImages &disks, const char *command, const std::vector<const char *> &psns,
                  const char *shows)
{
  qrntest::RunResult r    = disks.quarn(command);
  std::string        list = r.output.substr(r.output.find("Executing: list"));

  SCOPED_TRACE(std::string(command) + "\n" + r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, shows));
  EXPECT_TRUE(contains(list, "SN list contains  : " + std::to_string(psns.size()) + " entries"));
  for (const char *psn : psns)
  {
    EXPECT_TRUE(contains(list, psn)) << psn;
  }
}

uint8_t entryByte(const std::string &sector, int slot, int offset)
{
  return (uint8_t)sector[446 + 16 * (size_t)slot + (size_t)offset];
}
}

TEST(FdiskMaint, InvalidDiskNumber)
{
  const struct { const char *command; int exitCode; } cases[] = {
    {"ntsign 9 0x1234", 231}, {"newmbr 9", 231}, {"cleanup 9", 0}, {"fixext 9 0f", 0}, {"alignext 9", 0},
  };
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  std::string before = disks.checksum();
  for (const auto &c : cases)
  {
    qrntest::RunResult r = disks.quarn(c.command);

    SCOPED_TRACE(std::string(c.command) + "\n" + r.output);
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_TRUE(contains(r.output, "Disknr is invalid : 9"));
  }
  EXPECT_EQ(before, disks.checksum());
}

// The type of the MBR's container entry (slot 2) and of the first EBR's
// link to the second one (slot 1).
TEST(FdiskMaint, FixExtChangesTheContainerEntries)
{
  const struct
  {
    const char *command;
    uint8_t     mbrType;
    uint8_t     linkType;
    const char *shows;
  } cases[] = {
    {"fixext 1 0f", 0x0F, 0x05, "change to 0f"},
    {"fixext 1 0f -a", 0x0F, 0x0F, "change to 0f"},
    {"fixext 1 0c", 0x05, 0x05, "New extended-type should only specify an extended container (05 / 0f)."},
    {"fixext 1 0c -e", 0x0C, 0x0C, "change to 0c"},
  };

  for (const auto &c : cases)
  {
    qrntest::DiskImages disks;

    disks.add("64M", kTable);
    qrntest::RunResult r = disks.quarn(c.command);

    SCOPED_TRACE(std::string(c.command) + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(contains(r.output, c.shows));
    EXPECT_EQ(c.mbrType, entryByte(disks.sector(0), 2, 4));
    EXPECT_EQ(c.linkType, entryByte(disks.sector(20480), 1, 4));
  }
}

TEST(FdiskMaint, CleanupKeepsTheFirstActivePrimary)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTwoActive);
  qrntest::RunResult r = disks.quarn("cleanup 1");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "reset multiple ACTIVE partitions!"));
  std::string mbr = disks.sector(0);
  EXPECT_EQ(0x80, entryByte(mbr, 0, 0));
  EXPECT_EQ(0x00, entryByte(mbr, 1, 0));
}

// sfdisk leaves 2048 sectors between an EBR and its logical; the first
// container moves to the track before the logical, which keeps its place.
TEST(FdiskMaint, AlignExtRecreatesTheFirstLogical)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  std::string        before = disks.tool("sfdisk -d");
  qrntest::RunResult r      = disks.quarn("alignext 1#alignext 1");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Container for logical partition 3 is already aligned"));
  std::string after = disks.tool("sfdisk -d");
  EXPECT_TRUE(contains(after, "5 : start=       22528, size=        8192, type=83")) << after;
  EXPECT_TRUE(contains(after, "6 : start=       32768, size=        8192, type=83")) << after;
  EXPECT_TRUE(contains(disks.tool("sfdisk --verify"), "No errors detected"));
  EXPECT_NE(before, after);
}

TEST(FdiskMaint, NewMbrWritesCodeAndKeepsOrClearsTheTable)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  std::string table = disks.tool("sfdisk -d");
  qrntest::RunResult r = disks.quarn("newmbr 1");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  std::string mbr = disks.sector(0);
  EXPECT_NE(std::string(440, '\0'), mbr.substr(0, 440));
  EXPECT_EQ(table, disks.tool("sfdisk -d"));

  r = disks.quarn("newmbr 1 -clean");
  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_EQ(std::string(64, '\0'), disks.sector(0).substr(446, 64));
  EXPECT_EQ(mbr.substr(0, 440), disks.sector(0).substr(0, 440));
}

// With disk 1 read-only the first write fails, and disk 2 is not touched.
TEST(FdiskMaint, NewMbrForAllDisksStopsAtTheFirstFailure)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  disks.add("64M", kTable);
  std::string before1 = disks.checksum(1);
  std::string before2 = disks.checksum(2);
  qrntest::RunResult r = disks.quarn("disk 1 -R#newmbr * -clean");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(219, r.exitCode);
  EXPECT_EQ(before1, disks.checksum(1));
  EXPECT_EQ(before2, disks.checksum(2));
}

TEST(FdiskMaint, NtSignSetsAndShowsTheSignature)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  qrntest::RunResult r = disks.quarn("ntsign 1 0x1234abcd");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(disks.tool("sfdisk --disk-id"), "0x1234abcd"));
  r = disks.quarn("ntsign 1 -query");
  EXPECT_TRUE(contains(r.output, "1234ABCD") || contains(r.output, "1234abcd")) << r.output;
}

// Each listing fills the sector list with the first sectors it shows.
TEST(FdiskMaint, ListingsFillTheSectorList)
{
  const struct { const char *command; std::vector<const char *> psns; const char *shows; } cases[] = {
    {"plist part#list", {"0x00000800", "0x00002800", "0x00005800", "0x00008000"}, "Partition PART ID : "},
    {"plist ebr#list", {"0x00005000", "0x00007800"}, "EBR  sect  EBR ID : "},
    {"plist free#list", {"0x00000000", "0x00004800", "0x0000A000"}, "Freespace FREE ID : "},
    {"plist mbr#list", {"0x00000800", "0x00002800"}, "MBR  sect"},
    {"plist boot#list", {"0x00000800"}, "Boot-sect PART ID : 1"},
  };
  qrntest::DiskImages disks;
  std::string         boot(512, '\0');

  disks.add("64M", kTable);
  boot.replace(0, 11, "\xEB\x3C\x90MSDOS5.0");
  boot[510] = '\x55';
  boot[511] = '\xAA';
  disks.poke(2048ull * 512, boot);               // the only partition with a boot record
  std::string before = disks.checksum();
  for (const auto &c : cases)
  {
    expectListed(disks, c.command, c.psns, c.shows);
  }
  EXPECT_EQ(before, disks.checksum());
}

// The LVM walk: l the DLAT and signature sectors, w the table sectors,
// with -r both; nothing is written.
TEST(FdiskMaint, PlistWalksTheLvmSectors)
{
  const struct { const char *command; std::vector<const char *> psns; } cases[] = {
    {"plist l#list", {"0x0000001F", "0x000027FF", "0x0000501F", "0x000077FF", "0x0000781F"}},
    {"plist w#list", {"0x00000000", "0x00005000", "0x00007800"}},
    {"plist w -r#list",
     {"0x00000000", "0x0000001F", "0x000027FF", "0x00005000", "0x0000501F", "0x000077FF", "0x00007800", "0x0000781F"}},
    {"lvmshow *#list", {"0x0000001F", "0x000027FF", "0x0000501F", "0x000077FF", "0x0000781F"}},
  };
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  std::string before = disks.checksum();
  for (const auto &c : cases)
  {
    expectListed(disks, c.command, c.psns, "");
  }
  EXPECT_EQ(before, disks.checksum());
}

// L clears the DLATs, S the signature sectors as well, P with them the
// tables; every other sector stays.
TEST(FdiskMaint, PclearClearsTheLvmSectors)
{
  const struct { const char *command; bool dlats, signatures, tables; } cases[] = {
    {"pclear 1 L", true, false, false},
    {"pclear 1 LS", true, true, false},
    {"pclear 1 L S P", true, true, true},
  };
  const std::string zero(512, '\0');

  for (const auto &c : cases)
  {
    qrntest::DiskImages disks;

    qrntest::addLvmDisk(disks);
    std::string        data = disks.sector(10238);
    qrntest::RunResult r    = disks.quarn(c.command);

    SCOPED_TRACE(std::string(c.command) + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    for (uint64_t psn : qrntest::kDlats)
    {
      EXPECT_EQ(c.dlats, disks.sector(psn) == zero) << psn;
    }
    for (uint64_t psn : qrntest::kSignatures)
    {
      EXPECT_EQ(c.signatures, disks.sector(psn) == zero) << psn;
    }
    for (uint64_t psn : {0ull, 20480ull, 30720ull})
    {
      EXPECT_EQ(c.tables, disks.sector(psn) == zero) << psn;
    }
    EXPECT_EQ(data, disks.sector(10238));
  }
}

TEST(FdiskMaint, PtShowsTheTableSectorOfAPartition)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  qrntest::RunResult r = disks.quarn("pt 4#pt *");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(2, qrne2e::occurrences(r.output, "PartTable for PID : 4 on disk 1"));
  EXPECT_EQ(1, qrne2e::occurrences(r.output, "PartTable for PID : 1 on disk 1"));
}

TEST(FdiskMaint, PclearClearsTablesOrBootRecords)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  std::string boot(512, '\x5A');
  boot[510] = '\x55';
  boot[511] = '\xAA';
  disks.poke(2048ull * 512, boot);

  qrntest::RunResult r = disks.quarn("pclear 1 B");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(std::string(512, '\0'), disks.sector(2048));
  EXPECT_NE(std::string(512, '\0'), disks.sector(0));

  r = disks.quarn("pclear 1 P");
  EXPECT_EQ(0, r.exitCode) << r.output;
  for (uint64_t psn : {0ull, 20480ull, 30720ull})
  {
    EXPECT_EQ(std::string(512, '\0'), disks.sector(psn)) << psn;
  }
}

// 20 GiB as sfdisk lays it out with 255 heads and 63 sectors; every CHS
// byte pair scrambled (so the geometry is set, not guessed from them),
// sfdisk's own bytes come back.
TEST(FdiskMaint, FixChsRestoresWhatSfdiskWrote)
{
  const uint64_t      tables[] = {0, 1028160, 20980952};
  qrntest::DiskImages disks;

  disks.add("20G", "label: dos\nstart=63, size=1028097, type=83\nstart=1028160, size=30000000, type=5\n"
                   "start=1028223, size=1028097, type=83\nstart=20980953, size=1028097, type=83\n");
  std::string pristine;
  for (uint64_t psn : tables)
  {
    pristine += disks.sector(psn);
    for (int e = 0; e < 2; e++)
    {
      if (entryByte(disks.sector(psn), e, 4) != 0)
      {
        disks.poke(psn * 512 + 446 + 16 * (uint64_t)e + 1, "\x11\x22\x33");
        disks.poke(psn * 512 + 446 + 16 * (uint64_t)e + 5, "\x44\x55\x66");
      }
    }
  }
  qrntest::RunResult r = disks.quarn("geo 2611 255 63 -d:1#fixchs 1 -c:0");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "had incorrect CHS values, and is updated"));
  std::string now;
  for (uint64_t psn : tables)
  {
    now += disks.sector(psn);
  }
  EXPECT_TRUE(now == pristine);

  // the second logical begins at cylinder 1306: each style's form for it
  const struct { const char *style; std::string chs; } styles[] = {
    {"2", "\xFF\xFF\xFF"}, {"1", std::string("\x01\xC1\xFF", 3)}, {"0", "\xFE\xFF\xFF"},
  };
  for (const auto &c : styles)
  {
    r = disks.quarn(std::string("geo 2611 255 63 -d:1#fixchs 1 -c:") + c.style);
    EXPECT_EQ(c.chs, disks.sector(tables[2]).substr(446 + 1, 3)) << c.style;
  }
}

// Declining the question for one disk leaves all its table sectors alone
// without asking again for each EBR, and the next disk is still asked.
TEST(FdiskMaint, FixChsDeclinedSkipsThatDiskOnly)
{
  const uint64_t      tables[] = {0, 20480, 30720};
  qrntest::DiskImages disks;

  for (size_t disk : {1, 2})
  {
    disks.add("64M", kTable);
    for (uint64_t psn : tables)
    {
      disks.poke(psn * 512 + 446 + 1, "\x11\x22\x33", disk);
    }
  }
  std::string        first  = disks.checksum(1);
  std::string        second = disks.checksum(2);
  qrntest::RunResult r      = disks.answered("fixchs * -c:0", "n\ny\n");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(2u, qrntest::countOf(r.output, "Update partition-table CHS fields to use"));
  EXPECT_TRUE(contains(r.output, "at MBR at sector 0x00 on disk 2 ?"));
  EXPECT_EQ(first, disks.checksum(1));
  EXPECT_NE(second, disks.checksum(2));
  for (uint64_t psn : tables)
  {
    EXPECT_NE("\x11\x22\x33", disks.sector(psn, 2).substr(446 + 1, 3)) << psn;
  }
}

// A read-only disk refuses every edit.
TEST(FdiskMaint, ReadOnlyStoreIsNeverWritten)
{
  const struct { const char *table; const char *command; int exitCode; const char *shows; } cases[] = {
    {kTable, "fixchs 1 -c:2", 219, ""},
    {kTable, "pclear 1 P", 219, ""},
    {kTable, "fixext 1 0f", 219, ""},
    {kTable, "alignext 1", 250, ", no changes made"},
    {kTwoActive, "cleanup 1", 250, ", no changes made"},
    {kTable, "newmbr 1", 219, ""},
    {kTable, "ntsign 1 0x11223344", 219, ""},
  };

  for (const auto &c : cases)
  {
    qrntest::DiskImages disks;

    disks.add("64M", c.table);
    std::string        before = disks.checksum();
    qrntest::RunResult r      = disks.quarn(std::string("disk 1 -R#") + c.command);

    SCOPED_TRACE(std::string(c.command) + "\n" + r.output);
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_TRUE(contains(r.output, c.shows));
    EXPECT_EQ(before, disks.checksum());
  }
}
