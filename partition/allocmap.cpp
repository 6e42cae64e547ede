// The allocation map of FDISK mode.
//
// A whole disk is cut into areas as the map walks it: partitioning and
// boot structures ("B"), free space ("F"), partitions whose filesystem
// module can answer per sector ("!") and other partitions ("?").  The map
// asks sector by sector only inside "!" areas; for the other three the
// answer is the same for every sector of the area, so whole runs are
// counted at once.  That keeps a 64 GiB disk to a few thousand area
// look-ups instead of 134 million questions, with the same counts.
#include "partition/allocmap.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocgrid.h"
#include "partition/diskinfo.h"
#include "partition/fsprobe.h"
#include "partition/gpt_read.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

const char mapchar[] = ".-+=*!$@#";

// The area the last question fell into.
static BOOL   amValid  = FALSE;
static USHORT amDisk   = 0;
static ULN64  amFirst  = 0;
static ULN64  amLast   = 0;
static char   amType   = QRN_AREA_OTHER;


struct AMMODULE
{
  const char *name;                      // start of fsform, any case
  ULONG       mode;                      // the module's probe row
};

// Compared with the start of fsform, so "FAT" takes FAT12/16/32, "EXT"
// EXT2/3/4 and "HFS" HFS+; no name here is the start of another.
static const AMMODULE amModules[] =
{
  {"HPFS",   QRNFS_HPFS},
  {"FAT",    QRNFS_FAT},
  {"VFAT",   QRNFS_FAT},
  {"EFAT",   QRNFS_EFAT},
  {"NTFS",   QRNFS_NTFS},
  {"JFS",    QRNFS_JFS},
  {"HFS",    QRNFS_HFS},
  {"EXT",    QRNFS_EXT},
  {"REISER", QRNFS_REISER},
  {"SWAP",   QRNFS_SWAP},
  {"DUMPFS", QRNFS_DUMPFS},
};

// A module that has not filled its area set-up leaves its partitions to
// the answer for every other filesystem.
static const AMMODULE *amFindModule(const char *fsform)
{
  for (const AMMODULE &m : amModules)
  {
    if (strncasecmp(fsform, m.name, strlen(m.name)) == 0)
    {
      return (qrnFsProbe(m.mode).areaInit != nullptr) ? &m : nullptr;
    }
  }
  return nullptr;
}

static void amCloseModule()
{
  if (qrna->FsAreaClose != nullptr)
  {
    (void)qrna->FsAreaClose(0, 0, nullptr, nullptr);
  }
  qrna->FsAreaClose     = nullptr;
  qrna->FsAreaAllocated = nullptr;
}

static void amSet(ULN64 first, ULN64 last, char type)
{
  amFirst = first;
  amLast  = last;
  amType  = type;
}

// Sectors of the object.  In FDISK mode that is the whole disk, as large
// as the disk model found the medium: a store whose limits come from a
// geometry rounded up to whole cylinders would run the map past its end.
// Without a disk record, the store's limits.
static ULN64 amObjectSize(ULONG store)
{
  ULN64              size = qrntGetLogicalSize(store);
  const QRNDISKINFO *d    = qrnGetDiskInfo(sti[store].Fsi.disknr);

  if ((d != nullptr) && (d->sectors != 0))
  {
    return d->sectors;
  }
  if ((size == QRNT_NO_LIMIT) || (size == 0))
  {
    size = sti[store].Sectors;
  }
  return (size == QRNT_NO_LIMIT) ? 0 : size;
}

