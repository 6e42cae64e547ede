// The part command's dispatch, the framed partition table and the values
// every listing shares.
#include "partition/partlist.h"
#include "partition/partlist_int.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/gpt_display.h"
#include "partition/gpt_read.h"
#include "partition/partdisp.h"
#include "partition/parttype.h"
#include "partition/partwarn.h"
#include "store/anchor.h"
#include "store/modecalls.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>

// --- shared values -----------------------------------------------------------

char qrnPartMarker(const QRNPARTINFO *p)
{
  // The checks run from strongest to weakest: active primary, then boot label, then nothing. A
  // disk number without a record counts as not removable, so the lookup needs no error path here.
  const QRNDISKINFO *d         = qrnGetDiskInfo(p->disknr);
  BOOL               removable = (d != nullptr) && (d->removable != 0);

  // An active flag counts only on a primary; a logical with a nonzero Status can still earn its
  // mark through blabel below. On a removable disk both cases give 'R', so active and bootable
  // can't be told apart there, as the table's legend says.
  if ((p->partent.Status != 0) && p->primary)
  {
    return removable ? 'R' : '>';
  }
  if (p->blabel[0] != 0)
  {
    return removable ? 'R' : '*';
  }
  return removable ? 'r' : ' ';
}

// Marks the container entry, not the partition it leads to: an active entry gives '>' when it sits
// in table 0, the MBR, and '!' when it sits in a later table of the chain.
char qrnEbrTableMarker(const QRNPARTINFO *x)
{
  if (x->partent.Status == 0)
  {
    return ' ';
  }
  return (x->tablenr == 0) ? '>' : '!';
}

const char *qrnPartKindWord(const QRNPARTINFO *p)
{
  BYTE type = p->partent.PartitionType;

  // The hide bit alone proves nothing, since it can be part of an ordinary type number;
  // qrnPartTypeHidable has to agree. All four words are four characters long, which keeps the type
  // column aligned.
  if ((type & QRN_PTYPE_HIDE_BIT) && qrnPartTypeHidable(type))
  {
    return p->primary ? "Hide" : "Lhid";
  }
  return p->primary ? "Prim" : "Log ";
}

// A damaged or half-built record may have no cylinder size; it must not
// bring the listing down.
ULONG qrnPartBeginCyl(const QRNPARTINFO *p)
{
  // Rounds down to the cylinder holding the first sector: with 16065 sectors per cylinder, basePsn
  // 63 gives 0 and basePsn 16065 gives 1.
  return (p->cylsize != 0) ? (ULONG)(p->basePsn / p->cylsize) : 0;
}

// Takes the cylinder of the last sector itself, so the range is inclusive: lastPsn 32129 with
// 16065 sectors per cylinder gives 1, not 2.
ULONG qrnPartEndCyl(const QRNPARTINFO *p)
{
  return (p->cylsize != 0) ? (ULONG)(p->lastPsn / p->cylsize) : 0;
}

// out must hold at least 10 bytes. Up to eight digits are followed by a blank, while a ninth digit
// uses up that blank, so the text stays nine characters wide and the "-" after it stays in place:
// 1234 becomes four blanks, 1234 and one blank.
char *qrnPartCylText(char *out, ULONG cyl)
{
  snprintf(out, 10, (cyl > 99999999) ? "%9u" : "%8u ", cyl);
  return out;
}

// An unset sector size counts as 512, so 2048 sectors with bps 0 give 1.0. The factors become
// double before they are multiplied, so a huge sector count can't wrap as an integer product.
double qrnPartSizeMiB(ULN64 sectors, USHORT bps)
{
  if (sectors == 0)
  {
    return 0.0;
  }
  return (double)sectors * (double)(bps ? bps : 512) / 1048576.0;
}

// Only GPT and Apple entries have a name of their own. For these the LVM fields hold that name, so
// callers test this before reading lvmvolume or lvmpart as LVM text.
BOOL qrnPartHasName(const QRNPARTINFO *p)
{
  return (p->tablenr == QRN_TABLE_GPT) || (p->tablenr == QRN_TABLE_APPLE);
}

