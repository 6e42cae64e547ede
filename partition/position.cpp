// Size, position and location parsers for new partitions and sector ranges.
#include "partition/position.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"        // qrnAlignmentSectors
#include "partition/diskinfo.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The letter lists are defaults and accept lists at once: the first letter of fmt and type holds
// when the text gives none, so "10" means decimal MiB. qrnParseNumValue overwrites them, so each
// parse starts from a fresh copy of a template.
const QRNSIZESPEC qrnSizeSpecTemplate     = {0, "", "dx", "mkgtchs"};
// '+' and '*' are accepted but have no case of their own in qrnParsePosition; like a missing
// prefix they count from the begin of the area.
const QRNSIZESPEC qrnPositionSpecTemplate = {0, "+-*@{}", "dx", "mkgtchs"};

namespace
{
constexpr ULONG QRN_SPEC_COPY = 128;        // longer texts are cut there

// Geometry a conversion works with.
struct QRNSPECGEO
{
  ULN64  cylsize;
  ULN64  secs;
  ULN64  bps;
};

QRNSPECGEO qrnGeoOf(const QRNPARTINFO *p)
{
  // qrnUnitSectors divides by bps, so a record without a sector size is taken as 512 bytes.
  QRNSPECGEO g = {p->cylsize, p->geosect, p->bpsector ? p->bpsector : 512U};
  return g;
}

QRNSPECGEO qrnGeoOfDisk(const QRNDISKINFO *d)
{
  QRNSPECGEO g = {d->cylsize, d->geosect, d->bpsector ? d->bpsector : 512U};
  return g;
}

USHORT qrnDefaultBps()
{
  return qrntGetSectorSize(qrntGetDefaultStore());
}

// The option code of "-align": a long name the program registers.
ULONG qrnAlignOptionCode()
{
  // The code is looked up by name because it depends on the registration; 0 means no such option,
  // and qrnAligning then leaves alignment on.
  for (ULONG code = OVA_LONG_FIRST; code <= OVA_LONG_LAST; code++)
  {
    const char *name = OvaOptionLongName(code, NULL);

    if ((name != NULL) && (strcasecmp(name, "align") == 0))
    {
      return code;
    }
  }
  return 0;
}

// Alignment is on unless -align is given as NO, the unit is sectors, or
// the text asks for sectors.
BOOL qrnAligning(const char *text, char unit)
{
  ULONG code = qrnAlignOptionCode();

  // OvaGetOption is asked first so that an option not given at all is not mistaken for a NO.
  if ((code != 0) && (OvaGetOption(OVA_SEL_CURRENT, code) != NULL) && !OvaOptionYes(OVA_SEL_CURRENT, code))
  {
    return FALSE;
  }
  // The parsers for size and position ask this before they parse, when unit is still the default
  // letter; the text itself is therefore searched for ",s".
  if ((unit == 's') || ((text != NULL) && (strstr(text, ",s") != NULL)))
  {
    return FALSE;
  }
  return TRUE;
}

ULN64 qrnRoundUp(ULN64 v, ULN64 unit)
{
  // 0 stays 0 because a size of 0 means "use the maximum". Dividing v - 1 avoids the overflow that
  // v + unit - 1 could have: with unit 2048, 2048 stays 2048 and 2049 becomes 4096.
  if ((v == 0) || (unit == 0))
  {
    return v;
  }
  return unit * ((v - 1) / unit + 1);
}

// The number of a parsed record in sectors by its unit letter.
ULN64 qrnUnitSectors(const QRNSIZESPEC *spec, const QRNSPECGEO &g, BOOL align, ULN64 unit)
{
  ULN64 v   = spec->value;
  ULN64 mib = 1048576 / g.bps;

  // Cylinders, heads, tracks and sectors return at once and are not rounded, even with align on;
  // only the KiB, MiB and GiB sizes reach the rounding below. An unlisted letter counts as MiB: 10
  // with 512-byte sectors gives 10 * 2048 = 20480.
  switch (spec->type[0])
  {
    case 'c':           return v * g.cylsize;
    case 'h': case 't': return v * g.secs;
    case 's':           return v;
    case 'k': v = v * (1024 / g.bps); break;
    case 'g': v = v * mib * 1024;     break;
    default:  v = v * mib;            break;
  }
  return align ? qrnRoundUp(v, unit) : v;
}

// The Int13 limit of a disk and its label.
ULN64 qrnInt13Limit(const QRNDISKINFO *d, BOOL align, ULN64 unit, const char **label)
{
  // The limit is the first sector behind the usable range, not the last one in it. With 16065
  // sectors per cylinder it is 1024 * 16065 = 16450560; a smaller disk uses its own sector count,
  // rounded down to the unit when aligning.
  ULN64 cyl1024 = 1024 * (ULN64)d->cylsize;

  if (d->sectors < cyl1024)
  {
    *label = "End-of-disk";
    return (align && (unit != 0)) ? (d->sectors / unit) * unit : d->sectors;
  }
  *label = "Cylinder-1024";
  return cyl1024;
}

const char *qrnKindWord(char kind)
{
  return (kind == QRN_KIND_GPT) ? "GPT" : (kind == QRN_KIND_LOGICAL) ? "Logical" : "Primary";
}

// TRUE when the disk has partitions and every one starts on a MiB: the
// free space before the first MiB is then the gap every partitioning tool
// leaves there, not room for a partition picked by default.
BOOL qrnDiskMibAligned(const QRNDISKINFO *d)
{
  ULN64 mib = 1048576 / (d->bpsector ? d->bpsector : 512U);

  if ((d->firstpart == 0) || (d->lastpart < d->firstpart))
  {
    return FALSE;
  }
  for (USHORT pid = d->firstpart; pid <= d->lastpart; pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    // Ids without a record are skipped. With 512-byte sectors mib is 2048, so one partition
    // starting at sector 63 is enough for FALSE.
    if ((p != NULL) && ((p->basePsn % mib) != 0))
    {
      return FALSE;
    }
  }
  return TRUE;
}

BOOL qrnAreaFitsKind(BYTE code, char kind)
{
  // The codes are the types of freespace areas. F3, F7, FB and FE stand in both the logical and
  // the primary list, so such an area can take either kind; the GPT codes are shared with neither.
  switch (kind)
  {
    case QRN_KIND_GPT:
      return (code == 0xDC) || (code == 0xE8) || (code == 0xEC);
    case QRN_KIND_LOGICAL:
      return (code == 0xF2) || (code == 0xF3) || (code == 0xF6) || (code == 0xF7) ||
             (code == 0xFA) || (code == 0xFB) || (code == 0xFC) || (code == 0xFE);
    default:
      return (code == 0xF1) || (code == 0xF3) || (code == 0xF7) || (code == 0xFB) || (code == 0xFE);
  }
}
}

