// The sector search.  A step reads two sectors so that a pattern crossing
// into the next sector is found; a hit belongs to the sector it starts in,
// and no compare runs past the bytes actually read.
#include "tools/find.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/strings.h"
#include "lib/timer.h"
#include "partition/fsprobe.h"
#include "partition/identify.h"
#include "partition/position.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectortype.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
constexpr ULONG FD_OPTIONS = 128;
constexpr ULONG FD_TYPES   = 32;
constexpr USHORT FD_HIT    = 0x8000;
constexpr ULONG FD_DIRENT  = 32;
constexpr ULN64 FD_LISTED_GAP = 206;    // hit distance from which '~' lines show it
constexpr ULONG FD_RUN     = 512;       // sectors read at once by a forward search

ULN64 nextCylLsn = 0;
ULN64 nextMibLsn = 0;

// The forward run of a search outlives one hit: a repeated find goes on in
// the run it stopped in instead of reading it anew after every hit.  Only a
// whole find command keeps it, and only over one store and sector size.
struct FDRUN
{
  BOOL  keep;
  ULONG store;
  ULONG bps;
  ULN64 lsn;
  ULONG count;
  ULN64 failEnd;                        // step by step up to here after a failing run
  const BYTE *buf;                      // the run's sectors, count of them from lsn
};
FDRUN fdRun = {};

void fdRunForget()
{
  fdRun.count   = 0;
  fdRun.lsn     = 0;
  fdRun.failEnd = 0;
}

struct FDOPTS
{
  BOOL fat, multi, quiet, space, repeat, single, freeOnly, allocOnly, terse, verbose, back, cyl;
  BOOL nocase, unicode, invert, atPos;
  char kind;
  ULONG pos;
};

void fdParseOptions(const char *options, const char *types, FDOPTS *o)
{
  const char *f = strchr(options, 'F');
  const char *a = strchr(options, '@');

  memset(o, 0, sizeof(*o));
  o->fat      = (f != nullptr);
  o->kind     = ((f != nullptr) && (f[1] != 0)) ? f[1] : 'f';
  o->multi    = strchr(options, 'M') != nullptr;
  o->quiet    = strchr(options, 'Q') != nullptr;
  o->space    = (strchr(options, 'S') != nullptr) && (qrna->dirAreas != nullptr);
  o->repeat   = strchr(options, '*') != nullptr;
  o->single   = strchr(options, '%') != nullptr;
  o->freeOnly = strchr(options, '[') != nullptr;
  o->allocOnly= strchr(options, ']') != nullptr;
  o->terse    = strchr(options, '!') != nullptr;
  o->verbose  = strchr(options, '+') != nullptr;
  o->back     = strchr(options, '-') != nullptr;
  o->cyl      = strchr(options, '~') != nullptr;
  o->nocase   = strchr(options, '$') != nullptr;
  o->unicode  = strchr(options, '/') != nullptr;
  o->invert   = strchr(options, '^') != nullptr;
  o->atPos    = (a != nullptr);
  if (a != nullptr)
  {
    if (isdigit((unsigned char)a[1]))
    {
      o->pos = (ULONG)strtoul(a + 1, nullptr, 10);
    }
    else
    {
      o->pos = (strchr("Dfyz", types[0]) != nullptr) ? 13 : 0;
    }
  }
}

ULONG fdBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  return (bps != 0) ? bps : 512;
}

// Pattern compare at p; n bytes of pattern (16-bit characters with '/').
BOOL fdMatchAt(const BYTE *buf, ULONG p, const BYTE *pat, USHORT plen, const FDOPTS *o)
{
  if (o->unicode)
  {
    return (o->nocase ? OvUnicStrnicmp(buf + p, (const char *)pat, plen)
                      : OvUnicStrncmp(buf + p, (const char *)pat, plen)) == 0;
  }
  if (o->nocase)
  {
    for (USHORT i = 0; i < plen; i++)
    {
      if (tolower(buf[p + i]) != tolower(pat[i]))
      {
        return FALSE;
      }
    }
    return TRUE;
  }
  return memcmp(buf + p, pat, plen) == 0;
}

// First match starting in [from, end) whose bytes lie within valid; -1 none.
LLONG fdSearch(const BYTE *buf, ULONG from, ULONG end, ULONG valid, const BYTE *pat, USHORT plen,
               const FDOPTS *o)
{
  ULONG span = o->unicode ? 2u * plen : plen;

  if (span > valid)
  {
    return -1;
  }
  end = std::min(end, valid - span + 1);
  for (ULONG p = from; p < end; p++)
  {
    const BYTE *hit = buf + p;

    if (!o->nocase)
    {
      hit = (const BYTE *)memchr(buf + p, pat[0], end - p);
      if (hit == nullptr)
      {
        return -1;
      }
      p = (ULONG)(hit - buf);
    }
    else if ((buf[p] | 0x20) != (pat[0] | 0x20))
    {
      continue;
    }
    if (fdMatchAt(buf, p, pat, plen, o) &&
        (!o->fat || qrnFtcFilterFatFound(buf, p, plen, o->kind)))
    {
      return (LLONG)p;
    }
  }
  return -1;
}

// How common a byte is in text and program files, higher more common: the
// scan below looks for the pattern's least common byte.
int fdByteRank(BYTE b)
{
  if ((b == 0) || (b == ' ') || (strchr("etaoinsrhl", b) != nullptr))
  {
    return 9;
  }
  if ((b == 0xFF) || (b == '\n') || islower(b))
  {
    return 7;
  }
  if (isdigit(b) || (b < 0x20))
  {
    return 5;
  }
  if ((b == 'Q') || (b == 'X') || (b == 'Z') || (b == 'J') || (b == '~') || (b == '`'))
  {
    return 1;
  }
  return 3;
}