// The name starts in lvmvolume and runs on through lvmpart; read it as the
// record's bytes so that a name filling both fields stays bounded.
char *qrnPartName(const QRNPARTINFO *p, char *out, size_t size)
{
  const char *at  = (const char *)p + offsetof(QRNPARTINFO, lvmvolume);
  // The limit is the distance from lvmvolume to the last byte of descr, which keeps the scan
  // inside the record even when no terminator turns up. It relies on descr lying behind the name
  // fields in the structure.
  size_t      max = offsetof(QRNPARTINFO, descr) + sizeof(p->descr) - 1 - offsetof(QRNPARTINFO, lvmvolume);
  size_t      n   = 0;

  if (size == 0)
  {
    return out;
  }
  if (max > QRN_PART_NAME_MAX)
  {
    max = QRN_PART_NAME_MAX;
  }
  // Three bounds apply: the record, the room in out less one byte for the terminator, and the end
  // of the name.
  while ((n < max) && (n + 1 < size) && (at[n] != 0))
  {
    n++;
  }
  memcpy(out, at, n);
  out[n] = 0;
  return out;
}

// A bounded copy of an LVM name field, which need not be terminated.
char *qrnPartField20(char *out, const char *field)
{
  // Copies 20 bytes whatever they hold, so out needs 21 and field must have 20 readable ones; the
  // callers here use char[21].
  memcpy(out, field, 20);
  out[20] = 0;
  return out;
}

// Keeps a field from breaking its list row: separator characters and line ends inside it are
// replaced, so "MY DISK" with a blank as separator becomes "MY_DISK". The result is cut to size -
// 1 characters and always terminated unless size is 0.
char *qrnListFieldText(char *out, size_t size, const char *in, const char *sep)
{
  // The usual substitute is an underscore; when that is itself part of the separator, a dot takes
  // its place.
  char   repl = (strchr(sep, '_') != nullptr) ? '.' : '_';
  size_t end  = strlen(in);
  size_t n    = 0;

  if (size == 0)
  {
    return out;
  }
  while ((end > 0) && (in[end - 1] == ' '))
  {
    end--;                             // trailing blanks pad the on-disk field, like the list's own padding
  }
  for (; (in[n] != 0) && (n + 1 < size); n++)
  {
    char c = in[n];

    // Padding from end onwards is copied unchanged, even when the separator is a blank. c is never
    // 0 here because the loop stops first; strchr would otherwise match the terminator of sep.
    out[n] = ((n < end) && ((c == '\n') || (c == '\r') || (strchr(sep, c) != nullptr))) ? repl : c;
  }
  out[n] = 0;
  return out;
}

// --- options of the current command ------------------------------------------

BOOL qrnPlGiven(ULONG code)
{
  // True for any form of the option, including the negated -t-; use qrnPlOn to ask whether it is
  // switched on.
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// Given with a false value, as in -t-.
BOOL qrnPlNegated(ULONG code)
{
  const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, code);

  return (opt != nullptr) && (opt->type == OVA_NUMBER) && (opt->value.number == 0);
}

// An option with a text value, or with any number but 0, counts as on.
BOOL qrnPlOn(ULONG code)
{
  return qrnPlGiven(code) && !qrnPlNegated(code);
}

// The option's text (a number as its digits), def when given without a value.
char *qrnPlText(ULONG code, const char *def, char *out, size_t size)
{
  const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, code);

  if ((opt != nullptr) && (opt->type == OVA_STRING))
  {
    snprintf(out, size, "%s", opt->value.string);
  }
  else if ((opt != nullptr) && (opt->type == OVA_NUMBER))
  {
    snprintf(out, size, "%llu", (unsigned long long)opt->value.number);
  }
  else
  {
    snprintf(out, size, "%s", def);
  }
  return out;
}

// Returns def both when the option is absent and when its value is not a number, so callers that
// care about the difference must ask qrnPlOn first, as qrnPtDisk does for -e.
ULN64 qrnPlNumber(ULONG code, ULN64 def)
{
  const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, code);

  return ((opt != nullptr) && (opt->type == OVA_NUMBER)) ? opt->value.number : def;
}

// Gives an inclusive range for a counting loop. 0xFFFF means all disks; a number above qrnDisks
// sets last to 0, which makes the range empty instead of reporting an error. With no disks at all,
// 1 to 0 is empty too.
void qrnPlDiskRange(USHORT disk, USHORT *first, USHORT *last)
{
  if (disk == 0xFFFF)
  {
    *first = 1;
    *last  = qrnDisks;
  }
  else
  {
    *first = disk;
    *last  = (disk <= qrnDisks) ? disk : 0;
  }
}

// --- the framed table ----------------------------------------------------------

