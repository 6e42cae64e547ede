// The JFS inode maps.  IAG pages with impossible headers or counts are left
// out of the tables, so a damaged page never names inode extents.
#include "fs/jfs/jfs_imap.h"

#include "fs/jfs/jfs_space.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/sspace.h"

#include <cstring>

// Turns an inode-map file into a flat table with one sector address per inode extent, so that
// finding an inode takes a single lookup. qrnJfsFsInodeAlloc lists the extents of the map file,
// reads its IAG pages in order and has qrnJfsIagAddExtents store the addresses; qrnJfsInode2Lsn
// then works from the table without reading the disk. qrnJfsIagSummary reads the pages again for
// its list and its error counts, but takes the totals from the build. The block size, block count
// and sector count in the jfs anchor must be set before a map is built.
constexpr ULONG JFS_MAX_IAG_NUMBER = 0xFFFFF;

// Blocks in one inode extent, 4 with 8 sectors per block; the same 4 serves while no block size is
// known.
static ULONG jfsBpe()
{
  return (jfs->sectsPerBlock != 0) ? JFS_INODE_EXTENT / jfs->sectsPerBlock : 4;
}

static BOOL jfsExtentBit(const S_IAG *iag, ULONG e)
{
  // Bits count from the high end of each word: extent 33 is mask 0x40000000 of word 1.
  return (iag->extSmap[e / 32] & (0x80000000U >> (e % 32))) != 0;
}

// Either output may be null: the build fills the table without counting, the summary counts
// without a table. Extents with a clear bit are stored as all ones.
ULONG qrnJfsIagAddExtents(const S_IAG *iag, ULONG first, ULONG size, ULN64 *table, ULONG *errors)
{
  for (ULONG e = 0; (e < JFS_IAG_EXTENTS) && (first + e < size); e++)
  {
    ULN64 lsn = ~0ULL;

    if (jfsExtentBit(iag, e))
    {
      lsn = jfsPxdAddr(iag->inoext[e]) * jfs->sectsPerBlock;
      // A bad place or length is only counted; the address is stored in the table all the same.
      if ((errors != nullptr) &&
          ((lsn < JFS_LSN_AGGR_INO) || (lsn > jfs->sectors) || (jfsPxdLen(iag->inoext[e]) != jfsBpe())))
      {
        (*errors)++;
      }
    }
    if (table != nullptr)
    {
      table[first + e] = lsn;
    }
  }
  return rc_ok;
}

// The counts of an IAG page are believable.
static BOOL jfsIagTaken(const S_IAG *iag)
{
  // The free extent count is bounded before it is used in the subtraction, which could otherwise
  // wrap. With 120 free extents, 8 are allocated, so at most 256 inodes can be free.
  return (iag->agStart < jfs->blocks) && (iag->nfreeexts <= JFS_IAG_EXTENTS) && (iag->iagNum <= JFS_MAX_IAG_NUMBER) &&
         (JFS_IAG_INODES - JFS_INODE_EXTENT * iag->nfreeexts >= iag->nfreeinos);
}

ULONG qrnJfsFsInodeAlloc(const S_JINODE *ino, QRNJFSIMAP *map)
{
  QRNISPACE is = {};
  BYTE     *page;
  ULONG     rc;

  ENTER();
  // The old tables go and the map is cleared before anything can fail, so after an early error
  // qrnJfsInode2Lsn finds no table and refuses every number.
  OvFreeMemory(map->extLsn);
  OvFreeMemory(map->space);
  *map = QRNJFSIMAP{};
  if ((page = (BYTE *)OvAllocMemory(1, JFS_PAGE)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrnJfsInodeData2Space(ino, 0, &is, nullptr, nullptr)) != rc_ok)
  {
    OvFreeMemory(page);
    RETURN(rc);
  }
  // From here the map owns the extent list, and later exits leave it there for the next build to
  // free.
  map->chunks = is.chunks;
  map->space  = is.space;
  ULN64 sectors = qrnSspaceSectors(FALSE, map->chunks, map->space);

  // The map file ends at its size, whatever its extents claim.
  if ((ino->size != 0) && (ino->size / 512 < sectors))
  {
    sectors = ino->size / 512;
  }
  // The first 8 sectors of the file hold no IAG, so 24 sectors give 2 groups.
  ULONG iags    = (sectors >= 8) ? (ULONG)((sectors - 8) / 8) : 0;

  // The numbering stops where 32 bits of inode numbers end, and a volume
  // holds no more inodes than it has sectors (an inode takes 512 bytes).
  ULN64 most = qrntGetLogicalSize(qrntGetDefaultStore()) / JFS_IAG_INODES + 1;

  if (iags > 0xFFFFFFFFU / JFS_IAG_INODES)
  {
    iags = 0xFFFFFFFFU / JFS_IAG_INODES;
  }
  if (iags > most)
  {
    iags = (ULONG)most;
  }
  map->maxInodes = iags * JFS_IAG_INODES;
  if ((iags != 0) && ((map->extLsn = (ULN64 *)OvAllocMemory(iags * JFS_IAG_EXTENTS, sizeof(ULN64))) == nullptr))
  {
    OvFreeMemory(page);
    RETURN(rc_alloc_error);
  }
  // Table positions follow the place of the page in the file, not the number stored in it, so a
  // skipped page does not shift those behind it. A read error ends the loop with the earlier
  // groups kept, and its code is returned.
  for (ULONG k = 0; (k < iags) && (8ULL * (k + 2) <= sectors); k++)
  {
    const S_IAG *iag = (const S_IAG *)page;

    if ((rc = qrnSspaceReadFilePart(map->chunks, map->space, 8ULL * (k + 1), 8, page)) != rc_ok)
    {
      break;
    }
    if (jfsIagTaken(iag))
    {
      // With 120 free extents and 6 free inodes this adds 256 allocated and 250 used.
      ULONG inodes = JFS_IAG_INODES - JFS_INODE_EXTENT * iag->nfreeexts;

      map->allocInodes += inodes;
      map->usedInodes  += inodes - iag->nfreeinos;
      (void)qrnJfsIagAddExtents(iag, k * JFS_IAG_EXTENTS, iags * JFS_IAG_EXTENTS, map->extLsn, nullptr);
    }
  }
  OvFreeMemory(page);
  RETURN(rc);
}