// The first match of pat in hay, nullptr for none.  memchr finds the
// candidates for the pattern's least common byte far faster than a search
// per position; when that byte proves common in the data, memmem goes on.
const BYTE *fdMemFind(const BYTE *hay, size_t n, const BYTE *pat, size_t plen)
{
  if (plen > n)
  {
    return nullptr;
  }
  size_t r = 0;

  for (size_t i = 1; i < plen; i++)
  {
    if (fdByteRank(pat[i]) < fdByteRank(pat[r]))
    {
      r = i;
    }
  }
  const BYTE *p     = hay + r;
  const BYTE *end   = hay + (n - plen) + r + 1;     // the rare byte of the last possible match
  size_t      tries = 0;

  while (p < end)
  {
    p = (const BYTE *)memchr(p, pat[r], (size_t)(end - p));
    if (p == nullptr)
    {
      return nullptr;
    }
    const BYTE *at = p - r;

    if (memcmp(at, pat, plen) == 0)
    {
      return at;
    }
    p++;
    if (++tries > 16 + (size_t)(p - hay) / 256)
    {
      return (const BYTE *)memmem(at + 1, (size_t)(hay + n - at - 1), pat, plen);
    }
  }
  return nullptr;
}

// The first sector from lsn on that can hold a hit, found by one scan of
// the run read at runLsn instead of a search per sector; past the last
// sector whose window of count sectors lies in the run (or before end) when
// none does; never past limit.  A hit is the first match that starts in a sector and, with
// single, ends in it too; a match may end anywhere in the window otherwise,
// which the scan of the whole run sees as well, as the pattern is never
// longer than a sector.
ULN64 fdSkimRun(const BYTE *run, ULN64 runLsn, ULONG runCount, ULN64 lsn, ULONG count, ULONG bps, ULN64 size,
                ULN64 limit, const BYTE *pat, USHORT plen, BOOL single)
{
  ULN64  runEnd = runLsn + runCount;
  ULN64  last   = std::min((runEnd >= size) ? size - 1 : runEnd - count, limit - 1);
  size_t to     = (size_t)std::min<ULN64>((ULN64)runCount * bps, (last - runLsn + count) * bps);
  size_t p      = (size_t)(lsn - runLsn) * bps;

  while (p < to)
  {
    const BYTE *hit = fdMemFind(run + p, to - p, pat, plen);

    if (hit == nullptr)
    {
      break;
    }
    size_t q = (size_t)(hit - run);

    if (runLsn + q / bps > last)
    {
      break;
    }
    if (!single || ((q % bps) + plen <= bps))
    {
      return runLsn + q / bps;
    }
    p = q + 1;
  }
  return last + 1;
}

// Read error at lsn: TRUE when the search goes on past it.
BOOL fdReadError(ULN64 lsn)
{
  switch (qrna->eStrategy)
  {
    case 'i':
      return TRUE;
    case 'q':
      return FALSE;
    default:
      if (qrna->batch)
      {
        return FALSE;
      }
      if (!OvConfirm(0, "Read error at sector 0x0%llx.\nDo you want to continue searching ? [Y/N]: ", (unsigned long long)lsn))
      {
        return FALSE;
      }
      if (OvConfirm(0, "Ignore errors from now on ? [Y/N]: "))
      {
        qrna->eStrategy = 'i';
      }
      return TRUE;
  }
}

// The superblock test of a module.  Only the superblock of group 0 starts
// an EXT volume; the copies in later groups would list a lost partition
// once per backup.
BOOL fdIsSuperBlock(BYTE mode, const BYTE *sector)
{
  if (!qrnFsIsSuperBlock(mode, sector))
  {
    return FALSE;
  }
  return (mode != QRNFS_EXT) || ((sector[0x5A] == 0) && (sector[0x5B] == 0));
}

// The one superblock kind a search looks for, 0 for every kind.
BYTE fdSuperKind = 0;

BYTE fdSuperBlockMode(const BYTE *sector)
{
  // the order the kinds are tried in decides a sector that passes two
  static const BYTE sb[] =
  {
    QRNFS_HPFS, QRNFS_NTFS, QRNFS_JFS, QRNFS_EXT, QRNFS_REISER, QRNFS_XFS, QRNFS_HFS,
  };
  for (BYTE mode : sb)
  {
    if (((fdSuperKind == 0) || (mode == fdSuperKind)) && fdIsSuperBlock(mode, sector))
    {
      return mode;
    }
  }
  return 0;
}

// Superblocks that lie behind a volume's first sector, at their byte
// offsets: a search that steps from boundary to boundary meets the volume's
// start, not the sector that tells what it holds.
struct FDSBAT
{
  ULONG bytes;
  BYTE  mode;
};
const FDSBAT fdSbBehind[] =
{
  {1024, QRNFS_EXT}, {1024, QRNFS_HFS}, {8192, QRNFS_HPFS}, {32768, QRNFS_JFS}, {65536, QRNFS_REISER},
};

