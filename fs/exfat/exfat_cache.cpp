// The exFAT FAT cache (two windows of 4,096 values taken as stored), the
// chain walk into a sector space, and the allocation bitmap with its cache
// of at least 8 sectors.  A cluster's state is its bitmap bit; the FAT only
// links the clusters of files that are not contiguous.
#include "fs/exfat/exfat_cache_int.h"
#include "fs/exfat/exfat_dir.h"

#include "fs/exfat/exfat_label.h"
#include "fs/exfat/exfat_layout.h"
#include "fs/fat/fat_dir.h"        // the chain error flags
#include "fs/fat/fat_window.h"
#include "lib/abort.h"
#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/clusterchain.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

static ULONG lastCacheStamp = 0;

// The range whose last load failed: reads there answer bad clusters until
// a load succeeds, so a scan does not retry an unreadable part 4,096 times.
static ULONG failedFirst = QRNFAT_EMPTY;
static ULONG failedRc    = rc_ok;

// Counts the changes of what the FAT says (a value set, the other copy
// taken, a volume set up or closed): an answer kept from a pass over the
// FAT holds while this, and every store's writes, stand still.
static ULN64 fatEpoch = 0;

namespace
{
ULONG perSector()
{
  return qrnEfatBps() / 4U;
}

ULONG windowEntries(ULONG first)
{
  if (first >= efat->MapClust)
  {
    return 0;
  }
  return (efat->MapClust - first < QRNFAT_WINDOW) ? efat->MapClust - first : QRNFAT_WINDOW;
}

void newStamp(QRNFATCACHE *w)
{
  if (++lastCacheStamp == 0)
  {
    efat->CacheA.Stamp = 0;
    efat->CacheB.Stamp = 0;
    lastCacheStamp     = 1;
  }
  w->Stamp = lastCacheStamp;
}

void failedAt(const char *what, ULN64 lsn)
{
  OvPrint("\nFailed to %s FAT sectors at LSN : ", what);
  qrnX10("", lsn, ansi[12], "\n");
}

ULONG loadValues(ULONG first, ULONG *values, ULN64 copy)
{
  ULONG n = windowEntries(first);
  ULONG rc;

  if ((n == 0) || (copy == 0) || (perSector() == 0))
  {
    return rc_invalid_data;
  }
  ULONG start = first / perSector();
  ULONG count = (n - 1) / perSector() + 1;

  memset(values, 0, QRNFAT_WINDOW * sizeof(ULONG));
  rc = qrntReadLsn(qrntGetDefaultStore(), qrntAreaP2Disk(qrntGetDefaultStore(), copy + start), count, (BYTE *)values);
  for (ULONG i = 0; i < QRNFAT_WINDOW; i++)
  {
    values[i] = ((QRN_LE32 *)values)[i];
  }
  return rc;
}

ULONG storeValues(const QRNFATCACHE *w, ULN64 copy)
{
  ULONG  n     = windowEntries(w->First);
  ULONG  start = w->First / perSector();
  ULONG  count = (n - 1) / perSector() + 1;
  BYTE  *raw   = (BYTE *)OvAllocMemory(count, qrnEfatBps());
  ULONG  rc;

  if (raw == nullptr)
  {
    return rc_alloc_error;
  }
  for (ULONG i = 0; i < n; i++)
  {
    ((QRN_LE32 *)raw)[i] = w->Value[i];
  }
  // Entries past the FAT's end in its last sector keep what the disk holds.
  if ((n % perSector()) != 0)
  {
    BYTE *last = raw + (size_t)(count - 1) * qrnEfatBps();

    (void)qrntReadLsn(qrntGetDefaultStore(), qrntAreaP2Disk(qrntGetDefaultStore(), copy + start + count - 1), 1, last);
    for (ULONG i = (count - 1) * perSector(); i < n; i++)
    {
      ((QRN_LE32 *)raw)[i] = w->Value[i];
    }
  }
  rc = qrntWriteLsn(qrntGetDefaultStore(), qrntAreaP2Disk(qrntGetDefaultStore(), copy + start), count, raw);
  if (rc != rc_ok)
  {
    failedAt("write", copy + start);
  }
  OvFreeMemory(raw);
  return rc;
}

ULONG findWindow(ULONG cluster, BOOL forWrite, QRNFATCACHE **found)
{
  return qrnFatFindWindow(&efat->CacheA, &efat->CacheB, failedFirst, failedRc, cluster, forWrite, qrnEfatGetFAT, found);
}
}  // namespace

