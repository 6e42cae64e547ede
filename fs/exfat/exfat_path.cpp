// The path of an exFAT entry as the disk holds it, for saves: exFAT keeps
// no entry pointing at a parent, so every cluster of every directory chain
// is mapped to the file entry that names that directory, from the walks
// that follow the chains (the browse list) or, when a cluster is not known
// yet, from one walk over the whole tree.  No level limit, no lookup table.
#include "fs/exfat/exfat_dir.h"

#include "fs/exfat/exfat_layout.h"
#include "fs/exfat/exfat_sectors.h"
#include "lib/abort.h"
#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

struct DirRef
{
  ULN64 sn;        // the directory's file entry; 0 for the root
  ULONG index;
  BOOL  deleted = FALSE;
};

// Checked against the disk on use; dropped with the volume.
struct Memo
{
  const void                       *volume = nullptr;
  ULN64                             heap   = 0;
  BOOL                              whole  = FALSE;   // the tree walk was made
  std::unordered_map<ULONG, DirRef> owner;            // directory cluster -> its entry
  std::vector<S_SPACE>              gone;             // the runs of deleted folders still readable

  void check()
  {
    if ((volume != efat) || (heap != efat->ClHeap))
    {
      owner.clear();
      gone.clear();
      whole  = FALSE;
      volume = efat;
      heap   = efat->ClHeap;
    }
  }
};

QrnFirstUse<Memo> memo;

void noteSpace(ULONG chunks, const S_SPACE *space, DirRef ref)
{
  ULONG step = (efat->ClustSize != 0) ? efat->ClustSize : 1U;

  for (ULONG c = 0; c < chunks; c++)
  {
    for (ULN64 s = 0; s < space[c].size; s += step)
    {
      ULONG cl = qrnEfatLsn2Cl((ULN64)space[c].start + s, 0, nullptr, nullptr);

      // a live folder's cluster is never a deleted one's
      if (!ref.deleted || (memo->owner.count(cl) == 0))
      {
        memo->owner[cl] = ref;
      }
    }
  }
}

// One walk over the tree from the root; every directory is entered once.
void walkTree()
{
  struct Todo
  {
    ULONG    chunks;
    S_SPACE *space;
    DirRef   ref;
  };
  std::vector<Todo>         todo;
  std::unordered_set<ULONG> seen;
  ULONG                     per = qrnEfatEntriesPerSector();
  std::vector<BYTE>         sec(qrnEfatBps());
  Todo                      root{0, nullptr, {0, 0}};

  memo->whole = TRUE;
  memo->gone.clear();
  if (qrnEfatDirLsn2Space(efat->Root, &root.chunks, &root.space) != rc_ok)
  {
    return;
  }
  todo.push_back(root);
  while (!todo.empty())
  {
    Todo      dir = todo.back();
    S_EFATDIR prev = {};
    ULN64     fileSn = 0;
    ULONG     fileIdx = 0;

    todo.pop_back();
    noteSpace(dir.chunks, dir.space, dir.ref);
    for (ULONG c = 0; c < dir.chunks; c++)
    {
      for (ULN64 s = 0; s < dir.space[c].size; s++)
      {
        ULN64 sn = (ULN64)dir.space[c].start + s;

        if (qrnEfatRuns().read(qrntGetDefaultStore(), sn, sec.data()) != rc_ok)
        {
          continue;
        }
        for (ULONG i = 0; i < per; i++)
        {
          const S_EFATDIR *e = reinterpret_cast<const S_EFATDIR *>(sec.data()) + i;

          if (e->EntryType == 0)
          {
            break;
          }
          BOOL gone = (e->EntryType & EFAT_INUSE) == 0;

          if ((e->EntryType | EFAT_INUSE) == EFAT_FILE)
          {
            fileSn  = sn;
            fileIdx = i;
          }
          else if (((e->EntryType | EFAT_INUSE) == EFAT_STREAM) && (prev.EntryType == (gone ? (EFAT_FILE & 0x7F) : EFAT_FILE)) &&
                   (prev.File.FileAttributes & 0x10) && (e->Stream.FirstCluster >= 2) &&
                   seen.insert(e->Stream.FirstCluster).second)
          {
            S_EFATDIR stream = *e;
            Todo      sub{0, nullptr, {fileSn, fileIdx, gone || dir.ref.deleted}};
            ULN64     lost = 0;

            // a deleted folder counts where all its run is free and still
            // reads as directory data
            (void)qrnEfatEntryRun(&stream, !gone, &sub.chunks, &sub.space, &lost);
            if (gone && (sub.chunks != 0) &&
                ((lost != 0) || (qrnEfatDirClusterType((ULN64)sub.space[0].start) != 'D')))
            {
              OvFreeMemory(sub.space);
              sub.chunks = 0;
              sub.space  = nullptr;
            }
            if (sub.chunks != 0)
            {
              if (gone)
              {
                memo->gone.insert(memo->gone.end(), sub.space, sub.space + sub.chunks);
              }
              todo.push_back(sub);
            }
            else
            {
              OvFreeMemory(sub.space);
            }
          }
          prev = *e;
        }
      }
    }
    OvFreeMemory(dir.space);
  }
}