namespace
{
// The number in each name is the count of line characters it draws, built by joining literals:
// QRN_L17 is 10 + 7. These counts must match the field widths in the row formats further down.
#define QRN_L2  "\xC4\xC4"
#define QRN_L3  "\xC4\xC4\xC4"
#define QRN_L5  QRN_L2 QRN_L3
#define QRN_L7  QRN_L5 QRN_L2
#define QRN_L8  QRN_L5 QRN_L3
#define QRN_L10 QRN_L5 QRN_L5
#define QRN_L11 QRN_L8 QRN_L3
#define QRN_L12 QRN_L10 QRN_L2
#define QRN_L17 QRN_L10 QRN_L7
#define QRN_L19 QRN_L10 QRN_L8 "\xC4"

// The left part of the top border, 29 characters, is the same for all layouts. It has no line end,
// as the chosen layout's own top part completes the line; the header, disk and bottom lines are
// split the same way.
const char TableFrameTop[] = "\xDA" QRN_L3 "\xC2" QRN_L2 "\xC2" QRN_L2 "\xC2" QRN_L17 "\xC2";
// The literals are split on purpose: a hex escape takes in every hex digit that follows, so "\xB3"
// and "Dr" in one literal would read the D as part of the escape.
const char TableFrameTxt[] = "\xB3" "ID \xB3" "%s\xB3" "Dr\xB3" "Type, description\xB3";
const char TableFrameMid[] = "\xC3" QRN_L2 "<%s%s%s %s%s %sdisk %2hu%s>";
// Disk separators print only the tail of this string: as many line characters as are needed, then
// the fixed last 14 bytes made of the crossing, the 11 of the size column, the right border and
// the line end.
const char TableFrameEnd[] = QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10
                             QRN_L10 QRN_L10 QRN_L10 QRN_L7 "\xC5" QRN_L11 "\xB4\n";
const char TableFrameBot[] = "\xC0" QRN_L3 "\xC1" QRN_L2 "\xC1" QRN_L2 "\xC1" QRN_L17 "\xC1";
const char TableFrameLin[] = QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10
                             QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L10 QRN_L2;

// The strings with "%-*.*s" are formats and take the column width twice, first as minimum and then
// as maximum, so exactly W characters of the line or title appear.
const char TableFrameTol[] = QRN_L8 "\xC2" QRN_L8 "\xC2" QRN_L11 "\xC2%-*.*s\xC2" QRN_L11 "\xBF\n";
const char TableFrameTxl[] = "Format  \xB3" "Related \xB3" "VolumeLabel\xB3%-*.*s\xB3  Size MiB \xB3\n";
const char TableFrameMil[] = QRN_L8 "\xC5" QRN_L8 "\xC5" QRN_L11;
const char TableFrameBol[] = QRN_L8 "\xC1" QRN_L8 "\xC1" QRN_L11 "\xC1%-*.*s\xC1" QRN_L11 "\xD9\n";
const char TableFrameVtl[] = "OS2-LVM/BM / GPT / Crypt / additional info";

const char TableFrameTob[] = QRN_L5 "\xC2" QRN_L7 "\xC2" QRN_L19 "\xC2" QRN_L12 "\xC2" QRN_L12 "\xC2%-*.*s\xC2"
                             QRN_L11 "\xBF\n";
const char TableFrameTxb[] = " Fmt \xB3" "Related\xB3   Cylinder range  \xB3 Begin Block\xB3   End Block\xB3"
                             "%-*.*s\xB3  Size MiB \xB3\n";
const char TableFrameMib[] = QRN_L5 "\xC5" QRN_L7 "\xC5" QRN_L19 "\xC5" QRN_L12 "\xC5" QRN_L12;
const char TableFrameBob[] = QRN_L5 "\xC1" QRN_L7 "\xC1" QRN_L19 "\xC1" QRN_L12 "\xC1" QRN_L12 "\xC1%-*.*s\xC1"
                             QRN_L11 "\xD9\n";
const char TableFrameVtb[] = "  Blocks  ";

const char TableFrameTon[] = QRN_L10 "\xC2" QRN_L10 "\xC2" QRN_L19 "\xC2%-*.*s\xC2" QRN_L11 "\xBF\n";
const char TableFrameTxn[] = "Begin Sect\xB3" "End sector\xB3   Cylinder range  \xB3%-*.*s\xB3  Size MiB \xB3\n";
const char TableFrameMin[] = QRN_L10 "\xC5" QRN_L10 "\xC5" QRN_L19;
const char TableFrameBon[] = QRN_L10 "\xC1" QRN_L10 "\xC1" QRN_L19 "\xC1%-*.*s\xC1" QRN_L11 "\xD9\n";
const char TableFrameVtn[] = "  Sectors ";

// qrnPtDiskSeparator counts back from the end of this string, so a changed length must stop the
// build rather than shift the tail. 127 line characters cover any fill, as the width is at most
// 63.
static_assert(sizeof(TableFrameEnd) - 1 == 127 + 1 + 11 + 2);
// The borders cut W characters from this line, so it has to be at least as long as the widest
// column.
static_assert(sizeof(TableFrameLin) - 1 == 142);

enum : int
{
  QRN_LAYOUT_PC      = 0,
  QRN_LAYOUT_NUMBERS = 1,
  QRN_LAYOUT_BLOCKS  = 2,
};

// One set of strings and one width that belong together: the rows printed for kind must have the
// same columns as top, head, mid and bottom.
struct QRNPTLAYOUT
{
  int         kind;
  int         width;     // W, the variable column
  ULN64       block;     // N of the blocks layout
  const char *top;
  const char *head;
  const char *title;
  const char *mid;
  const char *bottom;
  BOOL        noParts;   // -p-
};

// PC-style column when the display is too narrow for the margin rule.
int qrnPtNarrowWidth()
{
  return ovwIsWindow(OVW_DESKTOP) ? 10 : 7;
}

// -n wins over -b, and without either the PC-style table is used. Each branch fills the whole
// structure, so no field is left unset.
void qrnPtChooseLayout(QRNPTLAYOUT *t)
{
  if (qrnPlOn('n'))
  {
    *t = {QRN_LAYOUT_NUMBERS, qrnPtNarrowWidth(), 1, TableFrameTon, TableFrameTxn, TableFrameVtn,
          TableFrameMin, TableFrameBon, FALSE};
  }
  else if (qrnPlOn('b'))
  {
    ULN64 n = qrnPlNumber('b', 1);

    if (n == 0)
    {
      n = 1;                             // -b:0 would divide by zero
    }
    *t = {QRN_LAYOUT_BLOCKS, 10, n, TableFrameTob, TableFrameTxb, (n == 1) ? TableFrameVtn : TableFrameVtb,
          TableFrameMib, TableFrameBob, FALSE};
  }
  else
  {
    ULONG margin = qrnGetDisplayMargin();
    // The other columns and borders of the PC layout take 72 characters, and the variable column
    // gets the rest: a margin of 100 gives 28. Below 73 nothing would remain, so the narrow width
    // is used and the lines may exceed the margin.
    int   w      = (margin < 73) ? qrnPtNarrowWidth() : (int)(margin - 72);

    if (w > 63)
    {
      w = 63;
    }
    *t = {QRN_LAYOUT_PC, w, 1, TableFrameTol, TableFrameTxl, TableFrameVtl, TableFrameMil, TableFrameBol, FALSE};
  }
  // Set last, because the assignments above overwrite the whole structure with FALSE in this
  // field.
  t->noParts = qrnPlNegated('p');
}

void qrnPtSizeColumn(ULN64 sectors, USHORT bps)
{
  ULN64 bytes = sectors * (bps ? bps : 512);

  // Small areas get three decimals so that they don't show as 0.0: 63 sectors of 512 bytes print
  // as 0.031. Both formats fill the 11 characters of the size column and also end the line.
  OvPrint((bytes < 996000) ? "\xB3%11.3lf\xB3\n" : "\xB3%11.1lf\xB3\n", qrnPartSizeMiB(sectors, bps));
}

// Three digits take the place of the left border.
void qrnPtIdColumn(USHORT id, const char *color)
{
  // Ids below 100 get the border and two digits, so 5 shows as 05. The reset follows only if a
  // colour was given, so partition lines, which pass an empty one, carry no needless sequence.
  OvPrint((id < 100) ? "\xB3%s%.2d%s" : "%s%.3d%s", color, (int)id, (color[0] != 0) ? ansi[OV_ANSI_RESET] : "");
}

// Fills the last text column of the PC layout with the first thing that applies: LVM or LUKS
// names, the name from the partition table, a dash, the sector count in hex, or the boot manager
// name. If none applies it stays blank, padded to width.
void qrnPtInfoText(const QRNPARTINFO *p, int width, char *out, size_t size)
{
  char v[21];
  char n[21];
  BOOL named = FALSE;

  out[0] = 0;
  if ((p->lvminfo != 0) || (strcmp(p->fsform, "LUKS") == 0))
  {
    qrnPartField20(v, p->lvmvolume);
    qrnPartField20(n, p->lvmpart);
    if (n[0] != 0)
    {
      // A wide column sets the volume name in a fixed 20 characters so that the partition names
      // line up below each other; a narrow one can't spare the padding and uses a comma.
      snprintf(out, size, (width > 25) ? "%-20.20s %s" : "%s, %s", v, n);
    }
    else
    {
      snprintf(out, size, "%s", v);
    }
  }
  else if (qrnPartHasName(p))
  {
    named = TRUE;
    // The entry is read only if disk record, array and shape are all available and partnr, counted
    // from 0, lies inside the array. Entry 3 with 128-byte entries starts at byte 384. Otherwise
    // the name kept in the record is shown.
    const QRNDISKINFO *d       = qrnGetDiskInfo(p->disknr);
    ULONG              entries = 0;
    ULONG              esize   = 0;

    // From the entry itself: the record keeps only the name's Latin-1 part.
    if ((p->tablenr == QRN_TABLE_GPT) && (d != nullptr) && (d->gptArray != nullptr) &&
        qrnGptArrayShape(d->gptHdr, &entries, &esize) && (p->partnr < entries))
    {
      (void)qrnGptNameShown(d->gptArray + (size_t)p->partnr * esize, out, size);
    }
    else
    {
      char name[QRN_PART_NAME_MAX + 1];

      (void)qrnPartName(p, name, sizeof(name));
      (void)OvNameText(out, size, name, strlen(name), OV_NAME_LATIN1);
    }
  }
  else if ((qrna->lvmPresent != 0) && (p->bmname[0] == 0))
  {
    snprintf(out, size, "-");
  }
  else if (qrna->bmgrDisk == 0)
  {
    snprintf(out, size, "%10llx", (unsigned long long)p->sectors);
  }
  else if (p->bmname[0] != 0)
  {
    snprintf(out, size, "BM:%s", p->bmname);
  }
  // The column is as wide as width characters: a converted name counts its
  // characters, any other text its bytes.
  if (named)
  {
    (void)OvTextFit(out, size, width);
  }
  else
  {
    // The padded text goes through a second buffer because snprintf must not read from the buffer
    // it writes to.
    char cut[256];

    snprintf(cut, sizeof(cut), "%-*.*s", width, width, out);
    snprintf(out, size, "%s", cut);
  }
}

void qrnPtTypeColumn(const QRNPARTINFO *p, char *out, size_t size)
{
  if (qrnPartHasName(p))
  {
    snprintf(out, size, "%-17.17s", p->descr);
  }
  else
  {
    // Word, blank, two hex digits and blank take 8 of the 17 characters, leaving 9 for descr.
    // Named entries use the whole column for descr instead.
    snprintf(out, size, "%s %2.2x %s", qrnPartKindWord(p), p->partent.PartitionType, p->descr);
  }
}

void qrnPtPartLine(const QRNPTLAYOUT *t, const QRNPARTINFO *p)
{
  const char *reset = ansi[OV_ANSI_RESET];
  char        type[160];
  char        cyl[10];
  char        info[320];

  qrnPtTypeColumn(p, type, sizeof(type));
  // The begin cylinder text brings its own nine characters; with "-" and nine more for the end it
  // fills the 19 of the range column.
  qrnPartCylText(cyl, qrnPartBeginCyl(p));
  qrnPtIdColumn(p->id, "");
  switch (t->kind)
  {
    case QRN_LAYOUT_NUMBERS:
      OvPrint("%s%c%s\xB3%s%2hu%s\xB3%-2.2s\xB3%s\xB3%10llx\xB3%10llx\xB3%s-%9u\xB3%*llx", ansi[11], qrnPartMarker(p),
              reset, ansi[6], p->unixnr, reset, p->drive, type, (unsigned long long)p->basePsn,
              (unsigned long long)p->lastPsn, cyl, qrnPartEndCyl(p), t->width, (unsigned long long)p->sectors);
      break;

    case QRN_LAYOUT_BLOCKS:
      // Positions and size are divided by the block size and rounded down: with -b:8 an area
      // starting at sector 2048 shows 256, and so does one starting at 2055.
      OvPrint("%s%c%s\xB3%s%2hu%s\xB3%-2.2s\xB3%s\xB3%-5.5s\xB3%-7.7s\xB3%s-%9u\xB3%12llu\xB3%12llu\xB3%*llu", ansi[11],
              qrnPartMarker(p), reset, ansi[6], p->unixnr, reset, p->drive, type, p->fsform, p->creatr, cyl,
              qrnPartEndCyl(p), (unsigned long long)(p->basePsn / t->block),
              (unsigned long long)(p->lastPsn / t->block), t->width, (unsigned long long)(p->sectors / t->block));
      break;

    default:
      qrnPtInfoText(p, t->width, info, sizeof(info));
      OvPrint("%s%c%s\xB3%s%2hu%s\xB3%-2.2s\xB3%s\xB3%-8.8s\xB3%-8.8s\xB3%-11.11s\xB3%s", ansi[11],
              qrnPartMarker(p), reset, ansi[6], p->unixnr, reset, p->drive, type, p->fsform, p->creatr, p->label,
              info);
      break;
  }
  qrnPtSizeColumn(p->sectors, p->bpsector);
}

// The extended-container record x that leads to partition p.
void qrnPtTableLine(const QRNPTLAYOUT *t, const QRNPARTINFO *x, const QRNPARTINFO *p)
{
  const char *reset = ansi[OV_ANSI_RESET];
  const char *table = x->primary ? "mbr " : "ebr ";
  char        cyl[10];
  // Starts empty since the PC layout gives it text only under -p-.
  char        info[320] = "";

  qrnPartCylText(cyl, qrnPartBeginCyl(x));
  qrnPtIdColumn(x->id, ansi[8]);
  OvPrint("%s%c%s\xB3%2hu\xB3", ansi[11], qrnEbrTableMarker(x), reset, x->unixnr);
  // Under -p- the partition's own line is left out, so the container line carries its drive
  // letter, and further on its file system, label and info as well. Otherwise these cells stay
  // blank to avoid saying things twice.
  OvPrint("%-2.2s", t->noParts ? p->drive : "  ");
  switch (t->kind)
  {
    case QRN_LAYOUT_NUMBERS:
      OvPrint("\xB3%s %2.2x %s\xB3%10llx\xB3%10llx\xB3%s-%9u\xB3%*llx", table, x->partent.PartitionType, x->descr,
              (unsigned long long)x->basePsn, (unsigned long long)x->lastPsn, cyl, qrnPartEndCyl(x), t->width,
              (unsigned long long)x->sectors);
      break;

    case QRN_LAYOUT_BLOCKS:
      OvPrint("\xB3%s %2.2x %s\xB3", table, x->partent.PartitionType, x->descr);
      OvPrint("%-5.5s\xB3%-7.7s\xB3", t->noParts ? p->fsform : "", x->creatr);
      OvPrint("%s-%9u\xB3%12llu\xB3%12llu\xB3%*llu", cyl, qrnPartEndCyl(x), (unsigned long long)x->basePsn,
              (unsigned long long)x->lastPsn, t->width, (unsigned long long)(x->sectors / t->block));
      break;

    default:
      OvPrint("\xB3%s %2.2x %s\xB3", table, x->partent.PartitionType, x->descr);
      if (t->noParts)
      {
        qrnPtInfoText(p, t->width, info, sizeof(info));
      }
      if (!t->noParts)
      {
        (void)OvTextFit(info, sizeof(info), t->width);
      }
      OvPrint("%-8.8s\xB3%-8.8s\xB3%-11.11s\xB3%s", t->noParts ? p->fsform : "", x->creatr,
              t->noParts ? p->label : "", info);
      break;
  }
  qrnPtSizeColumn(x->sectors, x->bpsector);
}

void qrnPtDiskSeparator(const QRNPTLAYOUT *t, const QRNDISKINFO *d, USHORT disk)
{
  const char *reset = ansi[OV_ANSI_RESET];
  // The angle brackets around the name replace the left column border and one line character,
  // hence the 1. With width 10 and a 4-character name, 5 line characters remain to be drawn.
  int         fill  = t->width - (int)strlen(d->lvmname) - 1;
  const char *tail;

  if (fill < 0)
  {
    // A name longer than the column pushes the right border outwards; a negative fill would
    // instead move tail past its proper place in the string.
    fill = 0;
  }
  // Leaves out the front of TableFrameEnd so that exactly fill line characters and the 14 closing
  // bytes are printed.
  tail = TableFrameEnd + (sizeof(TableFrameEnd) - 1) - (size_t)fill - 14;
  OvPrint(TableFrameMid, ansi[6], d->unixdev, reset, ansi[13], d->pstyle, ansi[11], disk, reset);
  OvPrint("%s<%s%s%s>%s", t->mid, ansi[11], d->lvmname, reset, tail);
}

void qrnPtDisk(const QRNPTLAYOUT *t, USHORT disk)
{
  QRNDISKINFO *d         = qrnGetDiskInfo(disk);
  // The number of container lines still allowed on this disk: plain -e gives 1000, -e:2 gives 2,
  // and without -e or with -e- there are none.
  ULN64        ebrLines  = qrnPlOn('e') ? qrnPlNumber('e', 1000) : 0;
  BOOL         freeLines = !qrnPlNegated('f');
  QRNPARTINFO *lastArea  = nullptr;

  if ((d == nullptr) || (d->accessError != 0))
  {
    return;
  }
  qrnPtDiskSeparator(t, d, disk);
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    QRNPARTINFO *x;

    if ((p == nullptr) || (p->disknr != disk))
    {
      continue;
    }
    if (p->next != nullptr)
    {
      // Recorded even under -f-, because after the loop it decides where the rest of the freespace
      // chain is looked for.
      lastArea = p->next;
      if (freeLines)
      {
        qrnShowFreeSpaceArea(p->next, t->width);
      }
    }
    // The container is printed ahead of its partition, and after the freespace in front of it, so
    // the lines follow the order on the disk.
    x = p->ebrLink;
    if ((x != nullptr) && (x->partent.Status != 0) && (x->tablenr == 0) && (ebrLines == 0))
    {
      ebrLines = 1;                    // an active extended entry in the MBR always shows
    }
    if ((x != nullptr) && (ebrLines > 0))
    {
      qrnPtTableLine(t, x, p);
      ebrLines--;
    }
    if (!t->noParts)
    {
      qrnPtPartLine(t, p);
    }
  }
  // Areas in front of partitions were shown in the loop; what remains is the one behind the last
  // of them. If no partition had an area in front, that is the head of the disk's chain.
  if (lastArea != nullptr)
  {
    if ((lastArea->next != nullptr) && freeLines)
    {
      qrnShowFreeSpaceArea(lastArea->next, t->width);
    }
  }
  else if (d->freeHead != nullptr)
  {
    // On GPT and MBR disks the remaining area is real freespace and obeys -f-. For any other style
    // it stands for the disk's whole contents, so its line appears even with -f-.
    if ((d->pstyle[0] == 'G') || (d->pstyle[0] == 'M'))
    {
      if (freeLines)
      {
        qrnShowFreeSpaceArea(d->freeHead, t->width);
      }
    }
    else
    {
      qrnShowNonMbrDiskArea(d, t->width);
    }
  }
}
}