ULONG qrnEfatBps()
{
  return qrntGetSectorSize(qrntGetDefaultStore());
}

ULONG qrnEfatEntriesPerSector()
{
  return qrnEfatBps() / 32U;
}

ULN64 qrnEfatClusterLsn(ULONG cluster)
{
  if ((cluster < 2) && (efat->Root != 0))
  {
    return efat->Root;
  }
  return efat->ClHeap + (ULN64)(cluster - 2) * efat->ClustSize;
}

ULONG qrnEfatGetFAT(ULONG cluster, QRNFATCACHE *w)
{
  ULONG first = cluster & ~(QRNFAT_WINDOW - 1);
  ULONG rc;

  ENTER();
  if (w->Value == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (w->Dirty && ((rc = qrnEfatFlushFAT(w)) != rc_ok))
  {
    RETURN(rc);      // its changes stay; it is not reloaded for another range
  }
  if ((rc = loadValues(first, w->Value, efat->FatInUse)) != rc_ok)
  {
    if (rc != rc_invalid_data)
    {
      failedAt("read", efat->FatInUse + first / ((perSector() != 0) ? perSector() : 1));
      failedFirst = first;
      failedRc    = rc;
    }
    w->First = QRNFAT_EMPTY;
    w->Dirty = FALSE;
    RETURN(rc);
  }
  if (failedFirst == first)
  {
    failedFirst = QRNFAT_EMPTY;
  }
  w->First = first;
  w->Dirty = FALSE;
  newStamp(w);
  RETURN(rc_ok);
}

ULONG qrnEfatFlushFAT(QRNFATCACHE *w)
{
  ULONG rc;
  ULONG rc2;

  ENTER();
  if ((w->Value == nullptr) || (w->First == QRNFAT_EMPTY) || (windowEntries(w->First) == 0))
  {
    RETURN(rc_invalid_data);
  }
  rc  = storeValues(w, efat->FatInUse);
  rc2 = storeValues(w, (efat->FatInUse == efat->Fat1) ? efat->Fat2 : efat->Fat1);
  if (rc == rc_ok)
  {
    rc = rc2;
  }
  if (rc == rc_ok)
  {
    w->Dirty = FALSE;
    newStamp(w);
  }
  RETURN(rc);
}

ULONG qrnEfatValue(ULONG cluster)
{
  QRNFATCACHE *w;

  if (findWindow(cluster, FALSE, &w) != rc_ok)
  {
    return QRNEX_BAD;
  }
  return w->Value[cluster - w->First];
}

const ULONG *qrnEfatValueRun(ULONG cluster, ULONG *count)
{
  QRNFATCACHE *w;

  *count = 0;
  if (findWindow(cluster, FALSE, &w) != rc_ok)
  {
    return nullptr;
  }
  *count = QRNFAT_WINDOW - (cluster - w->First);
  return &w->Value[cluster - w->First];
}

ULONG qrnEfatSetCluster(ULONG cluster, ULONG value)
{
  QRNFATCACHE *w;
  ULONG        rc;

  if ((rc = findWindow(cluster, TRUE, &w)) != rc_ok)
  {
    return rc;
  }
  if (w->Value[cluster - w->First] == value)
  {
    return rc_no_change;
  }
  w->Value[cluster - w->First] = value;
  w->Dirty                     = TRUE;
  fatEpoch++;
  return rc_ok;
}

ULONG qrnEfatFindReference(ULONG cluster)
{
  // Each answer is a pass over the whole FAT, and a listing asks for the
  // same few clusters again and again: the last answers are kept.
  struct Kept
  {
    ULONG cluster;
    ULONG from;
  };
  static Kept  kept[64];
  static ULONG keptCount = 0, keptNext = 0;
  static ULN64 keptEpoch = ~0ULL, keptGen = ~0ULL;
  ULN64        gen = qrntWriteGeneration();

  if ((keptEpoch != fatEpoch) || (keptGen != gen))
  {
    keptCount = 0;
    keptEpoch = fatEpoch;
    keptGen   = gen;
  }
  for (ULONG i = 0; i < keptCount; i++)
  {
    if (kept[i].cluster == cluster)
    {
      return kept[i].from;
    }
  }
  ULN64 last    = std::min<ULN64>(efat->MapClust, (ULN64)efat->RawClust + 1);
  ULONG from    = 0;
  BOOL  aborted = FALSE;

  // A window of values at a time; one that cannot be read holds no link.
  for (ULN64 c = 2; (c <= last) && (from == 0) && !aborted;)
  {
    ULONG        n;
    const ULONG *v    = qrnEfatValueRun((ULONG)c, &n);
    ULN64        next = (v != nullptr) ? c + std::min<ULN64>(n, last - c + 1) : (c | (QRNFAT_WINDOW - 1)) + 1;

    for (ULN64 i = c; (v != nullptr) && (i < next); i++)
    {
      if (v[i - c] == cluster)
      {
        from = (ULONG)i;
        break;
      }
    }
    // the abort is polled every 65,536 clusters, as one at a time did
    aborted = (from == 0) && ((next >> 16) != (c >> 16)) && OvAbort();
    c       = next;
  }
  if (!aborted)
  {
    kept[keptNext] = {cluster, from};
    keptNext       = (keptNext + 1) % 64;
    keptCount      = std::min<ULONG>(keptCount + 1, 64);
  }
  return from;
}

void qrnEfatSetFatInUse(ULN64 fatLsn)
{
  if (fatLsn != efat->FatInUse)
  {
    for (QRNFATCACHE *w : {&efat->CacheA, &efat->CacheB})
    {
      if (w->Dirty)
      {
        (void)qrnEfatFlushFAT(w);
      }
      w->First = QRNFAT_EMPTY;
      w->Dirty = FALSE;
    }
    failedFirst    = QRNFAT_EMPTY;
    efat->FatInUse = fatLsn;
    fatEpoch++;
  }
}

ULONG qrnEfatCalculateFatCRC(ULN64 fatLsn)
{
  ULONG crc  = 0;
  ULONG *buf = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));

  ENTER();
  if (buf == nullptr)
  {
    RETURN(0);
  }
  qrnEfatSetFatInUse(fatLsn);
  for (ULONG first = 0; (first < efat->MapClust) && !OvAbort(); first += QRNFAT_WINDOW)
  {
    if (loadValues(first, buf, fatLsn) == rc_ok)
    {
      crc ^= OvCrc32(buf, (size_t)windowEntries(first) * sizeof(ULONG));
    }
    if (first + QRNFAT_WINDOW < first)
    {
      break;
    }
  }
  OvFreeMemory(buf);
  RETURN(crc);
}

