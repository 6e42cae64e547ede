// The file-selection dialog: reliability, size range, filtering and date
// of the files to list, recover or browse, handed back as a selection
// string ("wildcard%percent%min%max%filter%date").
#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/msgbox.h"
#include "tools/filesel.h"
#include "ui/dlgconv.h"
#include "ui/optdlg.h"
#include "ui/windowed.h"

namespace
{
// Shows the file-selection form and packs its fields into one '%'-separated string in the caller's
// buffer. The fields are file-level, so a call with an empty selection starts from the last values
// used, while a non-empty one is first parsed back into them. flSetup ties the widgets to these
// fields and must run before the prompt opens. Where dialogs aren't appropriate, the raw string is
// asked for instead.
constexpr ULONG  FL_HELP     = 5208;
constexpr size_t FL_SEL_SIZE = 128;           // what every caller's buffer holds at least

// Indexes into flCell, whose initialiser follows this order: entries 0, 5 and 8 are set, which
// selects minimum, Sectors and Normal. FL_CELLS must stay last, as it is the array size.
enum : USHORT
{
  FL_MIN, FL_MAX, FL_KIB, FL_MIB, FL_GIB, FL_SECT, FL_BROWSE, FL_FILES, FL_NORMAL, FL_CELLS
};

BOOL flCell[FL_CELLS] = {TRUE, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE};
char flWild[97];
char flPercent[33] = "100";
char flMinSize[33] = "0";
char flMaxSize[33] = "*";
char flDate[33]    = "Anytime, no restriction";

OVWIDGET      flWidgets[20];
// The count must match both the array and the number of widgets that flSetup fills in, now 20.
OVWIDGETGROUP flGroup = {20, FL_HELP, QRN_DLG_BASEID, nullptr, nullptr, flWidgets};

void flSetup()
{
  OVWIDGET *w = flWidgets;

  qrnWgStatic(w++, 0, 4, 22, "Recovery reliability");
  // The last argument is the radio group: 1 for reliability, 4 for the size unit, 2 for filtering.
  qrnWgRadio(w++, 1, 0, 12, "minimum", &flCell[FL_MIN], 1);
  qrnWgRadio(w++, 2, 0, 12, "maximum", &flCell[FL_MAX], 1);
  qrnWgEntry(w++, 1, 12, 12, "percentage", flPercent, 32);
  qrnWgStatic(w++, 2, 25, 16, "(0 = no limit!)");
  qrnWgStatic(w++, 0, 50, 11, "File size");
  qrnWgStatic(w++, 1, 41, 8, "minimum");
  qrnWgEntry(w++, 1, 49, 11, nullptr, flMinSize, 32);
  qrnWgStatic(w++, 2, 41, 8, "maximum");
  qrnWgEntry(w++, 2, 49, 11, nullptr, flMaxSize, 32);
  qrnWgRadio(w++, 0, 61, 12, "KiB", &flCell[FL_KIB], 4);
  qrnWgRadio(w++, 1, 61, 12, "MiB", &flCell[FL_MIB], 4);
  qrnWgRadio(w++, 2, 61, 12, "GiB", &flCell[FL_GIB], 4);
  qrnWgRadio(w++, 3, 61, 12, "Sectors", &flCell[FL_SECT], 4);
  qrnWgStatic(w++, 4, 4, 22, "Filtering");
  qrnWgRadio(w++, 5, 0, 70, "Browse: filter on Files, but keep all Directories in the list", &flCell[FL_BROWSE], 2);
  qrnWgRadio(w++, 6, 0, 70, "Files : filter on Files, discard all Directories", &flCell[FL_FILES], 2);
  qrnWgRadio(w++, 7, 0, 45, "Normal: filter on Files and Directories", &flCell[FL_NORMAL], 2);
  // The pointer isn't advanced here, because the next line still has to give this entry its own
  // help id.
  qrnWgEntry(w, 8, 49, 25, "#Days-ago or Date/Time", flDate, 32);
  w->helpid = 5209;
  w++;
  qrnWgStatic(w, 9, 4, 45, "Restrict to files created or modified after:");
}

// The fields from a previous selection; the date is not prefilled.
void flPrefill(const char *selection, ULONG flags)
{
  QrnFileSelection sel;

  // Set before parse, which may replace it: Browse is the preset for non-zero flags, Files for
  // zero.
  sel.letter = (flags != 0) ? 'B' : 'F';
  (void)sel.parse(selection);
  OvCopy(flWild, sel.wild, sizeof(flWild));
  // The two cells are opposites, so exactly one radio of the pair is on.
  flCell[FL_MIN] = (sel.minimum != 0) ? TRUE : FALSE;
  flCell[FL_MAX] = !flCell[FL_MIN];
  snprintf(flPercent, sizeof(flPercent), "%u", (unsigned)sel.percent);
  snprintf(flMinSize, sizeof(flMinSize), "%u", (unsigned)sel.minSize);
  if (sel.maxSize != 0)
  {
    snprintf(flMaxSize, sizeof(flMaxSize), "%u", (unsigned)sel.maxSize);
  }
  else
  {
    snprintf(flMaxSize, sizeof(flMaxSize), "*");   // 0 is no limit, not an empty range
  }
  // The numbers filled in above carry no unit, so the unit goes back to Sectors whatever was
  // chosen last time.
  flCell[FL_KIB] = flCell[FL_MIB] = flCell[FL_GIB] = FALSE;
  flCell[FL_SECT]   = TRUE;
  flCell[FL_BROWSE] = (sel.letter == 'B') ? TRUE : FALSE;
  flCell[FL_FILES]  = (sel.letter == 'F') ? TRUE : FALSE;
  // A letter other than 'B' or 'F' ends up as Normal, so one of the three is always set.
  flCell[FL_NORMAL] = (!flCell[FL_BROWSE] && !flCell[FL_FILES]) ? TRUE : FALSE;
}

const char *flUnit()
{
  return flCell[FL_KIB] ? ",k" : flCell[FL_MIB] ? ",m" : flCell[FL_GIB] ? ",g" : ",s";
}
}

