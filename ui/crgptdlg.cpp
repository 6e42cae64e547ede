// The GPT create-partition dialog, the GPT partition-type pop-up and the
// GPT attribute-bits dialog.  Sizes are 64-bit here: a GPT entry holds them.
#include "ui/crdlgs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/abort.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/keys_list.h"
#include "lib/window/listdlg.h"
#include "lib/window/msgbox.h"
#include "lib/window/selist.h"
#include "lib/window/widgetdlg.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/gpttypes.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/store.h"
#include "ui/dlgconv.h"
#include "ui/guiddlg.h"

namespace
{
// Bound directly to the Recovery radio button, not kept in the dialog record, so the choice
// outlives one dialog. ovwCreateGptPartDialog starts createNew as its opposite, which keeps the
// two buttons of that group from both being set at the start.
BOOL gcRecovery = FALSE;

const char GC_GUID_TITLE[] = " Specify partition type as a GPT-style GUID ";

enum : USHORT
{
  GC_EDITGUID = 802, GC_OFFSET = 803, GC_FROMSTART = 804, GC_FROMEND = 805, GC_NAME = 807,
  GC_ATTR = 808, GC_ATTRDLG = 809, GC_NOALIGN = 810, GC_RECOVERY = 811, GC_CREATENEW = 812,
  GC_LABEL = 814, GC_TYPETEXT = 815, GC_TYPE = 816, GC_SIZE = 817, GC_USEMAX = 718, GC_HEX = 890,
};

// Upper limit for gcSetupWidgets, which takes slots without a bounds check. Expert mode uses 18 of
// the 20 and normal mode 14, so raise this before adding more than two widgets.
constexpr int GC_WIDGETS = 20;
OVWIDGET      gcWidgets[GC_WIDGETS];
// The count stays 0 until gcSetupWidgets has filled the array. The array is static and its widgets
// point into the record of the dialog being opened, so it has to be filled again for each dialog.
OVWIDGETGROUP gcGroup = {0, 6580, 0, qrnGptCrPartDlgWinProc, nullptr, gcWidgets};

// Finds the record through the frame window. Both window procedures test the result for NULL
// before using it, because messages can reach them when no record is attached.
QRNGPTCREATE *gcRecord(OVWHANDLE frame)
{
  return (QRNGPTCREATE *)ovwQueryWindowPtr(frame, OVW_DLG_DATA);
}

// NULL when there is no list or the selected index lies outside it, so callers must test the
// result before reading value or desc.
const OVSELITEM *gcSelected(const QRNGPTCREATE *gc)
{
  const OVSELIST *l = gc->typeList;
  return ((l != nullptr) && (l->selected < l->count)) ? l->items[l->selected] : nullptr;
}

BOOL gcIsCustom(const QRNGPTCREATE *gc)
{
  const OVSELITEM *it = gcSelected(gc);
  return (it != nullptr) && (it->value == QRN_GPT_SELIST_CUSTOM);
}

// Asks for a type GUID; the text is replaced on OK only.
BOOL gcAskGuid(char *text, ULONG helpid)
{
  char buf[64];

  snprintf(buf, sizeof(buf), "%s", text);
  ULONG rc = qrnGuidUuidDialog(GC_GUID_TITLE, nullptr, 0, helpid, buf);
  if (rc != OVW_DLG_OK)
  {
    return FALSE;
  }
  snprintf(text, 64, "%s", buf);
  return TRUE;
}

// With proc TRUE the control gets qrnGptCreateWinProc, which reacts to the offset field and passes
// everything else on to the default procedure.
void gcFinish(OVWIDGET *x, USHORT id, ULONG helpid, BOOL proc)
{
  qrnCrFinish(x, id, helpid, proc ? qrnGptCreateWinProc : nullptr);
}

// A push button that does its work without ending the dialog.
void gcPush(OVWIDGET *x, int16_t row, int16_t col, int16_t width, const char *text, USHORT id, ULONG helpid)
{
  qrnWgButton(x, row, col, width, text, id);
  // Without DISMISS a press does not close the dialog; it arrives as WM_COMMAND in
  // qrnGptCrPartDlgWinProc, which opens the sub-dialog and then repaints.
  x->style &= ~DISMISS;
  x->helpid = helpid;
}

// Line arrays of the static texts. A widget keeps a pointer to its array, so each text needs one
// of its own that lives as long as the widget does.
char *gcLabelLines[2];
char *gcTypeLines[2];
char *gcHexLines[2];

void gcStatic(OVWIDGET *x, int16_t row, int16_t col, int16_t rows, int16_t width, const char *title, char **lines,
              char *text, USHORT id)
{
  *x       = OVWIDGET{};
  x->vpos  = row, x->hpos = col, x->vsize = rows, x->hsize = width;
  x->wclass = OVW_STATIC;
  x->style = VISIBLE | DISABLED | LEFTJUSTIFY | ((title != nullptr) ? (TITLEBORDER | BORDERTEXTONLY) : 0);
  x->title = (char *)title;
  // The text is stored as a pointer, not copied. For the type GUID it points at gc->typeText, so a
  // change in the record shows at the next repaint. The NULL entry ends the list.
  lines[0] = text;
  lines[1] = nullptr;
  x->st.lines = lines;
  x->id    = id;
}

// Builds the widgets in order into consecutive slots. Expert mode adds the alignment check box,
// the attribute field with its "Hex" label and the attribute button; in normal mode these are left
// out, so noAlign stays FALSE and attrText stays "0" as ovwCreateGptPartDialog set them. The
// pointers refer to gc, which has to outlive the dialog run.
void gcSetupWidgets(QRNGPTCREATE *gc, int16_t w)
{
  int       n      = 0;
  BOOL      expert = (qrna->expertUi != 0);
  int16_t   r      = (int16_t)(w - 37);
  auto      next   = [&n]() { return &gcWidgets[n++]; };
  OVWIDGET *x;

  gcPush(x = next(), 1, 2, 27, "Manual Edit type GUID", GC_EDITGUID, 6562);
  qrnWgList(x = next(), 1, 34, r, 2, "Select GPT partition-type", gc->typeList);
  x->style |= TITLEBORDER;
  gcFinish(x, GC_TYPE, 6576, TRUE);
  gcStatic(next(), 5, 2, 1, 28, nullptr, gcLabelLines, (char *)"Current partition-type GUID:", GC_LABEL);
  gcStatic(next(), 5, 31, 1, 38, nullptr, gcTypeLines, gc->typeText, GC_TYPETEXT);
  qrnWgEntry(x = next(), 7, 1, 13, "Offset", gc->offsetText, 63);
  gcFinish(x, GC_OFFSET, 6563, TRUE);
  qrnCrRadio(x = next(), 7, 15, 19, "From start frsp.", &gc->fromStart, 2);
  gcFinish(x, GC_FROMSTART, 6564, TRUE);
  qrnCrRadio(x = next(), 8, 15, 19, "From end freesp.", &gc->fromEnd, 2);
  gcFinish(x, GC_FROMEND, 6565, TRUE);
  qrnWgCheck(x = next(), 7, 36, (int16_t)(w - 39), gc->maxText, &gc->useMax);
  gcFinish(x, GC_USEMAX, 6578, TRUE);
  qrnWgEntry(x = next(), 8, 36, (int16_t)(w - 39), nullptr, gc->sizeText, 63);
  gcFinish(x, GC_SIZE, 6577, TRUE);
  if (expert)
  {
    qrnWgCheck(x = next(), 10, 1, w, "Do NOT align the offset and size values to standard boundaries", &gc->noAlign);
    gcFinish(x, GC_NOALIGN, 6573, TRUE);
  }
  qrnWgRadio(x = next(), 12, 1, w, "Recovery mode, keep existing bootsector   (sector 0) intact", &gcRecovery, 4);
  gcFinish(x, GC_RECOVERY, 6570, TRUE);
  qrnWgRadio(x = next(), 13, 1, w, "Create NEW mode, clear existing bootsector with 0xF6 pattern", &gc->createNew, 4);
  gcFinish(x, GC_CREATENEW, 6571, TRUE);
  if (expert)
  {
    gcStatic(next(), 15, 1, 2, 3, "Hex", gcHexLines, (char *)" 0x", GC_HEX);
    qrnWgEntry(x = next(), 15, 4, 19, "Attribute flags ", gc->attrText, 16);
    gcFinish(x, GC_ATTR, 6568, TRUE);
  }
  qrnWgEntry(x = next(), 15, 30, 40, "Partition Name", gc->name, 37);
  gcFinish(x, GC_NAME, 6567, TRUE);
  if (expert)
  {
    gcPush(x = next(), 18, 2, 27, "Specify Attribute Flags", GC_ATTRDLG, 6569);
  }
  qrnWgButton(x = next(), 18, (int16_t)(w - 28), 8, " OK ", OVW_DLG_OK);
  x->helpid = 6579;
  qrnWgButton(x = next(), 18, (int16_t)(w - 14), 10, "Cancel", OVW_DLG_CANCEL);
  x->helpid = 6579;
  // Set last, from the number of slots really taken, because it differs between expert and normal
  // mode.
  gcGroup.count = (USHORT)n;
}

// Moves the list selection to the custom entry after a GUID was typed by hand. If the list has no
// such entry the selection stays where it was.
void gcSelectCustom(QRNGPTCREATE *gc)
{
  for (ULONG i = 0; i < gc->typeList->count; i++)
  {
    if (gc->typeList->items[i]->value == QRN_GPT_SELIST_CUSTOM)
    {
      gc->typeList->selected = i;
    }
  }
}
}