// The superblock of a volume starting at a track or MiB boundary lsn: its
// sector and mode, FALSE when none of them is there.
BOOL fdSuperBehind(ULONG store, ULONG bps, ULN64 size, ULN64 lsn, ULN64 *at, BYTE *mode)
{
  static std::vector<BYTE> probe;
  ULONG spt = std::max<ULONG>(1, qrntGeoSectors(store));
  ULN64 mib = 1048576 / bps;

  if (((qrntLSN2Psn(store, lsn) % spt) != 0) && ((lsn % mib) != 0))
  {
    return FALSE;
  }
  probe.resize(std::max<size_t>(bps, 512));
  ULN64 have = ~0ULL;

  for (const FDSBAT &b : fdSbBehind)
  {
    ULN64 sn = lsn + b.bytes / bps;

    if (((fdSuperKind != 0) && (b.mode != fdSuperKind)) || (sn >= size) || ((b.bytes % bps) + 512 > probe.size()))
    {
      continue;
    }
    if ((sn != have) && (qrntReadLsn(store, sn, 1, probe.data()) != rc_ok))
    {
      have = ~0ULL;
      continue;
    }
    have = sn;
    if (fdIsSuperBlock(b.mode, probe.data() + b.bytes % bps))
    {
      *at   = sn;
      *mode = b.mode;
      return TRUE;
    }
  }
  return FALSE;
}

// A hit's row shows what the sector is: the type the search found, or for
// a search of any sector the one the sector itself has.
void fdShowHit(const char *lead, ULN64 lsn, BYTE found)
{
  if ((found == '*') || (found == '+'))
  {
    // The sector's type comes from the run the search holds: with many hits
    // each sector is still read once.
    BOOL held = (fdRun.buf != nullptr) && (fdRun.count != 0) && (lsn >= fdRun.lsn) &&
                (lsn - fdRun.lsn < fdRun.count);

    if (held)
    {
      qrntHoldSectors(fdRun.store, qrntLSN2Psn(fdRun.store, fdRun.lsn), fdRun.count, fdRun.buf);
    }
    qrnDisplayLsnTypeChsPsn(lead, lsn, 0);
    if (held)
    {
      qrntHoldSectors(QRNT_STORES, 0, 0, nullptr);
    }
  }
  else
  {
    qrnDisplaySnType(lead, lsn, 0, found);
  }
}

void fdDumpPattern(const BYTE *pat, USHORT len)
{
  OvDisplayHex("", pat, len, 0);
}
}

ULN64 qrnIterateCylAligned(ULN64 lsn, BOOL backward, BOOL sb)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  H     = std::max<ULONG>(1, qrntGeoHeads(store));
  ULONG  S     = std::max<ULONG>(1, qrntGeoSectors(store));
  ULN64  psn   = qrntLSN2Psn(store, lsn);
  ULN64  cyl   = psn / ((ULN64)H * S);
  ULONG  h     = (ULONG)((psn / S) % H);
  ULONG  s     = (ULONG)(psn % S) + 1;
  ULONG  nh    = 0;
  ULONG  ns    = 1;
  LLONG  nc    = (LLONG)cyl;

  if (backward)
  {
    if (h == 0)
    {
      switch (s)
      {
        case 1:  nc--; nh = H - 1; ns = S; break;
        case 2:  ns = 1;  break;
        case 3:  ns = 2;  break;
        case 7:  ns = 3;  break;
        case 17: ns = 7;  break;
        case 65: ns = 17; break;
        default: ns = 17; break;
      }
    }
    else
    {
      if      ((h == 1) && (s == 1))  { nh = 0; ns = S; }
      else if ((h == 1) && (s == 2))  { nh = 1; ns = 1; }
      else if ((h == 1) && (s == 3))  { nh = 1; ns = 2; }
      else if ((h == 1) && (s == 7))  { nh = 1; ns = 3; }
      else if ((h == 1) && (s == 17)) { nh = 1; ns = 7; }
      else if ((h == 1) && (s == 65)) { nh = 3; ns = 3; }
      else if ((h == 2) && (s == 2))  { nh = 1; ns = 17; }
      else if ((h == 2) && (s == 3))  { nh = 2; ns = 2; }
      else if ((h == 3) && (s == 1))  { nh = 2; ns = 3; }
      else if ((h == 3) && (s == 3))  { nh = 3; ns = 1; }
      else                            { nh = 3; ns = 3; }
    }
    if (nc < 0)
    {
      return 0;
    }
  }
  else
  {
    BOOL next = FALSE;

    if (h == 0)
    {
      switch (s)
      {
        case 1:  nh = 0; ns = sb ? 2 : 7; break;
        case 2:  nh = sb ? 0 : 1; ns = sb ? 7 : 1; break;
        case 3:  nh = sb ? 0 : 1; ns = sb ? 7 : 1; break;
        case 7:  nh = 0; ns = sb ? 17 : S; break;
        case 17: if (sb) { nh = 0; ns = (S > 64) ? 65 : S; } else { nh = 1; ns = 1; } break;
        case 65: if (sb) { nh = 0; ns = S; } else { nh = 1; ns = 1; } break;
        default: nh = 1; ns = 1; break;
      }
    }
    else if ((h == 1) && (s == 1))  { nh = 1; ns = sb ? 2 : 7; }
    else if ((h == 1) && (s == 2))  { if (sb) { nh = 1; ns = 3; } else next = TRUE; }
    else if ((h == 1) && (s == 3))  { if (sb) { nh = 1; ns = 7; } else next = TRUE; }
    else if ((h == 1) && (s == 7))  { if (sb) { nh = 1; ns = 17; } else { nh = H - 1; ns = S; } }
    else if ((h == 1) && (s == 17)) { if (sb) { if (S > 64) { nh = 1; ns = 65; } else { nh = 2; ns = 2; } } else next = TRUE; }
    else if ((h == 1) && (s == 65)) { if (sb) { nh = H - 1; ns = S; } else next = TRUE; }
    else if ((h == 2) && (s == 2))  { if (sb) { nh = 2; ns = 3; } else next = TRUE; }
    else if ((h == 2) && (s == 3))  { if (sb) { nh = 3; ns = 1; } else next = TRUE; }
    else if ((h == 3) && (s == 1))  { if (sb) { nh = 3; ns = 3; } else next = TRUE; }
    else if ((h == 3) && (s == 3))  { if (sb) { nh = H - 1; ns = S; } else next = TRUE; }
    else                            { next = TRUE; }
    if (next)
    {
      nc++; nh = 0; ns = 1;
    }
  }
  ULN64 to = ((ULN64)nc * H + std::min(nh, H - 1)) * S + (std::min(ns, S) - 1);
  ULN64 r  = qrntPsn2LSN(store, to);

  // A small geometry can map two table positions onto one sector; never
  // stand still, or a walk would not end.
  if (!backward && (r <= lsn))
  {
    r = qrntPsn2LSN(store, ((ULN64)cyl + 1) * H * S);
    if (r <= lsn)
    {
      r = lsn + 1;
    }
  }
  else if (backward && (r >= lsn))
  {
    r = (lsn > 0) ? lsn - 1 : 0;
  }
  return r;
}

