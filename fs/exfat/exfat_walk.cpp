// Walks over exFAT directories: the space of a directory, the path search
// and the path of an entry, the browse list, the space and the host copy
// of one entry, the iterator behind the find commands and the
// all-directories space.
#include "fs/exfat/exfat_damage.h"
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_sectors.h"

#include "fs/exfat/exfat_layout.h"
#include "fs/fat/fat_dir.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/alldirs.h"
#include "tools/entryinfo.h"
#include "tools/pathwalk.h"
#include "tools/slt.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"
#include "tools/treeguard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
using TreeGuard = QrnTreeGuard;

ULONG lsnCluster(ULN64 lsn)
{
  return qrnEfatLsn2Cl(lsn, 0, nullptr, nullptr);
}

// Gives 0 when the root lies before the cluster heap, a value callers can tell from a real cluster
// because data clusters start at 2.
ULONG rootCluster()
{
  return (efat->Root >= efat->ClHeap) ? lsnCluster(efat->Root) : 0;
}

// Fallback space of a single cluster. A cluster size of 0 is taken as 1 sector, so the result
// still covers the sector asked for.
ULONG oneCluster(ULN64 lsn, ULONG *chunks, S_SPACE **space)
{
  return QrnSpaceBuilder::one((LLONG)lsn, (efat->ClustSize != 0) ? efat->ClustSize : 1U, chunks, space);
}

// Space of the directory whose stream extension is given: its contiguous
// run or its chain; one cluster when neither can be had.
ULONG streamDirSpace(const S_EFATDIR *stream, ULONG *chunks, S_SPACE **space)
{
  ULONG errors = 0;

  // A contiguous run takes its length from DataLength, so an entry flagged contiguous but with
  // length 0 is followed through the FAT instead.
  if ((stream->Stream.GeneralSecondaryFlags & EFAT_NOFATCHAIN) && (stream->Stream.DataLength != 0))
  {
    (void)qrnEfatAllocStream(stream, &errors, chunks, space);
  }
  else
  {
    (void)qrnEfatAllocChain(stream->Stream.FirstCluster, 0, &errors, chunks, space);
  }
  if (*chunks == 0)
  {
    return oneCluster(qrnEfatClusterLsn(stream->Stream.FirstCluster), chunks, space);
  }
  return rc_ok;
}

// One instance serves a whole walk: iterWalk passes the same pointer to every level, so the guard
// and the count span the complete tree and not one directory.
struct IterState
{
  QRNFINDINFO *find;
  char         select;       // 'd', 'f' or anything for both
  TreeGuard    guard;
  // Counts sectors when find->flag is 1 and reported entries otherwise. Both places that raise it
  // test the flag, so the two units do not mix.
  ULONG        done = 0;     // sectors or entries seen
};

// Reports a directory's entries in disk order and goes into each subdirectory right after
// reporting it. A depth of 0 means no limit and 1 means this directory alone; depth 2 passes 1 to
// the subdirectories, which then do not descend. Any non-zero result, from the callback, a read or
// an abort, ends the loops at all levels.
ULONG iterWalk(ULN64 depth, ULONG chunks, const S_SPACE *space, ULONG level, IterState *st)
{
  ULONG rc  = rc_ok;
  ULONG per = qrnEfatEntriesPerSector();

  for (ULONG c = 0; (c < chunks) && (rc == rc_ok); c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && (rc == rc_ok); s++)
    {
      ULN64       sn = (ULN64)space[c].start + s;
      EfatSectors t;

      if (OvAbort())
      {
        rc = rc_user_abort;
        break;
      }
      if (st->find->flag == 1)
      {
        st->done++;
      }
      // A read error ends the walk here, whereas pathSearch skips the sector and goes on.
      if ((rc = t.read(sn, 0, 2)) != rc_ok)
      {
        break;
      }
      if (!t.isDir())
      {
        continue;
      }
      for (ULONG i = 0; (i < per) && (rc == rc_ok); i++)
      {
        const S_EFATDIR *e    = t.entry(i);
        // Dropping the top bit, which marks an entry as in use, lets deleted entries match too:
        // 0x85 and 0x05 both give 5.
        BYTE             code = e->EntryType & 0x7F;
        char             type[2] = {'H', 0};

        // The allocation bitmap and the up-case table count as files here. They have no stream
        // entry and hold their own length, and unlike file entries they are reported only while in
        // use and not empty.
        if ((code == 1) || (code == 2))
        {
          if ((st->select != 'd') && (e->Bitmap.DataLength != 0) && (e->EntryType & EFAT_INUSE))
          {
            if (st->find->flag != 1)
            {
              st->done++;
            }
            if (st->find->callback != nullptr)
            {
              // Bit 0x8000 says that the low bits are an entry index, so entry 3 is passed as
              // 0x8003. The functions here that take an info value test the same bit.
              rc = st->find->callback(sn, 0x8000 | i, type, st->find);
            }
          }
          continue;
        }
        // A file entry counts only with its stream entry right behind it. The bound is tested
        // before e[1] is read, as the file entry may be the last one held in t.
        if ((code != 5) || (e + 1 >= t.end()) || ((e[1].EntryType & 0x7F) != 0x40))
        {
          continue;
        }
        S_EFATDIR stream = e[1];        // the callback may reuse the store's buffers
        BOOL      dir    = (e->File.FileAttributes & 0x10) != 0;

        // The selection limits what is reported, not where the walk goes: with 'f' a directory is
        // passed over here but still entered below, so the files inside it are found.
        if (!((st->select == 'd') && !dir) && !((st->select == 'f') && dir))
        {
          if (st->find->flag != 1)
          {
            st->done++;
          }
          if (st->find->callback != nullptr)
          {
            rc = st->find->callback(sn, 0x8000 | i, type, st->find);
          }
        }
        // The guard is asked last, so it hears only of directories that would really be entered.
        // Depth 1 stops here, which also keeps the countdown from reaching 0 and turning into no
        // limit.
        if ((rc == rc_ok) && dir && (depth != 1) && (stream.Stream.FirstCluster >= 2) &&
            st->guard.enter(stream.Stream.FirstCluster, level + 1, sn, i))
        {
          ULONG    n  = 0;
          S_SPACE *sp = nullptr;

          if (streamDirSpace(&stream, &n, &sp) == rc_ok)
          {
            rc = iterWalk((depth == 0) ? 0 : depth - 1, n, sp, level + 1, st);
            OvFreeMemory(sp);
          }
        }
      }
    }
  }
  return rc;
}

