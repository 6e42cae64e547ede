// Walks over FAT directories: the path search, the browse list, the space
// of one entry, the sector lookup table, the iterator behind the find
// commands and the all-directories space.
#include "fs/fat/fat_dir.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_damage.h"
#include "fs/fat/fat_ea.h"
#include "fs/fat/fat_layout.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/alldirs.h"
#include "tools/pathwalk.h"
#include "tools/slt.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"
#include "tools/treeguard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{

constexpr ULONG FAT_WALK_ABORT = 0x100000;   // the lookup-table builder's abort result

using TreeGuard = QrnTreeGuard;

// A file or folder of the tree; an empty file has no cluster and is one.
BOOL entryIsItem(const S_FATDIR *e, ULONG cluster)
{
  // A leading 0 marks an entry that was never used, and the '.' test keeps "." and ".." out, so a
  // walk does not descend into the folder it is in or climb back to the parent. The label bit is
  // also set in long-name slots, which drops those as well.
  BYTE b = (BYTE)e->Name[0];

  if ((b == 0) || (b == '.') || (b == FATDIR_DELETED) || (e->Attr & FATTR_LABEL))
  {
    return FALSE;
  }
  // A file with cluster 0 and size 0 counts as an item; a file with cluster 0 and size 500 does
  // not, nor does a folder with cluster 0. Callers that follow a chain must therefore still test
  // the cluster themselves.
  return (cluster != 0) || (((e->Attr & FATTR_DIRECTORY) == 0) && (e->Size == 0));
}

ULONG rootSpace(ULONG *chunks, S_SPACE **space)
{
  // With no root sector on record the walk starts at cluster 2's sector instead. On success the
  // callers in this file free the returned space.
  return qrnDirLsn2Space((fat->Root != 0) ? fat->Root : fat->ClTwo, chunks, space);
}

// TRUE when the sector, read into sec, opens a directory chain: the root's,
// or one whose first entry is its own ".".  Such a chain is a directory
// throughout, and the chain is remembered for the paths of its entries.
BOOL opensKnownDir(ULN64 sn, const BYTE *sec)
{
  if (sn == fat->Root)
  {
    // Only a FAT32 root is a cluster chain; on FAT12 and FAT16 it is a fixed area with no cluster
    // number to note.
    if (fat->FatBits == 32)
    {
      qrnFatNoteDirChain(qrnFatLsn2Cl(sn, 0, nullptr, nullptr));
    }
    return TRUE;
  }
  const S_FATDIR *d  = reinterpret_cast<const S_FATDIR *>(sec);
  ULONG           cl = qrnFatLsn2Cl(sn, 0, nullptr, nullptr);

  // All four must hold: the sector is the first one of its cluster, the first entry is named ".",
  // it is a directory, and it points to this very cluster. The last test turns away a copy of a
  // directory sector that lies in some other cluster.
  if ((sn != qrnFatClusterLsn(cl)) || (memcmp(d->Name, ".          ", 11) != 0) ||
      ((d->Attr & FATTR_DIRECTORY) == 0) || (qrnFatDir2Clust(d) != cl))
  {
    return FALSE;
  }
  qrnFatNoteDirChain(cl);
  return TRUE;
}

// Reads each sector of the space into sec and hands those of directory data
// to fn; a read error, or a result of fn, ends the walk.  The sectors of a
// known directory chain are all directory data, whatever dates or names
// they hold; only a space that does not open as one (a damaged entry's
// chain) is judged sector by sector by the recognition guess.
template <class F>
ULONG eachDirSector(ULONG chunks, const S_SPACE *space, BYTE *sec, F fn)
{
  ULONG rc    = rc_ok;
  // Settled once, at the first sector of the first chunk, and kept for the rest of the space:
  // later sectors of a directory have no "." entry to be recognised by.
  BOOL  known = FALSE;

  for (ULONG c = 0; (c < chunks) && (rc == rc_ok); c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && (rc == rc_ok); s++)
    {
      ULN64 sn = (ULN64)space[c].start + s;

      if ((rc = qrnFatRuns().read(qrntGetDefaultStore(), sn, sec)) == rc_ok)
      {
        if ((c == 0) && (s == 0))
        {
          known = opensKnownDir(sn, sec);
        }
        // When known is set the recognition call is not made at all. A sector judged not to be
        // directory data is passed over with rc_ok, so the walk goes on behind it.
        rc = (known || qrnFatIsDirType(qrnIdentifySector(sn, 0, sec))) ? fn(sn, reinterpret_cast<const S_FATDIR *>(sec))
                                                                       : rc_ok;
      }
    }
  }
  return rc;
}

