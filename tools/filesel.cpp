/*
 * Decides whether a directory entry passes a file selection and turns an accepted one into a line
 * that is printed or handed back. The parsed bounds live in QrnFileSelection, where the tests read
 * them; entry and qrnFileInfoTail can relax them through clear, which changes the object itself,
 * so later tests on it see the relaxed bounds too. QrnInfoLead reads the caller's lead text once
 * into flags, and the line functions follow those flags. The same lead buffer then carries the
 * path back, which is why its first content must be read before it is overwritten.
 */
#include "tools/filesel.h"

#include "lib/files.h"
#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "partition/allocdisp.h"
#include "store/sizefmt.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>

BOOL QrnFileSelection::parse(const char *text)
{
  return qrnParseFileSelection((text != nullptr) ? text : "", wild, &minimum, &percent, &minSize, &maxSize, &since,
                               &letter);
}

BOOL QrnFileSelection::entry(BOOL isFolder, const char *folderRejects, ULONG browseDrops)
{
  // This test has to come first: strchr also finds the terminating zero, so a letter of 0 would
  // match folderRejects and refuse each folder.
  if (letter == 0)
  {
    return TRUE;
  }
  if (isFolder ? (strchr(folderRejects, letter) != nullptr) : (letter == 'D'))
  {
    return FALSE;
  }
  if (isFolder && (letter == 'B'))
  {
    clear(browseDrops);
  }
  return TRUE;
}

void QrnFileSelection::clear(ULONG what)
{
  if (what & QRN_FSEL_NAME)
  {
    wild[0] = 0;
  }
  if (what & QRN_FSEL_PERCENT)
  {
    // Both fields go back together. With percent 0 every percentage reaches the bound, so a
    // minimum left at 0 would refuse everything.
    minimum = 1;
    percent = 0;
  }
  if (what & QRN_FSEL_SIZE)
  {
    minSize = 0;
    maxSize = 0;
  }
  if (what & QRN_FSEL_TIME)
  {
    since = 0;
  }
}

BOOL QrnFileSelection::name(const char *path) const
{
  return (wild[0] == 0) || (OvStrWicmp(path, wild) == 0);
}

BOOL QrnFileSelection::after(LLONG modified, BOOL strict) const
{
  return ((since == 0) && !strict) || (modified > since);
}

BOOL QrnFileSelection::criteria(ULONG percentage, ULN64 sectors, LLONG modified, BOOL strict) const
{
  // With minimum set the percentage must reach percent, otherwise it must stay below it: for 50,
  // an upper bound passes 49 and refuses 50.
  return ((percentage >= percent) == (minimum != 0)) && after(modified, strict) && (sectors >= minSize) &&
         ((maxSize == 0) || (sectors <= maxSize));
}

QrnInfoLead::QrnInfoLead(void *arg) : lead(static_cast<char *>(arg))
{
  quiet = (lead != nullptr) && (strcmp(lead, "!") == 0);
  terse = (lead != nullptr) && (strcmp(lead, ":") == 0);
  give  = (lead == nullptr) || (lead[0] == 0) || quiet;
  check = !quiet && !terse;
  // The text is copied because the line functions overwrite the buffer behind lead. The markers
  // "!" and ":" are not copied, so they never show up in a line.
  if ((lead != nullptr) && !quiet && !terse)
  {
    OvCopy(text, lead, sizeof(text));
  }
}

void qrnInfoRootLine(const QrnInfoLead &how, ULN64 root, ULONG sectors, char *select, const char *stamp)
{
  char part[128] = "";

  if (!how.terse)
  {
    snprintf(part, sizeof(part), "%sD%s      %8llX ", ansi[OV_ANSI_RESET], ansi[OV_ANSI_RESET],
             (unsigned long long)root);
    (void)qrntrUlSiz4(part, "", sectors, "");
  }
  if (!how.give)
  {
    OvPrint("%s%s%s/%s\n", how.text, part, ansi[14], ansi[OV_ANSI_RESET]);
  }
  else if (select != nullptr)
  {
    (void)OvStripAnsiCodes(part);
    if (stamp != nullptr)
    {
      snprintf(select, QRN_MAXPATH, "%s %s", part, stamp);
    }
    else
    {
      snprintf(select, QRN_MAXPATH, "%s", part);
    }
  }
  if (how.lead != nullptr)
  {
    // The buffer must hold QRN_MAXPATH bytes, even when it came in with only a short marker.
    OvCopy(how.lead, "/", QRN_MAXPATH);
  }
}

