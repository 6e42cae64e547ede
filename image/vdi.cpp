// VDI chains.  Header values are checked before any arithmetic on them: a
// crafted file must not divide by zero, size an allocation from garbage or
// point reads and writes outside its data.
#include "image/vdi.h"

#include "lib/files.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/sizefmt.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
// VDI header, first 512 bytes of every file of a chain (little-endian):
//  0x040 u32 signature 0xBEDA107F   0x154 u32 block-table offset
//  0x158 u32 data offset            0x168 u32 sector size
//  0x178 u32 block size             0x180 u32 blocks
//  0x184 u32 allocated blocks       0x188 16  UUID    0x1A8 16 parent UUID
constexpr ULONG VDI_SIGNATURE = 0xBEDA107F;
constexpr ULONG VDI_OFS_SIG   = 0x40;
constexpr ULONG VDI_OFS_TABLE = 0x154;
constexpr ULONG VDI_OFS_DATA  = 0x158;
constexpr ULONG VDI_OFS_BPS   = 0x168;
constexpr ULONG VDI_OFS_BSIZE = 0x178;
constexpr ULONG VDI_OFS_BLKS  = 0x180;
constexpr ULONG VDI_OFS_ALLOC = 0x184;
constexpr ULONG VDI_OFS_UUID  = 0x188;
constexpr ULONG VDI_OFS_PUUID = 0x1A8;

constexpr ULONG VDI_TAG       = 0xC0DEBED1;
constexpr ULONG VDI_FREE      = 0xFFFFFFFF;   // not allocated in this file
constexpr ULONG VDI_DISCARDED = 0xFFFFFFFE;   // reads as zeros
constexpr ULONG VDI_CACHES    = 5;
constexpr USHORT VDI_NOFILE   = 0xFFFF;

void vdPut32(BYTE *p, ULONG v)
{
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

struct VdiBlock
{
  USHORT file;
  int32_t   index;                         // -1 sparse
};

struct VdiFile
{
  ULONG table;
  ULONG data;
  BYTE  uuid[16];
  int   fd;
  char  name[QRN_MAXPATH];
};

struct VdiCache
{
  ULN64 lastUse;
  ULONG block;
  ULONG dirty;
  BYTE *buf;
};
}

struct QRNVDIROOT
{
  ULONG     tag;
  ULN64     sectors;
  ULONG     nextBlock;
  ULONG     bps;
  ULONG     spb;
  ULONG     files;
  VdiFile  *chain;
  ULONG     cacheCount;
  VdiCache *cache;
  ULONG     blocks;
  VdiBlock *index;
  ULONG    *blat;
  BYTE     *header;
  ULONG     newBlocks;
  int       slot;
};

