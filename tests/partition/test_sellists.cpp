// Selection lists of the disk model on two sfdisk/sgdisk images (an MBR
// disk with primaries, a logical and freespace of 1000 and 1001 sectors,
// and a GPT disk): item by item, the enabling of freespace areas, the
// empty and missing lists and the rebuild kept in the anchor.
#include "partition/sellists.h"

#include "lib/memory.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "partition/diskinfo.h"
#include "tests/partition/readdisks_fixture.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
// One expected row. The trailing info defaults to an empty string, so a table names it just where
// a disabled row must explain itself.
struct Item
{
  // In the tables below this is 0 for a separator, 100 for the leading all/default row, and
  // otherwise 100 plus the number of the disk, partition or area, such as 103 for partition 3.
  ULONG       value;
  // 0 for a selectable row, 0xA0 for a separator, 0x80 for a row refused because of its kind.
  BYTE        flags;
  const char *text;          // nullptr for a separator
  const char *desc;
  const char *info = "";
};

class SelLists : public qrntest::DiskReading
{
protected:
  // The order of the two attach calls decides the numbers: the MBR image becomes disk 1 and the
  // GPT image disk 2, which the expected texts rely on. The names are written after the read, into
  // the model it has just built.
  void SetUp() override
  {
    DiskReading::SetUp();
    attach(qrntest::fixtureDir() + "/allocmap_free.img");
    attach(qrntest::fixtureDir() + "/allocmap_gpt.img");
    // A fatal failure here makes GoogleTest skip the test body, so the qrnGetDiskInfo calls in the
    // tests can count on both disks.
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    // The disk names as the model makes them for image disks without a
    // model name; set here so the lists' own layout is what is checked.
    snprintf(qrnGetDiskInfo(1)->lvmname, sizeof(QRNDISKINFO::lvmname), "Iraw D1    32.0 MiB");
    snprintf(qrnGetDiskInfo(2)->lvmname, sizeof(QRNDISKINFO::lvmname), "Iraw D2     8.0 MiB");
  }
  void TearDown() override
  {
    // Taken by reference because ovSelDestroy wants the address of the pointer. Null entries occur
    // since keep() also records the result of a builder that returned no list.
    for (OVSELIST *&l : lists_)
    {
      if (l != nullptr)
      {
        (void)ovSelDestroy(&l);
      }
    }
    DiskReading::TearDown();
  }

  // Hands the list to TearDown and returns it unchanged, so a builder call can be wrapped in
  // place. A test must not destroy such a list itself, or it would be destroyed twice.
  OVSELIST *keep(OVSELIST *list)
  {
    lists_.push_back(list);
    return list;
  }

  // Returns void because the ASSERT macros need that. A failed ASSERT leaves just this helper, and
  // the calling test runs on.
  static void expectItems(const OVSELIST *list, const std::vector<Item> &want)
  {
    ASSERT_NE(list, nullptr);
    // Must hold before the loop, which indexes the list's items by the size of the expected table.
    ASSERT_EQ(list->count, want.size());
    EXPECT_EQ(list->astatus, OVSEL_OWNS_ALL);
    // Filled across the whole list with upper-case keys, so 'd' in one row and 'D' in another
    // count as a clash.
    std::set<char> hotKeys;

    for (size_t i = 0; i < want.size(); i++)
    {
      const OVSELITEM *it = list->items[i];

      SCOPED_TRACE("item " + std::to_string(i));
      EXPECT_EQ(it->value, want[i].value);
      EXPECT_EQ(it->flags, want[i].flags);
      EXPECT_EQ(it->helpid, 2u);
      // A separator has no text and therefore no hot key. Its value, flags and help id have been
      // compared by now, and the rest of the loop would read through the null text.
      if (want[i].text == nullptr)
      {
        EXPECT_EQ(it->text, nullptr);
        continue;
      }
      EXPECT_STREQ(it->text, want[i].text);
      EXPECT_STREQ(it->desc, want[i].desc);
      // A missing info and an empty one are taken as equal.
      EXPECT_STREQ((it->info != nullptr) ? it->info : "", want[i].info);
      // Each item's hot key is a letter or digit that no earlier item took.
      ASSERT_GT(it->index, 0);
      // The hot key index counts from 1, so index 15 means text[14]; 0 would mean no key, which
      // the line above rules out.
      char key = (char)toupper((unsigned char)it->text[it->index - 1]);

      EXPECT_TRUE(isalnum((unsigned char)key));
      EXPECT_TRUE(hotKeys.insert(key).second) << key;
    }
  }