// Iterator callback that adds the space of one found directory to the total in find. An entry
// without a usable stream or space returns rc_ok, since any other result would end the whole walk.
ULONG addDir2Space(ULN64 lsn, ULN64 info, char *, void *data)
{
  QRNFINDINFO *find = static_cast<QRNFINDINFO *>(data);
  ULONG        n    = 0;
  S_SPACE     *sp   = nullptr;
  S_EFATDIR    stream;

  if (qrnEfatLsnInf2Stream(lsn, info, &stream) != rc_ok)
  {
    return rc_ok;
  }
  if ((qrnEfatAllocStream(&stream, nullptr, &n, &sp) == 0) || (n == 0))
  {
    OvFreeMemory(sp);
    return rc_ok;
  }
  // The joined list goes back into the fields it was read from, so the next directory is added to
  // everything gathered so far.
  return qrnSspaceJoin(find->chunks, find->space, n, sp, &find->chunks, &find->space);
}

time_t entryTime(USHORT date, USHORT time)
{
  USHORT d = date;
  USHORT t = time;

  return ovOS2FileTime2t(&d, &t);
}

// The entry a browse list or allocation request names: an in-use file
// entry, found from it or from its in-use stream or name entries.
const S_EFATDIR *inUseFileEntry(const EfatSectors &t, const S_EFATDIR *e)
{
  // Types are compared whole here, without the 0x7F mask of the iterator, so a deleted stream,
  // name or file entry ends in nullptr.
  if ((e->EntryType == EFAT_STREAM) || (e->EntryType == EFAT_FILENAME))
  {
    e = qrnEfatFileEntryOf(t.first(), e);
  }
  if ((e == nullptr) || (e->EntryType != EFAT_FILE) || (e + 1 >= t.end()) || (e[1].EntryType != EFAT_STREAM))
  {
    return nullptr;
  }
  return e;
}
}  // namespace

// Tries three sources in turn: the stream kept in efat->DirEntry, the FAT chain for the root, and
// last the single cluster at lsn. The caller gets the space array and has to free it.
ULONG qrnEfatDirLsn2Space(ULN64 lsn, ULONG *chunks, S_SPACE **space)
{
  ULONG cl = lsnCluster(lsn);

  ENTER();
  *chunks = 0;
  *space  = nullptr;
  // The kept entry is used only if its first cluster is the one asked for, since it may stem from
  // another directory. Bit 0x40 tells that it holds a stream, and clusters below 2 do not exist.
  if ((efat->DirEntry.EntryType & 0x40) && (efat->DirEntry.Stream.FirstCluster == cl) && (cl >= 2))
  {
    QRNISPACE is     = {};
    ULONG     errors = 0;

    // Any chain error rejects the kept entry's space, even when some chunks were found; the array
    // is then freed and the single cluster is returned instead.
    if ((qrnEfatDirEntry2Space(&efat->DirEntry, &is, &errors) == rc_ok) && (is.chunks != 0) && (errors == 0))
    {
      *chunks = is.chunks;
      *space  = is.space;
      RETURN(rc_ok);
    }
    OvFreeMemory(is.space);
    // A chain whose sole error is QRNFAT_CH_FREE gives no warning; any other error bit does.
    if ((errors & ~(ULONG)QRNFAT_CH_FREE) != 0)
    {
      (void)qrnEfatDispError(errors, 0, (char *)"\nWarning: ", nullptr);
    }
  }
  else if ((lsn == efat->Root) && (rootCluster() >= 2) && !efat->Restricted)
  {
    // The root is always a chain; its clusters come from the FAT.
    (void)qrnEfatAllocChain(rootCluster(), 0, nullptr, chunks, space);
    if (*chunks != 0)
    {
      RETURN(rc_ok);
    }
  }
  RETURN(oneCluster(lsn, chunks, space));
}