// Splits text into prefix, number, format letter and unit: "-100,xg" gives pre "-", fmt "x", type
// "g" and value 256. What the text leaves out keeps the caller's default, except pre, which is
// replaced each time. It rejects nothing; qrnNumValueValid does that.
void qrnParseNumValue(const char *text, QRNSIZESPEC *spec)
{
  char  work[QRN_SPEC_COPY];
  char *num;
  char *comma;
  char *end;
  ULN64 v;

  ENTER();
  snprintf(work, sizeof(work), "%s", (text != NULL) ? text : "");
  num = work;
  // The format is known only after the comma, so the prefix ends at the first hex digit, also when
  // the number turns out to be decimal.
  while ((*num != 0) && !isxdigit((unsigned char)*num))
  {
    num++;
  }
  snprintf(spec->pre, sizeof(spec->pre), "%.*s", (int)(num - work), work);
  comma = strchr(num, ',');
  if (comma != NULL)
  {
    const char *unit = comma + 1;

    *comma = 0;
    // strchr also finds the terminating zero, so without the first test "10," would take that zero
    // as its format and step past the end of the text.
    if ((*unit != 0) && (strchr(spec->fmt, *unit) != NULL))
    {
      spec->fmt[0] = *unit++;
    }
    if (*unit != 0)
    {
      snprintf(spec->type, sizeof(spec->type), "%s", unit);
    }
  }
  // Only the chosen letter is left, so the list of accepted formats is gone from this record.
  spec->fmt[1] = 0;
  if (*num == 0)
  {
    // An empty text or one like ",c" means 0, which the size parser reports as "use maximum".
    spec->value = 0;
  }
  else
  {
    BOOL hex = (spec->fmt[0] == 'x') || (spec->fmt[0] == 'X');

    if (!hex && !isdigit((unsigned char)*num))
    {
      VRETURN();                          // nothing readable: the value stays
    }
    v = strtoull(num, &end, hex ? 16 : 10);
    if (end != num)
    {
      spec->value = v;
    }
  }
  TRACES(70, "'%s' pre '%s' fmt '%s' type '%s' value %llu\n", work, spec->pre, spec->fmt, spec->type,
         (unsigned long long)spec->value);
  VRETURN();
}

