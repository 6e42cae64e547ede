// What the MBR and GPT create dialogs share: the offset and size texts,
// the options built from them, the widget helpers and the dialog loop.
#include "ui/crdlgs.h"

#include <cstdio>

#include "lib/optvalue.h"
#include "lib/window/dialog.h"
#include "lib/window/widgetdlg.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

ULN64 qrnCrTextSectors(const char *text, char *unit)
{
  char  u = ' ';
  ULN64 n = OvaParseNumber(text, 16, &u);

  if ((u == ' ') || (u == 0))
  {
    u = 'm';
  }
  u = (char)((u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u);
  *unit = u;
  return qrnApplyNumberUnit(n, u, qrntGetDefaultStore());
}

unsigned long long qrnCrWholeMiB(double mib)
{
  return (mib > 0) ? (unsigned long long)mib : 0;
}

BOOL qrnCrTextsFit(const char *offset, const char *size, ULONG helpid)
{
  if (!qrnDlgTextFits(offset, 0, FALSE))
  {
    qrnDlgTextRefused(helpid, "offset", offset);
    return FALSE;
  }
  if (!qrnDlgTextFits(size, 0, FALSE))
  {
    qrnDlgTextRefused(helpid, "size", size);
    return FALSE;
  }
  return TRUE;
}

void qrnCrNormaliseSize(char *sizeText, size_t size, ULN64 M, ULN64 A, BOOL noAlign, BOOL useMax, double sizeMiB,
                        int hexDigits)
{
  char  sunit;
  ULN64 N      = qrnCrTextSectors(sizeText, &sunit);
  ULN64 margin = (2 * A > 4096) ? 2 * A : 4096;

  if (useMax || (N == 0) || (sizeText[0] == '*') || (N + margin > M))
  {
    if (((M > N) && (sunit == 's')) || noAlign)
    {
      snprintf(sizeText, size, "0x%*.*llx,s", hexDigits, hexDigits, (unsigned long long)M);
    }
    else if (useMax)
    {
      snprintf(sizeText, size, "*");
    }
    else if (sizeMiB > 0.5)
    {
      snprintf(sizeText, size, "%llu", qrnCrWholeMiB(sizeMiB));
    }
    else
    {
      snprintf(sizeText, size, "0");
    }
  }
}

void qrnCrSizeOption(QRNDLGCMD *cmd, const char *sizeText, double *sizeMiB, double maxMiB)
{
  char  unit;
  ULN64 N = qrnCrTextSectors(sizeText, &unit);

  if (N != 0)
  {
    ULONG  bps = qrntGetSectorSize(qrntGetDefaultStore());
    double x   = (double)(ULONG)(N / (1048576 / ((bps != 0) ? bps : 512))) + 0.001;
    if ((x != 0) && (x <= maxMiB))
    {
      *sizeMiB = x;
    }
  }
  if (unit == 's')
  {
    qrnDlgCmdAdd(cmd, " -s:%s", sizeText);
  }
  else
  {
    qrnDlgCmdAdd(cmd, " -s:%llu", qrnCrWholeMiB(*sizeMiB));
  }
}

void qrnCrOffsetOption(QRNDLGCMD *cmd, const char *offsetText, BOOL fromEnd)
{
  char unit;

  if (qrnCrTextSectors(offsetText, &unit) != 0)
  {
    qrnDlgCmdAdd(cmd, " %s%s", fromEnd ? "-e:" : "-r:", offsetText);
  }
  else if (fromEnd)
  {
    qrnDlgCmdAdd(cmd, " -e");
  }
}

void qrnCrFinish(OVWIDGET *w, USHORT id, ULONG helpid, OVWINPROC proc)
{
  w->id      = id;
  w->helpid  = helpid;
  w->winproc = proc;
}

void qrnCrRadio(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, BOOL *value, USHORT group)
{
  qrnWgRadio(w, row, col, width, text, value, group);
  w->style = (w->style & ~OVWS_BTNKIND) | (OVW_BK_RADIO << OVWS_BTNSHIFT);
}

int16_t qrnCrDialogWidth()
{
  OVWINDOW *desk = ovwWindowData(OVW_DESKTOP);
  int16_t   cols = (desk != nullptr) ? (int16_t)(desk->client.right - desk->client.left + 1) : 80;

  return (int16_t)((cols - 5 < 73) ? cols - 5 : 73);
}

BOOL qrnCrRunDialog(void *record, const char *title, OVWIDGETGROUP *group, USHORT focusId,
                    BOOL (*build)(void *record, QRNDLGCMD *cmd), char *cmd)
{
  USHORT focus = 0;

  for (USHORT i = 0; i < group->count; i++)
  {
    if (group->widgets[i].id == focusId)
    {
      focus = i;
    }
  }
  for (;;)
  {
    ULONG rc = ovwWidgetDialog(OVW_DESKTOP, ovwa->desktop, record, title, WD_HCENTER | WD_MOVEABLE, focus, group);
    if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE))
    {
      return FALSE;
    }
    QRNDLGCMD built;
    if (build(record, &built))
    {
      if (cmd != nullptr)
      {
        snprintf(cmd, 512, "%s", built.text);
      }
      return TRUE;
    }
  }
}