namespace
{
// Passes state between two callbacks: pathSearch fills it on a hit and pathEntered copies it out.
// Each new hit overwrites it, so it must be copied before the next part is searched.
S_EFATDIR pathEntry = {};   // the stream of the last part found, for efat->DirEntry

// Finds one path part in a directory, ignoring case. The first match wins, and because the in-use
// bit is masked off a deleted entry can be that match. Sectors that cannot be read are skipped, so
// a name in a later sector is still found.
BOOL pathSearch(const char *part, ULONG chunks, const S_SPACE *space, QrnPathHit *hit)
{
  ULONG per   = qrnEfatEntriesPerSector();
  BOOL  found = FALSE;

  for (ULONG c = 0; (c < chunks) && !found && !OvAbort(); c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && !found; s++)
    {
      ULN64       sn = (ULN64)space[c].start + s;
      EfatSectors t;

      if (t.read(sn, 0, 2) != rc_ok)
      {
        continue;
      }
      for (ULONG i = 0; (i < per) && !found; i++)
      {
        const S_EFATDIR *e    = t.entry(i);
        BYTE             code = e->EntryType & 0x7F;
        char             name[QRN_MAXPATH];

        if ((code != 1) && (code != 2) && (code != 3) && (code != 5))
        {
          continue;
        }
        qrnEfatEntry2Name(t.first(), t.end(), e, name, sizeof(name), TRUE);
        if (strcasecmp(name, part) == 0)
        {
          found      = TRUE;
          hit->lsn   = sn;
          hit->index = i;
          hit->isDir = (code == 5) && ((e->File.FileAttributes & 0x10) != 0);
          pathEntry  = e[1];
        }
      }
    }
  }
  if (found)
  {
    hit->size = pathEntry.Stream.DataLength;
    hit->next = qrnEfatClusterLsn(pathEntry.Stream.FirstCluster);
  }
  return found;
}

void pathFound(const QrnPathHit &hit, const char *part)
{
  qrnX10(" - Lsn ", hit.lsn, nullptr, "");
  OvPrint(", entry %2u for '%s'\n", (unsigned)hit.index, OvShown(part));
}

void pathNotDir(const QrnPathHit &hit)
{
  qrnX10("Object at sector  : ", hit.lsn, nullptr, "");
  OvPrint(", entry 0x%2lx is not a directory\n", (unsigned long)hit.index);
}

// Makes the directory just entered known to qrnEfatDirLsn2Space, which matches it by first
// cluster. Without this step a subdirectory of several clusters would come back as its first
// cluster alone.
void pathEntered()
{
  efat->DirEntry = pathEntry;
}
}  // namespace

ULONG qrnEfatFindPath(ULN64 loud, ULN64, char *path, void *data)
{
  return qrnFindPathWalk(loud, efat->Root, path, static_cast<QRNFINDINFO *>(data),
                         {qrnEfatDirLsn2Space, pathSearch, pathFound, pathNotDir, pathEntered});
}

ULONG qrnEfatLsnInfo2Path(ULN64 lsn, ULN64 info, char *path)
{
  return qrnEntryPathFromTable(lsn, info, path, {qrnEfatLsnInfo2Name, TRUE, FALSE});
}

ULONG qrnEfatDisplayLsnInfo(ULN64 lsn, ULN64 info, char *, void *)
{
  return qrnDisplayEntryInfo(lsn, info,
                             {qrnEfatEntriesPerSector(), qrnEfatLsnInfo2Path, qrnEfatShowDirectoryEntry, FALSE});
}

