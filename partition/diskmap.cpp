// The disk map.  Box widths follow the logarithmic size classes of the
// disk model rather than the sizes themselves, so that a small boot
// partition next to a huge data partition still gets room for its text;
// the widths are kept in the records (mapBoxWidth, mapWidth) so that every
// line of one disk lines up.
#include "partition/diskmap.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"          // qrnGetDisplayMargin
#include "partition/diskinfo.h"
#include "partition/freespace.h"
#include "store/sizefmt.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG  DM_MAX_INNER    = 765;    // widest frame line of one disk
constexpr ULONG  DM_MAX_RUN      = 760;    // a line stops adding partitions here
constexpr size_t DM_MAX_TEXT     = 3897;   // ... or when its text is this long
constexpr USHORT DM_MIN_SHRINK   = 73;     // smaller disks lose 2 per larger one down to 71
// This allows 2002 hops, twice the number of partition record slots. A chain that links back into
// itself therefore ends the walk instead of hanging the map.
constexpr ULONG  DM_CHAIN_LIMIT  = 2 * QRN_PART_SLOTS;   // hops along a freespace chain

constexpr int DM_FRAME      = 15;      // disk frame: white on black
constexpr int DM_BORDER     = 0x7E;    // partition borders: yellow on light grey
constexpr int DM_CONTAINER  = 14;      // line of the extended container
constexpr int DM_FREE_EDGE  = 0x57;    // left edge of a freespace box

// Appends to a map line, never past its capacity.
void dmCat(char *text, const char *fmt, ...) __attribute__((format(gnu_printf, 2, 3)));
void dmCat(char *text, const char *fmt, ...)
{
  // The end is found with strlen on each call, so text must already be a terminated string and its
  // buffer must hold QRN_MAP_LINE_SIZE bytes. Colour sequences count against that capacity
  // although they take no column on the screen.
  size_t  used = strlen(text);
  va_list args;

  if (used + 1 >= QRN_MAP_LINE_SIZE)
  {
    return;
  }
  va_start(args, fmt);
  // The size passed is the room left including the terminator, so a long piece is cut and the line
  // stays terminated for the next append.
  vsnprintf(text + used, QRN_MAP_LINE_SIZE - used, fmt, args);
  va_end(args);
}

// Appends count copies of c and drops what no longer fits. The count is unsigned, so a negative
// width cast to it would fill the line to its capacity; callers clamp first.
void dmRepeat(char *text, BYTE c, ULONG count)
{
  size_t used = strlen(text);

  while ((count-- > 0) && (used + 1 < QRN_MAP_LINE_SIZE))
  {
    text[used++] = (char)c;
  }
  text[used] = 0;
}

// A cell: its text padded or cut to w characters.
void dmCell(char *text, int colour, const char *cell, int w)
{
  dmCat(text, "%s%-*.*s", ansi[colour], w, w, cell);
}

// Background of a partition cell: hidden types share their visible type's.
int dmPartBackground(const QRNPARTINFO *p)
{
  BYTE type = p->partent.PartitionType;
  // The cast keeps characters above 127 from reaching toupper as negative values, which it does
  // not accept. Folding the case lets the tests below compare capitals only.
  char fs   = (char)toupper((unsigned char)p->fsform[0]);

  // Clearing bit 0x10 maps a hidden type to its visible one: 0x16 becomes 0x06 and gets background
  // 2. Types from 0x20 up keep their value, so 0x27 needs its own case label.
  if (type < 0x20)
  {
    type &= (BYTE)~0x10;
  }
  switch (type)
  {
    case 0x01: case 0x04: case 0x06: case 0x0E: case 0x86: case 0xAF: case 0xC6:
      return 2;
    case 0x07: case 0x27:
      // One type byte can stand for several file systems here, so the first letter of the detected
      // format decides the colour, with 3 as the fallback.
      return (fs == 'N') ? 4 : (fs == 'H') ? 8 : 3;
    case 0x02: case 0x03: case 0x42: case 0xAB: case 0xEE:
      return 4;
    case 0x0A: case 0x82:
      return 8;
    case 0x0B: case 0x0C: case 0x35: case 0x84: case 0x8E: case 0xEB: case 0xEF: case 0xFE:
      return 6;
    case 0x83: case 0xFD:
      return (fs == 'E') ? 4 : 3;
    case 0x87: case 0xC7:
      return 3;
    case 0xA8:
      return (fs == 'H') ? 2 : 3;
    default:
      return 5;
  }
}

