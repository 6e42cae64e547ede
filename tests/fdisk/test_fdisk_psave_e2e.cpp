// Partition-information save files end to end: the file psave writes is
// decoded here byte by byte, prestore puts every saved sector back after
// the tables were wiped (cmp, sfdisk, sgdisk), and a file that is not a
// save file never reaches the disk.
#include "tests/fdisk/disk_images.h"

#include <cstdint>
#include <cstring>

using qrntest::contains;

namespace
{
const char *kTable = qrntest::kChainTable;

// Goes from the highest byte down, so the byte at s[at] ends up lowest: 00 50 00 00 gives 0x5000,
// 20480. The cast keeps bytes from 0x80 up from being sign-extended. The caller must keep at +
// bytes within the string and bytes at 8 or less.
uint64_t le(const std::string &s, size_t at, int bytes)
{
  uint64_t v = 0;

  for (int i = bytes - 1; i >= 0; i--)
  {
    v = (v << 8) | (uint8_t)s[at + (size_t)i];
  }
  return v;
}

// A group is a 256-byte descriptor with count sectors of 512 bytes directly behind it. The raw
// descriptor is kept as well, so a test can check fields that are not decoded into members.
struct Group
{
  char        type;
  uint64_t    psn;
  uint32_t    count;
  std::string descriptor;
  std::string sectors;
};

// The groups of a save file, decoded as the format gives them.
std::vector<Group> groups(const std::string &file)
{
  std::vector<Group> all;

  // Groups begin behind the 512-byte header. Less than a whole descriptor at the end is left
  // unread, and a count of 0 still moves on by 256, so the loop ends.
  for (size_t at = 512; at + 256 <= file.size();)
  {
    Group g;

    g.descriptor = file.substr(at, 256);
    g.type       = g.descriptor[8];
    g.count      = (uint32_t)le(g.descriptor, 4, 4);
    g.psn        = le(g.descriptor, 216, 8);
    // substr stops at the end of the file, so a cut group gives fewer bytes than count asks for
    // instead of an exception.
    g.sectors    = file.substr(at + 256, 512 * (size_t)g.count);
    all.push_back(g);
    at += 256 + 512 * (size_t)g.count;
  }
  return all;
}

std::string letters(const std::vector<Group> &all)
{
  std::string s;

  for (const Group &g : all)
  {
    s += g.type;
  }
  return s;
}

void zero(qrntest::DiskImages &disks, uint64_t psn, size_t count, size_t disk = 1)
{
  disks.poke(psn * 512, std::string(512 * count, '\0'), disk);
}
}

