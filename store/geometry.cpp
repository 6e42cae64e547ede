// Geometry of the stores: sector-number conversions, area limits, the
// geometry a disk's own tables suggest, and geometries forced per disk id.
#include "store/geometry.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/sectorviews.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstddef>
#include <cstring>

QRNGEOINFO dskGeoInfo[QRNT_GEOINFO_IDS];

const BYTE sg_lvinf[8] = {0x02, 'R', 'M', 'B', 'P', 'M', 'F', 'D'};

constexpr ULONG GEO_LVMSIZE_OPT = 171;     // program switch "lvmsize"

ULN64 qrntPsn2LSN(ULONG store, ULN64 psn)
{
  return psn - sti[store].BasePsn;
}

// PSN of base + offset, or all ones beyond the final PSN (a RAW image file
// may grow, so it has no such limit).  The refused PSN is remembered so that
// error texts can show where the request pointed.
static ULN64 geoLimitPsn(ULONG store, ULN64 offset)
{
  QRNSTOREINFO *si  = &sti[store];
  ULN64         psn = si->BasePsn + offset;

  if ((offset == QRNT_NO_LIMIT) || (psn < si->BasePsn))
  {
    return QRNT_NO_LIMIT;                  // invalid in, or beyond any disk
  }
  if ((psn > si->FinalPsn) && (si->Type != QRNST_RAWFILE))
  {
    si->LastPsn = psn;
    return QRNT_NO_LIMIT;
  }
  return psn;
}

ULN64 qrntLSN2Psn(ULONG store, ULN64 lsn)
{
  ENTER();
  RETN64(geoLimitPsn(store, lsn));
}

ULN64 qrntLCN2Psn(ULONG store, ULN64 lcn)
{
  ULN64 spc = sti[store].ClusterSize ? sti[store].ClusterSize : 1;

  ENTER();
  if ((lcn == QRNT_NO_LIMIT) || (lcn > QRNT_NO_LIMIT / spc))
  {
    RETN64(QRNT_NO_LIMIT);
  }
  RETN64(geoLimitPsn(store, lcn * spc));
}

ULN64 qrntPsn2LCN(ULONG store, ULN64 psn)
{
  ULN64 spc = sti[store].ClusterSize ? sti[store].ClusterSize : 1;

  return (psn - sti[store].BasePsn) / spc;
}

ULN64 qrntAreaD2Part(ULONG store, ULN64 lsn)
{
  return sti[store].BasePsn + lsn - sti[store].AreaFirst;
}

ULN64 qrntAreaP2Disk(ULONG store, ULN64 lsn)
{
  return lsn + sti[store].AreaFirst - sti[store].BasePsn;
}

ULONG qrntPsn2Cyl(ULONG store, ULN64 psn)
{
  ULN64 cylSize = (ULN64)sti[store].GeoHeads * sti[store].GeoSecs;

  if ((psn == QRNT_NO_LIMIT) || (cylSize == 0))
  {
    return 0xFFFFFFFFU;
  }
  return (ULONG)(psn / cylSize);
}

// A zero heads value with sectors per track set would divide by zero; such a
// geometry is answered like the invalid PSN.
ULONG qrntPsn2Head(ULONG store, ULN64 psn)
{
  ULONG secs    = sti[store].GeoSecs;
  ULN64 cylSize = (ULN64)sti[store].GeoHeads * secs;

  if ((psn == QRNT_NO_LIMIT) || (cylSize == 0))
  {
    return sti[store].GeoHeads - 1;
  }
  return (ULONG)((psn % cylSize) / secs);
}

ULONG qrntPsn2Sector(ULONG store, ULN64 psn)
{
  ULONG secs    = sti[store].GeoSecs;
  ULN64 cylSize = (ULN64)sti[store].GeoHeads * secs;

  if ((psn == QRNT_NO_LIMIT) || (cylSize == 0))
  {
    return secs;
  }
  return (ULONG)((psn % cylSize) % secs) + 1;
}

