// Where a FAT directory entry lives in the tree, from the disk alone: the
// chain its sector belongs to, that chain's entry in the parent (through
// "..") up to the root, and the entry's own long name gathered in chain
// order.  Saves use this, so a path never depends on a lookup table having
// been built, on a level limit, or on the recognition guess of a sector.
#include "fs/fat/fat_dir.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

constexpr ULONG FAT_NO_DIR = 0xFFFFFFFFu;       // "not in a directory chain we can name"
constexpr ULONG FAT_BACK_STEPS = 4096;    // clusters walked back to a chain's start

struct DirRef
{
  ULONG parent;       // first cluster of the parent, 0 for the root
  ULN64 sn;           // the entry naming the directory in the parent
  ULONG index;
};

// The answers are checked against the disk on every use, so a volume changed
// under them only costs a new search; they are dropped with the volume.
struct Memo
{
  const void                       *volume = nullptr;
  ULN64                             clTwo  = 0;
  std::unordered_map<ULONG, ULONG>  start;     // cluster -> first cluster of its directory
  std::unordered_map<ULONG, DirRef> ref;       // directory's first cluster -> its entry
  std::unordered_map<ULONG, ULONG>  follows;   // free cluster -> the one before it in a deleted directory
  std::unordered_map<ULONG, ULONG>  owner;     // free cluster -> its folder's first cluster, by a subfolder's ".."

  void check()
  {
    if ((volume != fat) || (clTwo != fat->ClTwo))
    {
      start.clear();
      ref.clear();
      follows.clear();
      owner.clear();
      volume = fat;
      clTwo  = fat->ClTwo;
    }
  }
};

QrnFirstUse<Memo> memo;

ULONG rootCluster()
{
  return (fat->FatBits == 32) ? qrnFatLsn2Cl(fat->Root, 0, nullptr, nullptr) : 0;
}

BOOL isRoot(ULONG cl)
{
  return (cl == 0) || ((fat->FatBits == 32) && (cl == rootCluster()));
}

BOOL inRootArea(ULN64 lsn)
{
  return (fat->FatBits != 32) && (fat->Root != 0) && (lsn >= fat->Root) && (lsn < fat->Root + fat->Roots);
}

// A boot sector may count more clusters than its FAT has entries for: past
// the FAT a chain has no links, and a chain longer than the FAT's entries
// has come back on itself.
BOOL validCluster(ULONG cl)
{
  return (cl >= 2) && (cl < fat->RawClust) && (cl <= fat->MapClust);
}

ULONG chainHops()
{
  return std::min<ULONG>(fat->RawClust, fat->MapClust + 1);
}

BOOL readSector(ULN64 lsn, std::vector<BYTE> *sec)
{
  sec->assign(qrnFatBps(), 0);
  return qrnFatRuns().read(qrntGetDefaultStore(), lsn, sec->data()) == rc_ok;
}

BOOL isDotEntry(const S_FATDIR *e, BOOL twoDots)
{
  return memcmp(e->Name, twoDots ? "..         " : ".          ", 11) == 0;
}

// TRUE when the cluster is the first of a subdirectory: its "." names it.
BOOL opensDirectory(ULONG cl)
{
  std::vector<BYTE> sec;

  if (!validCluster(cl) || !readSector(qrnFatClusterLsn(cl), &sec))
  {
    return FALSE;
  }
  const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(sec.data());

  return isDotEntry(d, FALSE) && ((d->Attr & FATTR_DIRECTORY) != 0) && (qrnFatDir2Clust(d) == cl);
}

// TRUE when following the FAT from first reaches cl.
BOOL chainHolds(ULONG first, ULONG cl)
{
  ULONG at = first;

  for (ULONG hops = 0; validCluster(at) && (hops < chainHops()); hops++)
  {
    if (at == cl)
    {
      return TRUE;
    }
    at = qrnFatValue(at);
  }
  return FALSE;
}