TEST(FdiskPsave, FileHoldsHeaderAndEveryGroup)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  qrntest::RunResult r = disks.quarn("psave 1 before \"layout\"");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Saving for disk 1 : reebbbb  done saving."));
  EXPECT_TRUE(contains(r.output, "Sectors saved are : 3 MBR/EBR or LVM and 4 boot sectors in 'before.pd1'"));

  std::string file = qrntest::readFile(disks.dir.file("before.pd1"));
  // The fixed offsets below, up to byte 484, are read without a range check, so a short file has
  // to end the test here.
  ASSERT_GT(file.size(), 512u);
  EXPECT_EQ(0u, file.find("Saved disk sectors (MBR/EBR, BOOTREC, no LVM)\r\n"));
  EXPECT_TRUE(contains(file.substr(0, 383), "Psave MBR disk:1 on "));
  EXPECT_EQ(0x1A, file[383]);
  EXPECT_EQ(0xFACE5AFEu, le(file, 384, 8));
  EXPECT_EQ(0xDEADBEEFu, le(file, 392, 8));
  uint64_t heads = le(file, 412, 4), sects = le(file, 416, 4);
  EXPECT_NE(0u, le(file, 408, 4));
  EXPECT_EQ(heads * sects, le(file, 434, 4));
  EXPECT_EQ(131072u, le(file, 438, 8));
  EXPECT_EQ(512u, le(file, 483, 2));

  std::vector<Group> all = groups(file);
  // The table sectors come first, r at 0 and e at 20480 and 30720, then the boot sectors of the
  // four partitions, so the order is not ascending. The check of the letters below also keeps i
  // inside this array.
  const uint64_t     psns[] = {0, 20480, 30720, 2048, 10240, 22528, 32768};
  ASSERT_EQ("reebbbb", letters(all));
  for (size_t i = 0; i < all.size(); i++)
  {
    const Group &g = all[i];
    char         text[40];

    SCOPED_TRACE(i);
    EXPECT_EQ(psns[i], g.psn);
    EXPECT_EQ(psns[i], le(g.descriptor, 0, 4));
    EXPECT_EQ(1u, g.count);
    EXPECT_EQ(1, g.descriptor[9]);
    EXPECT_EQ(200u, le(g.descriptor, 12, 4));
    // Both texts fill their fields exactly, without a terminating zero: "PSN = 0x" and 8 digits
    // make 16 characters, the 64-bit form makes 16 + 16 = 32.
    snprintf(text, sizeof(text), "PSN = 0x%8.8x", (unsigned)g.psn);
    EXPECT_EQ(text, g.descriptor.substr(32, 16));
    snprintf(text, sizeof(text), "PSN (64bit) = 0x%16.16llx", (unsigned long long)g.psn);
    EXPECT_EQ(text, g.descriptor.substr(224, 32));
    // Boot sector groups are numbered from 1: the first is at index 3, so i - 2 runs from 1 to 4.
    // The table groups hold 0.
    EXPECT_EQ(g.type == 'b' ? i - 2 : 0u, le(g.descriptor, 48, 2));
    EXPECT_TRUE(g.sectors == disks.sector(g.psn));
  }
}

// Both headers and the whole arrays, also for an entry in slot 5 only and
// when the disk model works from the alternate header.
TEST(FdiskPsave, GptGroupsCoverBothArrays)
{
  for (bool damaged : {false, true})
  {
    qrntest::DiskImages disks;

    disks.add("64M");
    // Only slot 5 is used, so four empty entries precede it, and a save that stopped at the first
    // empty one would fail the comparison.
    ASSERT_EQ(0, qrntest::run("sgdisk -o -n 5:2048:+10M " + qrntest::shellQuote(disks.path()) + " >/dev/null")
                   .exitCode);
    if (damaged)
    {
      zero(disks, 1, 1);
    }
    qrntest::RunResult r = disks.quarn("psave 1 g");
    SCOPED_TRACE(r.output);
    std::vector<Group> all = groups(qrntest::readFile(disks.dir.file("g.pd1")));
    // The MBR, the primary header and its array, then the backup header in the last sector and its
    // array directly before it. 128 entries of 128 bytes are 32 sectors, which puts the backup
    // array at 131039 to 131070.
    const uint64_t at[]    = {0, 1, 2, 131071, 131071 - 32};
    const uint32_t count[] = {1, 1, 32, 1, 32};
    // the boot records follow: of the GPT partition, and without the
    // primary header also of the guard partition
    ASSERT_EQ("rGgGg", letters(all).substr(0, 5));
    for (size_t i = 0; i < 5; i++)
    {
      std::string disk;

      for (uint32_t n = 0; n < count[i]; n++)
      {
        disk += disks.sector(at[i] + n);
      }
      EXPECT_EQ(at[i], all[i].psn) << i;
      EXPECT_EQ(count[i], all[i].count) << i;
      EXPECT_TRUE(all[i].sectors == disk) << i;
    }
  }
}

