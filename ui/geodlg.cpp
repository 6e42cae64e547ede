// The geometry dialog, which runs geo as often as the user sets one.
// Sizes and products are 64-bit: a disk above 2 TiB shows its real sizes.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "lib/abort.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/widgetdlg.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "ui/diskdlgs.h"
#include "ui/dlgconv.h"

// Shows a store's system and logical geometry and runs a geo command for the values the user sets.
// qrnGeoDialog fills file-level text buffers and radio flags that the widgets point at, then opens
// the same dialog again and again until it is cancelled. A click on a radio button closes the
// window with a code of its own, so that the loop can refill the fields and reopen it.
// qrnGeoSetRadios has to run before qrnGeoSetControls, because the second fills the fields from
// the radio the first has set.
ULONG qrnGeoWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
void  qrnGeoSetRadios();
void  qrnGeoSetControls();

namespace
{
constexpr int    GEO_WIDGETS = 27;
constexpr int    GEO_RADIO   = 11;         // first radio widget
constexpr int    GEO_RADIOS  = 9;
constexpr USHORT GEO_RADIO_ID = 821;
constexpr ULONG  GEO_RADIO_PICKED = 99;
constexpr int    GEO_CUSTOM = 0, GEO_RESET = 1;   // radio indexes; presets follow

// The order is tied to geoRadioText: preset i belongs to radio 2 + i, after custom and reset.
// Radio 5, for example, is entry 3, 64/32. A new preset needs its text at the matching place and a
// larger GEO_RADIOS.
const struct { ULONG heads, sectors; } geoPresets[] = {
  {255, 63}, {240, 63}, {255, 32}, {64, 32}, {255, 240}, {255, 127}, {255, 255},
};

const char *const geoRadioText[GEO_RADIOS] = {
  "Custom geometry, using values:",
  "Reset to system geometry",
  "Classic desktop/3.5\"  255/63   OS/2 limit  502 GB \\   for other OSes",
  "Classic laptops/2.5\"  240/63   OS/2 limit  472 GB  \\  no real limit  ",
  "USB/SSD/4Kb-sectors   255/32   OS/2 limit  267 GB  /                 ",
  "Std SSD/4Kb-sectors    64/32   OS/2 limit   67 GB /                  ",
  "Big SSD/4Kb-sectors  255/240   OS/2 limit 1912 GB \\   for other OSes",
  "Huge rotating disk   255/127   OS/2 limit 1012 GB  >  no limits, but ",
  "Huge rotating disk   255/255   OS/2 limit 2032 GB /   not recommended",
};

// The widgets hold pointers to these flags and buffers, so they have to outlive each window; the
// loop reads them after the dialog has closed.
BOOL     geoRadio[GEO_RADIOS];
char     geoDescr[80], geoOsLine[160], geoSysLine[128], geoLogLine[128];
char     geoSysC[16], geoSysH[8], geoSysS[8], geoLogC[16], geoLogH[8], geoLogS[8];
char     geoCyls[33], geoHeads[33], geoSects[33];
char     geoCylLine[128], geoTrackLine[128];

// The size texts append to what the buffer holds.
void geoSize(char *line, const char *lead, ULN64 sectors, USHORT bps, const char *trailer)
{
  line[0] = 0;
  (void)qrntrSz64XiB(line, lead, sectors, bps, trailer);
}
OVWIDGET qrnDgGeoWidgets[GEO_WIDGETS];
OVWIDGETGROUP qrnDgGeoDlg = {GEO_WIDGETS, 3403, QRN_DLG_BASEID, qrnGeoWinProc, nullptr, qrnDgGeoWidgets};

void geoSetupWidgets()
{
  OVWIDGET *w = qrnDgGeoWidgets;

  qrnWgStatic(&w[0], 0, 0, 20, "Geometry info for : ");
  qrnWgStatic(&w[1], 0, 24, 48, geoDescr);
  qrnWgStatic(&w[2], 2, 0, 70, geoOsLine);
  qrnWgStatic(&w[3], 3, 0, 34, geoSysLine);
  qrnWgStatic(&w[4], 3, 36, 9, geoSysC);
  qrnWgStatic(&w[5], 3, 49, 3, geoSysH);
  qrnWgStatic(&w[6], 3, 59, 3, geoSysS);
  qrnWgStatic(&w[7], 4, 0, 34, geoLogLine);
  qrnWgStatic(&w[8], 4, 36, 9, geoLogC);
  qrnWgStatic(&w[9], 4, 49, 3, geoLogH);
  qrnWgStatic(&w[10], 4, 59, 3, geoLogS);
  for (int i = 0; i < GEO_RADIOS; i++)
  {
    // The first two texts are 34 and 32 wide so that they end before column 35, where the entry
    // fields begin; the presets below have the full row.
    qrnWgRadio(&w[GEO_RADIO + i], (int16_t)(7 + i), 0, (i < 2) ? ((i == 0) ? 34 : 32) : 74, geoRadioText[i],
               &geoRadio[i], 1);
    // The ids run from 821 to 829, the range qrnGeoWinProc tests to recognise a click on a radio.
    w[GEO_RADIO + i].id = (USHORT)(GEO_RADIO_ID + i);
  }
  qrnWgEntry(&w[20], 6, 35, 12, "#Cylinders", geoCyls, 32);
  qrnWgEntry(&w[21], 6, 48, 9, "#Heads", geoHeads, 32);
  qrnWgEntry(&w[22], 6, 58, 13, "#Sect/track", geoSects, 32);
  qrnWgButton(&w[23], 17, 0, 16, "Set Geometry", OVW_DLG_OK);
  qrnWgButton(&w[24], 17, 58, 15, "Cancel/Done", OVW_DLG_CANCEL);
  qrnWgStatic(&w[25], 17, 19, 36, geoCylLine);
  qrnWgStatic(&w[26], 19, 19, 36, geoTrackLine);
}

void geoSizeLines(ULONG heads, ULONG sectors)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  // The cast widens the product before it is made, as typed values can pass 32 bits: 100000 x
  // 100000 sectors would not fit. For 255/63 the cylinder is 16065 sectors and the track 63.
  geoSize(geoCylLine, "Resulting Cylinder size:", (ULN64)heads * sectors, bps, "");
  geoSize(geoTrackLine, "Alignment / Track  size:", sectors, bps, "");
}