void qrnFindResetCylMiB(ULN64 lsn)
{
  nextCylLsn = lsn;
  nextMibLsn = lsn;
}

ULN64 qrnIterateCylAndMiB(ULN64 lsn, BOOL backward, BOOL sb)
{
  if (backward)
  {
    return qrnIterateCylAligned(lsn, TRUE, sb);
  }
  ULN64 mib = 1048576 / fdBps();

  if (nextMibLsn <= lsn)
  {
    nextMibLsn = (lsn / mib + 1) * mib;
  }
  if (nextCylLsn <= lsn)
  {
    nextCylLsn = qrnIterateCylAligned(lsn, FALSE, sb);
  }
  return std::min(nextCylLsn, nextMibLsn);
}

// The place of a hit in the search space at or after the place the search
// went on from: chunks that overlap hold a sector twice, and going back to
// its first place would find the same hits for ever.
static ULN64 spaceRsnFrom(ULN64 from, ULN64 lsn)
{
  ULN64 before = 0;

  for (ULONG i = 0; i < qrna->dirChunks; i++)
  {
    const S_SPACE &c = qrna->dirAreas[i];

    if ((c.start != QRN_SPARSE_LSN) && (lsn >= (ULN64)c.start) && (lsn - (ULN64)c.start < c.size) &&
        (before + (lsn - (ULN64)c.start) >= from))
    {
      return before + (lsn - (ULN64)c.start);
    }
    before += c.size;
  }
  return qrnSspaceLsn2Rsn(qrna->dirChunks, qrna->dirAreas, lsn);
}

BOOL qrnFtcFilterFatFound(const BYTE *buffer, ULONG pos, USHORT plen, char kind)
{
  const BYTE *e   = buffer + (pos & ~(FD_DIRENT - 1));
  ULONG       off = pos & (FD_DIRENT - 1);

  if (e[0] == 0)
  {
    return FALSE;
  }
  if (qrna->fsMode == QRNFS_EFAT)
  {
    BYTE type  = e[0] & 0x7F;
    BOOL inUse = (e[0] & 0x80) != 0;
    BOOL ok    = (plen != 0) ? (type == 0x41) : ((type == 0x05) && (e[1] > 1));

    return ok && ((kind == 'x') ? !inUse : inUse);
  }
  if ((e[11] == 0x0F) && (e[26] == 0) && (e[27] == 0) && (e[12] == 0))
  {
    return FALSE;
  }
  if (off + plen >= 12)
  {
    return FALSE;
  }
  BOOL deleted = (e[0] == 0xE5);
  BOOL dir     = (e[11] & 0x10) != 0;

  switch (kind)
  {
    case 'd': return deleted && !dir;
    case 'D': return !deleted && dir;
    case 'e': return !deleted && !dir && (off == 8);
    default:  return !deleted && !dir;
  }
}