BOOL dmIsPartOf(const QRNPARTINFO *p, USHORT disk)
{
  return (p != nullptr) && (p->pitype == QRN_PI_PARTITION) && (p->disknr == disk);
}

// Box widths of one disk's areas and partitions, and the width of its line.
void dmLayoutDisk(USHORT disk)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  QRNPARTINFO *first;
  QRNPARTINFO *largest = nullptr;
  ULN64        span    = 0;
  ULONG        a, p, W, g, h, t = 3;
  ULONG        hops;
  BOOL         special;

  if (d == nullptr)
  {
    return;
  }
  a       = d->mapAreas;
  p       = d->mapParts;
  W       = d->mapWidth;
  first   = d->freeHead;
  // On an MBR disk a leading track 0 area is drawn as a single edge one column wide, so it takes 4
  // columns less than the usual minimum of 5.
  special = (a > 0) && (first != nullptr) && (first->partent.PartitionType == QRN_FSP_TRACK0) &&
            (d->pstyle[0] == 'M');
  // Minimum line width: 5 columns per area, 4 per partition, 3 for the left border, the marker and
  // the right border, and one more for each partition past the 99th.
  g = 5 * a + 4 * p + 3 + ((p > 99) ? p - 99 : 0);
  if (special)
  {
    g -= 4;
  }
  // h is the spare width shared out by size class. With W 80, two areas of which the first is
  // track 0, and two partitions, g is 10 + 8 + 3 - 4 = 17 and h is 63.
  h = (g < W) ? W - g : 0;

  hops = 0;
  for (QRNPARTINFO *f = first; (f != nullptr) && (hops < DM_CHAIN_LIMIT); f = f->next, hops++)
  {
    // The division rounds down. With h 63 and size classes 1, 2, 7 and 11 (sum 21), the second
    // area gets 5 + 6 = 11 columns and the partitions 4 + 21 = 25 and 4 + 33 = 37. The track 0
    // area stays at 1 whatever its share.
    ULONG share = ((g < W) && (d->mapSizeSum != 0)) ? h * f->sizeClass / d->mapSizeSum : 0;

    f->mapBoxWidth = (USHORT)(((f == first) && special) ? 1 : 5 + share);
    t             += f->mapBoxWidth;
    // Tracks the box with the greatest extent over areas and partitions alike; on a tie the one
    // met first stays, and areas are met before partitions.
    if ((largest == nullptr) || (f->lastPsn - f->basePsn > span))
    {
      largest = f;
      span    = f->lastPsn - f->basePsn;
    }
  }
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    QRNPARTINFO *q = qrnGetPartInfo(pid);

    if (dmIsPartOf(q, disk))
    {
      ULONG share = ((g < W) && (d->mapSizeSum != 0)) ? h * q->sizeClass / d->mapSizeSum : 0;

      q->mapBoxWidth = (USHORT)(((q->id > 99) ? 5 : 4) + share);
      t             += q->mapBoxWidth;
      if ((largest == nullptr) || (q->lastPsn - q->basePsn > span))
      {
        largest = q;
        span    = q->lastPsn - q->basePsn;
      }
    }
  }
  // The largest box takes the columns lost to rounding and to the fixed track 0 box. In the
  // example above t is 3 + 1 + 11 + 25 + 37 = 77, so the box of 37 grows to 40 and the line is
  // exactly 80 wide.
  if ((largest != nullptr) && (t < W))
  {
    largest->mapBoxWidth = (USHORT)(largest->mapBoxWidth + W - t);
  }
  else
  {
    // When the minimum widths alone reach or pass the wanted width, the line grows to fit the
    // boxes. A disk without boxes shrinks to 3 columns.
    d->mapWidth = (USHORT)t;
  }

  // The container's line spans its logical partitions and the gaps
  // between them.
  if (d->ebrHead != nullptr)
  {
    ULONG width  = 0;
    BOOL  seen   = FALSE;

    for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
    {
      QRNPARTINFO *q = qrnGetPartInfo(pid);

      if (dmIsPartOf(q, disk) && (q->ebrLink != nullptr))
      {
        width += q->mapBoxWidth;
        // The next pointer of a partition is the area before it. For the first logical partition
        // that area lies ahead of the span, so it is left out.
        if (seen && (q->next != nullptr))
        {
          width += q->next->mapBoxWidth;
        }
        seen = TRUE;
      }
    }
    d->ebrHead->mapBoxWidth = (USHORT)width;
  }
}