ULONG chainStart(ULONG cl)
{
  auto hit = memo->start.find(cl);

  if ((hit != memo->start.end()) && chainHolds(hit->second, cl))
  {
    return hit->second;
  }
  ULONG                     at = cl;
  std::unordered_set<ULONG> seen{at};

  for (ULONG steps = 0; steps < FAT_BACK_STEPS; steps++)
  {
    ULONG before = qrnFatFindReference(at);

    if (!validCluster(before) || !seen.insert(before).second)
    {
      break;
    }
    at = before;
  }
  if (((fat->FatBits == 32) && (at == rootCluster())) || opensDirectory(at))
  {
    qrnFatNoteDirChain(at);
  }
  memo->start[cl] = at;       // also for no directory: the search is not made again
  return at;
}

constexpr ULONG FAT_LINK_BACK = 1024;     // clusters searched back for a deleted directory's previous one

// A free cluster that a deleted directory grew into (its chain is cleared):
// the cluster before it in that directory, known where a long-name set runs
// from the end of that cluster into this one's first entries and names the
// deleted entry there in full; 0 when no such cluster is found.
ULONG deletedPredecessor(ULONG cl)
{
  auto hit = memo->follows.find(cl);

  if (hit != memo->follows.end())
  {
    return hit->second;
  }
  ULONG             found = 0;
  ULONG             bps   = qrnFatBps();
  ULONG             per   = qrnFatEntriesPerSector();
  std::vector<BYTE> two((size_t)2 * bps, 0);

  memo->follows[cl] = 0;
  if (validCluster(cl) && (cl >= 2) && (qrnFatValue(cl) == 0) && !opensDirectory(cl) &&
      (qrnFatRuns().read(qrntGetDefaultStore(), qrnFatClusterLsn(cl), two.data() + bps) == rc_ok))
  {
    const S_FATDIR *head = reinterpret_cast<const S_FATDIR *>(two.data() + bps);
    ULONG           k    = 0;
    char            name[QRN_MAXPATH];

    while ((k < per) && (head[k].Attr == FATTR_VFSLOT) && (head[k].Cluster == 0))
    {
      k++;                                 // slots of a set that began in the cluster before
    }
    // a deleted entry whose name the cluster alone does not hold
    if ((k < per) && ((BYTE)head[k].Name[0] == FATDIR_DELETED) &&
        (qrnFatExtractLfnUtf8(head, head + k, name, sizeof(name)) == 0))
    {
      for (ULONG p = cl - 1; (p >= 2) && (cl - p <= FAT_LINK_BACK) && (found == 0); p--)
      {
        if ((qrnFatValue(p) != 0) ||
            (qrnFatRuns().read(qrntGetDefaultStore(), qrnFatClusterLsn(p) + fat->ClustSize - 1, two.data()) != rc_ok))
        {
          continue;                        // only a free cluster can be a deleted directory's
        }
        const S_FATDIR *last = reinterpret_cast<const S_FATDIR *>(two.data()) + per - 1;

        if ((last->Attr == FATTR_VFSLOT) && (last->Cluster == 0) &&
            (qrnFatExtractLfnUtf8(reinterpret_cast<const S_FATDIR *>(two.data()), head + k, name, sizeof(name)) != 0))
        {
          found = p;
        }
      }
    }
  }
  memo->follows[cl] = found;
  return found;
}