// Finds the area of sn on the disk; 0, or the reason the set-up failed.
static ULONG amFindArea(const QRNDISKINFO *d, ULN64 sn, ULN64 storeLast, const QRNPARTINFO **part)
{
  ULN64 gFirst;
  ULN64 gLast;
  ULN64 track = (d->geosect != 0) ? d->geosect : 1;
  ULN64 prev  = track - 1;
  ULN64 end;

  *part = nullptr;
  if (qrnGptLsnInTableArea(d, sn, &gFirst, &gLast))
  {
    amSet(gFirst, gLast, QRN_AREA_BOOT);
    return rc_ok;
  }
  if (sn < track)
  {
    amSet(0, track - 1, QRN_AREA_BOOT);
    return rc_ok;
  }
  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    const QRNPARTINFO *p = &qrnPartInfo[i];
    ULN64              first;

    if (p->disknr != d->disknr)
    {
      continue;
    }
    if (!p->primary && (p->partPsn <= sn) && (p->basePsn >= sn))
    {
      amSet(p->partPsn, p->basePsn, QRN_AREA_BOOT);
      return rc_ok;
    }
    // A logical's area starts at its table sector; a damaged chain can put
    // the table sector after the data, and the data must never read as free.
    first = p->basePsn;
    if (!p->primary && (p->partPsn < first))
    {
      first = p->partPsn;
    }
    if (sn < first)
    {
      amSet(prev + 1, first - 1, QRN_AREA_FREE);
      return rc_ok;
    }
    if (sn == p->basePsn)
    {
      amSet(sn, sn, QRN_AREA_BOOT);
      return rc_ok;
    }
    if (sn <= p->lastPsn)
    {
      amSet(p->basePsn, p->lastPsn, (amFindModule(p->fsform) != nullptr) ? QRN_AREA_FSYS
                                                                          : QRN_AREA_OTHER);
      *part = p;
      return rc_ok;
    }
    prev = p->lastPsn;
  }
  if (sn <= prev)
  {
    amSet(sn, sn, QRN_AREA_OTHER);
    return rc_not_found;
  }
  end = (d->sectors != 0) ? d->sectors - 1 : storeLast;
  if (end < storeLast)
  {
    end = storeLast;                     // a store larger than the disk record says
  }
  if (qrnGptLsnInTableArea(d, end, &gFirst, &gLast))
  {
    if (sn >= gFirst)
    {
      amSet(gFirst, gLast, QRN_AREA_BOOT);
      return rc_ok;
    }
    end = gFirst - 1;
  }
  amSet(prev + 1, end, QRN_AREA_FREE);
  return rc_ok;
}

// Sets up the area of sn on the default store's disk.
static void amSetupArea(ULONG store, USHORT disk, ULN64 sn)
{
  const QRNDISKINFO *d     = qrnGetDiskInfo(disk);
  const QRNPARTINFO *p     = nullptr;
  ULN64              size  = amObjectSize(store);
  ULN64              sLast = (size != 0) ? size - 1 : 0;
  ULONG              rc;

  ENTER();
  TRACES(70, "disk %hu sn 0x%llx\n", disk, (unsigned long long)sn);
  amValid = TRUE;
  amDisk  = disk;
  if (d == nullptr)
  {
    // No disk to walk: everything counts as in use, in one area.
    amSet(sn, (sLast > sn) ? sLast : sn, QRN_AREA_OTHER);
    rc = rc_no_device;
  }
  else
  {
    rc = amFindArea(d, sn, sLast, &p);
  }
  (void)qrntSetAreaLimits(store, amFirst, amLast);
  if ((rc == rc_ok) && (amType == QRN_AREA_FSYS))
  {
    const AMMODULE *m = amFindModule(p->fsform);

    amCloseModule();
    if ((m == nullptr) || (qrnFsAreaInit(m->mode) != rc_ok))
    {
      amType = QRN_AREA_OTHER;
    }
  }
  TRACES(70, "area %c 0x%llx - 0x%llx rc %u\n", amType, (unsigned long long)amFirst,
         (unsigned long long)amLast, rc);
  VRETURN();
}

// Makes the cached area the one holding sn; the answer for a whole area.
static void amEnsureArea(ULN64 sn)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT disk  = sti[store].Fsi.disknr;

  if (!amValid || (disk != amDisk) || (sn < amFirst) || (sn > amLast))
  {
    amSetupArea(store, disk, sn);
  }
}

