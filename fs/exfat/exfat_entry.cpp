// exFAT entry sets: which clusters hold directory data, the name of an
// entry or set, the sector space its stream extension or system entry
// describes, and the readers of one entry by location.
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_sectors.h"

#include "fs/exfat/exfat_layout.h"
#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_dirclust.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>
#include <vector>

static ULN64 csFirst = 1;
static ULN64 csLast  = 0;
static BYTE  csType  = 'H';

namespace
{
BOOL inHeap(ULN64 lsn)
{
  return (efat->ClustSize != 0) && (lsn >= efat->ClHeap) &&
         (lsn < efat->ClHeap + (ULN64)efat->RawClust * efat->ClustSize) && (efat->CacheA.Value != nullptr);
}

ULONG clusterOf(ULN64 lsn)
{
  return (ULONG)((lsn - efat->ClHeap) / efat->ClustSize + 2);
}

BOOL linkValid(ULONG value)
{
  return (value >= 2) && (value <= efat->MapClust) && (value - 2 < efat->RawClust);
}

// The directory sector after lsn: across a cluster end, where the FAT
// links the cluster to (a chained directory), else the next LSN.
ULN64 sectorAfter(ULN64 lsn)
{
  if (inHeap(lsn) && (((lsn + 1 - efat->ClHeap) % efat->ClustSize) == 0))
  {
    ULONG cl = clusterOf(lsn);
    ULONG v  = qrnEfatValue(cl);

    if (linkValid(v) && (v != cl + 1))
    {
      return qrnEfatClusterLsn(v);
    }
  }
  return lsn + 1;
}

// The directory sector before lsn: at a cluster start, the last sector of
// the cluster linking to it when that is not the one just before.
ULN64 sectorBefore(ULN64 lsn)
{
  if (inHeap(lsn) && (((lsn - efat->ClHeap) % efat->ClustSize) == 0) && (lsn > efat->ClHeap))
  {
    ULONG cl = clusterOf(lsn);
    ULONG pv = qrnEfatValue(cl - 1);

    if ((pv != cl) && (pv != QRNEX_FREE))
    {
      ULONG from = qrnEfatFindReference(cl);

      if (from >= 2)
      {
        return qrnEfatClusterLsn(from) + efat->ClustSize - 1;
      }
    }
  }
  return lsn - 1;
}
}  // namespace

ULONG EfatSectors::read(ULN64 lsn, ULONG before, ULONG after)
{
  ULONG bps = qrnEfatBps();
  ULN64 at[8];
  ULONG n   = 0;

  if (before > 3)
  {
    before = 3;
  }
  if (after > 3)
  {
    after = 3;
  }
  ULN64 back[3];
  ULONG nb  = 0;
  ULN64 cur = lsn;

  while ((nb < before) && (cur > 0))
  {
    cur        = sectorBefore(cur);
    back[nb++] = cur;
  }
  for (ULONG i = 0; i < nb; i++)
  {
    at[n++] = back[nb - 1 - i];
  }
  middle  = n;
  at[n++] = lsn;
  for (ULONG a = 0; a < after; a++)
  {
    at[n] = sectorAfter(at[n - 1]);
    n++;
  }
  asked = lsn;
  from  = at[0];
  count = n;
  OvFreeMemory(buf);
  if ((bps < 32) || ((buf = (BYTE *)OvAllocMemory(count, bps)) == nullptr))
  {
    return rc_alloc_error;
  }
  ULONG rc = rc_ok;

  // Each sector through the kept runs: the entries of one directory read
  // the same sectors again and again.  Sectors after the entry's that
  // cannot be read (past the volume's end) read as no entries: a directory
  // in the last sectors must still be readable.
  for (ULONG i = 0; i < n; i++)
  {
    ULONG r = qrnEfatRuns().read(qrntGetDefaultStore(), at[i], buf + (size_t)i * bps);

    if (r != rc_ok)
    {
      memset(buf + (size_t)i * bps, 0, bps);
      if (i <= middle)
      {
        rc = r;
      }
    }
  }
  return rc;
}

const BYTE *EfatSectors::sector() const
{
  return buf + (size_t)middle * qrnEfatBps();
}