  // Lists owned by the fixture until TearDown.
  std::vector<OVSELIST *> lists_;
};

// The row number runs on over the disks and is not the device number: /dev/Ida5 is row 03 and the
// one partition of disk 2 is row 04. The names ending in d are the matching descriptions.
const char *kPid1 = "01 /dev/Ida1    on disk 1,    ALLOCFAT    FAT32       4.0 MiB";
const char *kPid1d = "/dev/Ida1    on Iraw disk 1 Pri 0x0c FAT32-Ext         mkfs.fat  ALLOCFAT    --No-LVM-info";
const char *kPid2 = "02 /dev/Ida2    on disk 1,                unknow      3.9 MiB";
const char *kPid2d = "/dev/Ida2    on Iraw disk 1 Pri 0x83 LinuxNatv         Linux                 --No-LVM-info";
const char *kPid3 = "03 /dev/Ida5    on disk 1,                -           4.0 MiB";
const char *kPid3d = "/dev/Ida5    on Iraw disk 1 Log 0x07 Inst-FSys         unknown               --No-LVM-info";
const char *kPid4 = "04 /dev/Idb1    on disk 2,    data        unknow      2.0 MiB";
const char *kPid4d = "/dev/Idb1    on Iraw disk 2 Gpt 8300 Linux Data        Linux    data                      ";

TEST_F(SelLists, DiskListsWithAndWithoutAll)
{
  // The value is 100 plus the disk number, whatever row the disk ends up in.
  const Item disk1 = {101, 0, " 1 Iraw D1    32.0 MiB       32.0 MiB",
                      "Iraw-disk 1   3 partitions, 2 primary; CHS:      5 255 63   /dev/Ida     "};
  const Item disk2 = {102, 0, " 2 Iraw D2     8.0 MiB        8.0 MiB",
                      "Iraw-disk 2   1 partitions, 1 primary; CHS:      2 255 63   /dev/Idb     "};
  // The first argument adds the "All disks" row and its separator, the second leaves out disks
  // with an access error.
  OVSELIST  *all   = keep(qrnDiskSelist(TRUE, TRUE));

  expectItems(all, {{100, 0, "   |- - - - - All disks - - - - -|", "Perform operation on all accessible disks, as listed"},
                    {0, 0xA0, nullptr, nullptr}, disk1, disk2});
  EXPECT_EQ(all->items[0]->index, 15);                    // the A of "All"
  // The part about 'ALL disks' belongs to lists with that row; the plain list further down ends
  // after "used ".
  EXPECT_STREQ(all->miscInfo, "disk to be used , including 'ALL disks'");

  // A disk that could not be opened leaves the accessible-only list.
  qrnGetDiskInfo(1)->accessError = 1;
  // The error flag is set just while these two lists are built. Disk 2 keeps value 102 and its
  // number in the text although it is now the first row.
  OVSELIST *acc = keep(qrnDiskSelist(FALSE, TRUE));
  OVSELIST *any = keep(qrnDiskSelist(FALSE, FALSE));
  qrnGetDiskInfo(1)->accessError = 0;
  expectItems(acc, {disk2});
  expectItems(any, {disk1, disk2});
  EXPECT_STREQ(any->miscInfo, "disk to be used ");
}

