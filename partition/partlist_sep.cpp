// The separated list (part -s) and the query list (part -C, query): one
// line per partition with a separator the user chooses, for scripts and
// spreadsheets.  Texts read from a disk have the separator characters and
// line ends replaced, so that a label cannot shift columns or lines.
#include "partition/partlist.h"
#include "partition/partlist_int.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/partdisp.h"
#include "partition/partuuid.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/modecalls.h"
#include "store/store.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// --- line buffers ------------------------------------------------------------

BOOL qrnPlLineInit(QRNPLLINE *line, const char *sep)
{
  // The size grows with the separator because it recurs between the columns: a separator of one
  // character gives 1024 + 48 = 1072 bytes, one of ten gives 1504. qrnPlLineAdd can grow the
  // buffer later, but the free-space listings receive it with a fixed size, so the first guess
  // should be generous.
  line->size = 1024 + 48 * strlen(sep);
  line->len  = 0;
  line->text = (char *)OvAllocMemory(1, line->size);
  if (line->text == nullptr)
  {
    // Text NULL and size 0 go together; with them qrnPlLineAdd returns FALSE and qrnPlLineShow
    // returns without printing.
    line->size = 0;
  }
  return line->text != nullptr;
}

void qrnPlLineFree(QRNPLLINE *line)
{
  // The fields are reset after the release, so a line used by mistake afterwards behaves like one
  // that got no memory instead of writing into freed storage.
  OvFreeMemory(line->text);
  line->text = nullptr;
  line->size = 0;
  line->len  = 0;
}

void qrnPlLineClear(QRNPLLINE *line)
{
  // The buffer and its size stay as they are, so one allocation serves all lines of a listing,
  // including any growth an earlier long line caused.
  line->len = 0;
  if (line->text != nullptr)
  {
    line->text[0] = 0;
  }
}

BOOL qrnPlLineAdd(QRNPLLINE *line, const char *fmt, ...)
{
  // The text is formatted straight into the free tail. When vsnprintf reports that it needed more
  // room, the buffer is replaced and the same text formatted again. On each FALSE with a buffer
  // present the line keeps what it held before the call.
  va_list args;
  int     n;

  if (line->text == nullptr)
  {
    return FALSE;
  }
  va_start(args, fmt);
  n = vsnprintf(line->text + line->len, line->size - line->len, fmt, args);
  va_end(args);
  if (n < 0)
  {
    line->text[line->len] = 0;
    return FALSE;
  }
  // The comparison is >= because vsnprintf's count leaves out the terminator. With size 1072 and
  // len 1000, 71 more characters fit and 72 do not; for 100 characters the new size is 2 * 1101 =
  // 2202.
  if (line->len + (size_t)n >= line->size)
  {
    size_t size = 2 * (line->len + (size_t)n + 1);
    char  *text = (char *)OvAllocMemory(1, size);

    if (text == nullptr)
    {
      // The first attempt may have left a truncated piece behind len; terminating here removes it
      // again.
      line->text[line->len] = 0;
      return FALSE;
    }
    // Only the finished part is copied, without a terminator, since the second vsnprintf starts at
    // len and writes one. The old buffer may be released only after this copy.
    memcpy(text, line->text, line->len);
    OvFreeMemory(line->text);
    line->text = text;
    line->size = size;
    // The first vsnprintf has used up args, so the list must be started again before the arguments
    // are read a second time.
    va_start(args, fmt);
    n = vsnprintf(line->text + line->len, line->size - line->len, fmt, args);
    va_end(args);
    if (n < 0)
    {
      line->text[line->len] = 0;
      return FALSE;
    }
  }
  line->len += (size_t)n;
  return TRUE;
}

void qrnPlLineShow(QRNPLLINE *line)
{
  // An empty line prints nothing at all, not even a line end; callers add s.L to the text
  // themselves.
  if ((line->text == nullptr) || (line->len == 0))
  {
    return;
  }
  qrnPrintInPieces(line->text, line->len);
  if (OvaOptionYes(OVA_SEL_FIRST, 'g'))
  {
    fwrite(line->text, 1, line->len, stdout);
    fflush(stdout);
  }
  qrnPlLineClear(line);
}