// A free cluster that a deleted directory grew into, holding the entry of a
// subfolder: that subfolder's ".." names the directory, whose first cluster
// this gives when it opens with "." (FAT_NO_DIR when nothing tells).  The
// subfolder's entry is noted, so that its own files get their path too.
ULONG ownerBySubfolder(ULONG cl)
{
  auto hit = memo->owner.find(cl);

  if (hit != memo->owner.end())
  {
    return hit->second;
  }
  ULONG             found = FAT_NO_DIR;
  BOOL              split = FALSE;
  ULONG             per   = qrnFatEntriesPerSector();
  std::vector<BYTE> sec;
  std::vector<BYTE> sub;
  std::vector<std::pair<ULONG, DirRef>> noted;

  memo->owner[cl] = FAT_NO_DIR;
  if (!validCluster(cl) || (qrnFatValue(cl) != 0) || opensDirectory(cl))
  {
    return FAT_NO_DIR;
  }
  for (ULONG s = 0; (s < fat->ClustSize) && !split; s++)
  {
    ULN64 sn = qrnFatClusterLsn(cl) + s;

    if (!readSector(sn, &sec))
    {
      break;
    }
    const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(sec.data());

    for (ULONG i = 0; (i < per) && !split; i++)
    {
      ULONG c = qrnFatDir2Clust(d + i);
      BYTE  b = (BYTE)d[i].Name[0];

      if ((b == 0) || (b == '.') || (d[i].Attr == FATTR_VFSLOT) || !(d[i].Attr & FATTR_DIRECTORY) ||
          (c == cl) || !opensDirectory(c) || !readSector(qrnFatClusterLsn(c), &sub))
      {
        continue;
      }
      const S_FATDIR *dots = reinterpret_cast<const S_FATDIR *>(sub.data());

      if (!isDotEntry(dots + 1, TRUE))
      {
        continue;
      }
      ULONG parent = qrnFatDir2Clust(dots + 1);

      if (isRoot(parent))
      {
        parent = (fat->FatBits == 32) ? rootCluster() : FAT_NO_DIR;   // FAT12/16: the root is no cluster
      }
      else if (!opensDirectory(parent))
      {
        parent = FAT_NO_DIR;
      }
      if (parent == FAT_NO_DIR)
      {
        continue;
      }
      // subfolders that disagree tell nothing
      split = (found != FAT_NO_DIR) && (found != parent);
      found = parent;
      noted.emplace_back(c, DirRef{isRoot(parent) ? 0 : parent, sn, i});
    }
  }
  if (split)
  {
    return FAT_NO_DIR;
  }
  for (const auto &n : noted)
  {
    memo->ref.emplace(n.first, n.second);
  }
  memo->owner[cl] = found;
  return found;
}

// The directory's sectors in chain order.
std::vector<ULN64> dirSectors(ULONG first)
{
  std::vector<ULN64> out;
  ULONG              chunks = 0;
  S_SPACE           *space  = nullptr;
  ULONG              rc     = rc_ok;

  if (isRoot(first) && (fat->FatBits != 32))
  {
    rc = qrnDirLsn2Space(fat->Root, &chunks, &space);
  }
  else
  {
    (void)qrnFatAllocChain(isRoot(first) ? rootCluster() : first, 0, nullptr, &chunks, &space);
  }
  for (ULONG c = 0; (rc == rc_ok) && (c < chunks); c++)
  {
    for (ULN64 s = 0; s < space[c].size; s++)
    {
      out.push_back((ULN64)space[c].start + s);
    }
  }
  OvFreeMemory(space);
  return out;
}

// The first cluster of the directory whose chain holds the sector (0 for the
// FAT12/16 root area), or FAT_NO_DIR.
ULONG dirOfSector(ULN64 lsn)
{
  if (inRootArea(lsn))
  {
    return 0;
  }
  if ((lsn < fat->ClTwo) || (lsn >= fat->Sectors))
  {
    return FAT_NO_DIR;
  }
  ULONG start = chainStart(qrnFatLsn2Cl(lsn, 0, nullptr, nullptr));

  if ((fat->FatBits == 32) && (start == rootCluster()))
  {
    return start;
  }
  if (opensDirectory(start))
  {
    return start;
  }
  // a deleted directory's later cluster, linked back to its first one
  ULONG at = start;

  for (ULONG hops = 0; (hops < 64) && (at != 0); hops++)
  {
    at = deletedPredecessor(at);
    if ((at != 0) && opensDirectory(at))
    {
      return at;
    }
  }
  // a deleted directory's later cluster that holds a subfolder's entry
  return ownerBySubfolder(start);
}