// Enters the given space into the table first and then reads it as a directory, so a folder's own
// sectors are added before those of its files and subfolders. It calls itself for each subfolder
// the guard admits; ref and info name the entry that owns the space.
ULONG sltWalk(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags, ULONG level,
              TreeGuard *guard)
{
  ULONG rc  = rc_ok;
  ULONG per = qrnFatEntriesPerSector();
  // Each level needs a buffer of its own: after a subfolder returns, the loop of the parent goes
  // on with the next entry in the parent's sector.
  BYTE *sec = (BYTE *)OvAllocMemory(1, qrnFatBps());

  (void)qrnSlTableSpaceAdd(chunks, space, type, ref, info, flags);   // gives the area count
  if (sec == nullptr)
  {
    return rc_alloc_error;
  }
  rc = eachDirSector(chunks, space, sec, [&](ULN64 sn, const S_FATDIR *d) -> ULONG {
    ULONG r = rc_ok;

    for (ULONG i = 0; (i < per) && (r == rc_ok); i++)
    {
      const S_FATDIR *e  = d + i;
      ULONG           cl = qrnFatDir2Clust(e);

      if (entryIsItem(e, cl) && (cl != 0))   // an empty file owns no sectors
      {
        ULONG    n      = 0;
        S_SPACE *sp     = nullptr;
        // Errors met while the chain is followed do not stop the walk. They travel as flags with
        // the areas that were found, for files here and for folders through the nested call.
        ULONG    errors = 0;
        BOOL     dir    = (e->Attr & FATTR_DIRECTORY) != 0;

        (void)qrnFatAllocChain(cl, dir ? 0 : (ULONG)e->Size, &errors, &n, &sp);
        if (dir)
        {
          // The guard is shared by the whole recursion and is asked before descending. A folder it
          // refuses is neither walked nor entered in the table, which is what ends the recursion
          // on a damaged tree whose folders point back at each other.
          if (guard->enter(cl, level + 1, sn, i))
          {
            // Bit 15 of info says that an entry index follows in the low 15 bits: entry 5 of the
            // sector is passed as 0x8005.
            r = sltWalk(n, sp, ST_FAT_SUBDN, sn, (USHORT)(0x8000 | i), errors, level + 1, guard);
          }
        }
        else
        {
          (void)qrnSlTableSpaceAdd(n, sp, 0xC9, sn, (USHORT)(0x8000 | i), errors);
        }
        OvFreeMemory(sp);
      }
      // Asked after every entry, so a request to stop is seen inside a large folder too. The
      // result differs from rc_ok and so ends the loops of every level up to the first caller.
      if ((r == rc_ok) && (qrnSlTableStatus(nullptr) == QRN_SLT_ABORTING))
      {
        r = FAT_WALK_ABORT;
      }
    }
    return r;
  });
  OvFreeMemory(sec);
  return rc;
}

// One instance serves the whole recursion, so the filter and the guard are the same at every
// level.
struct IterState
{
  QRNFINDINFO *find;
  char         select;       // 'd', 'f' or anything for both
  TreeGuard    guard;
  ULONG        done = 0;
};