ULONG qrntPsn2Chs(ULONG store, ULN64 psn, ULONG *cyl, ULONG *head, ULONG *sector)
{
  return qrnGeoPsn2Chs(psn, sti[store].GeoHeads, sti[store].GeoSecs, cyl, head, sector);
}

ULONG qrntPsn2Sys(ULONG store, ULN64 psn, ULONG *cyl, ULONG *head, ULONG *sector)
{
  return qrnGeoPsn2Chs(psn, sti[store].SysHeads, sti[store].SysSecs, cyl, head, sector);
}

ULN64 qrntChs2Psn(ULONG store, ULONG cyl, ULONG head, ULONG sector)
{
  return qrnGeoChs2Psn(sti[store].GeoHeads, sti[store].GeoSecs, cyl, head, sector);
}

ULONG  qrntGeoCylinders(ULONG store) { return sti[store].GeoCyls; }
ULONG  qrntGeoHeads(ULONG store)     { return sti[store].GeoHeads; }
ULONG  qrntGeoSectors(ULONG store)   { return sti[store].GeoSecs; }
ULONG  qrntSysCylinders(ULONG store) { return sti[store].SysCyls; }
ULONG  qrntSysHeads(ULONG store)     { return sti[store].SysHeads; }
ULONG  qrntSysSectors(ULONG store)   { return sti[store].SysSecs; }

USHORT qrntGetSectorSize(ULONG store)
{
  return sti[store].Bpsector ? sti[store].Bpsector : 512;
}

void qrntSetSectorSize(ULONG store, USHORT bytes)
{
  ENTER();
  if ((bytes != 512) && (bytes != 1024) && (bytes != 2048) && (bytes != 4096))
  {
    bytes = 512;
  }
  sti[store].Bpsector = bytes;
  VRETURN();
}

USHORT qrntGetClusterSize(ULONG store)
{
  return sti[store].ClusterSize;
}

void qrntSetClusterSize(ULONG store, USHORT sectors)
{
  sti[store].ClusterSize = sectors ? sectors : 1;
}

ULN64 qrntGetByteSize(ULONG store)              { return sti[store].ByteSize; }
void  qrntSetByteSize(ULONG store, ULN64 bytes) { sti[store].ByteSize = bytes; }
ULN64 qrntRawDiskSize(ULONG store)              { return sti[store].Sectors; }

BOOL qrntSizeFromMedium(const QRNSTOREINFO *si)
{
  switch (si->Type)
  {
    case QRNST_RAWFILE:
    case QRNST_IMZFILE:
    case QRNST_RAWDISK:
    case QRNST_IMZDISK:
    case QRNST_VDIDISK:
    case QRNST_MEMDISK:
      return TRUE;

    default:
      return FALSE;
  }
}

BOOL qrntEmptyMedium(const QRNSTOREINFO *si)
{
  return (si->Sectors == 0) && qrntSizeFromMedium(si);
}

void qrntGeo2Sys(QRNSTOREINFO *si)
{
  si->SysCyls     = si->GeoCyls;
  si->SysHeads    = si->GeoHeads;
  si->SysSecs     = si->GeoSecs;
  si->SysBpsector = si->Bpsector;
}

ULN64 qrntLogicalLimits(ULONG store, ULN64 first, ULN64 last)
{
  QRNSTOREINFO *si   = &sti[store];
  ULN64         prev = si->BasePsn;

  ENTER();
  si->BasePsn   = first;
  si->AreaFirst = first;
  si->FinalPsn  = last;
  si->AreaLast  = last;
  if (si->Type != QRNST_RAWFILE)
  {
    si->ByteSize = (ULN64)qrntGetSectorSize(store) * (last - first + 1);
  }
  RETN64(prev);
}