// The long name (or the short one) of the entry, its slots gathered over the
// sectors before it in the chain, wherever the chain put them.
void entryName(ULONG dir, ULN64 lsn, ULONG index, char *name, ULONG size)
{
  ULONG              bps  = qrnFatBps();
  ULONG              per  = qrnFatEntriesPerSector();
  ULONG              back = (20 + per - 1) / per;   // 20 slots at most
  std::vector<ULN64> order;

  if ((dir != FAT_NO_DIR) && !inRootArea(lsn))
  {
    ULONG cl    = qrnFatLsn2Cl(lsn, 0, nullptr, nullptr);
    ULN64 first = qrnFatClusterLsn(cl);
    ULONG off   = (ULONG)(lsn - first);

    if (off < back)
    {
      // The sectors before lie in the clusters before this one in the chain.
      std::deque<ULONG> before;
      ULONG             at = isRoot(dir) ? rootCluster() : dir;

      for (ULONG hops = 0; validCluster(at) && (at != cl) && (hops < chainHops()); hops++)
      {
        before.push_back(at);
        if (before.size() > back)
        {
          before.pop_front();
        }
        at = qrnFatValue(at);
      }
      ULONG prior = (at == cl) ? 0 : deletedPredecessor(cl);

      if (prior != 0)
      {
        before = {prior};                  // the deleted directory's cluster before this one
        at     = cl;
      }
      for (ULONG c : (at == cl) ? before : std::deque<ULONG>{})
      {
        for (ULONG s = 0; s < fat->ClustSize; s++)
        {
          order.push_back(qrnFatClusterLsn(c) + s);
        }
      }
    }
    for (ULN64 s = (off > back) ? lsn - back : first; s <= lsn; s++)
    {
      order.push_back(s);
    }
    if (order.size() > back + 1)
    {
      order.erase(order.begin(), order.end() - (long)(back + 1));
    }
  }
  else
  {
    ULN64 low   = inRootArea(lsn) ? fat->Root : 0;
    ULONG cl    = inRootArea(lsn) ? 0 : qrnFatLsn2Cl(lsn, 0, nullptr, nullptr);
    ULN64 start = inRootArea(lsn) ? 0 : qrnFatClusterLsn(cl);
    ULONG prior = (!inRootArea(lsn) && (lsn - start < back)) ? deletedPredecessor(cl) : 0;

    if (prior != 0)
    {
      // a deleted directory's cluster whose chain is gone: the one before it
      for (ULONG s = 0; s < fat->ClustSize; s++)
      {
        order.push_back(qrnFatClusterLsn(prior) + s);
      }
      low = start;
    }
    for (ULN64 s = (lsn >= low + back) ? lsn - back : low; s <= lsn; s++)
    {
      order.push_back(s);
    }
    if (order.size() > back + 1)
    {
      order.erase(order.begin(), order.end() - (long)(back + 1));
    }
  }
  std::vector<BYTE> buf((size_t)order.size() * bps, 0);

  for (size_t i = 0; i < order.size(); i++)
  {
    if (qrnFatRuns().read(qrntGetDefaultStore(), order[i], buf.data() + i * bps) != rc_ok)
    {
      // what lies before an unreadable sector cannot continue a name
      std::fill(buf.begin(), buf.begin() + (long)((i + 1) * bps), 0);
    }
  }
  const S_FATDIR *first = reinterpret_cast<const S_FATDIR *>(buf.data());
  const S_FATDIR *e     = reinterpret_cast<const S_FATDIR *>(buf.data() + (order.size() - 1) * bps) + index;

  if (!qrnFatLfnWanted() || (qrnFatExtractLfnUtf8(first, e, name, size) == 0))
  {
    qrnFatEntry2Name(e, name);
  }
}