// Works in two ways. With 0x8000 set in info, the entry at lsn names the directory to list, and
// its parent is put in the list first; otherwise lsn is itself the start of the directory. Either
// way the in-use file entries are then added in disk order.
ULONG qrnEfatMakeBrowseList(ULN64 lsn, ULN64 info, char *, void *)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    rc     = rc_ok;
  ULONG    per    = qrnEfatEntriesPerSector();

  ENTER();
  (void)qrnInitList(0, "-f -P", "-d");
  if ((lsn > 2) && (info & 0x8000))
  {
    EfatSectors t;
    ULN64       parent;
    ULONG       pIdx;

    // The 0x7F mask lets indexes up to 127 through, but a 512-byte sector holds just 16 entries of
    // 32 bytes, so the index is checked before it is used.
    if ((info & 0x7F) >= per)
    {
      RETURN(rc_st_mismatch);
    }
    // Relies on the table that qrnEfatInitDpCache builds. Without it the search answers
    // rc_not_found, and the list is made without a parent item.
    if (qrnEfatSearchParent(lsn, &parent, &pIdx) == rc_ok)
    {
      // The root is offered as itself, which the list and FsFileInfo know as "/".
      BOOL root = (parent == efat->Root) && (pIdx == 0);

      (void)qrnAdd2List(parent, root ? 0 : (0x8000 | pIdx));
      if (qrna->sninfo != nullptr)
      {
        qrna->sninfo[0] |= 1;
      }
    }
    if ((rc = t.read(lsn, 2, 2)) != rc_ok)
    {
      RETURN(rc);
    }
    if (!t.isDir())
    {
      RETURN(rc_st_mismatch);
    }
    const S_EFATDIR *f = inUseFileEntry(t, t.entry((ULONG)(info & 0x7F)));

    ULONG at = (ULONG)(info & 0x7F);

    if (f == nullptr)
    {
      RETURN(qrnEfatDamage(EfatDamage::NoFileEntry, lsn, "entry %u", (unsigned)at));
    }
    if ((f->File.FileAttributes & 0x10) == 0)
    {
      RETURN(qrnEfatDamage(EfatDamage::EntryNotDirectory, lsn, "entry %u", (unsigned)at));
    }
    if (f[1].Stream.FirstCluster < 2)
    {
      RETURN(qrnEfatDamage(EfatDamage::StreamNoCluster, lsn, "entry %u", (unsigned)at));
    }
    S_EFATDIR stream = f[1];

    if ((qrnEfatAllocStream(&stream, nullptr, &chunks, &space) == 0) || (chunks == 0))
    {
      OvFreeMemory(space);
      RETURN(qrnEfatDamage(EfatDamage::StreamNoChain, lsn, "entry %u, cluster 0x%X,", (unsigned)at,
                           (unsigned)stream.Stream.FirstCluster));
    }
    // The chain is noted only when the caller named the file entry itself, not when it was reached
    // from a stream or name entry, because the index passed on must be that of the file entry.
    if (f == t.entry((ULONG)(info & 0x7F)))
    {
      qrnEfatNoteDirChain(chunks, space, lsn, (ULONG)(info & 0x7F));
    }
  }
  else if ((rc = qrnEfatDirLsn2Space(lsn, &chunks, &space)) != rc_ok)
  {
    RETURN(rc);
  }
  BYTE *sec = (BYTE *)OvAllocMemory(1, qrnEfatBps());

  if (sec == nullptr)
  {
    OvFreeMemory(space);
    RETURN(rc_ok);
  }
  for (ULONG c = 0; c < chunks; c++)
  {
    for (ULN64 s = 0; s < space[c].size; s++)
    {
      ULN64 sn = (ULN64)space[c].start + s;

      if (OvAbort())
      {
        // The break leaves only the sector loop; moving c to the end stops the chunk loop as well.
        c = chunks;
        break;
      }
      // An unreadable sector is passed over, so the entries in the sectors after it are still
      // listed.
      if ((rc = qrntReadLsn(qrntGetDefaultStore(), sn, 1, sec)) != rc_ok)
      {
        continue;
      }
      for (ULONG i = 0; i < per; i++)
      {
        BYTE type = sec[i * 32];

        // Type 0 ends this sector only; the sectors after it are still read.
        if (type == 0)
        {
          break;
        }
        if (type == EFAT_FILE)
        {
          (void)qrnAdd2List(sn, 0x8000 | i);
        }
      }
    }
  }
  OvFreeMemory(sec);
  OvFreeMemory(space);
  RETURN(rc);
}