ULN64 qrntSetAreaLimits(ULONG store, ULN64 first, ULN64 last)
{
  ULN64 prev = sti[store].AreaFirst;

  ENTER();
  sti[store].AreaFirst = first;
  sti[store].AreaLast  = last;
  RETN64(prev);
}

QRNGEOINFO *qrnGetDiskGeoInfo(ULONG diskId)
{
  return (diskId < QRNT_GEOINFO_IDS) ? &dskGeoInfo[diskId] : NULL;
}

void qrnResetForcedGeo(ULONG diskId)
{
  QRNGEOINFO *geo = qrnGetDiskGeoInfo(diskId);

  ENTER();
  if (geo != NULL)
  {
    geo->forcedCyls  = 0;
    geo->forcedHeads = 0;
    geo->forcedSecs  = 0;
    geo->forcedBps   = 0;
    geo->forcedBy[0] = 0;
  }
  VRETURN();
}

// The store's own geometry as the starting point of the calculation.
static void geoDefaults(ULONG store, QRNGEOINFO *geo)
{
  QRNSTOREINFO *si = &sti[store];

  geo->calcHeads = si->GeoHeads ? si->GeoHeads : 255;
  geo->calcSecs  = si->GeoSecs ? si->GeoSecs : 63;
  geo->calcBps   = si->Bpsector ? si->Bpsector : 512;
  geo->calcCyls  = si->GeoCyls;
  if (geo->calcCyls == 0)
  {
    geo->calcCyls = (si->Sectors != 0) ? (ULONG)(si->Sectors / ((ULN64)geo->calcHeads * geo->calcSecs)) : 63;
  }
}

// A DLAT found in the scanned sectors.
struct GEODLAT
{
  BOOL  found;
  ULONG psn;          // sector number within the scan
  ULONG cyls;
  ULONG heads;
  ULONG secs;
};

static void geoDlatAt(const BYTE *buf, ULONG offset, GEODLAT *d)
{
  d->found = TRUE;
  d->psn   = offset / 512;
  d->cyls  = qrnLe32(buf + offset + 24);
  d->heads = qrnLe32(buf + offset + 28);
  d->secs  = qrnLe32(buf + offset + 32);
}

// First DLAT signature at or after byte 'from' of the scan, anywhere.
static BOOL geoDlatSearch(const BYTE *buf, ULONG length, ULONG from, GEODLAT *d)
{
  const void *hit;

  d->found = FALSE;
  if (from + sizeof(S_LVINF_GEO) > length)
  {
    return FALSE;
  }
  // Stepping from one signature lead byte to the next finds the same first
  // hit as memmem, many times faster over the zeros of a mostly empty disk.
  {
    const BYTE *at  = buf + from;
    const BYTE *end = buf + length - (sizeof(S_LVINF_GEO) - sizeof(sg_lvinf));

    hit = NULL;
    while ((end - at >= (ptrdiff_t)sizeof(sg_lvinf)) &&
           ((at = (const BYTE *)memchr(at, sg_lvinf[0], (size_t)(end - at) - sizeof(sg_lvinf) + 1)) != NULL))
    {
      if (memcmp(at, sg_lvinf, sizeof(sg_lvinf)) == 0)
      {
        hit = at;
        break;
      }
      at++;
    }
  }
  if (hit == NULL)
  {
    return FALSE;
  }
  geoDlatAt(buf, (ULONG)((const BYTE *)hit - buf), d);
  return TRUE;
}

static BOOL geoMultiple(ULN64 value, ULONG unit)
{
  return (unit != 0) && ((value % unit) == 0);
}

// One CHS address of a table entry with the LBA it must stand for.
struct GEOCHS
{
  ULONG cyl;
  ULONG head;
  ULONG sect;
  ULONG lba;
};

