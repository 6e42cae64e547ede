// The sector lookup table.  The status word and the entry count are the
// only things another thread reads while a build runs; a reset from there
// asks the build to stop (status 3) and waits for it.
#include "tools/slt.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "store/sectortype.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/sspace.h"
#include "tools/toolcolor.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG SLT_ALLOC_TRIES = 88;
constexpr ULONG SLT_WAIT_MSEC   = 500;
constexpr ULN64 SLT_TIMER_NSEC  = 500000000ULL;

struct SltTable
{
  LSNI              *lsni     = nullptr;
  ULN64             *reach    = nullptr;   // highest area end of entries 0..i, for the find
  BOOL               reachOk  = FALSE;
  ULONG              size     = 0;
  std::atomic<ULONG> entries{0};
  ULN64              fsSectors = 0;
  ULN64              done      = 0;
  std::atomic<ULONG> status{QRN_SLT_NONE};
} slt;

inline ULN64 sltEnd(const LSNI &e) { return e.start + e.size; }   // modulo 2^64

inline BOOL sltContains(const LSNI &e, ULN64 lsn)
{
  return (lsn >= e.start) && (lsn - e.start < e.size) && (e.size != ~0ULL) && (sltEnd(e) > e.start);
}

inline BOOL sltTypeMatches(BYTE type, char selector)
{
  switch (selector)
  {
    case '*': return TRUE;
    case '+': return (type & 0x7F) != QRN_SLT_LOST;
    default:  return (type & 0x7F) == ((BYTE)selector & 0x7F);
  }
}

// Output window status texts; nothing in line mode.
void sltWinStatus(const char *text)
{
  if (qrna->sbufWindow != 0)
  {
    (void)ovwSendMsg(qrna->sbufWindow, WM_STATUS, (void *)text, nullptr);
  }
  TRACES(50, "%s\n", (text != nullptr) ? text : "default status");
}

void sltSort()
{
  ULONG n = slt.entries;

  std::sort(slt.lsni, slt.lsni + n, [](const LSNI &a, const LSNI &b) { return a.start < b.start; });
  slt.reachOk = FALSE;
}

void sltFree()
{
  OvFreeMemory(slt.lsni);
  OvFreeMemory(slt.reach);
  slt.lsni    = nullptr;
  slt.reach   = nullptr;
  slt.reachOk = FALSE;
  slt.size    = 0;
  slt.entries = 0;
}

// Overflow, unless an abort was asked for: that request must reach the build.
void sltSetOverflow()
{
  ULONG s = slt.status;

  while ((s != QRN_SLT_ABORTING) && !slt.status.compare_exchange_weak(s, QRN_SLT_OVERFLOW))
  {
  }
}

BOOL sltAllocated(ULN64 lsn)
{
  return (qrna->FsAllocated == nullptr) || (qrna->FsAllocated(lsn, 0, nullptr, nullptr) != 0);
}

void sltFreeSpaceWalk(BOOL *completed)
{
  ULONG n   = slt.entries;
  ULN64 end = 0;

  *completed = FALSE;
  for (ULONG i = 0; i < n; i++)
  {
    if (slt.status != QRN_SLT_BUILDING)
    {
      return;
    }
    LSNI e = slt.lsni[i];

    if (e.start > end)
    {
      qrnSlTableAdd(end, e.start - end, QRN_SLT_FREE, ~0ULL, 0, 0);
    }
    end = std::max(end, sltEnd(e));
  }
  *completed = (slt.status == QRN_SLT_BUILDING);
}