void qrnShowPartTable(USHORT disk)
{
  const char *reset = ansi[OV_ANSI_RESET];
  QRNPTLAYOUT t;
  USHORT      first;
  USHORT      last;
  char        ux[64];

  ENTER();
  qrnPtChooseLayout(&t);
  qrnPlDiskRange(disk, &first, &last);
  OvPrint("%s", TableFrameTop);
  OvPrint(t.top, t.width, t.width, TableFrameLin);
  // The coloured heading is built separately because TableFrameTxt has a single place for it.
  snprintf(ux, sizeof(ux), "%sux%s", ansi[6], reset);
  OvPrint(TableFrameTxt, ux);
  OvPrint(t.head, t.width, t.width, t.title);
  // The test for 0 skips a range that starts at disk 0 and also ends the loop should the 16-bit
  // counter wrap.
  for (USHORT d = first; (d != 0) && (d <= last); d++)
  {
    qrnPtDisk(&t, d);
  }
  OvPrint("%s", TableFrameBot);
  OvPrint(t.bottom, t.width, t.width, TableFrameLin);
  OvPrint("   %s>%s = Active/Startable %s*%s = Bootable %sr%s = Removable %sR%s = Removable+Active/Bootable "
          "(possibly)\n", ansi[11], reset, ansi[11], reset, ansi[11], reset, ansi[11], reset);
  VRETURN();
}