// The CHS bytes at 'chs' as a claim about 'lba'; an empty address (sector 0,
// an LBA-only entry) or one maxed out at cylinder 1023 claims nothing.
static BOOL geoChsClaim(const BYTE *chs, ULONG lba, GEOCHS *c)
{
  c->head = chs[0];
  c->sect = chs[1] & 0x3F;
  c->cyl  = chs[2] | ((ULONG)(chs[1] & 0xC0) << 2);
  c->lba  = lba;
  return (c->sect != 0) && (c->cyl < 1023);
}

static BOOL geoChsFits(const GEOCHS &c, ULONG h, ULONG s)
{
  return (c.head < h) && (c.sect <= s) && (((ULN64)c.cyl * h + c.head) * s + c.sect - 1 == c.lba);
}

// Heads and sectors per track under which every CHS address the table
// entries of the MBR carry equals its LBA, as the tool that wrote them had
// it; addresses that already agree with keepHeads x keepSecs (entries this
// program wrote under its own geometry) are left out. FALSE when no entry
// carries a usable address or none fits them all. Where several fit,
// 255 x 63 goes first, then the most sectors and heads.
BOOL qrntChsAgreement(const BYTE *buf, ULONG keepHeads, ULONG keepSecs, ULONG *heads, ULONG *secs)
{
  GEOCHS claims[8];
  ULONG  n = 0;

  for (int i = 0; i < 4; i++)
  {
    const BYTE *entry = buf + 446 + 16 * i;
    ULONG       start = qrnLe32(entry + 8);
    ULONG       count = qrnLe32(entry + 12);

    if ((entry[4] == 0) || (count == 0))
    {
      continue;
    }
    for (int end = 0; end < 2; end++)
    {
      if (geoChsClaim(entry + (end ? 5 : 1), end ? start + count - 1 : start, &claims[n]) &&
          ((keepHeads == 0) || !geoChsFits(claims[n], keepHeads, keepSecs)))
      {
        n++;
      }
    }
  }
  auto fits = [&](ULONG h, ULONG s) {
    for (ULONG k = 0; k < n; k++)
    {
      if (!geoChsFits(claims[k], h, s))
      {
        return FALSE;
      }
    }
    return TRUE;
  };
  if (n == 0)
  {
    return FALSE;
  }
  if (fits(255, 63))
  {
    *heads = 255;
    *secs  = 63;
    return TRUE;
  }
  for (ULONG s = 63; s >= 1; s--)
  {
    for (ULONG h = 255; h >= 1; h--)
    {
      if (fits(h, s))
      {
        *heads = h;
        *secs  = s;
        return TRUE;
      }
    }
  }
  return FALSE;
}