BOOL qrnFindTypeContaining(const char *options, ULN64 start, ULN64 step, const char *types,
                           USHORT plen, const BYTE *pattern, USHORT alen, const BYTE *andPattern,
                           ULN64 limit, ULN64 *lsnOut, BYTE *found, ULONG *offset)
{
  static std::vector<BYTE> buf;
  // Forward runs, read once per FD_RUN sectors, into a page-aligned block:
  // a large heap block starts 16 bytes past a page, and a read of whole
  // pages into such a buffer copies several times slower on some hosts.
  static BYTE  *run     = nullptr;
  static size_t runSize = 0;
  FDOPTS o;
  ULONG  store   = qrntGetDefaultStore();
  ULONG  bps     = fdBps();
  ULN64  size    = qrntGetLogicalSize(store);
  BOOL   sbFind  = FALSE;
  ULN64  rsn     = start;
  ULN64  lsn;
  ULN64  examined;
  ULONG  count;

  ENTER();
  fdParseOptions(options, types, &o);
  sbFind = (strchr(types, 's') != nullptr) && (qrna->fsMode == QRNFS_FDISK);
  lsn    = o.space ? qrnSspaceRsn2Lsn(qrna->dirChunks, qrna->dirAreas, rsn) : rsn;
  examined = lsn;
  qrnFindResetCylMiB(lsn);
  nav.xtra = lsn;
  *found   = (BYTE)types[0];
  count    = ((plen == 0) || o.atPos || o.single) ? 1 : 2;
  buf.assign((size_t)2 * bps, 0);
  BOOL   useRun = !o.back && !o.cyl && !o.space && (step == 1);
  BOOL   skimRun = useRun && (plen != 0) && (plen <= bps) && (types[0] == '*') && !o.atPos && !o.unicode &&
                   !o.nocase && !o.fat && !o.invert && (alen == 0) && (o.freeOnly == o.allocOnly);

  if (!fdRun.keep || (fdRun.store != store) || (fdRun.bps != bps))
  {
    fdRunForget();
    fdRun.store = store;
    fdRun.bps   = bps;
  }
  if (useRun && (runSize < (size_t)FD_RUN * bps))
  {
    OvFreeAligned(run);
    fdRunForget();
    runSize = ((run = (BYTE *)OvAllocAligned(FD_RUN, bps)) != nullptr) ? (size_t)FD_RUN * bps : 0;
    useRun  = (run != nullptr);
  }
  fdRun.buf = run;
  ULN64 &runLsn     = fdRun.lsn;
  ULONG &runCount   = fdRun.count;
  ULN64 &runFailEnd = fdRun.failEnd;
  if (step == 0)
  {
    step = 1;
  }
  if (!o.terse)
  {
    if (plen != 0)
    {
      OvPrint("Searching pattern : %s - %s", o.unicode ? "UNICODE" : "ASCII", o.nocase ? "ignoring-case" : "case-sensitive");
      if (o.atPos)
      {
        OvPrint(", at pos 0x%3.3X", o.pos);
      }
      else if (*offset < bps)
      {
        OvPrint(", from : 0x%3.3X", *offset);
      }
      OvPrint(", Hex-ascii:%s\n", "");
      fdDumpPattern(pattern, o.fat ? std::min<USHORT>(plen, 11) : plen);
    }
    if (alen != 0)
    {
      OvPrint("AND  2nd  pattern : AS-IS - case-sensitive, Hex-ascii:%s\n", "");
      fdDumpPattern(andPattern, alen);
    }
    char descr[64] = "";
    qrnSectorTypeAsAscii((BYTE)types[0], descr);
    OvPrint("Search sectortype : %-4.4s = %s, options: %-8.8s\n", types, descr, options);
  }
  while (TRUE)
  {
    ULONG begin = 0;

    if (*offset < bps)
    {
      begin   = *offset;
      *offset = bps;
    }
    else if (o.cyl)
    {
      ULN64 mib  = 1048576 / bps;
      ULN64 next = (step == mib) ? qrnIterateCylAndMiB(lsn, o.back, sbFind) : qrnIterateCylAligned(lsn, o.back, sbFind);

      if (o.back && (next >= lsn))
      {
        break;                                 // before the first cylinder position
      }
      lsn = next;
      rsn = next;
    }
    else if (o.back)
    {
      if (rsn < step)
      {
        break;                                 // never wraps past sector 0
      }
      rsn -= step;
      lsn  = o.space ? qrnSspaceRsn2Lsn(qrna->dirChunks, qrna->dirAreas, rsn) : rsn;
    }
    else
    {
      if (rsn > ~0ULL - step)
      {
        break;
      }
      rsn += step;
      lsn  = o.space ? qrnSspaceRsn2Lsn(qrna->dirChunks, qrna->dirAreas, rsn) : rsn;
    }
    if ((rsn >= limit) || (lsn == ~0ULL) || (lsn >= size) || OvAbort())
    {
      if (o.space && (lsn == ~0ULL))
      {
        examined = lsn;                        // the space is exhausted
      }
      break;
    }
    examined = lsn;
    if (o.freeOnly != o.allocOnly)
    {
      BOOL used = (qrna->FsAllocated != nullptr) ? (qrna->FsAllocated(lsn, 0, nullptr, nullptr) != 0) : o.allocOnly;

      if (used != o.allocOnly)
      {
        qrnProgressShow(lsn, 0, qrna->snlist[0], "Found:");
        continue;
      }
    }
    ULONG have = (ULONG)std::min<ULN64>(count, size - lsn);

    const BYTE *data    = nullptr;
    BOOL        fromRun = FALSE;

    if (useRun && (lsn >= runFailEnd))
    {
      if ((lsn < runLsn) || (lsn + have > runLsn + runCount))
      {
        // The sectors of the old run from lsn on move to the front, so that
        // a step spanning two runs reads none of them again.
        ULONG keep = ((lsn >= runLsn) && (lsn < runLsn + runCount)) ? (ULONG)(runLsn + runCount - lsn) : 0;
        ULONG want = (ULONG)std::min<ULN64>(FD_RUN, size - lsn);

        if (keep != 0)
        {
          memmove(run, run + (size_t)(lsn - runLsn) * bps, (size_t)keep * bps);
        }
        runLsn   = lsn;
        runCount = want;
        if ((keep < want) && (qrntReadLsn(store, lsn + keep, want - keep, run + (size_t)keep * bps) != rc_ok))
        {
          runFailEnd = lsn + runCount;         // read again step by step below
          runCount   = 0;
        }
      }
      if ((lsn >= runLsn) && (lsn + have <= runLsn + runCount))
      {
        data    = run + (size_t)(lsn - runLsn) * bps;
        fromRun = TRUE;
      }
    }
    if (data == nullptr)
    {
      memset(buf.data(), 0, buf.size());
      if (qrntReadLsn(store, lsn, have, buf.data()) != rc_ok)
      {
        if (fdReadError(lsn))
        {
          continue;
        }
        break;
      }
      data = buf.data();
    }
    ULONG valid = have * bps;

    if (skimRun && fromRun && (begin == 0))
    {
      ULN64 next = fdSkimRun(run, runLsn, runCount, lsn, count, bps, size, limit, pattern, plen, o.single);

      if (next > lsn)
      {
        rsn      = next - 1;                   // the loop goes on at next
        lsn      = next - 1;
        examined = lsn;
        qrnProgressShow(lsn, 0, qrna->snlist[0], "Found:");
        continue;
      }
    }
    if (types[0] != '*')
    {
      BYTE id    = qrnIdentifySector(lsn, 0, data);
      BOOL match = FALSE;

      for (const char *t = types; *t != 0; t++)
      {
        if ((id == (BYTE)*t) || ((*t == '+') && (id != 'H')))
        {
          match = TRUE;
          break;
        }
      }
      if (match)
      {
        *found = id;
      }
      else
      {
        BYTE  mode = sbFind ? fdSuperBlockMode(data) : 0;
        ULN64 at   = lsn;

        // every sector is looked at when the step is 1: the superblock's own
        // sector comes by itself
        if ((mode == 0) && sbFind && (o.cyl || (step > 1)) && fdSuperBehind(store, bps, size, lsn, &at, &mode))
        {
          lsn = at;
          rsn = at;
        }
        if (mode == 0)
        {
          qrnProgressShow(lsn, 0, qrna->snlist[0], "Found:");
          continue;
        }
        *found = mode;
      }
    }
    LLONG hitPos = (LLONG)(o.atPos ? o.pos : begin);
    BOOL  ok     = TRUE;

    if (plen != 0)
    {
      LLONG at;

      if (o.atPos)
      {
        ULONG span = o.unicode ? 2u * plen : plen;

        at = ((o.pos + span <= valid) && fdMatchAt(data, o.pos, pattern, plen, &o)) ? (LLONG)o.pos : -1;
      }
      else
      {
        at = fdSearch(data, begin, bps, valid, pattern, plen, &o);
      }
      ok = o.invert ? (at < 0) : (at >= 0);
      if (at >= 0)
      {
        hitPos = at;
      }
    }
    if (ok && (alen != 0))
    {
      BOOL has = (alen <= valid) &&
                 (std::search(data, data + valid, andPattern, andPattern + alen) != data + valid);

      ok = o.invert ? !has : has;
    }
    if (ok && (plen == 0) && o.fat)
    {
      if (!qrnFtcFilterFatFound(data, begin, 0, o.kind))
      {
        if (begin + FD_DIRENT < bps)
        {
          *offset = begin + FD_DIRENT;
        }
        continue;
      }
    }
    if (ok)
    {
      nav.down = lsn;
      *offset  = (ULONG)hitPos;
      *lsnOut  = lsn;
      if (!o.fat && !(o.terse && !o.multi))
      {
        OvPrint("\n");
        if ((plen != 0) && !o.invert)
        {
          OvPrint("Matched in sector : 0x0%llX at position: 0x%3.3X\n", (unsigned long long)lsn, (ULONG)hitPos);
        }
      }
      BRETURN(TRUE);
    }
    qrnProgressShow(lsn, 0, qrna->snlist[0], "Found:");
  }
  nav.down = examined;
  *offset  = bps;
  *lsnOut  = examined;
  BRETURN(FALSE);
}

