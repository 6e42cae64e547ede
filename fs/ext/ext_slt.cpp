// EXT whole-volume walks: the sector lookup table with every metadata area
// and every inode's sectors, and the name/parent cache that turns inode
// numbers into names and paths.
#include "fs/ext/ext_dir.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/store.h"
#include "tools/slt.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Only the stack bounds the tree walks (the visited set ends loops): a path
// of QRN_MAXPATH bytes cannot hold more levels than this.
constexpr ULONG EXT_TREE_DEPTH = QRN_MAXPATH / 2;

namespace
{
// A range whose first block lies outside the volume is dropped, as is an empty one, so callers
// need not test values such as a zero gdtReserved. Blocks become sectors here: 2 blocks of 8
// sectors add 16. No inode is given as owner, hence the ~0 reference.
void addBlocks(ULN64 block, ULN64 count, BYTE type)
{
  if ((count != 0) && (block < ext->blocks))
  {
    qrnSlTableAdd(qrnExtBlockLsn(block), count * ext->sectsPerBlock, type, ~0ULL, 0, 0);
  }
}

// With bigalloc a cluster is allocated whole to one owner, file or
// metadata: the sectors of an owned area's clusters that no area names
// belong to it (to the area after them at a cluster's start, else to the
// one before), not to free space the bitmap calls allocated.
void addClusterSlack()
{
  ULONG store   = qrntGetDefaultStore();
  ULN64 cluster = (ULN64)ext->sectsPerBlock * ext->clusterRatio;
  ULONG areas   = 0;

  (void)qrnSlTableStatus(&areas);
  // The areas are copied out first because the loop below adds entries to the same table. The
  // open-ended area and free space are left out, as they own no clusters.
  std::vector<LSNI> owned;

  for (ULONG i = 0; i < areas; i++)
  {
    const LSNI *e = qrnSlTableEntry(i);

    if ((e != nullptr) && (e->size != 0) && (e->size != ~0ULL) && (e->type != QRN_SLT_BEYOND) &&
        (e->type != QRN_SLT_FREE))
    {
      owned.push_back(*e);
    }
  }
  std::sort(owned.begin(), owned.end(), [](const LSNI &a, const LSNI &b) { return a.start < b.start; });
  ULN64 covered = 0;                     // volume sectors named so far, from the start

  for (size_t i = 0; i < owned.size(); i++)
  {
    const LSNI &a     = owned[i];
    ULN64       start = qrntAreaD2Part(store, a.start);
    ULN64       end   = start + a.size;
    // With 128-sector clusters, an area at 136 to 143 and the next one at 200, the gap 128 to 135
    // goes to this area here, and 144 to 199 goes to it further down. The next area then finds
    // covered at 200 and adds nothing in front of itself.
    ULN64       from  = std::max(covered, start / cluster * cluster);

    if ((start >= ext->sectors) || (end < start))
    {
      continue;
    }
    if (from < start)
    {
      qrnSlTableAdd(qrntAreaP2Disk(store, from), start - from, a.type, a.ref, a.info, a.flags);
    }
    covered   = std::max(covered, end);
    ULN64 next = (i + 1 < owned.size()) ? qrntAreaD2Part(store, owned[i + 1].start) : ~0ULL;
    ULN64 stop = std::min({(end + cluster - 1) / cluster * cluster, next, ext->sectors});

    if (covered < stop)
    {
      qrnSlTableAdd(qrntAreaP2Disk(store, covered), stop - covered, a.type, a.ref, a.info, a.flags);
      covered = stop;
    }
  }
}

BOOL allocNames()
{
  // The array is indexed directly by inode number, hence one entry more than maxInode. An existing
  // array is kept, names included, so a caller that wants a fresh one frees it first, as
  // qrnExtNpBuild does.
  if ((ext->names == nullptr) && (ext->maxInode != 0))
  {
    ext->names = (QRNEXTINAME *)OvAllocMemory(ext->maxInode + 1, sizeof(QRNEXTINAME));
  }
  if (ext->names == nullptr)
  {
    return FALSE;
  }
  // The special inodes carry fixed names instead of cached ones.
  ext->names[2].parent = 2;
  if (ext->maxInode >= 8)
  {
    ext->names[7].parent = 1;
    ext->names[8].parent = 1;
  }
  return TRUE;
}

// The first entry found names the inode and gives its parent: the name and
// the folder of one hard link, never the name of one with another's folder.
void nameOnce(ULONG inode, const QRNEXTDIRENT &d, ULONG parent, BOOL debug = FALSE)
{
  // A null name marks the slot as still open, so the entries must start at zero. If the copy fails
  // the slot stays open and a later hard link can fill it.
  if ((ext->names != nullptr) && (inode <= ext->maxInode) && (ext->names[inode].name == nullptr))
  {
    char *copy = qrnExtKeepName(d.entry->name, d.nameLen);

    if (copy != nullptr)
    {
      ext->names[inode].name   = copy;
      ext->names[inode].parent = parent;
      if (debug)
      {
        OvPrint("Set Inode Parent: %8.8lx Inode: %8.8lx Name:'%s'\n", (unsigned long)parent, (unsigned long)inode, copy);
      }
    }
  }
}

// Directories entered by one walk: an entry leading back up is not followed again.
struct Visited
{
  std::vector<bool> seen;

