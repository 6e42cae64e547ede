// Freespace areas and their classification.
#include "partition/freespace.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/sizeclass.h"

#include <cstdio>

namespace
{
struct QRNFSPKIND
{
  BYTE        kind;
  const char *descr;
};

// Several codes share one text, such as 0xF2, 0xF6 and 0xFA, so the kind cannot be recovered from
// the description.
const QRNFSPKIND qrnFspKinds[] =
{
  {QRN_FSP_UNPARTABLE, "Unpartitionable! "},
  {QRN_FSP_GPT_START,  "MBR + GPT hdr/pta"},
  {QRN_FSP_GPT_FIRST,  "Fsp + GPT hdr/pta"},
  {QRN_FSP_GPT_ATEND,  "atEnd GPT pta/hdr"},
  {QRN_FSP_GPT_FREE,   "FreeSpace GPT    "},
  {QRN_FSP_GPT_LAST,   "Fsp + GPT pta/hdr"},
  {QRN_FSP_WASTED,     "FreeSpace Wasted "},
  {QRN_FSP_PRIMARY,    "FreeSpace Primary"},
  {QRN_FSP_LOGICAL,    "FreeSpace Logical"},
  {QRN_FSP_PRI_LOG,    "FreeSpace Pri/Log"},
  {QRN_FSP_LOG_START,  "FreeSpace Logical"},
  {QRN_FSP_PL_START,   "FreeSpace Pri/Log"},
  {QRN_FSP_LOG_END,    "FreeSpace Logical"},
  {QRN_FSP_PL_END,     "FreeSpace Pri/Log"},
  {QRN_FSP_EXT_LOG,    "FreeSpace EXT/Log"},
  {QRN_FSP_PARTIAL,    "Partial Cylinder "},
  {QRN_FSP_TRACK0,     "MBR +Track-0 Area"},
};

// GPT header fields the classification needs
constexpr ULONG QRN_GPTHDR_ENTRIES   = 80;   // u32 number of entries
constexpr ULONG QRN_GPTHDR_ENTRYSIZE = 84;   // u32 bytes per entry

// Sectors the GPT tables take at each end of the disk: the entry array
// plus the protective MBR and the header; 0 without a GPT in use.
ULN64 qrnGptTableSectors(const QRNDISKINFO *d)
{
  ULN64 pta = 0;

  if (d->gptHdr != nullptr)
  {
    ULN64 bps = d->bpsector ? d->bpsector : 512;

    // With 128 entries of 128 bytes and 512-byte sectors this is 32 + 2 = 34. The product is
    // formed in 64 bits, so large header values do not wrap before the division.
    pta = (ULN64)qrnLe32(d->gptHdr + QRN_GPTHDR_ENTRIES) *
          qrnLe32(d->gptHdr + QRN_GPTHDR_ENTRYSIZE) / bps + 2;
  }
  return pta;
}

// Besides choosing the code, this moves the bounds of an area that overlaps the GPT tables. On a
// disk of 1000 sectors with pta 34, an area 0..999 becomes 34..966, since the alternate array and
// header fill 967..999.
BYTE qrnClassifyGpt(QRNDISKINFO *d, QRNPARTINFO *f, ULN64 pta)
{
  ULN64 size = d->sectors;
  BYTE  kind;

  // Has to come before the test for sector 0: an area wholly inside the tables would otherwise be
  // given a start beyond its own end.
  if (f->lastPsn < pta)
  {
    kind = QRN_FSP_GPT_START;
  }
  else if (f->basePsn == 0)
  {
    f->basePsn = pta;
    if (f->lastPsn + 1 >= size)
    {
      f->lastPsn = size - pta;
    }
    f->sectors = f->lastPsn - pta + 1;
    kind = QRN_FSP_GPT_FIRST;
  }
  else if (f->lastPsn + 1 < size)
  {
    kind = QRN_FSP_GPT_FREE;
  }
  else if (f->basePsn + pta + 1 < size)
  {
    f->lastPsn = size - pta;
    f->sectors = size - pta - f->basePsn + 1;
    kind = QRN_FSP_GPT_LAST;
  }
  else
  {
    kind = QRN_FSP_GPT_ATEND;
  }
  return kind;
}

BYTE qrnClassifyMbr(const QRNDISKINFO *d, const QRNPARTINFO *f, BOOL full)
{
  const QRNPARTINFO *e = d->ebrHead;
  ULN64              first = f->basePsn;
  ULN64              last  = f->lastPsn;
  ULN64              size  = last - first + 1;
  BYTE               kind;

  // The order of the tests matters: an area in the first track also ends inside the first
  // cylinder, so the narrower case has to be asked first.
  if (last < d->geosect)
  {
    kind = QRN_FSP_TRACK0;
  }
  else if ((size < d->cylsize) && (last + 1 >= d->sectors))
  {
    kind = QRN_FSP_PARTIAL;
  }
  else if (last < d->cylsize)
  {
    kind = full ? QRN_FSP_WASTED : QRN_FSP_PRIMARY;
  }
  else if (e == nullptr)
  {
    kind = full ? QRN_FSP_WASTED : QRN_FSP_PRI_LOG;
  }
  else if (last + 1 < e->basePsn)
  {
    // An area that ends directly before the container, with last + 1 equal to the container's
    // start, does not come here; it is left to the tests below, which allow logical use.
    kind = full ? QRN_FSP_WASTED : QRN_FSP_PRIMARY;
  }
  else if (f->flags & QRN_PH_EMPTY_EBR)
  {
    kind = QRN_FSP_EXT_LOG;
  }
  else if (first <= e->basePsn)
  {
    kind = full ? QRN_FSP_LOG_START : QRN_FSP_PL_START;
  }
  else if (last >= e->lastPsn)
  {
    if (first > e->lastPsn + 1)
    {
      // A gap between the container and the area rules out logical use: with the container ending
      // at 4999, an area from 5000 touches it and one from 5001 does not.
      kind = full ? QRN_FSP_WASTED : QRN_FSP_PRIMARY;
    }
    else
    {
      kind = full ? QRN_FSP_LOG_END : QRN_FSP_PL_END;
    }
  }
  else if ((f->ebrLink != nullptr) && (f->ebrLink->primary == 0))
  {
    kind = QRN_FSP_LOGICAL;
  }
  else
  {
    kind = full ? QRN_FSP_LOGICAL : QRN_FSP_PL_END;
  }
  return kind;
}
}

