// JFS allocation checks.
#include "fs/jfs/jfs_check.h"

#include "fs/jfs/jfs_bmap.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_space.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/window/paint.h"
#include "partition/allocdisp.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cstring>

// Compares the sectors a file or chunk list claims with the block map: blocks of a live file must
// be marked in use, those of a deleted file free. The inode check turns the file's tree into a
// chunk list, derives the expected size in sectors and hands both to the space check, which looks
// up one map bit per block. Results go to the caller's counters, which must start at 0 because the
// space check adds to them. The IAG summary stands apart and rebuilds its words from one IAG page.
constexpr ULN64 JFS_HUGE_FILE = 0x40000;

static ULONG jfsSpb()
{
  return (jfs->sectsPerBlock != 0) ? jfs->sectsPerBlock : 8;
}

ULONG qrnJfsInodeCheckAlloc(const S_JINODE *ino, BYTE type, const char *options, ULN64 *sectors, ULN64 *failing,
                            ULN64 *firstLsn, BOOL tell)
{
  QRNISPACE is = {};
  ULONG     rc;

  if (jfs->dmapBuf == nullptr)
  {
    return rc_invalid_data;
  }
  if ((type != 'f') && (type != 'k') && (type != 'z'))
  {
    return rc_ok;
  }
  if (ino->size == 0)
  {
    *sectors = 0;
    *failing = 0;
    return rc_ok;
  }
  ULN64 bs  = ((jfs->sup != nullptr) && (jfs->sup->blockSize != 0)) ? jfs->sup->blockSize : 512ULL * jfsSpb();
  // The size rounded up to whole blocks, in sectors: 5000 bytes in 4096-byte blocks of 8 sectors
  // give 2 blocks, so 16.
  ULN64 max = (ino->size + bs - 1) / bs * jfsSpb();

  if ((rc = qrnJfsInodeData2Space(ino, 0, &is, nullptr, nullptr, tell)) != rc_ok)
  {
    // A tree that cannot be walked maps none of the file: every sector its
    // size needs counts as failing, as a chunk that fails the check does.
    *sectors = max;
    *failing = max;
    return rc;
  }
  if ((is.chunks == 0) || (is.space == nullptr))
  {
    qrnJfsFreeSpace(&is);
    return rc_ok;
  }
  ULN64 data = qrnSspaceSectors(FALSE, is.chunks, is.space);

  if (firstLsn != nullptr)
  {
    *firstLsn = (ULN64)is.space[0].start;
  }
  if ((options != nullptr) && (strchr(options, 's') != nullptr))
  {
    *sectors = data;
  }
  else
  {
    if (data > JFS_HUGE_FILE)
    {
      ovwSetSbviewStatus("Checking allocation for a huge file ...", 0);
    }
    // The third argument is TRUE for 'z' alone, whose blocks should be free; those of 'f' and 'k'
    // should be in use.
    rc = qrnJfsSpaceCheckAlloc(is.chunks, is.space, (type != 'f') && (type != 'k'), options, max, sectors, failing);
  }
  qrnJfsFreeSpace(&is);
  return rc;
}

// One verdict mark of the verbose display.
struct JFSMARKS
{
  ULONG column;
  ULONG run;
  int   last;                             // -1 none yet, 0 good, 1 bad
};

static void jfsMark(JFSMARKS *m, const char *mark, const char *color)
{
  // The column restarts at 1, counting the mark about to be printed: a margin of 80 gives 79 marks
  // on a line.
  if (++m->column >= qrnGetDisplayMargin())
  {
    OvPrint("\n");
    m->column = 1;
  }
  OvPrint("%s%s%s", color, mark, ansi[OV_ANSI_RESET]);
}

