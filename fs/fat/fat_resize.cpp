// Cluster renumbering of a FAT resize.  The moved clusters land at
// max(MinClust, s + 2): on a nearly empty volume the grown FATs would
// otherwise cover the place they were moved to.
#include "fs/fat/fat_resize.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_dirclust.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_mode.h"
#include "fs/fat/fat_mode_int.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/sectordata.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/slt.h"
#include "tools/sspace.h"
#include "tools/wipe.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
ULONG rsShift(ULONG t)
{
  return ((fat->NrOfFats != 0) ? fat->NrOfFats : 1) * t;
}

ULONG rsBase(ULONG t)
{
  return std::max(fat->MinClust, rsShift(t) + 2);
}

BOOL rsFailed(ULONG rc)
{
  return (rc != rc_ok) && (rc != rc_no_change);
}
}

ULONG qrnFatResizedValue(ULONG value, ULONG t)
{
  ULONG s = rsShift(t);

  // Free, reserved, and everything the old volume cannot hold (end and
  // bad marks) keep their value.
  if ((value < 2) || (value >= fat->RawClust))
  {
    return value;
  }
  if (value < s + 2)
  {
    return value + rsBase(t) - 2 - s;
  }
  return value - s;
}

ULONG qrnFatFixDirs4Resize(ULONG t, ULONG chunks, const S_SPACE *space)
{
  USHORT bps     = qrnFatBps();
  ULN64  sectors = qrnSspaceSectors(FALSE, chunks, space);
  BYTE  *buf     = (BYTE *)OvAllocMemory(1, bps);
  ULONG  rc      = rc_ok;

  ENTER();
  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  for (ULN64 rsn = 0; (rsn < sectors) && (rc == rc_ok); rsn++)
  {
    BOOL changed = FALSE;

    if ((rc = qrnSspaceReadFilePart(chunks, space, rsn, 1, buf)) != rc_ok)
    {
      break;
    }
    for (ULONG at = 0; at + sizeof(S_FATDIR) <= bps; at += sizeof(S_FATDIR))
    {
      S_FATDIR *e = reinterpret_cast<S_FATDIR *>(buf + at);

      if ((e->Attr == FATTR_VFSLOT) && (e->Cluster == 0) && (e->CaseFlags == 0))
      {
        continue;
      }
      ULONG cl = qrnFatDir2Clust(e);

      if (cl == 0)
      {
        continue;
      }
      ULONG n = qrnFatResizedValue(cl, t);

      e->Cluster = (USHORT)n;
      if (fat->FatBits == 32)
      {
        e->ClusterHigh = (USHORT)(n >> 16);
      }
      changed = TRUE;
    }
    if (changed)
    {
      rc = qrnSspaceWriteFilePart(chunks, space, rsn, 1, buf);
    }
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

ULONG qrnFatFixRfat4Resize(ULONG t)
{
  ULONG s    = rsShift(t);
  ULONG base = rsBase(t);
  ULONG rc   = rc_ok;
  ULONG r;

  ENTER();
  for (ULONG cl = 2; (cl < s + 2) && (rc == rc_ok); cl++)
  {
    if (rsFailed(r = qrnFatSetCluster(base + cl - 2, qrnFatValue(cl))))
    {
      rc = r;
    }
  }
  // Reads run s entries ahead of the writes: each value is read before it
  // is overwritten, and the copies above arrive renumbered below base.
  for (ULONG i = 2; (i < base) && (rc == rc_ok); i++)
  {
    if (rsFailed(r = qrnFatSetCluster(i, qrnFatResizedValue(qrnFatValue(s + i), t))))
    {
      rc = r;
    }
  }
  for (ULONG cl = base; (cl < base + s) && (rc == rc_ok); cl++)
  {
    if (rsFailed(r = qrnFatSetCluster(cl, QRNFAT_FREE)))
    {
      rc = r;
    }
  }
  for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
  {
    if (w->Dirty && rsFailed(r = qrnFatFlushFAT(w)) && (rc == rc_ok))
    {
      rc = r;
    }
  }
  RETURN(rc);
}

namespace
{
// Everything a resize decides before it writes: a refusal leaves the
// volume as it was.
struct RsPlan
{
  ULN64 oldSize;
  ULN64 newSize;
  BOOL  grow;
  BOOL  inPlace;
  ULONG t;                       // clusters of growth per FAT copy
  ULONG s;                       // clusters moved out of the grown FATs' way
  ULN64 total;                   // sectors the FAT areas grow by
  ULONG newFatSectors;
  ULONG newMapClust;
  ULONG base;                    // first cluster of the moved data (old numbers)
  ULN64 fatTemp;
  ULONG oldClusters;             // data clusters before and after
  ULONG newClusters;
};

ULONG rsMaxClusters()
{
  switch (fat->FatBits)
  {
    case 12: return 4084;
    case 16: return 0xFFF3;
    default: return 0x0FFFFFF3;
  }
}

ULONG rsRefuse(const char *why, const char *text)
{
  OvPrint("%s, FAT%2.2hu filesystem not resized %s\n", why, fat->FatBits, text);
  return rc_value_error;
}

ULONG rsMakePlan(ULN64 newSize, USHORT bps, const char *text, RsPlan *p)
{
  const S_BOOTR *br   = (const S_BOOTR *)qrna->boot;
  ULONG          cs   = fat->ClustSize;
  ULONG          fats = (fat->NrOfFats != 0) ? fat->NrOfFats : 1;
  ULONG          e;
  ULN64          clTwo = fat->ClTwo;

  *p         = {};
  p->newSize = newSize;
  p->oldSize = std::max<ULN64>(br->Bpb.Sectors16, br->Bpb.Sectors32);
  if ((cs == 0) || ((fat->FatBits != 12) && (fat->FatBits != 16) && (fat->FatBits != 32)) ||
      (fat->FatSectors == 0) || (bps != qrnFatBps()))
  {
    return rsRefuse("The layout of this volume is not usable for a resize", text);
  }
  if ((newSize > 0xFFFFFFFFULL) || (newSize < fat->ClTwo + cs))
  {
    return rsRefuse("Invalid new size", text);
  }
  if (newSize > qrntGetLogicalSize(qrntGetDefaultStore()))
  {
    return rsRefuse("The new size is larger than the object", text);
  }
  // Clusters in use behind the new end would be cut off with their data.
  if ((qrna->minSize != 0) && (newSize < qrna->minSize))
  {
    return rsRefuse("The new size is below the minimum size", text);
  }
  e              = (ULONG)bps * 8 / fat->FatBits;
  p->oldClusters = std::min(fat->RawClust, fat->MapClust) - 2;
  p->grow        = (newSize > fat->MapEnd);
  p->newFatSectors = fat->FatSectors;
  p->newMapClust   = fat->MapClust;
  if (p->grow)
  {
    ULN64 more = (newSize - 1 > p->oldSize) ? newSize - 1 - p->oldSize : 0;

    p->t = (ULONG)((more / cs) / ((ULN64)e * cs) + 1);
    // The estimate starts from the old size; a FAT that did not map all of
    // it needs more.
    for (;; p->t++)
    {
      p->s             = fats * p->t;
      p->total         = (ULN64)p->s * cs;
      p->newFatSectors = fat->FatSectors + p->t * cs;
      p->newMapClust   = p->newFatSectors * e;
      clTwo            = fat->ClTwo + p->total;
      if ((newSize < clTwo + cs) || ((newSize - clTwo) / cs + 2 <= p->newMapClust))
      {
        break;
      }
    }
    if (newSize < clTwo + cs)
    {
      return rsRefuse("Invalid new size", text);
    }
  }
  p->newClusters = (ULONG)((newSize - clTwo) / cs);
  if (p->newClusters > rsMaxClusters())
  {
    return rsRefuse("The new size is beyond the cluster range of the FAT type", text);
  }
  // Every reader takes a FAT with fewer clusters for FAT12.
  if ((fat->FatBits == 16) && (p->newClusters < 4085))
  {
    return rsRefuse("The new size leaves fewer than 4085 clusters", text);
  }
  if (p->grow)
  {
    p->base    = std::max(fat->MinClust, p->s + 2);
    p->inPlace = (fats >= 2) && (p->t * cs < fat->FatSectors);
    p->fatTemp = p->inPlace ? fat->Fat1 : newSize - p->newFatSectors;

    ULN64 moveEnd = fat->ClTwo + (ULN64)(p->base - 2) * cs + p->total;

    // The moved clusters must fit behind the last used one, clear of the
    // temporary FAT, and their copies in the FAT must have entries.
    if ((moveEnd > newSize) || (!p->inPlace && (moveEnd > p->fatTemp)) ||
        ((ULN64)p->base + p->s > p->newMapClust))
    {
      return rsRefuse("Not enough free space behind the last used cluster", text);
    }
  }
  return rc_ok;
}

// Grows every FAT copy by t clusters and renumbers the volume for it.
ULONG rsGrowFat(const RsPlan *p, S_BOOTR *br, USHORT bps)
{
  static const BYTE zero[1] = {0};
  ULONG             oldFatSectors = fat->FatSectors;
  ULONG             chunks        = 0;
  S_SPACE          *space         = nullptr;
  ULONG             rc;

  qrnSz64Bps("\nFAT areas need ", p->total, bps, " extra space for new size.\n");
  // Pending changes reach both old copies before the layout changes.
  qrnFatSetFatInUse(0);
  fat->FatSectors = p->newFatSectors;
  fat->MapClust   = p->newMapClust;
  fat->FatTemp    = p->fatTemp;
  if (p->inPlace)
  {
    fat->Fat2 = 0;
    OvPrint("Expand FAT area in-place at sector: 0x0%llx\n", (unsigned long long)fat->FatTemp);
  }
  else
  {
    OvPrint("Expand FAT area to temp space at sector: 0x0%llx.\n", (unsigned long long)fat->FatTemp);
    if ((rc = qrnCopySectorData(fat->Fat1, fat->FatTemp, oldFatSectors)) != rc_ok)
    {
      return rc;
    }
  }
  OvPrint("Clearing new part of the FAT-area to unallocated ...\n");
  if ((rc = qrnWipeArea(fat->FatTemp + oldFatSectors, fat->FatSectors - oldFatSectors, 0, "Resizing FAT", FALSE, zero,
                        1)) != rc_ok)
  {
    return rc;
  }
  // The enlarged FAT holds the old one: the directory walk reads it too.
  qrnFatSetFatInUse(fat->FatTemp);
  OvPrint("Locating ALL directory sectors in the filesystem ...\n");
  if ((rc = qrnFatAllDirs2Space(0, &chunks, &space)) != rc_ok)
  {
    return rc;
  }
  OvPrint("Updating cluster-number in ALL directory entries ...\n");
  rc = qrnFatFixDirs4Resize(p->t, chunks, space);
  OvFreeMemory(space);
  if (rc != rc_ok)
  {
    return rc;
  }
  OvPrint("Updating all cluster-numbers in resized FAT-area ...\n");
  if ((rc = qrnFatFixRfat4Resize(p->t)) != rc_ok)
  {
    return rc;
  }
  qrnSz64Bps("Move ", p->total, bps, " of data-cluster contents upward ...\n");
  if ((rc = qrnCopySectorData(fat->ClTwo, qrnFatClusterLsn(p->base), (ULONG)p->total)) != rc_ok)
  {
    return rc;
  }
  if (fat->FatBits == 32)
  {
    br->F32.RootCluster = qrnFatResizedValue(br->F32.RootCluster, p->t);
    OvPrint("FAT32 Root directory cluster updated to: 0x%8.8x.\n", (unsigned)(ULONG)br->F32.RootCluster);
  }
  else
  {
    if ((rc = qrnCopySectorData(fat->Root, fat->Root + p->total, fat->Roots)) != rc_ok)
    {
      return rc;
    }
    fat->Root += p->total;
    OvPrint("FAT16 Root directory moved to sector  :  0x0%llx.\n", (unsigned long long)fat->Root);
  }
  for (ULONG i = p->inPlace ? 1 : 0; i < fat->NrOfFats; i++)
  {
    ULN64 to = fat->Fat1 + (ULN64)i * fat->FatSectors;

    OvPrint("Copy %6u KiB new FAT-area to FAT%u at: 0x%8.8x.\n", (unsigned)((ULN64)fat->FatSectors * bps / 1024),
            (unsigned)(i + 1), (unsigned)to);
    if ((rc = qrnCopySectorData(fat->FatTemp, to, fat->FatSectors)) != rc_ok)
    {
      return rc;
    }
    if (i == 1)
    {
      fat->Fat2 = to;
    }
  }
  if (fat->NrOfFats <= 1)
  {
    fat->Fat2 = fat->Fat1;
  }
  if (fat->FatBits == 32)
  {
    br->F32.FatSectors = fat->FatSectors;
  }
  else
  {
    br->Bpb.FatSectors16 = (USHORT)fat->FatSectors;
  }
  return rc_ok;
}

// The module record after a finished resize; what depends on the used
// clusters is found again by the next allocation map.
void rsNewLayout(const RsPlan *p, const S_BOOTR *br)
{
  qrnFatSetFatInUse(fat->Fat1);
  fat->FatTemp = 0;
  fat->ClTwo  += p->total;
  fat->Sectors = (ULONG)p->newSize;
  fatRawClusters(FALSE);
  if (fat->FatBits == 32)
  {
    fat->Root = qrnFatClusterLsn(br->F32.RootCluster);
  }
  fat->MapEnd       = (ULONG)(fat->ClTwo + (ULN64)(fat->MapClust - 2) * fat->ClustSize);
  fat->MinClust     = fat->RawClust;
  fat->FreeClust    = 0;
  qrna->rootSn      = fat->Root;
  qrna->freeSectors = 0;
  qrna->minSize     = 0;
  qrna->sltSizeHint = fat->RawClust + 1000;
  qrnFatDirClusterForget();
  qrnSlTableReset();
}
}

ULONG qrnFatResizeFS(ULN64 newSize, ULN64, char *, void *partition)
{
  const QRNPARTINFO *pi    = (const QRNPARTINFO *)partition;
  ULONG              store = qrntGetDefaultStore();
  USHORT             bps   = ((pi != nullptr) && (pi->bpsector != 0)) ? pi->bpsector : qrnFatBps();
  char               text[128] = "";
  char               at[]      = "@";
  RsPlan             plan;
  ULONG              rc;

  ENTER();
  (void)qrntrSz64Bps(text, "to a new size of: ", newSize, bps, "");
  if (qrna->boot == nullptr)
  {
    RETURN(rc_invalid_data);
  }
  // A layout guessed from the FAT signatures, or one whose sizes had to be
  // clipped to the store, is no plan to move clusters by.
  // Its sector size must be the one in use too: the set-up takes that from
  // the partition, and a record saying 0 would go into the spare as well.
  if (fat->Restricted || (fat->ClustSize == 0) || (qrnFatBps() == 0) ||
      !qrnFatValidBootRec(reinterpret_cast<const S_BOOTR *>(qrna->boot), fat->FatBits == 32, 256) ||
      (reinterpret_cast<const S_BOOTR *>(qrna->boot)->Bpb.BytesPerSector != bps))
  {
    OvPrint("\nThe FAT boot record fails the checks of the set-up: the filesystem is not resized.\n"
            "Repair the boot record first (fixboot).\n");
    RETURN(rc_cmd_failed);
  }
  if (qrnFatLayoutGuessed())
  {
    RETURN(rc_cmd_failed);
  }
  // The clusters in use now, not when the volume was opened: the moved
  // data must land behind every one of them.
  (void)qrnFatAllocMap(0, 0, at, nullptr);
  if ((rc = rsMakePlan(newSize, bps, text, &plan)) != rc_ok)
  {
    RETURN(rc);
  }
  if (!qrna->batch && !OvConfirm(0, "Resize this FAT%2.2hu filesystem %s ? [Y/N] : ", fat->FatBits, text))
  {
    RETURN(rc_no_change);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  std::vector<BYTE> rec(qrna->boot, qrna->boot + 2 * (size_t)bps);
  S_BOOTR          *br  = reinterpret_cast<S_BOOTR *>(rec.data());
  S_FSINFO         *fsi = reinterpret_cast<S_FSINFO *>(rec.data() + bps);

  if (plan.grow && ((rc = rsGrowFat(&plan, br, bps)) != rc_ok))
  {
    (void)fatFlushWindows();
    RETURN(rc);
  }
  if (newSize <= 0xFFFF)
  {
    br->Bpb.Sectors16 = (USHORT)newSize;
    br->Bpb.Sectors32 = 0;
  }
  else
  {
    br->Bpb.Sectors16 = 0;
    br->Bpb.Sectors32 = (ULONG)newSize;
  }
  if ((fat->FatBits == 32) && (fsi->Signature1 == FSINFO_SIG1) && (fsi->Signature2 == FSINFO_SIG2))
  {
    // Every cluster added is free and every one cut off was; the moved
    // ones keep their count.
    ULONG free = (fat->FreeClust != 0) ? fat->FreeClust : (ULONG)fsi->FreeClusters;

    if (free != 0xFFFFFFFF)
    {
      fsi->FreeClusters = free + plan.newClusters - plan.oldClusters;
    }
  }
  if ((rc = qrntWriteLsn(store, 0, (fat->FatBits == 32) ? 2 : 1, rec.data())) != rc_ok)
  {
    RETURN(rc);
  }
  memcpy(qrna->boot, rec.data(), rec.size());
  // the spare pair lives where the boot record names it (mkfs.fat -b, or
  // sector 6 by custom); a spare elsewhere would keep the old sizes for
  // fsck.fat to report, and sector 6 may then hold something else
  ULONG spareLsn = br->F32.SpareBootLsn;

  if ((fat->FatBits == 32) && (spareLsn != 0) && (spareLsn + 1 < br->Bpb.ReservedSectors))
  {
    std::vector<BYTE> spare(2 * (size_t)bps);
    const S_FSINFO   *sfi = reinterpret_cast<const S_FSINFO *>(spare.data() + bps);

    if ((qrntReadLsn(store, spareLsn, 2, spare.data()) == rc_ok) &&
        qrnFatIsFat32Text(reinterpret_cast<const S_BOOTR *>(spare.data())) && (sfi->Signature1 == FSINFO_SIG1) &&
        (sfi->Signature2 == FSINFO_SIG2))
    {
      (void)qrntWriteLsn(store, spareLsn, 2, rec.data());
    }
  }
  rsNewLayout(&plan, br);
  OvPrint("\nFAT%2.2hu filesystem resized %s ...\n", fat->FatBits, text);
  RETURN(rc_ok);
}