namespace
{
QRNVDIROOT *vdiDiskDB[QRN_VDI_FILES];

// The header fields of one file, checked against each other and the file.
struct VdiInfo
{
  BYTE  raw[512];
  ULONG table;
  ULONG data;
  ULONG bps;
  ULONG blockSize;
  ULONG blocks;
  ULONG allocated;
  ULN64 fileSize;
};

BOOL vdReadInfo(int fd, VdiInfo *v)
{
  if ((pread(fd, v->raw, sizeof(v->raw), 0) != (ssize_t)sizeof(v->raw)) ||
      (qrnLe32(v->raw + VDI_OFS_SIG) != VDI_SIGNATURE))
  {
    return FALSE;
  }
  v->table     = qrnLe32(v->raw + VDI_OFS_TABLE);
  v->data      = qrnLe32(v->raw + VDI_OFS_DATA);
  v->bps       = qrnLe32(v->raw + VDI_OFS_BPS);
  v->blockSize = qrnLe32(v->raw + VDI_OFS_BSIZE);
  v->blocks    = qrnLe32(v->raw + VDI_OFS_BLKS);
  v->allocated = qrnLe32(v->raw + VDI_OFS_ALLOC);
  v->fileSize  = 0;
  (void)OvHandle2FileSize((ULONG)fd, &v->fileSize);
  return TRUE;
}

// 0, or 246 with a message naming what is wrong.
ULONG vdCheckInfo(const char *name, const VdiInfo *v)
{
  const char *why = nullptr;

  if ((v->bps == 0) || (v->bps > 0x10000) || ((v->bps & (v->bps - 1)) != 0))
  {
    why = "sector size is not a power of two";
  }
  else if ((v->blockSize == 0) || (v->blockSize % v->bps != 0) || (v->blockSize > 0x10000000))
  {
    why = "block size is not a multiple of the sector size";
  }
  else if (v->blocks == 0)
  {
    why = "disk has no blocks";
  }
  else if ((ULN64)v->table + (ULN64)v->blocks * 4 > v->fileSize)
  {
    why = "block table lies outside the file";
  }
  else if (v->allocated > v->blocks)
  {
    why = "allocated block count exceeds the blocks of the disk";
  }
  // The blocks follow the header and the table: data placed over them,
  // or behind the file's end, would be served as the disk's sectors.
  else if ((v->data < 512) || ((v->data >= v->table) && (v->data < (ULN64)v->table + (ULN64)v->blocks * 4)) ||
           (v->data > v->fileSize))
  {
    why = "data area lies outside the blocks' place in the file";
  }
  if (why != nullptr)
  {
    OvPrint("VDI image '%s' refused: its %s\n", name, why);
    return rc_st_mismatch;
  }
  return rc_ok;
}

void vdFreeRoot(QRNVDIROOT *r)
{
  if (r == nullptr)
  {
    return;
  }
  if (r->cache != nullptr)
  {
    for (ULONG i = 0; i < r->cacheCount; i++)
    {
      OvFreeAligned(r->cache[i].buf);
    }
  }
  if ((r->slot >= 0) && (vdiDiskDB[r->slot] == r))
  {
    vdiDiskDB[r->slot] = nullptr;
  }
  OvFreeMemory(r->cache);
  OvFreeMemory(r->chain);
  OvFreeMemory(r->index);
  OvFreeMemory(r->blat);
  OvFreeMemory(r->header);
  r->tag = 0;
  OvFreeMemory(r);
}

ULONG vdBlockBytes(const QRNVDIROOT *r)
{
  return r->spb * r->bps;
}

// Reads the file's header and table and lays its blocks over the index.
ULONG vdIndexImageFile(QRNVDIROOT *r, ULONG n, const char *name)
{
  VdiFile *f = &r->chain[n];
  VdiInfo  v;
  size_t   bytes = (size_t)r->blocks * 4;

  if (!vdReadInfo(f->fd, &v) || (pread(f->fd, r->blat, bytes, f->table) != (ssize_t)bytes))
  {
    return 1;
  }
  for (ULONG i = 0; i < r->blocks; i++)
  {
    ULONG value = r->blat[i];

    if ((value != VDI_FREE) && (value != VDI_DISCARDED) && (value >= v.allocated))
    {
      OvPrint("VDI image '%s' refused: block %u is at index %u of only %u allocated blocks\n", name, (unsigned)i,
              (unsigned)value, (unsigned)v.allocated);
      return rc_invalid_data;
    }
  }
  // Two blocks of the disk at one place in the file: a write to either
  // would change both, and one of them reads the other's sectors.
  std::vector<ULONG> owner(v.allocated, VDI_FREE);

  for (ULONG i = 0; i < r->blocks; i++)
  {
    ULONG value = r->blat[i];

    if ((value == VDI_FREE) || (value == VDI_DISCARDED))
    {
      continue;
    }
    if (owner[value] != VDI_FREE)
    {
      OvPrint("VDI image '%s' refused: blocks %u and %u are both at index %u\n", name, (unsigned)owner[value],
              (unsigned)i, (unsigned)value);
      return rc_invalid_data;
    }
    owner[value] = i;
  }
  memcpy(r->header, v.raw, sizeof(v.raw));
  for (ULONG i = 0; i < r->blocks; i++)
  {
    ULONG value = r->blat[i];

    if (value == VDI_FREE)
    {
      if (n == 0)
      {
        r->index[i].file  = VDI_NOFILE;
        r->index[i].index = -1;
      }
    }
    else
    {
      r->index[i].file  = (USHORT)n;
      r->index[i].index = (value == VDI_DISCARDED) ? -1 : (int32_t)value;
    }
  }
  return rc_ok;
}

ULONG vdTransfer(QRNVDIROOT *r, VdiCache *c, BOOL write)
{
  const VdiBlock *e = &r->index[c->block];
  ULN64           pos;
  ULONG           bytes = vdBlockBytes(r);
  ssize_t         n;

  if ((e->file == VDI_NOFILE) || (e->index < 0))
  {
    return 1;
  }
  pos = (ULN64)r->chain[e->file].data + (ULN64)e->index * bytes;
  n   = write ? pwrite(r->chain[e->file].fd, c->buf, bytes, (off_t)pos)
              : pread(r->chain[e->file].fd, c->buf, bytes, (off_t)pos);
  if (!write && (n >= 0) && ((ULONG)n < bytes))
  {
    memset(c->buf + n, 0, bytes - (size_t)n);   // a block cut by the file's end
    return (n == 0) ? 1u : (ULONG)rc_ok;
  }
  return (n == (ssize_t)bytes) ? (ULONG)rc_ok : 1u;
}

ULONG vdFlush(QRNVDIROOT *r, VdiCache *c)
{
  ULONG rc = rc_ok;

  if ((c->lastUse != 0) && (c->dirty != 0))
  {
    rc = vdTransfer(r, c, TRUE);
  }
  c->dirty = 0;
  return rc;
}

ULONG vdGetCache(QRNVDIROOT *r, ULONG block, VdiCache **out)
{
  VdiCache *pick = nullptr;
  ULONG     rc;

  for (ULONG i = 0; i < r->cacheCount; i++)
  {
    if ((r->cache[i].lastUse != 0) && (r->cache[i].block == block))
    {
      *out = &r->cache[i];
      return rc_ok;
    }
  }
  for (ULONG i = 0; (i < r->cacheCount) && (pick == nullptr) && (block > 0); i++)
  {
    if ((r->cache[i].lastUse != 0) && (r->cache[i].block == block - 1))
    {
      pick = &r->cache[i];
    }
  }
  for (ULONG i = 0; (i < r->cacheCount) && (pick == nullptr); i++)
  {
    if (r->cache[i].lastUse == 0)
    {
      pick = &r->cache[i];
    }
  }
  if (pick == nullptr)
  {
    pick = &r->cache[0];
    for (ULONG i = 1; i < r->cacheCount; i++)
    {
      if (r->cache[i].lastUse < pick->lastUse)
      {
        pick = &r->cache[i];
      }
    }
  }
  rc            = vdFlush(r, pick);
  pick->lastUse = 0;
  pick->block   = block;
  *out          = pick;
  return rc;
}

// The order of use of the cache blocks: a counter, not the clock, which
// every sector read or written asked twice.  0 stays "unused".
ULN64 vdStamp()
{
  static ULN64 uses = 0;

  return ++uses;
}

BOOL vdValid(const QRNVDIROOT *r)
{
  return (r != nullptr) && (r->tag == VDI_TAG);
}

// The block of a sector and the sector's place in it: 0, 207 for an
// invalid root or another sector size, 245 beyond the disk.
ULONG vdLocate(const QRNVDIROOT *r, ULN64 sector, USHORT bps, ULONG *block, ULONG *offset)
{
  if (!vdValid(r) || (bps != r->bps))
  {
    return rc_invalid_data;
  }
  if ((r->spb == 0) || (sector >= r->sectors))
  {
    return rc_psn_limit;
  }
  *block  = (ULONG)(sector / r->spb);
  *offset = (ULONG)(sector % r->spb);
  return rc_ok;
}
}

