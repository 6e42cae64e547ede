#include "tools/filesel.h"

#include "lib/files.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "store/sizefmt.h"

#include <cstdio>
#include <cstring>

BOOL QrnFileSelection::parse(const char *text)
{
  return qrnParseFileSelection((text != nullptr) ? text : "", wild, &minimum, &percent, &minSize, &maxSize, &since,
                               &letter);
}

BOOL QrnFileSelection::entry(BOOL isFolder, const char *folderRejects, ULONG browseDrops)
{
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
  return ((percentage >= percent) == (minimum != 0)) && after(modified, strict) && (sectors >= minSize) &&
         ((maxSize == 0) || (sectors <= maxSize));
}

QrnInfoLead::QrnInfoLead(void *arg) : lead(static_cast<char *>(arg))
{
  quiet = (lead != nullptr) && (strcmp(lead, "!") == 0);
  terse = (lead != nullptr) && (strcmp(lead, ":") == 0);
  give  = (lead == nullptr) || (lead[0] == 0) || quiet;
  check = !quiet && !terse;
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
    OvCopy(how.lead, "/", QRN_MAXPATH);
  }
}

void qrnInfoListLine(char *lead, const char *columns, const char *path)
{
  size_t used = strlen(lead);
  char   shown[2 * QRN_MAXPATH];

  snprintf(lead + used, (used < QRN_MAXPATH) ? QRN_MAXPATH - used : 0, "%s", columns);
  OvPrint("%s%s%s%s%s\n", lead, ansi[14], OvShownText(shown, sizeof(shown), path), ansi[OV_ANSI_RESET],
          ansi[OV_ANSI_CLREOL]);
}