void dmPartBox(char *text, const QRNPARTINFO *p, const QRNDISKINFO *d, USHORT line, char *work)
{
  int         w       = (int)p->mapBoxWidth - 2;
  BOOL        primary = (p->primary != 0);
  BYTE        edge    = primary ? 0xBA : 0xB3;
  // The ansi index is background times 16 plus foreground. The foreground alternates between odd
  // and even lines so that neighbouring rows can be told apart.
  int         colour  = dmPartBackground(p) * 16 + ((line & 1) ? 14 : 15);
  const char *cell    = "";

  // A negative width must not reach the cell format: printf would take it as left-justified
  // padding of the positive width, and would ignore a negative precision and print the whole text.
  if (w < 0)
  {
    w = 0;
  }
  work[0] = 0;
  if ((line == QRN_MAP_FRAME_TOP) || (line == QRN_MAP_FRAME_BOT))
  {
    // A primary partition has its own frame on the outermost lines. A logical one shows the
    // container's line there, across its full width, and has its own frame one line further in.
    if (primary)
    {
      dmCat(text, "%s%c", ansi[DM_BORDER], (line == QRN_MAP_FRAME_TOP) ? 0xC9 : 0xC8);
      dmRepeat(text, 0xCD, (ULONG)w);
      dmCat(text, "%c%s", (line == QRN_MAP_FRAME_TOP) ? 0xBB : 0xBC, ansi[OV_ANSI_RESET]);
    }
    else
    {
      dmCat(text, "%s", ansi[DM_CONTAINER]);
      dmRepeat(text, 0xCD, (ULONG)w + 2);
      dmCat(text, "%s", ansi[OV_ANSI_RESET]);
    }
    return;
  }
  if (!primary && ((line == QRN_MAP_FRAME_TOP2) || (line == QRN_MAP_FRAME_BOT2)))
  {
    dmCat(text, "%s%c", ansi[DM_BORDER], (line == QRN_MAP_FRAME_TOP2) ? 0xDA : 0xC0);
    dmRepeat(text, 0xC4, (ULONG)w);
    dmCat(text, "%c%s", (line == QRN_MAP_FRAME_TOP2) ? 0xBF : 0xD9, ansi[OV_ANSI_RESET]);
    return;
  }
  switch (line)
  {
    case 0: snprintf(work, 64, "%u", p->id); break;
    case 1: qrnSizeMB(w, (ULONG)p->sectors, p->bpsector, work); break;
    case 2:
      snprintf(work, 64, "%s%s", p->drive,
               (d->removable != 0) ? (primary ? "    Removable" : "  Removable") : "");
      break;
    case 3: qrnSizeMB(w, (ULONG)p->osFree, p->bpsector, work); break;
    case 4: cell = p->fsform; break;
    case 5: snprintf(work, 64, "%2.2x", p->partent.PartitionType); break;
    case 6: cell = p->label; break;
    case 7:
    {
      size_t len = strnlen(p->unixdev, sizeof(p->unixdev));

      // A name that is too long loses its beginning, because the end tells partitions apart:
      // /dev/nvme0n1p12 in 8 columns becomes me0n1p12.
      cell = (len > (size_t)w) ? p->unixdev + len - w : p->unixdev;
      break;
    }
    default: work[0] = ' '; work[1] = 0; break;     // the blank frame-line cells
  }
  // Cases that format a value leave it in work, the others point cell at a record field. An empty
  // work keeps cell, which gives a blank padded cell when neither has text.
  if (work[0] != 0)
  {
    cell = work;
  }
  dmCat(text, "%s%c%s", ansi[DM_BORDER], edge, ansi[OV_ANSI_RESET]);
  dmCell(text, colour, cell, w);
  dmCat(text, "%s%s%c%s", ansi[OV_ANSI_RESET], ansi[DM_BORDER], edge, ansi[OV_ANSI_RESET]);
}

