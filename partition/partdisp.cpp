// Display forms of single records of the disk model: the decoded table
// entry, the freespace and non-MBR lines of the listings, and the verbose,
// compact and one-line partition descriptions.
#include "partition/partdisp.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "partition/diskinfo.h"
#include "partition/extcontainer.h"
#include "partition/mbr_display.h"
#include "partition/partselect.h"
#include "partition/parttype.h"
#include "partition/partuuid.h"
#include "partition/partwarn.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/mediamap.h"
#include "store/readdisplay.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

#define V "\xB3"                            // code page 437 vertical frame line

static const char *pdReset() { return ansi[OV_ANSI_RESET]; }

static USHORT pdDefaultBps()
{
  // A store that reports sector size 0 is taken as having 512-byte sectors, so that sizes do not
  // come out as zero.
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (bps != 0) ? bps : 512;
}

static double pdMiB(ULN64 sectors, USHORT bps)
{
  return (double)sectors * (double)((bps != 0) ? bps : 512) / 1048576.0;
}

static ULONG pdCyl(ULN64 psn, ULONG cylsize)
{
  // A record without a cylinder size gives cylinder 0 instead of a division by zero.
  return (cylsize != 0) ? (ULONG)(psn / cylsize) : 0;
}

// Begin cylinder as the listings show it: wide numbers take the blank.
static const char *pdCylText(char *out, size_t size, ULONG cyl)
{
  // Both forms fill nine characters, so the "-" that the listings print next stays in its column:
  // 12345678 is followed by a blank, 123456789 is not.
  snprintf(out, size, (cyl > 99999999) ? "%9u" : "%8u ", cyl);
  return out;
}

// An area smaller than this is left out of the listings: one sector with
// the numbers layout, else one track.
static BOOL pdAreaShown(const QRNPARTINFO *f)
{
  BOOL numbers = (OvaGetOption(OVA_SEL_CURRENT, 'n') != NULL);

  // The comparison is strict: with 63 sectors per track an area of 63 sectors is left out and one
  // of 64 is shown.
  return numbers ? (f->sectors > 1) : (f->sectors > f->geosect);
}

// The line, composed in full, to the output and in engine mode (-g) also
// to standard output at once.
void qrnPrintInPieces(const char *text, size_t length)
{
  constexpr size_t PIECE = 2048;            // well inside one print buffer

  for (size_t at = 0; at < length;)
  {
    size_t n = length - at;

    if (n > PIECE)
    {
      n = PIECE;
      // Looks back from the cut for an unfinished colour sequence. Meeting the escape byte first
      // means the cut falls inside one, so the piece ends before it: an escape 3 bytes before the
      // cut shortens 2048 to 2045. Meeting an 'm' first means the last sequence is complete. A
      // piece keeps at least 2017 bytes, so the outer loop moves on.
      for (size_t back = 1; back < 32; back++)      // a colour sequence is short
      {
        if (text[at + n - back] == 0x1B)
        {
          n -= back;
          break;
        }
        if (text[at + n - back] == 'm')
        {
          break;
        }
      }
    }
    // The precision limits the output to the piece, which has no terminating zero of its own, and
    // the "%.*s" keeps percent signs in the text from being read as formats.
    OvPrint("%.*s", (int)n, text + at);
    at += n;
  }
}

// The coloured line has to be printed first, because the colour codes are then stripped in place.
// The caller's buffer must therefore be writable and may come back changed. The flush hands each
// line to a reader of standard output at once.
static void pdEmitLine(char *line)
{
  qrnPrintInPieces(line, strlen(line));
  if (OvaGetOption(OVA_SEL_FIRST, 'g') != NULL)
  {
    (void)OvStripAnsiCodes(line);
    fputs(line, stdout);
    fflush(stdout);
  }
}

