// Disk and partition records: the save-file prefix, the accessors over a
// small two-disk model and the script variables.
#include "partition/diskinfo.h"
#include "partition/freespace.h"

#include "lib/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Two disks: disk 1 with PIDs 1 and 2, disk 2 with PIDs 3 and 4 and free
// space before 3, between 3 and 4 and after 4.
class TwoDiskModel : public ::testing::Test
{
protected:
  // The model is built by hand in the global tables. Partition records are filled in before the
  // free areas are added, because adding an area uses the partition behind it and the partition
  // count for its id.
  void SetUp() override
  {
    // Taken before the first allocation, so that TearDown can compare against a state without the
    // model.
    blocks_ = ovMemoryBlocksInUse();
    qrnDisks = 2;
    // Disks are numbered from 1 and used directly as index, so two disks need three entries and
    // entry 0 is no disk.
    qrnDiskInfo = (QRNDISKINFO *)OvAllocMemory(qrnDisks + 1, sizeof(QRNDISKINFO));
    qrnPartInfo = (QRNPARTINFO *)OvAllocMemory(QRN_PART_SLOTS, sizeof(QRNPARTINFO));
    ASSERT_NE(qrnDiskInfo, nullptr);
    ASSERT_NE(qrnPartInfo, nullptr);
    qrnNrPart = 4;
    for (USHORT d = 1; d <= 2; d++)
    {
      qrnDiskInfo[d].disknr = d;
      qrnDiskInfo[d].sectors = 100000;
      qrnDiskInfo[d].geohead = 255;
      qrnDiskInfo[d].geosect = 63;
      qrnDiskInfo[d].cylsize = 255 * 63;
      qrnDiskInfo[d].bpsector = 512;
      strcpy(qrnDiskInfo[d].pstyle, "MBR");
    }
    qrnDiskInfo[1].firstpart = 1;
    qrnDiskInfo[1].lastpart = 2;
    qrnDiskInfo[2].firstpart = 3;
    qrnDiskInfo[2].lastpart = 4;
    // Indexed by PID - 1. Sector numbers count per disk, so 63 and 20000 belong to disk 1, and
    // 2048 and 40000 to disk 2.
    const ULN64 starts[] = {63, 20000, 2048, 40000};
    for (USHORT pid = 1; pid <= 4; pid++)
    {
      QRNPARTINFO *p = &qrnPartInfo[pid - 1];

      p->id = pid;
      p->disknr = (pid <= 2) ? 1 : 2;
      p->basePsn = starts[pid - 1];
      p->sectors = 10000;
      // The last sector is inclusive: PID 3 ends at 2048 + 10000 - 1 = 12047, which is why the
      // next free area starts at 12048.
      p->lastPsn = p->basePsn + p->sectors - 1;
      // Each partition has its own boot sector block, which qrnFreeDiskInfo must release for the
      // count in TearDown to match.
      p->bootsec = (BYTE *)OvAllocMemory(1, 512);
    }
    // The first argument is the partition that follows the area. The last area, 50000 to 99999,
    // has none behind it and gets a null pointer.
    qrnAddFreeSpaceInfo(qrnGetPartInfo(3), 2, 1, 2047);
    qrnAddFreeSpaceInfo(qrnGetPartInfo(4), 2, 12048, 39999);
    qrnAddFreeSpaceInfo(nullptr, 2, 50000, 99999);
  }

  void TearDown() override
  {
    qrnFreeDiskInfo();
    EXPECT_EQ(ovMemoryBlocksInUse(), blocks_) << "the model was not freed completely";
  }

  long blocks_ = 0;
};

// An area takes the id of the partition behind it, so the first two are 3 and 4. The trailing one
// gets the partition count plus the disk number, 4 + 2 = 6, which leaves 5 unused.
TEST_F(TwoDiskModel, FreespaceIdsAndTheAreaAfterAPartition)
{
  QRNPARTINFO *f = qrnDiskInfo[2].freeHead;

  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->id, 3);
  ASSERT_NE(f->next, nullptr);
  EXPECT_EQ(f->next->id, 4);
  ASSERT_NE(f->next->next, nullptr);
  EXPECT_EQ(f->next->next->id, 6);
  EXPECT_EQ(qrnGetPartInfo(3)->next, f);

  // The area after PID 3 is the one in front of PID 4, so it is found under id 4.
  EXPECT_EQ(qrnGetFreeAfter(3), qrnGetFreeInfo(4));
  EXPECT_EQ(qrnGetFreeAfter(4), qrnGetFreeInfo(6));
  EXPECT_EQ(qrnGetFreeAfter(1), nullptr);       // disk 1 has no areas
  EXPECT_EQ(qrnGetFreeAfter(0), nullptr);
  EXPECT_EQ(qrnGetFreeAfter(5), nullptr);
  EXPECT_EQ(qrnGetFreeInfo(5), nullptr);
}

