// The exFAT entry lines, the single-entry display with its allocation
// check, the directory listing of the sector display and the one-line
// file information of the list, browse and recover commands.
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_sectors.h"

#include "fs/exfat/exfat_layout.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/files.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/entryinfo.h"
#include "tools/filesel.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>

namespace
{
// A decoded FAT date and time; cc holds hundredths of a second (0 to 99), and nothing is
// range-checked, so a zero date yields month 0 and day 0.
struct Stamp
{
  unsigned y, m, d, hh, mm, ss, cc;
};

// The date packs year since 1980, month and day in 7, 4 and 5 bits. The time counts seconds in
// steps of two, and ms10 (10 ms units, 0 to 199) supplies the odd second: a field of 10 with ms10
// 150 gives 10 * 2 + 1 = 21 seconds and 50 hundredths.
Stamp stamp(USHORT date, USHORT time, BYTE ms10)
{
  unsigned sec = (time & 0x1F) * 2U + ms10 / 100U;

  return Stamp{(unsigned)(date >> 9) + 1980U, (date >> 5) & 0x0FU, date & 0x1FU, (unsigned)(time >> 11),
               (time >> 5) & 0x3FU, sec, ms10 % 100U};
}

// size is that of the whole buffer, not the room left. Text that does not fit is cut off with the
// terminator kept, and a full buffer stays as it is.
void append(char *out, size_t size, const char *text)
{
  size_t have = strnlen(out, size);

  if (have + 1 < size)
  {
    snprintf(out + have, size - have, "%s", text);
  }
}

// The index holds the background in the high four bits and the foreground in the low four: odd
// rows use 63 (0x3F), even rows 7. rowHigh and the colour argument of qrnEfatShowDirEntry rely on
// this layout.
const char *rowColour(ULONG row)
{
  return ansi[(row & 1) ? 63 : 7];
}

// Same background as the row, another foreground.
const char *rowHigh(ULONG row, int foreground)
{
  return ansi[((row & 1) ? 0x30 : 0x00) + foreground];
}

// TRUE when the option was given and switched off. An absent option yields FALSE, so whatever is
// tested this way is on by default.
BOOL optionNo(ULONG code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

time_t entryTime(USHORT date, USHORT time)
{
  USHORT d = date;
  USHORT t = time;

  return ovOS2FileTime2t(&d, &t);
}
}  // namespace

// As a footer the two lines swap places, so the ruler stays next to the rows. lead should be 16
// characters wide, as both callers pass it, to line up with the first ruler column.
void qrnEfatDirHeader(const char *lead, BOOL footer)
{
  const char *t = " %s Modified/Creation-Time Attrib/AccessTm/Filename        Filesize  Cluster\n";
  const char *s = " ================ ====================== ======================== =============== ========\n";

  if (footer)
  {
    OvPrint("%s", s);
  }
  OvPrint(t, lead);
  if (!footer)
  {
    OvPrint("%s", s);
  }
}

// Prints two lines for one entry set but leaves the second without a newline, so the caller must
// add the name and end the line. A colour of 256 means no row colouring; other values are an index
// into ansi that includes the background.
void qrnEfatShowDirEntry(const S_EFATDIR *file, const S_EFATDIR *stream, ULONG colour)
{
  const S_EFATFILE   *f = &file->File;
  const S_EFATSTREAM *s = &stream->Stream;
  char                line[256];
  char                part[64];
  Stamp               m = stamp(f->ModifiedDate, f->ModifiedTime, f->Modified10ms);

  snprintf(line, sizeof(line), " %4.4u-%2.2u-%2.2u %2.2u:%2.2u:%2.2u.%2.2u", m.y, m.m, m.d, m.hh, m.mm, m.ss, m.cc);
  // An access time equal to the modified time is left blank. The 20 blanks match the width of the
  // stamp printed otherwise, which keeps the size column in place.
  if ((f->AccessedDate == f->ModifiedDate) && (f->AccessedTime == f->ModifiedTime))
  {
    append(line, sizeof(line), "                    ");
  }
  else
  {
    // An exFAT file entry has no 10 ms field for the access time, hence the 0 and the shorter
    // format without hundredths.
    Stamp a = stamp(f->AccessedDate, f->AccessedTime, 0);

    snprintf(part, sizeof(part), " %4.4u-%2.2u-%2.2u %2.2u:%2.2u:%2.2u", a.y, a.m, a.d, a.hh, a.mm, a.ss);
    append(line, sizeof(line), part);
  }
  (void)qrntrUllDot20(line, " ", s->DataLength, "");
  if (s->FirstCluster != 0)
  {
    snprintf(part, sizeof(part), " %8X", (unsigned)s->FirstCluster);
  }
  else
  {
    snprintf(part, sizeof(part), " Empty 0");
  }
  append(line, sizeof(line), part);

  // Bit 7 just marks the offset as valid and is masked off. The rest is a signed 7-bit count of
  // quarter hours: 0xFC becomes 0x7C = 124, bit 6 is set, 124 - 128 = -4, and -4 / 4 prints as -1
  // hour.
  int utc = f->CreateUtcOffset & 0x7F;

  if (utc & 0x40)
  {
    utc -= 0x80;
  }
  const char *plain = (colour == 256) ? ansi[OV_ANSI_RESET] : ansi[colour & 0xFF];
  // Keeps the row's background and changes the foreground alone: colour 63 gives 0x30 + 13 = 61.
  const char *del   = (colour == 256) ? ansi[13] : ansi[(colour & 0xF0) + 13];

  OvPrint("%s%s\n   %s%s%s utc %+2.2hd hr", line, ansi[OV_ANSI_CLREOL], del, (file->EntryType & EFAT_INUSE) ? "   " : "del",
          plain, (short)(utc / 4));
  // The buffer is used again for the second line. It must be emptied first, because append and the
  // attribute text are added behind what it already holds.
  line[0] = 0;
  // Creation counts as equal to modification only if the 10 ms parts match too. The blanks are 24
  // wide, like the stamp with its surrounding spaces.
  if ((f->CreateDate == f->ModifiedDate) && (f->CreateTime == f->ModifiedTime) && (f->Create10ms == f->Modified10ms))
  {
    append(line, sizeof(line), "                        ");
  }
  else
  {
    Stamp c = stamp(f->CreateDate, f->CreateTime, f->Create10ms);

    snprintf(line, sizeof(line), " %4.4u-%2.2u-%2.2u %2.2u:%2.2u:%2.2u.%2.2u ", c.y, c.m, c.d, c.hh, c.mm, c.ss, c.cc);
  }
  (void)qrntrFatAttrib(line, (BYTE)(f->FileAttributes & 0x3F & ~0x08));
  OvPrint("%s ", line);
}

// Takes a stream, bitmap or up-case entry, not the file entry itself; callers with a file set pass
// the entry behind it. The cluster list built here is freed on both ways out, and errors met while
// building it are shown as a warning.
void qrnEfatShowAlloc(const S_EFATDIR *entry)
{
  QRNISPACE is     = {};
  ULONG     errors = 0;
  ULN64     wrong  = 0;

  if ((qrnEfatDirEntry2Space(entry, &is, &errors) != rc_ok) || (is.chunks == 0))
  {
    OvFreeMemory(is.space);
    if (errors != 0)
    {
      (void)qrnEfatDispError(errors, 0, (char *)"\nWarning: ", nullptr);
    }
    return;
  }
  // The no-FAT-chain flag is looked at for stream entries alone, with the in-use bit masked so
  // that deleted ones count as well. Bitmap and up-case entries are therefore reported as
  // FAT-chain.
  BOOL  contiguous = ((entry->EntryType & 0x7F) == 0x40) && (entry->Stream.GeneralSecondaryFlags & EFAT_NOFATCHAIN);
  BOOL  inUse      = (entry->EntryType & EFAT_INUSE) != 0;
  ULN64 sectors    = qrnSspaceSectors(TRUE, is.chunks, is.space);

  // Stream.FirstCluster serves for bitmap and up-case entries too, since exFAT keeps the first
  // cluster at the same offset in all three.
  OvPrint("Space for cluster : %s%8.8X%s  ", ansi[13], (unsigned)entry->Stream.FirstCluster, ansi[OV_ANSI_RESET]);
  OvPrint("(%s)\n", contiguous ? "Contiguous" : "FAT-chain");
  // With tracing on, the result moves to a new line so that trace output does not run into this
  // one.
  OvPrint(" Allocation Check : %s", (OvTrLevel != 0) ? "\n" : "");
  (void)qrnCheckAllocForSpace(&is, 0, inUse, &wrong);
  if (wrong != 0)
  {
    OvPrint("%sFAIL%s on %u out of %u Sectors\n", ansi[12], ansi[OV_ANSI_RESET], (unsigned)wrong, (unsigned)sectors);
  }
  else
  {
    OvPrint("%sOK%s%s\n", ansi[10], ansi[OV_ANSI_RESET], "         Saveto/Recover/Undelete of filedata is possible");
  }
  if (!optionNo('X'))
  {
    // Copied by value because entry usually points into a sector buffer that its owner frees on
    // return.
    efat->DirEntry = *entry;
    (void)qrnSspaceDisplay(QRN_SSD_HEADER | QRN_SSD_DOWN | QRN_SSD_TOTAL, is.chunks, is.space);
  }
  else
  {
    (void)qrnSspaceDisplay(QRN_SSD_HEADER | QRN_SSD_TOTAL, is.chunks, is.space);
  }
  OvFreeMemory(is.space);
  if (errors != 0)
  {
    (void)qrnEfatDispError(errors, 0, (char *)"\nWarning: ", nullptr);
  }
}

// Shows the set that the indexed entry belongs to, whichever of its entries was picked. Two
// sectors are read on either side, so a set crossing a sector border can be found and named; the
// buffer belongs to t and goes with it at every RETURN.
ULONG qrnEfatShowDirectoryEntry(ULN64 lsn, ULONG index)
{
  EfatSectors t;
  ULONG       rc;

  ENTER();
  if (index >= qrnEfatEntriesPerSector())
  {
    RETURN(rc_st_mismatch);
  }
  if ((rc = t.read(lsn, 2, 2)) != rc_ok)
  {
    // A sector number beyond the volume returns its error code without a message.
    if (lsn < efat->Sectors)
    {
      qrnX10("\nError reading sector : ", lsn, ansi[12], "\n");
    }
    RETURN(rc);
  }
  // rc_pending tells the caller that this sector holds no directory data, as opposed to a read
  // that failed.
  if (!t.isDir())
  {
    RETURN(rc_pending);
  }
  const S_EFATDIR *e = t.entry(index);

  OvPrint("\n");
  qrnEfatDirHeader("DirSector+entry ", FALSE);
  qrnX10(" ", lsn, ansi[11], " e^ ");
  OvPrint("%s%2x%s", ansi[3], (unsigned)index, ansi[OV_ANSI_RESET]);
  // The in-use bit is masked, so a deleted file entry (0x05) and a live one (0x85) take the same
  // path.
  switch (e->EntryType & 0x7F)
  {
    case 1:
    case 2:
      OvPrint(((e->EntryType & 0x7F) == 1) ? "                               alloc-bitmap "
                                           : "                               upcase-table ");
      qrnUllDot20("", e->Bitmap.DataLength, " ");
      OvPrint("%s%8X%s\n", ansi[OV_ANSI_RESET], (unsigned)e->Bitmap.FirstCluster, ansi[OV_ANSI_CLREOL]);
      if (e->Bitmap.DataLength != 0)
      {
        qrnEfatShowAlloc(e);
      }
      break;
    case 3:
    {
      char label[40];

      OvPrint("%34.34s Label: %s\n", "", OvNameText(label, sizeof(label), e->Label.VolumeLabel, 11, OV_NAME_UTF16LE));
      break;
    }
    case 0x40:
    case 0x41:
    case 5:
    {
      // File, stream and name entries all lead back to the file entry in front of them, from which
      // the whole set is then shown.
      const S_EFATDIR *f = qrnEfatFileEntryOf(t.first(), e);
      char             name[QRN_MAXPATH];

      // The stream entry is taken to follow the file entry directly, so f + 1 must still lie
      // inside the sectors read before it is used.
      if ((f == nullptr) || (f + 1 >= t.end()))
      {
        break;
      }
      qrnEfatShowDirEntry(f, f + 1, 256);
      char             shown[QRN_MAXPATH];

      qrnEfatEntry2Name(t.first(), t.end(), f, name, sizeof(name), TRUE);
      OvPrint("%s%s%s\n\n", ansi[14], OvNameText(shown, sizeof(shown), name, strlen(name), OV_NAME_UTF8),
              ansi[OV_ANSI_RESET]);
      // An empty file has no clusters to check. A directory is checked whatever length its stream
      // entry gives.
      if ((f[1].Stream.DataLength != 0) || (f->File.FileAttributes & 0x10))
      {
        qrnEfatShowAlloc(f + 1);
      }
      break;
    }
    default:
      OvPrint("\n");
      break;
  }
  RETURN(rc_ok);
}

// Walks the directory sector by sector as a small state machine. A file entry is just remembered
// in prev; the stream entry behind it prints the row, and the name entries then fill name until
// left reaches 0. This state lives outside the loops, so sets may cross sectors and chunks.
// Returns the number of in-use entries, which is also 0 if no buffer could be had.
ULONG qrnEfatDirectory(ULONG chunks, const S_SPACE *space)
{
  ULONG     used     = 0;       // in-use entries
  ULONG     deleted  = 0;
  ULONG     usedSets = 0;
  ULONG     delSets  = 0;
  // Zero entries met since the last warning. A zero type marks the end of an exFAT directory, so a
  // live entry after one is out of reach for a normal listing.
  ULONG     zeros    = 0;
  ULONG     row      = 0;
  ULONG     files    = 0;       // files and directories shown
  ULONG     left     = 0;       // name characters still to come
  BOOL      showing  = FALSE;   // the current set's row was shown
  BOOL      withDel  = OvaOptionYes(OVA_SEL_CURRENT, 'D');
  BOOL      list     = !optionNo('l');
  ULONG     bps      = qrnEfatBps();
  ULONG     per      = qrnEfatEntriesPerSector();
  S_EFATDIR prev     = {};
  ULN64     prevSn   = 0;
  ULONG     prevIdx  = 0;
  char      name[QRN_MAXPATH] = "";
  char      screen[QRN_MAXPATH];
  BYTE     *sec      = nullptr;

  ENTER();
  // The returned buffer takes one sector and is freed here after the loops.
  if ((sec = qrnDirListingStart(bps, qrnEfatDirHeader, "Nr    Sector-LSN", list)) == nullptr)
  {
    RETURN(0);
  }
  BOOL stop = FALSE;

  for (ULONG c = 0; (c < chunks) && !stop; c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && !stop; s++)
    {
      ULN64 sn = (ULN64)space[c].start + s;

      // An unreadable sector is skipped and the listing goes on with the next one.
      if (qrntReadLsn(qrntGetDefaultStore(), sn, 1, sec) != rc_ok)
      {
        continue;
      }
      for (ULONG i = 0; i < per; i++)
      {
        const S_EFATDIR *e    = reinterpret_cast<const S_EFATDIR *>(sec) + i;
        BYTE             type = e->EntryType;
        BOOL             live = (type & EFAT_INUSE) != 0;

        if (OvAbort())
        {
          // The break leaves the entry loop alone; stop ends the two loops around it, and the
          // totals so far are still printed.
          stop = TRUE;
          break;
        }
        if (type == 0)
        {
          zeros++;
          // prev must take the zero entry as well, or a stream entry after the gap would be paired
          // with a file entry from before it.
          prev = *e;
          continue;
        }
        if (live)
        {
          used++;
          // The warning comes once per gap: the count restarts at the live entry, while deleted
          // entries leave it running.
          if (zeros != 0)
          {
            OvPrint("\n%sWARNING: %u Invalid ZERO entries, regular 'dir' will not see rest of directory!\n\n",
                    ansi[12], (unsigned)zeros);
            zeros = 0;
          }
        }
        else
        {
          deleted++;
        }
        // Hidden deleted entries still pass through the switch, so that they are counted and the
        // set state stays right.
        BOOL shown = live || withDel;

        switch (type & 0x7F)
        {
          case 1:
          case 2:
            if (shown)
            {
              OvPrint("%s.%5.5u", rowColour(row), (unsigned)row);
              qrnX10(" ", qrnEfatClusterLsn(e->Bitmap.FirstCluster), nullptr, "");
              OvPrint(((type & 0x7F) == 1) ? "                        Sfile: alloc-bitmap "
                                           : "                        Sfile: upcase-table ");
              qrnUllDot20("", e->Bitmap.DataLength, "");
              OvPrint("%8X%s\n", (unsigned)e->Bitmap.FirstCluster, ansi[OV_ANSI_CLREOL]);
              // The list item is the sector plus 0x8000 and the entry index, so entry 5 is stored
              // as 0x8005. qrnEfatFileInfo tests that bit and takes the index from the low 15
              // bits.
              if (list)
              {
                (void)qrnAdd2List(sn, 0x8000 | i);
              }
              row++;
            }
            break;
          case 3:
            if (shown)
            {
              char label[40];

              OvPrint("%s.%5.5u", rowColour(row), (unsigned)row);
              OvPrint("%32.32s Label: ", "");
              OvPrint("%s%s%s%s\n", ansi[10], OvNameText(label, sizeof(label), e->Label.VolumeLabel, 11, OV_NAME_UTF16LE),
                      rowColour(row),
                      ansi[OV_ANSI_CLREOL]);
              if (list)
              {
                (void)qrnAdd2List(sn, 0x8000 | i);
              }
              row++;
            }
            break;
          case 0x40:
            // A new stream entry ends the previous set even if its name never became complete.
            showing = FALSE;
            // prev has to be a file entry, live or deleted, because the row takes its dates and
            // attributes from it. After the message showing stays FALSE, so the name entries that
            // follow are ignored.
            if ((prev.EntryType & 0x7F) != 5)
            {
              OvPrint("EFAT stream, unexpected at this position\n");
              break;
            }
            if (live)
            {
              usedSets++;
            }
            else
            {
              delSets++;
            }
            left    = e->Stream.NameLength;
            name[0] = 0;
            if (shown)
            {
              ULN64       at = qrnEfatClusterLsn(e->Stream.FirstCluster);
              // The first two file rows shown have their sector highlighted, in the same order as
              // nav.down and nav.xtra are set below. files is tested rather than row, since
              // bitmap, up-case and label rows do not count here.
              const char *hi = (files == 0) ? rowHigh(row, 10) : (files == 1) ? rowHigh(row, 14) : rowColour(row);

              OvPrint("%s.%5.5u", rowColour(row), (unsigned)row);
              qrnX10(" ", at, hi, "");
              OvPrint("%s", rowColour(row));
              if (files == 0)
              {
                nav.down = at;
              }
              else if (files == 1)
              {
                nav.xtra = at;
              }
              qrnEfatShowDirEntry(&prev, e, (row & 1) ? 63 : 7);
              // The stored position is that of the file entry, not of this stream entry; the two
              // can lie in different sectors.
              if (list)
              {
                (void)qrnAdd2List(prevSn, 0x8000 | prevIdx);
              }
              files++;
              row++;
              showing = TRUE;
              // With a name length of 0 no name entry will finish the line, so it is ended here.
              if (left == 0)
              {
                OvPrint("%s\n", ansi[OV_ANSI_CLREOL]);
                showing = FALSE;
              }
            }
            break;
          case 0x41:
            if (showing && (left != 0))
            {
              // A name entry carries 15 characters. A name of 20 takes 15 from the first and
              // leaves 5, then takes 5 from the second, and at 0 the name is printed.
              ULONG take = (left < 15) ? left : 15;

              (void)OvUnic2Utf8Append(e->Name.FileName, take, name, sizeof(name));
              left -= take;
              if (left == 0)
              {
                // row was already advanced at the stream entry, so row - 1 gives the colour of the
                // line being finished.
                OvPrint("%s%s%s%s\n", rowHigh(row - 1, 14), OvNameText(screen, sizeof(screen), name, strlen(name), OV_NAME_UTF8),
                        rowColour(row - 1), ansi[OV_ANSI_CLREOL]);
                showing = FALSE;
              }
            }
            break;
          default:
            break;
        }
        // Set after the switch, which needs the entry before this one.
        prev    = *e;
        if ((type & 0x7F) == 5)
        {
          prevSn  = sn;
          prevIdx = i;
        }
      }
    }
  }
  OvFreeMemory(sec);
  // The directory ended or was aborted in the middle of a name: the part collected so far is
  // printed so that the row is complete.
  if (showing)
  {
    OvPrint("%s%s%s\n", rowHigh(row - 1, 14), OvNameText(screen, sizeof(screen), name, strlen(name), OV_NAME_UTF8),
            ansi[OV_ANSI_CLREOL]);
  }
  OvPrint("%s", ansi[OV_ANSI_RESET]);
  // The column titles are repeated below when at least 13 rows were shown.
  if (row >= 13)
  {
    qrnEfatDirHeader("Nr    Sector-LSN", TRUE);
  }
  if (used != 0)
  {
    OvPrint("\n%6u entries are for %5u files or subdirectories.\n", (unsigned)used, (unsigned)usedSets);
  }
  if (deleted != 0)
  {
    OvPrint("%6u entries are for %5u %sdel%seted (or renamed) files, use 't -D' to display.\n", (unsigned)deleted,
            (unsigned)delSets, withDel ? ansi[14] : "", withDel ? ansi[OV_ANSI_RESET] : "");
  }
  RETURN(used);
}

