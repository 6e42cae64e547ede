// A FAT directory is a chain of clusters with nothing in them that says
// "directory"; the only test is whether every 32-byte entry is plausible.
#include "fs/fat/fat_dirclust.h"

#include "fs/fat/fat_layout.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

// Judges from its contents whether a cluster holds FAT directory entries: the cluster is read
// whole and a single implausible entry rejects it. The verdict is kept with the cluster's sector
// range, so asking about its other sectors costs no read. The root check stands apart, reading one
// sector and leaving the verdict to the general sector identification.
static ULN64 csFirst = 0;
static ULN64 csLast  = 0;
static BYTE  csType  = ST_FAT_NONE;

void qrnFatDirClusterForget()
{
  csFirst = 0;
  csLast  = 0;
  csType  = ST_FAT_NONE;
}

BOOL qrnValidFatName(const char *name, ULONG length)
{
  char copy[512] = {};

  if (length >= sizeof(copy))
  {
    return FALSE;
  }
  memcpy(copy, name, length);
  // The zeroed array ends the string for strcspn, so a 0 within the name stops the scan short of
  // length and fails it too.
  return strcspn(copy, ":;\"|\\=?*<>,+[]/") >= length;
}

namespace
{
// TRUE when the entry may appear in directory data.
BOOL validEntry(const BYTE *e, ULONG index)
{
  const S_FATDIR *d = (const S_FATDIR *)e;
  ULONG           cluster;
  BOOL            same = TRUE;

  if (e[0] == FATDIR_DELETED)
  {
    return TRUE;
  }
  for (ULONG i = 1; (i < 32) && same; i++)
  {
    same = (e[i] == e[0]);
  }
  if ((e[0] == 0) && !same)
  {
    // A driver that marks a deleted entry with 0x00 (fusefat does) leaves
    // the rest of it: the cluster is still directory data, whose other
    // deleted entries are there to be found.
    BYTE copy[32];

    memcpy(copy, e, sizeof(copy));
    copy[0] = (d->Attr == FATTR_VFSLOT) ? 0x01 : 'A';
    if (!validEntry(copy, index))
    {
      TRACES(90, "dir-entry failed on non-zero fields in entry: %u\n", index);
      return FALSE;
    }
    return TRUE;
  }
  if (e[0] == 0)
  {
    return TRUE;
  }
  // Masking with 0xBF drops the last-slot flag 0x40: 0x43 counts as slot 3. Slots must be accepted
  // before the label test below, because their attribute includes the label bit.
  if ((d->Attr == FATTR_VFSLOT) && (d->Cluster == 0) && (e[12] == 0) && ((e[0] & 0xBF) >= 1) && ((e[0] & 0xBF) <= 20))
  {
    TRACES(90, "Valid VFAT LFName slot at entry: %u\n", index);
    return TRUE;
  }
  if (same)
  {
    TRACES(90, "dir-entry failed on all-same-bytes in entry: %u\n", index);
    return FALSE;
  }
  cluster = d->Cluster;
  if (fat->FatBits == 32)
  {
    cluster |= (ULONG)d->ClusterHigh << 16;
  }
  if ((cluster > fat->MapClust) || !qrnValidFatName(d->Name, 11))
  {
    TRACES(90, "dir-entry failed on invalid cluster or name in entry: %u\n", index);
    return FALSE;
  }
  // 0x7F9F is 31 December 2043, and 0xBF80 lies just above 23:59:58 (0xBF7D).
  if ((d->ModDate == 0) || (d->ModDate > 0x7F9F) || (d->ModTime > 0xBF80))
  {
    TRACES(90, "dir-entry failed on invalid date/time, entry: %u\n", index);
    return FALSE;
  }
  if (d->Attr & FATTR_LABEL)
  {
    TRACES(90, "dir-entry failed on multiple-labels, entry: %u\n", index);
    return FALSE;
  }
  TRACES(90, "Valid FAT standard slot at entry: %u\n", index);
  return TRUE;
}

BYTE judgeCluster(const BYTE *data, ULONG bytes)
{
  const S_FATDIR *e = (const S_FATDIR *)data;

  for (ULONG i = 0; i < bytes / 32; i++)
  {
    if (!validEntry(data + 32 * i, i))
    {
      return ST_FAT_NONE;
    }
  }
  if ((bytes >= 64) && (memcmp(e[0].Name, ".          ", 11) == 0) && (memcmp(e[1].Name, "..         ", 11) == 0))
  {
    // A ".." with cluster 0 means that the parent is the root.
    return (qrnFatDir2Clust(&e[1]) == 0) ? ST_FAT_SUBDR : ST_FAT_SUBDN;
  }
  return ST_FAT_DIRDT;
}
}

BYTE qrnFatDirClusterType(ULN64 lsn)
{
  BYTE type;

  ENTER();
  if ((lsn < fat->ClTwo) || (lsn >= fat->Sectors) || (fat->ClustSize == 0))
  {
    RETURN(ST_FAT_NONE);
  }
  if ((lsn >= csFirst) && (lsn <= csLast) && (csLast != 0))
  {
    type = csType;
  }
  else
  {
    // Rounds down to the cluster's first sector: with ClTwo 100 and ClustSize 8, sector 119 gives
    // 116.
    ULN64  first = (lsn - fat->ClTwo) / fat->ClustSize * fat->ClustSize + fat->ClTwo;
    ULONG  bytes = (ULONG)fat->ClustSize * qrnFatBps();
    BYTE  *data  = (BYTE *)OvAllocMemory(fat->ClustSize, qrnFatBps());

    if (data == nullptr)
    {
      RETURN(ST_FAT_NONE);
    }
    if (qrntReadLsn(qrntGetDefaultStore(), first, fat->ClustSize, data) != rc_ok)
    {
      OvFreeMemory(data);
      RETURN(ST_FAT_NONE);
    }
    type    = judgeCluster(data, bytes);
    csType  = type;
    csFirst = first;
    csLast  = first + fat->ClustSize - 1;
    OvFreeMemory(data);
  }
  // Only the first sector holds the dot entries. The memo keeps the cluster's own type; just the
  // returned copy is lowered.
  if (((type == ST_FAT_SUBDR) || (type == ST_FAT_SUBDN)) && (lsn != csFirst))
  {
    type = ST_FAT_DIRDT;
  }
  RETURN(type);
}

BOOL qrnFatRootCandidate(ULONG cluster)
{
  ULONG  lsn;
  BYTE  *sector;
  BYTE   type;

  ENTER();
  // With a root sector known, clusters 0 and 1 stand for the root, as neither has a place in the
  // data area.
  lsn = ((cluster < 2) && (fat->Root != 0)) ? (ULONG)fat->Root
                                            : (ULONG)((cluster - 2) * (ULONG)fat->ClustSize + fat->ClTwo);
  if ((sector = (BYTE *)OvAllocMemory(1, qrnFatBps())) == nullptr)
  {
    BRETURN(FALSE);
  }
  if (qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sector) != rc_ok)
  {
    OvFreeMemory(sector);
    BRETURN(FALSE);
  }
  type = qrnIdentifySector(lsn, 0, sector);
  OvFreeMemory(sector);
  BRETURN((type == ST_FAT_DIRDT) || (type == ST_FAT_ROOT));
}