// PIDs and disk numbers both start at 1 but are stored differently: PID 4 is slot 3 of its table,
// while disk 2 is entry 2. The tests use the values just outside both ranges.
TEST_F(TwoDiskModel, LookupsOutsideTheModelYieldNothing)
{
  EXPECT_EQ(qrnGetPartInfo(0), nullptr);
  EXPECT_EQ(qrnGetPartInfo(5), nullptr);
  EXPECT_EQ(qrnGetPartInfo(4), &qrnPartInfo[3]);
  EXPECT_EQ(qrnGetDiskInfo(0), nullptr);
  EXPECT_EQ(qrnGetDiskInfo(3), nullptr);
  EXPECT_EQ(qrnGetDiskInfo(2), &qrnDiskInfo[2]);
  EXPECT_EQ(qrnPartitionableDisks(), 2);
  EXPECT_EQ(qrnPartitions(), 4);
}

TEST_F(TwoDiskModel, AccessibleDisksAndAccessText)
{
  QRNHOSTVALUE v;

  // Access is refused through this field. The text set next to it is only read back through its
  // own variable.
  qrnDiskInfo[2].accessError = 1;
  strcpy(qrnDiskInfo[2].lvmname, "access error:005!");
  EXPECT_TRUE(qrnDiskAccessible(1));
  EXPECT_FALSE(qrnDiskAccessible(2));
  // A disk number outside the model counts as not accessible.
  EXPECT_FALSE(qrnDiskAccessible(3));
  EXPECT_EQ(qrnAccessibleDisks(), 1);

  // The variable has the opposite sense of the field: accessError 1 reads as 0, and a disk without
  // an error reads as 1.
  ASSERT_EQ(qrnDiskModelVariable("$_d_access", 2, &v), rc_ok);
  EXPECT_FALSE(v.isText);
  EXPECT_EQ(v.number, 0);
  ASSERT_EQ(qrnDiskModelVariable("$_d_access", 1, &v), rc_ok);
  EXPECT_EQ(v.number, 1);
  ASSERT_EQ(qrnDiskModelVariable("$_d_lvmname", 2, &v), rc_ok);
  EXPECT_TRUE(v.isText);
  EXPECT_STREQ(v.text, "access error:005!");
}

