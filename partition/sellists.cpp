// Selection lists of the disk model.  Every list owns its items, texts,
// descriptions and title (status 0x3FFFF), so destroying it frees all.
#include "partition/sellists.h"

#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "partition/diskinfo.h"
#include "partition/freespace.h"
#include "store/anchor.h"
#include "store/mediamap.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// Turns the disk model into selection lists for disks, partitions, freespace areas and Boot
// Manager entries, each item with a short text and a longer description. A builder counts its
// items first, because slCreate fixes the room of the list and slAppend refuses an item beyond it,
// and then fills the list under the same conditions. An item's value is QRN_SL_VALUE plus a disk
// number, partition id or area id, so the record is found again by subtraction. qrnSelistsRebuild
// replaces the lists in the anchor, while slMemo carries formatted partition texts from one
// rebuild to the next.
const char qrnNoAccesMsg[]  = "Check for missing drivers or hardware problems; Logon as 'root' or use 'sudo'!";
const char qrnNoPrimaries[] = "Primary partitions are not supported for this function.";
const char qrnNoLogicals[]  = "Logical partitions are not supported for this function.";

// Kinds: 1 total size, 2 PID, 3 system type, 4 drive letter, 5 filesystem,
// 6 label, 7 primary/logical; columns of the item texts and descriptions.
OVSELSORT qrn_part_sort = {
  0,
  {0x1031, 0x1001, 0x5023, 0x101C, 0x102B, 0x101F, 0x501D},
  {"unsorted   -", "total size -", "number PID -", "syst. type -", "dr. letter -", "filesystem -",
   "vol. label -", "prim / log -"},
  ""};

// The text and description of a partition item need this full size: slMemoTexts and slPartList
// copy SL_TEXT bytes whatever the string length, so a smaller buffer would be overrun.
static const ULONG SL_TEXT     = 128;
static const ULONG SL_ALL_TEXT = 64;
static const ULONG SL_TITLE    = 128;
// Separators carry the disabled flag too, so the search for the first enabled item in
// qrnFreeSelist passes over them without a test of its own.
static const BYTE  SL_SEP      = OVSEL_SEPARATOR | OVSEL_DISABLED;

static const double SL_MIB = 1048576.0;

// A new list of n items with its title; NULL when memory runs out.
static OVSELIST *slCreate(ULONG n, const char *title, const char *extra)
{
  OVSELIST *list = nullptr;

  if (OvSelCreate(n, n, n, OVSEL_CREATE_ALL, FALSE, nullptr, &list) != rc_ok)
  {
    return nullptr;
  }
  // Ownership is set before anything is attached, so that the destroy on the error path below and
  // any later one free the contents with the list.
  list->astatus  = OVSEL_OWNS_ALL;
  list->miscInfo = (char *)OvAllocMemory(1, SL_TITLE);
  if (list->miscInfo == nullptr)
  {
    (void)ovSelDestroy(&list);
    return nullptr;
  }
  // The title itself is the format, so it has to be a constant with at most one %s, which extra
  // fills.
  snprintf(list->miscInfo, SL_TITLE, title, extra);
  return list;
}

// Appends an item; texts are formatted by the caller into the buffers
// returned through text and desc.  NULL when the list is full or memory
// runs out.
static OVSELITEM *slAppend(OVSELIST *list, ULONG value, ULONG textSize, BYTE flags)
{
  OVSELITEM *item;

  // The item array is not grown here. A builder that leaves separators or the 'all' item out of
  // its count loses items at the end of the list.
  if (list->count >= list->asize)
  {
    return nullptr;
  }
  item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
  if (item == nullptr)
  {
    return nullptr;
  }
  item->value  = value;
  item->helpid = 2;
  item->flags  = flags;
  // A separator has neither text nor description, so code that reads them tests the pointers or
  // the flag first, as slSameItem does.
  if ((flags & OVSEL_SEPARATOR) == 0)
  {
    item->text = (char *)OvAllocMemory(1, textSize);
    item->desc = (char *)OvAllocMemory(1, SL_TEXT);
    if ((item->text == nullptr) || (item->desc == nullptr))
    {
      // The item is not in the list yet, so destroying the list would not reach it and its parts
      // are freed here.
      OvFreeMemory(item->text);
      OvFreeMemory(item->desc);
      OvFreeMemory(item);
      return nullptr;
    }
  }
  list->items[list->count++] = item;
  return item;
}