void sltAllocCheck()
{
  ULONG store   = qrntGetDefaultStore();
  ULONG cl      = qrntGetClusterSize(store);
  ULN64 logical = qrntGetLogicalSize(store);
  ULONG n       = slt.entries;
  ULN64 probed  = 0;
  ULN64 timer   = 0;
  BOOL  aborted = FALSE;

  if (qrna->sltCheck)
  {
    ULN64 total = 0;

    for (ULONG i = 0; i < n; i++)
    {
      if (slt.lsni[i].size != ~0ULL) total += slt.lsni[i].size;
    }
    OvPrint(" Checking allocation for all %u areas (Use <Esc> to skip the allocation check)\n", n);
    qrnProgressInit(0, total, 0, "Sector:", "ALLOC checked", QRNP_BAR | QRNP_PERCENT, 1);
  }
  for (ULONG i = 0; (i < n) && (slt.status == QRN_SLT_BUILDING); i++)
  {
    LSNI &e = slt.lsni[i];

    if ((aborted = OvAbort()))
    {
      break;
    }
    if ((cl == 0) || (e.type == QRN_SLT_BEYOND) || (e.size == 0) || (e.size == ~0ULL))
    {
      continue;
    }
    BOOL  freeArea = ((e.type & 0x7F) == QRN_SLT_FREE);
    ULN64 stop     = std::min<ULN64>((sltEnd(e) < e.start) ? ~0ULL : sltEnd(e), logical);

    for (ULN64 lsn = e.start; lsn < stop; lsn += cl)
    {
      BOOL used = sltAllocated(lsn);

      probed += cl;
      if (freeArea && used)
      {
        e.flags |= QRN_SLT_ALLOC_NO_LINK;
        break;                                 // the flag is set: more probes change nothing
      }
      if (!freeArea && !used)
      {
        e.flags |= QRN_SLT_LINK_NO_ALLOC;
        break;
      }
    }
    if (qrna->sltCheck && OvTmrTimerExpired(timer))
    {
      qrnProgressShow(probed, 0, 0, nullptr);
      timer = OvTmrSetTimer(SLT_TIMER_NSEC);
    }
  }
  if (qrna->sltCheck)
  {
    qrnProgressTerm();
    if (aborted)
    {
      qrnSz64Bps("Abort! Checked ALLOC upto : ", probed, qrntGetSectorSize(store), "  ");
      qrnX10("last used sector is : ", qrna->lastAllocated, "", "\n");
    }
  }
}

void sltSplit()
{
  ULONG store   = qrntGetDefaultStore();
  ULONG cl      = qrntGetClusterSize(store);
  ULN64 logical = qrntGetLogicalSize(store);
  ULONG n       = slt.entries;

  sltWinStatus("Check : Analysing allocation errors ...");
  if (cl == 0)
  {
    cl = 1;
  }
  for (ULONG i = 0; (i < n) && (slt.status == QRN_SLT_BUILDING) && !OvAbort(); i++)
  {
    if (((slt.lsni[i].type & 0x7F) != QRN_SLT_FREE) || !(slt.lsni[i].flags & QRN_SLT_ALLOC_NO_LINK))
    {
      continue;
    }
    slt.lsni[i].flags &= ~QRN_SLT_ALLOC_NO_LINK;
    if (slt.lsni[i].size == ~0ULL)
    {
      continue;
    }

    // A free area sized from a damaged field can reach far past the store:
    // split only what the store holds, a cluster per question.
    ULN64 start = slt.lsni[i].start;
    ULN64 size  = slt.lsni[i].size;
    ULN64 end   = (start + size < start) ? logical : std::min<ULN64>(start + size, logical);
    ULN64 pos   = start;
    ULN64 piece = pos;

    while (pos < end)
    {
      if (!sltAllocated(pos))
      {
        pos += cl;
        continue;
      }
      ULN64 run = pos;

      if (pos > piece)
      {
        qrnSlTableAdd(piece, pos - piece, QRN_SLT_FREE, ~0ULL, 0, 0);
      }
      while ((pos < end) && sltAllocated(pos))
      {
        pos += cl;
      }
      pos = std::min(pos, end);
      qrnSlTableAdd(run, pos - run, QRN_SLT_LOST, ~0ULL, 0, QRN_SLT_ALLOC_NO_LINK);
      piece = pos;
    }
  }
}

// Highest area end up to each entry: how far back the find must look.
void sltBuildReach()
{
  ULONG n   = slt.entries;
  ULN64 top = 0;

  for (ULONG i = 0; i < n; i++)
  {
    const LSNI &e = slt.lsni[i];

    if ((e.size != ~0ULL) && (sltEnd(e) > e.start))
    {
      top = std::max(top, sltEnd(e));
    }
    slt.reach[i] = top;
  }
  slt.reachOk = TRUE;
}
}

ULONG qrnSlTableStatus(ULONG *areas)
{
  if (areas != nullptr)
  {
    *areas = slt.entries;
  }
  return slt.status;
}