// Reports each matching entry before descending into it. A depth of 0 means no limit and 1 means
// this directory only; a depth of 3 reaches two levels below the start, passing 2 and then 1 down.
// The first result other than rc_ok ends all levels.
ULONG iterWalk(ULN64 depth, ULONG chunks, const S_SPACE *space, ULONG level, IterState *st)
{
  ULONG rc    = rc_ok;
  ULONG per   = qrnFatEntriesPerSector();
  BYTE *sec   = (BYTE *)OvAllocMemory(1, qrnFatBps());
  BOOL  known = FALSE;

  if (sec == nullptr)
  {
    return rc_ok;
  }
  for (ULONG c = 0; (c < chunks) && (rc == rc_ok); c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && (rc == rc_ok); s++)
    {
      ULN64 sn = (ULN64)space[c].start + s;

      if (OvAbort())
      {
        rc = rc_user_abort;
        break;
      }
      if (st->find->flag == 1)
      {
        st->done++;
      }
      if ((rc = qrnFatRuns().read(qrntGetDefaultStore(), sn, sec)) != rc_ok)
      {
        break;
      }
      if ((c == 0) && (s == 0))
      {
        // The same rule as in eachDirSector: a space that opens as a directory is read as one to
        // its end, any other is judged sector by sector.
        known = opensKnownDir(sn, sec);
      }
      if (!known && !qrnFatIsDirType(qrnIdentifySector(sn, 0, sec)))
      {
        continue;
      }
      const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(sec);

      for (ULONG i = 0; (i < per) && (rc == rc_ok); i++)
      {
        S_FATDIR e  = d[i];        // the callback may reuse the store's buffers
        ULONG    cl = qrnFatDir2Clust(&e);
        BOOL     dir;

        if (!entryIsItem(&e, cl))
        {
          continue;
        }
        dir = (e.Attr & FATTR_DIRECTORY) != 0;
        // The filter decides only what is reported. With 'f' a folder is not passed to the
        // callback, but the code below still descends into it, so files deeper in the tree are
        // found.
        if (!((st->select == 'd') && !dir) && !((st->select == 'f') && dir))
        {
          char type[2] = {'H', 0};

          if (st->find->flag != 1)
          {
            st->done++;
          }
          if (st->find->callback != nullptr)
          {
            rc = st->find->callback(sn, 0x8000 | i, type, st->find);
          }
        }
        if ((rc == rc_ok) && dir && (depth != 1))
        {
          ULONG    n  = 0;
          S_SPACE *sp = nullptr;

          // entryIsItem lets a folder with cluster 1 through, hence the test for 2. If the chain
          // yields nothing, n stays 0 and the nested walk simply has no sectors to visit.
          if ((cl >= 2) && st->guard.enter(cl, level + 1, sn, i))
          {
            (void)qrnFatAllocChain(cl, 0, nullptr, &n, &sp);
            rc = iterWalk((depth == 0) ? 0 : depth - 1, n, sp, level + 1, st);
            OvFreeMemory(sp);
          }
        }
        // Polled again after each entry, because a callback or a nested walk can take long. The
        // abort replaces whatever result they gave.
        if (OvAbort())
        {
          rc = rc_user_abort;
        }
      }
    }
  }
  OvFreeMemory(sec);
  return rc;
}

// Adds the chain of one folder entry to the space kept in the find record. A folder that cannot be
// followed returns rc_ok, so that one bad entry does not end the collection of the others.
ULONG addDir2Space(ULN64 lsn, ULN64 info, char *, void *data)
{
  QRNFINDINFO *find = static_cast<QRNFINDINFO *>(data);
  ULONG        n    = 0;
  S_SPACE     *sp   = nullptr;
  ULONG        cl   = qrnLsnInf2Cluster(lsn, info);

  // Clusters 0 and 1 are no data clusters: a folder that starts there
  // would put the FAT's own sectors (or the root again) into the space.
  if (cl < 2)
  {
    static const char site = 0;

    // The address of the static stands for this place in the code, and the key packs the sector
    // and the entry index: sector 0x120, entry 3 gives 0x1200003. The index stays below bit 16 and
    // cannot run into the sector number.
    if (OvWarnFirst(&site, (lsn << 16) ^ (info & 0x7FFF)))
    {
      OvPrint("Warning: Directory entry %u in sector 0x%llX starts at cluster 0x%X, below 2; not walked\n",
              (unsigned)(info & 0x7FFF), (unsigned long long)lsn, (unsigned)cl);
    }
    return rc_ok;
  }
  (void)qrnFatAllocChain(cl, 0, nullptr, &n, &sp);
  if (n == 0)
  {
    return rc_ok;
  }
  // The joined result goes back into the same two fields, so each call continues from what the
  // earlier ones collected.
  return qrnSspaceJoin(find->chunks, find->space, n, sp, &find->chunks, &find->space);
}

}  // namespace