static void slSeparator(OVSELIST *list)
{
  (void)slAppend(list, 0, 0, SL_SEP);
}

// Hot-key position of the last item, searched from offset on; pick holds
// the keys of the items before it.
static void slSelectFrom(OVSELIST *list, OVSELPICK *pick, ULONG offset)
{
  // Needs at least one item in the list: with a count of 0 the index would wrap around.
  OVSELITEM *item = list->items[list->count - 1];

  item->index = (BYTE)OvSelPickLast(pick, list, offset);
}

// Fixed hot-key position: the first occurrence of ch in the item's text.
static void slSelectChar(OVSELITEM *item, char ch)
{
  const char *at = strchr(item->text, ch);

  // Positions count from 1, and 0 stands for no hot key. In "   |- - - - - All disks" the 'A' is
  // at offset 14, which gives 15.
  item->index = (at != nullptr) ? (BYTE)(at - item->text + 1) : 0;
}

static const char *slMedia(USHORT disk)
{
  return qrnMediaTypeDescr(qrnDid2DiskType(disk));
}

static double slMiB(ULN64 sectors, USHORT bps)
{
  // A sector size of 0 counts as 512 bytes, so 2048 sectors of an unknown size show as 1.0 MiB.
  return (double)sectors * (double)((bps != 0) ? bps : 512) / SL_MIB;
}

static USHORT slDiskBps(USHORT disk)
{
  const QRNDISKINFO *d = qrnGetDiskInfo(disk);

  return ((d != nullptr) && (d->bpsector != 0)) ? d->bpsector : 512;
}

// Copy of a name field that may run on into the next field without a
// terminator: at most max characters.
static void slName(char *out, size_t room, const char *name, size_t max)
{
  size_t n = 0;

  // Two limits apply: max ends the read at the field, which may lack a terminator, and room leaves
  // one byte of the output for the zero written below.
  while ((n < max) && (n + 1 < room) && (name[n] != 0))
  {
    out[n] = name[n];
    n++;
  }
  out[n] = 0;
}

// Label of a partition for the lists: the label without blanks at both
// ends, else the start of the partition name.
static void slLabel(const QRNPARTINFO *p, char *out, size_t room)
{
  char label[sizeof(p->label)];

  // The label is stripped in a copy, so the record in the model keeps its blanks. A label of
  // blanks alone becomes empty and falls through to the name.
  slName(label, sizeof(label), p->label, sizeof(p->label) - 1);
  (void)OvStrip(label, label, ' ', ' ');
  if (label[0] != 0)
  {
    snprintf(out, room, "%s", label);
  }
  else
  {
    slName(out, room, p->lvmvolume, 11);
  }
}

// Extra text of a description: GPT name, LVM names, or the label.
static void slExtra(const QRNPARTINFO *p, const char *gptForm, const char *label, char *out,
                    size_t room)
{
  char a[48];
  char b[24];

  // GPT is tested before lvminfo because a GPT partition uses both LVM fields for one long name;
  // taken as LVM names it would be cut in two.
  if (p->tablenr == QRN_TABLE_GPT)
  {
    // The GPT name starts in lvmvolume and runs on into lvmpart.
    slName(a, sizeof(a), p->lvmvolume, sizeof(p->lvmvolume) + sizeof(p->lvmpart));
    snprintf(out, room, gptForm, a);
  }
  else if (p->lvminfo)
  {
    slName(a, sizeof(a), p->lvmvolume, sizeof(p->lvmvolume));
    slName(b, sizeof(b), p->lvmpart, sizeof(p->lvmpart));
    snprintf(out, room, "%s on %s", a, b);
  }
  else
  {
    snprintf(out, room, " %-11.11s --No-LVM-info--", label);
  }
}

static void slKind(const QRNPARTINFO *p, char *out, size_t room)
{
  if (p->tablenr == QRN_TABLE_GPT)
  {
    // For a type byte of 0x07 this gives "Gpt 0700", while an MBR primary shows "Pri 0x07".
    snprintf(out, room, "Gpt %2.2hhx00", p->partent.PartitionType);
  }
  else
  {
    snprintf(out, room, "%s 0x%2.2hhx", p->primary ? "Pri" : "Log", p->partent.PartitionType);
  }
}