TEST(FdiskPsave, RestorePutsEverySavedSectorBack)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  disks.add("64M");
  ASSERT_EQ(0, qrntest::run("sgdisk -o -n 1:2048:+10M -n 2:0:+8M " + qrntest::shellQuote(disks.path(2)) +
                            " >/dev/null").exitCode);
  std::string mbr = disks.tool("sfdisk -d"), gpt = disks.tool("sgdisk -p", 2);
  std::string image1 = qrntest::readFile(disks.path(1)), image2 = qrntest::readFile(disks.path(2));
  ASSERT_EQ(0, disks.quarn("psave * test").exitCode);
  for (uint64_t psn : {0, 20480, 30720})
  {
    zero(disks, psn, 1);
  }
  // 34 sectors from 0 cover the MBR, the header and the 32-sector array; the last 33, from 131039,
  // cover the backup array and header. No copy of the GPT is left, so only the save file can bring
  // it back.
  zero(disks, 0, 34, 2);
  zero(disks, 131072 - 33, 33, 2);

  qrntest::RunResult r = disks.quarn("prestore * test -c-");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(qrntest::readFile(disks.path(1)) == image1);
  EXPECT_TRUE(qrntest::readFile(disks.path(2)) == image2);
  EXPECT_EQ(mbr, disks.tool("sfdisk -d"));
  EXPECT_EQ(gpt, disks.tool("sgdisk -p", 2));
  EXPECT_TRUE(contains(disks.tool("sgdisk -v", 2), "No problems found"));
}

TEST(FdiskPsave, ListSelectAndRestoreToAnotherDisk)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  disks.add("64M", kTable);
  ASSERT_EQ(0, disks.quarn("psave 1 before").exitCode);
  for (size_t disk : {1, 2})
  {
    for (uint64_t psn : {0, 20480, 30720})
    {
      zero(disks, psn, 1, disk);
    }
  }
  std::string wiped = disks.checksum(1);

  qrntest::RunResult r = disks.quarn("prestore 1 before.pd1 -l");
  EXPECT_EQ(7, qrne2e::occurrences(r.output, "Sector to restore : ")) << r.output;
  EXPECT_TRUE(contains(r.output, "at PSN: 0x000000005000 size: 1 sect.")) << r.output;
  EXPECT_EQ(wiped, disks.checksum(1));

  // The letter r limits the restore to groups of that type, so sector 0 comes back while the e
  // sector at 20480 stays zero.
  r = disks.quarn("prestore 1 before r -c-");
  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_NE(std::string(512, '\0'), disks.sector(0));
  EXPECT_EQ(std::string(512, '\0'), disks.sector(20480));

  r = disks.quarn("prestore 2 before.pd1 -c-");
  EXPECT_EQ(0, r.exitCode) << r.output;
  std::string table = disks.tool("sfdisk -d", 2);
  EXPECT_TRUE(contains(table, "5 : start=       22528, size=        8192, type=83")) << table;
  EXPECT_TRUE(contains(disks.tool("sfdisk --verify", 2), "No errors detected"));
}