// Finds the entry as qrnEfatMakeBrowseList does, but accepts files as well as directories. The
// space array passes to the caller through is. The byte size is set only when an entry was named,
// as a bare directory sector has no length to give.
ULONG qrnEfatGetAllocSpace(ULN64 lsn, ULN64 info, char *, void *data)
{
  QRNISPACE *is     = static_cast<QRNISPACE *>(data);
  ULONG      chunks = 0;
  S_SPACE   *space  = nullptr;
  ULONG      rc;

  ENTER();
  // Cleared before any check, so that an early return leaves an empty space and no stale pointer.
  is->chunks = 0;
  is->space  = nullptr;
  is->clsize = efat->ClustSize;
  if ((lsn > 2) && (info & 0x8000))
  {
    EfatSectors t;

    if ((info & 0x7F) >= qrnEfatEntriesPerSector())
    {
      RETURN(rc_st_mismatch);
    }
    if ((rc = t.read(lsn, 2, 2)) != rc_ok)
    {
      RETURN(rc);
    }
    if (!t.isDir())
    {
      RETURN(rc_st_mismatch);
    }
    const S_EFATDIR *f = inUseFileEntry(t, t.entry((ULONG)(info & 0x7F)));

    ULONG at = (ULONG)(info & 0x7F);

    if (f == nullptr)
    {
      RETURN(qrnEfatDamage(EfatDamage::NoFileEntry, lsn, "entry %u", (unsigned)at));
    }
    if (f[1].Stream.FirstCluster < 2)
    {
      RETURN(qrnEfatDamage(EfatDamage::StreamNoCluster, lsn, "entry %u", (unsigned)at));
    }
    S_EFATDIR stream = f[1];

    if ((qrnEfatAllocStream(&stream, nullptr, &chunks, &space) == 0) || (chunks == 0))
    {
      OvFreeMemory(space);
      RETURN(qrnEfatDamage(EfatDamage::StreamNoChain, lsn, "entry %u, cluster 0x%X,", (unsigned)at,
                           (unsigned)stream.Stream.FirstCluster));
    }
    is->bytesize = stream.Stream.DataLength;
  }
  else if ((rc = qrnEfatDirLsn2Space(lsn, &chunks, &space)) != rc_ok)
  {
    RETURN(rc);
  }
  is->chunks = chunks;
  is->space  = space;
  RETURN(rc_ok);
}

// Gives the clusters an entry's data occupied, rebuilding them for a deleted stream: first from a
// FAT chain that is still whole and free, else by counting on from the first cluster. Returns the
// number of clusters, lost holes included, and sets lost to the sectors that cannot be had back.
// The caller frees the space.
ULONG qrnEfatEntryRun(const S_EFATDIR *stream, BOOL inUse, ULONG *chunks, S_SPACE **space, ULN64 *lost)
{
  ULN64 bpc  = (ULN64)efat->ClustSize * qrnEfatBps();
  ULN64 len  = stream->Stream.DataLength;
  ULONG cl   = stream->Stream.FirstCluster;
  ULONG errors = 0;
  ULONG got  = 0;

  *lost = 0;
  if (inUse || ((stream->EntryType & 0x7F) != 0x40) || (len == 0) || (bpc == 0))
  {
    return qrnEfatAllocStream(stream, nullptr, chunks, space);
  }
  // Rounds up without overflowing near the top of the range. With 32768 bytes per cluster, 32768
  // bytes need 1 cluster and 32769 need 2. A length of 0 would wrap around, but it has already
  // been sent off above.
  ULN64 need = (len - 1) / bpc + 1;

  // A chain the FAT still holds counts when it is whole and all of it free:
  // a live file's chain from a reused first cluster fails that.
  if ((stream->Stream.GeneralSecondaryFlags & EFAT_NOFATCHAIN) == 0)
  {
    ULONG n = qrnEfatAllocChain(cl, (ULONG)len, &errors, chunks, space);
    BOOL  whole = (errors == 0) && (n >= need);

    for (ULONG i = 0; whole && (i < *chunks); i++)
    {
      // Chunks hold disk sectors while ClHeap counts from the start of the volume, so the start is
      // converted before the cluster number is worked out.
      ULN64 first = qrntAreaD2Part(qrntGetDefaultStore(), (ULN64)(*space)[i].start);
      // The heap begins with cluster 2. With ClHeap 4096 and 64 sectors per cluster, sector 4224
      // gives 128 / 64 + 2 = cluster 4.
      ULONG c0    = (ULONG)((first - efat->ClHeap) / efat->ClustSize + 2);

      for (ULONG c = c0; whole && (c < c0 + (*space)[i].size / efat->ClustSize); c++)
      {
        // One cluster in use is enough to reject the chain, as it may now belong to another file.
        whole = !qrnEfatBitmapCache(c, nullptr);
      }
    }
    if (whole)
    {
      return n;
    }
    OvFreeMemory(*space);
  }
  *chunks = 0;
  *space  = nullptr;
  // Valid clusters run from 2 to RawClust + 1, and the bitmap must cover them too, or their state
  // could not be looked up. Otherwise the result is 0 with no space.
  if ((cl < 2) || (cl > efat->MapClust) || (cl >= efat->RawClust + 2))
  {
    return 0;
  }
  // As on FAT: a free first cluster means the writer went around the live
  // clusters; a taken one that the file was overwritten there, its
  // contiguous run keeping every live cluster as a lost hole.
  BOOL                 around = !qrnEfatBitmapCache(cl, nullptr) &&
                                ((stream->Stream.GeneralSecondaryFlags & EFAT_NOFATCHAIN) == 0);
  QrnSpaceBuilder      run;

  // Say the file needs 3 clusters from 10 on and 11 is live. A file that was not contiguous gets
  // 10, 12 and 13 with nothing lost; a contiguous one gets 10, a hole and 12, with one cluster
  // lost.
  for (ULONG c = cl; (got < need) && (c < efat->RawClust + 2) && (c <= efat->MapClust); c++)
  {
    BOOL live = qrnEfatBitmapCache(c, nullptr);

    if (live && around)
    {
      continue;
    }
    // A hole takes up its place in the run, so the clusters behind it keep their right offset in
    // the file.
    run.add(live ? QRN_SPARSE_LSN : (LLONG)qrntAreaP2Disk(qrntGetDefaultStore(), qrnEfatClusterLsn(c)),
            efat->ClustSize);
    *lost += live ? efat->ClustSize : 0;
    // Holes count as well, so need - got is afterwards just the part past the end of the volume.
    // With need 5, got 3 and 64 sectors per cluster, that adds 128 lost sectors.
    got++;
  }
  *lost += (need - got) * efat->ClustSize;
  return ((run.store(chunks, space) == rc_ok) && (*chunks != 0)) ? got : 0;
}