// One end of a table entry: the PSN, the CHS derived from it and, when the
// entry stores other CHS bytes, those with the verdict on them.  The begin
// line leaves its verdict for the end line in *verdict.
static void pdChsLine(const char *lead, ULONG psn, const char *color, BYTE head, USHORT secCyl, ULONG heads,
                      ULONG secs, BOOL showPid, const char **verdict, BOOL isBegin)
{
  ULONG dCyl = 0, dHead = 0, dSec = 0;
  // The low byte holds the sector in bits 0 to 5 and the top two cylinder bits in bits 6 and 7;
  // the high byte holds the low eight cylinder bits. 0x45C1 gives cylinder 0x45 + 0x300 = 837 and
  // sector 1.
  ULONG eCyl  = (ULONG)(secCyl >> 8) | ((ULONG)(secCyl & 0xC0) << 2);
  ULONG eSec  = secCyl & 0x3F;
  ULONG eHead = head;

  qrnX10(lead, psn, color, " = ");
  (void)qrnGeoPsn2Chs(psn, heads, secs, &dCyl, &dHead, &dSec);
  OvPrint("LBAchs:%s%8u %3u %3u%s", ansi[6], dCyl, dHead, dSec, pdReset());
  // The stored values are printed when they differ from those computed from the PSN, so a
  // consistent entry shows one CHS.
  if ((eCyl != dCyl) || (eHead != dHead) || (eSec != dSec))
  {
    BOOL hsMatch  = (eHead == dHead) && (eSec == dSec);
    // True for the last head and last sector of a track, for example head 254 and sector 63 with
    // 255 heads and 63 sectors.
    BOOL ibmDummy = (eHead == heads - 1) && (eSec == secs);

    OvPrint(" CHS:%s%7u %3u %3u %s", ansi[3], eCyl, eHead, eSec, ansi[2]);
    if ((eHead == 255) && (eSec == 63))
    {
      OvPrint("MS");
    }
    else if (isBegin && ibmDummy)
    {
      OvPrint("IBM");
    }
    else if (!isBegin && ibmDummy && (**verdict != 0))
    {
      OvPrint("%s", *verdict);
    }
    else if (hsMatch)
    {
      OvPrint("PQ");
    }
    else if (!showPid)
    {
      OvPrint("%sBAD", ansi[12]);
    }
    // Set whenever the begin CHS differs, whatever was printed above: PQ when head and sector
    // match, else IBM.
    if (isBegin)
    {
      *verdict = hsMatch ? "PQ" : "IBM";
    }
  }
  OvPrint("%s\n", pdReset());
}

void qrnShowPartEntry(const char *lead, BYTE kind, BOOL showPid, ULONG heads, ULONG secs, ULN64 tablePsn,
                      const S_PARTENTRY *entry)
{
  BYTE        type    = entry->PartitionType;
  ULONG       rel     = entry->BootSectorOffset;
  ULONG       count   = entry->NumberOfSectors;
  BOOL        ext     = qrnIsExtendedType(type);
  ULONG       ebrBase = 0;
  ULONG       begin;
  ULONG       end;
  USHORT      disk    = sti[qrntGetDefaultStore()].Fsi.disknr;
  const char *verdict = "";
  char        desc[32];

  ENTER();
  // The EBR base is needed for an extended entry outside the MBR. In the MBR, kind 'r' with table
  // PSN 0, the base stays 0.
  if (ext && ((kind != 'r') || (tablePsn != 0)))
  {
    ebrBase = qrnEbrBase();
  }
  if (ext)
  {
    // An extended entry in the MBR counts from the start of the disk, one in an EBR from the EBR
    // base and not from the table that holds it.
    begin = (kind == 'r') ? rel : ebrBase + rel;
  }
  else
  {
    // Other entries count from their own table: offset 63 in a table at PSN 16065 begins at 16128,
    // and in the MBR the table PSN adds nothing.
    begin = rel + (ULONG)tablePsn;
  }
  end = begin + count - 1;
  // Kind 0 shows the entry without touching nav. Otherwise an extended entry sets just nav.down,
  // any other entry nav.up and nav.xtra.
  if (kind != 0)
  {
    if (ext)
    {
      nav.down = begin;
    }
    else
    {
      nav.up   = begin;
      nav.xtra = begin;
      if (qrna->lvmPresent != 0)
      {
        // where the LVM information sector of this partition lives
        nav.xtra = (tablePsn != 0) ? (ULN64)(ULONG)(begin - 1) : (ULN64)(ULONG)(secs - 1);
      }
    }
  }
  desc[0] = 0;
  (void)qrnPartTypeDescription(type, desc);
  OvPrint("%sType 0x%2.2x  = %s%s%s %s %s%s", lead, type, ansi[11], desc, ansi[3],
          (entry->Status != 0) ? "<---------" : "          ", pdReset(),
          (entry->Status != 0) ? "Active/Startable" : "                ");
  // The PID is looked up by disk and begin PSN, so it needs a store with an open disk; with disknr
  // 0 it is left out.
  if (showPid && (disk != 0))
  {
    OvPrint(" PID : %2.2hu\n", qrnDiskPsn2PartId(disk, begin));
  }
  else
  {
    OvPrint("\n");
  }
  qrnX10(" LBA offset value : ", rel, (kind == 'r') ? ansi[14] : ansi[10], "");
  // The largest value the 32-bit field can hold stands for the whole disk, so no size is worked
  // out from it.
  if (count == 0xFFFFFFFF)
  {
    OvPrint("   Sectors: Maximum (whole disk)\n");
  }
  else
  {
    qrnSizeBps("   Sectors: ", count, pdDefaultBps(), "\n");
  }
  if (tablePsn != 0)
  {
    if (ext)
    {
      qrnX10(" Offs relative to : ", ebrBase, NULL, " = EBRbase\n");
    }
    else
    {
      qrnX10(" Offs relative to : ", tablePsn, NULL, " = thisEBR\n");
    }
  }
  // The begin line must come before the end line, as it fills the verdict that the end line may
  // print.
  pdChsLine(" Begin sector PSN : ", begin, (kind == 'r') ? ansi[2] : ansi[14], entry->FirstHead,
            entry->FirstSecCyl, heads, secs, showPid, &verdict, TRUE);
  pdChsLine(" End sector   PSN : ", end, ansi[6], entry->LastHead, entry->LastSecCyl, heads, secs, showPid,
            &verdict, FALSE);
  VRETURN();
}

