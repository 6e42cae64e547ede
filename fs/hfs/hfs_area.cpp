// What the disk model, the sector search and the FDISK map use of the HFS+
// module without switching mode: the volume-header test and read, the
// partition record's name and label, and the per-area allocation set-up.
#include "fs/hfs/hfs_mode.h"

#include <algorithm>

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/diskcount.h"

#include <cstdio>
#include <cstring>

static QRNHFSANCHOR hfs_anchor = {0, 0, 8, 0x8000, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr,
                                  0, nullptr, 0, 0, nullptr};
QRNHFSANCHOR *hfs = &hfs_anchor;

USHORT qrnHfsBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (bps != 0) ? bps : 512;
}

// Writers other than the four known ones leave their own codes ("liso",
// "H+Lx"); any four printable characters pass, anything else does not.
BOOL qrnHfsValidHeader(const BYTE *a)
{
  const S_HFS_SUPER *s = (const S_HFS_SUPER *)a;
  USHORT             v = s->version;

  if ((memcmp(s->signature, "H+", 2) != 0) && (memcmp(s->signature, "HX", 2) != 0) &&
      (memcmp(s->signature, "BD", 2) != 0))
  {
    return FALSE;
  }
  if ((v < 1) || (v > 9) || (s->createDate == 0) || (s->modifyDate == 0))
  {
    return FALSE;
  }
  for (int i = 0; i < 4; i++)
  {
    if (((BYTE)s->lastMountedBy[i] < 0x20) || ((BYTE)s->lastMountedBy[i] > 0x7E))
    {
      return FALSE;
    }
  }
  return TRUE;
}

BOOL qrnHfsIsSuperBlock(const BYTE *sector)
{
  return qrnHfsValidHeader(sector);
}

BYTE *qrnHfsGetSuperBlock(const QRNPARTINFO *p, BOOL validOnly)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnHfsBps();
  ULONG  count = (4096 + bps - 1) / bps;
  alignas(64) BYTE local[4096];    // identification calls this per partition: no heap block
  BYTE  *read  = local;
  BYTE  *copy  = nullptr;
  ULONG  rc;

  if (((ULONG)count * bps > sizeof(local)) && ((read = (BYTE *)OvAllocMemory(count, bps)) == nullptr))
  {
    return nullptr;
  }
  if (p != nullptr)
  {
    rc = qrntPsnReadCount(store, p->basePsn, count, nullptr, read);
  }
  else
  {
    rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), count, read);
  }
  // callers read whole sectors into the copy, and a sector can be larger
  // than the 4 KiB the superblock needs
  if ((rc == rc_ok) && validOnly && !qrnHfsValidHeader(read + HFS_SUPER_OFFSET))
  {
    rc = rc_invalid_data;
  }
  if ((rc == rc_ok) && ((copy = (BYTE *)OvAllocMemory(1, std::max<ULONG>(4096, count * bps))) != nullptr))
  {
    memcpy(copy, read + HFS_SUPER_OFFSET, sizeof(S_HFS_SUPER));
  }
  if (read != local)
  {
    OvFreeMemory(read);
  }
  return copy;
}

// Geometry from a header; FALSE when its block size is no whole number of
// sectors (nothing may divide by a block of 0 sectors).
BOOL qrnHfsGeometry(const S_HFS_SUPER *s)
{
  USHORT bps = qrnHfsBps();
  ULONG  bs  = s->blockSize;

  if ((bs < bps) || (bs % bps != 0) || (s->totalBlocks == 0))
  {
    return FALSE;
  }
  hfs->sectPerBlock  = bs / bps;
  hfs->blocks        = (ULONG)qrnClipDiskCount("HFS+", "totalBlocks", s->totalBlocks,
                                             qrntGetLogicalSize(qrntGetDefaultStore()) / hfs->sectPerBlock,
                                             "blocks");
  if (hfs->blocks == 0)
  {
    return FALSE;
  }
  hfs->sectors       = (ULN64)hfs->blocks * hfs->sectPerBlock;
  hfs->blocksPerPage = bps * hfs->sectPerBlock * 8;
  return TRUE;
}