// Strict check of the text, made against an unparsed template, since pre, fmt and type serve as
// the lists of allowed letters. Empty text is valid and stands for the defaults.
BOOL qrnNumValueValid(const char *text, const QRNSIZESPEC *spec)
{
  const char *comma;
  const char *p;
  BOOL        hex = FALSE;

  if ((text == NULL) || (*text == 0))
  {
    return TRUE;
  }
  comma = strchr(text, ',');
  // The part behind the comma is checked first because its format letter decides which digits are
  // allowed in front of it.
  if (comma != NULL)
  {
    p = comma + 1;
    if ((*p != 0) && (strchr(spec->fmt, *p) != NULL))
    {
      hex = (*p == 'x') || (*p == 'X');
      p++;
      if (*p == 0)
      {
        return FALSE;                     // "10,x": a format, then no unit
      }
    }
    if ((*p != 0) && ((strchr(spec->type, tolower((unsigned char)*p)) == NULL) || (p[1] != 0)))
    {
      return FALSE;
    }
  }
  p = text;
  // The last condition stops the loop after one character, so "--5" fails at its second sign in
  // the digit test.
  while ((*p != 0) && (strchr(spec->pre, *p) != NULL) && (p == text))
  {
    p++;                                  // one position prefix
  }
  // At least one digit is required: "-" and "@,c" end here.
  if ((p == comma) || (*p == 0))
  {
    return FALSE;
  }
  for (; (*p != 0) && (p != comma); p++)
  {
    if (!(hex ? isxdigit((unsigned char)*p) : isdigit((unsigned char)*p)))
    {
      return FALSE;
    }
  }
  return TRUE;
}

// Replaces the number in spec->value by sectors. The type letter stays, and later calls still look
// at it.
void qrnParseNewSize(const char *text, char kind, const QRNPARTINFO *area, QRNSIZESPEC *spec)
{
  BOOL  align = qrnAligning(text, spec->type[0]);
  ULN64 unit  = qrnAlignmentSectors(kind, area);
  ULN64 size;

  ENTER();
  qrnParseNumValue(text, spec);
  if (area != NULL)
  {
    size = qrnUnitSectors(spec, qrnGeoOf(area), align, unit);
    if (size != 0)
    {
      qrnSz64Bps("Aligned PART size : ", size, area->bpsector ? area->bpsector : 512, "\n");
    }
    else
    {
      OvPrint("Aligned PART size : %29snone, use maximum\n", "");
    }
  }
  else
  {
    char       u = spec->type[0];
    // Without an area no cylinder size is known, so the factor 1 keeps a 'c' value as a number of
    // cylinders; qrnParseLocation multiplies it by the cylinder size of each area it tries.
    QRNSPECGEO g = {1, 1, qrnDefaultBps()};

    size = qrnUnitSectors(spec, g, align, unit);
    if ((u == 'c') && (size != 0))
    {
      OvPrint("Specified    size : %llu Cyl\n", (unsigned long long)size);
    }
    else if (size != 0)
    {
      qrnSz64Bps("Specified    size : ", size, qrnDefaultBps(), "\n");
    }
    else
    {
      OvPrint("Specified    size : %29snone, use maximum\n", "");
    }
  }
  spec->value = size;
  VRETURN();
}