// Derives the name from the current type GUID, but only while the name is empty or still starts
// with "New: ", so a name typed by the user survives a change of type. If typeText is no valid
// GUID, the description is looked up for an all-zero GUID.
void qrnGptSetDefaultName(QRNGPTCREATE *gc)
{
  ENTER();
  if ((gc->name[0] == 0) || (strncmp(gc->name, "New: ", 5) == 0))
  {
    BYTE guid[16] = {};
    // Limits the description to 17 characters, which makes the whole name at most 22 with the
    // "New: " prefix. Trailing blanks are cut afterwards, since the shortening can leave some at
    // the end.
    char desc[18];
    if (qrnUidStringIsValid(gc->typeText))
    {
      (void)qrnUidStringToBinary(gc->typeText, guid, TRUE);
    }
    snprintf(desc, sizeof(desc), "%s", qrnGptGuidDescription(guid));
    for (size_t len = strlen(desc); (len > 0) && (desc[len - 1] == ' '); len--)
    {
      desc[len - 1] = 0;
    }
    snprintf(gc->name, sizeof(gc->name), "New: %s", desc);
  }
  VRETURN();
}

// Recalculates the largest size for the current offset and may rewrite the offset, maximum and
// size texts. It runs when the dialog opens, from the offset field's focus message, when the
// alignment or maximum box is switched, and from gcBuild when a size option is needed.
void qrnGptCpGetMaxSize(QRNGPTCREATE *gc)
{
  ENTER();
  const QRNPARTINFO *f    = gc->f;
  ULN64              bps  = (f->bpsector != 0) ? f->bpsector : 512;
  ULN64              area = f->sectors;
  ULN64              A    = qrnAlignmentSectors('G', f);
  ULN64              M;
  char               ounit;

  // A is used as a divisor below, so an alignment of 0 becomes 1, which means no rounding.
  if (A == 0)
  {
    A = 1;
  }
  ULN64 O = qrnCrTextSectors(gc->offsetText, &ounit);
  // An offset in sectors, or a request not to align, is taken literally. An offset beyond the area
  // gives a maximum of 0 instead of wrapping round.
  if ((ounit == 's') || gc->noAlign)
  {
    M = (area > O) ? area - O : 0;
  }
  else
  {
    ULN64 rem   = f->basePsn % A;
    // Sectors from the start of the area to the next aligned disk position. With A = 2048 and
    // basePsn = 34, rem is 34 and slack is 2014.
    ULN64 slack = (rem != 0) ? A - rem : 0;
    ULN64 S;
    O = ((O + A - 1) / A) * A;
    if ((O >= A) && (slack != 0))
    {
      // The rounded offset counts from the area's start, which is itself unaligned, so one unit is
      // exchanged for the slack. With the values above, an offset of 2048 sectors gives S = 2014,
      // and 34 + 2014 = 2048 is aligned. Whole MiB could not express that, so the text becomes
      // "0x7de,s", and the next call takes the literal branch.
      S = O - A + slack;
      snprintf(gc->offsetText, sizeof(gc->offsetText), "0x%llx,s", (unsigned long long)S);
    }
    else
    {
      S = O + slack;
      // Shows whole MiB, rounded down. For offset 0 with a slack of 2014 sectors of 512 bytes the
      // text remains "0", although the maximum below does leave those sectors out.
      snprintf(gc->offsetText, sizeof(gc->offsetText), "%llu", (unsigned long long)((S * bps) >> 20));
    }
    // Rounds the rest down to whole alignment units. An area of 100000 sectors with S = 2014
    // leaves 97986, which becomes 96256 with A = 2048, or 47.00 MiB at 512 bytes a sector.
    M = (area > S) ? (area - S) - ((area - S) % A) : 0;
  }
  gc->maxMiB = gc->sizeMiB = (double)M * (double)bps / 1048576.0;
  snprintf(gc->maxText, sizeof(gc->maxText), "Use MAX size: %.2lf MiB", gc->maxMiB);

  qrnCrNormaliseSize(gc->sizeText, sizeof(gc->sizeText), M, A, gc->noAlign, gc->useMax, gc->sizeMiB, 0);
  VRETURN();
}

