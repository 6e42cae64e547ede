// The genpart, qrndisk and qrnfast dialogs: a disk chooser over the
// accessible disks after "All disks", a base file name and the options.
#include "ui/diskdlgs.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/trace.h"
#include "lib/window/filedlg.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "partition/sellists.h"
#include "store/anchor.h"
#include "ui/dlgconv.h"
#include "ui/windowed.h"

namespace
{
// The chosen disk of the chooser: its item value minus 100, 0 for all.
ULONG ddChosenDisk(const OVSELIST *list)
{
  // No list, a selection past the end and an empty slot all count as "All disks", so callers need
  // no check of their own.
  if ((list == nullptr) || (list->selected >= list->count) || (list->items[list->selected] == nullptr))
  {
    return 0;
  }
  ULONG value = list->items[list->selected]->value;
  // An item value of 103 gives disk 3; a value below QRN_SL_VALUE carries no disk number and gives
  // 0.
  return (value >= QRN_SL_VALUE) ? value - QRN_SL_VALUE : 0;
}

// Preselects the disk (or "All disks") and titles the chooser.
OVSELIST *ddChooser(OVWIDGET *lbox, USHORT disk, const char *title)
{
  // This is the shared list in qrna, not a copy: the selection set here is what the widget starts
  // with and what ddChosenDisk reads after the dialog.
  OVSELIST *list = qrna->selists[QRN_SL_DISK_ALL];

  if (list != nullptr)
  {
    if ((disk != 0) && (disk != 0xFFFF))
    {
      char match[8];

      // Padded to two characters, disk 3 is sought as " 3" and disk 12 as "12"; the buffer has
      // room for the five digits a USHORT can need.
      snprintf(match, sizeof(match), "%2hu", disk);
      (void)OvSelStringSelect(list, match, 2);
    }
    else
    {
      list->selected = 0;
    }
  }
  // Must come after qrnWgList, which clears the whole widget and would wipe the list and title set
  // here.
  lbox->lb.list = list;
  lbox->title   = (char *)title;
  return list;
}

// The save-as dialog until a base name fits; FALSE when cancelled.
BOOL ddBaseName(const char *start, ULONG helpid, OVWIDGETGROUP *group, const char *title, const char *wildcard,
                const char *refusal, char *name)
{
  QRNDLGFILE f = {TRUE, wildcard, nullptr, start, helpid, group, title, nullptr, refusal};
  return qrnDlgFileName(&f, name);
}

// The check boxes write through pointers to these, so they must outlive the dialog. Each opening
// sets both again from the arguments, while ddGenDesc keeps the last description typed.
BOOL ddGenSector, ddGenNoFree;
char ddGenDesc[129];
}

// The file dialog drives the loop: a refused description shows it again with start as the default
// name, and a command that was handed to qrnDlgRun ends it whatever its result. Cancelling leaves
// rc at rc_ok.
ULONG qrnGenPartDialog(USHORT disk, const char *start, BOOL sectorBased, BOOL noFreespace)
{
  static OVWIDGET      w[7];
  static OVWIDGETGROUP g = {7, 3407, QRN_DLG_BASEID, nullptr, nullptr, w};
  char                 name[OVFD_RESULT_SIZE];
  ULONG                rc = rc_ok;

  ENTER();
  qrnDlgBegin();
  ddGenSector = sectorBased;
  ddGenNoFree = noFreespace;
  qrnWgStatic(&w[0], 0, 4, 12, "From   disk:");
  qrnWgList(&w[1], 0, 16, 50, 1, "", nullptr);
  qrnWgStatic(&w[2], 2, 4, 12, "Description:");
  qrnWgEntry(&w[3], 2, 16, 50, nullptr, ddGenDesc, 128);
  qrnWgCheck(&w[4], 4, 0, 66, "Use sector based sizes and location, for exact copy on any GEO", &ddGenSector);
  qrnWgCheck(&w[5], 5, 0, 66, "Do NOT include freespace areas, use default location on create", &ddGenNoFree);
  qrnWgStatic(&w[6], 7, 4, 62, "Specify base filename only, path is added, extension stripped");
  OVSELIST *list = ddChooser(&w[1], disk, " Generate partition-script for disk ");
  while (ddBaseName(start, 3407, &g, " Specify GENPART options and basename for the scriptfile ", "*.qrn",
                    "You must specify a script base filename, not a wildcard or directory ...", name))
  {
    QRNDLGCMD cmd;

    // The description is the rest of the line: nothing may start another command.
    if (!qrnDlgTextFits(ddGenDesc, 0, FALSE))
    {
      qrnDlgTextRefused(3407, "description", ddGenDesc);
      continue;
    }
    // Disk 1, name boot, both boxes on and description my pc give: genpart 1 "boot" -s -f- my pc.
    // The quotes around the name hold because qrnDlgFileName refuses a name with a quote in it.
    qrnDlgCmdStart(&cmd, "genpart %u \"%s\" %s%s%s", (unsigned)ddChosenDisk(list), name, ddGenSector ? "-s " : "",
                   ddGenNoFree ? "-f- " : "", ddGenDesc);
    rc = qrnDlgRun(&cmd);
    break;
  }
  qrnDlgEnd();
  RETURN(rc);
}