BOOL inUseDirEntry(const DirRef &ref)
{
  std::vector<BYTE> sec(qrnEfatBps());

  if ((ref.index >= qrnEfatEntriesPerSector()) ||
      (qrnEfatRuns().read(qrntGetDefaultStore(), ref.sn, sec.data()) != rc_ok))
  {
    return FALSE;
  }
  const S_EFATDIR *e = reinterpret_cast<const S_EFATDIR *>(sec.data()) + ref.index;

  return (e->EntryType == (ref.deleted ? (EFAT_FILE & 0x7F) : EFAT_FILE)) && ((e->File.FileAttributes & 0x10) != 0);
}

// The entry naming the directory that holds the sector, {0, 0} for the root.
// The tree is walked once; after that a cluster it did not reach is in no
// directory (a deleted one, say), unless a remembered owner proves stale.
BOOL ownerOf(ULN64 lsn, DirRef *out)
{
  ULONG cl  = qrnEfatLsn2Cl(lsn, 0, nullptr, nullptr);
  auto  hit = memo->owner.find(cl);

  if (hit != memo->owner.end())
  {
    if ((hit->second.sn == 0) || inUseDirEntry(hit->second))
    {
      *out = hit->second;
      return TRUE;
    }
    memo->owner.clear();      // the disk changed under the map
    memo->whole = FALSE;
  }
  if (memo->whole)
  {
    return FALSE;
  }
  walkTree();
  hit = memo->owner.find(cl);
  if ((hit == memo->owner.end()) || ((hit->second.sn != 0) && !inUseDirEntry(hit->second)))
  {
    return FALSE;
  }
  *out = hit->second;
  return TRUE;
}

}  // namespace

void qrnEfatNoteDirChain(ULONG chunks, const S_SPACE *space, ULN64 sn, ULONG index)
{
  memo->check();
  noteSpace(chunks, space, DirRef{sn, index});
}

ULONG qrnEfatAddDeletedDirs(ULONG *chunks, S_SPACE **space)
{
  QrnSpaceBuilder add;

  memo->check();
  walkTree();
  // A sector twice in the space would send a search over it back to its
  // first place for ever: only what the space lacks is added.
  for (const S_SPACE &g : memo->gone)
  {
    BOOL known = FALSE;

    for (ULONG c = 0; (c < *chunks) && !known; c++)
    {
      known = (g.start < (*space)[c].start + (LLONG)(*space)[c].size) && ((*space)[c].start < g.start + (LLONG)g.size);
    }
    for (const S_SPACE &a : add.chunks())
    {
      known = known || ((g.start < a.start + (LLONG)a.size) && (a.start < g.start + (LLONG)g.size));
    }
    if (!known)
    {
      add.append(g);
    }
  }
  return add.joinTo(chunks, space);
}

