// The clone dialog: FROM and TO objects, first sectors, size and options
// turned into a clone or comp command.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "command/clonecmd.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/trace.h"
#include "lib/window/defproc.h"
#include "lib/window/dialog.h"
#include "lib/window/selist.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/store.h"
#include "ui/dlgconv.h"
#include "ui/imagedlg.h"
#include "ui/imgobject.h"
#include "ui/windowed.h"

namespace
{
constexpr ULONG CD_HELP     = 3311;
constexpr ULONG CD_HELP_ERR = 3310;

enum : USHORT { CD_COMPARE, CD_HIGHLOW, CD_SMART, CD_IGNORE, CD_MERGE, CD_EXCLLVM, CD_LVMNAME, CD_HEX, CD_SECT,
                CD_KIB, CD_MIB, CD_GIB, CD_CELLS };
BOOL cdCell[CD_CELLS] = {FALSE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE, FALSE};
char cdLvmName[20];
char cdFromFirst[33], cdSkip[33], cdToFirst[33], cdSize[33];
USHORT cdLastDisk;

QRNDLGOBJECT  cdFrom, cdTo;
OVWIDGET      cdWidgets[27];
OVWIDGETGROUP cdGroup = {27, CD_HELP, QRN_DLG_BASEID, nullptr, nullptr, cdWidgets};

void cdSetup()
{
  static const char *const units[4] = {"Sectors", "KiB", "MiB", "GiB"};
  static const int16_t     ucols[4] = {37, 50, 59, 68};
  OVWIDGET *w = cdWidgets;

  qrnWgCheck(&w[0], 0, 0, 42, "COMPARE only, verify FROM against TO", &cdCell[CD_COMPARE], 6);
  qrnWgCheck(&w[1], 0, 42, 32, "High-to-Low sector numbers", &cdCell[CD_HIGHLOW], 7);
  qrnWgCheck(&w[2], 1, 0, 42, "Skip unused areas in cloning (SMART)", &cdCell[CD_SMART], 6);
  qrnWgCheck(&w[3], 1, 42, 32, "Ignore errors, auto continue", &cdCell[CD_IGNORE], 7);
  qrnWgCheck(&w[4], 2, 0, 42, "Merge original data on read errors", &cdCell[CD_MERGE], 6);
  qrnWgCheck(&w[5], 2, 42, 32, "Exclude LVM area at end", &cdCell[CD_EXCLLVM], 7);
  qrnWgCheck(&w[6], 3, 0, 50, "Change the LVM diskname on 'To' disk clone to:", &cdCell[CD_LVMNAME], 8);
  qrnWgEntry(&w[7], 3, 52, 21, nullptr, cdLvmName, 19);
  qrnDlgObjectWidgets(&cdFrom, &w[8], &w[9], &w[10], 5, 0, 10, 11, 65);
  w[10].winproc = qrnCloneWinProc;
  qrnDlgObjectWidgets(&cdTo, &w[11], &w[12], &w[13], 8, 0, 10, 11, 65);
  qrnWgButton(&w[14], 10, 55, 8, " OK ", 1);
  qrnWgButton(&w[15], 10, 67, 8, "Cancel", 2);
  qrnWgStatic(&w[16], 10, 18, 24, "Nr. of sectors skipped");
  qrnWgStatic(&w[17], 11, 18, 24, "on any bad-sector area");
  qrnWgEntry(&w[18], 11, 0, 17, "From 1st sector", cdFromFirst, 32);
  qrnWgEntry(&w[19], 12, 17, 17, nullptr, cdSkip, 32);
  qrnWgEntry(&w[20], 14, 0, 17, "To   1st sector", cdToFirst, 32);
  qrnWgEntry(&w[21], 14, 17, 17, "Size to do", cdSize, 32);
  qrnWgCheck(&w[22], 14, 37, 38, "Sector values are HEX, not decimal", &cdCell[CD_HEX]);
  for (int16_t i = 0; i < 4; i++)
  {
    qrnWgRadio(&w[23 + i], 15, ucols[i], (i == 0) ? 12 : 8, units[i], &cdCell[CD_SECT + i], 4);
  }
}

char cdUnit()
{
  return cdCell[CD_KIB] ? 'k' : cdCell[CD_MIB] ? 'm' : cdCell[CD_GIB] ? 'g' : 's';
}

// The number at the start of the selected item of a list, 0 for none.
ULONG cdSelectedNumber(const OVSELIST *list)
{
  if ((list == nullptr) || (list->selected >= list->count) || (list->items[list->selected] == nullptr) ||
      (list->items[list->selected]->text == nullptr))
  {
    return 0;
  }
  return (ULONG)strtoul(list->items[list->selected]->text, nullptr, 10);
}

void cdEnable(USHORT index, BOOL on)
{
  OVWHANDLE h = cdWidgets[index].hwnd;

  if (h != 0)
  {
    (void)ovwEnableWindow(h, on);
    (void)ovwShowWindow(h, on);
  }
}

// The option text of one side: " -d:1", " -P:3", " -V:\"C:\"" or nothing.
BOOL cdSideOption(const QRNDLGOBJECT *o, char *out, size_t size)
{
  return qrnDlgObjectOption(o, out, size);
}

void cdBuild(QRNDLGCMD *cmd, BOOL clone, const char *fromOpt, const char *toOpt)
{
  char to[33], size[33], from[33], skip[33], name[20];
  const char *hex = cdCell[CD_HEX] ? "0x" : "";

  qrnDlgStrip(cdToFirst, to, sizeof(to));
  qrnDlgStrip(cdSize, size, sizeof(size));
  qrnDlgStrip(cdFromFirst, from, sizeof(from));
  qrnDlgStrip(cdSkip, skip, sizeof(skip));
  qrnDlgStrip(cdLvmName, name, sizeof(name));
  qrnDlgCmdStart(cmd, "%s %s%s", clone ? "clone" : "comp", hex, qrnDlgIsHex(to[0]) ? to : "0");
  if (qrnDlgIsHex(size[0]))
  {
    qrnDlgCmdAdd(cmd, " %s%s,%c", hex, size, cdUnit());       // "0x" for every unit here
  }
  if ((from[0] != 0) && (strcmp(from, "0") != 0))
  {
    qrnDlgCmdAdd(cmd, " -f:%s%s,%c", hex, from, cdUnit());
  }
  if ((skip[0] != 0) && (strcmp(skip, "0") != 0))
  {
    qrnDlgCmdAdd(cmd, " -skipbads:%s%s", hex, skip);
    if (strchr(skip, ',') == nullptr)
    {
      qrnDlgCmdAdd(cmd, ",%c", cdUnit());
    }
  }
  qrnDlgCmdAdd(cmd, "%s%s", fromOpt, toOpt);
  qrnDlgCmdAdd(cmd, "%s%s%s%s%s", cdCell[CD_MERGE] ? " -M" : "", cdCell[CD_IGNORE] ? " -E:i" : "",
               cdCell[CD_EXCLLVM] ? " -L" : "", cdCell[CD_SMART] ? " -S" : "", cdCell[CD_HIGHLOW] ? " -R" : "");
  if (cdCell[CD_LVMNAME])
  {
    qrnDlgCmdAdd(cmd, " -name:\"%s\"", name);
  }
}
}