// "│%11.3lf│" for sizes below 996,000 bytes, so that they keep a visible
// figure, else one decimal.
static void pdSizeColumn(ULN64 sectors, USHORT bps)
{
  // 63 sectors of 512 bytes are 32256 bytes and show as 0.031, where one decimal would give 0.0.
  // Both forms are 11 characters wide, so the column stays aligned.
  ULN64 bytes = sectors * ((bps != 0) ? bps : 512);

  OvPrint((bytes < 996000) ? V "%11.3lf" V "\n" : V "%11.1lf" V "\n", pdMiB(sectors, bps));
}

void qrnShowFreeSpaceArea(QRNPARTINFO *f, int width)
{
  char  cyl[16];
  ULONG ecyl;

  ENTER();
  if ((f == NULL) || !pdAreaShown(f))
  {
    VRETURN();
  }
  (void)pdCylText(cyl, sizeof(cyl), pdCyl(f->basePsn, f->cylsize));
  ecyl = pdCyl(f->lastPsn, f->cylsize);
  // From id 100 on the third digit takes the place of the frame line, so the row keeps its width.
  OvPrint((f->id < 100) ? V "%s%2.2d%s" : "%s%3.3d%s", ansi[3], f->id, pdReset());
  OvPrint(" " V "  " V "  " V "%s%s%s" V, ansi[3], f->descr, pdReset());
  // -n wins over -b when both are given. The three layouts fill the same frame with hex PSNs,
  // decimal PSNs or placeholder dashes.
  if (OvaGetOption(OVA_SEL_CURRENT, 'n') != NULL)
  {
    OvPrint("%10llx" V "%10llx" V "%s-%9u" V "%*llx", (unsigned long long)f->basePsn,
            (unsigned long long)f->lastPsn, cyl, ecyl, width, (unsigned long long)f->sectors);
  }
  else if (OvaGetOption(OVA_SEL_CURRENT, 'b') != NULL)
  {
    // The value of -b divides the sector count: with 8, an area of 1000 sectors shows as 125. Zero
    // is replaced by 1 below, so the division stays valid.
    ULN64 n = OvaOptionNum(OVA_SEL_CURRENT, 'b', NULL, 1);

    if (n == 0)
    {
      n = 1;
    }
    OvPrint("     " V "       " V "%s-%9u" V "%12llu" V "%12llu" V "%*llu", cyl, ecyl,
            (unsigned long long)f->basePsn, (unsigned long long)f->lastPsn, width,
            (unsigned long long)(f->sectors / n));
  }
  else
  {
    char info[64] = "";

    // The size text goes into the last column when there is neither a Boot Manager disk nor LVM;
    // otherwise that column is filled with blanks.
    if ((qrna->bmgrDisk == 0) && (qrna->lvmPresent == 0))
    {
      snprintf(info, sizeof(info), "Size 0x%llx sectors", (unsigned long long)f->sectors);
    }
    OvPrint("-- -- --" V "-- -- --" V "- - - - - -" V "%-*.*s", width, width, info);
  }
  pdSizeColumn(f->sectors, f->bpsector);
  VRETURN();
}

// 17-character names of the partitioning a disk has instead of MBR or GPT.
static const char *pdNonMbrKind(const QRNDISKINFO *d)
{
  // Only the first character of the style decides. The names have equal length so that the framed
  // row, which prints them without a width, stays aligned.
  switch (d->pstyle[0])
  {
    case 'A': return "ApplePartitionMap";
    case 'F': return "FileSystemOnlyDsk";
    case 'C': return "FullEncryptedDisk";
    default:  return "UnknownDiskFormat";
  }
}