namespace
{
const char *cmd_find[] =
{
  "",
  "Find sectors of given types holding (or not holding) a pattern",
  "",
  " Usage: FIND  [options]  ['ascii-string' | -a:'..' | -h:'hex' | -u:'unicode' | -m:'mixed']",
  "",
  "   -t:types   = sector types to search for, '*' for any (default)",
  "   -i:n       = sectors to step, default 1",
  "   -f:pos     = start sector, default the current one",
  "   -n[:off]   = start offset in the first sector, -n alone the next sector",
  "   -A -H -U -M= second (AND) pattern, ascii, hex, unicode or mixed",
  "   -o:options = search options, letters:",
  "      F  Find individual directory-entries for FAT types 'D' or 'd'",
  "      M  Multiple hits within one sector will all be found/reported",
  "      Q  Quiet search, do NOT display the found sectors (faster!)",
  "      S  Search in restricted SPACE only (usually DIR sectors for FS)",
  "      *  Repeat, keep on searching, building a list   (find all ...)",
  "      %  No sector-spanning, read single sectors => fast text-search",
  "      [  Search in filesystem freespace only     => fast undelete",
  "      ]  Search filesystem allocated space only  => fast file-grep",
  "      !  Less verbose, just list found ones, faster & better logging",
  "      +  Verbose multiline output even when repeating the search (*)",
  "      -  Backward search, from current towards lower sector numbers",
  "      ~  Search sector 1/7/last, head 0/1 only, cylinder-boundaries",
  "      $  Use a case-insensitive string compare for ASCII or UNICODE",
  "      /  Assume UNICODE strings, can be combined with '$'",
  "      ^  Inverted search, find sectors NOT containing ...",
  "      @[pos] Compare inside the sector at position [pos] only",
  "",
  nullptr
};

void fdShowUsage()
{
  for (int i = 0; cmd_find[i] != nullptr; i++)
  {
    OvPrint("%s\n", cmd_find[i]);
  }
}

BOOL fdAnyOption(const char *letters)
{
  for (const char *l = letters; *l != 0; l++)
  {
    if (OvaGetOption(OVA_SEL_CURRENT, (ULONG)(unsigned char)*l) != nullptr)
    {
      return TRUE;
    }
  }
  return FALSE;
}
}