const LSNI *qrnSlTableEntry(ULONG index)
{
  return ((slt.lsni != nullptr) && (index < slt.entries)) ? &slt.lsni[index] : nullptr;
}

ULONG qrnSlTableCapacity()
{
  return slt.size;
}

void qrnSlTableReset()
{
  ENTER();
  if (slt.status == QRN_SLT_BUILDING)
  {
    slt.status = QRN_SLT_ABORTING;
    while (slt.status == QRN_SLT_ABORTING)
    {
      (void)OvSleepMsec(SLT_WAIT_MSEC);
    }
  }
  sltFree();
  slt.status = QRN_SLT_NONE;
  VRETURN();
}

void qrnSlTableCreate(void *modeRecord)
{
  ULONG capacity = std::max<ULONG>(qrna->sltSizeHint, QRN_SLT_MIN_SIZE);
  ULN64 sectors  = qrntGetLogicalSize(qrntGetDefaultStore());
  ULONG rc;
  BOOL  walked = FALSE;

  ENTER();
  // the hint comes from on-disk counts: a damaged one must not ask for more
  // entries than the volume has sectors to describe
  if ((sectors != 0) && ((ULN64)capacity > sectors + QRN_SLT_MIN_SIZE))
  {
    capacity = (ULONG)std::min<ULN64>(sectors + QRN_SLT_MIN_SIZE, capacity);
  }
  sltWinStatus("Check : Creating Sector Lookup Table ...");
  sltFree();
  for (ULONG attempt = 0; attempt < SLT_ALLOC_TRIES; attempt++)
  {
    slt.lsni  = (LSNI *)OvAllocMemory((size_t)capacity + 1, sizeof(LSNI));
    slt.reach = (ULN64 *)OvAllocMemory((size_t)capacity + 1, sizeof(ULN64));
    if ((slt.lsni != nullptr) && (slt.reach != nullptr))
    {
      break;
    }
    sltFree();
    if ((ULN64)capacity * 6 <= 706)
    {
      break;
    }
    capacity = (ULONG)((ULN64)capacity * 6 / 7);
  }
  if (slt.lsni == nullptr)
  {
    OvPrint("\nError allocating SLT buffer memory\n");
    VRETURN();
  }
  slt.size      = capacity;
  slt.entries   = 0;
  slt.fsSectors = 0;
  slt.done      = 0;
  slt.lsni[0].start = ~0ULL;
  slt.status    = QRN_SLT_BUILDING;
  qrnSlTableAdd(0, 1, QRN_SLT_BOOT, ~0ULL, 0, (qrna->DirtyStatus == QRN_DIRTY_DIRTY) ? QRN_SLT_DIRTY : 0);

  rc = (qrna->FsSltBuild != nullptr) ? qrna->FsSltBuild(0, 0, nullptr, modeRecord) : rc_pending;
  if (slt.fsSectors != 0)
  {
    qrnProgressTerm();
  }
  slt.fsSectors = 0;
  sltWinStatus(nullptr);
  sltWinStatus("Check : Sorting dir+files info ...");
  sltSort();
  if (rc == rc_ok)
  {
    sltFreeSpaceWalk(&walked);
  }
  if (walked)
  {
    OVA_OPTION *c = OvaGetOption(OVA_SEL_CURRENT, 'c');

    sltWinStatus("Check : Sorting incl freespace ...");
    sltSort();
    if (((c != nullptr) && OvaOptionYes(OVA_SEL_CURRENT, 'c')) || (OvaGetOption(OVA_SEL_CURRENT, 'm') != nullptr))
    {
      sltAllocCheck();
      sltSplit();
      sltSort();
    }
    OvCancelAbort();
    slt.status = QRN_SLT_READY;
  }
  else
  {
    slt.status = (slt.status == QRN_SLT_ABORTING) ? QRN_SLT_NONE : QRN_SLT_READY;
  }
  sltWinStatus("Check : SLT-build finished");
  sltWinStatus(nullptr);
  VRETURN();
}

ULONG qrnSlTableFsInit(ULN64 sectors)
{
  slt.done      = 0;
  slt.fsSectors = sectors;
  qrnProgressInit(0, std::max<ULN64>(sectors, 1), 0, "Sector:", "in SLT", QRNP_BAR | QRNP_PERCENT, 1);
  return slt.size;
}