// Resolves the entry to its set, gets the space, settles the name, writes the host copy and then
// sets its time stamps. The entry may be any member of a file's set or a system entry, in use or
// deleted.
ULONG qrnEfatFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data)
{
  QRNRECOVOPTS *opt   = static_cast<QRNRECOVOPTS *>(data);
  ULONG         index = (ULONG)(info & 0x7FFF);
  EfatSectors   t;
  ULONG         rc;

  ENTER();
  if (((info & 0x8000) == 0) && (lsn == efat->Root) && (efat->Root != 0))
  {
    // The root as a path search gives it: no entry, the tree follows.
    RETURN(qrnSspaceSaveRoot(path, (opt != nullptr) ? opt->savedPath : nullptr));
  }
  if (((info & 0x8000) == 0) || (index >= qrnEfatEntriesPerSector()))
  {
    RETURN(rc_st_mismatch);
  }
  if ((rc = t.read(lsn, 2, 2)) != rc_ok)
  {
    RETURN(rc);
  }
  const S_EFATDIR *e     = t.entry(index);
  const S_EFATDIR *times = e;          // the entry whose stamps the host file gets
  const S_EFATDIR *alloc = nullptr;
  BOOL             dir   = FALSE;
  BOOL             gone  = FALSE;

  // The mask admits deleted entries. A stream or name entry is traced back to its file entry, so
  // naming any part of a set saves the same file.
  switch (e->EntryType & 0x7F)
  {
    case 1:
    case 2:
      // A system entry describes its own data, so it serves as both the allocation and the name
      // source. Its length lies at the same offset as in a stream entry, which is why the Stream
      // view can read it below.
      alloc = e;
      gone  = (e->EntryType & EFAT_INUSE) == 0;
      break;
    case 0x40:
    case 0x41:
    case 5:
      times = qrnEfatFileEntryOf(t.first(), e);
      if (times == nullptr)
      {
        RETURN(qrnEfatDamage(EfatDamage::NoFileEntry, lsn, "entry %u", (unsigned)index));
      }
      if (times + 1 >= t.end())
      {
        RETURN(qrnEfatDamage(EfatDamage::SetTruncated, lsn, "entry %u", (unsigned)index));
      }
      alloc = times + 1;
      dir   = (times->File.FileAttributes & 0x10) != 0;
      gone  = (times->EntryType & EFAT_INUSE) == 0;
      break;
    default:
      RETURN(qrnEfatDamage(EfatDamage::NotInSet, lsn, "entry %u, type 0x%2.2X,", (unsigned)index,
                           (unsigned)e->EntryType));
  }
  ULONG     errors = 0;
  QRNISPACE is     = {};
  ULN64     bytes  = alloc->Stream.DataLength;

  ULONG     chunks = 0;      // the record is packed: its members are no place for out arguments
  S_SPACE  *space  = nullptr;

  ULN64     lost   = 0;

  // Only deleted files are rebuilt; a deleted directory goes through the plain allocation, and
  // lost then stays 0.
  if (gone && !dir)
  {
    (void)qrnEfatEntryRun(alloc, FALSE, &chunks, &space, &lost);
  }
  else
  {
    (void)qrnEfatAllocStream(alloc, &errors, &chunks, &space);
  }
  is.chunks = chunks;
  is.space  = space;
  // A file of 0 bytes without errors rightly has no chunks and goes on to be saved as an empty
  // file.
  if ((chunks == 0) && ((bytes != 0) || dir || (errors != 0)))
  {
    OvFreeMemory(is.space);
    if (errors != 0)
    {
      (void)qrnEfatDispError(errors, 0, (char *)"\nWarning: ", nullptr);
      RETURN(rc_invalid_data);
    }
    RETURN(rc_alloc_error);
  }
  if (errors != 0)
  {
    (void)qrnEfatDispError(errors, 0, (char *)"\nWarning: ", nullptr);
    // A broken chain holds less than the entry says: never save a part as
    // if it were the whole file.
    if (qrnSspaceSectors(FALSE, is.chunks, is.space) * qrnEfatBps() < bytes)
    {
      OvFreeMemory(is.space);
      RETURN(qrnEfatDamage(EfatDamage::ChainShort, lsn, "entry %u, %llu bytes,", (unsigned)index,
                           (unsigned long long)bytes));
    }
  }
  is.bytesize = bytes;
  is.clsize   = efat->ClustSize;

  char name[QRN_MAXPATH] = "";

  if ((opt != nullptr) && (opt->newName != nullptr) && (opt->newName[0] != 0))
  {
    OvCopy(name, opt->newName, sizeof(name));
  }
  else
  {
    qrnEfatEntry2Name(t.first(), t.end(), (alloc == e) ? e : times, name, sizeof(name), TRUE);
  }
  if ((opt != nullptr) && opt->unique)
  {
    char prefixed[QRN_MAXPATH + 32];

    // The sector and entry set apart files of the same name: "a.txt" at sector 0x1234 with info
    // 0x8003 becomes "00001234_8003_a.txt".
    snprintf(prefixed, sizeof(prefixed), "%8.8llX_%2.2llX_%s", (unsigned long long)lsn, (unsigned long long)info, name);
    OvCopy(name, prefixed, sizeof(name));
  }
  // Holds the bare name for now; a save that ends in rc_ok replaces it with the full path.
  if ((opt != nullptr) && (opt->savedPath != nullptr))
  {
    OvCopy(opt->savedPath, name, QRN_MAXPATH);
  }
  char full[QRN_MAXPATH] = "";
  BOOL noCheck = (opt != nullptr) && (opt->noAllocCheck != 0);
  // a live chain is all the file has: its data length may say more
  ULN64 entrySize = (!gone && !dir) ? qrnSspaceFitAllocation(&is, qrnEfatBps()) : 0;

  rc = qrnSspaceFileSaveAs(&is, dir, gone, noCheck, (opt != nullptr) && (opt->name83 != 0), path, name, full);
  if ((rc == rc_ok) && (lost != 0))
  {
    OvPrint("%llu sectors of the file are lost (a live file owns them now, or they lie past the volume's end): "
            "saved as zeros, the file is incomplete\n", (unsigned long long)lost);
    // The file has been written, but the caller must learn that it is incomplete. The time stamp
    // test below allows for this case, so such a file still gets its times.
    rc = rc_invalid_data;
  }
  // System entries hold no time stamps where file entries do: 0 there.
  if (((rc == rc_ok) || ((rc == rc_invalid_data) && (lost != 0))) && (times->File.ModifiedDate != 0))
  {
    const S_EFATFILE *f   = &times->File;
    time_t            crt = entryTime(f->CreateDate, f->CreateTime);
    time_t            acc = entryTime(f->AccessedDate, f->AccessedTime);
    // The stamp itself counts in steps of 2 seconds, and this field adds up to 1.99 seconds in
    // units of 10 ms: a value of 150 adds 1 second.
    time_t            mod = entryTime(f->ModifiedDate, f->ModifiedTime) + f->Modified10ms / 100;

    (void)OvSetFileTime(full, &crt, &acc, &mod);
  }
  if ((rc == rc_ok) && (opt != nullptr) && (opt->savedPath != nullptr))
  {
    OvCopy(opt->savedPath, full, QRN_MAXPATH);
  }
  if ((rc == rc_ok) && (entrySize != 0))
  {
    rc = qrnSspaceReportFitted(entrySize, is.bytesize);
  }
  OvFreeMemory(is.space);
  RETURN(rc);
}