ULONG qrnFatSltDirectory(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags)
{
  TreeGuard guard;

  return sltWalk(chunks, space, type, ref, info, flags, 0, &guard);
}

// Describes the volume from its fixed areas inwards: what lies past the end, the reserved sectors,
// the FAT copies, then the tree from the root. The chains come from the FAT cache, so without one,
// or on a restricted volume, it refuses before adding anything.
ULONG qrnFatSltBuild(ULN64, ULN64, char *, void *)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    rc;

  ENTER();
  if (fat->Restricted || (fat->CacheA.Value == nullptr))
  {
    RETURN(rc_st_mismatch);
  }
  // A free count of 0 is taken as not yet determined, and the allocation map is run to obtain it.
  // The table set-up below is given the used sectors: 1000 in all with 300 free gives 700. If the
  // free count is not below the total, the total is passed, which keeps the subtraction from
  // wrapping.
  if ((qrna->freeSectors == 0) && (qrna->FsAllocMap != nullptr))
  {
    (void)qrna->FsAllocMap(0, 0, (char *)"@", nullptr);
  }
  qrnSlTableAdd(fat->Sectors, ~0ULL, QRN_SLT_BEYOND, 0, 0, 0);
  (void)qrnSlTableFsInit((fat->Sectors > qrna->freeSectors) ? fat->Sectors - qrna->freeSectors : fat->Sectors);
  // Covers the sectors between the boot sector and the first FAT. With Fat1 at 32 that is 31
  // sectors from sector 1; with Fat1 at 1 there are none.
  if (fat->Fat1 > 1)
  {
    qrnSlTableAdd(1, fat->Fat1 - 1, 0xD2, 0, 0, 0);
  }
  for (USHORT i = 0; i < fat->NrOfFats; i++)
  {
    qrnSlTableAdd(fat->Fat1 + (ULN64)i * fat->FatSectors, fat->FatSectors, (i == 0) ? ST_FAT_1ST : ST_FAT_2ND, 0, 0,
                  0);
  }
  if ((rc = rootSpace(&chunks, &space)) == rc_ok)
  {
    TreeGuard guard;

    // A FAT32 root has a cluster number that a damaged folder entry could name, so it is
    // registered with the guard before the walk. The fixed root of FAT12 and FAT16 cannot be
    // reached through a cluster.
    if (fat->FatBits == 32)
    {
      (void)guard.enter(qrnFatLsn2Cl(fat->Root, 0, nullptr, nullptr), 0, fat->Root, 0);
    }
    rc = sltWalk(chunks, space, ST_FAT_ROOT, 0, 0, 0, 0, &guard);
    OvFreeMemory(space);
  }
  RETURN(rc);
}

ULONG qrnFatIterFiles(ULN64 depth, ULN64 type, ULONG chunks, const S_SPACE *space, QRNFINDINFO *find)
{
  // An upper-case type is folded to lower case, 'D' to 'd', since the filter compares with 'd' and
  // 'f' only. Any other value selects both files and folders.
  IterState st{find, (char)(((type >= 'A') && (type <= 'Z')) ? type + 32 : type), {}, 0};

  return iterWalk((depth == ~0ULL) ? 0 : depth, chunks, space, 0, &st);
}