TEST_F(SelLists, PartitionListsSeparateDisksAndDisableByKind)
{
  // 0xFFFF puts the partitions of both disks in the list, with a separator where the disk changes.
  OVSELIST *all = keep(qrnPartSelist(TRUE, 0xFFFF, 'A'));

  expectItems(all, {{100, 0, "             |- - - - All partitions - - - -|", "Perform operation on all partitions listed"},
                    {0, 0xA0, nullptr, nullptr},
                    {101, 0, kPid1, kPid1d},
                    {102, 0, kPid2, kPid2d},
                    {103, 0, kPid3, kPid3d},
                    {0, 0xA0, nullptr, nullptr},
                    {104, 0, kPid4, kPid4d}});
  EXPECT_EQ(all->items[0]->index, 23);
  // Compared by address: the list points at the shared sort description.
  EXPECT_EQ(all->sortinfo, &qrn_part_sort);
  EXPECT_STREQ(all->miscInfo, "partition to be used , including 'ALL partitions'");

  const char *noPri = "Primary partitions are not supported for this function.";
  const char *noLog = "Logical partitions are not supported for this function.";
  struct Case
  {
    char  kind;
    BYTE  pri;               // flags of the primaries (and the GPT entry)
    BYTE  log;
    const char *priInfo;
    const char *logInfo;
  };
  // The kind is accepted in either case. A refused partition stays in the list, disabled and with
  // a reason, so row positions are the same for each kind. The GPT entry is treated as a primary.
  const Case cases[] = {
    {'A', 0x00, 0x00, "", ""},
    {'L', 0x80, 0x00, noPri, ""},
    {'l', 0x80, 0x00, noPri, ""},
    {'P', 0x00, 0x80, "", noLog},
    {'p', 0x00, 0x80, "", noLog},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(1, c.kind));
    OVSELIST *l = keep(qrnPartSelist(FALSE, 0xFFFF, c.kind));

    // Without the "All" row there is no leading separator either, which leaves 4 partitions and
    // the one separator between the disks: 5 rows.
    expectItems(l, {{101, c.pri, kPid1, kPid1d, c.priInfo},
                    {102, c.pri, kPid2, kPid2d, c.priInfo},
                    {103, c.log, kPid3, kPid3d, c.logInfo},
                    {0, 0xA0, nullptr, nullptr},
                    {104, c.pri, kPid4, kPid4d, c.priInfo}});
  }
}

// Lists made again over a changed model show the change: the texts of an
// unchanged partition may be reused, those of a changed one never.
TEST_F(SelLists, PartitionTextsFollowTheModel)
{
  QRNPARTINFO *p    = qrnGetPartInfo(1);
  QRNDISKINFO *d    = qrnGetDiskInfo(1);
  // A full copy of the partition record, put back after each case so that the changes do not add
  // up.
  QRNPARTINFO  was  = *p;
  USHORT       bps  = d->bpsector;
  struct Case
  {
    const char *what;
    // Lambdas without captures convert to this plain function pointer; each one changes a single
    // field.
    void (*change)(QRNPARTINFO *, QRNDISKINFO *);
    // A null here or in inDesc means that this string is not checked for the case.
    const char *inText;
    const char *inDesc;
    const char *otherText;   // the next partition of the disk
  };
  // The first three changes touch partition 1 alone, so its neighbour must keep its old text. The
  // sector size belongs to the disk and moves both: 4096 is 8 times 512, so 4.0 MiB becomes 32.0
  // and 3.9 becomes 31.2.
  const Case cases[] = {
    {"filesystem", [](QRNPARTINFO *q, QRNDISKINFO *) { strcpy(q->fsform, "EXT4"); }, "ALLOCFAT    EXT4  ", nullptr, kPid2},
    {"label", [](QRNPARTINFO *q, QRNDISKINFO *) { strcpy(q->label, "OTHER"); }, "OTHER", "OTHER", kPid2},
    {"description", [](QRNPARTINFO *q, QRNDISKINFO *) { strcpy(q->descr, "Changed"); }, nullptr, "Changed", kPid2},
    {"sector size", [](QRNPARTINFO *, QRNDISKINFO *e) { e->bpsector = 4096; }, "32.0 MiB", nullptr,
     "02 /dev/Ida2    on disk 1,                unknow     31.2 MiB"},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    // Built before the change so that there are texts which could be wrongly reused. From the
    // second case on, the check for kPid1 also shows that the restored values were noticed.
    const OVSELIST *before = keep(qrnPartSelist(FALSE, 0xFFFF, 'A'));

    ASSERT_STREQ(before->items[0]->text, kPid1);
    c.change(p, d);
    const OVSELIST *after = keep(qrnPartSelist(FALSE, 0xFFFF, 'A'));

    if (c.inText != nullptr)
    {
      EXPECT_NE(strstr(after->items[0]->text, c.inText), nullptr) << after->items[0]->text;
    }
    if (c.inDesc != nullptr)
    {
      EXPECT_NE(strstr(after->items[0]->desc, c.inDesc), nullptr) << after->items[0]->desc;
    }
    EXPECT_STREQ(after->items[1]->text, c.otherText);
    *p          = was;
    d->bpsector = bps;
  }
  // Covers the restore after the last case, which no further pass of the loop would look at.
  EXPECT_STREQ(keep(qrnPartSelist(FALSE, 0xFFFF, 'A'))->items[0]->text, kPid1);
}