// Text and description of a partition item, shared by the partition and
// Boot Manager lists.
static void slPartTexts(OVSELITEM *item, const QRNPARTINFO *p, const char *label, const char *extra)
{
  char kind[16];

  slKind(p, kind, sizeof(kind));
  // The precisions cut long names as the widths pad short ones, so the columns keep their places.
  // qrn_part_sort finds its keys by column, so a field moved here needs its sort key moved as
  // well.
  snprintf(item->text, SL_TEXT, "%2.2hu %-12.12s on disk%2hu, %2.2s %-11.11s %-6.6s%9.1lf MiB", p->id,
           p->unixdev, p->disknr, p->drive, label, p->fsform, slMiB(p->sectors, slDiskBps(p->disknr)));
  snprintf(item->desc, SL_TEXT, "%-12.12s on %s disk%2hu %s %-17.17s %-8.8s %-26.26s", p->unixdev,
           slMedia(p->disknr), p->disknr, kind, p->descr, p->creatr, extra);
}

OVSELIST *qrnDiskSelist(BOOL includeAll, BOOL accessibleOnly)
{
  USHORT    disks = qrnGetDiskCount(FALSE);
  ULONG     n     = 0;
  OVSELIST *list;
  OVSELPICK pick  = {};

  ENTER();
  for (USHORT disk = 1; disk <= disks; disk++)
  {
    if ((qrnGetDiskInfo(disk) != nullptr) && (!accessibleOnly || qrnDiskAccessible(disk)))
    {
      n++;
    }
  }
  // With nothing to list, the result is a list holding a message rather than NULL, so that a
  // caller can tell this from a lack of memory.
  if (n == 0)
  {
    RETPTR(OvSelEmptyList("- No disks present/accessible to Quarn -", qrnNoAccesMsg, FALSE));
  }
  // The two extra places are for the 'ALL disks' item and the separator below it.
  list = slCreate(n + (includeAll ? 2 : 0), "disk to be used %s",
                  includeAll ? ", including 'ALL disks'" : "");
  if (list == nullptr)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  if (includeAll)
  {
    OVSELITEM *all = slAppend(list, QRN_SL_VALUE, SL_ALL_TEXT, 0);

    if (all != nullptr)
    {
      snprintf(all->text, SL_ALL_TEXT, "   |- - - - - All disks - - - - -|");
      snprintf(all->desc, SL_TEXT, "Perform operation on all accessible disks, as listed");
      slSelectChar(all, 'A');
    }
    slSeparator(list);
  }
  for (USHORT disk = 1; disk <= disks; disk++)
  {
    const QRNDISKINFO *d = qrnGetDiskInfo(disk);
    OVSELITEM         *item;

    // Must skip the same disks as the counting loop above, or the list would be too short or have
    // unused room.
    if ((d == nullptr) || (accessibleOnly && !qrnDiskAccessible(disk)))
    {
      continue;
    }
    // The value carries the disk number: disk 2 becomes 102, and 100 itself means all disks.
    item = slAppend(list, QRN_SL_VALUE + disk, SL_TEXT, 0);
    if (item == nullptr)
    {
      break;
    }
    snprintf(item->text, SL_TEXT, "%2hu %-20.20s %9.1lf MiB", disk, d->lvmname,
             slMiB(d->sectors, d->bpsector));
    snprintf(item->desc, SL_TEXT, "%s-disk %hu  %2hu partitions, %hu primary; CHS:%7u %3u %-3u  %-13s",
             slMedia(disk), disk, d->parts, d->primaries, d->geocyls, d->geohead, d->geosect,
             d->unixdev);
    slSelectFrom(list, &pick, 1);
  }
  RETPTR(list);
}

// Texts of the partition items as the last rebuild formatted them, by pid:
// the successive readings of one attach rebuild the lists of an unchanged
// model, and formatting is most of a rebuild.  An entry is used only while
// everything the texts are made of (the record, the disk's sector size and
// media type) is the same byte for byte.
struct SlTextMemo
{
  QRNPARTINFO part;
  // Sector size and media type come from the disk and not from the partition record, yet they
  // change the MiB figure and the media name, so they are compared separately.
  USHORT      bps;
  BYTE        media;
  char        text[SL_TEXT];
  char        desc[SL_TEXT];
};