BOOL qrnGetVdiImageInfo(const char *, ULONG handle, BYTE *uuid, BYTE *parent, ULONG *allocated, ULONG *table,
                        ULONG *data, ULN64 *sectors, ULONG *blockSize, ULONG *bps)
{
  VdiInfo v;

  if (!vdReadInfo((int)handle, &v))
  {
    return FALSE;
  }
  if (uuid != nullptr)      memcpy(uuid, v.raw + VDI_OFS_UUID, 16);
  if (parent != nullptr)    memcpy(parent, v.raw + VDI_OFS_PUUID, 16);
  if (allocated != nullptr) *allocated = v.allocated;
  if (table != nullptr)     *table = v.table;
  if (data != nullptr)      *data = v.data;
  if (blockSize != nullptr) *blockSize = v.blockSize;
  if (bps != nullptr)       *bps = v.bps;
  if (sectors != nullptr)
  {
    *sectors = (v.bps != 0) ? (ULN64)(v.blockSize / v.bps) * v.blocks : 0;
  }
  return TRUE;
}

BOOL qrnImageTypeIsVdi(const char *name, BYTE *uuid, BYTE *parent, ULONG *allocated, ULONG *table, ULONG *data,
                       ULN64 *sectors, ULONG *blockSize, ULONG *bps)
{
  OVFHANDLE handle = 0;
  BOOL      vdi;

  if (OvFileOpenReadOnly(name, &handle) != rc_ok)
  {
    return FALSE;
  }
  vdi = qrnGetVdiImageInfo(name, handle, uuid, parent, allocated, table, data, sectors, blockSize, bps);
  OvClose(handle);
  return vdi;
}