void qrntGeoAnalyseSectors(ULONG store, const BYTE *buf, BOOL verbose, QRNGEOINFO *geo)
{
  static const ULONG fixedAt[3] = {254, 126, 62};
  QRNSTOREINFO *si     = &sti[store];
  const ULONG   length = QRNT_GEO_SCAN * 512;
  const BYTE   *entry;
  BYTE          type;
  ULN64         p1 = QRNT_NO_LIMIT;       // lowest start
  ULONG         endUsed = 0;              // E, end of the used space (32-bit sum)
  BOOL          gptGuard = FALSE;
  ULONG         S = 63, sVotes = 0;       // sectors-per-track candidate
  ULONG         H = 255, hVotes = 0;      // heads candidate
  ULONG         A = 63, aVotes = 0;       // alternative sectors candidate
  ULONG         n = 0;                    // entries counted
  ULONG         score = 0;                // alignment score
  ULONG         heads, secs;
  GEODLAT       D = {}, F = {}, second = {}, *chosen;
  char          lead[64];
  int           i;

  ENTER();
  geoDefaults(store, geo);
  type = qrntIdentifySector(0, 0, buf);
  snprintf(lead, sizeof(lead), "\n Disk %hu L-Geo from: ", si->DiskId);
  if (verbose)
  {
    OvPrint("%s", lead);
  }
  if ((type != 'r') && (type != 'e') && (type != 'A'))
  {
    if (verbose)
    {
      OvPrint("%s", ((type == 'b') || (type == 0x80 + 'n')) ? "Device info, large floppy format!"
                                                             : "Device info, empty or garbage sectors!");
    }
    VRETURN();
  }

  for (i = 0; i < 4; i++)
  {
    entry = buf + 446 + 16 * i;
    ULONG start = qrnLe32(entry + 8);
    ULONG count = qrnLe32(entry + 12);
    if (entry[4] == 0)
    {
      continue;
    }
    if ((start != 0) && (start < p1))
    {
      p1 = start;
    }
    if ((start >= 1) && (start <= 255))
    {
      S = start;
      sVotes = 2;
    }
    if (start + count > endUsed)
    {
      endUsed = start + count;
    }
    if (entry[4] == 0xEE)
    {
      gptGuard = TRUE;
    }
  }

  if (gptGuard)
  {
    n = 1;
  }
  else
  {
    for (i = 0; i < 4; i++)
    {
      entry = buf + 446 + 16 * i;
      ULONG start = qrnLe32(entry + 8);
      ULONG count = qrnLe32(entry + 12);
      ULONG h     = entry[5];
      ULONG s     = entry[6] & 0x3F;
      if ((entry[4] == 0) || (start == 0) || (count == 0))
      {
        continue;
      }
      if (start == 2048)
      {
        score += 3;
      }
      if ((start % 2048) == 0)
      {
        score += ((count % 2048) == 0) ? 3 : 1;
      }
      else if ((((ULN64)start + count) % 2048) == 0)
      {
        score += 1;
      }
      n++;
      if (h != 255)
      {
        if (h + 1 == H)
        {
          hVotes++;
        }
        else if (hVotes < 2)
        {
          H = h + 1;
          hVotes = 1;
        }
      }
      if (s != 0)
      {
        if (s == S)
        {
          sVotes++;
        }
        else if (sVotes <= 2)
        {
          if (s == A)
          {
            aVotes++;
            if (aVotes >= sVotes)
            {
              S = A;
              sVotes = aVotes;
            }
          }
          else if ((aVotes <= 1) && (s <= p1))
          {
            A = s;
            aVotes = 1;
          }
        }
      }
    }
  }

  // OS/2 LVM drive-letter table: at fixed places first, then anywhere
  for (i = 0; (i < 4) && !D.found; i++)
  {
    ULONG at = (i < 3) ? fixedAt[i] : S - 1;
    if ((at < QRNT_GEO_SCAN) && (memcmp(buf + at * 512, sg_lvinf, sizeof(sg_lvinf)) == 0))
    {
      geoDlatAt(buf, at * 512, &D);
    }
  }
  (void)geoDlatSearch(buf, length, 0, &F);
  if (D.found)
  {
    if (verbose && (D.secs > 63))
    {
      ULONG k = (D.secs <= 127) ? 63 : 127;
      if (si->Sectors < (ULN64)k * 65535 * D.heads)
      {
        OvPrint("LVM: Sect/track %u implies disk > %u GiB, non optimal value!%s",
                D.secs, qrn16bitCylLimitGiB(D.heads, k), lead);
      }
    }
    if ((OvaGetOption(OVA_SEL_FIRST, GEO_LVMSIZE_OPT) == NULL) &&
        ((ULN64)D.cyls * D.heads * D.secs < endUsed))
    {
      if (verbose)
      {
        OvPrint("LVM DLAT at 0x%8.8x IGNORED, end of last partition is beyond LVM disk size%s", D.psn, lead);
      }
      D.found = FALSE;
    }
    else
    {
      second = F;
    }
  }
  else if (F.found)
  {
    (void)geoDlatSearch(buf, length, F.psn * 512 + 1, &second);
    if ((hVotes + sVotes < 3) || (F.psn > 62))
    {
      D = F;
    }
    else if (verbose)
    {
      OvPrint("LVM DLAT at 0x%8.8x IGNORED, sect# invalid, or no primaries listed%s", F.psn, lead);
    }
  }

  if (D.found)
  {
    chosen = &D;
    if (second.found && (second.psn != D.psn))
    {
      if ((p1 != QRNT_NO_LIMIT) && !geoMultiple(p1, D.secs) && geoMultiple(p1, second.secs))
      {
        chosen = &second;
      }
      if (verbose)
      {
        OvPrint("2nd DLAT at PSN 0x%8.8x IGNORED, multiple DLAT sectors!%s",
                (chosen == &D) ? second.psn : D.psn, lead);
      }
    }
    if (verbose)
    {
      OvPrint("LVM info at PSN 0x%8.8x ACCEPTED as matching DLAT sector", chosen->psn);
    }
    geo->calcCyls  = chosen->cyls;
    geo->calcHeads = chosen->heads;
    geo->calcSecs  = chosen->secs;
    VRETURN();
  }

  // n - 1 is unsigned on purpose: without any entry the defaults win
  if ((!gptGuard && ((n - 1) >= score) && (hVotes == 0) && (sVotes == 0)) || (si->GeoSecs > 63))
  {
    if (verbose)
    {
      OvPrint("Device info and sanity");
    }
    VRETURN();
  }
  if (gptGuard || (score > n - 1))
  {
    heads = 64;
    secs  = 32;
    if (verbose)
    {
      OvPrint("%s", gptGuard ? "GPT table, likely 1-MiB cylinders (GPT guard present in MBR)"
                             : "MBR table, likely 1-MiB cylinders (like SSD or 4Kb sectors)");
    }
  }
  else
  {
    heads = H;
    secs  = S;
    if (verbose)
    {
      OvPrint("MBR table, matches for H:%u S:%u", hVotes, sVotes);
    }
  }
  // a table's end only hints at the size of a medium that does not know
  // its own; it never makes a known medium larger
  if ((si->Sectors == 0) && !qrntSizeFromMedium(si))
  {
    si->Sectors = endUsed;
  }
  geo->calcHeads = heads;
  geo->calcSecs  = secs;
  geo->calcCyls  = (si->Sectors != 0) ? (ULONG)((si->Sectors - 1) / ((ULN64)heads * secs) + 1) : 0;
  VRETURN();
}