void qrnEfatShowFAT(ULONG count, ULONG first)
{
  char line[512] = "";

  ENTER();
  for (ULONG i = 0; (i < count) && (efat->CacheA.Value != nullptr) && !OvAbort(); i++)
  {
    ULONG  k    = first + i;
    ULONG  value;
    size_t used;

    if ((i % 8) == 0)
    {
      OvPrint("%s\n%s%8.8X = %s", line, ansi[8], (unsigned)k, ansi[OV_ANSI_RESET]);
      line[0] = 0;
    }
    value = qrnEfatValue(k);
    used  = strlen(line);
    if (k == 0)
    {
      snprintf(line + used, sizeof(line) - used, " <%sMedia-type%s %2.2x%s>  ", ansi[3], ansi[11],
               (unsigned)(value & 0xFF), ansi[OV_ANSI_RESET]);
    }
    else if (k == 1)
    {
      continue;
    }
    else if (value == QRNEX_FREE)
    {
      snprintf(line + used, sizeof(line) - used, " <free>  ");
    }
    else if (value < 0xFFFFFFF6)
    {
      snprintf(line + used, sizeof(line) - used, "%8X ", (unsigned)value);
    }
    else if (value <= QRNEX_BAD)
    {
      snprintf(line + used, sizeof(line) - used, " <%sbad%s>   ", ansi[12], ansi[OV_ANSI_RESET]);
    }
    else
    {
      snprintf(line + used, sizeof(line) - used, " <%seof%s>   ", ansi[3], ansi[OV_ANSI_RESET]);
    }
  }
  OvPrint("%s\n", line);
  VRETURN();
}