void qrnSlTableAdd(ULN64 start, ULN64 size, BYTE type, ULN64 ref, USHORT info, ULONG flags)
{
  ULONG n = slt.entries;

  if (slt.lsni == nullptr)
  {
    return;
  }
  if (slt.fsSectors != 0)
  {
    slt.done += size;
    qrnProgressShow(slt.done, 0, n, "#:");
  }
  if (n + 1 < slt.size)
  {
    slt.lsni[n] = LSNI{start, size, ref, flags, type, info};
    slt.entries = ++n;
    slt.reachOk = FALSE;
  }
  else
  {
    sltSetOverflow();
  }
  slt.lsni[n].start = ~0ULL;
}

ULONG qrnSlTableSpaceAdd(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags)
{
  for (ULONG i = 0; (space != nullptr) && (i < chunks); i++)
  {
    if ((space[i].start == -1) || (space[i].start == QRN_SPARSE_LSN))
    {
      continue;
    }
    qrnSlTableAdd((ULN64)space[i].start, space[i].size,
                  (type == QRN_SLT_OWNTYPE) ? (BYTE)(space[i].info & 0xFF) : type, ref, info, flags);
  }
  return slt.entries;
}

void qrnSlTableListSn32(const ULONG *list, ULONG count, ULONG unit, BYTE type, ULONG ref, USHORT info, ULONG flags)
{
  ULONG i = 0;

  while ((list != nullptr) && (i < count))
  {
    ULONG first = i;

    while ((i + 1 < count) && ((ULN64)list[i + 1] == (ULN64)list[i] + unit))
    {
      i++;
    }
    qrnSlTableAdd(list[first], (ULN64)(i - first + 1) * unit, type, (ref == 0xFFFFFFFF) ? ~0ULL : ref, info, flags);
    i++;
  }
}

// A plain lookup walks from entry 0 over every area starting at or before
// the LSN.  The same answer comes from the last such area backwards, as far
// as the highest end of the areas before still reaches past the LSN; on
// the way back an area of equal size replaces the best one, so the lowest
// start wins as in the forward walk.
BOOL qrnSlTableFind(ULN64 lsn, ULN64 *reference, USHORT *info, BYTE *type, ULONG *index)
{
  ULONG n = slt.entries;
  LLONG best = -1;

  if (index != nullptr)
  {
    *index = 0xFFFFFFFF;
  }
  if ((lsn == ~0ULL) || (slt.lsni == nullptr) || (n == 0) || (lsn < slt.lsni[0].start))
  {
    return FALSE;
  }
  if (!slt.reachOk)
  {
    sltBuildReach();
  }
  const LSNI *e    = slt.lsni;
  ULONG       last = (ULONG)(std::upper_bound(e, e + n, lsn, [](ULN64 v, const LSNI &a) { return v < a.start; }) - e) - 1;

  if (index != nullptr)
  {
    *index = last;
  }
  for (LLONG i = last; (i >= 0) && (slt.reach[i] > lsn); i--)
  {
    if (sltContains(e[i], lsn) && ((best < 0) || (e[i].size <= e[best].size)))
    {
      best = i;
    }
  }
  if (best < 0)
  {
    return FALSE;
  }
  if (reference != nullptr) *reference = e[best].ref;
  if (info != nullptr)      *info      = e[best].info;
  if (type != nullptr)      *type      = e[best].type;
  return TRUE;
}

// Every cluster probe of the area's first part reports free.
static BOOL qrnSlTableCopyFree(const LSNI &area, ULN64 wanted, ULONG cluster)
{
  ULN64 size = area.size;                     // a packed field: no reference to it
  ULN64 span = std::min(wanted, size);

  if (qrna->FsAllocated == nullptr)
  {
    return FALSE;
  }
  for (ULN64 off = 0; off < span; off += cluster)
  {
    if (qrna->FsAllocated(area.start + off, 0, nullptr, nullptr) != 0)
    {
      return FALSE;
    }
  }
  return TRUE;
}