// An area on a container frame line continues the container's line.
BOOL dmContainerGap(const QRNPARTINFO *f, USHORT line)
{
  return ((line == QRN_MAP_FRAME_TOP) || (line == QRN_MAP_FRAME_BOT)) &&
         (f->partent.PartitionType == QRN_FSP_LOGICAL);
}

// Uses the same line numbers as dmPartBox, so that areas and partitions can be joined left to
// right into one map line.
void dmFreeBox(char *text, QRNPARTINFO *f, QRNDISKINFO *d, USHORT line, char *work)
{
  if (dmContainerGap(f, line))
  {
    dmCat(text, "%s", ansi[DM_CONTAINER]);
    dmRepeat(text, 0xCD, f->mapBoxWidth);
    dmCat(text, "%s", ansi[OV_ANSI_RESET]);
  }
  else
  {
    (void)qrnAddDiskMapFree(text, f, d, line, work);
  }
}
}

char *qrnAddDiskMapFree(char *text, QRNPARTINFO *area, QRNDISKINFO *d, USHORT line, char *work)
{
  char        s     = d->pstyle[0];
  // Only MBR and GPT disks have real freespace boxes. For the other styles the area stands for the
  // disk as a whole, so its cells come from the disk record: drive, format and label.
  BOOL        table = (s == 'M') || (s == 'G');
  int         w     = (int)area->mapBoxWidth - 2;
  int         bg    = table ? 5 : 2;
  const char *cell  = "";
  size_t      dlen  = strnlen(area->descr, sizeof(area->descr));

  ENTER();
  if (w < 0)
  {
    w = 0;
  }
  work[0] = 0;
  switch (line)
  {
    case 0:
      if (s == 'A')
      {
        cell = "Apple Partition Map, possible disk Image";
      }
      else if (s == 'C')
      {
        cell = "Whole disk is encrypted!";
      }
      else if (s == 'F')
      {
        cell = "FileSystem ONLY, large floppy!";
      }
      else
      {
        snprintf(work, 64, "%u", area->id);
      }
      break;
    case 1:
      qrnSizeMB(w, (ULONG)(area->lastPsn - area->basePsn + 1), area->bpsector, work);
      break;
    case 2:
      if (!table)
      {
        snprintf(work, 64, "%s%s", d->drive, (d->removable != 0) ? "    Removable" : "");
      }
      break;
    case 3:
      if (table)
      {
        qrnSizeMB(w, (ULONG)(area->lastPsn - area->basePsn + 1), area->bpsector, work);
      }
      break;
    case 4: cell = table ? area->descr : d->fsform; break;
    case 6: cell = table ? "" : d->label; break;
    // A narrow box carries the rest of its description on the frame lines.
    case QRN_MAP_FRAME_BOT:
      cell = (table && (w <= 5) && (dlen > 10)) ? area->descr + 10 : "";
      break;
    case QRN_MAP_FRAME_BOT2:
      cell = (table && (w <= 5) && (dlen > 6)) ? area->descr + 6 : "";
      break;
    default: break;
  }
  if (work[0] != 0)
  {
    cell = work;
  }
  dmCat(text, "%s%c", ansi[DM_FREE_EDGE], 0xBA);
  // A box one column wide, the track 0 area, consists of its left edge alone. Wider boxes add the
  // cell and the right edge, which makes 1 + w + 1 columns.
  if (area->mapBoxWidth > 1)
  {
    dmCell(text, bg * 16 + ((line & 1) ? 15 : 14), cell, w);
    dmCat(text, "%s%c", ansi[bg * 16 + 7], 0xB3);
  }
  dmCat(text, "%s", ansi[OV_ANSI_RESET]);
  RETPTR(text);
}