// Handles the two directory sector types and answers rc_pending for others, including a null type.
// psn is converted to an LSN before the directory's sectors are looked up.
ULONG qrnEfatDispl(ULN64 psn, ULN64, char *type, void *)
{
  BYTE     t      = (type != nullptr) ? (BYTE)*type : 0;
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    rc;

  ENTER();
  if ((t != ST_EFAT_DIRDT) && (t != ST_EFAT_ROOT))
  {
    RETURN(rc_pending);
  }
  if ((rc = qrnEfatDirLsn2Space(qrnDispPsn2Lsn(psn), &chunks, &space)) == rc_ok)
  {
    (void)qrnEfatDirectory(chunks, space);
    OvFreeMemory(space);
  }
  RETURN(rc);
}

// info carries the entry index in its low 15 bits and 0x8000 as the mark that there is one.
// rc_st_mismatch means that the entry is not selected or not valid here; the tests run from cheap
// to costly, with path and cluster run fetched late.
ULONG qrnEfatFileInfo(ULN64 lsn, ULN64 info, char *select, void *leadArg)
{
  QrnInfoLead how(leadArg);
  ULONG     index   = (ULONG)(info & 0x7FFF);
  ULONG     bps     = qrnEfatBps();
  QrnFileSelection sel;
  char      text[QRN_MAXPATH] = "";
  char      kind;
  ULONG     rc;
  ULN64     sectors = 0;
  ULONG     cl      = 0;
  // 0x21 is 1980-01-01 (month 1 is 0x20, day 1 is 0x01), a valid date for entries that have none
  // of their own, such as the label.
  USHORT    mDate   = 0x21;
  USHORT    mTime   = 0;
  BYTE      m10     = 0;
  ULN64     bytes   = 0;

  ENTER();
  (void)sel.parse(select);
  // Without an entry index the root directory's own sector is the one item accepted, and not when
  // the selection asks for files.
  if ((lsn <= 2) || ((info & 0x8000) == 0))
  {
    if ((lsn != efat->Root) || (efat->Root == 0) || (sel.letter == 'F'))
    {
      RETURN(rc_st_mismatch);
    }
    qrnInfoRootLine(how, efat->Root, efat->ClustSize, select, "01-12-2006 12:00:00");
    RETURN(rc_ok);
  }
  if (index >= qrnEfatEntriesPerSector())
  {
    RETURN(rc_st_mismatch);
  }
  EfatSectors t;

  if ((rc = t.read(lsn, 2, 2)) != rc_ok)
  {
    if (lsn < efat->Sectors)
    {
      qrnX10("\nError reading sector : ", lsn, ansi[12], "\n");
    }
    RETURN(rc);
  }
  if (!t.isDir())
  {
    RETURN(rc_pending);
  }
  const S_EFATDIR *e    = t.entry(index);
  // Stays null for label, bitmap and up-case entries, and when the set's file entry or the stream
  // entry behind it is outside the sectors read.
  const S_EFATDIR *f    = nullptr;
  BYTE             code = e->EntryType & 0x7F;

  if ((code == 5) || (code == 0x40) || (code == 0x41))
  {
    f = qrnEfatFileEntryOf(t.first(), e);
    if ((f != nullptr) && (f + 1 >= t.end()))
    {
      f = nullptr;
    }
    if ((f != nullptr) && !qrnEfatDeletedSetWhole(f, t.end()))
    {
      // Not a set that survived: no file to offer.  Listed all the same
      // (its set runs on into a cluster that lies elsewhere), a selection
      // of everything must hear that it is not saved.
      BOOL everything = ((sel.wild[0] == 0) || (strcmp(sel.wild, "*") == 0)) && (sel.minSize == 0) &&
                        (sel.maxSize == 0) && (sel.since == 0) && (sel.minimum != 0) && (sel.percent == 0) &&
                        ((sel.letter == 0) || (sel.letter == 'B') ||
                         ((sel.letter == 'F') == ((f->File.FileAttributes & 0x10) == 0)));

      // A narrower selection treats the broken set as no match; one that asks for everything gets
      // rc_invalid_data and, if there is a lead buffer, the reason in it.
      if (!everything)
      {
        RETURN(rc_st_mismatch);
      }
      if (how.lead != nullptr)
      {
        OvCopy(how.lead, "the deleted entry set fails its set checksum: not saved", QRN_MAXPATH);
      }
      RETURN(rc_invalid_data);
    }
  }
  BOOL isDir = (f != nullptr) && (f->File.FileAttributes & 0x10);

  if (!sel.entry(isDir))
  {
    RETURN(rc_st_mismatch);
  }
  if (code == 3)
  {
    char label[40];

    snprintf(text, sizeof(text), "%sLabel:%s %s", ansi[10], ansi[OV_ANSI_RESET],
             OvNameText(label, sizeof(label), e->Label.VolumeLabel, 11, OV_NAME_UTF16LE));
    kind = 'L';
  }
  else
  {
    ULONG prc = qrnEfatLsnInfo2Path(lsn, info, text);

    // a deleted folder owns no table area: its files' path comes off the disk
    if ((prc == rc_not_found) && ((e->EntryType & EFAT_INUSE) == 0) &&
        (qrnEfatEntryPath(lsn, (ULONG)(info & 0x7FFF), text, sizeof(text)) == rc_ok))
    {
      prc = rc_ok;
    }
    // A warning or a path not found is tolerated, and so is another error that still left some
    // text. The call fails when an error left text empty.
    if ((prc != rc_ok) && (prc != rc_cmd_warning) && (prc != rc_not_found) && (text[0] == 0))
    {
      RETURN(prc);
    }
    kind = isDir ? 'D' : 'f';
  }
  if (!sel.name(text))
  {
    RETURN(rc_st_mismatch);
  }
  if (((code == 1) || (code == 2)) && (strpbrk(sel.wild, "*?") != nullptr))
  {
    RETURN(rc_st_mismatch);   // the bitmap and the up-case table come only when named
  }
  const S_EFATDIR *alloc = nullptr;

  if ((code == 1) || (code == 2))
  {
    kind    = 'S';
    alloc   = e;
    bytes   = e->Bitmap.DataLength;
    // Rounds up to whole sectors: 513 bytes at 512 per sector give (513 + 511) / 512 = 2.
    sectors = (bytes + bps - 1) / bps;
    cl      = e->Bitmap.FirstCluster;
    mDate   = e->File.ModifiedDate;
    mTime   = e->File.ModifiedTime;
  }
  else if (f != nullptr)
  {
    alloc   = f + 1;
    bytes   = f[1].Stream.DataLength;
    sectors = (bytes + bps - 1) / bps;
    cl      = f[1].Stream.FirstCluster;
    mDate   = f->File.ModifiedDate;
    mTime   = f->File.ModifiedTime;
    m10     = f->File.Modified10ms;
    // The slash is added after sel.name has run, so a pattern is matched against the directory's
    // name without it.
    if (isDir)
    {
      append(text, sizeof(text), "/");
    }
  }
  // For a file set the file entry decides, even if the list item points to one of its stream or
  // name entries.
  BOOL         inUse = ((((f != nullptr) ? f : e)->EntryType & EFAT_INUSE) != 0);
  QrnInfoEntry one;

  // exFAT numbers its data clusters from 2, so lower values have no run to look up. Terse output
  // skips the lookup altogether.
  if (!how.terse && (cl >= 2) && (alloc != nullptr))
  {
    // a deleted file: the run its save writes
    (void)qrnEfatEntryRun(alloc, inUse || isDir, &one.chunks, &one.space, &one.lost);
  }
  Stamp m = stamp(mDate, mTime, m10);

  one.kind       = kind;
  one.isDir      = isDir;
  one.pathless   = (kind == 'L') || (kind == 'S');
  one.inUse      = inUse;
  one.sectors    = sectors;
  one.bytes      = bytes;
  one.modified   = (LLONG)entryTime(mDate, mTime);
  one.clsize     = efat->ClustSize;
  // Shows the cluster number with option C, otherwise its sector. Cluster 0 stays 0 and is not
  // converted, as it has no sector.
  one.column     = OvaOptionYes(OVA_SEL_CURRENT, 'C') ? cl : ((cl != 0) ? qrnEfatClusterLsn(cl) : 0);
  one.showColumn = (cl != 0) || (kind == 'D');
  one.stamp[0]   = m.y;
  one.stamp[1]   = m.m;
  one.stamp[2]   = m.d;
  one.stamp[3]   = m.hh;
  one.stamp[4]   = m.mm;
  one.stamp[5]   = m.ss;
  // The shared tail gets qrnEfatEntryPath as a callback, the same function used above to read a
  // deleted entry's path from the disk.
  RETURN(qrnFileInfoTail(how, sel, one, {TRUE, nullptr, qrnEfatEntryPath}, lsn, index, text, select));
}