// Slot pid - 1 belongs to partition pid. The vector is not shrunk when partitions disappear; a
// slot left over from another partition fails the comparison and is overwritten.
static QrnFirstUse<std::vector<SlTextMemo>> slMemo;

// The record without its links and its boot-sector copy: no text shows
// them, and every reading allocates them anew.
static void slMemoKey(QRNPARTINFO *key, const QRNPARTINFO *p)
{
  // Copied as raw bytes, padding included, because slMemoTexts compares whole records with memcmp
  // and differing padding would spoil a match.
  memcpy(key, p, sizeof(*p));
  key->ebrLink   = nullptr;
  key->next      = nullptr;
  key->freeAfter = nullptr;
  key->bootsec   = nullptr;
}

static void slMemoTexts(OVSELITEM *item, USHORT pid, const QRNPARTINFO *p)
{
  USHORT      bps   = slDiskBps(p->disknr);
  BYTE        media = qrnDid2DiskType(p->disknr);
  QRNPARTINFO key;

  // The links are cleared in the key before both the comparison and the store, so two readings of
  // one unchanged partition compare equal although their pointers differ.
  slMemoKey(&key, p);
  if (pid <= slMemo->size())
  {
    const SlTextMemo &m = (*slMemo)[pid - 1];

    if ((m.bps == bps) && (m.media == media) && (memcmp(&m.part, &key, sizeof(key)) == 0))
    {
      memcpy(item->text, m.text, SL_TEXT);
      memcpy(item->desc, m.desc, SL_TEXT);
      return;
    }
  }
  char label[40];
  char extra[96];

  slLabel(p, label, sizeof(label));
  slExtra(p, "%s", label, extra, sizeof(extra));
  slPartTexts(item, p, label, extra);
  try
  {
    if (pid > slMemo->size())
    {
      // The growth may create slots for lower pids that have not been formatted. Their bps is 0,
      // which slDiskBps does not return, so they cannot match by accident.
      slMemo->resize(pid);
    }
    SlTextMemo &m = (*slMemo)[pid - 1];

    memcpy(&m.part, &key, sizeof(key));
    m.bps   = bps;
    m.media = media;
    memcpy(m.text, item->text, SL_TEXT);
    memcpy(m.desc, item->desc, SL_TEXT);
  }
  catch (const std::bad_alloc &)
  {
    slMemo->clear();                       // formatting again next time is all it costs
  }
}

// The item of pid in like, from *at on (the items of both lists are in pid
// order); NULL when like has none.
static const OVSELITEM *slSameItem(const OVSELIST *like, ULONG *at, USHORT pid)
{
  // The position is kept between calls, so a whole rebuild passes over like once. A pid that like
  // lacks moves the position to the end, and later partitions are then formatted through
  // slMemoTexts.
  for (; (like != nullptr) && (*at < like->count); (*at)++)
  {
    const OVSELITEM *item = like->items[*at];

    if ((item != nullptr) && (item->value == QRN_SL_VALUE + pid) && (item->text != nullptr) &&
        (item->desc != nullptr))
    {
      return item;
    }
  }
  return nullptr;
}

