// Two windows of 4,096 widened FAT values.  Reads prefer to replace a clean
// window and writes a dirty one, so a chain walk can run through one part of
// the FAT while changes collect in another without a write per change.
#include "fs/fat/fat_cache.h"

#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_window.h"
#include "lib/abort.h"
#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/paint.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

static ULONG lastCacheStamp = 0;

// The range whose last load failed and the error it gave: until the next
// successful load, reads there answer bad clusters without going back to a
// disk that just failed, so a scan over every cluster does not retry an
// unreadable part of the FAT 4,096 times.
static ULONG failedFirst = QRNFAT_EMPTY;
static ULONG failedRc    = rc_ok;

namespace
{
ULONG entriesPerSector()
{
  return (fat->FatBits == 32) ? qrnFatBps() / 4U : qrnFatBps() / 2U;
}

// Real entries of a window starting at first; 0 beyond the FAT, and on FAT12
// for anything but the one window at 0.
ULONG windowEntries(ULONG first)
{
  if ((first >= fat->MapClust) || ((fat->FatBits == 12) && (first != 0)))
  {
    return 0;
  }
  return (fat->MapClust - first < QRNFAT_WINDOW) ? fat->MapClust - first : QRNFAT_WINDOW;
}

// Sector range of a window relative to a FAT copy.
void windowSectors(ULONG first, ULONG n, ULONG *start, ULONG *count)
{
  if (fat->FatBits == 12)
  {
    ULONG most = QRNFAT_WINDOW / (qrnFatBps() / 2U);

    *start = 0;
    *count = (fat->FatSectors < most) ? fat->FatSectors : most;
  }
  else
  {
    *start = first / entriesPerSector();
    *count = (n - 1) / entriesPerSector() + 1;
  }
}

void newStamp(QRNFATCACHE *w)
{
  if (++lastCacheStamp == 0)
  {
    fat->CacheA.Stamp = 0;
    fat->CacheB.Stamp = 0;
    lastCacheStamp = 1;
  }
  w->Stamp = lastCacheStamp;
}

void forgetAllocMemo()
{
  fat->LastAllocCluster = 0xFFFFFFFF;
}

void markEmpty(QRNFATCACHE *w)
{
  w->First = QRNFAT_EMPTY;
  w->Dirty = FALSE;
}

ULN64 fatDisk(ULN64 copy, ULONG sector)
{
  return qrntAreaP2Disk(qrntGetDefaultStore(), copy + sector);
}

void failedAt(const char *what, ULN64 lsn)
{
  OvPrint("\nFailed to %s FAT sectors at LSN : ", what);
  qrnX10("", lsn, ansi[12], "\n");
}

// Reads and widens the window at first into values; nothing else changes.
ULONG loadValues(ULONG first, ULONG *values)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrnFatBps();
  ULONG  n     = windowEntries(first);
  ULONG  start;
  ULONG  count;
  BYTE  *raw;
  ULONG  rc;

  if ((n == 0) || (fat->FatInUse == 0))
  {
    return rc_invalid_data;
  }
  windowSectors(first, n, &start, &count);
  memset(values, 0, QRNFAT_WINDOW * sizeof(ULONG));
  if (fat->FatBits == 32)
  {
    if ((rc = qrntReadLsn(store, fatDisk(fat->FatInUse, start), count, (BYTE *)values)) != rc_ok)
    {
      failedAt("read", fat->FatInUse + start);
    }
    for (ULONG i = 0; i < QRNFAT_WINDOW; i++)
    {
      values[i] = ((QRN_LE32 *)values)[i];
    }
    return rc;
  }
  // The temporary buffer is as large as the window's 16-bit form, never
  // smaller than the sectors read into it.
  if ((raw = (BYTE *)OvAllocMemory(1, (count * bps > QRNFAT_WINDOW * 2) ? count * bps : QRNFAT_WINDOW * 2)) == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(store, fatDisk(fat->FatInUse, start), count, raw)) != rc_ok)
  {
    failedAt("read", fat->FatInUse + start);
  }
  else if (fat->FatBits == 16)
  {
    for (ULONG i = 0; i < QRNFAT_WINDOW; i++)
    {
      ULONG v = (ULONG)raw[2 * i] | ((ULONG)raw[2 * i + 1] << 8);

      values[i] = (v >= 0xFFF6) ? v + 0x0FFF0000 : v;
    }
  }
  else
  {
    ULONG bytes = count * bps;

    for (ULONG j = 0; (j < QRNFAT_WINDOW) && ((j / 2) * 3 + 2 < bytes); j += 2)
    {
      const BYTE *b = raw + (j / 2) * 3;

      values[j]     = (ULONG)b[0] | ((ULONG)(b[1] & 0x0F) << 8);
      values[j + 1] = (ULONG)(b[1] >> 4) | ((ULONG)b[2] << 4);
    }
    for (ULONG j = 0; j < QRNFAT_WINDOW; j++)
    {
      if ((values[j] > 0xFF5) || (j < 2))
      {
        values[j] |= 0x0FFFF000;
      }
    }
  }
  OvFreeMemory(raw);
  return rc;
}