// Area numbers run over both disks while rows are grouped by disk, so 105 stands before 104. The
// 1000 sector area is shown as 0x3e8 sectors, the 1001 sector one as 0.5 MiB. Other tests pick
// rows 5 and 6, the areas of disk 2, by index.
const std::vector<Item> kFreeItems = {
  {101, 0, "Disk 1, Area:01 FreeSpace Primary       1.0 MiB",
   "Disk  1  Cyl:        0 -        0 Can be used for a new PRIMARY partition only   "},
  {102, 0, "Disk 1, Area:02 FreeSpace Primary 0x3e8 sectors",
   "Disk  1  Cyl:        0 -        0 Can be used for a new PRIMARY partition only   "},
  {103, 0, "Disk 1, Area:03 FreeSpace Pri/Log       0.5 MiB",
   "Disk  1  Cyl:        1 -        1 Can be used for a primary or logical partition "},
  {105, 0, "Disk 1, Area:05 FreeSpace Pri/Log      17.1 MiB",
   "Disk  1  Cyl:        1 -        4 Can be used for a primary or logical partition "},
  {0, 0xA0, nullptr, nullptr},
  {104, 0, "Disk 2, Area:04 Fsp + GPT hdr/pta       1.0 MiB",
   "Disk  2  Cyl:        0 -        0 GPT, Freespace plus MBR, HDR and Array at start"},
  {106, 0, "Disk 2, Area:06 Fsp + GPT pta/hdr       5.0 MiB",
   "Disk  2  Cyl:        0 -        1 GPT, Freespace plus HDR and PTA at end of disk "},
};

TEST_F(SelLists, FreespaceListItemByItem)
{
  OVSELIST *l = keep(qrnFreeSelist());

  expectItems(l, kFreeItems);
  EXPECT_STREQ(l->miscInfo, "freespace area to be used");
  EXPECT_EQ(l->selected, 0u);
  // The sizes in the texts are those sfdisk wrote: 1000 and 1001 sectors.
  EXPECT_EQ(qrnGetFreeInfo(2)->sectors, 1000u);
  EXPECT_EQ(qrnGetFreeInfo(3)->sectors, 1001u);
}