ULONG qrnFatIterator(ULN64 depth, ULN64 type, char *, void *data)
{
  QRNFINDINFO *find   = static_cast<QRNFINDINFO *>(data);
  ULONG        cl     = 0;
  ULONG        chunks = 0;
  S_SPACE     *space  = nullptr;
  ULONG        rc;

  ENTER();
  if (find == nullptr)
  {
    RETURN(rc_ok);
  }
  // Without bit 15 the record names no entry; cl stays 0 and the walk starts at the root.
  if (find->info & 0x8000)
  {
    S_FATDIR e;

    if ((rc = qrnLsnInf2Entry(find->sn, find->info, &e)) != rc_ok)
    {
      RETURN(rc);
    }
    cl = qrnFatDir2Clust(&e);
  }
  // The ".." entry of a first-level folder holds cluster 0 by FAT convention, so a start below 2
  // means the root.
  ULN64 start = ((cl < 2) && (fat->Root != 0)) ? fat->Root : qrnFatCl2Lsn(cl, 0, nullptr, nullptr);

  if (qrnDirLsn2Space(start, &chunks, &space) != rc_ok)
  {
    RETURN(rc_ok);
  }
  IterState st{find, (char)(((type >= 'A') && (type <= 'Z')) ? type + 32 : type), {}, 0};

  // The starting directory is registered at level 0, so the guard knows it when an entry further
  // down points back to it. A fixed root has no cluster number to register.
  if ((cl >= 2) || (fat->FatBits == 32))
  {
    (void)st.guard.enter((cl < 2) ? qrnFatLsn2Cl(fat->Root, 0, nullptr, nullptr) : cl, 0, start, 0);
  }
  rc = iterWalk((depth == ~0ULL) ? 0 : depth, chunks, space, 0, &st);
  OvFreeMemory(space);
  RETURN(rc);
}

// Hands the root's space to qrnAllDirs2Space together with qrnFatIterator, which walks the tree,
// and addDir2Space, which gathers the folder chains. The caller owns the resulting space and frees
// it with OvFreeMemory, as the resize does after renumbering the entries.
ULONG qrnFatAllDirs2Space(ULN64 progress, ULONG *chunks, S_SPACE **space)
{
  ULONG    n  = 0;
  S_SPACE *sp = nullptr;

  ENTER();
  *chunks = 0;
  *space  = nullptr;
  if (rootSpace(&n, &sp) != rc_ok)
  {
    RETURN(rc_ok);
  }
  RETURN(qrnAllDirs2Space(fat->Root, n, sp, qrnFatIterator, addDir2Space, progress, chunks, space));
}

namespace
{

BOOL freeDataCluster(ULONG cl)
{
  // The range tests come first, so the FAT is asked only about numbers the volume can hold. A
  // value of 0 there marks a free cluster.
  return (cl >= 2) && (cl < fat->RawClust) && (cl <= fat->MapClust) && (qrnFatValue(cl) == 0);
}

// The clusters of a deleted folder that still hold its entries: the first
// one must name itself in "." and ".." must follow; the next ones are taken
// while they are free, the folder did not end in the one before (a free
// entry) and they still read as directory data.
ULONG deletedDirClusters(ULONG cl, std::vector<BYTE> *buf)
{
  ULONG bps   = qrnFatBps();
  ULONG bytes = fat->ClustSize * bps;
  ULONG n     = 0;

  buf->assign(bytes, 0);
  if (!freeDataCluster(cl) ||
      (qrntReadLsn(qrntGetDefaultStore(), qrnFatClusterLsn(cl), fat->ClustSize, buf->data()) != rc_ok))
  {
    return 0;
  }
  const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(buf->data());

  // Deleting a folder changes its entry in the parent and its FAT chain, but not its own data. The
  // "." entry naming cl ties the contents to the deleted entry; without that match the cluster has
  // been reused or was never this folder's start.
  if ((memcmp(d[0].Name, ".          ", 11) != 0) || (memcmp(d[1].Name, "..         ", 11) != 0) ||
      ((d[0].Attr & FATTR_DIRECTORY) == 0) || (qrnFatDir2Clust(d) != cl))
  {
    return 0;
  }
  // The chain is gone from the FAT, so the folder is assumed to run on in consecutive clusters. On
  // entry to each round the buffer still holds cluster cl + n - 1. The limit of 4096 bounds the
  // search.
  for (n = 1; (n < 4096) && freeDataCluster(cl + n); n++)
  {
    // A first name byte of 0 ends a directory, so looking at the last entry of the cluster is
    // enough: with 4096-byte clusters and 32-byte entries that is the byte at 4064. This must be
    // tested before the next read replaces the buffer.
    if (buf->at(bytes - sizeof(S_FATDIR)) == 0)
    {
      break;                         // the folder ended in the cluster before
    }
    ULN64 lsn = qrnFatClusterLsn(cl + n);

    if ((qrntReadLsn(qrntGetDefaultStore(), lsn, fat->ClustSize, buf->data()) != rc_ok) ||
        !qrnFatIsDirType(qrnIdentifySector(lsn, 0, buf->data())))
    {
      break;
    }
  }
  return n;
}

}  // namespace