// The partition lists of one rebuild show the same texts: a list made like
// another copies them instead of formatting them again.
static OVSELIST *slPartList(BOOL includeAll, char kind, const OVSELIST *like)
{
  USHORT    parts   = qrnPartitions();
  ULONG     changes = 0;
  USHORT    disk;
  OVSELIST *list;
  OVSELPICK pick    = {};
  ULONG     at      = 0;

  ENTER();
  if (parts == 0)
  {
    list = OvSelEmptyList("- No partitions present on any disk -",
                          "No partitions found, all disks empty; MBR tables cleared or disks inaccessible",
                          FALSE);
    if (list != nullptr)
    {
      list->sortinfo = &qrn_part_sort;
    }
    RETPTR(list);
  }
  for (USHORT pid = 2; pid <= parts; pid++)
  {
    // Counts the places where the disk changes from one partition to the next, since each of them
    // gets a separator.
    if (qrnGetPartInfo(pid)->disknr != qrnGetPartInfo(pid - 1)->disknr)
    {
      changes++;
    }
  }
  // Five partitions on disks 1, 1, 2, 2, 3 have two changes; with the 'ALL' item and its separator
  // that makes 5 + 2 + 2 = 9 places.
  list = slCreate(parts + changes + (includeAll ? 2 : 0), "partition to be used %s",
                  includeAll ? ", including 'ALL partitions'" : "");
  if (list == nullptr)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  list->sortinfo = &qrn_part_sort;
  if (includeAll)
  {
    OVSELITEM *all = slAppend(list, QRN_SL_VALUE, SL_ALL_TEXT, 0);

    if (all != nullptr)
    {
      snprintf(all->text, SL_ALL_TEXT, "             |- - - - All partitions - - - -|");
      snprintf(all->desc, SL_TEXT, "Perform operation on all partitions listed");
      slSelectChar(all, 'A');
    }
    slSeparator(list);
  }
  // Starting with the disk of the first partition keeps a separator from appearing ahead of it.
  disk = qrnGetPartInfo(1)->disknr;
  for (USHORT pid = 1; pid <= parts; pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);
    OVSELITEM         *item;
    const OVSELITEM   *same;

    if (p->disknr != disk)
    {
      slSeparator(list);
      disk = p->disknr;
    }
    item = slAppend(list, QRN_SL_VALUE + pid, SL_TEXT, 0);
    if (item == nullptr)
    {
      break;
    }
    if ((same = slSameItem(like, &at, pid)) != nullptr)
    {
      memcpy(item->text, same->text, SL_TEXT);
      memcpy(item->desc, same->desc, SL_TEXT);
    }
    else
    {
      slMemoTexts(item, pid, p);
    }
    slSelectFrom(list, &pick, 1);
    // Unsuitable partitions stay in the list, disabled and with a note that says why, so the
    // partition lists of one model show the same rows. A kind such as 'A' disables nothing.
    if (((kind == 'L') || (kind == 'l')) && p->primary)
    {
      item->flags |= OVSEL_DISABLED;
      (void)OvSelSetItemInfo(item, qrnNoPrimaries);
    }
    else if (((kind == 'P') || (kind == 'p')) && !p->primary)
    {
      item->flags |= OVSEL_DISABLED;
      (void)OvSelSetItemInfo(item, qrnNoLogicals);
    }
  }
  RETPTR(list);
}

// The unnamed argument has no effect. Without a list to copy from, the texts come from the memo or
// are formatted.
OVSELIST *qrnPartSelist(BOOL includeAll, USHORT, char kind)
{
  return slPartList(includeAll, kind, nullptr);
}

// The explanation of a freespace kind, 47 characters.
static const char *slFreeExplain(BYTE kind)
{
  switch (kind)
  {
    case 0xD0: return "Unpartionable space! Disk not to be touched!   ";
    case 0xD4: return "GPT MBR, HDR and Partition Table Array at start";
    case 0xDC: return "GPT, Freespace plus MBR, HDR and Array at start";
    case 0xE4: return "GPT, HDR and Partition Table Array at end disk ";
    case 0xE8: return "GPT, Freespace area available for new partition";
    case 0xEC: return "GPT, Freespace plus HDR and PTA at end of disk ";
    case 0xF0: return "Outside Log-container and #primaries is maximal";
    case 0xF1: return "Can be used for a new PRIMARY partition only   ";
    case 0xF2: case 0xF6: case 0xFA:
               return "Can be used for a new LOGICAL partition only   ";
    case 0xF3: case 0xF7: case 0xFB:
               return "Can be used for a primary or logical partition ";
    case 0xFC: return "For a LOGICAL only, for PRIMARY need a CLEANUP!";
    case 0xFE: return "Too small too align, unaligned small part only ";
    case 0xFF: return "MBR, first-track - too small for real partition";
    default:   return "";
  }
}