// Opens the partition quietly so the mode publishes its sizes and status.
void qrnPlOpenForFigures(USHORT pid)
{
  char cmd[QRN_PL_CMD_SIZE];

  // The command may read the disks again, which replaces the partition records. Its result is
  // dropped here, so callers must compare qrnNrPart with the value from before and fetch the
  // record anew before using it.
  snprintf(cmd, sizeof(cmd), "part -Q:3 %hu -q -a", pid);
  (void)qrntMultiCommand(cmd, 0, FALSE, FALSE, FALSE);
}

// The filter of -x: "*", or a list that holds the format without blanks.
// A partition without a format is in no list of names.
BOOL qrnPlFilterMatch(const char *filter, const char *fsform)
{
  char name[32];

  if (filter[0] == '*')
  {
    return TRUE;
  }
  (void)OvStrip(name, fsform, ' ', ' ');
  // The test for an empty name is needed because strstr finds an empty string in any filter. With
  // the filter "HPFS,NTFS" a format field of "NTFS" followed by blanks is reduced to "NTFS" and
  // found; the comparison distinguishes upper and lower case.
  return (name[0] != 0) && (strstr(filter, name) != nullptr);
}

const char *qrnPlStatusWord(BOOL capital)
{
  // The word describes whichever partition last set the anchor, so it has to be asked for directly
  // after qrnPlOpenForFigures and before another partition is opened.
  switch (qrna->DirtyStatus)
  {
    case QRN_DIRTY_CLEAN: return capital ? "Clean" : "clean";
    case QRN_DIRTY_DIRTY: return capital ? "Dirty" : "dirty";
    default:              return capital ? "Unknown" : "unknown";
  }
}