  // Returns TRUE at the first call for an inode and records it in the same step. The bits grow on
  // demand, to 101 for inode 100.
  BOOL enter(ULONG inode)
  {
    if (seen.size() <= inode)
    {
      seen.resize((size_t)inode + 1);
    }
    if (seen[inode])
    {
      return FALSE;
    }
    seen[inode] = true;
    return TRUE;
  }
};

// Records the sectors of one inode and, for a directory, of what lies below it. Guard counts the
// levels still allowed: at 0 the inode itself is recorded but not entered. An unreadable inode is
// skipped with rc_ok so that one bad record does not end the whole walk; running out of memory
// does end it.
ULONG sltInode(ULONG guard, BYTE type, ULONG inode, ULONG parent, Visited &visited)
{
  S_EXT_INODE rec;
  USHORT      index;
  ULN64       lsn = qrnExtInode2LsnIndex(inode, &index);
  ULONG       rc;

  if (lsn == QRN_NO_LSN)
  {
    return rc_ok;
  }
  if ((rc = qrnExtGetInodeRecord(lsn, index, &rec)) != rc_ok)
  {
    return (rc == rc_alloc_error) ? rc : rc_ok;
  }
  USHORT    info  = (USHORT)(0x8000 | index);
  BOOL      extents = (rec.i_flags & EXT_FL_EXTENTS) != 0;
  QRNISPACE data  = {};
  QRNISPACE m1    = {};
  QRNISPACE m2    = {};
  ULN64     triple = 0;

  if ((ext->names != nullptr) && (inode <= ext->maxInode) && (ext->names[inode].name == nullptr))
  {
    ext->names[inode].parent = parent;
  }
  if ((rc = qrnExtInodeData2Space(&rec, &data, &m1, &m2, &triple, inode)) == rc_ok)
  {
    if (data.chunks != 0)
    {
      (void)qrnSlTableSpaceAdd(data.chunks, data.space, type, lsn, info, 0);
      (void)qrnSlTableSpaceAdd(m1.chunks, m1.space, extents ? 0xE1 : 0xB1, lsn, info, 0);
      (void)qrnSlTableSpaceAdd(m2.chunks, m2.space, extents ? 0xC1 : 0xB2, lsn, info, 0);
      if (triple != 0)
      {
        qrnSlTableAdd(qrnExtBlockLsn(triple), ext->sectsPerBlock, 0xB3, lsn, info, 0);
      }
    }
  }
  else
  {
    TRACES(70, "Error on Inode 0x%8.8lx, rc: %lu\n", (unsigned long)inode, (unsigned long)rc);
  }
  OvFreeMemory(m1.space);
  OvFreeMemory(m2.space);
  if ((rec.i_file_acl_lo != 0) && (rec.i_file_acl_lo < ext->blocks))
  {
    qrnSlTableAdd(qrnExtBlockLsn(rec.i_file_acl_lo), ext->sectsPerBlock, 'E', lsn, info, 0);
  }
  rc = rc_ok;
  // The order matters: enter marks the inode as seen, so it may run only when the walk really
  // descends.
  if (qrnExtIsDir(&rec) && (guard > 0) && visited.enter(inode))
  {
    (void)qrnExtWalkDirInode(inode, lsn, index, rec, data, [&](const QRNEXTDIRENT &d) {
      if (qrnExtDotEntry(d))
      {
        return TRUE;
      }
      nameOnce(d.entry->inode, d, inode);
      if (qrnSlTableStatus(nullptr) == QRN_SLT_ABORTING)
      {
        // A private code that ends this directory's walk and is turned into rc_ok below. The
        // levels above go on to their next entry, meet the same abort status there and stop too.
        rc = 0x100000;
        return FALSE;
      }
      rc = sltInode(guard - 1, (d.entry->file_type == 2) ? 'd' : 0xC9, d.entry->inode, inode, visited);
      return (BOOL)(rc == rc_ok);
    });
    if (rc == 0x100000)
    {
      rc = rc_ok;
    }
  }
  OvFreeMemory(data.space);
  return rc;
}

// Names the entries of one directory. An inode that is no directory or cannot be read gives rc_ok,
// so callers need not test first; running out of memory is passed on. The counter counts entries,
// so a file with two hard links adds 2. With a guard of 1 the children are named but not read.
ULONG npInode(ULONG guard, ULONG inode, ULN64 *counter, BOOL debug, Visited &visited)
{
  S_EXT_INODE rec;
  QRNISPACE   data = {};
  ULONG       rc;

  if ((rc = qrnExtReadInode(inode, &rec)) != rc_ok)
  {
    return (rc == rc_alloc_error) ? rc : rc_ok;
  }
  if (!qrnExtIsDir(&rec) || (guard == 0) || !visited.enter(inode) ||
      (qrnExtInodeData2Space(&rec, &data, nullptr, nullptr) != rc_ok))
  {
    OvFreeMemory(data.space);
    return rc_ok;
  }
  rc = rc_ok;
  (void)qrnExtWalkDirInode(inode, rec, data, [&](const QRNEXTDIRENT &d) {
    if (qrnExtDotEntry(d) || (d.entry->inode > ext->maxInode))
    {
      return TRUE;
    }
    (*counter)++;
    nameOnce(d.entry->inode, d, inode, debug);
    if (guard > 1)
    {
      rc = npInode(guard - 1, d.entry->inode, counter, debug, visited);
    }
    return (BOOL)(rc == rc_ok);
  });
  OvFreeMemory(data.space);
  return rc;
}
}  // namespace