// Turns the text into an offset from area->basePsn, returned in spec->value, and settles *size,
// where 0 on entry means all the room left. The area must not be NULL and should be the one
// qrnParseLocation returned, as its trimmed bounds are used here. On rc_value_error *size is
// unchanged and the offset is 0.
ULONG qrnParsePosition(const char *text, char kind, ULONG ptGap, QRNPARTINFO *area,
                       ULN64 *size, QRNSIZESPEC *spec)
{
  BOOL        align = qrnAligning(text, spec->type[0]);
  ULN64       unit  = qrnAlignmentSectors(kind, area);
  QRNSPECGEO  g     = qrnGeoOf(area);
  USHORT      bps   = (USHORT)g.bps;
  ULN64       B     = area->basePsn;
  ULN64       E     = area->lastPsn;
  ULN64       F     = area->sectors;
  ULN64       S     = *size;
  ULN64       V;
  // E is the last sector inside the area, so E + 1 is the exclusive end, matching what
  // qrnInt13Limit returns. It stands in when the disk has no record.
  ULN64       L     = E + 1;
  ULN64       pos   = 0;
  ULN64       gap   = 0;
  const char *label = "End-of-disk";
  const char *error = NULL;
  char        errorText[128];
  const QRNDISKINFO *d = qrnGetDiskInfo(area->disknr);

  ENTER();
  if (unit == 0)
  {
    spec->value = 0;
    RETURN(rc_ok);
  }
  qrnParseNumValue(text, spec);
  V = qrnUnitSectors(spec, g, align, unit);
  if (d != NULL)
  {
    L = qrnInt13Limit(d, align, unit, &label);
  }
  OvPrint("New part position : ");

  // Every test compares sums, so large values cannot wrap around.
  switch (spec->pre[0])
  {
    // V sectors stay free behind the partition. For an area 2048..206847 with V 2048 and S 102400,
    // pos is 206848 - 2048 - 2048 - 102400 = 100352.
    case '-':
      if (S + V > E + 1 - B)
      {
        error = "Negative position too large for selected size and freespace area\n";
        break;
      }
      if (S == 0)
      {
        S = F - V;
      }
      pos = E + 1 - V - B - S;
      qrnSz64Bps("", V, bps, " before END freespace\n");
      break;

    // V is an absolute sector here, so the begin of the area is subtracted to get the offset.
    case '@':
      if ((V < B) || (V > E))
      {
        error = "Partition on absolute position does not fit in selected freespace area\n";
        break;
      }
      // A size that runs past the area would overlap what follows it.
      if ((S != 0) && (V + S > E + 1))
      {
        error = "Specified partition does not fit in selected freespace area\n";
        break;
      }
      pos = V - B;
      if (S == 0)
      {
        S = F - pos;
      }
      qrnSz64Bps("", pos, bps, "     from beginning of freespace\n");
      qrnSz64Bps("                    ", V, bps, "     from start of disk\n");
      break;

    // The partition ends V sectors before the limit L. Both ends are tested: the start must lie
    // behind B, and L - V may not exceed the end of the area.
    case '{':
      if ((L < B + 1 + V + S) || (L > E + 1 + V))
      {
        snprintf(errorText, sizeof(errorText), "%s - position is not inside selected freespace area\n", label);
        error = errorText;
        break;
      }
      if (S == 0)
      {
        S   = L - V - B;
        pos = 0;
      }
      else
      {
        pos = L - V - S - B;
      }
      qrnSz64Bps("", V, bps, "");
      OvPrint("     before %s\n", label);
      break;

    // The partition starts V sectors after the limit L; with no size it takes the rest of the
    // area.
    case '}':
      if ((L + V < B + 1) || (L + V + S > E + 1))
      {
        snprintf(errorText, sizeof(errorText), "%s + position is not inside selected freespace area\n", label);
        error = errorText;
        break;
      }
      pos = L + V - B;
      if (S == 0)
      {
        S = F - pos;
      }
      qrnSz64Bps("", V, bps, "");
      OvPrint("     after %s\n", label);
      break;

    default:
      if (B + V + S > E + 1)
      {
        error = "Specified partition does not fit in selected freespace area\n";
        break;
      }
      pos = V;
      if (S == 0)
      {
        S = F - V;
      }
      qrnSz64Bps("", V, bps, "     after BEGIN freespace\n");
      break;
  }
  if (error != NULL)
  {
    qrnSz64Bps("", V, bps, "     ERROR:\n");
    OvPrint("%s", error);
    spec->value = 0;
    RETURN(rc_value_error);
  }

  // Room for the partition table or EBR in front of the partition.
  if (kind == QRN_KIND_PRIMARY)
  {
    area->partPsn = 0;
    // The gap leads to the next multiple of the unit: a start at 63 with unit 2048 gets 1985. A
    // start at 0 is a multiple already, but sector 0 is the MBR, so it gets a full unit.
    if (align && (qrna->alignment >= 65) && (unit > g.secs))
    {
      // a MiB (or larger) unit: the partition starts on the next unit, the
      // first one after the MBR, as the other partitioning tools put it
      gap = (unit - ((B + pos) % unit)) % unit;
      if ((B + pos + gap) == 0)
      {
        gap = unit;
      }
    }
    else if (B + pos >= g.secs)
    {
      gap = 0;
    }
    else if (!align)
    {
      // Without alignment only a start at the very begin of the area is moved, by one sector.
      gap = (pos == 0) ? 1 : 0;
    }
    else if ((B == 0) && (g.secs > ptGap))
    {
      gap = ptGap;
    }
    else
    {
      // Fills up to the end of the first track: with 63 sectors per track a start at 1 gets a gap
      // of 62.
      gap = g.secs - (B + pos);
    }
  }
  else if (kind == QRN_KIND_LOGICAL)
  {
    if (B + pos < g.cylsize)
    {
      if (align)
      {
        // The first cylinder is left free, so the start moves to the second one and the size gives
        // up the sectors moved. With cylinders of 16065, B 63 and S 100000, moved is 16002 and S
        // falls to 83998; one cylinder is added back if the area has room, giving 100063.
        ULN64 moved = g.cylsize - B - pos;

        pos = g.cylsize - B;
        S   = (S > moved) ? S - moved : 0;
        if (pos + S + g.cylsize <= F)
        {
          S += g.cylsize;
        }
      }
      else if (pos == 0)
      {
        pos = 1;
        S   = (S > 0) ? S - 1 : 0;
      }
    }
    // Must be set before the gap is added: this is the place of the EBR, and the partition itself
    // follows ptGap sectors later.
    area->partPsn = B + pos;
    gap = ptGap;
  }
  // The gap is taken out of the size as well as added to the start, so the end of the partition
  // stays where it was. GPT needs no table in front and keeps both values.
  if (kind != QRN_KIND_GPT)
  {
    pos += gap;
    S    = (S > gap) ? S - gap : 0;
    qrnSz64Bps("Calc.  NETT  size : ", S, bps, "\n");
  }
  *size       = S;
  spec->value = pos;
  RETURN(rc_ok);
}