TEST_F(TwoDiskModel, ScriptVariables)
{
  QRNPARTINFO *p = qrnGetPartInfo(3);
  QRNHOSTVALUE v;

  p->partent.Status = 0x80;
  p->partent.PartitionType = 0x07;
  // The value needs more than 32 bits, so cutting it to 32 bits on the way would show up.
  p->flags = 0x123456789ULL;
  // The script variable is a yes or no value, so 5 must read as 1.
  p->lvmonmenu = 5;
  strcpy(p->label, "  DATA    ");
  // A copy that looked for a terminator would run on into the bytes behind the field. The expected
  // texts are therefore exactly 20 letters long.
  memset(p->lvmvolume, 'V', sizeof(p->lvmvolume));     // all 20 used, no terminator
  memset(p->lvmpart, 'P', sizeof(p->lvmpart));
  qrnDiskInfo[1].flags = 0x4000;
  strcpy(qrnDiskInfo[1].unixdev, "/dev/sda    ");

  struct NumCase
  {
    const char *name;
    LLONG       index;
    LLONG       value;
  };
  // The index means a PID, a disk number or a free area id, depending on the letter in the name.
  // The size of area 4 is 39999 - 12048 + 1 = 27952, and one name is given without the dollar
  // sign, which is accepted too.
  const NumCase nums[] = {
    {"$_p_active", 3, 1},          {"$_p_active", 1, 0},
    {"$_p_type", 3, 7},            {"$_p_basepsn", 3, 2048},
    {"$_p_size", 3, 10000},        {"$_p_flags", 3, 0x123456789LL},
    {"$_p_lvmonmenu", 3, 1},       {"$_p_disknr", 3, 2},
    {"$_d_largeflop", 1, 1},       {"$_d_cryptdisk", 1, 0},
    {"$_d_size", 2, 100000},       {"$_d_geosect", 2, 63},
    {"_f_size", 4, 27952},         {"$_f_basepsn", 6, 50000},
    {"$_f_disknr", 3, 2},
  };
  for (const NumCase &c : nums)
  {
    ASSERT_EQ(qrnDiskModelVariable(c.name, c.index, &v), rc_ok) << c.name;
    EXPECT_FALSE(v.isText) << c.name;
    EXPECT_EQ(v.number, c.value) << c.name << " " << c.index;
  }

  struct TextCase
  {
    const char *name;
    LLONG       index;
    const char *value;
  };
  // A drive letter that was never set reads as "-". Blanks around the label and behind the device
  // name are stripped.
  const TextCase texts[] = {
    {"$_p_lvmletter", 3, "-"},
    {"$_p_label", 3, "DATA"},
    {"$_p_lvmvolume", 3, "VVVVVVVVVVVVVVVVVVVV"},
    {"$_p_lvmpart", 3, "PPPPPPPPPPPPPPPPPPPP"},
    {"$_d_unixdev", 1, "/dev/sda"},
    {"$_d_pstyle", 1, "MBR"},
  };
  for (const TextCase &c : texts)
  {
    ASSERT_EQ(qrnDiskModelVariable(c.name, c.index, &v), rc_ok) << c.name;
    EXPECT_TRUE(v.isText) << c.name;
    EXPECT_STREQ(v.text, c.value) << c.name;
  }
  // Set only after the table has run, since the table expects the "-" of an empty letter.
  p->lvmletter = 'E';
  ASSERT_EQ(qrnDiskModelVariable("$_p_lvmletter", 3, &v), rc_ok);
  EXPECT_STREQ(v.text, "E");

  // Two failures are told apart: a known kind of variable with no record for the index gives
  // rc_not_found, while an unknown kind gives rc_pending.
  EXPECT_EQ(qrnDiskModelVariable("$_p_size", 9, &v), rc_not_found);
  EXPECT_EQ(qrnDiskModelVariable("$_d_size", 0, &v), rc_not_found);
  EXPECT_EQ(qrnDiskModelVariable("$_f_size", 5, &v), rc_not_found);
  EXPECT_EQ(qrnDiskModelVariable("$_p_size", -1, &v), rc_not_found);
  EXPECT_EQ(qrnDiskModelVariable("$_x_size", 1, &v), rc_pending);
}

// There is no fixture here, so the test relies on the globals being empty. The first query builds
// the table, and the saved pointer shows that a second query keeps it.
TEST(DiskModel, EmptyModelIsBuiltOnce)
{
  EXPECT_EQ(qrnPartitionableDisks(), 0);
  QRNDISKINFO *built = qrnDiskInfo;
  ASSERT_NE(built, nullptr);                    // entry 0 exists
  EXPECT_EQ(qrnPartitionableDisks(), 0);
  EXPECT_EQ(qrnDiskInfo, built);                // not built again
  EXPECT_EQ(qrnPartitions(), 0);
  EXPECT_EQ(qrnGetDiskInfo(1), nullptr);
  EXPECT_EQ(qrnGetDiskInfo(0), nullptr);
  qrnFreeDiskInfo();
  EXPECT_EQ(qrnDiskInfo, nullptr);
  qrnFreeDiskInfo();                            // safe when nothing is there
}

// ---------------------------------------------------------- save prefix

uint64_t le(const BYTE *at, int n)
{
  uint64_t v = 0;

  // Starts at the highest byte, so 88 77 66 55 in the buffer becomes 0x55667788 on a host of
  // either byte order.
  for (int i = n - 1; i >= 0; i--)
  {
    v = (v << 8) | at[i];
  }
  return v;
}