// The entry that names the directory in its parent, found through ".." and
// checked against the disk.
BOOL dirRef(ULONG dir, DirRef *out)
{
  std::vector<BYTE> sec;
  auto              hit = memo->ref.find(dir);

  if (hit != memo->ref.end())
  {
    if (readSector(hit->second.sn, &sec))
    {
      const S_FATDIR *e = reinterpret_cast<const S_FATDIR *>(sec.data()) + hit->second.index;

      if ((qrnFatDir2Clust(e) == dir) && (e->Attr & FATTR_DIRECTORY) && (e->Attr != FATTR_VFSLOT))
      {
        *out = hit->second;
        return TRUE;
      }
    }
    memo->ref.erase(hit);
  }
  if (!readSector(qrnFatClusterLsn(dir), &sec))
  {
    return FALSE;
  }
  const S_FATDIR *dots = reinterpret_cast<const S_FATDIR *>(sec.data());

  if (!isDotEntry(dots, FALSE) || !isDotEntry(dots + 1, TRUE))
  {
    return FALSE;
  }
  ULONG parent = qrnFatDir2Clust(dots + 1);

  if (isRoot(parent))
  {
    parent = 0;
  }
  else if (!validCluster(parent))
  {
    return FALSE;
  }
  ULONG per = qrnFatEntriesPerSector();

  // One pass over the parent notes all its subdirectories: their files come
  // next.  A deleted folder keeps its entry until a live one claims its
  // cluster, so the files found in it keep their path.
  std::unordered_set<ULONG> live;

  for (ULN64 sn : dirSectors(parent))
  {
    if (!readSector(sn, &sec))
    {
      continue;
    }
    const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(sec.data());

    for (ULONG i = 0; i < per; i++)
    {
      BYTE  b  = (BYTE)d[i].Name[0];
      ULONG cl = qrnFatDir2Clust(d + i);

      if ((b != 0) && (b != '.') && (d[i].Attr != FATTR_VFSLOT) && (d[i].Attr & FATTR_DIRECTORY) &&
          validCluster(cl) && (live.count(cl) == 0) && ((b != FATDIR_DELETED) || (memo->ref.count(cl) == 0)))
      {
        memo->ref[cl] = DirRef{parent, sn, i};
        if (b != FATDIR_DELETED)
        {
          live.insert(cl);
        }
      }
    }
  }
  hit = memo->ref.find(dir);
  // a deleted parent's later clusters, whose chain is gone, may hold the
  // entry: a free cluster after the parent's first that its subfolders own
  for (ULONG p = parent + 1; (hit == memo->ref.end()) && (parent != 0) && validCluster(p) &&
                             (p - parent <= FAT_LINK_BACK);
       p++)
  {
    if ((qrnFatValue(p) == 0) && (ownerBySubfolder(p) == parent))
    {
      hit = memo->ref.find(dir);
    }
  }
  if ((hit == memo->ref.end()) || (hit->second.parent != parent))
  {
    return FALSE;
  }
  *out = hit->second;
  return TRUE;
}

}  // namespace

void qrnFatNoteDirChain(ULONG first)
{
  ULONG at = first;

  memo->check();
  for (ULONG hops = 0; validCluster(at) && (hops < chainHops()); hops++)
  {
    memo->start[at] = first;
    at = qrnFatValue(at);
  }
}

BOOL qrnFatInDirChain(ULN64 lsn)
{
  memo->check();
  if (inRootArea(lsn))
  {
    return TRUE;
  }
  if ((lsn < fat->ClTwo) || (lsn >= fat->Sectors))
  {
    return FALSE;
  }
  // Only chains a walk followed: asked of any sector that fails the guess,
  // this must not search the FAT backwards for each of them.
  ULONG cl  = qrnFatLsn2Cl(lsn, 0, nullptr, nullptr);
  auto  hit = memo->start.find(cl);

  if ((hit == memo->start.end()) || !chainHolds(hit->second, cl))
  {
    return FALSE;
  }
  return ((fat->FatBits == 32) && (hit->second == rootCluster())) || opensDirectory(hit->second);
}

ULONG qrnFatEntryName(ULN64 lsn, ULONG index, char *name, ULONG size)
{
  memo->check();
  name[0] = 0;
  if (index >= qrnFatEntriesPerSector())
  {
    return rc_st_mismatch;
  }
  entryName(dirOfSector(lsn), lsn, index, name, size);
  return rc_ok;
}

ULONG qrnFatEntryPath(ULN64 lsn, ULONG index, char *path, ULONG size)
{
  char                      name[QRN_MAXPATH];
  std::vector<std::string>  parts;
  std::unordered_set<ULONG> seen;

  memo->check();
  path[0] = 0;
  if (index >= qrnFatEntriesPerSector())
  {
    return rc_st_mismatch;
  }
  ULONG dir = dirOfSector(lsn);

  entryName(dir, lsn, index, name, sizeof(name));
  parts.emplace_back(name);
  if (dir == FAT_NO_DIR)
  {
    OvCopy(path, name, size);
    return rc_not_found;     // the name alone: no directory owns the sector
  }
  while (!isRoot(dir))
  {
    DirRef ref;

    if (!seen.insert(dir).second || !dirRef(dir, &ref))
    {
      OvCopy(path, name, size);
      return rc_not_found;   // a loop, or a ".." that leads nowhere
    }
    entryName(ref.parent, ref.sn, ref.index, name, sizeof(name));
    parts.emplace_back(name);
    dir = ref.parent;
  }
  return qrnSspaceJoinPath(parts, path, size);
}