ULONG qrnExtSltBuild(ULN64, ULN64, char *, void *)
{
  ULN64 spb = ext->sectsPerBlock;
  ULONG bps = qrnExtBps();
  ULONG rc  = rc_ok;

  ENTER();
  if (OvaGetOption(OVA_SEL_CURRENT, 'M') != nullptr)
  {
    if (qrna->DirtyStatus == QRN_DIRTY_DIRTY)
    {
      (void)OvNamedMessage(!qrna->batch, 5033, " ERROR: Filesystem mounted ",
                           "Adding filename XATTRs to the Inodes for later recovery/undelete is not possible since "
                           "the filesystem is in a MOUNTED state.\n\nUse of the '-M' option is restricted to CLEAN "
                           "and UNMOUNTED filesystems");
    }
  }
  if ((ext->sup == nullptr) || (ext->gdTable == nullptr) || (spb == 0) || (ext->perGroup == 0))
  {
    RETURN(rc_st_mismatch);
  }
  qrnSlTableAdd(qrntAreaP2Disk(qrntGetDefaultStore(), ext->sectors), ~0ULL, QRN_SLT_BEYOND, ~0ULL, 0, 0);
  (void)allocNames();
  // The lower of the two free counts is used, and a zero in qrna is ignored. If the free space is
  // not below the volume size, the full size is passed on, which avoids an underflow.
  ULN64 freeS = ((qrna->freeSectors != 0) && (qrna->freeSectors < ext->freeSectors)) ? qrna->freeSectors
                                                                                     : ext->freeSectors;

  (void)qrnSlTableFsInit((ext->sectors > freeS) ? ext->sectors - freeS : ext->sectors);
  if (bps == 512)
  {
    qrnSlTableAdd(qrntAreaP2Disk(qrntGetDefaultStore(), 1), 1, 'b', ~0ULL, 0, 0);
  }
  ULN64 sbSector = EXT_SUPER_OFFSET / bps;
  // The superblock starts at byte 1024: sector 2 with 512-byte sectors, but inside sector 0 once
  // sectors have 2048 bytes or more. That sector then holds the boot area as well and gets its own
  // type.
  BYTE  sbType   = (bps >= 2048) ? 'S' : 's';

  if (qrnExtSuperBlockBlock() == 0)
  {
    // Block 0 holds the boot area before the superblock.
    if (spb > sbSector)
    {
      qrnSlTableAdd(qrntAreaP2Disk(qrntGetDefaultStore(), sbSector), spb - sbSector, sbType, ~0ULL, 0, 0);
    }
  }
  else
  {
    addBlocks(qrnExtSuperBlockBlock(), 1, sbType);
  }
  addBlocks(qrnExtSuperBlockBlock() + 1, ext->gdtBlocks, 0xCB);
  addBlocks(qrnExtSuperBlockBlock() + 1 + ext->gdtBlocks, ext->gdtReserved, 0xEB);
  for (ULONG g = 0; g < ext->groups; g++)
  {
    // Groups count from firstData: with 1 and 8192 blocks per group, group 3 starts at block
    // 24577. Group 0 skips the backup step below because its superblock and descriptors were added
    // above.
    ULN64                  first = (ULN64)ext->firstData + (ULN64)g * ext->perGroup;
    const S_EXT_GROUPDESC *d     = qrnExtGroupDesc(g);

    if ((g > 0) && qrnExtIsBackupSuperBG(g))
    {
      addBlocks(first, 1, 0xC2);
      addBlocks(first + 1, ext->gdtBlocks, 0xE3);
      addBlocks(first + 1 + ext->gdtBlocks, ext->gdtReserved, 0xEB);
    }
    if (d != nullptr)
    {
      addBlocks(qrnExtGdBlockBitmap(d), 1, 0xCD);
      addBlocks(qrnExtGdInodeBitmap(d), 1, 0xED);
      addBlocks(qrnExtGdInodeTable(d), ext->itBlocks, 0xE9);
    }
  }
  Visited visited;

  rc = sltInode(0, 0xFA, 7, 1, visited);
  if ((rc == rc_ok) && (ext->sup->s_feature_compat & EXT_COMPAT_JOURNAL))
  {
    rc = sltInode(0, 0xEA, 8, 1, visited);
  }
  if (rc == rc_ok)
  {
    rc = sltInode(EXT_TREE_DEPTH, 'd', 2, 2, visited);
  }
  // Runs last because it fills the gaps between areas already in the table. After an abort those
  // gaps could belong to files not yet walked, so it is skipped.
  if ((rc == rc_ok) && (ext->clusterRatio > 1) && (qrnSlTableStatus(nullptr) == QRN_SLT_BUILDING))
  {
    addClusterSlack();
  }
  RETURN(rc);
}