// Nothing of a file that is not a save file, or is damaged, is written.
TEST(FdiskPsave, RestoreRefusesWhatIsNoSaveFile)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  ASSERT_EQ(0, disks.quarn("psave 1 good").exitCode);
  std::string good = qrntest::readFile(disks.dir.file("good.pd1"));
  // a compressed image of the disk's first sectors: a real file of another kind
  ASSERT_EQ(0, disks.quarn("disk 1#image tables 0 64 -z").exitCode);
  std::string imz = qrntest::readFile(disks.dir.file("tables.imz"));
  ASSERT_GT(imz.size(), 512u);
  // The edited files damage the first group, which starts at 512: its count is at 516 and its type
  // at 520. The length 4 is passed because the string holds zero bytes; the count becomes 65535.
  // The last group takes 256 + 512 = 768 bytes: cutting 612 leaves 156, less than a descriptor,
  // while cutting 100 leaves the descriptor and 412 of 512 bytes, so the two cuts give different
  // messages.
  const struct { const char *name; std::string bytes; int exitCode; const char *shows; } cases[] = {
    {"random.pd1", std::string(2048, '\x37'), 246, "is not a partition-information save file"},
    {"image.pd1", imz, 246, "is not a partition-information save file"},
    {"short.pd1", good.substr(0, 300), 246, "is not a partition-information save file"},
    {"count.pd1", good.substr(0, 516) + std::string("\xff\xff\x00\x00", 4) + good.substr(520), 246,
     "has an invalid sector group at offset 0x200"},
    {"type.pd1", good.substr(0, 520) + "Z" + good.substr(521), 246, "has an invalid sector group"},
    {"cut.pd1", good.substr(0, good.size() - 612), 246, "ends inside a sector group"},
    {"tail.pd1", good.substr(0, good.size() - 100), 246, "has an invalid sector group"},
  };

  for (uint64_t psn : {0, 20480, 30720})
  {
    zero(disks, psn, 1);
  }
  std::string wiped = disks.checksum();
  for (const auto &c : cases)
  {
    qrntest::writeFile(disks.dir.file(c.name), c.bytes);
    qrntest::RunResult r = disks.quarn(std::string("prestore 1 ") + c.name + " -c-");

    SCOPED_TRACE(std::string(c.name) + "\n" + r.output);
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_TRUE(contains(r.output, c.shows));
    // In the two cut files the six groups before the last are whole, so an unchanged checksum
    // shows that the complete file is checked before the first write.
    EXPECT_EQ(wiped, disks.checksum());
  }
  qrntest::RunResult r = disks.quarn("disk 1 -R#prestore 1 good -c-");
  EXPECT_EQ(219, r.exitCode) << r.output;
  EXPECT_EQ(wiped, disks.checksum());
  r = disks.quarn("prestore 1 absent -c-");
  EXPECT_EQ(2, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Source file 'absent.pd1' cannot be read"));
}

TEST(FdiskPsave, InvalidDiskAndTwoDigitDiskNumbers)
{
  qrntest::DiskImages disks;

  // Twelve images make 12 the last valid number and 13 the first invalid one.
  for (int i = 0; i < 12; i++)
  {
    disks.add("1M");
  }
  for (const char *command : {"psave 13 x", "prestore 13 x"})
  {
    qrntest::RunResult r = disks.quarn(command);

    EXPECT_EQ(231, r.exitCode) << command << "\n" << r.output;
    EXPECT_TRUE(contains(r.output, "Disknr is invalid : 13")) << command;
  }
  EXPECT_EQ(0, disks.quarn("psave 12 x").exitCode);
  EXPECT_EQ(0, qrntest::run("test -s " + qrntest::shellQuote(disks.dir.file("x.pd12"))).exitCode);
}

// The memory disk takes the saved geometry and shows the same partitions.
TEST(FdiskPsave, MemoryDiskFromASaveFile)
{
  qrntest::DiskImages disks;

  disks.add("64M", kTable);
  // The commands run in one session, separated by #, because the memory disk has to exist for the
  // second listing. With one image attached it becomes disk 2.
  qrntest::RunResult r = disks.quarn("psave 1 before#virt before.pd1#part -d:1#part -d:2");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "partitions initialized using before.pd1"));
  size_t      one  = r.output.find("Executing: part -d:1");
  size_t      two  = r.output.find("Executing: part -d:2");
  // Both positions must be found before the output is split at them, since substr throws for npos.
  ASSERT_NE(std::string::npos, one);
  ASSERT_NE(std::string::npos, two);
  std::string real = r.output.substr(one, two - one), memory = r.output.substr(two);
  for (const char *row : {"| 1|  |Prim 06 FAT16    |", "| 2|  |Prim 83 LinuxNatv|", "| 5|  |Log  83 LinuxNatv|",
                          "| 6|  |Log  83 LinuxNatv|"})
  {
    EXPECT_EQ(1, qrne2e::occurrences(real, row)) << row;
    EXPECT_EQ(1, qrne2e::occurrences(memory, row)) << row;
  }
  EXPECT_TRUE(contains(memory, "MBR disk  2>"));
  r = disks.quarn("virt nothere");
  EXPECT_EQ(232, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Memdisk template file *.PDx for 'nothere' not found"));
}