int geoSelected()
{
  for (int i = 0; i < GEO_RADIOS; i++)
  {
    if (geoRadio[i])
    {
      return i;
    }
  }
  // With no flag set the choice counts as custom, so callers get an index they can use in any
  // case.
  return GEO_CUSTOM;
}

// An entry field's number; the words the dialog writes itself read as 0.
// A plain count: the size-number reader would take "255" as MiB.
ULONG geoField(const char *text)
{
  char value[40];

  qrnDlgStrip(text, value, sizeof(value));
  if ((strncasecmp(value, "calculated", 10) == 0) || (strncasecmp(value, "current", 7) == 0))
  {
    return 0;
  }
  char unit = ' ';
  return (ULONG)OvaParseNumber(value, 16, &unit);
}
}

void qrnGeoSetRadios()
{
  ENTER();
  ULONG store = qrntGetDefaultStore();
  ULONG h     = qrntGeoHeads(store);
  ULONG s     = qrntGeoSectors(store);
  int   pick  = GEO_CUSTOM;

  geoSizeLines(h, s);
  for (int i = 0; i < (int)(sizeof(geoPresets) / sizeof(geoPresets[0])); i++)
  {
    if ((geoPresets[i].heads == h) && (geoPresets[i].sectors == s))
    {
      // The presets differ from one another, so at most one matches: 240/63 is entry 1 and picks
      // radio 3. Without a match custom stays picked, and reset is not picked here at all.
      pick = 2 + i;
    }
  }
  for (int i = 0; i < GEO_RADIOS; i++)
  {
    geoRadio[i] = (i == pick) ? TRUE : FALSE;
  }
  VRETURN();
}

void qrnGeoSetControls()
{
  ENTER();
  ULONG               store = qrntGetDefaultStore();
  const QRNSTOREINFO *si    = &sti[store];
  ULONG               cl = qrntGeoCylinders(store), hl = qrntGeoHeads(store), sl = qrntGeoSectors(store);
  ULONG               cs = qrntSysCylinders(store), hs = qrntSysHeads(store), ss = qrntSysSectors(store);
  USHORT              bps  = qrntGetSectorSize(store);
  // A system sector size of 0 means none is recorded; the logical size then stands in, which also
  // keeps it from counting as a difference below.
  USHORT              sbps = (si->SysBpsector != 0) ? si->SysBpsector : bps;
  BOOL                same = (cl == cs) && (hl == hs) && (sl == ss) && (bps == sbps);
  ULN64               sysProduct = (ULN64)cs * hs * ss;
  ULN64               raw        = qrntRawDiskSize(store);
  OVWIDGET           *w          = qrnDgGeoWidgets;

  for (int i = 3; i <= 6; i++)
  {
    qrnWgShow(&w[i], !same);
  }
  qrnWgShow(&w[GEO_RADIO + GEO_RESET], !same);
  // The reset radio is hidden when both geometries agree. If it was the chosen one, the choice
  // moves to custom, so that no hidden button stays selected.
  if (same && geoRadio[GEO_RESET])
  {
    geoRadio[GEO_RESET]  = FALSE;
    geoRadio[GEO_CUSTOM] = TRUE;
  }
  geoSize(geoSysLine, "", sysProduct, sbps, " for  system geometry :");
  snprintf(geoSysC, sizeof(geoSysC), "%9u", cs);
  snprintf(geoSysH, sizeof(geoSysH), "%3u", hs);
  snprintf(geoSysS, sizeof(geoSysS), "%3u", ss);
  geoSize(geoLogLine, "", (ULN64)cl * hl * sl, bps, " for logical geometry :");
  snprintf(geoLogC, sizeof(geoLogC), "%9u", cl);
  snprintf(geoLogH, sizeof(geoLogH), "%3u", hl);
  snprintf(geoLogS, sizeof(geoLogS), "%3u", sl);
  const char *trailer = " as reported by the OS";
  // Whole cylinders can cover less than the disk: 1000 x 255 x 63 is 16065000 sectors, so a disk
  // of 16070000 has 5000 left over and gets the longer text.
  if (sysProduct < raw)
  {
    trailer = (si->Type == QRNST_MEMDISK) ? " raw memory disk size " : " as reported by the OS    (includes partial cylinder)";
  }
  geoSize(geoOsLine, "", raw, bps, trailer);

  int pick = geoSelected();
  // Heads and sectors determine the cylinders, so the field shows a word that geoField reads as 0.
  // Reset overwrites it with the system's own count.
  snprintf(geoCyls, sizeof(geoCyls), "calculated");
  if (pick == GEO_RESET)
  {
    snprintf(geoCyls, sizeof(geoCyls), "%9u", cs);
    snprintf(geoHeads, sizeof(geoHeads), "%3u", hs);
    snprintf(geoSects, sizeof(geoSects), "%3u", ss);
  }
  else if (pick >= 2)
  {
    snprintf(geoHeads, sizeof(geoHeads), "%3u", geoPresets[pick - 2].heads);
    snprintf(geoSects, sizeof(geoSects), "%3u", geoPresets[pick - 2].sectors);
  }
  else
  {
    snprintf(geoHeads, sizeof(geoHeads), "%3u", hl);
    snprintf(geoSects, sizeof(geoSects), "%3u", sl);
  }
  VRETURN();
}