ULONG findWindow(ULONG cluster, BOOL forWrite, QRNFATCACHE **found)
{
  return qrnFatFindWindow(&fat->CacheA, &fat->CacheB, failedFirst, failedRc, cluster, forWrite, qrnFatGetFAT, found);
}
}

ULONG qrnFatGetFAT(ULONG cluster, QRNFATCACHE *window)
{
  ULONG rc;

  ENTER();
  if (window->Value == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Changes still held are written first; when that fails the window stays
  // as it is, so they are never dropped for another range.
  if (window->Dirty && ((rc = qrnFatFlushFAT(window)) != rc_ok))
  {
    RETURN(rc);
  }
  window->First = cluster & ~(QRNFAT_WINDOW - 1);
  forgetAllocMemo();
  if ((rc = loadValues(window->First, window->Value)) == rc_ok)
  {
    newStamp(window);
    window->Dirty = FALSE;
    failedFirst = QRNFAT_EMPTY;     // a disk that answers, or another volume
  }
  else
  {
    failedFirst = window->First;
    failedRc    = rc;
    // A window that failed to load is empty and never reaches the disk;
    // the range reads as bad clusters.
    markEmpty(window);
    for (ULONG i = 0; i < QRNFAT_WINDOW; i++)
    {
      window->Value[i] = QRNFAT_BAD;
    }
  }
  TRACES(70, "FAT cache %c now at 0x%8.8X, rc %u\n", window->Id, cluster & ~(QRNFAT_WINDOW - 1), rc);
  RETURN(rc);
}

ULONG qrnFatFlushFAT(QRNFATCACHE *window)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrnFatBps();
  ULONG  n;
  ULONG  start;
  ULONG  count;
  BYTE  *raw;
  ULONG  rc;
  ULN64  mirror = 0;

  ENTER();
  if ((window->First == QRNFAT_EMPTY) || ((n = windowEntries(window->First)) == 0) || (window->Value == nullptr))
  {
    RETURN(rc_invalid_data);
  }
  windowSectors(window->First, n, &start, &count);
  if ((raw = (BYTE *)OvAllocMemory(1, (count * bps > QRNFAT_WINDOW * 4) ? count * bps : QRNFAT_WINDOW * 4)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (fat->FatBits == 32)
  {
    for (ULONG i = 0; i < QRNFAT_WINDOW; i++)
    {
      ((QRN_LE32 *)raw)[i] = window->Value[i];
    }
  }
  else if (fat->FatBits == 16)
  {
    for (ULONG i = 0; i < n; i++)
    {
      ((QRN_LE16 *)raw)[i] = (uint16_t)window->Value[i];
    }
  }
  else
  {
    for (ULONG j = 0; (j < n) && ((j / 2) * 3 + 2 < count * bps); j += 2)
    {
      BYTE *b = raw + (j / 2) * 3;
      ULONG v0 = window->Value[j];
      ULONG v1 = window->Value[j + 1];

      b[0] = (BYTE)v0;
      b[1] = (BYTE)(((v0 >> 8) & 0x0F) | ((v1 & 0x0F) << 4));
      b[2] = (BYTE)(v1 >> 4);
    }
  }
  if ((rc = qrntWriteLsn(store, fatDisk(fat->FatInUse, start), count, raw)) != rc_ok)
  {
    failedAt("write", fat->FatInUse + start);
  }
  else
  {
    if ((fat->FatInUse == fat->Fat1) && (fat->Fat2 != 0))
    {
      mirror = fat->Fat2;
    }
    else if ((fat->FatInUse == fat->Fat2) && (fat->Fat1 != 0))
    {
      mirror = fat->Fat1;
    }
    if (mirror != 0)
    {
      (void)qrntWriteLsn(store, fatDisk(mirror, start), count, raw);
    }
    newStamp(window);
    window->Dirty = FALSE;
  }
  OvFreeMemory(raw);
  RETURN(rc);
}

ULONG qrnFatValue(ULONG cluster)
{
  QRNFATCACHE *w;

  if (findWindow(cluster, FALSE, &w) != rc_ok)
  {
    ULONG *values;
    ULONG  value = QRNFAT_BAD;

    // Both windows hold changes that cannot be written: read the range
    // privately rather than give either up.
    if ((w == nullptr) && fat->CacheA.Dirty && fat->CacheB.Dirty &&
        ((values = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG))) != nullptr))
    {
      if (loadValues(cluster & ~(QRNFAT_WINDOW - 1), values) == rc_ok)
      {
        value = values[cluster & (QRNFAT_WINDOW - 1)];
      }
      OvFreeMemory(values);
    }
    return value;
  }
  return w->Value[cluster & (QRNFAT_WINDOW - 1)];
}