namespace
{
// Separator, its blank twin for the headers and the line end.
struct QRNPLSEP
{
  // S separates the data lines, B stands in for it in headings and rules, and L ends a line. L has
  // room for two line ends and the terminator; B is shorter than S and therefore limited in
  // qrnPlSepInit.
  char S[QRN_PL_SEP_SIZE];
  char B[32];
  char L[3];
};

void qrnPlSepInit(QRNPLSEP *s, ULONG option, const char *def)
{
  size_t n;

  qrnPlText(option, def, s->S, sizeof(s->S));
  n = strlen(s->S);
  // A separator of 3 characters gets 3 blanks, so headings stay above their columns. One of 40
  // characters gets only 31, and the headings then run narrower than the data.
  if (n > sizeof(s->B) - 1)
  {
    n = sizeof(s->B) - 1;
  }
  memset(s->B, ' ', n);
  s->B[n] = 0;
  // With -S each line is followed by an empty one, headings included, since they end with the same
  // text.
  snprintf(s->L, sizeof(s->L), "%s", qrnPlGiven('S') ? "\n\n" : "\n");
}

// Texts joined by the blank twin of the separator.
void qrnPlJoined(const char *const *parts, size_t count, const char *b)
{
  // The blank twin goes before each part except the first and not after the last, so whoever adds
  // further columns has to begin them with B, as qrnSepHeader does.
  for (size_t i = 0; i < count; i++)
  {
    OvPrint("%s%s", (i != 0) ? b : "", parts[i]);
  }
}

// The disk-derived texts of one record, each made safe for one field.
struct QRNPLTEXTS
{
  // qrnPlCleanTexts fills the members from drive to bmname only. The separated list sets name1 and
  // name2 itself and the query list sets lvm; until then these hold no valid text.
  char drive[32];
  char descr[128];
  char unixdev[64];
  char fsform[32];
  char creatr[32];
  char label[32];
  char bmname[9];
  char name1[21];
  char name2[21];
  char lvm[QRN_PART_NAME_MAX + 1];
};

void qrnPlCleanTexts(const QRNPARTINFO *p, const char *sep, QRNPLTEXTS *t)
{
  (void)qrnListFieldText(t->drive, sizeof(t->drive), p->drive, sep);
  (void)qrnListFieldText(t->descr, sizeof(t->descr), p->descr, sep);
  (void)qrnListFieldText(t->unixdev, sizeof(t->unixdev), p->unixdev, sep);
  (void)qrnListFieldText(t->fsform, sizeof(t->fsform), p->fsform, sep);
  (void)qrnListFieldText(t->creatr, sizeof(t->creatr), p->creatr, sep);
  (void)qrnListFieldText(t->label, sizeof(t->label), p->label, sep);
  (void)qrnListFieldText(t->bmname, sizeof(t->bmname), p->bmname, sep);
}

// --- the separated list --------------------------------------------------------

const char *const qrnSepHead[] =
{
  "\nId", "PD", "Active", nullptr /* kind of the descr. column, then Dr */, "Type", "0x", "Description",
  "DeviceName", "BI", "Format  ", "Related ", "Label info ", "GPT or LVM part-name", "LVM volume name     ",
  "BM-name ", "Begin sector", " Begin Hex", "  End sector ", "  End Hex", "Begin-cyl", "  End-cyl",
  "Sector count", " Sect# Hex ", "  Size MiB",
};

// One underline for each heading in qrnSepHead, in the same order. A column added to one table
// must be added to the other and to the format strings of qrnSepPtableLine and qrnSepPartLine.
const char *const qrnSepUnder[] =
{
  "==", "==", "=-=============", "==", "====", "==", "===========", "==========", "==", "========",
  "========", "===========", "====================", "====================", "========", "============",
  "==========", "============", "==========", "=========", "=========", "============", "==========",
  "===========",
};

// Prints the headings and their underlines, with the optional columns in the order in which
// qrnSepPartLine appends them: UUID first, then the figures. The underline row is left without its
// line end, which qrnShowPartSepList prints afterwards.
void qrnSepHeader(const QRNPLSEP *s, BOOL ebr, BOOL uuid, BOOL extra)
{
  const char *head[sizeof(qrnSepHead) / sizeof(qrnSepHead[0])];

  // The table is constant and has a NULL at index 3, so a copy is made and that entry filled in
  // before qrnPlJoined hands it to a %s.
  memcpy(head, qrnSepHead, sizeof(head));
  head[3] = ebr ? "/ Ptable Dr" : "-descr.  Dr";
  qrnPlJoined(head, sizeof(head) / sizeof(head[0]), s->B);
  if (uuid)
  {
    OvPrint("%sUUID, when supported by filesystem", s->B);
  }
  if (extra)
  {
    OvPrint("%sMin-Size%sMax-Size%s    Free%sStatus", s->B, s->B, s->B, s->B);
  }
  OvPrint("%s", s->L);
  qrnPlJoined(qrnSepUnder, sizeof(qrnSepUnder) / sizeof(qrnSepUnder[0]), s->B);
  if (uuid)
  {
    OvPrint("%s======================================", s->B);
  }
  if (extra)
  {
    OvPrint("%s========%s========%s========%s======", s->B, s->B, s->B, s->B);
  }
}

// Writes an extended container with the same basic columns as a partition. Columns that do not
// apply, such as drive, format and label, stay as blank fields so that the numbers keep their
// place. The line ends after the size, without the optional UUID and figures.
void qrnSepPtableLine(QRNPLLINE *line, const QRNPLSEP *s, const QRNPARTINFO *x)
{
  const char *S = s->S;
  char        descr[128];
  char        unixdev[64];
  char        creatr[32];

  (void)qrnListFieldText(descr, sizeof(descr), x->descr, S);
  (void)qrnListFieldText(unixdev, sizeof(unixdev), x->unixdev, S);
  (void)qrnListFieldText(creatr, sizeof(creatr), x->creatr, S);
  (void)qrnPlLineAdd(line, "%2.2hu%s%2hu%s%c %s Ptable   %s  %s    %s%2.2x%s%-*s%s%-10s%s%s%s%-8.8s%s%-8.8s%s",
                     x->id, S, x->disknr, S, qrnEbrTableMarker(x), x->primary ? "MBR" : "EBR", S, S, S,
                     x->partent.PartitionType, S, 11, descr, S, unixdev, S, "  ", S, "", S, creatr, S);
  (void)qrnPlLineAdd(line, "%-11.11s%s%-20.20s%s%-20.20s%s%-8.8s%s", "", S, "", S, "", S, "", S);
  (void)qrnPlLineAdd(line, "%12llu%s%10llx%s%12llu%s%10llx%s%9u%s%9u%s%12llu%s%10llx%s%11.1lf%s",
                     (unsigned long long)x->basePsn, S, (unsigned long long)x->basePsn, S,
                     (unsigned long long)x->lastPsn, S, (unsigned long long)x->lastPsn, S, qrnPartBeginCyl(x), S,
                     qrnPartEndCyl(x), S, (unsigned long long)x->sectors, S, (unsigned long long)x->sectors, S,
                     qrnPartSizeMiB(x->sectors, x->bpsector), s->L);
  qrnPlLineShow(line);
}

// Partition pid with everything the options add; FALSE when the model was
// rebuilt underneath (the listing must stop: its records are gone).
BOOL qrnSepPartLine(QRNPLLINE *line, const QRNPLSEP *s, USHORT pid, BOOL uuid, const char *filter)
{
  const char  *S = s->S;
  // The record is used unchecked: the caller has just fetched the same pid and found it present.
  QRNPARTINFO *p = qrnGetPartInfo(pid);
  QRNPLTEXTS   t;
  const char  *active;

  qrnPlCleanTexts(p, S, &t);
  // The status byte counts only for a primary partition; otherwise a filled blabel decides. Both
  // words are exactly 13 characters long, the width that the format gives and cuts to.
  if ((p->partent.Status != 0) && p->primary)
  {
    active = "Active (BIOS)";
  }
  else
  {
    active = (p->blabel[0] != 0) ? "BMGRstartable" : "";
  }
  // This case comes before the partition-table names because those are kept in the same two
  // fields. One buffer serves both fields, which works because each copy is cleaned into t before
  // the next one overwrites it.
  if ((p->lvminfo != 0) || (strcmp(p->fsform, "LUKS") == 0))
  {
    char field[21];

    (void)qrnListFieldText(t.name1, sizeof(t.name1), qrnPartField20(field, p->lvmpart), S);
    (void)qrnListFieldText(t.name2, sizeof(t.name2), qrnPartField20(field, p->lvmvolume), S);
  }
  else if (qrnPartHasName(p))
  {
    char name[QRN_PART_NAME_MAX + 1];
    char clean[QRN_PART_NAME_MAX + 1];

    (void)qrnListFieldText(clean, sizeof(clean), qrnPartName(p, name, sizeof(name)), S);
    // A long name continues in the volume column. Of a name with 45 characters, the first 20 go to
    // name1, the next 20 to name2, and the last 5 are not listed.
    snprintf(t.name1, sizeof(t.name1), "%.20s", clean);
    snprintf(t.name2, sizeof(t.name2), "%.20s", (strlen(clean) > 20) ? clean + 20 : "");
  }
  else
  {
    snprintf(t.name1, sizeof(t.name1), "-");
    snprintf(t.name2, sizeof(t.name2), "-");
  }
  (void)qrnPlLineAdd(line, "%2.2hu%s%2hu%s%c %-13.13s%s%-2.2s%s", p->id, S, p->disknr, S, qrnPartMarker(p), active,
                     S, t.drive, S);
  // A named entry has no kind word or type byte in the list. Its description takes 17 characters,
  // the 4 + 2 + 11 of the three columns it replaces, and the two extra separators keep the number
  // of fields equal, so a script finds later columns at the same index.
  if (qrnPartHasName(p))
  {
    (void)qrnPlLineAdd(line, "%-17.17s%s%s", t.descr, S, S);
  }
  else
  {
    (void)qrnPlLineAdd(line, "%s%s%2.2x%s%-*s", qrnPartKindWord(p), S, p->partent.PartitionType, S, 11, t.descr);
  }
  (void)qrnPlLineAdd(line, "%s%-10s%s%2hu%s%-8.8s%s%-8.8s%s%-11.11s%s%-20.20s%s%-20.20s%s%-8.8s%s", S, t.unixdev, S,
                     p->diskpart, S, t.fsform, S, t.creatr, S, t.label, S, t.name1, S, t.name2, S, t.bmname, S);
  (void)qrnPlLineAdd(line, "%12llu%s%10llx%s%12llu%s%10llx%s%9u%s%9u%s%12llu%s%10llx%s%11.1lf",
                     (unsigned long long)p->basePsn, S, (unsigned long long)p->basePsn, S,
                     (unsigned long long)p->lastPsn, S, (unsigned long long)p->lastPsn, S, qrnPartBeginCyl(p), S,
                     qrnPartEndCyl(p), S, (unsigned long long)p->sectors, S, (unsigned long long)p->sectors, S,
                     qrnPartSizeMiB(p->sectors, p->bpsector));
  if (uuid)
  {
    char text[QRN_UID_TEXTLEN + 1];

    (void)qrnPlLineAdd(line, "%s%-38s", S, qrnPartUuidText(text, p));
  }
  if (filter != nullptr)
  {
    if (qrnPlFilterMatch(filter, p->fsform))
    {
      // The partition count is noted before the open, as it is one of the two signs that the model
      // was rebuilt. From the open on p may be stale, so it is fetched again before bpsector is
      // read; the texts in t are copies and not affected.
      USHORT parts = qrnNrPart;
      USHORT bps;

      qrnPlOpenForFigures(pid);
      if ((qrnNrPart != parts) || ((p = qrnGetPartInfo(pid)) == nullptr))
      {
        // Throws away the half-built line, so that no record is printed without its figures and
        // line end.
        qrnPlLineClear(line);
        return FALSE;
      }
      bps = p->bpsector;
      (void)qrnPlLineAdd(line, "%s%11.1lf%s%11.1lf%s%11.1lf%s%s", S, qrnPartSizeMiB(qrna->minSize, bps), S,
                         qrnPartSizeMiB(qrna->maxSize, bps), S, qrnPartSizeMiB(qrna->freeSectors, bps), S,
                         qrnPlStatusWord(TRUE));
    }
    else
    {
      (void)qrnPlLineAdd(line, "%s        %s        %s        %s", S, S, S, S);
    }
  }
  (void)qrnPlLineAdd(line, "%s", s->L);
  qrnPlLineShow(line);
  return TRUE;
}
}