void qrnShowDiskMapLine(USHORT disk, USHORT line)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  QRNPARTINFO *lastArea = nullptr;
  QRNPARTINFO *f;
  char        *text;
  char         work[80];
  char         marker = ' ';
  // Counts visible columns, starting with the left border and the marker. The byte length of text
  // is checked separately because the colour sequences make it grow much faster.
  ULONG        run    = 2;

  ENTER();
  if ((d == nullptr) || ((text = (char *)OvAllocMemory(QRN_MAP_LINE_SIZE, 1)) == nullptr))
  {
    VRETURN();
  }
  switch (line)
  {
    case 0:
      marker = ((d->flags & QRN_DF_CRYPTDISK) != 0) ? 'h' : ((d->flags & QRN_DF_LARGEFLOP) != 0) ? ' ' : 'm';
      break;
    case 2: marker = ((d->flags & QRN_DF_CRYPTDISK) != 0) ? 'd' : 'b'; break;
    case 4: marker = 'r'; break;
    default: break;
  }
  dmCat(text, "%s%c%c%s", ansi[DM_FRAME], 0xB3, marker, ansi[OV_ANSI_RESET]);
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);

    if (!dmIsPartOf(p, disk))
    {
      continue;
    }
    // The area before a partition is drawn first, and lastArea remembers how far along the
    // freespace chain the line has come.
    if (p->next != nullptr)
    {
      dmFreeBox(text, p->next, d, line, work);
      run     += p->next->mapBoxWidth;
      lastArea = p->next;
    }
    if ((run + p->mapBoxWidth >= DM_MAX_RUN) || (strlen(text) > DM_MAX_TEXT))
    {
      break;
    }
    dmPartBox(text, p, d, line, work);
    run += p->mapBoxWidth;
  }
  // One more area: normally the one after the last partition.  Only one,
  // also when the line stopped early: the line's capacity leaves room for
  // just that box and the closing border.
  f = (lastArea != nullptr) ? lastArea->next : d->freeHead;
  if (f != nullptr)
  {
    dmFreeBox(text, f, d, line, work);
  }
  dmCat(text, "%s%c%s\n", ansi[DM_FRAME], 0xB3, ansi[OV_ANSI_RESET]);
  // The line goes out as an argument, not as the format, since labels and descriptions may contain
  // percent signs.
  OvPrint("%s", text);
  OvFreeMemory(text);
  VRETURN();
}

void qrnShowDiskMap(USHORT disk, char option)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  ULONG        w;
  // sizeof does not evaluate its operand, so this is valid before d is tested for NULL. The extra
  // byte holds the terminator when the name fills the whole field.
  char         dev[sizeof(d->unixdev) + 1];
  const char  *s;
  size_t       len;
  ULONG        visible;
  int          name;
  char         text[QRN_MAP_LINE_SIZE];

  ENTER();
  if ((d == nullptr) || (d->accessError != 0))
  {
    VRETURN();
  }
  // w is the width between the two borders, so the corners of the top and bottom frame lines come
  // on top of it.
  w = (d->mapWidth > 2) ? d->mapWidth - 2U : 0;
  if (w > DM_MAX_INNER)
  {
    w = DM_MAX_INNER;
  }
  for (s = d->unixdev; *s == ' '; s++)
  {
  }
  len = strnlen(s, sizeof(dev) - 1);
  memcpy(dev, s, len);
  while ((len > 0) && (dev[len - 1] == ' '))
  {
    len--;
  }
  dev[len] = 0;
  name = (int)strnlen(d->lvmname, sizeof(d->lvmname));
  snprintf(text, sizeof(text), "\n%s%c%c<%s%.4s %sdisk %2hu%s>%c%c<%s%s%s>%c%c<%s%.*s%s>", ansi[DM_FRAME], 0xDA,
           0xC4, ansi[13], d->pstyle, ansi[11], disk, ansi[DM_FRAME], 0xC4, 0xC4, ansi[6], dev,
           ansi[DM_FRAME], 0xC4, 0xC4, ansi[11], name, d->lvmname, ansi[DM_FRAME]);
  // The 22 are the fixed columns after the corner, with a three-letter style and a two-column disk
  // number. /dev/sda with a five-letter disk name gives 8 + 5 + 22 = 35, so a w of 78 needs 43
  // more line characters. A longer heading is printed without fill or closing corner.
  visible = (ULONG)(strlen(dev) + name + 22);
  if (visible < w)
  {
    dmRepeat(text, 0xC4, w - visible);
    dmCat(text, "%c", 0xBF);
  }
  OvPrint("%s%s\n", text, ansi[OV_ANSI_RESET]);
  if (option != '-')
  {
    qrnShowDiskMapLine(disk, QRN_MAP_FRAME_TOP);
    qrnShowDiskMapLine(disk, QRN_MAP_FRAME_TOP2);
  }
  // The '+' option prints all eight text lines; otherwise only 0, 2, 4 and 6 appear. The '-'
  // option drops the box frames as well.
  for (USHORT line = 0; line < 8; line += (option == '+') ? 1 : 2)
  {
    qrnShowDiskMapLine(disk, line);
  }
  if (option != '-')
  {
    qrnShowDiskMapLine(disk, QRN_MAP_FRAME_BOT2);
    qrnShowDiskMapLine(disk, QRN_MAP_FRAME_BOT);
  }
  text[0] = 0;
  dmCat(text, "%s%c", ansi[DM_FRAME], 0xC0);
  dmRepeat(text, 0xC4, w);
  dmCat(text, "%c%s\n", 0xD9, ansi[OV_ANSI_RESET]);
  OvPrint("%s", text);
  VRETURN();
}