// Returns the first freespace area that has the right type and enough room, or NULL. When
// aligning, the bounds are trimmed in the disk's own record, not in a copy, so later readers of
// the list see the trimmed area.
QRNPARTINFO *qrnParseLocation(const char *location, const char *position, char kind,
                              const QRNSIZESPEC *size)
{
  BOOL   align  = qrnAligning(position, size->type[0]);
  USHORT disks  = qrnPartitionableDisks();
  USHORT first  = 1;
  USHORT last   = disks;
  USHORT chosen = 0;
  BOOL   byId   = FALSE;

  ENTER();
  if (disks == 0)
  {
    RETPTR((QRNPARTINFO *)NULL);
  }
  // "@5" asks for the area with id 5 and searches the disks for it. Otherwise the text is a disk
  // number: 0 or no number means the disk of the default store, -1 becomes 0xFFFF and, like an
  // empty text, means all disks.
  if ((location != NULL) && (*location == '@'))
  {
    chosen = (USHORT)strtoul(location + 1, NULL, 10);
    byId   = TRUE;
  }
  else if ((location != NULL) && (*location != 0))
  {
    USHORT n = (USHORT)strtol(location, NULL, 10);

    if (n == 0)
    {
      n = sti[qrntGetDefaultStore()].Fsi.disknr;
      if (n == 0)
      {
        RETPTR((QRNPARTINFO *)NULL);
      }
    }
    if (n != 0xFFFF)
    {
      if (n > disks)
      {
        OvPrint("Disk number %hu is not valid\n", n);
        RETPTR((QRNPARTINFO *)NULL);
      }
      first = last = n;
    }
  }
  for (USHORT disk = first; disk <= last; disk++)
  {
    QRNDISKINFO *d  = qrnGetDiskInfo(disk);
    USHORT       id = chosen;

    if (d == NULL)
    {
      continue;
    }
    // An explicit id wins over the position; otherwise a position such as "@" may name the area,
    // looked up anew for each disk.
    if (!byId)
    {
      qrnPosition2Fspid(position, kind, d, &id);
    }
    // With 0 the gap test in the loop can not be true, as sector numbers are unsigned.
    ULN64 mibGap = (qrnDiskMibAligned(d) || (kind == QRN_KIND_GPT)) ? 1048576 / (d->bpsector ? d->bpsector : 512U) : 0;

    for (QRNPARTINFO *a = d->freeHead; a != NULL; a = a->next)
    {
      ULN64  B     = a->basePsn;
      ULN64  E     = a->lastPsn;
      ULN64  F     = a->sectors;
      // A requested size of 0 fits everywhere, so the first area of the right type is taken, not
      // the largest.
      ULN64  R     = size->value;
      ULN64  aB    = B;
      ULN64  aE    = E;
      USHORT bps   = a->bpsector ? a->bpsector : 512;

      if ((id != 0) && (a->id != id))
      {
        continue;
      }
      if ((id == 0) && (a->lastPsn < mibGap))
      {
        continue;                          // the alignment gap, chosen only by its id
      }
      if (size->type[0] == 'c')
      {
        R *= a->cylsize;
      }
      if (align)
      {
        ULN64 unit = qrnAlignmentSectors(kind, a);

        // A start within the first track is left alone here; for primary and logical partitions
        // qrnParsePosition makes the room in front.
        if ((B > (ULN64)a->geosect + 1) || ((kind == QRN_KIND_GPT) && (B != 0)))
        {
          ULN64 up = qrnRoundUp(B, unit);

          // If the next boundary lies behind the area, the old start is kept.
          if (up < B + F)
          {
            aB = up;
          }
        }
        // Makes the sector after the end a multiple of the unit: with unit 2048 an end at 206900
        // drops by 53 to 206847. The 0 for an area inside the first unit sends it to the "too
        // small" branch.
        aE = ((unit != 0) && (E > unit)) ? E - ((E + 1) % unit) : 0;
        if (aE > aB)
        {
          // From here on F is the aligned room, so the test against R below counts only what can
          // be used.
          F = aE - aB + 1;
        }
        else if ((id != 0) || (F >= R))
        {
          qrnSz64Bps("Matched freespace : ", F, qrnDefaultBps(), " can not be aligned (too small)\n");
          align = FALSE;
        }
      }
      // An area chosen by id skips the size test, but its type must still suit the kind.
      if (((id != 0) || (F >= R)) && qrnAreaFitsKind(a->partent.PartitionType, kind))
      {
        if (align)
        {
          const char *u = (kind == QRN_KIND_GPT) ? "MiB" : "Cyl";

          if (aB != B)
          {
            qrnSz64Bps("Aligned start Fsp : ", aB - B, bps, "     from begin to start next");
            OvPrint(" %s.\n", u);
            a->basePsn = aB;
          }
          if (aE != E)
          {
            qrnSz64Bps("Aligned  end  Fsp : ", E - aE, bps, "     from end-Fsp to end last");
            OvPrint(" %s.\n", u);
            a->lastPsn = aE;
          }
          a->sectors = F;
        }
        RETPTR(a);
      }
      if (id != 0)
      {
        OvPrint("%s partition cannot be created in freespace area %u type %s\n", qrnKindWord(kind),
                (unsigned)a->id, a->descr);
      }
    }
  }
  OvPrint("%s partition cannot be created on specified disk(s), there\nis insufficient, or not the right "
          "type of freespace available.\n", qrnKindWord(kind));
  if (kind == QRN_KIND_GPT)
  {
    OvPrint("Before creating a GPT partition, you first need to create a GPT guard partition\nin the MBR on "
            "an (empty) disk, by using the 'cr gpt' command, or when using the\nmenu, select 'GPT-guard' "
            "from the create-partition dialog type selection list.\n");
  }
  RETPTR((QRNPARTINFO *)NULL);
}

