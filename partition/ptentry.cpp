// MBR and EBR table-entry services.
#include "partition/ptentry.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/reboot.h"
#include "lib/trace.h"
#include "partition/cbinfo.h"
#include "partition/extcontainer.h"
#include "partition/parttype.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG PT_MAX_HOPS = 0x10000;    // far more EBRs than a disk can hold

// CHS word and head byte of one PSN, by the CHS style beyond cylinder 1023.
void ptChsFields(ULN64 psn, ULONG heads, ULONG secs, ULONG style, QRN_LE16 *word, BYTE *head)
{
  ULONG c = 0;
  ULONG h = 0;
  ULONG s = 1;

  (void)qrnGeoPsn2Chs(psn, heads, secs, &c, &h, &s);
  // Below cylinder 1024 the word packs all three values: bits 0-5 the sector, bits 6-7 cylinder
  // bits 8-9, bits 8-15 the low cylinder byte. Cylinder 300, sector 1 gives 0x0040 | 0x2C00 | 1 =
  // 0x2C41. A sector number above 63 has no room in six bits, so the word becomes 0xFFFF.
  if (c < 1024)
  {
    *word = (s > 63) ? (USHORT)0xFFFF : (USHORT)(((c >> 2) & 0xC0) | ((c << 8) & 0xFF00) | s);
    *head = (BYTE)h;
    return;
  }
  switch (style)
  {
    case QRN_CHS_MICROSOFT:
      *word = (USHORT)0xFFFF;
      *head = 0xFF;
      break;
    // This style pins the cylinder at 1023 but keeps the sector's own head and sector number.
    case QRN_CHS_POWERQUEST:
      *word = (s > 63) ? (USHORT)0xFFFF : (USHORT)(s | 0xFFC0);
      *head = (BYTE)h;
      break;
    // The default style stores the last head and sector of cylinder 1023: with 255 heads and 63
    // sectors the word is 0xFFFF and the head 0xFE.
    default:
      *word = (secs > 63) ? (USHORT)0xFFFF : (USHORT)(secs | 0xFFC0);
      *head = (BYTE)(heads - 1);
      break;
  }
}

}

ULONG qrnFillPtableEntry(const QRNPARTINFO *p, const QRNCBINFO *cbi, S_PARTENTRY *entry)
{
  ULONG        store = qrntGetDefaultStore();
  ULONG        heads = qrntGeoHeads(store);
  ULONG        secs  = qrntGeoSectors(store);
  ULONG        style;
  QRNDISKINFO *d;

  ENTER();
  // The geometry is taken from the partition record, then from its disk's record, then from the
  // default store. Heads and sectors change only as a pair, so values of two geometries never mix.
  if ((p != nullptr) && (p->geohead != 0) && (p->geosect != 0))
  {
    heads = p->geohead;
    secs  = p->geosect;
  }
  else if ((p != nullptr) && ((d = qrnGetDiskInfo(p->disknr)) != nullptr) && (d->geohead != 0) &&
           (d->geosect != 0))
  {
    heads = d->geohead;
    secs  = d->geosect;
  }
  style = qrnGetChsStyle('c', OVA_SEL_CURRENT, qrna->batch != 0);
  TRACES(50, "sn 0x%llx nr 0x%llx type %2.2x geo %u/%u style %u\n", (unsigned long long)cbi->sn,
         (unsigned long long)cbi->nr, cbi->ntype, heads, secs, style);
  ptChsFields(cbi->sn, heads, secs, style, &entry->FirstSecCyl, &entry->FirstHead);
  // The last sector is inclusive: start 2048 with 1000 sectors ends at 3047. The sum is cut to the
  // 32 bits a table entry can address.
  ptChsFields((ULONG)(cbi->sn + cbi->nr - 1), heads, secs, style, &entry->LastSecCyl, &entry->LastHead);
  entry->PartitionType   = cbi->ntype;
  entry->NumberOfSectors = cbi->nr;
  // An extended type leaves BootSectorOffset as it was, because a link is relative to the
  // container and not to its own table sector; qrnFdskUpdateExtChain stores it after this call.
  if (!qrnIsExtendedType(cbi->ntype))
  {
    if (cbi->Flag)
    {
      entry->BootSectorOffset = (ULONG)cbi->sn;
    }
    else
    {
      entry->BootSectorOffset = (cbi->count != 0) ? cbi->count : secs;
    }
  }
  RETURN(rc_ok);
}