// Tells whether the first sector of a cluster looks like a directory, root or not. A failed read
// or allocation counts as no.
BOOL qrnEfatRootCandidate(ULONG cluster)
{
  ULONG bps = qrnEfatBps();
  BYTE *sec = (BYTE *)OvAllocMemory(1, bps);
  BOOL  yes = FALSE;
  ULN64 lsn = qrnEfatClusterLsn(cluster);

  if (sec == nullptr)
  {
    return FALSE;
  }
  if (qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec) == rc_ok)
  {
    BYTE t = qrnIdentifySector(lsn, 0, sec);

    yes = (t == ST_EFAT_DIRDT) || (t == ST_EFAT_ROOT);
  }
  OvFreeMemory(sec);
  return yes;
}

ULONG qrnEfatIterFiles(ULN64 depth, ULN64 type, ULONG chunks, const S_SPACE *space, QRNFINDINFO *find)
{
  // An upper-case selection is folded to lower case, as iterWalk compares with 'd' and 'f': 'D' is
  // 68, and 68 + 32 is 'd'.
  IterState st{find, (char)(((type >= 'A') && (type <= 'Z')) ? type + 32 : type), {}};

  return iterWalk((depth == ~0ULL) ? 0 : depth, chunks, space, 0, &st);
}

// Walks from the directory that find names, or from the root when find->info lacks 0x8000. A start
// whose space cannot be had counts as an empty result, not as an error.
ULONG qrnEfatIterator(ULN64 depth, ULN64 type, char *, void *data)
{
  QRNFINDINFO *find   = static_cast<QRNFINDINFO *>(data);
  ULONG        chunks = 0;
  S_SPACE     *space  = nullptr;
  ULONG        cl     = rootCluster();
  ULONG        rc;

  ENTER();
  if (find == nullptr)
  {
    RETURN(rc_ok);
  }
  if (find->info & 0x8000)
  {
    S_EFATDIR stream;

    if ((rc = qrnEfatLsnInf2Stream(find->sn, find->info, &stream)) != rc_ok)
    {
      RETURN(rc);
    }
    if ((stream.EntryType & 0x7F) != 0x40)
    {
      RETURN(qrnEfatDamage(EfatDamage::NotStream, find->sn, "entry %u, type 0x%2.2X,",
                           (unsigned)(find->info & 0x7F), (unsigned)stream.EntryType));
    }
    cl = stream.Stream.FirstCluster;
    rc = streamDirSpace(&stream, &chunks, &space);
  }
  else
  {
    rc = qrnEfatDirLsn2Space(efat->Root, &chunks, &space);
  }
  if (rc != rc_ok)
  {
    RETURN(rc_ok);
  }
  // The start cluster is entered in the guard at level 0 before the walk, so the guard knows of it
  // when a subdirectory leads back there.
  IterState st{find, (char)(((type >= 'A') && (type <= 'Z')) ? type + 32 : type), {}};

  (void)st.guard.enter(cl, 0, find->sn, 0);
  rc = iterWalk((depth == ~0ULL) ? 0 : depth, chunks, space, 0, &st);
  OvFreeMemory(space);
  RETURN(rc);
}