// Finds the freespace area that holds the sector a position points to. Only '@', '{' and '}' name
// a place on the disk; other positions give 0, as does a sector outside the free areas, and the
// caller then searches by size. Without a disk or cylinder size *fspid is not touched.
void qrnPosition2Fspid(const char *position, char kind, const QRNDISKINFO *disk, USHORT *fspid)
{
  BOOL        align = qrnAligning(position, 0);
  ULN64       unit  = qrnAlignmentSectors(kind, NULL);
  QRNSIZESPEC spec  = qrnPositionSpecTemplate;
  const char *label;
  ULN64       V;
  ULN64       L;
  ULN64       X;

  ENTER();
  qrnParseNumValue(position, &spec);
  if ((disk == NULL) || (disk->cylsize == 0))
  {
    VRETURN();
  }
  V = qrnUnitSectors(&spec, qrnGeoOfDisk(disk), align, unit);
  L = qrnInt13Limit(disk, align, unit, &label);
  *fspid = 0;
  switch (spec.pre[0])
  {
    case '@': X = V;         break;
    case '}': X = L - 1 + V; break;
    // L is exclusive, so this is the last sector of a partition that ends V sectors before the
    // limit: 16450560 - 1 - 2048 = 16448511.
    case '{': X = L - 1 - V; break;
    default:  VRETURN();
  }
  for (const QRNPARTINFO *a = disk->freeHead; a != NULL; a = a->next)
  {
    if ((a->basePsn <= X) && (X <= a->lastPsn))
    {
      *fspid = a->id;
      break;
    }
  }
  VRETURN();
}