OVSELIST *qrnFreeSelist()
{
  USHORT    disks = qrnGetDiskCount(FALSE);
  ULONG     usable = 0;
  ULONG     areas  = 0;
  OVSELIST *list;
  OVSELPICK pick   = {};

  ENTER();
  for (USHORT disk = 1; disk <= disks; disk++)
  {
    if (qrnDiskAccessible(disk))
    {
      usable++;
      for (const QRNPARTINFO *f = qrnGetDiskInfo(disk)->freeHead; f != nullptr; f = f->next)
      {
        areas++;
      }
    }
  }
  if (areas == 0)
  {
    RETPTR(OvSelEmptyList("- No disks or freespace areas present -",
                          "No disks accessible to Quarn or no freespace areas on any of the disks", FALSE));
  }
  // Two accessible disks with 3 and 2 areas need 2 + 5 - 1 = 6 places: five areas and one
  // separator between the disks.
  list = slCreate(usable + areas - 1, "freespace area to be used", "");
  if (list == nullptr)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  for (USHORT disk = 1; disk <= disks; disk++)
  {
    if (!qrnDiskAccessible(disk))
    {
      continue;
    }
    for (const QRNPARTINFO *f = qrnGetDiskInfo(disk)->freeHead; f != nullptr; f = f->next)
    {
      OVSELITEM *item  = slAppend(list, QRN_SL_VALUE + f->id, SL_TEXT, 0);
      ULONG      size  = (ULONG)(f->lastPsn - f->basePsn + 1);
      // A cylinder size of 0 is replaced by 1, because the description divides by it.
      ULONG      cyl   = (f->cylsize != 0) ? f->cylsize : 1;
      char       sizeText[32];

      if (item == nullptr)
      {
        break;
      }
      // Small areas would show as a fraction of a MiB with one decimal, so they appear as a hex
      // sector count: 1000 sectors give "0x3e8 sectors".
      if (size < 1001)
      {
        snprintf(sizeText, sizeof(sizeText), "0x%3.3x sectors", size);
      }
      else
      {
        snprintf(sizeText, sizeof(sizeText), "%9.1lf MiB",
                 slMiB(f->lastPsn - f->basePsn + 1, slDiskBps(disk)));
      }
      snprintf(item->text, SL_TEXT, "Disk%2hu, Area:%2.2hu %.17s %s", f->disknr, f->id, f->descr, sizeText);
      snprintf(item->desc, SL_TEXT, "Disk %2hu  Cyl:%9u -%9u %s", f->disknr, (ULONG)(f->basePsn / cyl),
               (ULONG)(f->lastPsn / cyl), slFreeExplain(f->partent.PartitionType));
      // The first 13 characters, such as "Disk 1, Area:", are alike for the areas of one disk, so
      // the hot-key search leaves them out.
      slSelectFrom(list, &pick, 13);
    }
    // The count leaves no place after the last disk's areas, so this test keeps the list from
    // ending in a separator.
    if (list->count < list->asize)
    {
      slSeparator(list);
    }
  }
  for (ULONG i = 0; i < list->count; i++)
  {
    if ((list->items[i]->flags & OVSEL_DISABLED) == 0)
    {
      list->selected = i;
      break;
    }
  }
  RETPTR(list);
}

OVSELIST *qrnBmgrSelist()
{
  USHORT     parts = qrnPartitions();
  ULONG      n     = 0;
  OVSELIST  *list;
  OVSELITEM *item;
  OVSELPICK  pick  = {};

  ENTER();
  for (USHORT pid = 1; pid <= parts; pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);
    const QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);

    // A Boot Manager entry needs a menu name and a known disk that is not removable. The filling
    // loop below repeats this condition and has to stay in step with it.
    if ((p->blabel[0] != 0) && (d != nullptr) && !d->removable)
    {
      n++;
    }
  }
  if (n == 0)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  list = slCreate(n + 2, "bootable partition from the IBM BMGR menu", "");
  if (list == nullptr)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  item = slAppend(list, QRN_SL_VALUE, SL_ALL_TEXT, 0);
  if (item != nullptr)
  {
    snprintf(item->text, SL_ALL_TEXT, "      Last-booted or BM-default");
    snprintf(item->desc, SL_TEXT, "%-80.80s",
             "Use the last booted partition, or the one set as BootManager default");
    slSelectChar(item, 'L');
  }
  slSeparator(list);
  for (USHORT pid = 1; pid <= parts; pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);
    const QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);
    char               label[sizeof(p->label)];
    char               extra[96];

    if ((p->blabel[0] == 0) || (d == nullptr) || d->removable)
    {
      continue;
    }
    item = slAppend(list, QRN_SL_VALUE + pid, SL_TEXT, 0);
    if (item == nullptr)
    {
      break;
    }
    slName(label, sizeof(label), p->label, sizeof(p->label) - 1);
    slExtra(p, "Named '%s'", label, extra, sizeof(extra));
    slPartTexts(item, p, label, extra);
    slSelectFrom(list, &pick, 1);
  }
  // Index 0 is the default item and 1 the separator, so 2 is the first real partition; it exists
  // because an empty result returned earlier.
  list->selected = 2;
  RETPTR(list);
}