void qrnShowNonMbrDiskArea(QRNDISKINFO *d, int width)
{
  ULN64 z;
  ULONG ecyl;

  ENTER();
  if (d == NULL)
  {
    VRETURN();
  }
  z    = d->sectors;
  ecyl = (d->cylsize != 0) ? (ULONG)((z - 1) / d->cylsize) : 0;
  OvPrint(V "--%c" V "%s 0%s" V "%2.2s" V "%s%s%s" V, (d->removable != 0) ? 'r' : ' ', ansi[6], pdReset(),
          d->drive, ansi[5], pdNonMbrKind(d), pdReset());
  if (OvaGetOption(OVA_SEL_CURRENT, 'n') != NULL)
  {
    OvPrint("         0" V "%10llx" V "       0 -%9u" V "%*llx", (unsigned long long)(z - 1), ecyl, width,
            (unsigned long long)z);
  }
  else if (OvaGetOption(OVA_SEL_CURRENT, 'b') != NULL)
  {
    // The same divisor rule as for freespace areas, applied to the sector count of the whole disk;
    // the PSN columns stay in sectors.
    ULN64 n = OvaOptionNum(OVA_SEL_CURRENT, 'b', NULL, 1);

    if (n == 0)
    {
      n = 1;
    }
    OvPrint("%-5.5s" V "%-7.7s" V "       0 -%9u" V "%12llu" V "%12llu" V "%*llu", d->fsform, d->creatr, ecyl,
            0ULL, (unsigned long long)(z - 1), width, (unsigned long long)(z / n));
  }
  else
  {
    OvPrint("%-8.8s" V "%-8.8s" V "%-11.11s" V "%-*.*s", d->fsform, d->creatr, d->label, width, width, d->pdescr);
  }
  OvPrint(V "%11.1lf" V "\n", pdMiB(z, d->bpsector));
  VRETURN();
}

void qrnShowFreeSpaceSep(QRNPARTINFO *f, const char *sep, const char *lineEnd, char *line, size_t size)
{
  const char *s = sep;

  ENTER();
  // Nothing is printed and line is left untouched for a small area or when -f is given and
  // switched off. Without -f freespace is shown.
  if ((f == NULL) || (line == NULL) || (size == 0) || !pdAreaShown(f) ||
      ((OvaGetOption(OVA_SEL_CURRENT, 'f') != NULL) && !OvaOptionYes(OVA_SEL_CURRENT, 'f')))
  {
    VRETURN();
  }
  // The row has the same columns as the one from qrnShowNonMbrSep, with empty texts where
  // freespace has no value, so that a reader splitting at sep finds the same field numbers. PSNs
  // and size appear twice, decimal and then hex. A column added here must be added there as well.
  snprintf(line, size,
           "%2.2d%s%2d%s%c %-13.13s%s%-2.2s%s%s%s%2.2s%s%-*s%s%s%s%s%s%-8.8s%s%-8.8s%s%-11.11s%s%-20.20s%s"
           "%-20.20s%s%-8.8s%s%12llu%s%10llx%s%12llu%s%10llx%s%9u%s%9u%s%12llu%s%10llx%s%11.1lf%s",
           f->id, s, f->disknr, s, ' ', "", s, "", s, "Free", s, "", s, 19, f->descr, s, "  ", s, "  ", s, "", s,
           "", s, "", s, "", s, "", s, "", s, (unsigned long long)f->basePsn, s, (unsigned long long)f->basePsn, s,
           (unsigned long long)f->lastPsn, s, (unsigned long long)f->lastPsn, s, pdCyl(f->basePsn, f->cylsize), s,
           pdCyl(f->lastPsn, f->cylsize), s, (unsigned long long)f->sectors, s, (unsigned long long)f->sectors, s,
           pdMiB(f->sectors, f->bpsector), lineEnd);
  pdEmitLine(line);
  VRETURN();
}