ULONG qrnJfsSpaceCheckAlloc(ULONG chunks, const S_SPACE *space, BOOL deleted, const char *options, ULN64 maxChunk,
                            ULN64 *sectors, ULN64 *failing)
{
  BOOL     verbose = (options != nullptr) && (strchr(options, 'v') != nullptr);
  ULONG    store   = qrntGetDefaultStore();
  ULONG    spb     = jfsSpb();
  ULONG    rc      = rc_ok;
  JFSMARKS marks   = {0, 0, -1};

  if (space == nullptr)
  {
    return rc_ok;
  }
  if (chunks == 0)
  {
    return (*failing != 0) ? rc_invalid_data : rc_ok;
  }
  for (ULONG c = 0; (c < chunks) && (rc == rc_ok); c++)
  {
    const S_SPACE &ch = space[c];

    // No chunk may be longer than the expected size of the whole, and none may start at sector 0;
    // either ends the check.
    if ((ch.size > maxChunk) || (ch.start == 0))
    {
      rc = rc_invalid_data;
      break;
    }
    if (verbose)
    {
      jfsMark(&marks, "\xAF", "");
      marks.last = -1;
      marks.run  = 0;
    }
    for (ULN64 off = 0; off < ch.size; off += spb)
    {
      ULN64 lsn = qrntAreaD2Part(store, (ULN64)ch.start + off);
      BOOL  used;

      if ((jfs->dmapBuf == nullptr) || (lsn >= jfs->bmSectors))
      {
        *failing += spb;
        rc = rc_psn_limit;
        break;
      }
      // Sectors past the volume's size but still within the map count as in use.
      used = (lsn >= jfs->sectors) || (qrnJfsBitmapCache(lsn / spb, nullptr) != 0);
      // Both sides must be exactly 0 or 1: a live file (0) fails on a free block (0), a deleted
      // one (1) on a used block (1).
      BOOL bad = (used == deleted);

      if (bad)
      {
        *failing += spb;
      }
      *sectors += spb;
      if (verbose)
      {
        int verdict = bad ? 1 : 0;

        // A change of verdict shows at once; a long run shows its first 33 marks, then one at
        // every 1024th.
        if (verdict != marks.last)
        {
          marks.run = 0;
          jfsMark(&marks, bad ? "\xFE" : "\xFA", ansi[bad ? 12 : 10]);
        }
        else if ((++marks.run < 33) || (marks.run % 1024 == 0))
        {
          jfsMark(&marks, bad ? "\xFE" : "\xFA", ansi[bad ? 12 : 10]);
        }
        marks.last = verdict;
      }
    }
  }
  // A check cut short leaves partial counts, so they are replaced by the whole expected size.
  if (rc != rc_ok)
  {
    *sectors = maxChunk;
    *failing = maxChunk;
  }
  else if (*failing != 0)
  {
    rc = rc_invalid_data;
  }
  if (verbose)
  {
    OvPrint("\n");
    if (rc == rc_psn_limit)
    {
      OvPrint("Sector numbers are too large for this JFS volume!\n");
    }
    else if (rc != rc_ok)
    {
      OvPrint("Allocation error detected on %llu out of %llu sectors, save/undelete unreliable!\n",
              (unsigned long long)*failing, (unsigned long long)*sectors);
    }
    else
    {
      OvPrint("No allocation errors detected\n");
    }
  }
  return rc;
}

ULONG qrnJfsIagMkSummary(const S_IAG *iag, ULONG extSummary[4], ULONG inoSummary[4], ULONG *extents, ULONG *inodes)
{
  ULONG bpe = JFS_INODE_EXTENT / jfsSpb();

  *extents = 0;
  for (ULONG w = 0; w < 4; w++)
  {
    extSummary[w] = 0;
    inoSummary[w] = 0;
  }
  for (ULONG e = 0; e < JFS_IAG_EXTENTS; e++)
  {
    // Extents count from the highest bit: extent 33 is 0x40000000 in word 1.
    ULONG bit   = 0x80000000U >> (e % 32);
    BOOL  alloc = (jfsPxdLen(iag->inoext[e]) == bpe) && (jfsPxdAddr(iag->inoext[e]) != 0);

    if (alloc)
    {
      extSummary[e / 32] |= bit;
      (*extents)++;
    }
    // A set bit means no free inode there, so an extent that is not allocated sets it too.
    if (!alloc || (iag->wmap[e] == 0xFFFFFFFF))
    {
      inoSummary[e / 32] |= bit;
    }
  }
  // A count of set bits is the same in either byte order.
  *inodes = qrnUlMapBitCount((const ULONG *)iag->wmap, JFS_IAG_EXTENTS);
  return rc_ok;
}