void qrnShowPartSepList(USHORT disk)
{
  QRNPLSEP    s;
  QRNPLLINE   line;
  USHORT      first;
  USHORT      last;
  BOOL        ebr    = qrnPlOn('e');
  BOOL        uuid   = qrnPlOn('u');
  BOOL        extra  = qrnPlOn('x');
  // Partition lines are on unless -p- is given; with -p- and -e the list shows the containers and
  // free space only.
  BOOL        parts  = !qrnPlNegated('p');
  ULONG       store  = qrntGetDefaultStore();
  char        filter[256];

  ENTER();
  qrnPlSepInit(&s, 's', ",");
  qrnPlText('x', "*", filter, sizeof(filter));
  qrnPlDiskRange(disk, &first, &last);
  qrnSepHeader(&s, ebr, uuid, extra);
  // The default store is 0 while partitions are opened for their figures. The number saved on
  // entry is put back at the end, which the loop's early exit also reaches.
  if (extra)
  {
    (void)qrntSetDefaultStore(0);
  }
  OvPrint("%s", s.L);
  if (qrnPlLineInit(&line, s.S))
  {
    // A disk that does not exist gives last = 0 and no pass. The test for d != 0 ends the loop
    // when d wraps from 65535 to 0, where d <= last would otherwise hold again.
    for (USHORT d = first; (d != 0) && (d <= last); d++)
    {
      QRNPARTINFO *lastArea = nullptr;
      BOOL         intact   = TRUE;

      for (USHORT pid = 1; intact && (pid <= qrnNrPart); pid++)
      {
        QRNPARTINFO *p = qrnGetPartInfo(pid);

        if ((p == nullptr) || (p->disknr != d))
        {
          continue;
        }
        // The area linked to a partition is listed before the partition itself. It is remembered
        // because the area following the last one has no partition to announce it and is printed
        // after the loop.
        if (p->next != nullptr)
        {
          // The listing borrows the line's buffer as work space. The line is empty at this point,
          // because qrnPlLineShow clears it after each record, so no pending text is lost.
          qrnShowFreeSpaceSep(p->next, s.S, s.L, line.text, line.size);
          lastArea = p->next;
        }
        if (ebr && (p->ebrLink != nullptr))
        {
          qrnSepPtableLine(&line, &s, p->ebrLink);
        }
        if (parts)
        {
          intact = qrnSepPartLine(&line, &s, pid, uuid, extra ? filter : nullptr);
        }
      }
      if (!intact)
      {
        // A break rather than a return, so that the line buffer is still released and the default
        // store restored.
        break;
      }
      if (lastArea != nullptr)
      {
        if (lastArea->next != nullptr)
        {
          qrnShowFreeSpaceSep(lastArea->next, s.S, s.L, line.text, line.size);
        }
      }
      else
      {
        QRNDISKINFO *di = qrnGetDiskInfo(d);

        // No area was met through a partition, as on a disk without partitions. A pstyle that does
        // not begin with G or M gets the non-MBR line; for the others the chain of free areas is
        // listed from its head. A disk with an access error gets neither.
        if ((di != nullptr) && (di->accessError == 0) && (di->pstyle[0] != 'G') && (di->pstyle[0] != 'M'))
        {
          qrnShowNonMbrSep(di, s.S, s.L, line.text, line.size);
        }
        else if ((di != nullptr) && (di->accessError == 0) && (di->freeHead != nullptr))
        {
          qrnShowFreeSpaceSep(di->freeHead, s.S, s.L, line.text, line.size);
        }
      }
    }
    qrnPlLineFree(&line);
  }
  if (extra)
  {
    (void)qrntRestoreDefaultStore(store);
  }
  VRETURN();
}