namespace
{
// The order is shared by ddCell, the radios table and fsWords. DD_NONE to DD_XFS are the
// superblock choices of radio group 1, DD_MIB to DD_ALL the search steps of group 2, so DD_MIB
// also serves as the size of the first group.
enum : USHORT
{
  DD_NONE, DD_ANY, DD_HPFS, DD_JFS, DD_NTFS, DD_HFS, DD_EXT2, DD_REISER, DD_XFS, DD_MIB, DD_CYL, DD_BOTH, DD_ALL,
  DD_CELLS
};
// One cell is on in each radio group, DD_ANY and DD_BOTH. Nothing here resets them, so a later
// opening starts with the last choice.
BOOL ddCell[DD_CELLS] = {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE};
char ddCyls[33] = "calculated", ddHeads[33] = "current", ddSecs[33] = "current";

// A report dialog: the analysis kind's chooser title, widgets and command.
ULONG ddReport(BOOL full, USHORT disk, const char *base)
{
  // Five fixed widgets and one radio for each of the 13 cells make 18; a new cell needs this size
  // and the group's count raised too.
  static OVWIDGET      dw[18];
  static OVWIDGETGROUP dg = {18, 3336, QRN_DLG_BASEID, nullptr, nullptr, dw};
  static OVWIDGET      fw[2];
  static OVWIDGETGROUP fg = {2, 3334, QRN_DLG_BASEID, nullptr, nullptr, fw};
  static const struct { int16_t row, col, width; const char *text; USHORT group; } radios[DD_CELLS] = {
    {2, 0, 32, "Partitioning and LVM only", 1}, {3, 0, 32, "Part/LVM + ANY superblock", 1},
    {4, 0, 32, "+ HPFS superblocks only", 1},   {5, 0, 13, "+ JFS", 1},
    {6, 0, 13, "+ NTFS", 1},                    {7, 0, 13, "+ HFS+", 1},
    {5, 14, 13, "+ EXT2", 1},                   {6, 14, 13, "+ REISER", 1},
    {7, 14, 13, "+ XFS", 1},                    {5, 30, 16, "On MiB only", 2},
    {5, 47, 26, "On Cyl only (fastest)", 2},    {6, 30, 44, "Search on Cylinder and MiB boundaries", 2},
    {7, 30, 44, "Search ALL sectors           (slowest)", 2},
  };
  // Each word brings its own trailing blank, so the search step can follow directly; DD_NONE adds
  // nothing.
  static const char *const fsWords[DD_MIB] = {"", "-s:ANY ", "-s:HPFS ", "-s:JFS ", "-s:NTFS ",
                                              "-s:HFS ", "-s:EXT2 ", "-s:REISER ", "-s:XFS "};
  char  name[OVFD_RESULT_SIZE];
  ULONG rc     = rc_ok;
  ULONG helpid = full ? 3336 : 3334;
  BOOL  expert = qrna->expertUi ? TRUE : FALSE;

  qrnDlgBegin();
  OVSELIST *list;
  if (full)
  {
    qrnWgStatic(&dw[0], 0, 2, 18, "Analyse disk:");
    qrnWgList(&dw[1], 0, 20, 51, 1, "", nullptr);
    qrnWgEntry(&dw[2], 2, 31, 12, "#Cylinders", ddCyls, 32);
    qrnWgEntry(&dw[3], 2, 46, 9, "#Heads", ddHeads, 32);
    qrnWgEntry(&dw[4], 2, 58, 13, "#Sect/track", ddSecs, 32);
    for (USHORT i = 0; i < DD_CELLS; i++)
    {
      qrnWgRadio(&dw[5 + i], radios[i].row, radios[i].col, radios[i].width, radios[i].text, &ddCell[i], radios[i].group);
    }
    list = ddChooser(&dw[1], disk, " Generate QRNDISK analysis for disk ");
  }
  else
  {
    qrnWgStatic(&fw[0], 0, 2, 18, "FAST Analyse disk:");
    qrnWgList(&fw[1], 0, 20, 51, 1, "", nullptr);
    list = ddChooser(&fw[1], disk, " Generate QRNFAST analysis for disk ");
  }
  const char *title = !expert ? " Specify a base filename for the analysis report files "
                      : full  ? " Specify QRNDISK options and basename for the report files "
                              : " Specify QRNFAST options and basename for the report files ";
  // Without the expert interface no widget group is passed, yet the command is built the same way:
  // from the disk ddChooser preselected and from the cells and geometry texts as they stand.
  while (ddBaseName(base, helpid, expert ? (full ? &dg : &fg) : nullptr, title, "*.sk?",
                    "You must specify a report base filename, not a wildcard or directory ...", name))
  {
    QRNDLGCMD cmd;
    char      geo[3][33];

    qrnDlgCmdStart(&cmd, "%s %u -b:\"%s\" ", full ? "qrndisk" : "qrnfast", (unsigned)ddChosenDisk(list), name);
    if (full)
    {
      qrnDlgStrip(ddCyls, geo[0], sizeof(geo[0]));
      qrnDlgStrip(ddHeads, geo[1], sizeof(geo[1]));
      qrnDlgStrip(ddSecs, geo[2], sizeof(geo[2]));
      for (auto &g : geo)
      {
        // A text starting with "c" still names a default and is not checked. Any other must be a
        // single word, as a blank inside it would shift the geometry arguments.
        if ((g[0] != 'c') && !qrnDlgTextFits(g, ' ', FALSE))
        {
          qrnDlgTextRefused(helpid, "geometry value", g);
          // Borrowed as a flag to get from the inner loop back to the file dialog; qrnDlgCmdStart
          // clears it on the next round.
          cmd.full = TRUE;
        }
      }
      if (cmd.full)
      {
        continue;
      }
      for (USHORT i = 0; i < DD_MIB; i++)
      {
        if (ddCell[i])
        {
          qrnDlgCmdAdd(&cmd, "%s", fsWords[i]);
        }
      }
      // ALL and MiB end the command, so they have no trailing blank; CYL and BOTH may be followed
      // by a geometry.
      qrnDlgCmdAdd(&cmd, "%s", ddCell[DD_ALL] ? "ALL" : ddCell[DD_MIB] ? "MiB" : ddCell[DD_CYL] ? "CYL " : "BOTH ");
      // Fields still naming what is "calculated" or "current" leave the geometry to the command.
      if ((ddCell[DD_CYL] || ddCell[DD_BOTH]) && ((geo[0][0] != 'c') || (geo[1][0] != 'c') || (geo[2][0] != 'c')))
      {
        // The "?" holds the first place when only the later values are given: "calculated", 255
        // and 63 become "? 255 63".
        qrnDlgCmdAdd(&cmd, "%s %s %s", (geo[0][0] == 'c') ? "?" : geo[0], (geo[1][0] == 'c') ? "" : geo[1],
                     (geo[2][0] == 'c') ? "" : geo[2]);
      }
    }
    rc = qrnDlgRun(&cmd);
    break;
  }
  qrnDlgEnd();
  return rc;
}
}

ULONG qrnQrnDiskDialog(USHORT disk, const char *base)
{
  ENTER();
  RETURN(ddReport(TRUE, disk, base));
}

ULONG qrnQrnFastDialog(USHORT disk, const char *base)
{
  ENTER();
  RETURN(ddReport(FALSE, disk, base));
}