ULONG efatAllocWindows()
{
  efatFreeWindows();        // a set-up without a close before it must not leak the last one
  efat->CacheA.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));
  efat->CacheB.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));
  efat->CacheA.First = QRNFAT_EMPTY;
  efat->CacheB.First = QRNFAT_EMPTY;
  efat->CacheA.Dirty = FALSE;
  efat->CacheB.Dirty = FALSE;
  failedFirst        = QRNFAT_EMPTY;
  fatEpoch++;
  if ((efat->CacheA.Value == nullptr) || (efat->CacheB.Value == nullptr))
  {
    efatFreeWindows();
    return rc_alloc_error;
  }
  return rc_ok;
}

ULONG efatFlushWindows()
{
  ULONG rc = rc_ok;

  for (QRNFATCACHE *w : {&efat->CacheA, &efat->CacheB})
  {
    if (w->Dirty)
    {
      rc = qrnEfatFlushFAT(w);
    }
  }
  return rc;
}

QrnSectorRuns &qrnEfatRuns()
{
  static QrnSectorRuns runs;

  return runs;
}

void efatFreeWindows()
{
  qrnEfatRuns().forget();               // a volume set up or closed
  OvFreeMemory(efat->CacheA.Value);
  OvFreeMemory(efat->CacheB.Value);
  efat->CacheA.Value = nullptr;
  efat->CacheB.Value = nullptr;
  efat->CacheA.First = QRNFAT_EMPTY;
  efat->CacheB.First = QRNFAT_EMPTY;
  fatEpoch++;
}

ULONG qrnEfatAllocChain(ULONG first, ULONG size, ULONG *errors, ULONG *chunks, S_SPACE **space)
{
  // The heap holds RawClust clusters from cluster 2 on; a FAT shorter than
  // the heap bounds it too.
  ULONG          heapEnd = (ULONG)std::min<ULN64>((ULN64)efat->RawClust + 2, efat->MapClust);
  QrnChainTraits t{efat->ClustSize, (ULONG)qrnEfatBps(), efat->MapClust, heapEnd, QRNEX_EOF, QRNEX_BAD, FALSE, TRUE};

  ENTER();
  RETURN(qrnClusterChain(
      t, [](ULONG c) { return qrnEfatValue(c); },
      [](ULONG c) { return (LLONG)qrntAreaP2Disk(qrntGetDefaultStore(), qrnEfatClusterLsn(c)); }, first, size,
      errors, chunks, space));
}

BOOL qrnEfatRootGetBmCluster(const S_EFAT *bs, ULN64 base, ULONG which, ULONG *cluster, ULN64 *length)
{
  return qrnEfatRootScan(bs, base, [&](const S_EFATDIR *e) -> BOOL {
    if ((e->EntryType != EFAT_BITMAP) || ((e->Bitmap.BitmapFlags & 1) != which))
    {
      return FALSE;
    }
    *cluster = e->Bitmap.FirstCluster;
    *length  = e->Bitmap.DataLength;
    return TRUE;
  });
}