ULONG qrnExtNpBuild(ULN64, ULN64, char *, void *)
{
  BOOL  debug   = OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_DEBUG);
  ULN64 counter = 0;
  ULONG rc      = rc_ok;

  ENTER();
  // An existing cache is reused unless a reset is asked for; that includes one filled by
  // qrnExtSltBuild, which uses the same array.
  if ((ext->names != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_RESET))
  {
    RETURN(rc_ok);
  }
  qrnExtFreeNames();
  if (!allocNames())
  {
    RETURN(rc_ok);
  }
  if (OvaOptionYes(OVA_SEL_CURRENT, OvaLongOptionCode("tree")))
  {
    Visited visited;

    // Only what the directory tree reaches gets a name and a parent.
    qrnProgressInit(0, (ULN64)ext->sup->s_inodes_count - ext->sup->s_free_inodes_count, 0, "Inode:", "cached",
                    debug ? 7 : 55, 1);
    rc = npInode(EXT_TREE_DEPTH, 2, &counter, debug, visited);
    qrnProgressTerm();
    RETURN(rc);
  }
  qrnProgressInit(0, (ULN64)ext->maxInode + 1, 0, "Inode:", "handled", debug ? 7 : 55, 1);
  {
    Visited visited;

    // The root comes first, so its entries win over those of later directories that link to the
    // same inode.
    rc = npInode(1, 2, &counter, debug, visited);
  }
  // Going by inode number also reaches directories that the tree no longer links to. An abort
  // leaves the loop with rc still at rc_ok, and the names found so far stay.
  for (ULONG n = 3; (n <= ext->maxInode) && (rc == rc_ok); n++)
  {
    if ((n & 0xFF) == 0)
    {
      if (OvAbort())
      {
        break;
      }
      qrnProgressShow(n, 0, counter, "Cached:");
    }
    if (qrnExtInoBitmapCache(n) == 1)
    {
      Visited visited;

      rc = npInode(1, n, &counter, debug, visited);
    }
  }
  qrnProgressTerm();
  RETURN(rc);
}