namespace
{
// TRUE when the cluster holds a deleted file entry with its stream entry
// after it: the start of an entry set.
BOOL holdsDeletedSet(const BYTE *data, ULONG bytes)
{
  for (ULONG at = 0; at + 64 <= bytes; at += 32)
  {
    if ((data[at] == (EFAT_FILE & 0x7F)) && (data[at + 32] == (EFAT_STREAM & 0x7F)))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// TRUE when the cluster holds a deleted entry set that is whole there and
// carries its set checksum: random data never reads so.
BOOL holdsWholeDeletedSet(const BYTE *data, ULONG bytes)
{
  const S_EFATDIR *end = reinterpret_cast<const S_EFATDIR *>(data + bytes);

  for (ULONG at = 0; at + 64 <= bytes; at += 32)
  {
    if ((data[at] == (EFAT_FILE & 0x7F)) && (data[at + 32] == (EFAT_STREAM & 0x7F)) &&
        qrnEfatDeletedSetWhole(reinterpret_cast<const S_EFATDIR *>(data + at), end))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// TRUE when a run of the space ends in a cluster without an end-of-directory
// entry: the directory was longer once (one that shrank keeps its first
// clusters full of entries) or fills its clusters exactly.
BOOL anyDirEndsOpen(ULONG chunks, const S_SPACE *space, ULONG cs, ULONG bps)
{
  std::vector<BYTE> buf((size_t)cs * bps);

  for (ULONG c = 0; (c < chunks) && !OvAbort(); c++)
  {
    if ((space[c].size < cs) ||
        (qrntReadLsn(qrntGetDefaultStore(), (ULN64)(space[c].start + (LLONG)space[c].size - cs), cs, buf.data()) != rc_ok))
    {
      continue;
    }
    BOOL closed = FALSE;

    for (size_t at = 0; (at < buf.size()) && !closed; at += 32)
    {
      closed = (buf[at] == 0);
    }
    if (!closed)
    {
      return TRUE;
    }
  }
  return FALSE;
}

ULONG addFreeEntrySets(ULONG *chunks, S_SPACE **space, BOOL whole)
{
  ULONG                bps   = qrnEfatBps();
  ULONG                cs    = efat->ClustSize;
  ULONG                bytes = cs * bps;
  QrnSpaceBuilder      add;

  if ((cs == 0) || (bps == 0))
  {
    return rc_ok;
  }
  // free clusters in runs of about 1 MiB, read at once
  ULONG             perRun = std::max<ULONG>(1, (1U << 20) / bytes);
  std::vector<BYTE> buf((size_t)perRun * bytes);
  ULONG             last   = efat->RawClust + 2;
  auto free = [&](ULONG cl) {
    ULN64 lsn = qrnEfatClusterLsn(cl);

    return (lsn + cs <= efat->Sectors) && (qrnEfatAllocated(lsn, 0, nullptr, nullptr) == 0);
  };
  auto known = [&](ULN64 lsn) {
    for (ULONG c = 0; c < *chunks; c++)
    {
      if (((*space)[c].start <= (LLONG)lsn) && ((LLONG)lsn < (*space)[c].start + (LLONG)(*space)[c].size))
      {
        return TRUE;
      }
    }
    return FALSE;
  };

  for (ULONG cl = 2; (cl < last) && !OvAbort();)
  {
    if (!free(cl))
    {
      cl++;
      continue;
    }
    ULONG n = 1;

    while ((n < perRun) && (cl + n < last) && free(cl + n))
    {
      n++;
    }
    ULN64 lsn = qrnEfatClusterLsn(cl);

    if (qrntReadLsn(qrntGetDefaultStore(), lsn, n * cs, buf.data()) == rc_ok)
    {
      for (ULONG i = 0; i < n; i++)
      {
        ULN64 at = lsn + (ULN64)i * cs;

        // only free clusters: one that a live file holds is its data,
        // whatever it looks like
        const BYTE *data = buf.data() + (size_t)i * bytes;

        if ((whole ? holdsWholeDeletedSet(data, bytes) : holdsDeletedSet(data, bytes)) &&
            (qrnEfatDirClusterType(at) == 'D') &&
            !known(at))
        {
          add.add((LLONG)at, cs);
        }
      }
    }
    cl += n;
  }
  return add.joinTo(chunks, space);
}
}

ULONG qrnEfatAddFreeEntrySets(ULONG *chunks, S_SPACE **space)
{
  return addFreeEntrySets(chunks, space, FALSE);
}

ULONG qrnEfatAddShrunkDirSets(ULONG *chunks, S_SPACE **space)
{
  if ((efat->ClustSize == 0) || (qrnEfatBps() == 0) || !anyDirEndsOpen(*chunks, *space, efat->ClustSize, qrnEfatBps()))
  {
    return rc_ok;
  }
  return addFreeEntrySets(chunks, space, TRUE);
}

ULONG qrnEfatEntryPath(ULN64 lsn, ULONG index, char *path, ULONG size)
{
  char                      name[QRN_MAXPATH];
  std::vector<std::string>  parts;
  std::unordered_set<ULN64> seen;
  ULONG                     rc;

  memo->check();
  path[0] = 0;
  if ((rc = qrnEfatLsnInfo2Name(lsn, 0x8000 | index, name)) != rc_ok)
  {
    return rc;
  }
  parts.emplace_back(name);
  for (ULN64 at = lsn;;)
  {
    DirRef ref;

    if (!seen.insert(qrnEfatLsn2Cl(at, 0, nullptr, nullptr)).second || !ownerOf(at, &ref))
    {
      OvCopy(path, parts.front().c_str(), size);
      return rc_not_found;     // a loop, or a sector no directory holds
    }
    if (ref.sn == 0)
    {
      break;
    }
    if ((rc = qrnEfatLsnInfo2Name(ref.sn, 0x8000 | ref.index, name)) != rc_ok)
    {
      OvCopy(path, parts.front().c_str(), size);
      return rc;
    }
    parts.emplace_back(name);
    at = ref.sn;
  }
  return qrnSspaceJoinPath(parts, path, size);
}