// The sectors of the cluster answered last: a scan over a region asks for
// every sector of each cluster in turn.
static ULN64 memoFirst  = 1;
static ULN64 memoLast   = 0;
static ULONG memoResult = 1;

static void memoForget()
{
  memoFirst = 1;
  memoLast  = 0;
}

// The sectors of the bitmap window at First that exist in the bitmap file:
// a window reaching past its end holds only those.
static ULONG bitmapHeld()
{
  ULN64 total = qrnSspaceSectors(FALSE, efat->Bm.Chunks, efat->Bm.Space);

  if (efat->Bm.First >= total)
  {
    return 0;
  }
  return (ULONG)((total - efat->Bm.First < efat->Bm.Size) ? total - efat->Bm.First : efat->Bm.Size);
}

// Loads the window at First; a failed read leaves it invalid, so lookups
// there answer allocated and nothing is ever written back from it.
static ULONG bitmapLoad()
{
  ULONG held = bitmapHeld();
  ULONG rc   = rc_invalid_data;

  memset(efat->Bm.Buffer, 0, (size_t)efat->Bm.Size * qrnEfatBps());
  if (held != 0)
  {
    rc = qrnSspaceReadFilePart(efat->Bm.Chunks, efat->Bm.Space, efat->Bm.First, held, efat->Bm.Buffer);
  }
  efat->Bm.Valid = (rc == rc_ok);
  efat->Bm.Held  = (rc == rc_ok) ? held : 0;
  memoForget();
  return rc;
}

BOOL qrnEfatBitmapCache(ULONG cluster, ULONG *position)
{
  ULONG bps  = qrnEfatBps();
  ULONG bits = bps * 8;
  ULONG pos  = 0xFFFFFFFF;
  BOOL  used = TRUE;

  if ((cluster >= 2) && (efat->ClustSize != 0) && (efat->Bm.Size != 0) && (efat->Bm.Buffer != nullptr) && (bits != 0))
  {
    ULONG r = cluster - 2;
    ULONG s = r / bits;
    BOOL  ok = TRUE;

    if ((s < efat->Bm.First) || (s - efat->Bm.First >= efat->Bm.Size))
    {
      if (efat->Bm.Dirty && (qrnEfatBitmapFlush(FALSE) != rc_ok))
      {
        ok = FALSE;
      }
      else
      {
        efat->Bm.First = s - s % efat->ClustSize;
        (void)bitmapLoad();
      }
    }
    if (ok && efat->Bm.Valid && (s - efat->Bm.First < efat->Bm.Held))
    {
      pos  = (r % bits) / 8 + (s - efat->Bm.First) * bps;
      used = (efat->Bm.Buffer[pos] >> (r % 8)) & 1;
    }
  }
  if (position != nullptr)
  {
    *position = pos;
  }
  return used;
}

ULONG qrnEfatBitmapFlush(BOOL release)
{
  ULONG rc = rc_ok;

  ENTER();
  if (efat->Bm.Dirty && efat->Bm.Valid && (efat->Bm.Held != 0))
  {
    rc = qrnSspaceWriteFilePart(efat->Bm.Chunks, efat->Bm.Space, efat->Bm.First, efat->Bm.Held, efat->Bm.Buffer);
    if (rc == rc_ok)
    {
      efat->Bm.Dirty = FALSE;     // a failed write keeps the changes pending
    }
  }
  if (release)
  {
    memoForget();
    OvFreeMemory(efat->Bm.Space);
    OvFreeMemory(efat->Bm.Buffer);
    efat->Bm.Space  = nullptr;
    efat->Bm.Buffer = nullptr;
    efat->Bm.Chunks = 0;
    efat->Bm.Size   = 0;
    efat->Bm.Limit  = 0;
    efat->Bm.Dirty  = FALSE;
    efat->Bm.Valid  = FALSE;
    efat->Bm.Held   = 0;
  }
  RETURN(rc);
}