// Reads a size option in sectors. TRUE means the option is absent or a number; otherwise the
// result is FALSE, but *sectors still holds def and can be used.
BOOL qrnOptionSizeSectors(char option, ULONG store, char unit, ULN64 def, ULN64 *sectors)
{
  OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, (BYTE)option);

  ENTER();
  *sectors = def;
  if (opt == NULL)
  {
    BRETURN(TRUE);
  }
  // A unit typed with the number wins over the caller's; a blank or 0 means none was typed.
  if (opt->type == OVA_NUMBER)
  {
    *sectors = qrnApplyNumberUnit(opt->value.number, ((opt->unit != ' ') && (opt->unit != 0)) ? opt->unit : unit,
                                  store);
    BRETURN(TRUE);
  }
  // The text "Current" for option 'f' also returns FALSE, only without the message.
  if ((opt->type == OVA_STRING) && !((option == 'f') && (strcmp(opt->value.string, "Current") == 0)))
  {
    OvPrint("\n* Need a NUMBER value for the '-%c' option, using default!", option);
  }
  BRETURN(FALSE);
}

// Converts a size to whole cylinders of the given heads and secs, in spec->value; a number already
// in cylinders is passed through.
void qrnParseCylinderSize(const char *text, ULONG heads, ULONG secs, USHORT bps, QRNSIZESPEC *spec)
{
  ULN64 n;
  ULN64 sectors;
  ULN64 cylsize = (ULN64)heads * secs;
  ULN64 mib;

  ENTER();
  if (bps == 0)
  {
    bps = 512;
  }
  mib = 1048576 / bps;
  qrnParseNumValue(text, spec);
  n = spec->value;
  switch (spec->type[0])
  {
    case 'c':           spec->value = n; VRETURN();
    case 'h': case 't': sectors = n * secs;          break;
    case 'k':           sectors = n * (1024 / bps);  break;
    case 's':           sectors = n;                 break;
    case 'g':           sectors = n * mib * 1024;    break;
    default:            sectors = n * mib;           break;
  }
  // Rounds up, so the cylinders hold at least the size asked for: 100 MiB is 204800 sectors, and
  // with 255 heads and 63 sectors (16065 per cylinder) that gives 13. The test for 0 keeps an
  // empty size at 0 and avoids a division by zero.
  spec->value = ((sectors == 0) || (cylsize == 0)) ? 0 : (sectors - 1) / cylsize + 1;
  VRETURN();
}