BOOL qrnSlTableSearchFree(ULN64 wanted, ULONG cluster, ULONG maxChunks, ULONG *used, S_SPACE *chunks)
{
  ULONG n = slt.entries;

  ENTER();
  if ((chunks == nullptr) || (maxChunks == 0) || (slt.lsni == nullptr))
  {
    BRETURN(FALSE);
  }
  if (cluster == 0)
  {
    cluster = 1;
  }
  memset(chunks, 0, (size_t)maxChunks * sizeof(S_SPACE));
  auto take = [&](ULONG slot, ULONG i) -> BOOL {
    if (!qrnSlTableCopyFree(slt.lsni[i], wanted, cluster))
    {
      return FALSE;
    }
    chunks[slot] = S_SPACE{(LLONG)slt.lsni[i].start, slt.lsni[i].size, i, 0};
    return TRUE;
  };
  for (ULONG i = 0; (i < n) && !OvAbort(); i++)
  {
    const LSNI &e = slt.lsni[i];

    if (((e.type & 0x7F) != QRN_SLT_FREE) || (e.size < cluster) || (e.size == ~0ULL))
    {
      continue;
    }
    if (chunks[0].size >= wanted)
    {
      if ((e.size >= wanted) && (e.size < chunks[0].size))
      {
        (void)take(0, i);                      // better fit
      }
    }
    else if (e.size > chunks[maxChunks - 1].size)
    {
      if (take(maxChunks - 1, i))
      {
        std::stable_sort(chunks, chunks + maxChunks, [](const S_SPACE &a, const S_SPACE &b) { return a.size > b.size; });
      }
    }
  }
  for (ULONG i = 0; i < maxChunks; i++)
  {
    ULN64 rounded = chunks[i].size - (chunks[i].size % cluster);

    if (rounded < wanted)
    {
      chunks[i].size = rounded;
      wanted        -= rounded;
      continue;
    }
    // the last part in whole clusters: the sectors after it stay free as a
    // whole cluster-aligned area
    chunks[i].size = ((wanted + cluster - 1) / cluster) * cluster;
    if (used != nullptr)
    {
      *used = i + 1;
    }
    BRETURN(TRUE);
  }
  BRETURN(FALSE);
}

void qrnSlTableAllocate(ULN64, ULONG cluster, ULONG count, BYTE type, ULN64 ref, USHORT info, S_SPACE *chunks)
{
  ENTER();
  if (cluster == 0)
  {
    cluster = 1;
  }
  for (ULONG i = 0; (chunks != nullptr) && (i < count); i++)
  {
    if ((chunks[i].size == 0) || (chunks[i].index >= slt.entries))
    {
      continue;
    }
    ULN64 start  = slt.lsni[chunks[i].index].start;
    ULN64 size   = slt.lsni[chunks[i].index].size;
    ULN64 record = std::min(chunks[i].size, size);

    slt.lsni[chunks[i].index].size = record;
    slt.lsni[chunks[i].index].type = type;
    slt.lsni[chunks[i].index].ref  = ref;
    if (size > record)
    {
      qrnSlTableAdd(start + record, size - record, QRN_SLT_FREE, ~0ULL, info, 0);
    }
    if (qrna->FsSetAlloc != nullptr)
    {
      static char set[] = "s";

      for (ULN64 off = 0; off < record; off += cluster)
      {
        (void)qrna->FsSetAlloc(start + off, 0, set, nullptr);
      }
    }
  }
  sltSort();
  VRETURN();
}

ULONG qrnSltRange2List(ULONG perArea, ULN64 first, ULN64 size, ULONG mask, BOOL useRef, char selector)
{
  ULONG n = slt.entries;

  ENTER();
  for (ULONG i = 0; (slt.lsni != nullptr) && (i < n); i++)
  {
    const LSNI &e = slt.lsni[i];

    if ((e.start < first) || (e.start - first >= size))
    {
      continue;
    }
    if (((mask != 0) && !(mask & e.flags)) || !sltTypeMatches(e.type, selector))
    {
      continue;
    }
    ULN64 from = useRef ? e.ref : e.start;

    for (ULONG s = 0; s < perArea; s++)
    {
      (void)qrnAdd2List(from + s, 0);
    }
  }
  RETURN(rc_ok);
}