// --- the query list ------------------------------------------------------------

namespace
{
// Prints the rule that stands above each readable disk and once below the whole list. It uses the
// blank twin, so the rule has no separator characters in it.
void qrnQlDashes(const QRNPLSEP *s)
{
  const char *B = s->B;

  OvPrint(" --%s-%s-%s--%s----%s----%s-----------%s-------------%s---------%s---------%s-----------%s", B, B, B, B,
          B, B, B, B, B, B, s->L);
}

void qrnQlLvmText(const QRNPARTINFO *p, const char *S, char *out, size_t size)
{
  char v[21];
  char n[21];

  // The sources are tried in turn, LVM names first, and the text stays empty when none applies.
  // The result is not yet cleaned; qrnQlDisk passes it through qrnListFieldText.
  out[0] = 0;
  if (p->lvminfo != 0)
  {
    qrnPartField20(v, p->lvmvolume);
    qrnPartField20(n, p->lvmpart);
    if (n[0] != 0)
    {
      // Volume "DATA" and partition "P1" give "DATA,P1", or "DATA/P1" when the separator begins
      // with a comma, because the later cleaning would turn a comma into '_'.
      snprintf(out, size, "%s%s%s", v, (S[0] == ',') ? "/" : ",", n);
    }
    else
    {
      snprintf(out, size, "%s", v);
    }
  }
  else if (p->tablenr == QRN_TABLE_GPT)
  {
    (void)qrnPartName(p, out, size);
  }
  else if ((qrna->lvmPresent != 0) && (p->bmname[0] == 0))
  {
    // Shown only when the anchor says that LVM is present and the partition has no boot-manager
    // name. Its 13 characters just fill the column.
    snprintf(out, size, "-No-LVM-info-");
  }
  else if (p->bmname[0] != 0)
  {
    snprintf(out, size, "BM:%s", p->bmname);
  }
}

void qrnQlDisk(QRNPLLINE *line, const QRNPLSEP *s, USHORT disk, BOOL ebr, BOOL parts)
{
  const char  *S        = s->S;
  QRNDISKINFO *d        = qrnGetDiskInfo(disk);
  QRNPARTINFO *lastArea = nullptr;

  if ((d == nullptr) || (d->accessError != 0))
  {
    return;
  }
  // The rule is printed only after the access test, so a disk that cannot be read leaves no trace
  // in the list.
  qrnQlDashes(s);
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
      qrnShowFreeSpaceQuery(p->next, S, s->L, line->text, line->size);
      lastArea = p->next;
    }
    x = p->ebrLink;
    if (ebr && (x != nullptr))
    {
      (void)qrnPlLineAdd(line, " %2.2d%s%d%s%c%s%-2.2s%s%s %2.2x%s%-4.4s%s%-11.11s%s%-13.13s%s%9u%s%9u%s%11.1lf%s",
                         (int)x->id, S, (int)x->disknr, S, ' ', S, "", S, x->primary ? "M" : "E",
                         x->partent.PartitionType, S, "", S, "", S, "", S, qrnPartBeginCyl(x), S, qrnPartEndCyl(x), S,
                         qrnPartSizeMiB(x->sectors, x->bpsector), s->L);
      qrnPlLineShow(line);
    }
    if (parts)
    {
      BYTE        type   = p->partent.PartitionType;
      const char *letter = p->primary ? "P" : "L";
      QRNPLTEXTS  t;
      char        lvm[QRN_PART_NAME_MAX + 1];

      // Hidden outranks the position: a hidden primary and a hidden logical partition both show
      // "H". The letter shares one field with the type, as in "P 07" for a visible primary of type
      // 07.
      if (strcmp(qrnPartKindWord(p), "Hide") == 0 || strcmp(qrnPartKindWord(p), "Lhid") == 0)
      {
        letter = "H";
      }
      qrnPlCleanTexts(p, S, &t);
      qrnQlLvmText(p, S, lvm, sizeof(lvm));
      (void)qrnListFieldText(t.lvm, sizeof(t.lvm), lvm, S);
      (void)qrnPlLineAdd(line, " %2.2d%s%d%s%c%s%-2.2s%s%s %2.2x%s%-4.4s%s%-11.11s%s%-13.13s%s%9u%s%9u%s%11.1lf%s",
                         (int)p->id, S, (int)p->disknr, S, qrnPartMarker(p), S, t.drive, S, letter, type, S,
                         t.fsform, S, t.label, S, t.lvm, S, qrnPartBeginCyl(p), S, qrnPartEndCyl(p), S,
                         qrnPartSizeMiB(p->sectors, p->bpsector), s->L);
      qrnPlLineShow(line);
    }
  }
  if (lastArea != nullptr)
  {
    if (lastArea->next != nullptr)
    {
      qrnShowFreeSpaceQuery(lastArea->next, S, s->L, line->text, line->size);
    }
  }
  else if (d->freeHead != nullptr)
  {
    // For a disk on which no partition led to a free area. Without a free area in the disk record
    // either, only the rule above it appears.
    if ((d->pstyle[0] == 'G') || (d->pstyle[0] == 'M'))
    {
      qrnShowFreeSpaceQuery(d->freeHead, S, s->L, line->text, line->size);
    }
    else
    {
      qrnShowNonMbrQuery(d, S, s->L, line->text, line->size);
    }
  }
}
}