ULONG qrnGeoWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  USHORT id = (USHORT)((uintptr_t)mp1 & 0xFFFF);
  if ((msg == WM_COMMAND) && ((uintptr_t)mp2 == 8) && (id >= GEO_RADIO_ID) && (id < GEO_RADIO_ID + GEO_RADIOS))
  {
    // Closing with this code hands control back to the loop in qrnGeoDialog, which refills the
    // fields and opens the window again.
    RETURN(ovwDismissDlg(hwnd, GEO_RADIO_PICKED));
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

ULONG qrnGeoDialog()
{
  char descr[256];
  size_t len;

  ENTER();
  // Tested before qrnDlgBegin, so this early return leaves no begin without its qrnDlgEnd.
  if (ovwa->desktop == 0)
  {
    OvPrint("\nThe geometry dialog needs the windowed application; give 'geo' the cylinders,\n"
            "heads and sectors instead.\n");
    RETURN(rc_cmd_failed);
  }
  qrnDlgBegin();
  geoSetupWidgets();
  (void)qrntStoreDescription1(qrntGetDefaultStore(), descr);
  len = strlen(descr);
  geoDescr[0] = 0;
  // The first ten characters of the description are skipped; a text of ten or fewer leaves the
  // line empty. The copy is cut to 79 characters to leave room for the terminator.
  if (len > 10)
  {
    size_t n = (len - 10 < sizeof(geoDescr) - 1) ? len - 10 : sizeof(geoDescr) - 1;
    memcpy(geoDescr, descr + 10, n);
    geoDescr[n] = 0;
  }
  qrnGeoSetRadios();
  qrnGeoSetControls();
  for (;;)
  {
    ULONG rc = ovwWidgetDialog(OVW_DESKTOP, ovwa->desktop, nullptr,
                               " Select pre-defined geometries, or set a custom one ",
                               WD_HCENTER | WD_VCENTER | WD_MOVEABLE, 23, &qrnDgGeoDlg);
    if (rc == GEO_RADIO_PICKED)
    {
      qrnGeoSetControls();
    }
    else if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE))
    {
      // A bad handle has to end the loop as well, or a window that cannot be opened would be tried
      // forever.
      break;
    }
    else
    {
      ULONG c = geoField(geoCyls), h = geoField(geoHeads), s = geoField(geoSects);
      if ((c == 0) && (h == 0) && (s == 0))
      {
        qrnGeoSetControls();
        continue;
      }
      // Values left at 0 go to the command as placeholders: \"calculated\", 255 and 63 become
      // \"geo ? 255 63\".
      char      cs[16] = "?", hs[16] = ".", ss[16] = ".";
      QRNDLGCMD cmd;
      if (c != 0)
      {
        snprintf(cs, sizeof(cs), "%u", c);
      }
      if (h != 0)
      {
        snprintf(hs, sizeof(hs), "%u", h);
      }
      if (s != 0)
      {
        snprintf(ss, sizeof(ss), "%u", s);
      }
      qrnDlgCmdStart(&cmd, "geo %s %s %s", cs, hs, ss);
      rc = qrnDlgRun(&cmd);
      // Both are read afresh from the store, so the dialog shows the geometry the command left
      // behind and not what was typed.
      qrnGeoSetRadios();
      qrnGeoSetControls();
      if (rc != GEO_RADIO_PICKED)
      {
        continue;
      }
    }
    // After a radio click the sizes follow the proposed values in the fields, while the store
    // still has its old geometry: 240/63 shows a cylinder of 15120 sectors.
    geoSizeLines(geoField(geoHeads), geoField(geoSects));
  }
  qrnDlgEnd();
  RETURN(rc_ok);
}