// Recalculates the maximum when the offset field gets WM_SETFOCUS with a null mp1. The record
// hangs on the owner frame, not on the control. The message still goes on to the default
// procedure, which does the normal focus work.
ULONG qrnGptCreateWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  if ((msg == WM_SETFOCUS) && (mp1 == nullptr) && (ovwQueryWindowUShort(hwnd, WINDOW_ID) == GC_OFFSET))
  {
    OVWHANDLE     frame = ovwQueryWindow(hwnd, OVW_QW_OWNER);
    QRNGPTCREATE *gc    = gcRecord(frame);
    if (gc != nullptr)
    {
      qrnGptCpGetMaxSize(gc);
      (void)ovwInvalidateWindow(frame, TRUE, TRUE);
    }
  }
  RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
}

// Handles the messages that change the record and repaints after each; the rest goes to the
// default dialog procedure. The low 16 bits of mp1 hold the control id and, for WM_CONTROL, the
// bits above them the notification code.
ULONG qrnGptCrPartDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  QRNGPTCREATE *gc = gcRecord(hwnd);
  USHORT        id = (USHORT)((uintptr_t)mp1 & 0xFFFF);

  if ((gc != nullptr) && (msg == WM_CONTROL) && (id == GC_TYPE))
  {
    ULONG            code = (ULONG)((uintptr_t)mp1 >> 16);
    const OVSELITEM *it   = gcSelected(gc);
    if ((code == OVW_LN_CHOSEN) && (it != nullptr))
    {
      if (it->value == QRN_GPT_SELIST_CUSTOM)
      {
        (void)gcAskGuid(gc->typeText, 6576);
      }
      else if (it->desc != nullptr)
      {
        snprintf(gc->typeText, sizeof(gc->typeText), "%s", it->desc);
      }
    }
    else if ((code == OVW_LN_CHANGED) && (it != nullptr) && (it->desc != nullptr))
    {
      // Moving through the list copies desc only when it is a valid GUID, so passing an entry with
      // other text there does not overwrite a GUID typed earlier.
      if (qrnUidStringIsValid(it->desc))
      {
        snprintf(gc->typeText, sizeof(gc->typeText), "%s", it->desc);
      }
      (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, it->desc, nullptr);
    }
    qrnGptSetDefaultName(gc);
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  if ((gc != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 1) && (id == GC_ATTRDLG))
  {
    // The text field is the only store for the attributes: it is read as hexadecimal, edited as a
    // number and written back with 16 digits, so "4" becomes "0000000000000004".
    ULN64 attrs = strtoull(gc->attrText, nullptr, 16);
    qrnGptAttributeDialog(&attrs);
    snprintf(gc->attrText, sizeof(gc->attrText), "%16.16llx", (unsigned long long)attrs);
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  if ((gc != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 1) && (id == GC_EDITGUID))
  {
    if (gcAskGuid(gc->typeText, 6562))
    {
      // Without this gcBuild would find a standard entry selected and replace the typed GUID with
      // that entry's own.
      gcSelectCustom(gc);
      qrnGptSetDefaultName(gc);
    }
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  if ((gc != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 9) && ((id == GC_NOALIGN) || (id == GC_USEMAX)))
  {
    // Both switches feed the calculation: noAlign changes the maximum itself, and useMax affects
    // how the size text is normalised.
    qrnGptCpGetMaxSize(gc);
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  if ((gc != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 8) && ((id == GC_FROMSTART) || (id == GC_FROMEND)))
  {
    // Either button swaps the pair, which keeps exactly one of them set. From start TRUE and end
    // FALSE, the result is start FALSE and end TRUE.
    BOOL wasEnd   = gc->fromEnd;
    gc->fromStart = wasEnd;
    gc->fromEnd   = !wasEnd;
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

namespace
{
// Turns the record into the create command once the dialog is confirmed. FALSE sends the user back
// to the dialog, so texts that cannot go into a command are refused before anything is added to
// cmd.
BOOL gcBuild(void *record, QRNDLGCMD *cmd)
{
  QRNGPTCREATE *gc = (QRNGPTCREATE *)record;
  char          name[160];

  if (!qrnCrTextsFit(gc->offsetText, gc->sizeText, 6580))
  {
    return FALSE;
  }
  if (!qrnDlgTextFits(gc->name, 0, FALSE))
  {
    qrnDlgTextRefused(6567, "partition name", gc->name);
    return FALSE;
  }
  const OVSELITEM *it = gcSelected(gc);
  if (gcIsCustom(gc))
  {
    // A custom GUID that is already valid is kept as typed; otherwise the user is asked for one,
    // starting from an empty field.
    if (!qrnUidStringIsValid(gc->typeText))
    {
      char fresh[64] = "";
      if (gcAskGuid(fresh, 6576))
      {
        snprintf(gc->typeText, sizeof(gc->typeText), "%s", fresh);
      }
    }
  }
  else if ((it != nullptr) && (it->desc != nullptr))
  {
    snprintf(gc->typeText, sizeof(gc->typeText), "%s", it->desc);
  }
  if (!qrnDlgTextFits(gc->typeText, '\'', FALSE))
  {
    qrnDlgTextRefused(6576, "type GUID", gc->typeText);
    return FALSE;
  }
  (void)qrnDlgEscape(gc->name, '\'', FALSE, name, sizeof(name));
  // A GUID text in braces has 38 characters. Skipping the opening brace and printing exactly 36
  // drops the closing one as well, so the command gets the bare GUID.
  qrnDlgCmdStart(cmd, "cr gpt -f:%hu -name:'%s' -t:'%36.36s'", gc->f->id, name,
                 (gc->typeText[0] == '{') ? gc->typeText + 1 : gc->typeText);
  if (!gc->useMax)
  {
    // The texts may have changed since the last calculation. This has to come before both the size
    // and the offset option, because it can rewrite either text.
    qrnGptCpGetMaxSize(gc);
    qrnCrSizeOption(cmd, gc->sizeText, &gc->sizeMiB, gc->maxMiB);
  }
  ULN64 attrs = strtoull(gc->attrText, nullptr, 16);
  if (attrs != 0)
  {
    qrnDlgCmdAdd(cmd, " -attrib:'%16.16llX'", (unsigned long long)attrs);
  }
  if (gc->noAlign)
  {
    qrnDlgCmdAdd(cmd, " -align-");
  }
  qrnCrOffsetOption(cmd, gc->offsetText, gc->fromEnd);
  if (gc->createNew)
  {
    qrnDlgCmdAdd(cmd, " -C");
  }
  return TRUE;
}
}

BOOL ovwCreateGptPartDialog(QRNPARTINFO *f, char *cmd)
{
  ENTER();
  OVWINDOW *desk = ovwWindowData(OVW_DESKTOP);
  if ((f == nullptr) || (desk == nullptr) || (ovwa->desktop == 0))
  {
    BRETURN(FALSE);
  }
  QRNGPTCREATE gc = {};
  // The list belongs to this call and is destroyed after the dialog. The order of the next steps
  // matters: the GUID comes from the selected entry, the size needs f and the offset text, and the
  // default name needs the GUID.
  gc.typeList = qrnGptTypeSelist(TRUE);
  if (gc.typeList == nullptr)
  {
    BRETURN(FALSE);
  }
  gc.f         = f;
  gc.fromStart = TRUE;
  gc.createNew = !gcRecovery;
  const OVSELITEM *it = gcSelected(&gc);
  snprintf(gc.typeText, sizeof(gc.typeText), "%s", ((it != nullptr) && (it->desc != nullptr)) ? it->desc : "");
  snprintf(gc.offsetText, sizeof(gc.offsetText), "0");
  qrnGptCpGetMaxSize(&gc);
  qrnGptSetDefaultName(&gc);
  snprintf(gc.attrText, sizeof(gc.attrText), "0");

  gcSetupWidgets(&gc, qrnCrDialogWidth());
  BOOL ok = qrnCrRunDialog(&gc, " Specify GPT-style partition properties ", &gcGroup, GC_SIZE, gcBuild, cmd);
  (void)ovSelDestroy(&gc.typeList);
  BRETURN(ok);
}

// Copies the GUID into the caller's buffer before the list, which holds the entry texts, is
// destroyed. A cancelled list or GUID dialog matches no branch that sets ok, so guid stays
// untouched.
BOOL qrnPromptGptPartitionType(const char *title, ULONG helpid, char *guid)
{
  OVRECT pos = {20, 4, 0, 0};
  BOOL   ok  = FALSE;

  ENTER();
  OVSELIST *list = qrnGptTypeSelist(TRUE);
  if (list == nullptr)
  {
    BRETURN(FALSE);
  }
  ULONG chosen = ovwListBox(OVW_DESKTOP, ovwa->desktop, &pos, title, nullptr, helpid, OVW_LB_MOVEABLE, 0, 0, list);
  if (chosen == QRN_GPT_SELIST_CUSTOM)
  {
    char text[64] = "";
    if (qrnGuidUuidDialog(GC_GUID_TITLE, nullptr, 0, helpid, text) == OVW_DLG_OK)
    {
      memcpy(guid, text, QRN_UID_TEXTLEN);       // OK leaves a valid text of that length
      guid[QRN_UID_TEXTLEN] = 0;
      ok = TRUE;
    }
  }
  else if ((chosen >= QRN_GPT_SELIST_BASE) && (chosen < QRN_GPT_SELIST_BASE + QRN_GPT_SELIST_ITEMS))
  {
    // The list box returns an entry's value, not its index. Subtracting the base gives the index,
    // which relies on the entries being stored in the order of their values.
    const OVSELITEM *it = list->items[chosen - QRN_GPT_SELIST_BASE];
    if ((it != nullptr) && (it->desc != nullptr))
    {
      snprintf(guid, 39, "%s", it->desc);
      ok = TRUE;
    }
  }
  (void)ovSelDestroy(&list);
  BRETURN(ok);
}

namespace
{
// Ties a line of the dialog to an attribute bit. The row numbers skip 4 and 14 to leave gaps
// between the groups of bits.
struct GptAttrRow
{
  int16_t     row;
  int         bit;
  const char *text;
};

constexpr GptAttrRow gptaRows[] = {
  {1, 0, "bit  0: EFI System Partition  (ESP)"},
  {2, 1, "bit  1: EFI To be Ignored, no read by EFI"},
  {3, 2, "bit  2: EFI Bios Bootable  (aka 'active')"},
  {5, 48, "bit 48: Chrome-OS Boot priority,   bit-0"},
  {6, 49, "bit 49: Apple boot volume / B-prio bit-1"},
  {7, 50, "bit 50: Chrome-OS Boot priority,   bit-2"},
  {8, 51, "bit 51: Chrome-OS Boot priority,   bit-3"},
  {9, 52, "bit 52: Chrome-OS Remaining tries, bit-0"},
  {10, 53, "bit 53: Chrome-OS Remaining tries, bit-1"},
  {11, 54, "bit 54: Chrome-OS Remaining tries, bit-2"},
  {12, 55, "bit 55: Chrome-OS Remaining tries, bit-3"},
  {13, 56, "bit 56: Chrome-OS Kernel boot successful"},
  {15, 60, "bit 60: Microsoft Read-Only filesystem"},
  {16, 62, "bit 62: Microsoft Hidden    filesystem"},
  {17, 63, "bit 63: Microsoft No automatic mounting"},
};
constexpr int GPTA_BITS = sizeof(gptaRows) / sizeof(gptaRows[0]);

// Runs parallel to gptaRows and the widget array: index i means the same bit in all three. It is
// static, so it is loaded again from the attributes at each opening.
BOOL          gptaValue[GPTA_BITS];
OVWIDGET      QrnGptAttrWidgets[GPTA_BITS];
OVWIDGETGROUP QrnGptAttrDlg = {GPTA_BITS, 6569, 810, nullptr, nullptr, QrnGptAttrWidgets};
}

void qrnGptAttributeDialog(ULN64 *attrs)
{
  ENTER();
  ULN64 boxes = 0;
  for (int i = 0; i < GPTA_BITS; i++)
  {
    qrnWgCheck(&QrnGptAttrWidgets[i], gptaRows[i].row, 0, 46, gptaRows[i].text, &gptaValue[i]);
    gptaValue[i] = ((*attrs >> gptaRows[i].bit) & 1) ? TRUE : FALSE;
    // Collects the bits that have a check box. The ULL constant is needed because the bit numbers
    // go up to 63.
    boxes |= 1ULL << gptaRows[i].bit;
  }
  ULONG rc = ovwMessageBoxWidgets(OVW_DESKTOP, ovwa->desktop, &QrnGptAttrDlg, "", " Inspect/modify GPT attribute bits ",
                                  6569, 0xE000);
  // Enter on a check box ends the box with that box's id: anything but
  // Esc or Cancel confirms.
  if ((rc != OVW_MB_CANCEL) && (rc != OVW_RC_BADHANDLE))
  {
    // Clears only the bits that have a box, then sets the checked ones. For 0x9, with bit 0
    // unchecked and bit 62 checked, the mask leaves 0x8 and the result is 0x4000000000000008; bit
    // 3 has no box and is kept.
    ULN64 value = *attrs & ~boxes;
    for (int i = 0; i < GPTA_BITS; i++)
    {
      if (gptaValue[i])
      {
        value |= 1ULL << gptaRows[i].bit;
      }
    }
    *attrs = value;
  }
  VRETURN();
}