ULONG qrnFreeSlEnable(OVSELIST *list, ULN64 minimum, BOOL create, USHORT disk, char kind)
{
  ULONG enabled = 0;

  ENTER();
  if ((list == nullptr) || (list->items == nullptr))
  {
    RETURN(0);
  }
  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM         *item = list->items[i];
    const QRNPARTINFO *f;
    BOOL               fits = FALSE;

    if ((item == nullptr) || (item->flags & OVSEL_SEPARATOR))
    {
      continue;
    }
    // Each area starts out disabled, so a list enabled for one purpose can be passed in again for
    // another without leftovers.
    item->flags |= OVSEL_DISABLED;
    f = (item->value > QRN_SL_VALUE) ? qrnGetFreeInfo((USHORT)(item->value - QRN_SL_VALUE)) : nullptr;
    if (f != nullptr)
    {
      // With QRN_SL_TRACK the area's own sectors per track is the limit: an area with geosect 63
      // needs at least 63 sectors. Both ends of an area belong to it, hence the + 1 below.
      ULN64 need = (minimum == QRN_SL_TRACK) ? f->geosect : minimum;
      BYTE  code = f->partent.PartitionType;

      if (f->lastPsn - f->basePsn + 1 >= need)
      {
        if (create)
        {
          // Refuses the kinds that slFreeExplain describes as unpartionable, as table space alone,
          // as barred by the number of primaries, or as too small.
          fits = (code != 0xD0) && (code != 0xD4) && (code != 0xE4) && (code != 0xF0) && (code != 0xFF);
        }
        else
        {
          fits = qrnFreeSpaceTypeMatch(code, (disk == 0xFFFF) || (disk == f->disknr),
                                       (kind == '*') || (kind == 'P'));
        }
      }
    }
    if (fits)
    {
      item->flags &= (BYTE)~OVSEL_DISABLED;
      // The selection moves to the first area that fits and stays where it was when none does.
      if (enabled == 0)
      {
        list->selected = i;
      }
      enabled++;
    }
  }
  RETURN(enabled);
}

void qrnSelistsRebuild()
{
  ENTER();
  if (qrna->selists[QRN_SL_BMGR] != nullptr)
  {
    (void)ovSelDestroy(&qrna->selists[QRN_SL_BMGR]);
  }
  // The decrement comes before the body, so this runs from slot 10 down to slot 0. The Boot
  // Manager slot, 11, lies outside that range and is handled above.
  for (ULONG i = QRN_SL_FREE + QRN_SL_FREE_LISTS; i-- > QRN_SL_DISK_ALL;)
  {
    if (qrna->selists[i] != nullptr)
    {
      (void)ovSelDestroy(&qrna->selists[i]);
    }
    qrna->selists[i] = nullptr;
  }
  qrna->selists[QRN_SL_DISK_ALL] = qrnDiskSelist(TRUE, TRUE);
  qrna->selists[QRN_SL_DISK_ACC] = qrnDiskSelist(FALSE, TRUE);
  qrna->selists[QRN_SL_DISK]     = qrnDiskSelist(FALSE, FALSE);
  // Must be built before the next two lists, which copy its texts; only the disabling of primaries
  // differs and is done for each list anew.
  qrna->selists[QRN_SL_PART_ALL] = slPartList(TRUE, 'A', nullptr);
  qrna->selists[QRN_SL_PART]     = slPartList(FALSE, 'A', qrna->selists[QRN_SL_PART_ALL]);
  qrna->selists[QRN_SL_PART_LOG] = slPartList(FALSE, 'L', qrna->selists[QRN_SL_PART_ALL]);
  // Each purpose gets a list of its own, because qrnFreeSlEnable changes the flags and the
  // selection in place.
  for (ULONG i = 0; i < QRN_SL_FREE_LISTS; i++)
  {
    qrna->selists[QRN_SL_FREE + i] = qrnFreeSelist();
  }
  qrna->selists[QRN_SL_BMGR] = qrnBmgrSelist();
  VRETURN();
}