const char *qrnFreeSpaceDescription(BYTE kind)
{
  for (const QRNFSPKIND &k : qrnFspKinds)
  {
    if (k.kind == kind)
    {
      return k.descr;
    }
  }
  return "";
}

void qrnAddFreeSpaceInfo(QRNPARTINFO *following, USHORT disk, ULN64 first, ULN64 last)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  QRNPARTINFO *f;

  ENTER();
  TRACES(30, "disk %hu, 0x%llx .. 0x%llx, before PID %hu\n", disk, (unsigned long long)first, (unsigned long long)last,
         following ? following->id : 0);
  if ((d != nullptr) && (d->sectors != 0) && (last >= d->sectors))
  {
    last = d->sectors - 1;                 // a table entry past the end leaves no space beyond the disk
  }
  // The clipping above can leave last below first, as for 1000..1199 on a disk of 1000 sectors,
  // and then no record is made. The allocation is the last operand, so nothing is allocated for
  // such a range or a missing disk.
  if ((d == nullptr) || (last < first) ||
      ((f = (QRNPARTINFO *)OvAllocMemory(1, sizeof(QRNPARTINFO))) == nullptr))
  {
    VRETURN();
  }
  f->pitype    = QRN_PI_FREESPACE;
  f->disknr    = disk;
  f->geocyls   = d->geocyls;
  f->geohead   = d->geohead;
  f->geosect   = d->geosect;
  f->cylsize   = d->cylsize;
  f->bpsector  = d->bpsector;
  f->basePsn   = first;
  f->lastPsn   = last;
  f->sectors   = last - first + 1;
  // The size class takes a 32-bit count, so a larger area is capped instead of being cut to its
  // low 32 bits.
  f->sizeClass = qrnLogarithmicSize((f->sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFUL : (ULONG)f->sectors);
  if (following != nullptr)
  {
    following->next = f;
    f->id      = following->id;
    f->ebrLink = following->ebrLink;
    f->tablenr = following->tablenr;
    f->partnr  = following->partnr;
    f->partPsn = following->partPsn;
    f->flags   = following->flags;
  }
  else
  {
    // With no partition after the area there is no id to borrow; adding the disk number to the
    // partition count gives such areas on different disks different ids.
    f->id = (USHORT)(qrnNrPart + disk);
  }
  if (d->freeHead == nullptr)
  {
    d->freeHead = f;
  }
  else
  {
    QRNPARTINFO *tail = d->freeHead;

    while (tail->next != nullptr)
    {
      tail = tail->next;
    }
    tail->next = f;
  }
  VRETURN();
}