ULONG qrntCalculateGeometry(ULONG store, BOOL verbose, QRNGEOINFO *geo)
{
  BYTE  *buf;
  ULONG  rc;

  // Every reading of the disks scans each disk's start: one buffer for the
  // run, not a fresh mapping of 128 KiB (and its page faults) per scan.
  static BYTE  *scan     = NULL;
  static size_t scanSize = 0;
  USHORT        bps      = qrntGetSectorSize(store);
  // at least 512 bytes a sector, so the 512-byte view of the scan always fits
  size_t        size     = (size_t)QRNT_GEO_SCAN * ((bps > 512) ? bps : 512);
  size_t        got      = (size_t)QRNT_GEO_SCAN * bps;

  ENTER();
  geoDefaults(store, geo);
  if (size > scanSize)
  {
    OvFreeMemory(scan);
    scanSize = 0;
    if ((scan = (BYTE *)OvAllocMemory(1, size)) == NULL)
    {
      RETURN(rc_alloc_error);
    }
    scanSize = size;
    (void)ovMemoryKeptForRun(scan, "geometry scan buffer");
  }
  buf = scan;
  if (got < size)
  {
    memset(buf + got, 0, size - got);     // beyond what small sectors fill
  }
  rc = qrntPsnReadCount(store, 0, QRNT_GEO_SCAN, NULL, buf);
  if (rc == rc_ok)
  {
    qrntGeoAnalyseSectors(store, buf, verbose, geo);
  }
  RETURN(rc);
}