BOOL qrnFindPtableEntry(const BYTE *sector, BYTE type, ULONG *index)
{
  const BYTE *table = sector + QRN_PT_TABLE;
  ULONG       pref  = (*index < QRN_PT_ENTRIES) ? *index : 0;

  ENTER();
  // Byte 4 of an entry is its type. Trying the preferred slot first keeps an entry in place when
  // several slots have the same type; otherwise the lowest matching slot wins.
  if (table[pref * 16 + 4] == type)
  {
    *index = pref;
    BRETURN(TRUE);
  }
  for (ULONG i = 0; i < QRN_PT_ENTRIES; i++)
  {
    if (table[i * 16 + 4] == type)
    {
      *index = i;
      BRETURN(TRUE);
    }
  }
  BRETURN(FALSE);
}

ULONG qrnVisPrimaries(const BYTE *sector)
{
  ULONG count = 0;

  ENTER();
  for (ULONG i = 0; i < QRN_PT_ENTRIES; i++)
  {
    if (qrnPartTypeHidable(sector[QRN_PT_TABLE + i * 16 + 4]))
    {
      count++;
    }
  }
  RETURN(count);
}

// Works in two passes over the linked records: the first settles the sector ranges and the table
// sector of each link, the second encodes them into table entries. The second needs the finished
// container size, which is known only after the last node.
ULONG qrnFdskUpdateExtChain(USHORT disk)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  QRNPARTINFO *first = nullptr;
  QRNPARTINFO *node;
  ULONG        extBase  = 0;
  ULONG        prevBase = 0;
  ULONG        lastSn   = 0;
  ULONG        hops;

  ENTER();
  if ((d == nullptr) || (d->ebrHead == nullptr))
  {
    RETURN(rc_ok);
  }
  for (node = d->ebrHead, hops = 0; (node != nullptr) && (hops < PT_MAX_HOPS); node = node->ebrLink, hops++)
  {
    const QRNPARTINFO *p;

    // A record without a partition id takes no part in the chain, so the nodes around it are
    // linked past it.
    if (node->id == 0)
    {
      continue;
    }
    if (first == nullptr)
    {
      first   = node;
      extBase = (ULONG)node->basePsn;
    }
    p = qrnGetPartInfo(node->id);
    // The logical belongs to this node when its table sector is the node's first sector. The node
    // then runs from its EBR to the end of that logical.
    if ((p != nullptr) && ((ULONG)p->partPsn == (ULONG)node->basePsn))
    {
      node->lastPsn = (ULONG)p->lastPsn;
      node->sectors = (ULONG)((ULONG)node->lastPsn - (ULONG)node->basePsn + 1);
    }
    // The link to a node stands in the table of the node before it; the first one stands in the
    // MBR, sector 0.
    node->partPsn = (node == first) ? 0 : prevBase;
    prevBase      = (ULONG)node->basePsn;
    lastSn        = (ULONG)node->lastPsn;
  }
  if (first == nullptr)
  {
    RETURN(rc_ok);
  }
  // The first record describes the whole container, up to the end of the last node, so the nodes
  // must be linked in ascending order. Base 2048 and last sector 206847 give 204800 sectors. This
  // has to wait until here, since the loop set the record to the range of its own logical.
  first->basePsn = extBase;
  first->lastPsn = lastSn;
  first->sectors = (ULONG)(lastSn - extBase + 1);

  for (node = d->ebrHead, hops = 0; (node != nullptr) && (hops < PT_MAX_HOPS); node = node->ebrLink, hops++)
  {
    QRNCBINFO cb;

    if (node->id == 0)
    {
      memset(&node->partent, 0, sizeof(node->partent));
      continue;
    }
    memset(&cb, 0, sizeof(cb));
    cb.sn    = (ULONG)node->basePsn;
    cb.nr    = (ULONG)node->sectors;
    cb.ntype = node->partent.PartitionType;
    (void)qrnFillPtableEntry(node, &cb, &node->partent);
    if ((node->partent.Status != 0) && (node->partPsn != 0))
    {
      qrnX10("Fix Part-Table at : ", node->partPsn, nullptr, ", reset ACTIVE logical container!\n");
      node->partent.Status = 0;
    }
    // The MBR's entry holds an absolute start, every later link one relative to the container:
    // with the container at 2048, an EBR at 104448 is stored as 102400.
    node->partent.BootSectorOffset = (node == first) ? (ULONG)node->basePsn : (ULONG)node->basePsn - extBase;
  }
  RETURN(rc_ok);
}