namespace
{
const ULONG *heldValues = nullptr;
ULONG        heldCount  = 0;
}

void qrnFatHoldValues(const ULONG *values, ULONG count)
{
  heldValues = values;
  heldCount  = (values != nullptr) ? count : 0;
}

const ULONG *qrnFatValueRun(ULONG cluster, ULONG *count)
{
  QRNFATCACHE *w;

  *count = 0;
  if (cluster < heldCount)
  {
    *count = std::min(QRNFAT_WINDOW - (cluster & (QRNFAT_WINDOW - 1)), heldCount - cluster);
    return &heldValues[cluster];
  }
  if (findWindow(cluster, FALSE, &w) != rc_ok)
  {
    return nullptr;
  }
  *count = QRNFAT_WINDOW - (cluster & (QRNFAT_WINDOW - 1));
  return &w->Value[cluster & (QRNFAT_WINDOW - 1)];
}

ULONG qrnFatSetCluster(ULONG cluster, ULONG value)
{
  QRNFATCACHE *w;
  ULONG        rc;

  ENTER();
  if ((rc = findWindow(cluster, TRUE, &w)) != rc_ok)
  {
    RETURN(rc);
  }
  if (w->Value[cluster & (QRNFAT_WINDOW - 1)] == value)
  {
    RETURN(rc_no_change);
  }
  w->Value[cluster & (QRNFAT_WINDOW - 1)] = value;
  w->Dirty = TRUE;
  forgetAllocMemo();
  RETURN(rc_ok);
}

void qrnFatSetFatInUse(ULN64 fatLsn)
{
  ENTER();
  if (fatLsn != fat->FatInUse)
  {
    for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
    {
      if (w->Dirty)
      {
        (void)qrnFatFlushFAT(w);
      }
    }
    fat->FatInUse = fatLsn;
    failedFirst   = QRNFAT_EMPTY;
    forgetAllocMemo();
    // A window whose write-back failed keeps its changes; its next
    // write-back still reaches both copies through the mirror.
    for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
    {
      if (!w->Dirty)
      {
        markEmpty(w);
      }
    }
  }
  VRETURN();
}

void qrnFatCacheNote(ULONG cluster, ULONG value)
{
  for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
  {
    if ((w->First != QRNFAT_EMPTY) && (w->Value != nullptr) && (cluster >= w->First) &&
        (cluster - w->First < QRNFAT_WINDOW))
    {
      w->Value[cluster - w->First] = value;
    }
  }
}

ULONG qrnFatAllocated(ULN64 lsn, ULN64, char *, void *)
{
  ULONG        sn = (ULONG)qrntAreaD2Part(qrntGetDefaultStore(), lsn);
  ULONG        cluster;
  QRNFATCACHE *w;

  if (sn >= fat->Sectors)
  {
    return rc_psn_limit;
  }
  if ((sn < fat->ClTwo) || (fat->ClustSize == 0))
  {
    return 1;
  }
  cluster = (ULONG)((sn - fat->ClTwo) / fat->ClustSize + 2);
  if (cluster == fat->LastAllocCluster)
  {
    return fat->LastAllocResult;
  }
  if (findWindow(cluster, FALSE, &w) != rc_ok)
  {
    // Unknown state counts as allocated: nothing skips or wipes it.
    return 1;
  }
  ULONG value = w->Value[cluster & (QRNFAT_WINDOW - 1)];

  fat->LastAllocResult  = ((value != QRNFAT_FREE) && (value != QRNFAT_BAD)) ? 1 : 0;
  fat->LastAllocCluster = cluster;
  return fat->LastAllocResult;
}

namespace
{
// Entries of the walk in the window at first: from 2 in the first window.
ULONG walkFrom(ULONG first)
{
  return (first == 0) ? 2 : 0;
}
}