namespace
{
void appendSlash(char *out, size_t size)
{
  size_t have = strnlen(out, size);

  // Needs room for the slash and the terminator: with size 8, a text of 6 gets its slash and one
  // of 7 stays as it is.
  if (have + 1 < size)
  {
    snprintf(out + have, size - have, "/");
  }
}

// The reliability of the run against the allocation map; a file of more
// than 128 MiB of 512-byte sectors takes long enough to be announced.
ULONG checkedPercent(const QrnInfoEntry &e, BOOL hugeNotice)
{
  QRNISPACE is    = {};
  ULN64     wrong = 0;
  // Lost sectors count in the total and again as wrong below: a run of 90 with 10 lost and no
  // mismatch is rated as 10 wrong of 100.
  ULN64     n     = qrnSspaceSectors(TRUE, e.chunks, e.space) + e.lost;

  if (hugeNotice && (n > 0x40000))
  {
    OvPrint("Checking allocation for a huge file ...\n");
  }
  is.chunks   = e.chunks;
  is.space    = e.space;
  is.clsize   = e.clsize;
  is.bytesize = e.bytes;
  (void)qrnCheckAllocForSpace(&is, 0, e.inUse, &wrong);
  return qrnAllocationReliability(n, wrong + e.lost);
}
}  // namespace

ULONG qrnFileInfoTail(QrnInfoLead &how, QrnFileSelection &sel, QrnInfoEntry &e, const QrnInfoTraits &traits,
                      ULN64 lsn, ULONG index, char *text, char *select)
{
  if (how.check && ((e.space != nullptr) || (e.lost != 0)))
  {
    e.pct = checkedPercent(e, traits.hugeNotice);
  }
  // Freed after the check that reads it and before the first return, so that a refused entry
  // releases it too.
  OvFreeMemory(e.space);
  e.space = nullptr;
  if (!how.check && e.dropPct)
  {
    e.pct = 0;
    sel.clear(QRN_FSEL_PERCENT);
  }
  // A refused entry leaves here before select or lead is written.
  if (!sel.criteria(e.pct, e.sectors, e.modified) || e.refused)
  {
    return rc_st_mismatch;
  }
  char part[128] = "";

  // the fast form (no allocation check) keeps the columns of the list
  if (!how.terse)
  {
    char  column[24] = "";
    char  size[32]   = "";
    ULONG eaBytes    = ((e.eaLsn != 0) && (traits.eaBytes != nullptr)) ? traits.eaBytes(e.eaLsn) : 0;

    if (e.showColumn)
    {
      snprintf(column, sizeof(column), "%llX", (unsigned long long)e.column);
    }
    (void)qrntrUlSiz4(size, "", (ULONG)((e.sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFULL : e.sectors), "");
    if (how.check)
    {
      snprintf(part, sizeof(part), "%s%c %s%3u%% %s%10.10s %s%8u ", ansi[OV_ANSI_RESET], e.kind, ansi[OV_ANSI_RESET],
               (unsigned)e.pct, ansi[OV_ANSI_RESET], column, size, (unsigned)eaBytes);
    }
    else
    {
      snprintf(part, sizeof(part), "%s%c      %s%10.10s %s%8u ", ansi[OV_ANSI_RESET], e.kind, ansi[OV_ANSI_RESET],
               column, size, (unsigned)eaBytes);
    }
  }
  if (!how.give)
  {
    char shown[2 * QRN_MAXPATH];

    OvPrint("%s%s%s%s%s\n", how.text, part, ansi[14], OvShownText(shown, sizeof(shown), text), ansi[OV_ANSI_CLREOL]);
    OvPrint("%s", ansi[OV_ANSI_RESET]);
  }
  else if (select != nullptr)
  {
    char clean[128];
    char dotted[32] = "";

    snprintf(clean, sizeof(clean), "%s", part);
    (void)OvStripAnsiCodes(clean);
    (void)qrntrUllDot20(dotted, "", e.bytes, "");
    snprintf(select, QRN_MAXPATH, "%s %4.4u-%2.2u-%2.2u %2.2u:%2.2u:%2.2u%s", clean, e.stamp[0], e.stamp[1],
             e.stamp[2], e.stamp[3], e.stamp[4], e.stamp[5], dotted);
  }
  // The displayed path goes in first as the fallback. It stays when the entry is pathless or
  // traits.path gives no path.
  if (how.lead != nullptr)
  {
    OvCopy(how.lead, text, QRN_MAXPATH);
  }
  if ((how.lead != nullptr) && !e.pathless)
  {
    // What a caller takes back (a save) is the path on the disk, not the display.
    char  full[QRN_MAXPATH];
    ULONG prc = traits.path(lsn, index, full, sizeof(full) - 1);

    if (prc == rc_invalid_data)
    {
      OvPrint("Path of '%s' is longer than %u bytes\n", full, (unsigned)QRN_MAXPATH);
      return prc;
    }
    if (prc == rc_ok)
    {
      if (e.isDir)
      {
        appendSlash(full, sizeof(full));
      }
      OvCopy(how.lead, full, QRN_MAXPATH);
    }
  }
  return rc_ok;
}

void qrnInfoListLine(char *lead, const char *columns, const char *path)
{
  size_t used = strlen(lead);
  char   shown[2 * QRN_MAXPATH];

  // A size of 0 makes snprintf write nothing; the plain subtraction would wrap to a huge size once
  // used passes QRN_MAXPATH.
  snprintf(lead + used, (used < QRN_MAXPATH) ? QRN_MAXPATH - used : 0, "%s", columns);
  OvPrint("%s%s%s%s%s\n", lead, ansi[14], OvShownText(shown, sizeof(shown), path), ansi[OV_ANSI_RESET],
          ansi[OV_ANSI_CLREOL]);
}