BOOL qrnFindSetSuperKind(const char *name)
{
  static const struct { const char *name; BYTE mode; } kinds[] =
  {
    {"ANY", 0},             {"REISER", QRNFS_REISER}, {"EXT", QRNFS_EXT},   {"XFS", QRNFS_XFS},
    {"HFS", QRNFS_HFS},     {"NTFS", QRNFS_NTFS},     {"HPFS", QRNFS_HPFS}, {"JFS", QRNFS_JFS},
  };

  if ((name == nullptr) || (name[0] == 0))
  {
    fdSuperKind = 0;
    return TRUE;
  }
  for (const auto &k : kinds)
  {
    if (strcasecmp(name, k.name) == 0)
    {
      fdSuperKind = k.mode;
      return TRUE;
    }
  }
  return FALSE;
}

ULONG qrnFindSectorData(const char *command, const char *defOptions)
{
  char   options[FD_OPTIONS + 2];
  char   types[FD_TYPES + 1];
  BYTE   pattern[2 * QRN_FIND_PATTERN + 2] = {0};
  BYTE   andPat[2 * QRN_FIND_PATTERN + 2]  = {0};
  USHORT plen = 0;
  USHORT alen = 0;
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = fdBps();
  ULN64  size  = qrntGetLogicalSize(store);
  ULN64  limit = size;
  ULN64  start;
  ULN64  last  = 0;
  ULN64  prevListed = 0;
  ULONG  hits  = 0;
  ULONG  offset = 0;
  ULN64  step;
  BYTE   found = 0;
  FDOPTS o;

  ENTER();
  snprintf(options, sizeof(options), "%s", OvaOptionStr(OVA_SEL_CURRENT, 'o', nullptr, defOptions));
  snprintf(types, sizeof(types), "%s", OvaOptionStr(OVA_SEL_CURRENT, 't', nullptr, "*"));
  if (types[0] == 0)
  {
    snprintf(types, sizeof(types), "*");
  }
  plen = qrnGetMixedString(command, "find-pattern", FALSE, FALSE, (char *)pattern);
  plen = std::min<USHORT>(plen, QRN_FIND_PATTERN);
  if (OvaGetOption(OVA_SEL_CURRENT, 'u') != nullptr)
  {
    if (strchr(options, '/') == nullptr)
    {
      strcat(options, "/");
    }
    plen = (USHORT)(plen / 2);
    for (USHORT i = 0; i < plen; i++)
    {
      pattern[i] = pattern[2 * i];
    }
  }
  qrna->findLength = plen;
  if (fdAnyOption("AHUM"))
  {
    alen = std::min<USHORT>(qrnGetMixedString("", "AND-pattern", FALSE, TRUE, (char *)andPat), QRN_FIND_PATTERN);
  }
  if ((plen == 0) && (alen == 0) && (strcmp(types, "*") == 0))
  {
    ULONG rc = qrntUi.findDialog(FALSE, FALSE, FALSE, ~0ULL, 0);

    if (rc == 206)
    {
      fdShowUsage();                           // line mode: the find dialog is its usage
      rc = rc_ok;
    }
    RETURN(rc);
  }
  fdParseOptions(options, types, &o);
  const char *lead = "Sector:";

  if (strchr(options, 'S') != nullptr)
  {
    if (qrna->dirAreas != nullptr)
    {
      start    = 0;
      limit    = qrnSspaceSectors(TRUE, qrna->dirChunks, qrna->dirAreas);
      nav.this_ = qrnSspaceRsn2Lsn(qrna->dirChunks, qrna->dirAreas, 0);
      lead     = "SPACE:";
    }
    else
    {
      OvPrint("Space restriction : No SPACE info available for current filesystem/mode!\n");
    }
  }
  if (!o.space)
  {
    ULN64 from = nav.this_;

    (void)qrnOptionSizeSectors('f', store, 's', nav.this_, &from);
    start     = from;
    nav.this_ = from;
  }
  (void)qrnInitList(0, "-f -P", "-d");
  if (OvaGetOption(OVA_SEL_CURRENT, 'n') != nullptr)
  {
    offset = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'n', nullptr, bps);
  }
  ULN64 mstep = (plen != 0) ? plen : FD_DIRENT;

  step = OvaOptionNum(OVA_SEL_CURRENT, 'i', nullptr, 1);
  if (o.terse)
  {
    OvPrint("Fast search-mode! : Less verbose output. Do NOT press <Esc>, except to abort ...\n");
  }
  ULN64 began = OvTmrSetTimer(0);            // the throughput's time base, not a sector

  qrnProgressInit(o.space ? 0 : start, o.space ? limit : size, 0, lead, "searched", 0, 0);
  ULN64 next = start;

  fdRunForget();                               // what an earlier command read may have changed since
  fdRun.keep = TRUE;

  while (!OvAbort() && (qrna->snlist[0] + 1 < qrna->snSize))
  {
    // the first place this search may hit: the sector it goes on in, or the next one
    ULN64 low = (offset < bps) ? next : next + 1;

    if (!qrnFindTypeContaining(options, next, step, types, plen, pattern, alen, andPat, limit, &last, &found, &offset))
    {
      break;
    }
    USHORT info = FD_HIT;

    if (o.fat)
    {
      info |= (USHORT)((offset / FD_DIRENT) & QRN_SNI_INDEX);
    }
    else if ((strchr(types, 's') != nullptr) && (qrna->fsMode == QRNFS_FDISK) && (found < 32))
    {
      info |= found;
    }
    hits++;
    (void)qrnAdd2List(last, info);
    if (!o.repeat)
    {
      nav.this_     = last;
      nav.hitOffset = offset;
      if (!o.quiet)
      {
        BYTE type = 0;

        qrnX10("Found next at LSN : ", last, "", "\n");
        (void)qrnReadAnDisplay(last, info, &type);
      }
      break;
    }
    if (!o.quiet)
    {
      if (o.verbose)
      {
        BYTE   type = 0;
        ULN64  keep = qrna->snListUpdate;

        qrna->snListUpdate = 0;
        (void)qrnReadAnDisplay(last, info, &type);
        qrna->snListUpdate = keep;
      }
      else
      {
        // Moving up over the last lines to overwrite them only works on a
        // terminal: into a pipe or file the lines stay.
        if (!o.terse && ovPrintToTerminal() && (OvGetAnsiMode() != OV_ANSI_OFF))
        {
          ULONG ups = 1;

          if (plen != 0) ups += 2 + (plen + 15) / 16;
          if (alen != 0) ups += 1 + (alen + 15) / 16;
          for (ULONG u = 0; u < ups; u++)
          {
            OvPrint("%s", ansi[OV_ANSI_UP1]);
          }
        }
        if (o.cyl)
        {
          char dist[32] = "";

          if ((hits > 1) && (last - prevListed >= FD_LISTED_GAP))
          {
            (void)qrntrSz64XiB(dist, "", last - prevListed, (USHORT)bps, "");
            prevListed = last;
          }
          else if (hits == 1)
          {
            prevListed = last;
          }
          OvPrint(".%5.5u%12.12s: ", hits, dist);
          fdShowHit("", last, found);
        }
        else
        {
          char lead2[64];

          snprintf(lead2, sizeof(lead2), ".%5.5u = %12.12llX : ", hits, (unsigned long long)last);
          if ((qrna->FsFileInfo != nullptr) && (o.fat || (strchr("fyzD", found) != nullptr)))
          {
            char text[] = "*";
            char line[QRN_MAXPATH];

            snprintf(line, sizeof(line), "%s", lead2);
            OvPrint("%s", lead2);
            (void)qrna->FsFileInfo(last, info, text, line);
            OvPrint("\n");
          }
          else
          {
            fdShowHit(lead2, last, found);
          }
        }
      }
    }
    offset = o.multi ? offset + (ULONG)mstep : bps;
    next   = o.space ? spaceRsnFrom(low, last) : last;
    // a superblock behind a boundary is a hit off the search's steps: go on
    // from the boundary it belongs to
    if (!o.space && !o.cyl && (step > 1) && (next > start))
    {
      next -= (next - start) % step;
    }
  }
  if (o.cyl && o.repeat && (hits > 0))
  {
    ULN64 end = std::min(last, (size != 0) ? size - 1 : 0);
    ULN64 lastHit = qrna->snlist[qrna->snlist[0]];

    if (end != lastHit)
    {
      char dist[32] = "";
      ULN64 d = (end > lastHit) ? end - lastHit : lastHit - end;

      if (d >= FD_LISTED_GAP)
      {
        (void)qrntrSz64XiB(dist, "", d, (USHORT)bps, "");
      }
      OvPrint(" %s%12.12s: ", (end > lastHit) ? "ToEnd" : "Begin", dist);
      qrnDisplaySnType("", end, 0, 0xAE);
    }
  }
  fdRun.keep = FALSE;
  fdRunForget();
  BOOL aborted = OvAbort();

  if (last == ~0ULL)
  {
    OvPrint("\n%u search-hits within restricted SPACE (DIR/MFT/INODE/FNODE areas)\n", hits);
  }
  else
  {
    OvPrint("\n%u search-hits upto SN 0x%llx, search %s.\n", hits, (unsigned long long)last, aborted ? "aborted" : "finished");
  }
  qrnProgressTerm();
  (void)qrnDisplayThroughput(began, (last >= start) ? last - start + 1 : start - last + 1, bps);
  RETURN(aborted ? rc_user_abort : (hits != 0) ? rc_ok : rc_not_found);
}

const char qrnFindEntryOptions[] = "   name      = part of filename wanted, not a true wildcard,\n"
                                   "               but may start and end in a '*' character\n"
                                   "   -a        = search ANY/ALL files, deleted and normal\n"
                                   "   -D        = search  directories  only, not files+directories\n"
                                   "   -f        = search regular files only, not files+directories\n"
                                   "   -c        = start from current sector, not start of volume\n";

const char *qrnFindEntryTypes(BOOL dirsOnly, BOOL filesOnly, BOOL all, BOOL deleted)
{
  if (dirsOnly)
  {
    return all ? "Dy" : (deleted ? "y" : "D");
  }
  if (filesOnly)
  {
    return all ? "fz" : (deleted ? "z" : "f");
  }
  return all ? "fzDy" : (deleted ? "zy" : "fD");
}