ULONG qrnFatCalculateFatCRC(ULN64 fatLsn, ULONG *keep, BOOL *kept)
{
  BOOL  windowed = (qrna->sbufWindow != 0) && ovwIsWindow(qrna->sbufWindow);
  ULN64 timer    = windowed ? OvTmrSetTimer(1000000000ULL) : 0;
  ULONG crc      = 0;
  BOOL  whole    = TRUE;                  // every window read, none left out

  ENTER();
  qrnFatSetFatInUse(fatLsn);
  for (ULONG first = 0; first < fat->MapClust; first += QRNFAT_WINDOW)
  {
    if (OvAbort())
    {
      whole = FALSE;
      break;
    }
    if (windowed && OvTmrTimerExpired(timer))
    {
      char text[80];

      snprintf(text, sizeof(text), "Calculate CRC FAT%c, done %6u of %u",
               (fatLsn == fat->Fat1) ? '1' : (fatLsn == fat->Fat2) ? '2' : 'x', first, fat->MapClust);
      ovwSetSbviewStatus(text, 0);
      timer = OvTmrSetTimer(500000000ULL);
    }
    ULONG rc = qrnFatGetFAT(first, &fat->CacheA);

    crc ^= OvCrc32(fat->CacheA.Value, QRNFAT_WINDOW * sizeof(ULONG));
    if (keep != nullptr)
    {
      memcpy(keep + first, fat->CacheA.Value, std::min(QRNFAT_WINDOW, fat->MapClust - first) * sizeof(ULONG));
      whole = whole && (rc == rc_ok);
    }
  }
  if (kept != nullptr)
  {
    *kept = whole;
  }
  RETURN(crc);
}

ULONG qrnFatResetBadClus()
{
  QRNFATCACHE *a     = &fat->CacheA;
  ULONG        count = 0;
  ULONG        rc    = rc_ok;

  ENTER();
  OvPrint("\nScanning FAT area for clusters marked 'BAD' ...\n");
  for (QRNFATCACHE *w : {a, &fat->CacheB})
  {
    if (w->Dirty && ((rc = qrnFatFlushFAT(w)) != rc_ok))
    {
      RETURN(rc);
    }
  }
  markEmpty(&fat->CacheB);
  for (ULONG first = 0; (first < fat->MapClust) && (rc == rc_ok); first += QRNFAT_WINDOW)
  {
    ULONG n = windowEntries(first);

    if (OvAbort())
    {
      break;
    }
    if (qrnFatGetFAT(first, a) != rc_ok)
    {
      continue;                    // unreadable: nothing there is reset
    }
    for (ULONG i = walkFrom(first); i < n; i++)
    {
      if (a->Value[i] == QRNFAT_BAD)
      {
        a->Value[i] = QRNFAT_FREE;
        a->Dirty = TRUE;
        count++;
      }
    }
    if (a->Dirty)
    {
      rc = qrnFatFlushFAT(a);
    }
  }
  forgetAllocMemo();
  if (count != 0)
  {
    qrnSz64Bps("\nTotal bad sectors : ", (ULN64)count * fat->ClustSize, qrnFatBps(), ", have been reset\n");
  }
  else
  {
    OvPrint("\nNo bad sectors present, no action required ...\n");
  }
  RETURN(rc);
}

ULONG qrnFatFindReference(ULONG cluster)
{
  ULONG *values;
  ULONG  found = 0;

  ENTER();
  if ((values = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG))) == nullptr)
  {
    RETURN(0);
  }
  for (ULONG first = 0; (first < fat->MapClust) && (found == 0); first += QRNFAT_WINDOW)
  {
    ULONG n = windowEntries(first);

    if (OvAbort())
    {
      break;
    }
    if (loadValues(first, values) != rc_ok)
    {
      continue;
    }
    for (ULONG i = walkFrom(first); i < n; i++)
    {
      if (values[i] == cluster)
      {
        found = first + i;
        break;
      }
    }
  }
  OvFreeMemory(values);
  RETURN(found);
}

void qrnFatShowFAT(ULONG count, ULONG first)
{
  char line[512] = "";

  ENTER();
  for (ULONG i = 0; (i < count) && (fat->CacheA.Value != nullptr); i++)
  {
    ULONG  k     = first + i;
    ULONG  value;
    size_t used;

    if (OvAbort())
    {
      break;
    }
    if ((i % 8) == 0)
    {
      OvPrint("%s\n%s%7.7X = %s", line, ansi[8], k, ansi[OV_ANSI_RESET]);
      line[0] = 0;
    }
    value = qrnFatValue(k);
    used  = strlen(line);
    if (k == 0)
    {
      snprintf(line + used, sizeof(line) - used, "<%sMedia-type%s %2.2x%s> ", ansi[3], ansi[11], value & 0xFF,
               ansi[OV_ANSI_RESET]);
    }
    else if (k == 1)
    {
      continue;
    }
    else if (value == QRNFAT_FREE)
    {
      snprintf(line + used, sizeof(line) - used, " <free> ");
    }
    else if (value < QRNFAT_RESERVED)
    {
      snprintf(line + used, sizeof(line) - used, "%7X ", value);
    }
    else if (value <= QRNFAT_BAD)
    {
      snprintf(line + used, sizeof(line) - used, " <%sbad%s>  ", ansi[12], ansi[OV_ANSI_RESET]);
    }
    else
    {
      snprintf(line + used, sizeof(line) - used, " <%seof%s>  ", ansi[3], ansi[OV_ANSI_RESET]);
    }
  }
  OvPrint("%s\n", line);
  VRETURN();
}