ULONG qrnFatDeletedRun(ULONG cl, ULN64 bytes, ULONG *chunks, S_SPACE **space, ULN64 *lost)
{
  ULN64           per  = (ULN64)fat->ClustSize * qrnFatBps();
  // Rounded up to whole clusters: 10000 bytes in clusters of 4096 need 3.
  ULN64           need = (bytes + per - 1) / per;
  QrnSpaceBuilder run;
  ULN64           got  = 0;

  *chunks = 0;
  *space  = nullptr;
  *lost   = 0;
  if ((cl < 2) || (cl >= fat->RawClust) || (cl > fat->MapClust) || (need == 0))
  {
    return 0;
  }
  // A file's first cluster is where it began whoever owns it now.  When it
  // is still free, the writer went around the clusters that live files hold
  // (as they held them then); when a live file took it, the file was
  // overwritten from there on and its run stays contiguous, every live
  // cluster in it lost.
  BOOL around = (qrnFatValue(cl) == 0);

  // For three clusters from 10 with only 11 live, the run is 10, 12, 13. If 10 itself is live the
  // run is 10, 11, 12, and each live one among them becomes a gap. Reaching the end of the volume
  // first leaves got below need.
  for (ULONG c = cl; (got < need) && (c < fat->RawClust) && (c <= fat->MapClust); c++)
  {
    BOOL live = (qrnFatValue(c) != 0);

    if (live && around)
    {
      continue;
    }
    // The sparse placeholder keeps the file offsets of the clusters behind it right; leaving the
    // lost cluster out would shift all later data forward.
    run.add(live ? QRN_SPARSE_LSN : (LLONG)qrnFatClusterLsn(c), fat->ClustSize);
    *lost += live ? fat->ClustSize : 0;
    got++;
  }
  *lost += (need - got) * fat->ClustSize;     // past the end of the volume
  // The count includes the placeholders, so a result above 0 does not mean that every cluster
  // could be recovered. A failure to build the list gives 0.
  return ((run.store(chunks, space) == rc_ok) && (*chunks != 0)) ? (ULONG)got : 0;
}

ULONG qrnFatAddDeletedDirs(ULONG *chunks, S_SPACE **space)
{
  ULONG                     bps = qrnFatBps();
  // A work list that starts as a copy of the known directories and grows while it is scanned, so
  // that deleted folders inside deleted folders are found too.
  std::vector<S_SPACE>      todo(*space, *space + *chunks);
  QrnSpaceBuilder           found;
  std::unordered_set<ULONG> seen;
  std::vector<BYTE>         run;
  // Kept apart from run, because d points into run while deletedDirClusters overwrites its own
  // buffer.
  std::vector<BYTE>         probe;
  
  ENTER();
  for (size_t t = 0; (t < todo.size()) && !OvAbort(); t++)
  {
    // Taken by value: the push_back below may move the vector's storage, which would leave a
    // reference dangling.
    S_SPACE area = todo[t];

    for (ULN64 off = 0; off < area.size; )
    {
      // Reads at most 256 sectors at a time: an area of 600 is taken as 256, 256 and 88. A failed
      // read skips that whole block and goes on behind it.
      ULONG n = (ULONG)std::min<ULN64>(area.size - off, 256);

      run.assign((size_t)n * bps, 0);
      if (qrntReadLsn(qrntGetDefaultStore(), (ULN64)area.start + off, n, run.data()) != rc_ok)
      {
        off += n;
        continue;
      }
      const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(run.data());

      for (size_t i = 0; i < run.size() / sizeof(S_FATDIR); i++)
      {
        ULONG cl = qrnFatDir2Clust(d + i);
        ULONG k;

        // The insert into seen comes before the costly probe, so a cluster is examined once even
        // when several deleted entries name it, and a folder cannot enter the work list twice.
        // Cluster numbers off the volume are turned away inside the probe.
        if (((BYTE)d[i].Name[0] == FATDIR_DELETED) && (d[i].Attr != FATTR_VFSLOT) &&
            (d[i].Attr & FATTR_DIRECTORY) && seen.insert(cl).second && ((k = deletedDirClusters(cl, &probe)) != 0))
        {
          S_SPACE c = {(LLONG)qrnFatClusterLsn(cl), (ULN64)k * fat->ClustSize, 0, 0};

          todo.push_back(c);
          found.append(c);
        }
      }
      off += n;
    }
  }
  // An abort only ends the loop, so what was found up to then is still joined to the caller's
  // space.
  RETURN(found.joinTo(chunks, space));
}

