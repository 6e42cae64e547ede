// The display options of the sector lookup table, with a status line that
// follows the table while it is being built.
#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/trace.h"
#include "lib/window/accel.h"
#include "lib/window/defproc.h"
#include "lib/window/msgbox.h"
#include "store/progress.h"
#include "tools/slt.h"
#include "ui/diskdlgs.h"
#include "ui/dlgconv.h"
#include "ui/windowed.h"

namespace
{
constexpr ULONG SD_HELP = 5555;
constexpr ULONG SD_HOOK = 1;               // signalled by the table builder

// The order is also the index order of the initial values in sdCell.
enum : USHORT { SD_REBUILD, SD_ONELINE, SD_MULTI, SD_DEFAULT, SD_EVERY, SD_ERRORS, SD_FLAGS, SD_START, SD_END,
                SD_AREA, SD_CELLS };
// One choice is preset in each radio group: SD_ONELINE, SD_EVERY and SD_START. The cells and texts
// are static, so the dialog reopens with the previous choices.
BOOL sdCell[SD_CELLS] = {FALSE, TRUE, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE, FALSE, FALSE};
char sdStatus[160];
// The text buffers hold one byte more than the length given to their entry fields, for the
// terminator.
char sdTypes[33] = "*";
char sdFlags[33];
char sdIndex[33];
char sdSector[33] = "this";
char sdLines[65];

// The array size and the count in sdGroup must both match the widgets sdSetup fills, 0 to 15.
OVWIDGET      sdWidgets[16];
OVWIDGETGROUP sdGroup = {16, SD_HELP, QRN_DLG_BASEID, nullptr, nullptr, sdWidgets};

void sdSetup()
{
  OVWIDGET *w = sdWidgets;

  qrnGetSltStatusString(sdStatus, "Ctrl+R refreshes");
  qrnWgStatic(&w[0], 0, 0, 66, sdStatus);
  // Replaces the procedure of the status line alone, which lets it follow the table builder.
  w[0].winproc = qrnSltWinProc;
  qrnWgCheck(&w[1], 2, 0, 16, "Rebuild SLT", &sdCell[SD_REBUILD]);
  qrnWgStatic(&w[2], 2, 31, 30, "Display areas for sector type:");
  qrnWgEntry(&w[3], 2, 62, 4, nullptr, sdTypes, 32);
  // The last argument ties the buttons into groups: 1 for the layout, 2 for the entries shown and
  // 3 for the part of the table.
  qrnWgRadio(&w[4], 4, 0, 28, "One-line incl filenames", &sdCell[SD_ONELINE], 1);
  qrnWgRadio(&w[5], 5, 0, 28, "Multiple-lines, verbose", &sdCell[SD_MULTI], 1);
  qrnWgRadio(&w[6], 6, 0, 28, "Default area info only ", &sdCell[SD_DEFAULT], 1);
  qrnWgRadio(&w[7], 4, 30, 36, "Display every SLT entry", &sdCell[SD_EVERY], 2);
  qrnWgRadio(&w[8], 5, 30, 26, "Errors only  (CHECK)", &sdCell[SD_ERRORS], 2);
  qrnWgRadio(&w[9], 6, 30, 26, "For hex ERROR flags:", &sdCell[SD_FLAGS], 2);
  qrnWgEntry(&w[10], 6, 55, 11, nullptr, sdFlags, 32);
  qrnWgRadio(&w[11], 8, 0, 54, "Show SLT from default or a specified start index:", &sdCell[SD_START], 3);
  qrnWgRadio(&w[12], 9, 0, 54, "Show SLT area exactly to end of table/filesystem", &sdCell[SD_END], 3);
  qrnWgRadio(&w[13], 10, 0, 54, "Show SLT area containing a specified hex sector:", &sdCell[SD_AREA], 3);
  qrnWgEntry(&w[14], 8, 55, 11, nullptr, sdIndex, 32);
  qrnWgEntry(&w[15], 10, 55, 11, nullptr, sdSector, 32);
}
}