void qrnSetFreeSpaceType()
{
  USHORT disks = qrnPartitionableDisks();

  ENTER();
  for (USHORT disk = 1; disk <= disks; disk++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    BOOL         full;
    ULN64        pta;
    ULONG        hops = 0;

    if (d == nullptr)
    {
      continue;
    }
    d->frareas = 0;
    d->frsects = 0;
    // An extended container takes one of the four MBR table entries, so three primaries plus a
    // container fill the table just as four primaries do.
    full = (d->primaries >= 4) || ((d->primaries == 3) && (d->ebrHead != nullptr));
    pta = qrnGptTableSectors(d);
    // The hop limit ends the walk after 65536 records even if the chain loops back on itself.
    for (QRNPARTINFO *f = d->freeHead; (f != nullptr) && (hops < 0x10000); f = f->next, hops++)
    {
      BYTE kind;

      d->frareas++;
      // Counted before the classification, so frsects includes sectors that qrnClassifyGpt then
      // trims off the area.
      d->frsects += f->lastPsn - f->basePsn + 1;
      if ((d->pstyle[0] != 'M') && (d->pstyle[0] != 'G'))
      {
        kind = QRN_FSP_UNPARTABLE;
      }
      else if (pta > 0)
      {
        kind = qrnClassifyGpt(d, f, pta);
      }
      else
      {
        kind = qrnClassifyMbr(d, f, full);
      }
      f->partent.PartitionType = kind;
      snprintf(f->descr, sizeof(f->descr), "%s", qrnFreeSpaceDescription(kind));
      TRACES(70, "FID %hu: 0x%2.2hhx '%s'\n", f->id, kind, f->descr);
    }
  }
  VRETURN();
}

BOOL qrnFreeSpaceTypeMatch(BYTE kind, BOOL sameDisk, BOOL primary)
{
  BOOL rc;

  if (kind < QRN_FSP_WASTED)
  {
    rc = TRUE;
  }
  else if (primary && sameDisk)
  {
    rc = (kind != QRN_FSP_LOGICAL);
  }
  else if (primary)
  {
    rc = (kind & QRN_FSP_PRI_BIT) != 0;
  }
  else
  {
    rc = (kind & QRN_FSP_LOG_BIT) != 0;
  }
  return rc;
}

int qrnComparePartInfo(const void *a, const void *b)
{
  const QRNPARTINFO *pa = static_cast<const QRNPARTINFO *>(a);
  const QRNPARTINFO *pb = static_cast<const QRNPARTINFO *>(b);

  if (pa->disknr != pb->disknr)
  {
    return (int)pa->disknr - (int)pb->disknr;
  }
  // Sector numbers are 64-bit and their difference may not fit an int, so they are compared. The
  // 16-bit disk numbers above can be subtracted.
  if (pa->basePsn < pb->basePsn)
  {
    return -1;
  }
  return (pa->basePsn > pb->basePsn) ? 1 : 0;
}

void qrnLinuxSwapInfo(const BYTE *sectors, QRNPARTINFO *p)
{
  const char *creator;
  const char *version;

  ENTER();
  if (OvMemStr(sectors, "LILO", 512) != nullptr)
  {
    creator = "LILO ";
  }
  else if (OvMemStr(sectors, "GRUB", 512) != nullptr)
  {
    creator = "GRUB ";
  }
  else
  {
    creator = "Linux";
  }
  // The signature is the 10 bytes at 4086..4095. It ends in '2' for SWAPSPACE2, the format that
  // has a version word at offset 1024.
  if (sectors[4095] == '2')
  {
    ULONG word = qrnLe32(sectors + 1024);

    version = (word == 1) ? "V1" : (word == 0) ? "V0" : "V?";
  }
  else
  {
    version = "T1";
  }
  snprintf(p->creatr, sizeof(p->creatr), "%s%s", creator, version);
  if (memcmp(sectors + 4086, "SWAP", 4) == 0)
  {
    snprintf(p->label, sizeof(p->label), "%.10s", (const char *)sectors + 4086);
  }
  else
  {
    p->label[0] = 0;
  }
  snprintf(p->fsform, sizeof(p->fsform), "SWAP");
  VRETURN();
}