ULONG qrnHfsAreaInit()
{
  ENTER();
  qrna->FsAreaAllocated = qrnHfsAllocated;
  qrna->FsAreaClose     = qrnHfsAreaClose;
  (void)qrnHfsBitmapFlush(TRUE);
  OvFreeMemory(hfs->sup);
  if ((hfs->sup = (S_HFS_SUPER *)qrnHfsGetSuperBlock(nullptr)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (!qrnHfsGeometry(hfs->sup))
  {
    RETURN(rc_invalid_data);
  }
  RETURN(qrnHfsBitMapInit());
}

ULONG qrnHfsAreaClose(ULN64, ULN64, char *, void *)
{
  qrna->FsAreaClose     = nullptr;
  qrna->FsAreaAllocated = nullptr;
  (void)qrnHfsBitmapFlush(TRUE);
  OvFreeMemory(hfs->sup);
  hfs->sup           = nullptr;
  hfs->sectors       = 0;
  hfs->blocks        = 0;
  hfs->sectPerBlock  = 8;
  hfs->blocksPerPage = qrnHfsBps() * 64;
  return rc_ok;
}

BOOL qrnHfsFsIdentify(const BYTE *, QRNPARTINFO *p)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnHfsBps();
  BYTE  *buf;
  char   type  = 'H';

  ENTER();
  // Identification asks every partition: one without a header needs no copy
  // of it (a known catalog node at its place is typed by the node map).
  if ((buf = qrnHfsGetSuperBlock(p, qrnHfsLsn2Node(HFS_SUPER_OFFSET / bps) == HFS_NO_NODE)) == nullptr)
  {
    BRETURN(TRUE);
  }
  (void)qrnHfsIdent(HFS_SUPER_OFFSET / bps, 0, &type, buf);
  const S_HFS_SUPER *s  = (const S_HFS_SUPER *)buf;
  ULONG              bs = s->blockSize;

  if ((type != 's') || (bs < bps) || (bs % bps != 0))
  {
    OvFreeMemory(buf);
    BRETURN(TRUE);
  }
  ULN64 base  = (p != nullptr) ? p->basePsn : qrntAreaP2Disk(store, 0);
  ULN64 cat   = base + (ULN64)(bs / bps) * s->catalogFile.extents[0].startBlock;
  ULONG count = (4096 + bps - 1) / bps;
  ULONG catBlocks = s->catalogFile.extents[0].blockCount;

  if ((p != nullptr ? qrntPsnReadCount(store, cat, count, nullptr, buf)
                    : qrntReadLsn(store, cat, count, buf)) == rc_ok)
  {
    ULONG nsize = hfsBtHeader(buf)->nodeSize;
    ULONG root  = hfsBtHeader(buf)->rootNode;

    // The root node is looked for in the first extent only.
    if ((nsize >= 512) && (nsize <= 4096) && (nsize % bps == 0) &&
        ((ULN64)(root + 1) * nsize <= (ULN64)catBlocks * bs))
    {
      ULN64 at = cat + (ULN64)(nsize / bps) * root;

      if ((p != nullptr ? qrntPsnReadCount(store, at, count, nullptr, buf)
                        : qrntReadLsn(store, at, count, buf)) == rc_ok)
      {
        ULONG keyOfs;
        ULONG dataOfs;
        ULONG room;
        char  name[256];

        if (qrnHfsRecordIn(buf, nsize, 0, &keyOfs, &dataOfs, &room) && (p != nullptr))
        {
          (void)qrnHfsKeyNameIn(buf, nsize, keyOfs, name);
          snprintf(p->label, 32, "%.31s", name);
        }
      }
    }
  }
  if (p != nullptr)
  {
    strcpy(p->fsform, "HFS");
  }
  OvFreeMemory(buf);
  BRETURN(FALSE);
}