TEST(PartPrefix, WrittenLittleEndianAtFixedOffsets)
{
  QRNPARTINFO p = {};
  // The eight spare bytes behind the prefix reveal a write that goes too far.
  BYTE        out[QRN_PART_PREFIX + 8];

  // A fill that is not zero proves that the zeros expected in the pointer fields were really
  // written.
  memset(out, 0xAA, sizeof(out));
  p.id = 0x0102;
  p.diskpart = 0x0304;
  p.pitype = 0x05060708;
  p.partent.Status = 0x80;
  p.partent.PartitionType = 0x83;
  p.partent.BootSectorOffset = 0x11223344;
  p.partent.NumberOfSectors = 0x55667788;
  // The pointers are set on purpose. Memory addresses mean nothing in a saved file, so offsets 24
  // to 55 must still come out as zeros.
  p.ebrLink = &p;
  p.next = &p;
  p.freeAfter = &p;
  p.bootsec = (BYTE *)&p;
  p.partPsn = 0x1111111122222222ULL;
  p.basePsn = 0x0000000100000800ULL;
  p.lastPsn = 0x0000000200000000ULL;
  p.sectors = 0x0A0B0C0D0E0F1011ULL;
  p.expandSize = 0x1213141516171819ULL;
  p.cylsize = 16065;
  p.scluster = 8;
  p.bpsector = 4096;
  p.disknr = 3;
  p.tablenr = QRN_TABLE_GPT;
  p.partnr = 17;
  p.unixnr = 18;
  strcpy(p.unixdev, "/dev/nvme0n1p18");
  qrnPartPrefixWrite(&p, out);

  struct Field
  {
    int      offset;
    int      width;
    uint64_t value;
  };
  // The offsets are the file format: moving one would make existing save files unreadable. The
  // table number at 106 shows that QRN_TABLE_GPT is stored as 0xEEEE.
  const Field fields[] = {
    {0, 2, 0x0102},          {2, 2, 0x0304},           {4, 4, 0x05060708},
    {8, 1, 0x80},            {12, 1, 0x83},            {16, 4, 0x11223344},
    {20, 4, 0x55667788},     {24, 8, 0},               {32, 8, 0},
    {40, 8, 0},              {48, 8, 0},               {56, 8, 0x1111111122222222ULL},
    {64, 8, 0x0000000100000800ULL}, {72, 8, 0x0000000200000000ULL},
    {80, 8, 0x0A0B0C0D0E0F1011ULL}, {88, 8, 0x1213141516171819ULL},
    {96, 4, 16065},          {100, 2, 8},              {102, 2, 4096},
    {104, 2, 3},             {106, 2, 0xEEEE},         {108, 2, 17},
    {110, 2, 18},
  };
  for (const Field &f : fields)
  {
    EXPECT_EQ(le(out + f.offset, f.width), f.value) << "offset " << f.offset;
  }
  // Compares 16 bytes, the 15 characters of the name and its terminator.
  EXPECT_EQ(memcmp(out + 112, "/dev/nvme0n1p18", 16), 0);
  EXPECT_EQ(out[167], 0);
  EXPECT_EQ(out[QRN_PART_PREFIX], 0xAA) << "written past the prefix";

  QRNPARTINFO back;
  // Filled with garbage so that the null pointers checked below must come from the read itself.
  memset(&back, 0x5A, sizeof(back));
  qrnPartPrefixRead(out, &back);
  EXPECT_EQ(back.id, p.id);
  EXPECT_EQ(back.diskpart, p.diskpart);
  EXPECT_EQ(back.pitype, p.pitype);
  EXPECT_EQ(memcmp(&back.partent, &p.partent, sizeof(p.partent)), 0);
  EXPECT_EQ(back.ebrLink, nullptr);
  EXPECT_EQ(back.next, nullptr);
  EXPECT_EQ(back.freeAfter, nullptr);
  EXPECT_EQ(back.bootsec, nullptr);
  EXPECT_EQ(back.partPsn, p.partPsn);
  EXPECT_EQ(back.basePsn, p.basePsn);
  EXPECT_EQ(back.lastPsn, p.lastPsn);
  EXPECT_EQ(back.sectors, p.sectors);
  EXPECT_EQ(back.expandSize, p.expandSize);
  EXPECT_EQ(back.cylsize, p.cylsize);
  EXPECT_EQ(back.scluster, p.scluster);
  EXPECT_EQ(back.bpsector, p.bpsector);
  EXPECT_EQ(back.disknr, p.disknr);
  EXPECT_EQ(back.tablenr, p.tablenr);
  EXPECT_EQ(back.partnr, p.partnr);
  EXPECT_EQ(back.unixnr, p.unixnr);
  EXPECT_STREQ(back.unixdev, p.unixdev);
}

TEST(PartPrefix, ReadNeverTrustsThePointerBytesOrTheNameEnd)
{
  BYTE        in[QRN_PART_PREFIX];
  QRNPARTINFO back;

  memset(in, 0x41, sizeof(in));          // garbage pointers, a name without terminator
  memset(&back, 0x5A, sizeof(back));
  qrnPartPrefixRead(in, &back);
  EXPECT_EQ(back.ebrLink, nullptr);
  EXPECT_EQ(back.bootsec, nullptr);
  // The name field in the file holds 56 bytes, and all of them may be used. The record in memory
  // needs one more for the terminator that the read adds.
  EXPECT_EQ(strlen(back.unixdev), 56u);
  EXPECT_EQ(back.unixdev[56], 0);
}
}