// --- dispatch ------------------------------------------------------------------

namespace
{
// Appends the command separator and a command to cmd.
void qrnPlAppendCmd(char *cmd, size_t size, const char *word)
{
  size_t at = strlen(cmd);

  // Only the first character of the configured separator is used, with '#' when none is set.
  // Writing starts at the old terminator and is bounded by the room left, so a full buffer cuts
  // the command short.
  snprintf(cmd + at, size - at, "%c%s", qrna->separator[0] ? qrna->separator[0] : '#', word);
}

// Runs a command sequence on each partition of the disk, or on all for 0xFFFF. Records are fetched
// by id in each pass and ids without a record are skipped.
void qrnPlPerPartition(USHORT disk)
{
  BOOL verbose = qrnPlOn('v');
  BOOL deep    = qrnPlOn('V');
  BOOL check   = qrnPlOn('c');
  BOOL anyA    = qrnPlGiven('a');        // also as -a-: opening the partition shows no map of its own
  BOOL alloc   = qrnPlOn('a');

  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    char         cmd[QRN_PL_CMD_SIZE];

    if ((p == nullptr) || ((disk != 0xFFFF) && (p->disknr != disk)))
    {
      continue;
    }
    // Checked after the filter and before any output, so a user's abort takes effect between
    // partitions.
    if (OvAbort())
    {
      break;
    }
    // -v replaces the command run altogether, so -V, -c and -a have no effect beside it.
    if (verbose)
    {
      qrnVerboseShowPart(p);
      continue;
    }
    // Builds one line for the command interpreter; partition 2 without options becomes "part 2
    // #0#d" with the default separator. -a- is passed on for either form of -a, so the map comes
    // only from the alloc command added at the end.
    snprintf(cmd, sizeof(cmd), "part %u%s%s ", (unsigned)pid, qrnPlGiven('q') ? " -q" : "", anyA ? " -a-" : "");
    qrnPlAppendCmd(cmd, sizeof(cmd), "0");
    qrnPlAppendCmd(cmd, sizeof(cmd), "d");
    if (deep)
    {
      // The extra steps depend on the file system, compared by its first letters in any case: HPFS
      // extends the example to "part 2 #0#d#d#0x11#d". Other file systems get no extra steps.
      if (strncasecmp(p->fsform, "HPFS", 4) == 0)
      {
        qrnPlAppendCmd(cmd, sizeof(cmd), "d");
        qrnPlAppendCmd(cmd, sizeof(cmd), "0x11");
        qrnPlAppendCmd(cmd, sizeof(cmd), "d");
      }
      else if (strncasecmp(p->fsform, "NTFS", 4) == 0)
      {
        qrnPlAppendCmd(cmd, sizeof(cmd), "d");
      }
      else if (strncasecmp(p->fsform, "JFS", 3) == 0)
      {
        qrnPlAppendCmd(cmd, sizeof(cmd), "d");
        qrnPlAppendCmd(cmd, sizeof(cmd), "d");
      }
    }
    if (check)
    {
      qrnPlAppendCmd(cmd, sizeof(cmd), "check");
    }
    if (alloc)
    {
      qrnPlAppendCmd(cmd, sizeof(cmd), "alloc");
    }
    (void)qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
}
}