ULONG qrntDiskGeometry(ULONG store, ULN64 base, ULONG cyls, ULONG heads, ULONG secs,
                       USHORT bps, BOOL sync, BOOL verbose)
{
  QRNSTOREINFO *si  = &sti[store];
  QRNGEOINFO    none = {};
  QRNGEOINFO   *geo = qrnGetDiskGeoInfo(si->DiskId);
  char          name[16];
  char          head[160];
  char          size[520];
  ULN64         last;
  USHORT        old;

  ENTER();
  if (geo == NULL)
  {
    geo = &none;
  }
  snprintf(name, sizeof(name), "%.9s", qrntStoreName(store));
  if ((cyls != 0) && (cyls != 0xFFFFFFFFU) && ((cyls != si->GeoCyls) || (cyls != geo->forcedCyls)))
  {
    if (verbose)
    {
      OvPrint("\n%s forcing : cylinders from %9u to %9u", name,
              (si->GeoCyls != cyls) ? si->GeoCyls : geo->forcedCyls, cyls);
    }
    si->GeoCyls = geo->forcedCyls = cyls;
  }
  if ((heads != 0) && ((heads != si->GeoHeads) || (heads != geo->forcedHeads)))
  {
    if (verbose)
    {
      OvPrint("\n%s forcing : heads     from %6u to %6u", name,
              (si->GeoHeads != heads) ? si->GeoHeads : geo->forcedHeads, heads);
    }
    si->GeoHeads = geo->forcedHeads = heads;
  }
  if ((secs != 0) && ((secs != si->GeoSecs) || (secs != geo->forcedSecs)))
  {
    if (verbose)
    {
      OvPrint("\n%s forcing : sectors   from %6u to %6u", name,
              (si->GeoSecs != secs) ? si->GeoSecs : geo->forcedSecs, secs);
    }
    si->GeoSecs = geo->forcedSecs = secs;
  }
  if ((bps != 0) && (bps != si->Bpsector))
  {
    old = qrntGetSectorSize(store);
    qrntSetSectorSize(store, bps);
    if (si->Bpsector == bps)
    {
      ULN64 before = si->Sectors;
      // an unknown size stays unknown; a medium's size is its bytes, in
      // whichever sectors it is read (forced cylinders do not make a
      // 402 MiB file hold 8 times as many 4 KiB sectors)
      if (((cyls == 0xFFFFFFFFU) || qrntSizeFromMedium(si)) && (si->Sectors != QRNT_NO_LIMIT))
      {
        if (bps > old)
        {
          si->Sectors /= (bps / old);
        }
        else
        {
          si->Sectors *= (old / bps);
        }
      }
      if (verbose)
      {
        OvPrint("\n%s forcing : bytes/sec from %6hu to %6hu", name, old, bps);
        if (cyls == 0xFFFFFFFFU)
        {
          OvPrint("\n%s forcing : #sects from  %12.12llx to %12.12llx", name,
                  (unsigned long long)before, (unsigned long long)si->Sectors);
        }
      }
      geo->forcedBps = bps;
    }
  }
  if ((cyls == 0xFFFFFFFFU) && (si->Sectors != 0) && ((ULN64)si->GeoSecs * si->GeoHeads != 0))
  {
    ULN64 c = (si->Sectors - 1) / ((ULN64)si->GeoSecs * si->GeoHeads) + 1;
    if (c > 0xFFFFFFFFULL)
    {
      c = 0xFFFFFFFFULL;
    }
    if (verbose)
    {
      OvPrint("\n%s  adjust : cylinders from %9u to %9u", name, si->GeoCyls, (ULONG)c);
    }
    si->GeoCyls = geo->forcedCyls = (ULONG)c;
  }
  if (geo->forcedCyls != 0)  si->GeoCyls  = geo->forcedCyls;
  if (geo->forcedHeads != 0) si->GeoHeads = geo->forcedHeads;
  if (geo->forcedSecs != 0)  si->GeoSecs  = geo->forcedSecs;
  if (geo->forcedBps != 0)   si->Bpsector = geo->forcedBps;

  last = (ULN64)si->GeoCyls * si->GeoHeads * si->GeoSecs - 1;
  if (!sync && (last < si->Sectors))
  {
    last = si->Sectors - 1;                // never shrink the area below the medium
  }
  if (qrntSizeFromMedium(si) && (si->Sectors != 0) && (last > si->Sectors - 1))
  {
    last = si->Sectors - 1;                // whole cylinders beyond the file's end are no sectors
  }
  if ((base != 0) || (cyls != 0) || (heads != 0) || (secs != 0))
  {
    (void)qrntLogicalLimits(store, base, last);
  }
  if (sync)
  {
    qrntGeo2Sys(si);
    if (!qrntSizeFromMedium(si))
    {
      si->Sectors = (ULN64)si->GeoCyls * si->GeoHeads * si->GeoSecs;
    }
  }
  if (verbose)
  {
    size[0] = 0;
    (void)qrntrSz64Bps(size, "", (ULN64)si->GeoCyls * si->GeoHeads * si->GeoSecs, qrntGetSectorSize(store), "\n");
    snprintf(head, sizeof(head), "\n L-Geo %s%.6s%s Cyl :%9u H:%3u S:%-3u Bps:%-4hu  Size:",
             ansi[10], name, ansi[OV_ANSI_RESET], si->GeoCyls, si->GeoHeads, si->GeoSecs, qrntGetSectorSize(store));
    OvPrint("%s%s", head, size);
    if ((OvaGetOption(OVA_SEL_FIRST, 'g') != NULL) && (si->Fsi.mbrRc == rc_ok))
    {
      (void)OvStripAnsiCodes(head);
      fputs(head, stdout);
      fflush(stdout);
    }
    if (sync || (si->SysCyls != si->GeoCyls) || (si->SysHeads != si->GeoHeads) ||
        (si->SysSecs != si->GeoSecs) || (si->SysBpsector != si->Bpsector))
    {
      size[0] = 0;
      (void)qrntrSz64Bps(size, "", (ULN64)si->SysCyls * si->SysHeads * si->SysSecs,
                         si->SysBpsector ? si->SysBpsector : 512, "\n");
      OvPrint(" S-Geo %s%.6s%s Cyl :%9u H:%3u S:%-3u Bps:%-4hu  Size:%s", ansi[10], name,
              ansi[OV_ANSI_RESET], si->SysCyls, si->SysHeads, si->SysSecs, si->SysBpsector, size);
    }
  }
  RETURN(rc_ok);
}

ULONG qrnGeoPsn2Chs(ULN64 psn, ULONG heads, ULONG secs, ULONG *cyl, ULONG *head, ULONG *sector)
{
  ULN64 rest;

  ENTER();
  if (psn == QRNT_NO_LIMIT)
  {
    *cyl    = 0;
    *head   = 0;
    *sector = 1;
    RETURN(rc_psn_limit);
  }
  if (secs == 0)
  {
    secs = 63;
  }
  if (heads == 0)
  {
    heads = 255;
  }
  *cyl    = (ULONG)(psn / ((ULN64)heads * secs));
  rest    = psn % ((ULN64)heads * secs);
  *head   = (ULONG)(rest / secs);
  *sector = (ULONG)(rest % secs) + 1;
  RETURN(rc_ok);
}

ULONG qrnGeoChs2Psn(ULONG heads, ULONG secs, ULONG cyl, ULONG head, ULONG sector)
{
  ENTER();
  if (sector == 0)
  {
    sector = 1;
  }
  RETURN((ULONG)(((cyl * heads) + head) * secs + sector - 1));
}

ULONG qrn16bitCylLimitGiB(ULONG heads, ULONG sectors)
{
  ENTER();
  RETURN((heads * sectors * 65535U) >> 21);
}
