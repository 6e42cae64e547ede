// Sector-space services.  Part transfers move runs of consecutive sectors
// per store call; a run that fails is read again sector by sector so that
// the result is the one a sector-by-sector walk gives.
#include "tools/sspace.h"

#include "lib/firstuse.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocrange.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/toolcolor.h"
#include "tools/wipe.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace
{
constexpr ULONG SS_RUN_BYTES    = 1024 * 1024;     // largest run a save or part transfer moves at once
constexpr ULONG SS_COPY_DEFAULT = 256 * 1024;      // copy buffer, bytes
constexpr ULONG SS_COPY_LIMIT   = 64 * 1024 * 1024;

// The lookup cache of qrnSspaceRsn2Lsn.  Besides the array address it keeps
// the chunk count and the cached chunk itself, so that another space built
// at the same address, or a changed one, is not taken for the old one.
struct SsCache
{
  const S_SPACE *space = nullptr;
  ULONG          chunks = 0;
  ULONG          index  = 0;
  ULN64          base   = 0;
  LLONG          start  = 0;
  ULN64          size   = 0;
} ssCache;

// The run buffer of the file save, allocated once: a save of many small
// files would otherwise allocate and clear a megabyte for every one.
BYTE  *ssSaveBuf   = nullptr;
size_t ssSaveBytes = 0;

BYTE *ssSaveBuffer(size_t bytes)
{
  if (ssSaveBytes < bytes)
  {
    OvFreeAligned(ssSaveBuf);
    ssSaveBytes = ((ssSaveBuf = (BYTE *)OvAllocAligned(bytes / 512, 512)) != nullptr) ? bytes : 0;
  }
  return ssSaveBuf;
}

// The host folders the saves made: a file goes into a folder made before
// without asking for it again.  One removed meanwhile is made again when
// the file cannot be created in it.
QrnFirstUse<std::unordered_set<std::string>> ssFolders;

// The links the saves made: a folder is never made through one, so a
// tree that holds a link and a folder of one name writes nothing where the
// link points.
QrnFirstUse<std::unordered_set<std::string>> ssLinks;

BOOL ssThroughLink(const char *path)
{
  if (ssLinks->empty())
  {
    return FALSE;
  }
  std::string p = path;

  for (size_t at = p.find('/', 1); ; at = p.find('/', at + 1))
  {
    if (ssLinks->count(p.substr(0, at)) != 0)
    {
      return TRUE;
    }
    if (at == std::string::npos)
    {
      return FALSE;
    }
  }
}

ULONG ssMakeFolder(const char *path)
{
  if (ssThroughLink(path))
  {
    errno = ELOOP;
    return OvRcFromErrno();
  }
  if (ssFolders->count(path) != 0)
  {
    return rc_ok;
  }
  ULONG rc = qrnRecoverMakeFolder(path);

  if (rc == rc_ok)
  {
    if (ssFolders->size() >= 65536)
    {
      ssFolders->clear();
    }
    ssFolders->insert(path);
  }
  return rc;
}

inline ULONG ssStore() { return qrntGetDefaultStore(); }
inline USHORT ssBps()  { USHORT b = qrntGetSectorSize(ssStore()); return (b != 0) ? b : 512; }

inline BOOL ssSparse(const S_SPACE &c) { return c.start == QRN_SPARSE_LSN; }

// A new file beside a taken name: "stem (2).ext", "stem (3).ext" and so on,
// created exclusively like the first try; out gets the name used.
int ssOpenUnique(const char *taken, char *out, size_t size)
{
  const char *slash = strrchr(taken, '/');
  const char *dot   = strrchr((slash != nullptr) ? slash + 1 : taken, '.');

  if ((dot == nullptr) || (dot == ((slash != nullptr) ? slash + 1 : taken)))
  {
    dot = taken + strlen(taken);           // no extension, or a name that starts with its dot
  }
  for (int n = 2; n < 10000; n++)
  {
    if (snprintf(out, size, "%.*s (%d)%s", (int)(dot - taken), taken, n, dot) >= (int)size)
    {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = open(out, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

    if ((fd >= 0) || ((errno != EEXIST) && (errno != ELOOP)))
    {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// Chunk index and offset of an RSN; FALSE past the end.
BOOL ssLocate(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG *index, ULN64 *offset)
{
  if (space == nullptr)
  {
    return FALSE;
  }
  for (ULONG i = 0; i < chunks; i++)
  {
    if (rsn < space[i].size)
    {
      *index  = i;
      *offset = rsn;
      return TRUE;
    }
    rsn -= space[i].size;
  }
  return FALSE;
}

ULONG ssClusterSize(const QRNISPACE *is)
{
  ULONG cl = (is->clsize != 0) ? is->clsize : qrntGetClusterSize(ssStore());
  return (cl != 0) ? cl : 1;
}

// Calls work for every piece of the space from rsn to its end; the first
// non-zero result ends the walk.
template <typename F>
ULONG ssWalkTail(QRNISPACE *is, ULN64 rsn, F work)
{
  ULONG rc = rc_ok;

  if ((is == nullptr) || (is->space == nullptr))
  {
    return rc_ok;
  }
  for (ULONG i = 0; (i < is->chunks) && (rc == rc_ok); i++)
  {
    const S_SPACE &c = is->space[i];

    if (rsn >= c.size)
    {
      rsn -= c.size;
      continue;
    }
    rc  = work(c, rsn, c.size - rsn);
    rsn = 0;
  }
  return rc;
}
}

const char *qrnXattrDescription(USHORT kind)
{
  switch (kind)
  {
    case QRN_EA_UNIX: return "Linux or OSX";
    case QRN_EA_OS2:  return "OS/2 EA data";
    default:          return "Not present!";
  }
}

ULN64 qrnSspaceSectors(BOOL skipSparse, ULONG chunks, const S_SPACE *space)
{
  ULN64 total = 0;

  if (space == nullptr)
  {
    return 0;
  }
  for (ULONG i = 0; i < chunks; i++)
  {
    if (!(skipSparse && ssSparse(space[i])))
    {
      total += space[i].size;
    }
  }
  return total;
}

void qrnSspaceForget(const S_SPACE *space)
{
  if ((space == nullptr) || (space == ssCache.space))
  {
    ssCache = SsCache{};
  }
}

ULN64 qrnSspaceRsn2Lsn(ULONG chunks, const S_SPACE *space, ULN64 rsn)
{
  ULONG i    = 0;
  ULN64 base = 0;

  if (space == nullptr)
  {
    return QRN_NO_LSN;
  }
  if ((space == ssCache.space) && (chunks == ssCache.chunks) && (ssCache.index < chunks) &&
      (space[ssCache.index].start == ssCache.start) && (space[ssCache.index].size == ssCache.size) &&
      (rsn >= ssCache.base))
  {
    i    = ssCache.index;
    base = ssCache.base;
  }
  for (; i < chunks; i++)
  {
    if (rsn - base < space[i].size)
    {
      ssCache = SsCache{space, chunks, i, base, space[i].start, space[i].size};
      return ssSparse(space[i]) ? (ULN64)QRN_SPARSE_LSN : (ULN64)space[i].start + (rsn - base);
    }
    base += space[i].size;
  }
  return QRN_NO_LSN;
}

ULN64 qrnSspaceLsn2Rsn(ULONG chunks, const S_SPACE *space, ULN64 lsn)
{
  ULN64 before = 0;

  if (space == nullptr)
  {
    return QRN_NO_LSN;
  }
  for (ULONG i = 0; i < chunks; i++)
  {
    if (!ssSparse(space[i]) && (lsn >= (ULN64)space[i].start) && (lsn - (ULN64)space[i].start < space[i].size))
    {
      return before + (lsn - (ULN64)space[i].start);
    }
    before += space[i].size;
  }
  return QRN_NO_LSN;
}

// Calls part for each run of sectors from rsn on, at most maxRun sectors
// and never across a chunk: part(chunk, LSN of the run, sectors, offset of
// the run in sectors from the first).  245 past the end of the space.
template <typename F>
static ULONG ssEachRun(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG count, ULONG maxRun, F part)
{
  ULONG done = 0;
  ULONG index;
  ULN64 offset;
  ULONG rc;

  while (done < count)
  {
    if (!ssLocate(chunks, space, rsn + done, &index, &offset))
    {
      return rc_psn_limit;
    }
    const S_SPACE &c = space[index];
    ULONG          n = (ULONG)std::min<ULN64>({(ULN64)(count - done), c.size - offset, (ULN64)maxRun});

    if ((rc = part(c, (ULN64)c.start + offset, n, done)) != rc_ok)
    {
      return rc;
    }
    done += n;
  }
  return rc_ok;
}

ULONG qrnSspaceReadFilePart(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG count, BYTE *buf)
{
  ULONG  store = ssStore();
  USHORT bps   = ssBps();
  ULONG  rc;

  ENTER();
  rc = ssEachRun(chunks, space, rsn, count, SS_RUN_BYTES / bps, [&](const S_SPACE &c, ULN64 lsn, ULONG n, ULONG at) -> ULONG {
    BYTE *to = buf + (size_t)at * bps;

    if (ssSparse(c))
    {
      memset(to, 0, (size_t)n * bps);
      return rc_ok;
    }
    if (qrntReadLsn(store, lsn, n, to) == rc_ok)
    {
      return rc_ok;
    }
    for (ULONG s = 0; s < n; s++)               // the first failing sector decides
    {
      ULONG r = qrntReadLsn(store, lsn + s, 1, to + (size_t)s * bps);

      if (r != rc_ok)
      {
        return r;
      }
    }
    return rc_ok;
  });
  if (rc == rc_psn_limit)
  {
    rc = qrntReadLsn(store, QRN_NO_LSN, 1, buf);  // what the store says for the missing LSN
  }
  RETURN(rc);
}

ULONG qrnSspaceWriteFilePart(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG count, const BYTE *buf)
{
  ULONG  store = ssStore();
  USHORT bps   = ssBps();

  ENTER();
  RETURN(ssEachRun(chunks, space, rsn, count, SS_RUN_BYTES / bps, [&](const S_SPACE &c, ULN64 lsn, ULONG n, ULONG at) -> ULONG {
    return ssSparse(c) ? (ULONG)rc_write_fault : qrntWriteLsn(store, lsn, n, buf + (size_t)at * bps);
  }));
}

ULONG qrnSspaceWipeFilePart(ULONG chunks, const S_SPACE *space, ULN64 rsn, ULONG count,
                            const BYTE *pattern, USHORT length)
{
  USHORT bps = ssBps();
  // each sector starts the pattern afresh: a run is the same only when the
  // pattern divides the sector
  ULONG  run = ((length != 0) && ((bps % length) == 0)) ? SS_RUN_BYTES / bps : 1;

  ENTER();
  RETURN(ssEachRun(chunks, space, rsn, count, run, [&](const S_SPACE &c, ULN64 lsn, ULONG n, ULONG) -> ULONG {
    if (ssSparse(c))
    {
      return rc_write_fault;
    }
    ULONG rc = qrnWipeArea(lsn, n, 0, "", FALSE, pattern, length);

    OvCancelAbort();
    return rc;
  }));
}

void qrnSspaceRsn2Info(ULONG chunks, S_SPACE *space)
{
  ULN64 rsn = 0;

  if (space == nullptr)
  {
    return;
  }
  for (ULONG i = 0; i < chunks; i++)
  {
    space[i].info = (ULONG)rsn;
    rsn += space[i].size;
  }
}

ULONG qrnSspaceCopyData(ULONG srcChunks, S_SPACE *src, ULONG dstChunks, S_SPACE *dst)
{
  ULONG  store = ssStore();
  USHORT bps   = ssBps();
  ULONG  bufSectors;
  BYTE  *buf;
  ULN64  total;
  ULN64  rsn = 0;
  ULONG  si  = 0;
  ULONG  di  = 0;
  ULN64  sLeft;
  ULN64  dLeft;
  ULONG  rc = rc_ok;

  ENTER();
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  bufSectors = qrnGetBufferSize(SS_COPY_DEFAULT / bps, SS_COPY_LIMIT / bps);
  if (bufSectors == 0)
  {
    bufSectors = SS_COPY_DEFAULT / bps;
  }
  if ((buf = (BYTE *)OvAllocMemory(bufSectors, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  total = qrnSspaceSectors(FALSE, srcChunks, src);
  if (qrnSspaceSectors(FALSE, dstChunks, dst) < total)
  {
    rc = rc_invalid_data;
  }
  else
  {
    qrnSspaceRsn2Info(srcChunks, src);
    qrnSspaceRsn2Info(dstChunks, dst);
    sLeft = (srcChunks != 0) ? src[0].size : 0;
    dLeft = (dstChunks != 0) ? dst[0].size : 0;
    while ((rsn < total) && (rc == rc_ok))
    {
      while ((sLeft == 0) && (si + 1 < srcChunks)) sLeft = src[++si].size;
      while ((dLeft == 0) && (di + 1 < dstChunks)) dLeft = dst[++di].size;
      ULONG n = (ULONG)std::min<ULN64>({sLeft, dLeft, (ULN64)bufSectors});

      if (n == 0)
      {
        break;
      }
      if ((rc = qrnSspaceReadFilePart(srcChunks, src, rsn, n, buf)) == rc_ok)
      {
        rc = qrnSspaceWriteFilePart(dstChunks, dst, rsn, n, buf);
      }
      rsn   += n;
      sLeft -= n;
      dLeft -= n;
    }
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

ULONG qrnSspaceUpdateSize(QRNISPACE *is, ULN64 sectors, BOOL extend)
{
  ULN64 total = 0;

  ENTER();
  if ((is == nullptr) || (is->chunks == 0) || (is->space == nullptr))
  {
    RETURN(rc_ok);
  }
  qrnSspaceForget(is->space);
  for (ULONG i = 0; i < is->chunks; i++)
  {
    if (total + is->space[i].size >= sectors)
    {
      is->space[i].size = sectors - total;
      is->chunks        = i + 1;
      RETURN(rc_ok);
    }
    total += is->space[i].size;
  }
  if (extend)
  {
    is->space[is->chunks - 1].size += sectors - total;
  }
  RETURN(rc_ok);
}

ULONG qrnSetAllocForSpace(QRNISPACE *is, ULN64 rsn, BOOL set)
{
  ULONG cl = (is != nullptr) ? ssClusterSize(is) : 1;

  ENTER();
  RETURN(ssWalkTail(is, rsn, [&](const S_SPACE &c, ULN64 from, ULN64 n) -> ULONG {
    return ssSparse(c) ? rc_ok : qrnSetAllocForRange((ULN64)c.start + from, (ULONG)n, cl, set);
  }));
}

ULONG qrnWipeTailForSpace(QRNISPACE *is, ULN64 rsn, const BYTE *pattern, USHORT length)
{
  ENTER();
  RETURN(ssWalkTail(is, rsn, [&](const S_SPACE &c, ULN64 from, ULN64 n) -> ULONG {
    ULONG rc = ssSparse(c) ? rc_ok : qrnWipeArea((ULN64)c.start + from, n, 0, "", FALSE, pattern, length);

    OvCancelAbort();
    return rc;
  }));
}

ULONG qrnCheckAllocForSpace(QRNISPACE *is, ULN64 rsn, BOOL allocated, ULN64 *wrong)
{
  ULONG cl = (is != nullptr) ? ssClusterSize(is) : 1;

  ENTER();
  if (wrong != nullptr)
  {
    *wrong = 0;
  }
  RETURN(ssWalkTail(is, rsn, [&](const S_SPACE &c, ULN64 from, ULN64 n) -> ULONG {
    return ssSparse(c) ? rc_ok : qrnCheckAllocForRange((ULN64)c.start + from, n, cl, allocated, wrong);
  }));
}

ULONG qrnSspaceJoin(ULONG chunks1, S_SPACE *space1, ULONG chunks2, S_SPACE *space2,
                    ULONG *chunks, S_SPACE **space)
{
  S_SPACE *joined;
  ULONG    n;

  ENTER();
  if ((chunks1 == 0) || (space1 == nullptr))
  {
    TRACES(70, "First list is empty, return second as joined ...\n");
    if ((space1 != nullptr) && (space1 != space2))
    {
      qrnSspaceForget(space1);
      OvFreeMemory(space1);
    }
    *chunks = chunks2;
    *space  = space2;
    RETURN(rc_ok);
  }
  if ((joined = (S_SPACE *)OvAllocMemory((size_t)chunks1 + chunks2 + 1, sizeof(S_SPACE))) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  memcpy(joined, space1, (size_t)chunks1 * sizeof(S_SPACE));
  n = chunks1;
  for (ULONG i = 0; (space2 != nullptr) && (i < chunks2); i++)
  {
    S_SPACE &last = joined[n - 1];

    if ((i == 0) && !ssSparse(last) && !ssSparse(space2[0]) && ((ULN64)last.start + last.size == (ULN64)space2[0].start))
    {
      last.size += space2[0].size;
    }
    else
    {
      joined[n++] = space2[i];
    }
  }
  qrnSspaceForget(space1);
  qrnSspaceForget(space2);
  OvFreeMemory(space1);
  OvFreeMemory(space2);
  *chunks = n;
  *space  = joined;
  RETURN(rc_ok);
}

ULONG qrnSectorList2Space(ULONG maxChunks, QRNISPACE *is)
{
  ULN64  count = ((qrna->snlist != nullptr) ? qrna->snlist[0] : 0);
  ULONG  cl;
  ULN64  first = 0;
  ULN64  last  = 0;

  ENTER();
  memset(is, 0, sizeof(*is));
  is->maxchunks = (maxChunks != 0) ? maxChunks : 1024;
  is->clsize    = qrntGetClusterSize(ssStore());
  cl            = (is->clsize != 0) ? is->clsize : 1;
  if (count == 0)
  {
    RETURN(rc_ok);
  }
  if ((is->space = (S_SPACE *)OvAllocMemory(is->maxchunks, sizeof(S_SPACE))) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  auto toCluster = [](ULN64 lsn) { return (qrna->FsLsn2Cl != nullptr) ? (ULN64)qrna->FsLsn2Cl(lsn, 0, nullptr, nullptr) : lsn; };
  auto toLsn     = [](ULN64 c) { return (qrna->FsCl2Lsn != nullptr) ? (ULN64)qrna->FsCl2Lsn(c, 0, nullptr, nullptr) : c; };
  auto close     = [&]() -> BOOL {
    if (is->chunks >= is->maxchunks)
    {
      return FALSE;
    }
    is->space[is->chunks].start = (LLONG)toLsn(first);
    is->space[is->chunks].size  = (last - first + 1) * cl;
    is->chunks++;
    return TRUE;
  };
  first = last = toCluster(qrna->snlist[1]);
  for (ULN64 i = 2; i <= count; i++)
  {
    ULN64 c = toCluster(qrna->snlist[i]);

    if ((c == last) || (c == last + 1))
    {
      last = c;
      continue;
    }
    if (!close())
    {
      RETURN(rc_cmd_warning);
    }
    first = last = c;
  }
  RETURN(close() ? rc_ok : rc_cmd_warning);
}

ULN64 qrnSspaceDisplay(ULONG options, ULONG chunks, const S_SPACE *space)
{
  USHORT      bps   = ssBps();
  ULONG       cl    = qrntGetClusterSize(ssStore());
  BOOL        clUnits = (options & QRN_SSD_CLUSTER) && (cl != 0);
  const char *unit  = (options & QRN_SSD_CLUSTER) ? ((options & QRN_SSD_BLOCK) ? "Block  " : "Cluster") : "Sector ";
  BOOL        wide  = (options & QRN_SSD_INDEXED) != 0;
  char        head[128];
  char        line[128];
  ULN64       rel   = 0;
  ULN64       used  = 0;
  ULN64       total = 0;
  BOOL        downSet = FALSE;
  ULONG       shown = chunks;

  ENTER();
  if (space == nullptr)
  {
    OvPrint("  00000000 Resident, at byte: %u\n", chunks);
    RETN64((ULN64)0);
  }
  snprintf(head, sizeof(head), "Rel%s Size of allocated Extent   Data-LSN%s", unit, wide ? "  Index     Info hex  ch" : "");
  snprintf(line, sizeof(line), "========== ======================== ==========%s", wide ? "  ========  ============" : "");
  auto header = [&](BOOL reverse) {
    const char *a = reverse ? line : head;
    const char *b = reverse ? head : line;

    if (!wide && (chunks >= 2))
    {
      OvPrint("\n %s  %s", a, a);
      OvPrint("\n %s  %s\n", b, b);
    }
    else
    {
      OvPrint("\n %s\n %s\n", a, b);
    }
  };
  if (options & QRN_SSD_HEADER)
  {
    header(FALSE);
  }
  if ((options & QRN_SSD_BRIEF) && (chunks > 32))
  {
    shown = 32;
  }
  for (ULONG i = 0; (i < shown) && !OvAbort(); i++)
  {
    const S_SPACE &c = space[i];
    char           size[64] = "";

    (void)qrntrSz64Bps(size, "", c.size, bps, "");
    OvPrint(" %10llX %s ", (unsigned long long)(clUnits ? rel / cl : rel), size);
    if (ssSparse(c))
    {
      OvPrint(" %s-sparse-%s", ansi[QRN_TC_MAGENTA], ansi[OV_ANSI_RESET]);
    }
    else if ((options & QRN_SSD_DOWN) && !downSet)
    {
      OvPrint("%s%10llX%s", ansi[QRN_TC_GREEN], (unsigned long long)c.start, ansi[OV_ANSI_RESET]);
      nav.down = (ULN64)c.start;
      downSet  = TRUE;
    }
    else
    {
      OvPrint("%10llX", (unsigned long long)c.start);
    }
    if (wide)
    {
      OvPrint("  %8.8x  %8.8x  %s%c\n", c.index, c.info, "", (char)((c.info & 0x7F) >= 0x20 ? (c.info & 0x7F) : '.'));
    }
    else
    {
      OvPrint("%s", ((i % 2) == 0) && (i + 1 < shown) ? " " : "\n");
    }
    rel += c.size;
  }
  for (ULONG i = 0; i < chunks; i++)
  {
    total += space[i].size;
    used  += ssSparse(space[i]) ? 0 : space[i].size;
  }
  if (shown < chunks)
  {
    OvPrint("\n %u remaining chunks not displayed for brevity.", chunks - shown);
  }
  if (options & QRN_SSD_TRAILER)
  {
    header(TRUE);
  }
  if (options & QRN_SSD_TOTAL)
  {
    qrnSz64Bps("\n\n Total allocation : ", used, bps, "");
    if (chunks > 1)
    {
      OvPrint(" in %s%u%s extents", ansi[QRN_TC_GREEN], chunks, ansi[OV_ANSI_RESET]);
    }
  }
  if (options & (QRN_SSD_NEWLINE | QRN_SSD_HEADER))
  {
    OvPrint("\n");
  }
  OvPrint("\n");
  RETN64(total);
}

ULONG qrnSspaceJoinPath(const std::vector<std::string> &leafFirst, char *path, size_t size)
{
  std::string joined;

  for (auto p = leafFirst.rbegin(); p != leafFirst.rend(); ++p)
  {
    joined.append("/").append(*p);
  }
  if (joined.size() >= size)
  {
    snprintf(path, size, "%s", leafFirst.empty() ? "" : leafFirst.front().c_str());
    return rc_invalid_data;
  }
  snprintf(path, size, "%s", joined.c_str());
  return rc_ok;
}

ULONG qrnSspaceFileToLink(const char *fullName, time_t accessed, time_t modified)
{
  char shown[2 * QRN_MAXPATH];

  ENTER();
#ifdef _WIN32
  (void)accessed;
  (void)modified;
  OvPrint("Symbolic link '%s' saved as a file holding its target: this host makes no such links here\n",
          OvShownText(shown, sizeof(shown), fullName));
  RETURN(rc_ok);
#else
  char    target[4097];
  int     fd = open(fullName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  ssize_t got;

  if (fd < 0)
  {
    RETURN(OvRcFromErrno());
  }
  got = read(fd, target, sizeof(target));
  close(fd);
  // a target holds no NUL and fits a page; anything else stays the file it is
  if ((got <= 0) || (got >= (ssize_t)sizeof(target)) || (memchr(target, 0, (size_t)got) != nullptr))
  {
    OvPrint("Symbolic link '%s' has no usable target: saved as a file holding its data\n",
            OvShownText(shown, sizeof(shown), fullName));
    RETURN(rc_invalid_data);
  }
  target[got] = 0;
  // made beside it and moved over it: the file stays until the link is there
  std::string tmp = std::string(fullName) + ".qrnlink~";

  if ((symlink(target, tmp.c_str()) != 0) || (rename(tmp.c_str(), fullName) != 0))
  {
    ULONG rc = OvRcFromErrno();

    (void)unlink(tmp.c_str());
    OvPrint("Symbolic link '%s' could not be made (rc:%u): saved as a file holding its target\n",
            OvShownText(shown, sizeof(shown), fullName), (unsigned)rc);
    RETURN(rc);
  }
  struct timespec times[2] = {{accessed, 0}, {modified, 0}};

  (void)utimensat(AT_FDCWD, fullName, times, AT_SYMLINK_NOFOLLOW);
  ssFolders->erase(fullName);
  ssLinks->insert(fullName);
  RETURN(rc_ok);
#endif
}

ULONG qrnSspaceSaveRoot(const char *path, char *saved)
{
  QRNISPACE is = {};
  char      full[QRN_MAXPATH] = "";
  ULONG     rc;

  ENTER();
  rc = qrnSspaceFileSaveAs(&is, TRUE, FALSE, TRUE, FALSE, path, "", full);
  if ((rc == rc_ok) && (saved != nullptr))
  {
    snprintf(saved, QRN_MAXPATH, "%s", full);
  }
  RETURN(rc);
}

ULN64 qrnSspaceFitAllocation(QRNISPACE *is, ULONG bps)
{
  if ((is->chunks == 0) || (is->space == nullptr))
  {
    return 0;                            // resident data is its own size
  }
  ULN64 held = qrnSspaceSectors(FALSE, is->chunks, is->space) * bps;
  ULN64 size = is->bytesize;

  if (size <= held)
  {
    return 0;
  }
  is->bytesize = held;
  return size;
}

ULONG qrnSspaceReportFitted(ULN64 entrySize, ULN64 saved)
{
  OvPrint("size %llu in the entry, %llu in its clusters: saved %llu\n", (unsigned long long)entrySize,
          (unsigned long long)saved, (unsigned long long)saved);
  return rc_invalid_data;
}

ULONG qrnSspaceFileSaveAs(const QRNISPACE *is, BOOL directory, BOOL deleted, BOOL noAllocCheck,
                          BOOL name83, const char *path, const char *name, char *fullName)
{
  ULONG  store = ssStore();
  USHORT bps   = ssBps();
  ULONG  maxPath = std::min<ULONG>(qrna->maxPath, QRN_MAXPATH);
  char   dir[QRN_MAXPATH + 1];
  char   base[QRN_MAXPATH + 1];
  char   shortName[QRN_MAXPATH + 1];
  char   full[2 * QRN_MAXPATH + 2];
  BYTE  *buf;
  int    fd;
  ULONG  allocErrors = 0;
  ULONG  rc = rc_ok;

  ENTER();
  snprintf(dir, sizeof(dir), "%s", (path != nullptr) ? path : ".");
  for (char *p = dir; *p != 0; p++)
  {
    if (*p == '\\') *p = '/';
  }
  // the name comes off the analysed disk: it never leaves the destination
  if (qrnSafeNameComponent((name != nullptr) ? name : "", base, sizeof(base)))
  {
    OvPrint("Name '%s' cannot be stored here, saved as '%s'\n", name, base);
  }
  if (name83 && (OvMake8dot3(base, shortName) != 0))
  {
    snprintf(base, sizeof(base), "%s", shortName);
  }
  if (ssMakeFolder(dir) != rc_ok)
  {
    OvPrint("Create failure, rc:%d on '%s'\n", (int)OvRcFromErrno(), dir);
    RETURN(OvRcFromErrno());
  }
  if ((strlen(dir) + strlen(base) + 1 >= maxPath) && (OvMake8dot3(base, shortName) != 0))
  {
    snprintf(base, sizeof(base), "%s", shortName);
  }
  if (strlen(dir) + strlen(base) + 1 >= maxPath)
  {
    RETURN(RC_BAD_FILENAME);
  }
  snprintf(full, sizeof(full), "%s%s%s", dir, ((dir[0] != 0) && (dir[strlen(dir) - 1] == '/')) ? "" : "/", base);
  if (fullName != nullptr)
  {
    size_t len = std::min<size_t>(strlen(full), QRN_MAXPATH - 1);

    memcpy(fullName, full, len);
    fullName[len] = 0;
  }
  if (directory)
  {
    // the root has no name of its own ("", ".", "/" as the modules give
    // it): its tree goes straight into the destination instead of a
    // folder named after the separator
    if ((name == nullptr) || (name[strspn(name, "/\\")] == 0) || (strcmp(name, ".") == 0))
    {
      if (fullName != nullptr)
      {
        snprintf(fullName, QRN_MAXPATH, "%.*s", (int)(QRN_MAXPATH - 1), dir);
      }
      RETURN(rc_ok);
    }
    ssFolders->erase(full);             // asked for: made anew if it went meanwhile
    RETURN(ssMakeFolder(full));
  }
  // never replaced, never written through a planted link: a name that is
  // taken gets a free one beside it
  fd = open(full, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if ((fd < 0) && (errno == ENOENT) && (ssFolders->erase(dir) != 0))
  {
    if (ssMakeFolder(dir) != rc_ok)
    {
      OvPrint("Create failure, rc:%d on '%s'\n", (int)OvRcFromErrno(), dir);
      RETURN(OvRcFromErrno());
    }
    fd = open(full, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
  if ((fd < 0) && (errno != EEXIST) && (errno != ELOOP) && (OvMake8dot3(full, shortName) != 0))
  {
    fd = open(shortName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0)
    {
      snprintf(full, sizeof(full), "%s", shortName);
    }
  }
  if ((fd < 0) && ((errno == EEXIST) || (errno == ELOOP)))
  {
    char taken[sizeof(full)];

    snprintf(taken, sizeof(taken), "%s", full);
    fd = ssOpenUnique(taken, full, sizeof(full));
    if ((fd >= 0) && (qrna->Verbosity >= 1))
    {
      char shownTaken[2 * QRN_MAXPATH];
      char shownFull[2 * QRN_MAXPATH];

      OvPrint("Name '%s' exists already, saved beside it as '%s'\n", OvShownText(shownTaken, sizeof(shownTaken), taken),
              OvShownText(shownFull, sizeof(shownFull), full));
    }
    if ((fd >= 0) && (fullName != nullptr))
    {
      size_t len = std::min<size_t>(strlen(full), QRN_MAXPATH - 1);

      memcpy(fullName, full, len);
      fullName[len] = 0;
    }
  }
  if (fd < 0)
  {
    int  err = errno;
    char shown[2 * QRN_MAXPATH];

    rc = OvRcFromErrno();
    OvPrint("Create failure, rc:%d on '%s'%s\n", (int)rc, OvShownText(shown, sizeof(shown), full),
            ((err == EEXIST) || (err == ELOOP)) ? ", an existing name is never replaced" : "");
    // A name the destination refuses fails this file only: the save goes
    // on with the others.
    RETURN(((err == EINVAL) || (err == ENAMETOOLONG) || (err == EILSEQ)) ? (ULONG)RC_BAD_FILENAME : rc);
  }
  if (qrna->Verbosity >= 1)
  {
    char shown[2 * QRN_MAXPATH];

    OvPrint("SaveTo '%s'%s", OvShownText(shown, sizeof(shown), full), (qrna->Verbosity >= 2) ? "\n" : "");
  }
  ULONG runMax = SS_RUN_BYTES / bps;

  if ((buf = ssSaveBuffer((size_t)runMax * bps)) == nullptr)
  {
    close(fd);
    RETURN(rc_alloc_error);
  }
  ULN64 fileEnd = 0;                    // the size the writes gave the new file
  // The first failed write ends the file: nothing after it may hide it.
  auto put = [&](const BYTE *data, size_t bytes) -> BOOL {
    while (bytes > 0)
    {
      ssize_t done = write(fd, data, bytes);

      if (done <= 0)
      {
        int err = (done < 0) ? errno : ENOSPC;

        errno = err;
        rc = OvRcFromErrno();
        if (rc == rc_ok) rc = rc_write_fault;
        OvPrint("\nWrite failed, rc: %d on '%s'%s\n", (int)rc, full,
                (err == ENOSPC) ? ": disk full" : (err == EFBIG) ? ": file too large for the destination" : "");
        return FALSE;
      }
      data  += done;
      bytes -= (size_t)done;
    }
    return TRUE;
  };
  auto putAt = [&](ULN64 at, const BYTE *data, size_t bytes) -> BOOL {
    if (!put(data, bytes))
    {
      return FALSE;
    }
    fileEnd = std::max<ULN64>(fileEnd, at + bytes);
    return TRUE;
  };
  // A run that leaves the volume is a damaged length: the save stops at
  // the volume's end (a sparse file may well be larger than its volume, so
  // the size alone proves nothing).
  ULN64 volume  = qrntGetLogicalSize(store);
  BOOL  known   = (volume != 0) && (volume != QRNT_NO_LIMIT);
  ULN64 limit   = is->bytesize;
  ULN64 pos     = 0;                    // bytes of the file handled so far
  BOOL  clipped = FALSE;

  if ((is->chunks > 0) && (limit > 0) && (is->space != nullptr))
  {
    ULN64 total    = std::min<ULN64>(qrnSspaceSectors(FALSE, is->chunks, is->space), (limit + bps - 1) / bps);
    BOOL  progress = (limit > 2048ULL * bps);
    ULN64 done     = 0;
    ULN64 taken    = 0;                 // sectors read off the volume, holes not counted
    BOOL  stop     = FALSE;

    if (progress)
    {
      qrnProgressInit(0, total, 0, "Sector:", "Copied", QRNP_BAR | QRNP_PERCENT, 1);
    }
    for (ULONG i = 0; (i < is->chunks) && !stop && (pos < limit); i++)
    {
      const S_SPACE &c = is->space[i];

      if ((qrna->Verbosity >= 3))
      {
        OvPrint("%c", (char)0xAF);
      }
      for (ULN64 off = 0; (off < c.size) && !stop && (pos < limit); )
      {
        if (ssSparse(c))
        {
          // a hole stays a hole, passed in one step (a large sparse file
          // must not cost a call per buffer): the size set at the end
          // covers it
          ULN64 left = c.size - off;
          ULN64 hole = (left > (limit - pos) / bps) ? (limit - pos) : left * bps;

          if (lseek(fd, (off_t)(pos + hole), SEEK_SET) < 0)
          {
            rc = OvRcFromErrno();
            OvPrint("\nSeek failed, rc: %d on '%s'\n", (int)rc, full);
            stop = TRUE;
            break;
          }
          left  = (hole + bps - 1) / bps;
          pos  += hole;
          off  += left;
          done += left;
          if (progress)
          {
            qrnProgressShow(done, 0, 0, nullptr);
          }
          continue;
        }
        ULONG n = (ULONG)std::min<ULN64>(c.size - off, runMax);
        ULN64 want = std::min<ULN64>((ULN64)n * bps, limit - pos);

        n = (ULONG)((want + bps - 1) / bps);
        {
          ULN64 lsn = (ULN64)c.start + off;

          if (known && (taken + n > volume))
          {
            // runs that each lie inside the volume but add up to more than
            // it holds: a damaged run list, the volume's worth is the end
            OvPrint("\nThe runs add up to more than the volume holds (%llu sectors): the save is clipped there\n",
                    (unsigned long long)volume);
            clipped = TRUE;
            n       = (ULONG)(volume - taken);
            want    = std::min<ULN64>(want, (ULN64)n * bps);
            stop    = TRUE;
            if (n == 0)
            {
              break;
            }
          }
          if (known && (lsn + n > volume))
          {
            OvPrint("\nExtent at 0x%llX of %llu sectors runs past the end of the volume (%llu sectors): "
                    "the save is clipped there\n", (unsigned long long)c.start, (unsigned long long)c.size,
                    (unsigned long long)volume);
            clipped = TRUE;
            if (lsn >= volume)
            {
              stop = TRUE;
              break;
            }
            n    = (ULONG)(volume - lsn);
            want = std::min<ULN64>(want, (ULN64)n * bps);
            stop = TRUE;                 // nothing after this run is on the volume
          }
          if (qrntReadLsn(store, lsn, n, buf) != rc_ok)
          {
            // unreadable sectors keep the store's fill and their place,
            // and nothing of an earlier file
            memset(buf, 0, (size_t)n * bps);
            for (ULONG s = 0; s < n; s++)
            {
              (void)qrntReadLsn(store, lsn + s, 1, buf + (size_t)s * bps);
            }
          }
          // without an allocation handler every sector counts as allocated
          if (!noAllocCheck && ((qrna->FsAllocated != nullptr) || deleted))
          {
            for (ULONG s = 0; s < n; s++)
            {
              BOOL used = (qrna->FsAllocated == nullptr) ||
                          (qrna->FsAllocated(lsn + s, 0, nullptr, nullptr) != 0);

              if (used == deleted)
              {
                allocErrors++;
              }
              if (qrna->Verbosity >= 3)
              {
                OvPrint("%s%c%s", ansi[(used == deleted) ? QRN_TC_RED : QRN_TC_GREEN], (char)0xFA,
                        ansi[OV_ANSI_RESET]);
              }
            }
          }
          if (!putAt(pos, buf, (size_t)want))
          {
            stop = TRUE;
            break;
          }
          taken += n;
        }
        pos  += want;
        off  += n;
        done += n;
        if (progress)
        {
          qrnProgressShow(done, 0, 0, nullptr);
        }
      }
      if (OvAbort())
      {
        stop = TRUE;
      }
    }
    if (progress)
    {
      qrnProgressTerm();
    }
  }
  else if ((is->chunks == 0) && (is->bytesize > 0) && (is->space != nullptr))
  {
    (void)putAt(0, (const BYTE *)is->space, (size_t)is->bytesize);
  }
  if ((rc == rc_ok) && (limit > 0))
  {
    // clipped: the file ends where the volume did, not at a damaged size;
    // a file the writes already gave its size needs no call for it
    ULN64 size = clipped ? pos : limit;

    if ((fileEnd != size) && (ftruncate(fd, (off_t)size) != 0))
    {
      rc = OvRcFromErrno();
      OvPrint("Error %d setting filesize\n", (int)rc);
    }
    else if (clipped)
    {
      rc = rc_invalid_data;
    }
    else if (allocErrors != 0)
    {
      OvPrint("Allocation error detected on %u sectors, saved data is unreliable!\n", allocErrors);
      rc = rc_invalid_data;
    }
    else if (qrna->Verbosity >= 2)
    {
      OvPrint("No errors detected while saving the filedata.\n");
    }
  }
  close(fd);
  RETURN(rc);
}