// Returns the number of partitions known, whichever disk was asked for. The result of the listing
// goes to listed, which may be null; only the XML list can set it to something other than rc_ok.
ULONG qrnShowPartitions(USHORT disk, ULONG *listed)
{
  ULONG rc = rc_ok;

  ENTER();
  // Disks are read only when no records exist yet; otherwise the listing shows the state of the
  // last read.
  if (qrnDiskInfo == nullptr)
  {
    (void)qrnReadDiskInfo(0xFFFF);
  }
  // -a counts here even as -a-, which starts the per-partition run without the map. That run takes
  // the place of both the warnings and the listing.
  if (qrnPlOn('v') || qrnPlOn('V') || qrnPlOn('c') || qrnPlGiven('a'))
  {
    qrnPlPerPartition(disk);
  }
  else
  {
    qrnShowWarnings(disk);
    // -t- leaves just the warnings. If several list forms are given, -s goes before XML, and XML
    // before -C.
    if (!qrnPlNegated('t'))
    {
      if (qrnPlGiven('s'))
      {
        qrnShowPartSepList(disk);
      }
      else if (qrnPlGiven(OVA_OPT_XML))
      {
        rc = qrnShowPartXmlList(disk);
      }
      else if (qrnPlGiven('C'))
      {
        qrnShowPartQueryList(disk);
      }
      else
      {
        qrnShowPartTable(disk);
      }
    }
  }
  if (listed != nullptr)
  {
    *listed = rc;
  }
  RETURN(qrnNrPart);
}