const S_EFATDIR *EfatSectors::end() const
{
  return first() + (size_t)count * qrnEfatEntriesPerSector();
}

BOOL EfatSectors::isDir() const
{
  BYTE t = qrnIdentifySector(asked, 0, sector());

  return (t == ST_EFAT_DIRDT) || (t == ST_EFAT_ROOT);
}

void qrnEfatDirClusterForget()
{
  csFirst = 1;
  csLast  = 0;
  csType  = 'H';
}

static BOOL validStamp(USHORT date, USHORT time)
{
  return ((USHORT)(date - 1) <= 0x7F9E) && (time <= 0xBF80);
}

BYTE qrnEfatDirClusterType(ULN64 lsn)
{
  ULONG bps = qrnEfatBps();
  BYTE  type = 'D';

  if ((lsn < efat->ClHeap) || (lsn >= efat->Sectors) || (efat->ClustSize == 0))
  {
    return 'H';
  }
  if ((lsn >= csFirst) && (lsn <= csLast))
  {
    return csType;
  }
  ULN64 first = lsn - (lsn - efat->ClHeap) % efat->ClustSize;
  BYTE *buf   = (BYTE *)OvAllocMemory(efat->ClustSize, bps);

  if (buf == nullptr)
  {
    return 'H';
  }
  if (qrntReadLsn(qrntGetDefaultStore(), first, efat->ClustSize, buf) != rc_ok)
  {
    OvFreeMemory(buf);
    return 'H';
  }
  ULONG n = efat->ClustSize * (bps / 32);

  for (ULONG i = 0; (i < n) && (type == 'D'); i++)
  {
    const S_EFATDIR *e = reinterpret_cast<const S_EFATDIR *>(buf) + i;

    switch (e->EntryType & 0x7F)
    {
      case 0:
        for (ULONG b = 0; b < 32; b++)
        {
          if (e->Raw[b] != 0)
          {
            TRACES(90, "dir-entry failed on non-zero fields in entry: %u\n", (unsigned)i);
            type = 'H';
            break;
          }
        }
        break;
      case 1: case 2: case 3: case 0x40: case 0x41:
        break;
      case 5:
        if (!validStamp(e->File.AccessedDate, e->File.AccessedTime))
        {
          TRACES(90, "dir-entry failed on invalid ACCESS date/time, entry: %u\n", (unsigned)i);
          type = 'H';
        }
        else if (!validStamp(e->File.ModifiedDate, e->File.ModifiedTime) || (e->File.Modified10ms >= 200))
        {
          TRACES(90, "dir-entry failed on invalid MODIFY date/time, entry: %u\n", (unsigned)i);
          type = 'H';
        }
        else if (!validStamp(e->File.CreateDate, e->File.CreateTime) || (e->File.Create10ms >= 200))
        {
          TRACES(90, "dir-entry failed on invalid CREATE date/time, entry: %u\n", (unsigned)i);
          type = 'H';
        }
        break;
      default:
        if (e->EntryType & 0x18)
        {
          TRACES(90, "dir-entry failed on invalid entrytype in entry: %u\n", (unsigned)i);
          type = 'H';
        }
        break;
    }
  }
  OvFreeMemory(buf);
  csFirst = first;
  csLast  = first + efat->ClustSize - 1;
  csType  = type;
  return type;
}

BOOL qrnEfatDeletedSetWhole(const S_EFATDIR *file, const S_EFATDIR *end)
{
  ULONG count = file->File.SecondaryCount;

  if ((file->EntryType & EFAT_INUSE) != 0)
  {
    return TRUE;
  }
  if ((count < 2) || (end - file <= (long)count))
  {
    return FALSE;                        // the set runs past what is read
  }
  USHORT sum = 0;

  for (ULONG i = 0; i <= count; i++)
  {
    const BYTE *b = reinterpret_cast<const BYTE *>(file + i);

    for (ULONG at = 0; at < 32; at++)
    {
      if ((i == 0) && ((at == 2) || (at == 3)))
      {
        continue;
      }
      // the deletion cleared the in-use bit the checksum was made with
      BYTE v = (at == 0) ? (BYTE)(b[0] | EFAT_INUSE) : b[at];

      sum = (USHORT)(((sum & 1) ? 0x8000 : 0) + (sum >> 1) + v);
    }
  }
  return sum == (USHORT)file->File.SetChecksum;
}