BOOL qrnVdiIsNextSnapShot(const BYTE *parent, void **root)
{
  for (ULONG i = 0; i < QRN_VDI_FILES; i++)
  {
    QRNVDIROOT *r = vdiDiskDB[i];

    if (vdValid(r) && (memcmp(r->chain[r->files - 1].uuid, parent, 16) == 0))
    {
      *root = r;
      return TRUE;
    }
  }
  return FALSE;
}

ULONG qrnVdiInitCacheIndex(ULONG handle, const char *name, BOOL verbose, void **out)
{
  QRNVDIROOT *r;
  VdiInfo     v;
  ULONG       rc;

  ENTER();
  *out = nullptr;
  if (!vdReadInfo((int)handle, &v))
  {
    RETURN(rc_st_mismatch);
  }
  if ((rc = vdCheckInfo(name, &v)) != rc_ok)
  {
    RETURN(rc);
  }
  if ((r = (QRNVDIROOT *)OvAllocMemory(1, sizeof(QRNVDIROOT))) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  r->slot = -1;
  for (int i = 0; i < (int)QRN_VDI_FILES; i++)
  {
    if (vdiDiskDB[i] == nullptr)
    {
      vdiDiskDB[i] = r;
      r->slot      = i;
      break;
    }
  }
  r->tag        = VDI_TAG;
  r->bps        = v.bps;
  r->spb        = v.blockSize / v.bps;
  r->blocks     = v.blocks;
  r->sectors    = (ULN64)r->spb * v.blocks;
  r->files      = 1;
  r->cacheCount = VDI_CACHES;
  r->nextBlock  = v.allocated;
  if (verbose)
  {
    qrnSz64Bps("VDI defined  size : ", r->sectors, (USHORT)r->bps, "");
    OvPrint(" for '%s'\n", name);
    qrnSz64Bps("   allocated size : ", (ULN64)r->spb * v.allocated, (USHORT)r->bps, "");
    OvPrint(" in %lu blocks\n", (unsigned long)v.allocated);
  }
  r->chain  = (VdiFile *)OvAllocMemory(QRN_VDI_FILES, sizeof(VdiFile));
  r->index  = (VdiBlock *)OvAllocMemory(r->blocks, sizeof(VdiBlock));
  r->blat   = (ULONG *)OvAllocMemory(r->blocks, sizeof(ULONG));
  r->header = (BYTE *)OvAllocMemory(512, 1);
  r->cache  = (VdiCache *)OvAllocMemory(VDI_CACHES, sizeof(VdiCache));
  rc        = ((r->chain == nullptr) || (r->index == nullptr) || (r->blat == nullptr) || (r->header == nullptr) ||
               (r->cache == nullptr)) ? rc_alloc_error : rc_ok;
  for (ULONG i = 0; (i < VDI_CACHES) && (rc == rc_ok); i++)
  {
    // Page-aligned: a large heap block starts 16 bytes past a page, and a
    // copy of many pages between such a block and a page-aligned buffer
    // (a clone's pass, the page cache) runs several times slower.
    if ((r->cache[i].buf = (BYTE *)OvAllocAligned(v.blockSize, 1)) == nullptr)
    {
      rc = rc_alloc_error;
    }
  }
  if (rc == rc_ok)
  {
    r->chain[0].table = v.table;
    r->chain[0].data  = v.data;
    r->chain[0].fd    = (int)handle;
    memcpy(r->chain[0].uuid, v.raw + VDI_OFS_UUID, 16);
    snprintf(r->chain[0].name, sizeof(r->chain[0].name), "%s", name);
    rc = vdIndexImageFile(r, 0, name);
  }
  if (rc != rc_ok)
  {
    vdFreeRoot(r);
    RETURN(rc);
  }
  *out = r;
  RETURN(rc_ok);
}

ULONG qrnVdiAdd2CacheIndex(ULONG handle, const char *name, BOOL verbose, void *root, ULONG *files)
{
  QRNVDIROOT *r = (QRNVDIROOT *)root;
  VdiInfo     v;
  ULONG       rc;

  ENTER();
  if (!vdValid(r))
  {
    RETURN(rc_invalid_data);
  }
  if (r->newBlocks > 0)
  {
    OvPrint("Existing VDI has  : %lu new allocated blocks, can NOT add this VDI\n", (unsigned long)r->newBlocks);
    RETURN(rc_no_change);
  }
  if (!vdReadInfo((int)handle, &v))
  {
    RETURN(rc_st_mismatch);
  }
  if ((rc = vdCheckInfo(name, &v)) != rc_ok)
  {
    RETURN(rc);
  }
  if (verbose)
  {
    qrnSz64Bps("VDI snapshot size : ", r->sectors, (USHORT)r->bps, "");
    OvPrint(" for '%s'\n", name);
    qrnSz64Bps("   allocated size : ", (ULN64)r->spb * v.allocated, (USHORT)r->bps, "");
    OvPrint(" in %lu blocks\n", (unsigned long)v.allocated);
  }
  if (r->files >= QRN_VDI_FILES)
  {
    OvPrint("Max# of snapshots : %d has been reached, can NOT add this VDI\n", (int)QRN_VDI_FILES);
    RETURN(rc_no_change);
  }
  if ((v.bps != r->bps) || ((ULN64)(v.blockSize / v.bps) * v.blocks != r->sectors) ||
      (v.blockSize != vdBlockBytes(r)))
  {
    OvPrint("VDI snapshot '%s' refused: its geometry differs from the chain it follows\n", name);
    RETURN(rc_st_mismatch);
  }
  for (ULONG i = 0; i < r->cacheCount; i++)
  {
    (void)vdFlush(r, &r->cache[i]);
    r->cache[i].lastUse = 0;
  }
  VdiFile *f = &r->chain[r->files];

  f->table = v.table;
  f->data  = v.data;
  f->fd    = (int)handle;
  memcpy(f->uuid, v.raw + VDI_OFS_UUID, 16);
  snprintf(f->name, sizeof(f->name), "%s", name);
  if ((rc = vdIndexImageFile(r, r->files, name)) != rc_ok)
  {
    // the chain goes on as it was: the newest file's table comes back
    (void)vdIndexImageFile(r, r->files - 1, r->chain[r->files - 1].name);
    RETURN(rc);
  }
  r->nextBlock = v.allocated;
  r->files++;
  *files = r->files;
  RETURN(rc_ok);
}

ULONG qrnVdiReadSector(ULN64 sector, USHORT bps, void *root, BYTE *buf)
{
  QRNVDIROOT *r = (QRNVDIROOT *)root;
  ULONG       block;
  ULONG       offset;
  VdiCache   *c;
  ULONG       rc;

  if ((rc = vdLocate(r, sector, bps, &block, &offset)) != rc_ok)
  {
    return rc;
  }
  if ((r->index[block].file == VDI_NOFILE) || (r->index[block].index < 0))
  {
    // a sector changed in the cache but not yet given a block still counts
    for (ULONG i = 0; i < r->cacheCount; i++)
    {
      if ((r->cache[i].lastUse != 0) && (r->cache[i].block == block))
      {
        memcpy(buf, r->cache[i].buf + (size_t)offset * bps, bps);
        return rc_ok;
      }
    }
    memset(buf, 0, bps);
    return rc_ok;
  }
  if ((rc = vdGetCache(r, block, &c)) != rc_ok)
  {
    return rc;
  }
  if ((c->lastUse == 0) && ((rc = vdTransfer(r, c, FALSE)) != rc_ok))
  {
    return rc;
  }
  memcpy(buf, c->buf + (size_t)offset * bps, bps);
  c->lastUse = vdStamp();
  return rc_ok;
}

ULONG qrnVdiWriteSector(ULN64 sector, USHORT bps, void *root, const BYTE *buf)
{
  ULONG done = 0;

  return qrnVdiWriteRun(sector, 1, bps, root, buf, &done);
}

ULONG qrnVdiWriteRun(ULN64 sector, ULONG count, USHORT bps, void *root, const BYTE *buf, ULONG *done)
{
  QRNVDIROOT *r    = (QRNVDIROOT *)root;
  ULONG       rc   = rc_ok;
  ULONG       gone = 0;

  while ((gone < count) && (rc == rc_ok))
  {
    ULONG     block;
    ULONG     offset;
    VdiCache *c;

    if ((rc = vdLocate(r, sector + gone, bps, &block, &offset)) != rc_ok)
    {
      break;
    }
    // the piece in this block, never past the disk's last sector
    ULN64       left  = std::min<ULN64>((ULN64)(count - gone), r->sectors - (sector + gone));
    ULONG       piece = (ULONG)std::min<ULN64>(left, (ULN64)(r->spb - offset));
    const BYTE *from  = buf + (size_t)gone * bps;
    VdiBlock   *e     = &r->index[block];
    BOOL        none  = (e->file == VDI_NOFILE) || (e->index < 0);

    // Zeros into a block that has none of its own change nothing: any
    // change would have given it a place.  Not even a cache slot is taken,
    // so that the empty stretches of a disk cost one look at the data.
    if (none && (from[0] == 0) && (memcmp(from, from + 1, (size_t)piece * bps - 1) == 0))
    {
      gone += piece;
      continue;
    }
    if ((rc = vdGetCache(r, block, &c)) != rc_ok)
    {
      break;
    }
    if (c->lastUse == 0)
    {
      if (none)
      {
        // the piece itself is copied in below: it is not all zeros
        size_t head = (size_t)offset * bps;
        size_t tail = head + (size_t)piece * bps;

        memset(c->buf, 0, head);
        memset(c->buf + tail, 0, vdBlockBytes(r) - tail);
      }
      else if ((rc = vdTransfer(r, c, FALSE)) != rc_ok)
      {
        break;
      }
      c->lastUse = vdStamp();
    }
    // Sectors equal to what the block holds change nothing.  A block with
    // no place of its own holds zeros, which the piece is not.
    if (none || (memcmp(c->buf + (size_t)offset * bps, from, (size_t)piece * bps) != 0))
    {
      if ((e->file != r->files - 1) || (e->index < 0))
      {
        e->file         = (USHORT)(r->files - 1);
        e->index        = (int32_t)r->nextBlock;
        r->blat[block]  = r->nextBlock;
        r->nextBlock++;
        r->newBlocks++;
        c->dirty++;                     // the old contents go to the new place too
      }
      memcpy(c->buf + (size_t)offset * bps, from, (size_t)piece * bps);
      c->dirty++;
    }
    c->lastUse = vdStamp();
    gone += piece;
  }
  *done = gone;
  return rc;
}

ULONG qrnVdiFreeCacheIndex(void **root)
{
  QRNVDIROOT *r  = (QRNVDIROOT *)*root;
  ULONG       rc = rc_ok;

  ENTER();
  if (!vdValid(r))
  {
    RETURN(rc_invalid_data);
  }
  for (ULONG i = 0; i < r->cacheCount; i++)
  {
    if (vdFlush(r, &r->cache[i]) != rc_ok)
    {
      rc = 1;
    }
  }
  if (r->newBlocks > 0)
  {
    VdiFile *f     = &r->chain[r->files - 1];
    size_t   bytes = (size_t)r->blocks * 4;

    vdPut32(r->header + VDI_OFS_ALLOC, r->nextBlock);
    if ((pwrite(f->fd, r->header, 512, 0) != 512) || (pwrite(f->fd, r->blat, bytes, f->table) != (ssize_t)bytes))
    {
      rc = 1;
    }
  }
  for (ULONG i = 1; i < r->files; i++)
  {
    close(r->chain[i].fd);
  }
  vdFreeRoot(r);
  *root = nullptr;
  RETURN(rc);
}