// Joins the space of the root with that of each directory the iterator reports, addDir2Space being
// the callback that collects them. Without a root space the result is empty and still rc_ok.
ULONG qrnEfatAllDirs2Space(ULN64 progress, ULONG *chunks, S_SPACE **space)
{
  ULONG    n  = 0;
  S_SPACE *sp = nullptr;

  ENTER();
  *chunks = 0;
  *space  = nullptr;
  if (qrnEfatDirLsn2Space(efat->Root, &n, &sp) != rc_ok)
  {
    RETURN(rc_ok);
  }
  RETURN(qrnAllDirs2Space(efat->Root, n, sp, qrnEfatIterator, addDir2Space, progress, chunks, space));
}

// Counts in-use entries of every type, not files: a file with one name entry adds 3, for its file,
// stream and name entries. Unreadable sectors add nothing, and an abort returns the count so far.
ULONG qrnEfatDirUsed(ULONG chunks, const S_SPACE *space)
{
  ULONG used = 0;
  ULONG per  = qrnEfatEntriesPerSector();
  BYTE *sec  = (BYTE *)OvAllocMemory(1, qrnEfatBps());

  if (sec == nullptr)
  {
    return 0;
  }
  for (ULONG c = 0; c < chunks; c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && !OvAbort(); s++)
    {
      if (qrntReadLsn(qrntGetDefaultStore(), (ULN64)space[c].start + s, 1, sec) != rc_ok)
      {
        continue;
      }
      for (ULONG i = 0; i < per; i++)
      {
        used += (sec[i * 32] & EFAT_INUSE) ? 1 : 0;
      }
    }
  }
  OvFreeMemory(sec);
  return used;
}