void qrnShowPartQueryList(USHORT disk)
{
  QRNPLSEP  s;
  QRNPLLINE line;
  USHORT    first;
  USHORT    last;
  BOOL      ebr   = qrnPlOn('e');
  BOOL      parts = !qrnPlNegated('p');

  ENTER();
  // The model must exist before qrnPlDiskRange works out the disks, and this list can be called on
  // its own, so it is built here for all disks when missing.
  if (qrnDiskInfo == nullptr)
  {
    (void)qrnReadDiskInfo(0xFFFF);
  }
  qrnPlSepInit(&s, 'C', " ");
  qrnPlDiskRange(disk, &first, &last);
  OvPrint("\n Id%sD%sA%sDr%sType%sForm%sLabel info %sLVM vol,part %sBegin-cyl%s  End-cyl%s Size MiB%s", s.B, s.B,
          s.B, s.B, s.B, s.B, s.B, s.B, s.B, s.B, s.L);
  if (qrnPlLineInit(&line, s.S))
  {
    for (USHORT d = first; (d != 0) && (d <= last); d++)
    {
      qrnQlDisk(&line, &s, d, ebr, parts);
    }
    qrnPlLineFree(&line);
  }
  qrnQlDashes(&s);
  OvPrint("      > = Active, * = Bootable, r = Removable, R = Removable+Active/Bootable (possibly)\n");
  VRETURN();
}