// Follows the links from sector 0 until one reaches psn or goes past it, remembering the table
// that held the last link. With EBRs at 2048 and 104448, psn 104448 returns 2048 and psn 2048
// returns 0. An unreadable or unsigned sector ends the walk with the result so far.
ULONG qrnPreceedingTable(ULONG psn)
{
  ULONG store   = qrntGetDefaultStore();
  ULONG current = 0;
  ULONG result  = 0;
  ULONG extBase = 0;
  BYTE *sec;

  ENTER();
  if ((psn == 0) || ((sec = (BYTE *)OvAllocMemory(1, qrntGetSectorSize(store))) == nullptr))
  {
    RETURN(0);
  }
  for (ULONG hops = 0; (current < psn) && (hops < PT_MAX_HOPS); hops++)
  {
    const BYTE *ext = nullptr;
    ULONG       next;

    if ((qrntPsnReadCount(store, current, 1, nullptr, sec) != rc_ok) || (sec[QRN_PT_SIG] != 0x55) ||
        (sec[QRN_PT_SIG + 1] != 0xAA))
    {
      break;
    }
    for (ULONG i = 0; (i < QRN_PT_ENTRIES) && (ext == nullptr); i++)
    {
      if (qrnIsExtendedType(sec[QRN_PT_TABLE + i * 16 + 4]))
      {
        ext = sec + QRN_PT_TABLE + i * 16;
      }
    }
    if (ext == nullptr)
    {
      break;
    }
    result = current;
    // Only the MBR's link is absolute; it becomes the base that is added to each later one.
    if (current == 0)
    {
      extBase = qrnLe32(ext + 8);
      next    = extBase;
    }
    else
    {
      next = extBase + qrnLe32(ext + 8);
    }
    if (next == current)
    {
      break;                 // a link to itself never gets anywhere
    }
    current = next;
  }
  OvFreeMemory(sec);
  RETURN(result);
}

QRNVCUPRES *qrnLvmVcuPreservation()
{
  USHORT      parts = qrnPartitions();
  QRNVCUPRES *vcu;

  ENTER();
  if ((parts == 0) || ((vcu = (QRNVCUPRES *)OvAllocMemory((size_t)parts + 1, sizeof(QRNVCUPRES))) == nullptr))
  {
    RETPTR((QRNVCUPRES *)nullptr);
  }
  for (USHORT pid = 1; pid <= parts; pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);
    QRNVCUPRES        *v = &vcu[pid];

    if (p == nullptr)
    {
      continue;
    }
    if ((p->drive[0] != 0) && (p->drive[0] != '-'))
    {
      v->letter = p->drive[0];
    }
    if (p->bmname[0] != 0)
    {
      v->onMenu = 1;
      // The precision keeps the read inside bmname even when the field has no terminating zero.
      snprintf(v->name, sizeof(v->name), "%.*s", (int)sizeof(p->bmname), p->bmname);
    }
    else if ((p->label[0] != 0) && ((BYTE)p->label[0] != 0xAE) && (p->label[0] != ' ') &&
             (strstr(p->label, "NONAME") == nullptr))
    {
      // A filesystem label is only a substitute for a missing menu name, so the menu flag is not
      // set here.
      snprintf(v->name, sizeof(v->name), "%.20s", p->label);
    }
    // The LVM information itself wins: with a letter of its own the
    // record's letter column holds only the LVM one behind a '-', and a
    // volume's name and menu flag are not in the filesystem fields.
    if (p->lvminfo)
    {
      if (isalpha((unsigned char)p->lvmletter) || (p->lvmletter == '*'))
      {
        v->letter = p->lvmletter;
      }
      if (p->lvmonmenu)
      {
        v->onMenu = 1;
      }
      if ((p->lvmvolume[0] != 0) && (p->lvmsnv != 0))
      {
        snprintf(v->name, sizeof(v->name), "%.20s", p->lvmvolume);
      }
    }
  }
  RETPTR(vcu);
}

BOOL qrnRebootSystem(BOOL flush)
{
  ENTER();
  // Straight to the library reboot: a copy of the program started with the
  // word "reboot" finds no command of that name and hands the word to the
  // operating system's command fallback, which then reboots outside every
  // seam, without the flush choice and without the closing of the log.
  (void)OvReboot(flush);
  BRETURN(TRUE);
}