static ULONG lsnCluster(ULN64 lsn)
{
  if (lsn < efat->ClHeap)
  {
    return (lsn >= efat->FatOffset) ? 1 : 0;
  }
  return (efat->ClustSize == 0) ? 0 : (ULONG)((lsn - efat->ClHeap) / efat->ClustSize + 2);
}

ULONG qrnEfatAllocated(ULN64 lsn, ULN64, char *, void *)
{
  ULN64 sn = qrntAreaD2Part(qrntGetDefaultStore(), lsn);

  if ((efat->Bm.Size == 0) || (sn >= efat->Bm.Limit))
  {
    return rc_psn_limit;
  }
  if ((sn >= memoFirst) && (sn <= memoLast))
  {
    return memoResult;
  }
  if (sn >= efat->ClHeap + (ULN64)efat->RawClust * efat->ClustSize)
  {
    return 1;
  }
  ULONG cluster = lsnCluster(sn);
  ULONG result  = qrnEfatBitmapCache(cluster, nullptr) ? 1 : 0;

  if (cluster >= 2)
  {
    memoFirst  = qrnEfatClusterLsn(cluster);
    memoLast   = memoFirst + efat->ClustSize - 1;
    memoResult = result;
  }
  return result;
}

ULONG qrnEfatSetBmCluster(ULONG cluster, BOOL set)
{
  ULONG pos;

  (void)qrnEfatBitmapCache(cluster, &pos);
  if (pos == 0xFFFFFFFF)
  {
    return rc_psn_limit;
  }
  BYTE bit = (BYTE)(1U << ((cluster - 2) % 8));

  memoForget();

  efat->Bm.Buffer[pos] = set ? (BYTE)(efat->Bm.Buffer[pos] | bit) : (BYTE)(efat->Bm.Buffer[pos] & ~bit);
  efat->Bm.Dirty       = TRUE;
  return rc_ok;
}

ULONG qrnEfatSetAlloc(ULN64 lsn, ULN64, char *set, void *)
{
  if ((efat->Bm.Size == 0) || (lsn >= efat->Bm.Limit) || (lsn < efat->ClHeap))
  {
    return rc_psn_limit;
  }
  return qrnEfatSetBmCluster(lsnCluster(lsn), set != nullptr);
}

ULONG qrnEfatBitMapInit(ULONG cluster, ULN64 length)
{
  ULONG errors = 0;
  ULONG rc;

  ENTER();
  (void)qrnEfatBitmapFlush(TRUE);
  efat->Bm.Size = (efat->ClustSize > 8) ? efat->ClustSize : 8;
  if ((efat->Bm.Buffer = (BYTE *)OvAllocMemory(efat->Bm.Size, qrnEfatBps())) == nullptr)
  {
    efat->Bm.Size = 0;
    RETURN(rc_alloc_error);
  }
  (void)qrnEfatAllocChain(cluster, (length > 0xFFFFFFFFULL) ? 0 : (ULONG)length, &errors, &efat->Bm.Chunks,
                          &efat->Bm.Space);
  if (efat->Bm.Chunks == 0)
  {
    OvPrint("\nError interpreting $Bitmap allocation, no Bitmap info available!\n");
    (void)qrnEfatBitmapFlush(TRUE);
    RETURN(rc_ok);
  }
  efat->Bm.Limit = (length * 8 + 2) * efat->ClustSize + efat->ClHeap;
  efat->Bm.Dirty = FALSE;
  efat->Bm.First = 0;
  rc             = bitmapLoad();
  // A bitmap shorter than the window is no failure: only what exists is held.
  RETURN((efat->Bm.Held != 0) ? rc_ok : rc);
}