void qrnShowNonMbrSep(QRNDISKINFO *d, const char *sep, const char *lineEnd, char *line, size_t size)
{
  const char *s = sep;
  ULN64       z;

  ENTER();
  // The last PSN is printed as sectors - 1, which would wrap to a huge number for a disk of 0
  // sectors, so such a disk gets no row.
  if ((d == NULL) || (line == NULL) || (size == 0) || (d->sectors == 0))
  {
    VRETURN();
  }
  z = d->sectors;
  // the whole disk holds what it holds: a free row here would invite a create over it
  snprintf(line, size,
           "%2.2s%s%2d%s%c %-13.13s%s%-2.2s%s%s%s%2.2s%s%-*s%s%s%s%s%s%-8.8s%s%-8.8s%s%-11.11s%s%-20.20s%s"
           "%-20.20s%s%-8.8s%s%12llu%s%10llx%s%12llu%s%10llx%s%9u%s%9u%s%12llu%s%10llx%s%11.1lf%s",
           "--", s, d->disknr, s, (d->removable != 0) ? 'r' : ' ', "", s, "", s, "Disk", s, "", s, 19,
           pdNonMbrKind(d), s, "  ", s, "  ", s, d->fsform, s, d->creatr, s, d->label, s, d->pdescr, s, "", s, "", s,
           0ULL, s, 0ULL, s, (unsigned long long)(z - 1), s, (unsigned long long)(z - 1), s, 0U, s,
           pdCyl(z - 1, d->cylsize), s, (unsigned long long)z, s, (unsigned long long)z, s, pdMiB(z, d->bpsector),
           lineEnd);
  pdEmitLine(line);
  VRETURN();
}

void qrnShowFreeSpaceQuery(QRNPARTINFO *f, const char *sep, const char *lineEnd, char *line, size_t size)
{
  const char *s = sep;

  ENTER();
  if ((f == NULL) || (line == NULL) || (size == 0) || !pdAreaShown(f) ||
      ((OvaGetOption(OVA_SEL_CURRENT, 'f') != NULL) && !OvaOptionYes(OVA_SEL_CURRENT, 'f')))
  {
    VRETURN();
  }
  // The short row for queries: eleven fields, with cylinders instead of PSNs and the size in MiB.
  // snprintf cuts it at size, so a small buffer loses the end of the row, lineEnd first.
  snprintf(line, size, " %2.2d%s%d%s%c%s%-2.2s%s%s%s%-4.4s%s%-11.11s%s%-13.13s%s%9u%s%9u%s%11.1lf%s", f->id, s,
           f->disknr, s, ' ', s, "", s, "Free", s, "", s, "", s, "", s, pdCyl(f->basePsn, f->cylsize), s,
           pdCyl(f->lastPsn, f->cylsize), s, pdMiB(f->sectors, f->bpsector), lineEnd);
  pdEmitLine(line);
  VRETURN();
}

void qrnShowNonMbrQuery(QRNDISKINFO *d, const char *sep, const char *lineEnd, char *line, size_t size)
{
  const char *s = sep;
  const char *kind;

  ENTER();
  if ((d == NULL) || (line == NULL) || (size == 0))
  {
    VRETURN();
  }
  // Each name has nine characters and stands where qrnShowFreeSpaceQuery prints three fields: 1 +
  // 2 + 4 characters plus two separators of one character. The row thus lines up but has nine
  // fields instead of eleven. An Apple map falls under the default name here.
  switch (d->pstyle[0])
  {
    case 'F': kind = "LargeFlop"; break;
    case 'C': kind = "Encrypted"; break;
    default:  kind = "Unknown!!"; break;
  }
  snprintf(line, size, " %c %s%d%s%9.9s%s%-4.4s%s%-11.11s%s%-13.13s%s%9u%s%9u%s%11.1lf%s",
           (d->removable != 0) ? 'r' : ' ', s, d->disknr, s, kind, s, d->fsform, s, d->creatr, s, d->pdescr, s, 0U,
           s, (d->cylsize != 0) ? (ULONG)(d->sectors / d->cylsize) : 0U, s, pdMiB(d->sectors, d->bpsector),
           lineEnd);
  pdEmitLine(line);
  VRETURN();
}

// A text read from the disk without its leading and trailing blanks.
static const char *pdTrim(char *out, size_t size, const char *in)
{
  size_t n;

  // Just the local pointer moves, so the record's own text stays as it is. A text of blanks alone
  // ends as an empty string, and the test on n stops the loop below from reading before out.
  while (*in == ' ')
  {
    in++;
  }
  snprintf(out, size, "%s", in);
  n = strlen(out);
  while ((n > 0) && (out[n - 1] == ' '))
  {
    out[--n] = 0;
  }
  return out;
}