static void sltFlagLines(ULONG flags, const char *lead)
{
  if (flags & QRN_SLT_LINK_NO_ALLOC) OvPrint("%sArea in FS-administration but allocation not set\n", lead);
  if (flags & QRN_SLT_ALLOC_NO_LINK) OvPrint("%sAllocation set but area not in FS-administration\n", lead);
  if (flags & QRN_SLT_DIRTY)         OvPrint("%sFilesystem is marked DIRTY or MOUNTED (in use)\n", lead);
  if ((flags & ~(QRN_SLT_LINK_NO_ALLOC | QRN_SLT_ALLOC_NO_LINK | QRN_SLT_DIRTY)) && (qrna->FsDispError != nullptr))
  {
    (void)qrna->FsDispError(flags, 0, (char *)lead, nullptr);
  }
}

ULONG qrnSlTableDisplay(ULONG first, ULONG lines, char selector, ULONG mask, BOOL verbose, BOOL path, ULONG *listed)
{
  ULONG  n        = slt.entries;
  USHORT bps      = qrntGetSectorSize(qrntGetDefaultStore());
  ULONG  detected = 0;
  ULONG  shown    = 0;
  ULONG  errors   = 0;
  ULONG  lostNr = 0, unallocNr = 0;
  ULN64  lostSize = 0, unallocSize = 0;
  ULONG  i;
  char   what[32];

  ENTER();
  if (first == 0)
  {
    OvPrint("\nDisplay Sector Lookup Table in %s format.\n", verbose ? "verbose" : "compact");
    OvPrint("%s%-10u%s of %10u ", ansi[QRN_TC_GREEN], n, ansi[OV_ANSI_RESET], slt.size);
  }
  else
  {
    OvPrint("%25s", "");
  }
  if (selector == '*')      snprintf(what, sizeof(what), "all area types");
  else if (selector == '+') snprintf(what, sizeof(what), "all but 'H' areas");
  else                      qrnSectorTypeAsAscii((BYTE)selector, what);
  OvPrint("at %s%-10u%s   Showing: %s", ansi[QRN_TC_GREEN], first, ansi[OV_ANSI_RESET],
          ((mask != 0) && verbose) ? "Errors matching: " : what);
  if (mask != 0)
  {
    OvPrint("%s0x%s%8.8X%s", "", ansi[QRN_TC_YELLOW], mask, ansi[OV_ANSI_RESET]);
  }
  OvPrint("\n\nSector-nr  Reference +info Sectors in area, size    Containing         %s\n",
          (mask != 0) ? "" : (path ? "Error or Path+Filename" : "Error codes"));
  OvPrint("========== =============== ======================== =================  %s\n",
          (mask != 0) ? "" : (path ? "======================" : "==========="));
  for (i = first; (i < n) && (shown < lines) && !OvAbort(); i++)
  {
    const LSNI &e = slt.lsni[i];
    char        desc[32];
    char        size[64] = "";

    if (e.flags != 0)
    {
      detected++;
    }
    if (((mask != 0) && !(mask & e.flags)) || !sltTypeMatches(e.type, selector))
    {
      continue;
    }
    shown++;
    if (e.flags != 0)
    {
      errors++;
      if (e.flags & QRN_SLT_ALLOC_NO_LINK) { lostNr++;    lostSize    += e.size; }
      if (e.flags & QRN_SLT_LINK_NO_ALLOC) { unallocNr++; unallocSize += e.size; }
    }
    qrnSectorTypeAsAscii(e.type, desc);
    (void)qrntrSz64Bps(size, "", (e.size == ~0ULL) ? 0 : e.size, bps, "");
    OvPrint("%10llX ", (unsigned long long)e.start);
    if (e.ref == ~0ULL) OvPrint("none           ");
    else                OvPrint("%10llX", (unsigned long long)e.ref);
    if ((e.ref != ~0ULL) && (e.info & 0x8000)) OvPrint(" %s%4.4hx%s", ansi[QRN_TC_YELLOW], (USHORT)(e.info & 0x7FFF), ansi[OV_ANSI_RESET]);
    else if (e.ref != ~0ULL)                   OvPrint("     ");
    OvPrint(" %s %-17.17s", size, desc);
    if (e.flags != 0)
    {
      OvPrint("  %s%8.8X%s", ansi[QRN_TC_RED], e.flags, ansi[OV_ANSI_RESET]);
    }
    if (!verbose)
    {
      OvPrint("\n");
      continue;
    }
    OvPrint(path ? " " : "\n");
    ULONG rc = rc_pending;

    if (qrna->FsFileInfo != nullptr)
    {
      // The handler leaves the file's path in the lead, and may write
      // its columns into the selection.
      char lead[QRN_MAXPATH];
      char sel[QRN_MAXPATH] = "";

      snprintf(lead, sizeof(lead), "%s", path ? ":" : "     LSN info: ");
      rc = qrna->FsFileInfo(e.start, 0, sel, lead);
      if ((rc != rc_ok) && (e.ref != ~0ULL))
      {
        snprintf(lead, sizeof(lead), "%s", path ? ":" : "     Ref info: ");
        sel[0] = 0;
        rc = qrna->FsFileInfo(e.ref, e.info, sel, lead);
      }
    }
    if (path && (rc != rc_ok))
    {
      OvPrint("\n");
    }
    if ((mask != 0) || !path)
    {
      sltFlagLines(e.flags, "       - ");
    }
  }
  if (listed != nullptr)
  {
    *listed = errors;
  }
  if (i < n)
  {
    RETURN(i);
  }
  if (verbose)
  {
    OvPrint("\nTotal errors/warnings detected:   %u", detected);
    if (errors < detected)
    {
      OvPrint(",  listed %u", errors);
    }
    OvPrint("\n");
    if ((mask & QRN_SLT_ALLOC_NO_LINK) && (lostNr != 0))
    {
      OvPrint("Areas allocated but not linked:   %u", lostNr);
      qrnSz64Bps(", size ", lostSize, bps, "\n");
    }
    if ((mask & QRN_SLT_LINK_NO_ALLOC) && (unallocNr != 0))
    {
      OvPrint("Areas linked but not allocated:   %u", unallocNr);
      qrnSz64Bps(", size ", unallocSize, bps, "\n");
    }
  }
  RETURN(0U);
}