// Counts the entries that are neither unused nor deleted. Labels, long-name slots, "." and ".."
// are counted as well, so the result is occupied slots and not files. Unreadable sectors add
// nothing, an abort returns the count so far, and a failed allocation gives 0.
ULONG qrnFatDirUsed(ULONG chunks, const S_SPACE *space)
{
  ULONG used = 0;
  ULONG per  = qrnFatEntriesPerSector();
  BYTE *sec  = (BYTE *)OvAllocMemory(1, qrnFatBps());

  if (sec == nullptr)
  {
    return 0;
  }
  for (ULONG c = 0; c < chunks; c++)
  {
    for (ULN64 s = 0; s < space[c].size; s++)
    {
      if (OvAbort())
      {
        OvFreeMemory(sec);
        return used;
      }
      if (qrnFatRuns().read(qrntGetDefaultStore(), (ULN64)space[c].start + s, sec) != rc_ok)
      {
        continue;
      }
      for (ULONG i = 0; i < per; i++)
      {
        BYTE b = sec[i * sizeof(S_FATDIR)];

        used += ((b != 0) && (b != FATDIR_DELETED)) ? 1 : 0;
      }
    }
  }
  OvFreeMemory(sec);
  return used;
}

namespace
{
BOOL pathSearch(const char *part, ULONG chunks, const S_SPACE *space, QrnPathHit *hit)
{
  S_FATDIR e;

  if (!qrnFatDirSpace2Entry(part, chunks, space, &hit->lsn, &hit->index, &e))
  {
    return FALSE;
  }
  ULONG cl = qrnFatDir2Clust(&e);

  hit->isDir = (e.Attr & FATTR_DIRECTORY) != 0;
  hit->size  = e.Size;
  hit->first = cl;
  // A ".." that leads to the root holds cluster 0 and is sent to the root's sector. An empty file
  // has cluster 0 too, so next means something only when isDir is set.
  hit->next  = ((cl < 2) && (fat->Root != 0)) ? fat->Root : qrnFatCl2Lsn(cl, 0, nullptr, nullptr);
  return TRUE;
}

void pathFound(const QrnPathHit &hit, const char *part)
{
  qrnX10(" - Lsn ", hit.lsn, nullptr, " ");
  OvPrint("entry %2u for '%s'\n", (unsigned)hit.index, OvShown(part));
}

void pathNotDir(const QrnPathHit &hit)
{
  OvPrint("Object at cluster : %8.8X is not a directory\n", (unsigned)hit.first);
}
}  // namespace

ULONG qrnFatFindPath(ULN64 loud, ULN64, char *path, void *data)
{
  // The general path walk does the splitting and looping; the functions given here supply the FAT
  // part: the space of a directory, the search for one name in it, and the messages for a hit and
  // for a component that is no directory.
  return qrnFindPathWalk(loud, fat->Root, path, static_cast<QRNFINDINFO *>(data),
                         {qrnDirLsn2Space, pathSearch, pathFound, pathNotDir, nullptr});
}