const S_EFATDIR *qrnEfatFileEntryOf(const S_EFATDIR *first, const S_EFATDIR *entry)
{
  ULONG steps = qrnEfatBps() / 16;

  for (const S_EFATDIR *e = entry; (e >= first) && (steps-- != 0); e--)
  {
    if ((e->EntryType & 0x7F) == 5)
    {
      return e;
    }
    if (e == first)
    {
      break;
    }
  }
  return nullptr;
}

void qrnEfatEntry2Name(const S_EFATDIR *first, const S_EFATDIR *end, const S_EFATDIR *entry, char *name, ULONG size,
                       BOOL utf8)
{
  name[0] = 0;
  switch (entry->EntryType & 0x7F)
  {
    case 1:
      OvCopy(name, "EFAT_alloc-bitmap.bin", (int)size);
      return;
    case 2:
      OvCopy(name, "EFAT_upcase-table.bin", (int)size);
      return;
    case 3:
      if (utf8)
      {
        (void)OvUnic2Utf8Append(entry->Label.VolumeLabel, 11, name, size);
      }
      else
      {
        char text[12];

        OvCopy(name, OvUnic2Ascii(entry->Label.VolumeLabel, text, 11), (int)size);
      }
      return;
    case 0x40:
    case 0x41:
      entry = qrnEfatFileEntryOf(first, entry);
      if (entry == nullptr)
      {
        OvCopy(name, "-no-file-", (int)size);
        return;
      }
      break;
    case 5:
      break;
    default:
      OvCopy(name, "-invalid-", (int)size);
      return;
  }
  if (entry + 1 >= end)
  {
    return;
  }
  ULONG             left  = entry[1].Stream.NameLength;
  ULONG             steps = qrnEfatBps() / 16;
  std::vector<BYTE> units;   // converted at once: a pair of surrogates may span two entries

  // Stops once NameLength characters are taken: a name of 16 characters
  // ends with a name entry that adds one.
  for (const S_EFATDIR *e = entry + 2; (e < end) && (left != 0) && (steps-- != 0); e++)
  {
    if ((e->EntryType & 0x7F) != 0x41)
    {
      continue;
    }
    ULONG take = (left < 15) ? left : 15;

    if (utf8)
    {
      const BYTE *u = reinterpret_cast<const BYTE *>(e->Name.FileName);

      units.insert(units.end(), u, u + 2 * take);
    }
    else
    {
      char text[16];

      OvUnic2Ascii(e->Name.FileName, text, take);
      size_t have = strnlen(name, size);
      snprintf(name + have, size - have, "%s", text);
    }
    left -= take;
  }
  if (!units.empty())
  {
    (void)OvUnic2Utf8Append(units.data(), (ULONG)(units.size() / 2), name, size);
  }
}

ULONG qrnEfatLsnInfo2Name(ULN64 lsn, ULN64 info, char *name)
{
  EfatSectors t;
  ULONG       index = (ULONG)(info & 0x7FFF);
  ULONG       rc;

  name[0] = 0;
  if (((info & 0x8000) == 0) || (index >= qrnEfatEntriesPerSector()))
  {
    return rc_st_mismatch;
  }
  if ((rc = t.read(lsn, 2, 2)) != rc_ok)
  {
    return rc;
  }
  if (!t.isDir())
  {
    return rc_st_mismatch;
  }
  qrnEfatEntry2Name(t.first(), t.end(), t.entry(index), name, QRN_MAXPATH, TRUE);
  return rc_ok;
}

