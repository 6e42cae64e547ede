// The dump header test, the allocation test and the area set-up of the
// FDISK map: what the disk model uses without switching mode.
#include "fs/dump/dump_mode.h"

#include "lib/memory.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

// Recognises a dump header and answers which sectors the dump occupies, for callers that have not
// switched to dump mode. The area set-up reads the header into the shared anchor and derives the
// used count, which the allocation test then compares against. Dump mode uses the same anchor, so
// either set-up replaces the header held by the other.
static QRNDUMPANCHOR qrndumpfs_anchor = {nullptr, 1};
QRNDUMPANCHOR *dumpfs = &qrndumpfs_anchor;

static BOOL dumpHeaderShape(const S_DUMPHDR *h)
{
  return (h->zero == 0) && (h->one == 1) && (h->eleven == 11) && (h->zeroEnd == 0);
}

ULONG qrnDumpIdent(ULN64 lsn, ULN64, char *type, void *sector)
{
  const S_DUMPHDR *h = (const S_DUMPHDR *)sector;

  // Only sector 0 can qualify, and a zero maximum rejects a header whose fixed fields all match.
  if ((lsn == 0) && dumpHeaderShape(h) && (h->maxSectors != 0))
  {
    *type = 's';
    return rc_ok;
  }
  *type = 'H';
  return rc_pending;
}

// The label buffer needs 12 bytes, for "DUMPpresent" and its terminator.
BOOL qrnBootsecIsDumpFS(const BYTE *sector, char *label)
{
  char type = 0;

  if (qrnDumpIdent(0, 0, &type, (void *)sector) != rc_ok)
  {
    return FALSE;
  }
  if (label != nullptr)
  {
    strcpy(label, (((const S_DUMPHDR *)sector)->size != 0) ? "DUMPpresent" : "DUMP empty");
  }
  return TRUE;
}

ULONG qrnDumpUsedSectors(ULONG size, USHORT bps)
{
  // Rounds up without adding to size, which could overflow: 1024 bytes in 512-byte sectors give 2,
  // and 1025 give 3.
  return (size != 0) ? (size - 1) / ((bps != 0) ? bps : 512) + 1 : 1;
}

ULONG qrnDumpAllocated(ULN64 lsn, ULN64, char *, void *)
{
  // The count is relative to the partition, so the disk address is converted first. With used at
  // 3, sectors 0 to 2 are allocated.
  return (qrntAreaD2Part(qrntGetDefaultStore(), lsn) < dumpfs->used) ? 1 : 0;
}

ULONG qrnDumpAreaInit()
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  rc;

  ENTER();
  qrna->FsAreaAllocated = qrnDumpAllocated;
  qrna->FsAreaClose     = qrnDumpAreaClose;
  OvFreeMemory(dumpfs->sup);
  // S_DUMPHDR spans 512 bytes, so the buffer is never smaller, even for a sector size of 0.
  if ((dumpfs->sup = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), 1, dumpfs->sup);
  dumpfs->used = qrnDumpUsedSectors(((const S_DUMPHDR *)dumpfs->sup)->size, bps);
  RETURN(rc);
}

ULONG qrnDumpAreaClose(ULN64, ULN64, char *, void *)
{
  qrna->FsAreaAllocated = nullptr;
  qrna->FsAreaClose     = nullptr;
  OvFreeMemory(dumpfs->sup);
  // Cleared because the next set-up frees this pointer again and the map tests it.
  dumpfs->sup = nullptr;
  return rc_ok;
}

// A remainder of at most one cylinder counts as full. With m 1000000, width 80 and cylinder 16065,
// u 990000 gives 80 cells and 100 percent, while u 250000 gives 250000 / 12500 = 20 cells and 25
// percent.
void qrnDumpBarFill(ULONG m, ULONG u, ULONG width, ULN64 cylinder, ULONG *filled, ULONG *percent)
{
  if ((ULN64)(ULONG)(m - u) <= cylinder)
  {
    *filled  = width;
    *percent = 100;
  }
  else if (m == 0)
  {
    *filled  = 0;
    *percent = 0;
  }
  else
  {
    // A maximum below the bar width (or below 100) would divide by zero
    // in the per-cell form; the product form gives the same figures.
    *filled  = (m / width != 0) ? u / (m / width) : (ULONG)((ULN64)u * width / m);
    *percent = (m / 100 != 0) ? u / (m / 100) : (ULONG)((ULN64)u * 100 / m);
  }
}