ULONG qrnFatMakeBrowseList(ULN64 lsn, ULN64 info, char *, void *)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    rc     = rc_ok;
  ULONG    per    = qrnFatEntriesPerSector();

  ENTER();
  if (info & 0x8000)
  {
    S_FATDIR e;

    if ((rc = qrnLsnInf2Entry(lsn, info, &e)) != rc_ok)
    {
      RETURN(rc);
    }
    if ((e.Attr & FATTR_DIRECTORY) == 0)
    {
      RETURN(qrnFatDamage(FatDamage::EntryNotDirectory, lsn, "entry %u", (unsigned)(info & 0x7FFF)));
    }
    ULONG cl = qrnFatDir2Clust(&e);

    // Opening ".." in a first-level folder arrives here with cluster 0, and the list shown is the
    // root's.
    if (cl < 2)
    {
      rc = rootSpace(&chunks, &space);
    }
    else if (qrnFatAllocChain(cl, 0, nullptr, &chunks, &space) == 0 && (chunks == 0))
    {
      RETURN(qrnFatDamage(FatDamage::DirNoChain, lsn, "entry %u, cluster 0x%X,", (unsigned)(info & 0x7FFF),
                          (unsigned)cl));
    }
  }
  else
  {
    rc = rootSpace(&chunks, &space);
  }
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  BYTE *sec = (BYTE *)OvAllocMemory(1, qrnFatBps());

  if (sec == nullptr)
  {
    OvFreeMemory(space);
    RETURN(rc_alloc_error);
  }
  (void)qrnInitList(0, "-f -P", "-d");
  rc = eachDirSector(chunks, space, sec, [&](ULN64 sn, const S_FATDIR *d) -> ULONG {
    ULONG r = rc_ok;

    for (ULONG i = 0; (i < per) && (r == rc_ok); i++)
    {
      const S_FATDIR *e = d + i;
      BYTE            b = (BYTE)e->Name[0];

      // The entry for the folder itself is left out, while ".." is kept as the way back up.
      // Long-name slots carry the label bit and go with the labels.
      if ((e->Attr & FATTR_LABEL) || (b == 0) || (b == FATDIR_DELETED) || (memcmp(e->Name, ".       ", 8) == 0))
      {
        continue;
      }
      BOOL parent = (memcmp(e->Name, "..      ", 8) == 0);

      r = qrnAdd2List(sn, 0x8000 | i);
      if ((r == rc_ok) && parent && (qrna->snlist[0] == 1) && (qrna->sninfo != nullptr))
      {
        qrna->sninfo[0] |= 1;   // the list starts with the parent
      }
    }
    return r;
  });
  OvFreeMemory(sec);
  OvFreeMemory(space);
  RETURN(rc);
}

ULONG qrnFatGetAllocSpace(ULN64 lsn, ULN64 info, char *, void *data)
{
  QRNISPACE *is     = static_cast<QRNISPACE *>(data);
  ULONG      chunks = 0;       // the record is packed: its members are no place for out arguments
  S_SPACE   *space  = nullptr;
  ULONG      rc     = rc_ok;
  // Zeroed so that a call without an entry index falls through with cluster 0 and gets the root's
  // space, and with ClusterHigh 0 looks for no EAs.
  S_FATDIR   e      = {};

  ENTER();
  is->chunks = 0;
  is->space  = nullptr;
  is->clsize = fat->ClustSize;
  if (info & 0x8000)
  {
    if ((rc = qrnLsnInf2Entry(lsn, info, &e)) != rc_ok)
    {
      RETURN(rc);
    }
    is->bytesize = e.Size;
  }
  ULONG cl = qrnFatDir2Clust(&e);

  if (cl < 2)
  {
    rc = rootSpace(&chunks, &space);
  }
  else if ((qrnFatAllocChain(cl, 0, nullptr, &chunks, &space) == 0) && (chunks == 0))
  {
    RETURN(qrnFatDamage(((e.Attr & FATTR_DIRECTORY) != 0) ? FatDamage::DirNoChain : FatDamage::FileNoChain, lsn,
                        "entry %u, cluster 0x%X,", (unsigned)(info & 0x7FFF), (unsigned)cl));
  }
  is->chunks = chunks;
  is->space  = space;
  // On FAT12 and FAT16 this field is the OS/2 EA index, with 0 for none. On FAT32 the same bytes
  // are the upper half of the cluster number and must not be read as an index.
  if ((rc == rc_ok) && (fat->FatBits != 32) && (e.ClusterHigh != 0))
  {
    ULONG size = 0;
    BYTE *list = nullptr;

    rc         = qrnFatReadEaIndex(e.ClusterHigh, &size, &list);
    is->easize = size;
    is->eadata = list;
    if (list != nullptr)
    {
      is->eakind = QRN_EA_OS2;
    }
  }
  RETURN(rc);
}