static BOOL pdPrefix(const char *text, const char *prefix)
{
  // Compares case exactly and ignores what follows the prefix, so a file system name padded with
  // blanks still matches.
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The table a record's entry lives in, appended to str.
static void pdTableText(char *str, size_t size, USHORT tablenr, const char *color)
{
  // Appends, so str must already hold a terminated text, and size is the size of the whole buffer.
  // The two special table numbers are tested first, since they would otherwise be printed as the
  // number of an EBR.
  size_t n = strlen(str);

  if (tablenr == QRN_TABLE_GPT)
  {
    snprintf(str + n, size - n, "GPT-table,");
  }
  else if (tablenr == QRN_TABLE_APPLE)
  {
    snprintf(str + n, size - n, "APM-table,");
  }
  else if (tablenr == 0)
  {
    snprintf(str + n, size - n, "MBR,  ");
  }
  else
  {
    snprintf(str + n, size - n, "EBR:%s%d%s,", color, tablenr, pdReset());
  }
}

static void pdVerboseDetails(QRNPARTINFO *p)
{
  char   str[256];
  USHORT bps = (p->bpsector != 0) ? p->bpsector : 512;

  // For type 0x0A, the Boot Manager, the label field is shown as its version, and the UUID is left
  // out.
  if (p->partent.PartitionType == 0x0A)
  {
    OvPrint(" IBM BMGR version : %s\n", p->label);
  }
  else
  {
    OvPrint(" Partition Label  : %s%-11.11s%s", ansi[10], p->label, pdReset());
    if (p->uuidPresent != 0)
    {
      OvPrint("   Uuid : %s", qrnPartUuidText(str, p));
    }
    OvPrint("\n");
  }
  OvPrint(" Boot capability  : ");
  // A Boot Manager label decides first, whatever the status byte says. After that, booting through
  // the BIOS takes an active primary partition with a usable boot record, and disk 1 is told apart
  // from the others.
  if (p->blabel[0] != 0)
  {
    OvPrint("Bootable by OS/2 BMGR as: %s%s%s BMGR name: %s%s%s", ansi[11], p->blabel, pdReset(), ansi[3],
            p->bmname, pdReset());
  }
  else if ((p->partent.Status == 0) || (p->primary == 0) || ((p->flags & QRN_PF_NO_BOOTREC) != 0))
  {
    OvPrint("Not by BIOS, MBR or OS/2 BMGR, maybe by other bootmanagers");
  }
  else if (p->disknr == 1)
  {
    OvPrint("Bootable directly by any BIOS and MBR-code");
  }
  else
  {
    OvPrint("Only by modern BIOS and MBR-code, supporting disk %d", p->disknr);
  }
  OvPrint("\n");
  OvPrint(" Bootsec checksum : 0x%8.8X\n", p->checksum);
  qrnGeoDispTransPsn(" PartTable offset :", p->geohead, p->geosect, p->partPsn);
  qrnGeoDispTransPsn(" 1st  part sector :", p->geohead, p->geosect, p->basePsn);
  qrnGeoDispTransPsn(" Last part sector :", p->geohead, p->geosect, p->lastPsn);
  str[0] = 0;
  (void)qrntrDec8(str, " LBA offset value : ", p->partent.BootSectorOffset, "      ");
  OvPrint("%sCylinder size : %4.4x = %4.2lf MiB\n", str, p->cylsize, pdMiB(p->cylsize, bps));
}

static void pdVerboseCluster(QRNPARTINFO *p, QRNDISKINFO *d)
{
  char   str[256];
  USHORT bps  = (p->bpsector != 0) ? p->bpsector : 512;
  // Without a cluster size in the record a block of 4096 bytes is assumed: 8 sectors of 512 bytes
  // or 1 of 4096. The lead text tells the two cases apart.
  USHORT secs = (p->scluster != 0) ? p->scluster : (USHORT)(4096 / bps);
  size_t n;

  str[0] = 0;
  (void)qrntrSizeBps(str, (p->scluster != 0) ? " Brec ClusterSize : " : " Default Blk Size : ", secs, bps, "");
  n = strlen(str);
  snprintf(str + n, sizeof(str) - n, " in %hu sector(s) ", secs);
  OvPrint("%s of %hu bytes\n", str, bps);

  if (p->lvminfo != 0)
  {
    OvPrint(" LVM Ph disk name : %s%-*.*s%s    Drive letter: %s%c%s", ansi[3], 20, 20,
            (d != NULL) ? d->lvmname : "", pdReset(), ansi[10], (p->lvmletter != 0) ? p->lvmletter : '-', pdReset());
    // The link count takes precedence; the drive byte of the boot sector is shown just for HPFS
    // and JFS partitions without links.
    if (p->lvmLinks != 0)
    {
      OvPrint("   LVM-part %s%u%s of %s%u%s", ansi[14], p->lvmLinkIndex, pdReset(), ansi[13], p->lvmLinks,
              pdReset());
    }
    else if ((p->bootsec != NULL) && (pdPrefix(p->fsform, "HPFS") || pdPrefix(p->fsform, "JFS")))
    {
      BYTE drive = p->bootsec[37];

      OvPrint("  in BPB : 0x%2.2hx = ", (USHORT)drive);
      // With the high bit set the low bits count from C: 0x80 is C and 0x82 is E. OvPrintSafe
      // filters the character, because a damaged boot sector can yield any byte.
      if (drive & 0x80)
      {
        OvPrint("%s%c:%s", ansi[10], OvPrintSafe((char)('C' + (drive - 0x80))), pdReset());
      }
      else
      {
        OvPrint("data");
      }
    }
    OvPrint("\n LVM partition    : %s%-*.*s%s    Volume name : %s%-*.*s%s\n", ansi[2], 20, 20, p->lvmpart, pdReset(),
            ansi[11], 20, 20, p->lvmvolume, pdReset());
  }
}

void qrnVerboseShowPart(QRNPARTINFO *p)
{
  ULONG         store;
  QRNSTOREINFO *si;
  QRNSTOREINFO  saved;
  QRNDISKINFO  *d;
  BOOL          quiet = (OvaGetOption(OVA_SEL_CURRENT, 'q') != NULL);
  char          str[256];
  char          dev[64];

  ENTER();
  if (p == NULL)
  {
    VRETURN();
  }
  d     = qrnGetDiskInfo(p->disknr);
  store = qrntGetDefaultStore();
  si    = &sti[store];
  // The store's limits are set to this partition while it is shown. The whole record is copied but
  // five fields are put back at the end, so a return added in between has to restore them too, or
  // the store stays limited to this partition.
  memcpy(&saved, si, sizeof(saved));
  (void)qrntLogicalLimits(store, p->basePsn, p->lastPsn);

  OvPrint("\nQRN partition  Id : %2.2d  disk nr : %d  = FixedDisk Diskgeo = ", p->id, p->disknr);
  OvPrint("%sCHS:%7u %3u %3u\n", "", p->geocyls, p->geohead, p->geosect);
  if (!quiet)
  {
    str[0] = 0;
    (void)qrntrX10(str, " P-table for this : ", p->partPsn, ansi[13], " = ");
    pdTableText(str, sizeof(str), p->tablenr, ansi[13]);
    OvPrint("%s entry:%s%d%s", str, ansi[13], p->partnr, pdReset());
    // The line about the partition's own table is still open here. Without a link it ends now;
    // with one, the previous table follows on the same line and ends it.
    if (p->ebrLink != NULL)
    {
      QRNPARTINFO *x = p->ebrLink;

      str[0] = 0;
      snprintf(str, sizeof(str), " Previous P-table: ");
      pdTableText(str, sizeof(str), x->tablenr, ansi[6]);
      OvPrint("%s entry:%s%d%s\n", str, ansi[6], x->partnr, pdReset());
    }
    else
    {
      OvPrint("\n");
    }
  }
  OvPrint(" System Indicator : 0x%s%2.2x%s       = %s     UNIX devicename: %s%s%s\n", ansi[11],
          p->partent.PartitionType, pdReset(), p->descr, ansi[6], pdTrim(dev, sizeof(dev), p->unixdev), pdReset());
  OvPrint(" FileSyst. format : %-8s  ", p->fsform);
  if (p->flags & QRN_PF_NO_BOOTREC)
  {
    OvPrint("(Not usable, FORMAT or recovery required)\n");
  }
  else
  {
    OvPrint("                Windows BOOT.INI: Partition(%s%hu%s)\n", ansi[10], p->diskpart, pdReset());
  }
  OvPrint(" Partition   type : %s   ", (p->primary != 0) ? "Primary" : "Logical");
  // Bit 0x10 alone does not prove a hidden type: 0x35, used for JFS and LVM, has it set as well.
  // The type must also be one that can be hidden.
  OvPrint(" %s       ", (((p->partent.PartitionType & 0x10) != 0) && qrnPartTypeHidable(p->partent.PartitionType))
                           ? "Hidden "
                           : "Visible");
  OvPrint(" Bootrec-OEM-name: %s\n", p->creatr);
  if (!quiet)
  {
    pdVerboseDetails(p);
  }
  str[0] = 0;
  (void)qrntrSz64Bps(str, " Partition   size : ", p->sectors, p->bpsector, "  =");
  // A record without a cylinder size shows 0.0 cylinders instead of dividing by zero.
  OvPrint("%s %10.3lf cylinders\n", str, (p->cylsize != 0) ? (double)p->sectors / (double)p->cylsize : 0.0);
  if (!quiet)
  {
    pdVerboseCluster(p, d);
  }
  // The search starts at byte 100 and covers 412 bytes, so it ends with byte 511, the end of a
  // 512-byte boot sector. A record without a boot sector is passed over.
  if ((p->bootsec != NULL) && (OvMemStr(p->bootsec + 100, "GRUB", 412) != NULL))
  {
    (void)qrnFdskGrubStage1(p->bootsec, OvaGetOption(OVA_SEL_CURRENT, 'v') != NULL);
  }
  if (!quiet)
  {
    // Windows names volumes by drive letter and none stands for a partition
    // of an image or memory disk: handing it the partition's name would only
    // report that name as not ready.
    BOOL imagePart = FALSE;
#if defined(_WIN32)
    // Built for Windows alone; elsewhere imagePart stays FALSE and the volume is queried by its
    // device name for each kind of disk.
    imagePart = (qrnDid2DiskType(p->disknr) != QRNM_PHYS);
#endif
    if (imagePart)
    {
      OvPrint(" %-17.17s: %s%s%s           no volume, a partition of an image disk\n", "Volume info on", ansi[10],
              pdTrim(dev, sizeof(dev), p->unixdev), pdReset());
    }
    else
    {
      (void)OvFsShow(" ", p->unixdev);
    }
    qrnShowPartWarnings(NULL, 0, NULL);
    qrnShowPartWarnings(p, QRN_WMASK_ALL, NULL);
  }
  // Puts back the five limit fields alone; other fields of the store keep what the calls above may
  // have changed.
  si->BasePsn   = saved.BasePsn;
  si->FinalPsn  = saved.FinalPsn;
  si->AreaFirst = saved.AreaFirst;
  si->AreaLast  = saved.AreaLast;
  si->ByteSize  = saved.ByteSize;
  VRETURN();
}

void qrnCompactShowPart(QRNPARTINFO *p)
{
  char str[256];

  ENTER();
  if (p == NULL)
  {
    VRETURN();
  }
  OvPrint("QRN partition  Id : %s%2.2d%s    on   Phdisk number:%s%d%s\n", ansi[3], p->id, pdReset(), ansi[11],
          p->disknr, pdReset());
  str[0] = 0;
  (void)qrntrX10(str, " Part-table   PSN : ", p->partPsn, ansi[13], " = ");
  {
    size_t n = strlen(str);

    snprintf(str + n, sizeof(str) - n, "%sBR(%d),", (p->tablenr != 0) ? "E" : "M", p->tablenr);
  }
  OvPrint("%s entry:%s%d%s\n", str, ansi[14], p->partnr, pdReset());
  OvPrint(" System Indicator : 0x%2.2x       = %s %s%s%s:%s%s%s ", p->partent.PartitionType, p->descr, ansi[3],
          (p->primary != 0) ? "Pri" : "Log", pdReset(), ansi[13], p->fsform, pdReset());
  OvPrint("%s%s  %s%s%s\n", ansi[10], p->label, ansi[11], p->blabel, pdReset());
  // The size uses the sector size of the default store, so that store is expected to be on the
  // disk being shown.
  qrnSz64Bps(" Partition   size : ", p->sectors, pdDefaultBps(), "\n");
  qrnGeoDispTransPsn("First part sector :", p->geohead, p->geosect, p->basePsn);
  qrnGeoDispTransPsn("Last  part sector :", p->geohead, p->geosect, p->lastPsn);
  OvPrint("\n");
  VRETURN();
}

void qrnGetPartDesc(QRNPARTINFO *p, char *text)
{
  ENTER();
  if (text == NULL)
  {
    VRETURN();
  }
  // A missing record still fills text, so the caller can print it without a test of its own. text
  // comes without a size: this message takes 40 bytes with its terminator.
  if (p == NULL)
  {
    strcpy(text, "Not an existing partition (yet/anymore)");
    VRETURN();
  }
  // The precisions cut long names, so with a two-digit id this part is 38 characters long. The
  // size is appended after it, and the caller's buffer needs room for both.
  sprintf(text, "Part %2.2hu: %-7.7s %-8.8s %-11.11s ", p->id, p->fsform, p->creatr, p->label);
  (void)qrntrSizeXiB(text, "", (ULONG)p->sectors, pdDefaultBps(), "");
  VRETURN();
}