// The same list goes through each case, so a call has to enable rows again as well as disable
// them: 102 is off after the second case and must be back in the third.
TEST_F(SelLists, FreespaceEnablingByPurpose)
{
  OVSELIST *l = keep(qrnFreeSelist());
  struct Case
  {
    const char       *name;
    ULN64             minimum;
    BOOL              create;
    USHORT            disk;
    char              kind;
    std::vector<ULONG> enabled;        // item values, in list order
  };
  // The minimum is inclusive: 1001 drops area 2 with its 1000 sectors and keeps area 3 with
  // exactly 1001. Kind 'L' leaves out areas 1 and 2, which can hold a primary partition only.
  const Case cases[] = {
    {"create, any size", 1, TRUE, 0xFFFF, '*', {101, 102, 103, 105, 104, 106}},
    {"create, above 1000 sectors", 1001, TRUE, 0xFFFF, '*', {101, 103, 105, 104, 106}},
    {"primary, a track", QRN_SL_TRACK, FALSE, 0xFFFF, 'P', {101, 102, 103, 105, 104, 106}},
    {"logical, a track", QRN_SL_TRACK, FALSE, 0xFFFF, 'L', {103, 105, 104, 106}},
    {"logical, 2048 sectors", 2048, FALSE, 0xFFFF, 'G', {105, 106}},
    {"nothing that large", 1000000, FALSE, 0xFFFF, '*', {}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    ULONG              n = qrnFreeSlEnable(l, c.minimum, c.create, c.disk, c.kind);
    std::vector<ULONG> got;
    // Starts at the highest ULONG, so the first enabled row lowers it and later rows leave it
    // alone.
    ULONG              firstEnabled = 0xFFFFFFFF;

    for (ULONG i = 0; i < l->count; i++)
    {
      // Separators are sorted out first, so they are never counted as areas, and their flags must
      // come through the call unchanged.
      if (l->items[i]->flags & OVSEL_SEPARATOR)
      {
        EXPECT_EQ(l->items[i]->flags, 0xA0);
      }
      else if ((l->items[i]->flags & OVSEL_DISABLED) == 0)
      {
        got.push_back(l->items[i]->value);
        firstEnabled = std::min(firstEnabled, i);
      }
    }
    EXPECT_EQ(n, c.enabled.size());
    EXPECT_EQ(got, c.enabled);
    // With nothing enabled there is no row to select, so the selection is left unchecked.
    if (n != 0)
    {
      EXPECT_EQ(l->selected, firstEnabled);
    }
  }
  EXPECT_EQ(qrnFreeSlEnable(nullptr, 1, TRUE, 0xFFFF, '*'), 0u);
}

TEST_F(SelLists, FreespaceListOfOddModels)
{
  // Only the second disk holds areas: the list starts with the separator.
  QRNDISKINFO *d1   = qrnGetDiskInfo(1);
  // The chain of disk 1 is unhooked just for the build and then put back, so the model is whole
  // again for the rest of the test and for TearDown.
  QRNPARTINFO *head = d1->freeHead;

  d1->freeHead = nullptr;
  OVSELIST *second = keep(qrnFreeSelist());
  d1->freeHead = head;
  // The rows keep the values 104 and 106, as the area numbers belong to the model and not to the
  // list.
  expectItems(second, {{0, 0xA0, nullptr, nullptr}, kFreeItems[5], kFreeItems[6]});
  // Row 0 is a separator, so the selection starts one further down.
  EXPECT_EQ(second->selected, 1u);

  // No accessible disk: the one-item empty list, where nothing is enabled.
  d1->accessError = 1;
  qrnGetDiskInfo(2)->accessError = 1;
  OVSELIST *none = keep(qrnFreeSelist());
  d1->accessError = 0;
  qrnGetDiskInfo(2)->accessError = 0;
  ASSERT_NE(none, nullptr);
  ASSERT_EQ(none->count, 1u);
  EXPECT_STREQ(none->items[0]->text, "- No disks or freespace areas present -");
  EXPECT_STREQ(none->items[0]->desc, "No disks accessible to Quarn or no freespace areas on any of the disks");
  EXPECT_EQ(none->items[0]->flags, OVSEL_DISABLED);
  EXPECT_EQ(qrnFreeSlEnable(none, 1, TRUE, 0xFFFF, '*'), 0u);
}

TEST_F(SelLists, BootManagerListOnlyWithMenuNames)
{
  // No partition has a menu name yet, and this list is then absent instead of being a one-item
  // list.
  EXPECT_EQ(qrnBmgrSelist(), nullptr);

  // Names as the Boot Manager menu would give them; a removable disk's do not count.
  snprintf(qrnGetPartInfo(1)->blabel, sizeof(QRNPARTINFO::blabel), "DOS");
  snprintf(qrnGetPartInfo(3)->blabel, sizeof(QRNPARTINFO::blabel), "Windows");
  snprintf(qrnGetPartInfo(4)->blabel, sizeof(QRNPARTINFO::blabel), "Linux");
  // Partition 4 has a name but lies on this disk, and partition 2 has none, so 101 and 103 remain.
  qrnGetDiskInfo(2)->removable = 1;
  OVSELIST *l = keep(qrnBmgrSelist());

  expectItems(l, {{100, 0, "      Last-booted or BM-default",
                   "Use the last booted partition, or the one set as BootManager default            "},
                  {0, 0xA0, nullptr, nullptr},
                  {101, 0, kPid1, kPid1d},
                  {103, 0, "03 /dev/Ida5    on disk 1,                -           4.0 MiB", kPid3d}});
  EXPECT_EQ(l->items[0]->index, 7);                       // the L of "Last-booted"
  // Rows 0 and 1 are the default entry and the separator; the selection starts at the first real
  // partition.
  EXPECT_EQ(l->selected, 2u);
  EXPECT_STREQ(l->miscInfo, "bootable partition from the IBM BMGR menu");
}

TEST_F(SelLists, EmptyModelGivesOneItemLists)
{
  qrnFreeDiskInfo();
  // Each call has to take the head off the chain, as the loop ends just when the pointer becomes
  // null.
  while (pMediaMapped != 0)
  {
    (void)qrnDelMediaMapping(pMediaMapped, FALSE);
  }
  // With nothing attached the exact result does not matter here, as long as it is not an
  // allocation error.
  ASSERT_NE(qrnReadDiskInfo((USHORT)0), rc_alloc_error);
  struct Case
  {
    OVSELIST   *list;
    const char *text;
    const char *desc;
  };
  const Case cases[] = {
    {keep(qrnDiskSelist(TRUE, TRUE)), "- No disks present/accessible to Quarn -", qrnNoAccesMsg},
    {keep(qrnPartSelist(TRUE, 0xFFFF, 'A')), "- No partitions present on any disk -",
     "No partitions found, all disks empty; MBR tables cleared or disks inaccessible"},
    {keep(qrnFreeSelist()), "- No disks or freespace areas present -",
     "No disks accessible to Quarn or no freespace areas on any of the disks"},
  };
  for (const Case &c : cases)
  {
    ASSERT_NE(c.list, nullptr);
    ASSERT_EQ(c.list->count, 1u);
    EXPECT_STREQ(c.list->items[0]->text, c.text);
    EXPECT_STREQ(c.list->items[0]->desc, c.desc);
    EXPECT_EQ(c.list->items[0]->flags, OVSEL_DISABLED);
  }
  // The placeholder list carries the sort description too, like a filled partition list.
  EXPECT_EQ(cases[1].list->sortinfo, &qrn_part_sort);
  EXPECT_STREQ(qrnNoAccesMsg, "Check for missing drivers or hardware problems; Logon as 'root' or use 'sudo'!");
  EXPECT_EQ(qrnBmgrSelist(), nullptr);
}

TEST_F(SelLists, RebuildReplacesTheAnchorLists)
{
  // The first rebuild only fills the anchor. The block count taken after it is the level to which
  // a second rebuild must return.
  qrnSelistsRebuild();
  long blocks = ovMemoryBlocksInUse();

  qrnSelistsRebuild();                                    // the old lists are freed, not leaked
  EXPECT_EQ(ovMemoryBlocksInUse(), blocks);
  // In slot order: 4 is two disks with the "All" row and separator, 2 the disks alone, 5 the
  // partitions with one separator, and 7 either the partitions with the "All" row or the freespace
  // rows.
  const ULONG counts[] = {4, 2, 2, 7, 5, 5, 7, 7, 7, 7, 7};

  for (ULONG slot = 0; slot < 11; slot++)
  {
    ASSERT_NE(qrna->selists[slot], nullptr) << slot;
    EXPECT_EQ(qrna->selists[slot]->count, counts[slot]) << slot;
  }
  // Row 0 is a primary partition, which a list for logical ones disables.
  EXPECT_EQ(qrna->selists[QRN_SL_PART_LOG]->items[0]->flags, OVSEL_DISABLED);
  EXPECT_EQ(qrna->selists[QRN_SL_BMGR], nullptr);

  // The rebuild's partition lists share their texts: each is what a list
  // of its own shows, hot keys, flags and infos included.
  const struct
  {
    ULONG slot;
    BOOL  includeAll;
    char  kind;
  } same[] = {{QRN_SL_PART_ALL, TRUE, 'A'}, {QRN_SL_PART, FALSE, 'A'}, {QRN_SL_PART_LOG, FALSE, 'L'}};

  for (const auto &c : same)
  {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    const OVSELIST *own     = keep(qrnPartSelist(c.includeAll, 0xFFFF, c.kind));
    const OVSELIST *rebuilt = qrna->selists[c.slot];

    ASSERT_EQ(rebuilt->count, own->count);
    for (ULONG i = 0; i < own->count; i++)
    {
      const OVSELITEM *a = rebuilt->items[i];
      const OVSELITEM *b = own->items[i];

      SCOPED_TRACE("item " + std::to_string(i));
      EXPECT_EQ(a->value, b->value);
      EXPECT_EQ(a->flags, b->flags);
      EXPECT_EQ(a->index, b->index);
      // A null text is replaced by "-", so a separator matches a separator and not a row with an
      // empty text.
      EXPECT_STREQ((a->text != nullptr) ? a->text : "-", (b->text != nullptr) ? b->text : "-");
      EXPECT_STREQ((a->desc != nullptr) ? a->desc : "-", (b->desc != nullptr) ? b->desc : "-");
      EXPECT_STREQ((a->info != nullptr) ? a->info : "", (b->info != nullptr) ? b->info : "");
    }
  }
  // The anchor's lists were not passed to keep(), so TearDown would not free them. The bound is
  // inclusive to cover the Boot Manager slot as well.
  for (ULONG slot = 0; slot <= QRN_SL_BMGR; slot++)
  {
    if (qrna->selists[slot] != nullptr)
    {
      (void)ovSelDestroy(&qrna->selists[slot]);
    }
  }
}
}