ULONG qrnEfatAllocStream(const S_EFATDIR *e, ULONG *errors, ULONG *chunks, S_SPACE **space)
{
  *chunks = 0;
  *space  = nullptr;
  switch (e->EntryType & 0x7F)
  {
    case 0x40:
      if (e->Stream.GeneralSecondaryFlags & EFAT_NOFATCHAIN)
      {
        ULN64 bpc = (ULN64)efat->ClustSize * qrnEfatBps();
        ULN64 len = e->Stream.DataLength;

        if ((len == 0) || (bpc == 0))
        {
          return 0;
        }
        ULN64 clusters = (len - 1) / bpc + 1;
        // A length beyond the heap is damage: never more than the heap.
        if (clusters > efat->RawClust)
        {
          clusters = efat->RawClust;
          if (errors != nullptr)
          {
            *errors |= QRNFAT_CH_LONG;
          }
        }
        if (clusters == 0)
        {
          return 0;                       // no heap (ClusterCount 0): nothing to hand out, or to leak
        }
        if (QrnSpaceBuilder::one(
              (LLONG)qrntAreaP2Disk(qrntGetDefaultStore(), qrnEfatClusterLsn(e->Stream.FirstCluster)),
              clusters * efat->ClustSize, chunks, space) != rc_ok)
        {
          return 0;
        }
        return (ULONG)clusters;
      }
      return qrnEfatAllocChain(e->Stream.FirstCluster, (ULONG)e->Stream.DataLength, errors, chunks, space);
    case 1:
    case 2:
      return qrnEfatAllocChain(e->Bitmap.FirstCluster, (ULONG)e->Bitmap.DataLength, errors, chunks, space);
    default:
      TRACES(90, "Invalid EntryType!\n");
      return 0;
  }
}

ULONG qrnEfatDispError(ULN64 flags, ULN64 info, char *lead, void *data)
{
  return qrnFatDispError(flags, info, lead, data);
}

ULONG qrnEfatDirEntry2Space(const S_EFATDIR *e, QRNISPACE *is, ULONG *errors)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;

  is->chunks = 0;
  is->space  = nullptr;
  switch (e->EntryType & 0x7F)
  {
    case 1:
    case 2:
      (void)qrnEfatAllocChain(e->Bitmap.FirstCluster, 0, errors, &chunks, &space);
      is->bytesize = e->Bitmap.DataLength;
      break;
    case 0x40:
      if ((e->Stream.GeneralSecondaryFlags & EFAT_NOFATCHAIN) && (e->Stream.DataLength != 0))
      {
        if (qrnEfatAllocStream(e, errors, &chunks, &space) == 0)
        {
          return rc_alloc_error;
        }
      }
      else
      {
        (void)qrnEfatAllocChain(e->Stream.FirstCluster, 0, errors, &chunks, &space);
      }
      is->bytesize = e->Stream.DataLength;
      break;
    default:
      return rc_st_mismatch;
  }
  is->chunks = chunks;
  is->space  = space;
  is->clsize = efat->ClustSize;
  return rc_ok;
}

ULONG qrnEfatLsnInf2Entry(ULN64 lsn, ULN64 info, S_EFATDIR *entry)
{
  EfatSectors t;
  ULONG       index = (ULONG)(info & 0x7FFF);
  ULONG       rc;

  if (index >= qrnEfatEntriesPerSector())
  {
    return rc_st_mismatch;
  }
  if ((rc = t.read(lsn, 0, 0)) == rc_ok)
  {
    *entry = *t.entry(index);
  }
  return rc;
}

ULONG qrnEfatLsnInf2Stream(ULN64 lsn, ULN64 info, S_EFATDIR *entry)
{
  EfatSectors t;
  ULONG       index = (ULONG)(info & 0x7FFF);
  ULONG       rc;

  if (index >= qrnEfatEntriesPerSector())
  {
    return rc_st_mismatch;
  }
  if ((rc = t.read(lsn, 0, 1)) == rc_ok)
  {
    const S_EFATDIR *e = t.entry(index);

    *entry = ((e->EntryType & 0x7F) == 5) ? e[1] : *e;
  }
  return rc;
}

ULONG qrnEfatLsnInf2Cluster(ULN64 lsn, ULN64 info)
{
  S_EFATDIR e;

  return (qrnEfatLsnInf2Entry(lsn, info, &e) == rc_ok) ? (ULONG)e.Stream.FirstCluster : 0;
}

BOOL qrnValidEfatName(const char *name, ULONG length)
{
  return qrnValidFatName(name, length);
}