ULONG qrnCloneWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  if ((msg == WM_SETFOCUS) && (cdFrom.list != nullptr) && (cdFrom.list->miscInfo != nullptr))
  {
    char kind = (char)toupper((unsigned char)cdFrom.list->miscInfo[0]);

    if (kind == 'P')
    {
      const QRNPARTINFO *p  = qrnGetPartInfo((USHORT)cdSelectedNumber(cdFrom.list));
      BOOL               ok = (p != nullptr) && (p->lvminfo != 0) && (p->partent.PartitionType == 0x35) &&
                (qrna->expertUi != 0);
      if (!ok)
      {
        cdCell[CD_EXCLLVM] = FALSE;
      }
      cdEnable(5, ok);
      cdCell[CD_LVMNAME] = FALSE;
      cdEnable(6, FALSE);
      cdEnable(7, FALSE);
    }
    else
    {
      const QRNDISKINFO *d = (kind == 'D') ? qrnGetDiskInfo((USHORT)cdSelectedNumber(cdFrom.list)) : nullptr;

      if ((d != nullptr) && (d->lvmparts != 0))
      {
        cdEnable(6, TRUE);
        cdEnable(7, TRUE);
        cdCell[CD_LVMNAME] = TRUE;
        if (d->disknr != cdLastDisk)
        {
          time_t     now   = time(nullptr);
          struct tm *local = localtime(&now);     // the user-interface thread alone asks
          char       date[9] = "";             // YYYYMMDD

          cdLastDisk = d->disknr;
          if (local != nullptr)
          {
            (void)strftime(date, sizeof(date), "%Y%m%d", local);
          }
          snprintf(cdLvmName, sizeof(cdLvmName), "%.11s%s", d->lvmname, date);
        }
      }
      else
      {
        cdCell[CD_LVMNAME] = FALSE;
        cdEnable(6, FALSE);
        cdEnable(7, FALSE);
      }
      cdCell[CD_EXCLLVM] = FALSE;
      cdEnable(5, FALSE);
    }
    (void)ovwInvalidateWindow(ovwQueryWindow(hwnd, OVW_QW_OWNER), TRUE, TRUE);
  }
  return ovwDefWindowProc(hwnd, msg, mp1, mp2);
}