ULONG qrnSltWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  switch (msg)
  {
    // The hook is attached for just the lifetime of the window, so the builder's events have a
    // valid target.
    case WM_CREATE:
      (void)ovwAttachEventHook(SD_HOOK, hwnd);
      break;
    case WM_DESTROY:
      (void)ovwDetachEventHook(SD_HOOK, hwnd);
      break;
    case WM_PAINT:
      // The text is rebuilt first, and the default procedure then draws the new contents.
      qrnGetSltStatusString(sdStatus, "Ctrl+R refreshes");
      break;
    // The event only requests a repaint; the WM_PAINT case fetches the new status.
    case WM_HOOKEVENT:
      (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
      return 0;
    default:
      break;
  }
  return ovwDefWindowProc(hwnd, msg, mp1, mp2);
}

ULONG qrnSltDisplayDialog()
{
  ENTER();
  if (!qrnDialogAppropriate())
  {
    RETURN(rc_no_change);
  }
  sdSetup();
  // Refused input brings the dialog back with the typed texts still in their static buffers.
  // Cancelling or running the command leaves the loop.
  for (;;)
  {
    ULONG r = ovwPromptBox(OVW_DESKTOP, ovwa->desktop, &sdGroup,
                           "Specify number of lines to display, '*' to show ALL\nor leave empty for a default page "
                           "size of one screen ...",
                           " Specify options for displaying the Sector Lookup Table ", SD_HELP,
                           OVW_MB_HCENTER | OVW_MB_VCENTER | OVW_MB_MOVEABLE, sizeof(sdLines), sdLines);
    if ((r == OVW_MB_CANCEL) || (r == OVW_RC_BADHANDLE))
    {
      RETURN(rc_no_change);
    }
    char      index[33], lines[65], flags[33], sector[33];
    QRNDLGCMD cmd;

    // The stripped copies go into the command, while the originals stay as typed for the next
    // round.
    qrnDlgStrip(sdIndex, index, sizeof(index));
    qrnDlgStrip(sdLines, lines, sizeof(lines));
    qrnDlgStrip(sdFlags, flags, sizeof(flags));
    qrnDlgStrip(sdSector, sector, sizeof(sector));
    const char *fields[] = {index, lines, flags, sector, sdTypes};
    BOOL        fit      = TRUE;
    for (const char *f : fields)
    {
      // Once one text is refused the rest are skipped, so a single message appears per round.
      if (fit && !qrnDlgTextFits(f, ' ', FALSE))
      {
        qrnDlgTextRefused(SD_HELP, "value", f);
        fit = FALSE;
      }
    }
    if (!fit)
    {
      continue;
    }
    // An empty index becomes "." to keep the line count in second place. The preset choices with
    // no line count give "slt .  -v  -1".
    qrnDlgCmdStart(&cmd, "slt %s %s", (index[0] != 0) ? index : ".", lines);
    // SD_EVERY needs no option, so neither branch runs for it.
    if (sdCell[SD_ERRORS])
    {
      qrnDlgCmdAdd(&cmd, " -m");
    }
    else if (sdCell[SD_FLAGS])
    {
      qrnDlgCmdAdd(&cmd, " -m:0x%s", flags);
    }
    qrnDlgCmdAdd(&cmd, "%s", sdCell[SD_DEFAULT] ? " -v- -1-" : sdCell[SD_MULTI] ? " -v  -1-" : " -v  -1");
    if (sdCell[SD_END])
    {
      // SD_START adds nothing here because its index already follows the command name.
      qrnDlgCmdAdd(&cmd, " -e");
    }
    else if (sdCell[SD_AREA])
    {
      qrnDlgCmdAdd(&cmd, " -a:%s", sector);
    }
    // A leading '*' stands for all types and drops the option.
    if (sdTypes[0] != '*')
    {
      qrnDlgCmdAdd(&cmd, " -t:%s", sdTypes);
    }
    if (sdCell[SD_REBUILD])
    {
      qrnDlgCmdAdd(&cmd, " -r");
    }
    qrnProgressSuspend();
    RETURN(qrnDlgRun(&cmd));
  }
}