ULONG qrnFileListDialog(const char *title, ULN64 count, ULONG flags, char *selection)
{
  char message[256];
  char wild[sizeof(flWild)], minSize[33], maxSize[33], date[33], out[FL_SEL_SIZE];

  ENTER();
  if (!qrnDialogAppropriate())
  {
    RETURN(OvPrompt(0, FL_SEL_SIZE, selection, "%s", title) ? rc_ok : rc_no_change);
  }
  flSetup();
  if (selection[0] != 0)
  {
    flPrefill(selection, flags);
  }
  snprintf(message, sizeof(message),
           "The sector list currently contains %llu potential filenames.\n\nSpecify a wildcard for PATH+filename "
           "or leave blank to do entire list.",
           (unsigned long long)count);
  for (;;)
  {
    ULONG rc = ovwPromptBox(OVW_DESKTOP, ovwa->desktop, &flGroup, message, title, FL_HELP,
                            OVW_MB_HCENTER | OVW_MB_VCENTER | OVW_MB_MOVEABLE, sizeof(flWild), flWild);
    // The caller's selection is untouched on this path; edits made in the form remain for the next
    // call.
    if ((rc == OVW_MB_CANCEL) || (rc == OVW_RC_BADHANDLE))
    {
      RETURN(rc_no_change);
    }
    qrnDlgStrip(flWild, wild, sizeof(wild));
    qrnDlgStrip(flMinSize, minSize, sizeof(minSize));
    qrnDlgStrip(flMaxSize, maxSize, sizeof(maxSize));
    qrnDlgStrip(flDate, date, sizeof(date));
    // A blank wildcard becomes "*", a leading "-" marks the percentage as a maximum, and the unit
    // is left off a minimum of "0" and a maximum of "*". With maximum 50, minimum size 10 in KiB,
    // no upper size, Normal and date 7, the result is: *%-50%10,k%*%N%7
    int len = snprintf(out, sizeof(out), "%s%%%s%s%%%s%s%%%s%s%%%c%%%s", (wild[0] != 0) ? wild : "*",
                       ((flPercent[0] != 0) && flCell[FL_MAX]) ? "-" : "", flPercent, minSize,
                       (strcmp(minSize, "0") != 0) ? flUnit() : "", maxSize,
                       (strcmp(maxSize, "*") != 0) ? flUnit() : "",
                       flCell[FL_BROWSE] ? 'B' : flCell[FL_FILES] ? 'F' : 'N', date);
    // At most 127 characters fit beside the terminator. A longer string is refused and the form
    // shown again, since a cut one would lose its last fields.
    if ((len < 0) || ((size_t)len >= sizeof(out)))
    {
      (void)OvNamedMessage(TRUE, FL_HELP, " ERROR: Selection too long ",
                           "The selection does not fit in %u characters, use a shorter wildcard ...",
                           (unsigned)(sizeof(out) - 1));
      continue;
    }
    // Copied only once it is known to fit; building in out keeps the caller's old selection intact
    // until then.
    snprintf(selection, FL_SEL_SIZE, "%s", out);
    RETURN(rc_ok);
  }
}