static ULONG amAnswer(ULN64 sn)
{
  switch (amType)
  {
    case QRN_AREA_FREE:
      return 0;
    case QRN_AREA_FSYS:
      return (qrna->FsAreaAllocated != nullptr) ? qrna->FsAreaAllocated(sn, 0, nullptr, nullptr)
                                                : rc_pending;
    default:
      return 1;
  }
}

ULONG qrnFdskAreaAllocated(ULN64 sn, ULN64, char *type, void *)
{
  ULONG answer;

  ENTER();
  amEnsureArea(sn);
  answer = amAnswer(sn);
  if (type != nullptr)
  {
    *type = amType;
  }
  RETURN(answer);
}

BOOL qrnFdskCurrentArea(ULN64 *first, ULN64 *last, char *type)
{
  if (!amValid)
  {
    return FALSE;
  }
  *first = amFirst;
  *last  = amLast;
  *type  = amType;
  return TRUE;
}

void qrnFdskAreaReset()
{
  ENTER();
  if (amValid)
  {
    amCloseModule();                     // the module of an earlier area may still be installed
  }
  amValid = FALSE;
  amDisk  = 0;
  VRETURN();
}

// Counts sectors first..last of one map character; returns the allocated
// ones and marks a character that touched a "B" or an "F" area.
static ULN64 amCountGroup(QRNMAPGRID *g, ULN64 first, ULN64 last, char *mark)
{
  ULN64 used   = 0;
  ULN64 sn     = first;
  BOOL  boot   = FALSE;
  BOOL  inFree = FALSE;

  while (sn <= last)
  {
    ULN64 upto;

    amEnsureArea(sn);
    upto = (amLast < last) ? amLast : last;
    if ((sn < amFirst) || (upto < sn))
    {
      upto = sn;                         // an area that does not hold sn: one sector
    }
    switch (amType)
    {
      case QRN_AREA_FSYS:
        for (; sn <= upto; sn++)
        {
          if (amAnswer(sn) != 0)
          {
            qrnMapGridUsed(g, sn);
            used++;
          }
          else
          {
            qrnMapGridFree(g, 1);
          }
        }
        break;

      case QRN_AREA_FREE:
        inFree = TRUE;
        qrnMapGridFree(g, upto - sn + 1);
        sn = upto + 1;
        break;

      default:
        if (amType == QRN_AREA_BOOT)
        {
          boot = TRUE;
        }
        qrnMapGridUsed(g, upto);
        used += upto - sn + 1;
        sn = upto + 1;
        break;
    }
    if (upto == ~0ULL)
    {
      break;
    }
  }
  if (boot)
  {
    *mark = 'B';
  }
  else if ((used == 0) && inFree)
  {
    *mark = 'f';
  }
  return used;
}

static ULN64 amLsnOf(QRNMAPGRID *, ULN64 sn)
{
  return sn;
}

static void amFooter(QRNMAPGRID *g, USHORT bps)
{
  qrnMapGridSummary(g->items, g->allocated, bps);
}

ULONG qrnFdskAllocMap(ULN64, ULN64, char *text, void *)
{
  ULONG      store = qrntGetDefaultStore();
  USHORT     bps   = qrntGetSectorSize(store);
  QRNMAPGRID g     = {.count = amCountGroup, .lsnOf = amLsnOf};
  QRNMAPRUN  r     = {.param = text, .items = amObjectSize(store), .itemSectors = 1,
                      .bps = (USHORT)((bps != 0) ? bps : 512), .noLegend = '~',
                      .grades = "Allocation grade.  f=Free  B=Boot    ", .footer = amFooter};

  ENTER();
  // The partitioning may have changed since the last question: a free area
  // remembered from before could now hold a partition.
  qrnFdskAreaReset();
  qrnMapGridRun(&g, &r);
  RETURN(rc_ok);
}