ULONG qrnShowMap(USHORT disk, char option)
{
  USHORT disks = qrnPartitionableDisks();
  ULONG  margin = qrnGetDisplayMargin();

  ENTER();
  TRACES(30, "disk %hu option '%c'", disk, (option != 0) ? option : ' ');
  if ((disk != 0) && (disk != 0xFFFF) && (disk > disks))
  {
    OvPrint("Invalid disk nr   : %u\n", disk);
    RETURN(rc_value_error);
  }
  // The passes depend on each other: the layout needs the counts and size sum from this one and
  // the target width from the next, and printing needs the finished box widths.
  for (USHORT dn = 1; dn <= disks; dn++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(dn);
    ULONG        hops = 0;
    ULONG        sum  = 0;

    if (d == nullptr)
    {
      continue;
    }
    d->mapAreas = 0;
    d->mapParts = 0;
    for (QRNPARTINFO *f = d->freeHead; (f != nullptr) && (hops < DM_CHAIN_LIMIT); f = f->next, hops++)
    {
      sum += f->sizeClass;
      d->mapAreas++;
    }
    for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
    {
      QRNPARTINFO *p = qrnGetPartInfo(pid);

      if (dmIsPartOf(p, dn))
      {
        sum += p->sizeClass;
        d->mapParts++;
      }
    }
    // The field is 16 bits wide, so a larger sum is capped instead of wrapping to a small divisor
    // that would inflate the shares.
    d->mapSizeSum = (USHORT)((sum > 0xFFFF) ? 0xFFFF : sum);
  }
  for (USHORT dn = 1; dn <= disks; dn++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(dn);

    if (d == nullptr)
    {
      continue;
    }
    // The width must be set anew on each call because dmLayoutDisk may have overwritten it with
    // the width an earlier map needed.
    d->mapWidth = (USHORT)((margin > 0xFFFF) ? 0xFFFF : margin);
    for (USHORT other = 1; other <= disks; other++)
    {
      QRNDISKINFO *o = qrnGetDiskInfo(other);

      // Each strictly larger disk takes 2 columns off while the width is at least 73. From a
      // margin of 80 the steps are 78, 76, 74 and 72, then it stops. Disks of equal size do not
      // shrink each other.
      if ((other != dn) && (o != nullptr) && (o->sectors > d->sectors) && (d->mapWidth >= DM_MIN_SHRINK))
      {
        d->mapWidth = (USHORT)(d->mapWidth - 2);
      }
    }
  }
  for (USHORT dn = 1; dn <= disks; dn++)
  {
    dmLayoutDisk(dn);
  }
  for (USHORT dn = 1; dn <= disks; dn++)
  {
    if ((disk == 0) || (disk == 0xFFFF) || (disk == dn))
    {
      qrnShowDiskMap(dn, option);
    }
  }
  RETURN(rc_ok);
}