// Level 0 prints no totals, yet still reads the pages and reports bad extents and headers.
ULONG qrnJfsIagSummary(ULONG level, const char *title, const QRNJFSIMAP *map)
{
  ULN64 sectors = qrnSspaceSectors(FALSE, map->chunks, map->space);
  ULONG bad     = 0;
  ULONG badIag  = 0;
  ULONG read    = 0;
  ULONG rc      = rc_ok;
  BYTE *page;

  ENTER();
  if ((page = (BYTE *)OvAllocMemory(1, JFS_PAGE)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (level & 2)
  {
    OvPrint("Inode Alloc Group   Allocated/used Inodes, decimal   AllocGroup Block    1st Inode\n"
            "=================   ==============================   ================   ==========\n");
  }
  for (ULONG k = 0; 8ULL * (k + 2) <= sectors; k++)
  {
    const S_IAG *iag = (const S_IAG *)page;

    if ((rc = qrnSspaceReadFilePart(map->chunks, map->space, 8ULL * (k + 1), 8, page)) != rc_ok)
    {
      break;
    }
    // Counted before the header check, so the IAG total includes the bad pages.
    read++;
    if ((iag->iagNum > JFS_MAX_IAG_NUMBER) || (iag->agStart >= jfs->blocks))
    {
      badIag++;
      if (level & 2)
      {
        OvPrint("InodeAllocGrp%4u : IagNumber : 0x%8.8x   @Bl 0x%10.10llx : 0x%8.8x\n", k, (ULONG)iag->iagNum,
                (unsigned long long)iag->agStart, k * JFS_IAG_INODES);
      }
      continue;
    }
    if (level & 2)
    {
      ULONG inodes = JFS_IAG_INODES - JFS_INODE_EXTENT * iag->nfreeexts;

      OvPrint("InodeAllocGrp%4u :%8u Inodes, used :%8u   @Bl 0x%10.10llx : 0x%8.8x\n", (ULONG)iag->iagNum, inodes,
              inodes - iag->nfreeinos, (unsigned long long)iag->agStart, k * JFS_IAG_INODES);
    }
    (void)qrnJfsIagAddExtents(iag, 0, JFS_IAG_EXTENTS, nullptr, &bad);
  }
  if (level != 0)
  {
    if (level & 2)
    {
      OvPrint("             ----   =======+               =======+\n");
    }
    OvPrint("%sIAGs%4u :%8u Inodes, used :%8u   MaxInodeNumber : 0x%8.8x\n", title, read, map->allocInodes,
            map->usedInodes, map->maxInodes - 1);
  }
  if (bad != 0)
  {
    OvPrint("BAD Inode extents : %u extents with INVALID location!\n", bad);
  }
  if (badIag != 0)
  {
    OvPrint("BAD IAG structures: %u with incorrect header info!\n", badIag);
  }
  if (level & 2)
  {
    (void)qrnSspaceDisplay((map->chunks > 1) ? 0x119 : 0x109, map->chunks, map->space);
  }
  OvFreeMemory(page);
  RETURN(rc);
}

ULN64 qrnJfsInode2Lsn(ULONG number, const QRNJFSIMAP *map)
{
  if ((map->extLsn == nullptr) || (number >= map->maxInodes))
  {
    return ~0ULL;
  }
  ULN64 ext = map->extLsn[number / JFS_INODE_EXTENT];

  // An entry of 0 counts as not allocated, just like all ones.
  if ((ext == ~0ULL) || (ext == 0))
  {
    return 0;
  }
  // Inode 100 is the fifth in extent 3, so it lies at that extent's address plus 4.
  return ext + number % JFS_INODE_EXTENT;
}