void qrnSlTableStatusString(char *text)
{
  ULONG status = slt.status;

  if (status == QRN_SLT_NONE)
  {
    text[0] = 0;
    return;
  }
  sprintf(text, "SLT: %u%s", (ULONG)slt.entries,
          (status == QRN_SLT_OVERFLOW) ? " ERR" : (status == QRN_SLT_BUILDING) ? " UPD" : "");
}

void qrnGetSltStatusString(char *text, const char *label)
{
  ULONG       status = slt.status;
  const char *word;

  if ((label != nullptr) && (status != QRN_SLT_READY))
  {
    sprintf(text, "SLT Areas: %-10u %-16.16s  status: ", (ULONG)slt.entries, label);
  }
  else
  {
    sprintf(text, "SLT Areas: %-10u index: %-9u  status: ", (ULONG)slt.entries, nav.sltPos);
  }
  switch (status)
  {
    case QRN_SLT_READY:    word = "Ready for action"; break;
    case QRN_SLT_BUILDING: word = "Being built now";  break;
    case QRN_SLT_OVERFLOW: word = "Table Overflow!";  break;
    case QRN_SLT_ABORTING: word = "Aborting build!";  break;
    case QRN_SLT_NONE:     word = "To be built ...";  break;
    default:               word = "Unknown!";         break;
  }
  strcat(text, word);
}

ULONG qrnSltPrepareNameLookup()
{
  ULONG rc = rc_ok;

  ENTER();
  OvPrint("\n");
  switch (qrna->fsMode)
  {
    case QRNFS_EXT: case QRNFS_FAT: case QRNFS_HFS: case QRNFS_JFS: case QRNFS_EFAT:
      if (qrna->FsNpBuild != nullptr)
      {
        OvPrint("Update cache for Filename/Parent-dir lookup (<Esc> aborts), please wait ...\n");
        rc = qrna->FsNpBuild(0, 0, nullptr, nullptr);
      }
      else if (slt.status != QRN_SLT_READY)
      {
        OvPrint("Building SLT for filename lookup, please wait ...\n");
        qrna->sltCheck = 1;
        qrnSlTableCreate(qrna->modeRecord);
        OvPrint("\n\n");
      }
      OvCancelAbort();
      break;

    default:
      break;
  }
  RETURN(rc);
}

// The store's sector information shows where the lookup table found a sector.
static const bool qrnSltViewsRegistered = [] {
  qrntViews.sltStatus = qrnSlTableStatus;
  qrntViews.sltFind   = qrnSlTableFind;
  return true;
}();