ULONG qrnCloneDialog(BOOL clone, ULONG fromKind, ULN64 fromFirst, ULONG toKind, ULN64 toFirst, ULN64 size, ULN64 skip)
{
  ULONG def  = qrntGetDefaultStore();
  ULONG from = (def == 1) ? 2 : 1;
  ULONG rc   = rc_ok;

  ENTER();
  if (!qrnDialogAppropriate())
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  if ((from >= QRNT_STORES) || (sti[from].Type == QRNST_UNUSED))
  {
    from = def;                                // a store not in use: the default store's object
  }
  qrnDlgBegin();
  cdSetup();
  rc = qrnDlgObjectPrepare(&cdFrom, fromKind, &qrnCloneFromTexts, from, TRUE);
  if (rc != rc_ok)
  {
    qrnDlgEnd();
    RETURN(rc);
  }
  (void)qrnDlgObjectPrepare(&cdTo, toKind, &qrnCloneToTexts, def, FALSE);
  BOOL disks = (cdFrom.kind == QRN_DLGOBJ_DISK) && (cdTo.kind == QRN_DLGOBJ_DISK);
  qrnWgShow(&cdWidgets[6], disks);
  qrnWgShow(&cdWidgets[7], disks);
  cdCell[CD_COMPARE] = !clone;
  cdCell[CD_HEX]     = TRUE;
  snprintf(cdFromFirst, sizeof(cdFromFirst), "%llx", (unsigned long long)fromFirst);
  snprintf(cdToFirst, sizeof(cdToFirst), "%llx", (unsigned long long)toFirst);
  if (size != 0)
  {
    snprintf(cdSize, sizeof(cdSize), "%llx", (unsigned long long)size);
  }
  else
  {
    snprintf(cdSize, sizeof(cdSize), "Whole Area");
  }
  snprintf(cdSkip, sizeof(cdSkip), "%llx", (unsigned long long)skip);
  if (skip != 0)
  {
    cdCell[CD_IGNORE] = TRUE;
    cdCell[CD_SMART]  = FALSE;
  }
  cdGroup.count = qrna->expertUi ? 27 : 16;
  static const USHORT expertOnly[] = {0, 1, 4};
  for (USHORT i : expertOnly)
  {
    qrnWgShow(&cdWidgets[i], qrna->expertUi ? TRUE : FALSE);
  }
  USHORT focus = (cdFrom.list != nullptr) ? (USHORT)(QRN_DLG_BASEID + 10)
               : (cdTo.list != nullptr)   ? (USHORT)(QRN_DLG_BASEID + 13)
                                          : 1;
  for (;;)
  {
    ULONG r = ovwWidgetDialog(OVW_DESKTOP, ovwa->desktop, nullptr,
                              " Specify cloning options and 'From' plus 'To' objects ",
                              WD_HCENTER | WD_VCENTER | WD_MOVEABLE, focus, &cdGroup);
    if (r != OVW_DLG_OK)
    {
      break;
    }
    ULN64 f = strtoull(cdFromFirst, nullptr, 16);
    ULN64 t = strtoull(cdToFirst, nullptr, 16);
    long  fi = qrnDlgObjectIndex(&cdFrom);
    if ((cdFrom.kind == cdTo.kind) && (fi >= 0) && (fi == qrnDlgObjectIndex(&cdTo)) && (f == t))
    {
      (void)OvNamedMessage(TRUE, CD_HELP_ERR, " ERROR: Can not CLONE to self ",
                           "The selected FROM and TO objects/First sector seem to be the same!\n\nYou must specify "
                           "a 'FROM' location that is DIFFERENT from the 'TO' location to be able to clone between "
                           "them ...");
      continue;
    }
    char fromOpt[QRN_DLGOBJ_OPTION], toOpt[QRN_DLGOBJ_OPTION];
    const char *fields[] = {cdFromFirst, cdSkip, cdToFirst, cdSize};
    BOOL        fit      = TRUE;
    for (const char *field : fields)
    {
      char text[33];

      qrnDlgStrip(field, text, sizeof(text));
      if (fit && qrnDlgIsHex(text[0]) && !qrnDlgTextFits(text, ' ', FALSE))
      {
        qrnDlgTextRefused(CD_HELP, "value", text);
        fit = FALSE;
      }
    }
    if (fit && cdCell[CD_LVMNAME] && !qrnDlgTextFits(cdLvmName, '"', FALSE))
    {
      qrnDlgTextRefused(CD_HELP, "LVM disk name", cdLvmName);
      fit = FALSE;
    }
    if (!fit || !cdSideOption(&cdFrom, fromOpt, sizeof(fromOpt)) || !cdSideOption(&cdTo, toOpt, sizeof(toOpt)))
    {
      continue;
    }
    QRNDLGCMD cmd;
    cdBuild(&cmd, !cdCell[CD_COMPARE], fromOpt, toOpt);
    rc = qrnDlgRun(&cmd);
    break;
  }
  qrnDlgObjectDone(&cdFrom);
  qrnDlgObjectDone(&cdTo);
  qrnDlgEnd();
  RETURN(rc);
}
