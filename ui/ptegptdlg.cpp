// The GPT entry editor of the pte command: one 128-byte entry of the
// disk's table array with its type and partition GUIDs, first and last
// sector, attribute bits and name.  It edits the caller's copy; the caller
// asks and writes the whole GPT.
#include "ui/ptedlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/keys.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/keys_list.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "lib/window/widgetdlg.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/gpttypes.h"
#include "partition/partdisp.h"
#include "partition/partselect.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "ui/crdlgs.h"
#include "ui/dlgconv.h"
#include "ui/guiddlg.h"

namespace
{
enum : USHORT
{
  PG_FIRST = 803, PG_LAST = 804, PG_PARTGUID = 806, PG_NAME = 807, PG_ATTR = 808, PG_ATTRDLG = 809,
  PG_SIZE = 811, PG_PARTLABEL = 812, PG_TYPELABEL = 813, PG_TYPETEXT = 814, PG_TYPEGUID = 815, PG_TYPE = 816,
  PG_PARTTEXT = 817, PG_FRAME = 850, PG_HEX = 852, PG_STRING = 854, PG_DESC = 856,
};

constexpr ULONG PG_FRAMESTYLE = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | VISIBLE | DISABLED |
                                SAVEBITS | CASTSHADOW | SYNCPAINT | CLOSEMARK | MOVEABLE;

const char PG_FOOTER[] = "F1=Help F2/5/8=HEX F4=OK PgDn=Next PgUp=Prev  F12=Minimize Alt+F10=Maximize";

// Survives from one call of the dialog to the next. A right of 0 means not placed yet, and right
// and bottom hold the width and height, not edges.
OVRECT pgPos        = {0, 0, 0, 0};
// Id of the control that gets the focus when the next dialog opens; 0 falls back to the name
// field.
USHORT desiredFocus = 0;
// Mirror of qrna->pteHex that the check box points at. The two have to change together, or the box
// shows another radix than the fields use.
BOOL   pgHexBox     = FALSE;

// One sector number in two forms. Typing changes the text and leaves the value behind until
// pgReadSectors runs, so that call comes before any use of the value.
struct PTGPTFIELD
{
  OVWHANDLE hwnd;
  char      text[32];
  ULN64     value;
};

// The GPT form of the editing record.
struct PTGPTINFO
{
  BYTE      *gptEntry;
  USHORT     disk;
  // Sector chosen when a function key ends the dialog; it reaches the caller through
  // cbi->dlgValue.
  ULN64      target;
  PTGPTFIELD first;
  PTGPTFIELD last;
  OVWHANDLE  sizeHwnd;
  char       sizeText[64];
  char       name[64];
  // This text and the two GUID texts below are the working copies. The entry's binary fields are
  // read once when the dialog starts and are rebuilt from the texts after it ends.
  char       attrText[64];
  char       typeText[64];
  char       partText[64];
  OVSELIST  *typeList;
  char       string[64];
  char       desc[64];
};

// Both window procedures test the result for null, since a message may reach them while the frame
// carries no record.
PTGPTINFO *pgRecord(OVWHANDLE frame)
{
  return (PTGPTINFO *)ovwQueryWindowPtr(frame, OVW_DLG_DATA);
}

// Moves the list's selection to the custom item, so that the list does not name a known type
// beside a GUID typed by hand. Without such an item the selection stays as it was.
void pgSelectCustom(OVSELIST *list)
{
  for (ULONG i = 0; i < list->count; i++)
  {
    if (list->items[i]->value == QRN_GPT_SELIST_CUSTOM)
    {
      list->selected = i;
    }
  }
}

// Parses both sector texts in the radix that qrna->pteHex names at this moment. It therefore has
// to run before that setting is flipped, as the texts are still in the old radix.
void pgReadSectors(PTGPTINFO *pi)
{
  BOOL hex = (qrna->pteHex != 0);

  ovwDlgField2U64(&pi->first.value, pi->first.text, hex);
  ovwDlgField2U64(&pi->last.value, pi->last.text, hex);
}

// Asks for a GUID over text; TRUE with the new text after OK.
BOOL pgAskGuid(const char *title, ULONG helpid, char *text)
{
  char buf[64];

  // The dialog edits a copy, so anything but OK leaves the caller's text alone. The write-back
  // assumes that text has room for 64 bytes.
  snprintf(buf, sizeof(buf), "%s", text);
  if (qrnGuidUuidDialog(title, nullptr, 0, helpid, buf) != OVW_DLG_OK)
  {
    return FALSE;
  }
  snprintf(text, 64, "%s", buf);
  return TRUE;
}

// Collects the controls in the arrays that the widget group later points into, so it has to
// outlive the dialog. Nothing checks the counters: the expert layout uses 19 of the 24 widgets,
// the plain one 7 of the 8 line slots, and new controls must still fit.
struct PgWidgets
{
  OVWIDGET w[24];
  USHORT   n = 0;
  char    *lines[8][2];
  int      nlines = 0;

  OVWIDGET *add(int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG wclass, ULONG style, USHORT id,
                ULONG helpid, BOOL proc)
  {
    return qrnPteWidget(&w[n++], row, col, rows, cols, wclass, style, id, helpid,
                        proc ? qrnFdskPteGptWinProc : nullptr);
  }
  // Wraps the value in a one-line, null-terminated array. The pointer is stored, not the
  // characters, so a changed buffer shows up after a repaint without touching the control.
  void text(int16_t row, int16_t col, int16_t cols, char *value, USHORT id, const char *title = nullptr,
            int16_t rows = 1)
  {
    OVWIDGET *x = add(row, col, rows, cols, OVW_STATIC,
                      DISABLED | LEFTJUSTIFY | ((title != nullptr) ? (TITLEBORDER | BORDERTEXTONLY) : 0), id, 0,
                      FALSE);

    lines[nlines][0] = value;
    lines[nlines][1] = nullptr;
    x->st.lines      = lines[nlines++];
    x->title         = (char *)title;
  }
  // The field works directly on buf, which belongs to the record; that is why the dialog can read
  // the final texts from there once it has closed.
  void entry(int16_t row, int16_t col, int16_t cols, const char *title, char *buf, int16_t length, USHORT id,
             ULONG helpid, ULONG style = 0)
  {
    OVWIDGET *x = add(row, col, 2, cols, OVW_ENTRYFIELD, DLGFIELD | TITLEBORDER | style, id, helpid, TRUE);

    x->title        = (char *)title;
    x->ef.buf       = buf;
    x->ef.maxLength = length;
  }
  // With dismiss set the button ends the dialog and its id becomes the result; without it the
  // press arrives in qrnEditGptDlgWinProc as a command and the dialog stays open.
  void button(int16_t row, int16_t col, int16_t cols, const char *label, USHORT id, ULONG helpid, BOOL dismiss,
              BOOL proc)
  {
    OVWIDGET *x = add(row, col, 3, cols, OVW_BUTTON, (OVW_BK_PUSH << OVWS_BTNSHIFT) | (dismiss ? DISMISS : 0), id,
                      helpid, proc);

    x->bt.text = (char *)label;
  }
};

// Rebuilds the size line from the two values, not from the texts, so callers parse the fields
// first. It also runs before the windows exist; sizeHwnd is 0 then and the repaint is left out.
void qrnEditGptSetSize(PTGPTINFO *pi)
{
  // Both ends belong to the partition, hence the plus one: 2048 to 4095 is 2048 sectors, or 1 MiB
  // at 512 bytes each. A last sector below the first gives 0 instead of wrapping round.
  ULN64 sectors = (pi->last.value >= pi->first.value) ? pi->last.value - pi->first.value + 1 : 0;
  ULONG bps     = qrntGetSectorSize(qrntGetDefaultStore());
  char  size[64] = "";

  if (qrna->pteHex != 0)
  {
    snprintf(pi->sizeText, sizeof(pi->sizeText), "Size #sect : 0x%12.12llx", (unsigned long long)sectors);
  }
  else
  {
    snprintf(pi->sizeText, sizeof(pi->sizeText), "Size #sect : %14llu", (unsigned long long)sectors);
  }
  (void)qrntr64XiB(size, " = ", sectors * ((bps != 0) ? bps : 512), "");
  // The readable size is appended behind the sector count, bounded by what is left of the buffer.
  size_t at = strlen(pi->sizeText);
  snprintf(pi->sizeText + at, sizeof(pi->sizeText) - at, "%s", size);
  if (pi->sizeHwnd != 0)
  {
    (void)ovwInvalidateWindow(pi->sizeHwnd, FALSE, FALSE);
  }
}
}

// Procedure of the controls created with proc set. It does the work that must precede the default
// handling, such as parsing the fields, and passes a message on unless it has moved the focus
// itself.
ULONG qrnFdskPteGptWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVWHANDLE  frame = ovwQueryWindow(hwnd, OVW_QW_OWNER);
  PTGPTINFO *pi    = (frame != 0) ? pgRecord(frame) : nullptr;
  USHORT     id    = ovwQueryWindowUShort(hwnd, WINDOW_ID);

  if (pi != nullptr)
  {
    if ((msg == WM_SETFOCUS) && (mp1 == nullptr) && ((id == PG_FIRST) || (id == PG_LAST)))
    {
      pgReadSectors(pi);
      qrnEditGptSetSize(pi);
    }
    if (msg == WM_CHAR)
    {
      ULONG  key = (ULONG)(uintptr_t)mp2;
      USHORT to  = 0;

      switch (key)
      {
        case k_F2: case k_F5: case k_F6: case k_F7: case k_F8:
          pgReadSectors(pi);
          // F7 and F8 aim at the last sector, F2, F5 and F6 at the first. The key is not swallowed
          // here; qrnPteDismissKey later turns it into the dialog's result.
          pi->target = ((key == k_F7) || (key == k_F8)) ? pi->last.value : pi->first.value;
          break;
        case k_UP:
          // The four buttons stand side by side in the bottom row, so Up leads from any of them to
          // the name field above.
          if ((id == OVW_DLG_OK) || (id == OVW_DLG_CANCEL) || (id == QRN_PTE_NEXT) || (id == QRN_PTE_PREV))
          {
            to = PG_NAME;
          }
          else if (id == PG_ATTRDLG)
          {
            to = PG_ATTR;
          }
          break;
        case k_DOWN:
          to = (id == PG_ATTR) ? PG_ATTRDLG : (id == PG_NAME) ? QRN_PTE_NEXT : 0;
          break;
        default:
          break;
      }
      OVWHANDLE target = (to != 0) ? ovwWindowFromID(frame, to) : 0;

      // The attribute controls exist in the expert layout alone. When the wanted control is not
      // found, the key goes to the default procedure.
      if (target != 0)
      {
        (void)ovwSetFocus(target);
        return rc_ok;
      }
    }
  }
  return ovwDefWindowProc(hwnd, msg, mp1, mp2);
}

// Handles the dialog's own messages: keys that end it, the type list, the buttons that open a
// further dialog, and the radix box. The handlers change the record's texts and then repaint the
// frame, which makes the new texts visible.
ULONG qrnEditGptDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  PTGPTINFO *pi = pgRecord(hwnd);
  USHORT     id = (USHORT)((uintptr_t)mp1 & 0xFFFF);
  ULONG      dismiss = 0;

  ENTER();
  if ((msg == WM_CHAR) && qrnPteDismissKey((ULONG)(uintptr_t)mp2, &dismiss))
  {
    RETURN(ovwDismissDlg(hwnd, dismiss));
  }
  if ((pi != nullptr) && (msg == WM_CONTROL) && (id == PG_TYPE))
  {
    // The notification code is in the high word of mp1, the control id in the low word.
    ULONG            code = (ULONG)((uintptr_t)mp1 >> 16);
    OVSELIST        *l    = pi->typeList;
    const OVSELITEM *it   = ((l != nullptr) && (l->selected < l->count)) ? l->items[l->selected] : nullptr;

    if ((code == OVW_LN_CHOSEN) && (it != nullptr))
    {
      // Choosing the custom item asks for a GUID, and cancelling that leaves the type text
      // unchanged. For other items the description begins with the GUID, whose braced form is 38
      // characters long.
      if (it->value == QRN_GPT_SELIST_CUSTOM)
      {
        (void)pgAskGuid(" Specify partition type as a GPT-style GUID ", 6666, pi->typeText);
      }
      else if (it->desc != nullptr)
      {
        snprintf(pi->typeText, sizeof(pi->typeText), "%.38s", it->desc);
      }
    }
    else if ((code == OVW_LN_CHANGED) && (it != nullptr) && (it->desc != nullptr))
    {
      // This runs while the user browses the list, so the text follows the highlighted item only
      // if its description holds a valid GUID. The description goes to the footer either way.
      if (qrnUidStringIsValid(it->desc))
      {
        snprintf(pi->typeText, sizeof(pi->typeText), "%.38s", it->desc);
      }
      (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, it->desc, nullptr);
    }
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  if ((pi != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 1) &&
      ((id == PG_PARTGUID) || (id == PG_ATTRDLG) || (id == PG_TYPEGUID)))
  {
    if (id == PG_PARTGUID)
    {
      (void)pgAskGuid(" Specify partition ID as a GPT-style GUID ", 6656, pi->partText);
    }
    else if (id == PG_TYPEGUID)
    {
      if (pgAskGuid(" Specify partition type as a GPT-style GUID ", 6665, pi->typeText))
      {
        // A GUID entered by hand moves the list to custom; after a cancel the list keeps its item.
        pgSelectCustom(pi->typeList);
      }
    }
    else
    {
      // The text is read as hexadecimal and written back as 16 digits, the full 64 bits. An empty
      // field counts as 0.
      ULN64 attrs = strtoull(pi->attrText, nullptr, 16);

      qrnGptAttributeDialog(&attrs);
      snprintf(pi->attrText, sizeof(pi->attrText), "%16.16llx", (unsigned long long)attrs);
    }
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  if ((pi != nullptr) && (msg == WM_COMMAND) && ((uintptr_t)mp2 == 9) && (id == PG_HEX))
  {
    // Parse first, flip second, format last. Were the setting flipped first, a decimal text 2048
    // would be read as hexadecimal and become 8264.
    pgReadSectors(pi);
    qrna->pteHex = !qrna->pteHex;
    pgHexBox     = (qrna->pteHex != 0);
    ovwDlgU642Field(pi->first.hwnd, pi->first.value, pi->first.text, 12, pgHexBox);
    ovwDlgU642Field(pi->last.hwnd, pi->last.value, pi->last.text, 12, pgHexBox);
    qrnEditGptSetSize(pi);
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    RETURN(rc_ok);
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

// Fills the record from the entry, builds the controls, runs the dialog and converts the texts
// back. Until the dialog has ended without a cancel the caller's entry is not written to;
// cbi->count then tells the caller which key or button ended it.
ULONG qrnFdskPteGptDialog(QRNCBINFO *cbi, BYTE *entry)
{
  ENTER();
  if ((ovwa->desktop == 0) || (entry == nullptr))
  {
    RETURN(rc_ok);
  }
  PTGPTINFO *pi = (PTGPTINFO *)calloc(1, sizeof(PTGPTINFO));
  PgWidgets *g  = (pi != nullptr) ? new (std::nothrow) PgWidgets() : nullptr;

  if ((pi == nullptr) || (g == nullptr))
  {
    // If the record could not be allocated, g was not tried, so freeing pi covers both failures.
    free(pi);
    RETURN(rc_alloc_error);
  }
  S_GPTENTRY *e = (S_GPTENTRY *)entry;
  BOOL        expert = (qrna->expertUi != 0);

  pi->gptEntry = entry;
  pi->disk     = cbi->disknr;
  snprintf(pi->partText, sizeof(pi->partText), "%s", qrnFsUuidValueString(e->UniquePartitionGUID));
  snprintf(pi->typeText, sizeof(pi->typeText), "%s", qrnFsUuidValueString(e->PartitionTypeGUID));
  pi->typeList = qrnGptTypeSelist(TRUE);
  if (pi->typeList != nullptr)
  {
    // Custom is the starting choice; the search by GUID text comes second so that a match can
    // replace it.
    pgSelectCustom(pi->typeList);
    (void)OvSelDescriptionSelect(pi->typeList, pi->typeText, (ULONG)strlen(pi->typeText));
  }
  snprintf(pi->attrText, sizeof(pi->attrText), "%16.16llx", (unsigned long long)(ULN64)e->Attributes);
  pi->first.value = e->StartingLBA;
  pi->last.value  = e->EndingLBA;
  pgHexBox        = (qrna->pteHex != 0);
  // Handle 0, because no window exists yet: the call here prepares the text that the field will
  // show.
  ovwDlgU642Field(0, pi->first.value, pi->first.text, 12, pgHexBox);
  ovwDlgU642Field(0, pi->last.value, pi->last.text, 12, pgHexBox);
  qrnEditGptSetSize(pi);
  (void)OvUnic2Ascii(e->PartitionName, pi->name, QRN_GPT_NAMELEN);
  pi->name[QRN_GPT_NAMELEN] = 0;
  snprintf(pi->string, sizeof(pi->string), "%.20s", cbi->string);

  char   desc[256];
  USHORT pid = qrnDiskPsn2PartId(cbi->disknr, cbi->sn);
  qrnGetPartDesc((pid != 0) ? qrnGetPartInfo(pid) : nullptr, desc);
  snprintf(pi->desc, sizeof(pi->desc), "%.50s", desc);

  char title[80];
  // Entries count from 0 in cbi and from 1 in the title.
  snprintf(title, sizeof(title), " GPT Partition-table edit disk %hu, table entry %hu ", cbi->disknr, (USHORT)(cbi->entry + 1));

  OVWINDOW *desk = ovwWindowData(OVW_DESKTOP);
  int16_t   cols = (desk != nullptr) ? (int16_t)(desk->client.right - desk->client.left + 1) : 80;
  int16_t   rows = (desk != nullptr) ? (int16_t)(desk->client.bottom - desk->client.top + 1) : 25;
  // At most 73 columns. A desktop of 80 gives a width of 73 and a left edge of 3.
  int16_t   w    = (int16_t)((cols - 5 < 73) ? cols - 5 : 73);

  if (pgPos.right == 0)
  {
    pgPos.left = (cols > w) ? (int16_t)((cols - w) / 2) : 0;
    pgPos.top  = (rows > 28) ? 2 : 0;
  }
  pgPos.right  = w;
  pgPos.bottom = 24;
  // A one-time request by the caller, cleared here so that later calls keep the remembered focus.
  if (cbi->dlgFocus)
  {
    desiredFocus  = PG_NAME;
    cbi->dlgFocus = 0;
  }

  g->text(1, 1, 20, pi->string, PG_STRING);
  g->text(1, 21, 50, pi->desc, PG_DESC);
  OVWIDGET *x = g->add(3, 34, 2, (int16_t)(w - 37), OVW_LISTBOX, DROPMENU | DROPVALUE | TITLEBORDER, PG_TYPE, 6666,
                       TRUE);
  x->title   = (char *)"Select GPT partition-type";
  x->lb.list = pi->typeList;
  if (expert)
  {
    g->button(4, 1, 27, "Manual Edit Type GUID >", PG_TYPEGUID, 6665, FALSE, FALSE);
    g->button(8, 1, 27, "Manual Edit Part GUID >", PG_PARTGUID, 6656, FALSE, FALSE);
  }
  else
  {
    g->text(6, 2, 28, (char *)"Current partition-type GUID:", PG_TYPELABEL);
    g->text(8, 2, 28, (char *)"Specific partition     GUID:", PG_PARTLABEL);
  }
  g->text(6, 32, 38, pi->typeText, PG_TYPETEXT);
  g->text(8, 32, 38, pi->partText, PG_PARTTEXT);
  // A plain check box, not a self-toggling one: the dialog procedure has to parse the fields
  // before the radix changes.
  x = g->add(10, 32, 1, 38, OVW_BUTTON, OVW_BK_CHECK << OVWS_BTNSHIFT, PG_HEX, 6652, TRUE);
  x->bt.value = &pgHexBox;
  x->bt.text  = (char *)"Use hexadecimal sector/size values";
  g->entry(12, 1, 14, "First sector", pi->first.text, 31, PG_FIRST, 6653);
  g->entry(12, 15, 14, "Last sector", pi->last.text, 31, PG_LAST, 6654);
  g->text(13, 32, 38, pi->sizeText, PG_SIZE);
  if (expert)
  {
    g->text(15, 1, 3, (char *)" 0x", 0, "Hex", 2);
    g->entry(15, 4, 19, "Attribute flags ", pi->attrText, 16, PG_ATTR, 6658, HEXDIGITS);
  }
  g->entry(15, 30, 40, "Partition Name", pi->name, 37, PG_NAME, 6657);
  if (expert)
  {
    g->button(18, 1, 27, "Specify Attribute Flags", PG_ATTRDLG, 6659, FALSE, TRUE);
  }
  g->button(18, 30, 8, "Prev", QRN_PTE_PREV, 6655, TRUE, TRUE);
  g->button(18, 40, 8, "Next", QRN_PTE_NEXT, 6655, TRUE, TRUE);
  g->button(18, 50, 8, " OK ", OVW_DLG_OK, 6655, TRUE, TRUE);
  g->button(18, 60, 10, "Cancel", OVW_DLG_CANCEL, 6655, TRUE, TRUE);

  OVWIDGETGROUP group = {g->n, 6651, 0, qrnEditGptDlgWinProc, &pgPos, g->w};
  OVWINDOW      setup;

  ovwSetupWindowData(pgPos.top, pgPos.left, pgPos.bottom, pgPos.right, PG_FRAMESTYLE, 6651, ' ', ' ', 0, 0, 0, 0, 0,
                     0, title, PG_FOOTER, &setup);
  setup.focusId   = (desiredFocus != 0) ? desiredFocus : (USHORT)PG_NAME;
  OVWHANDLE frame = ovwCreateWindow(OVW_DESKTOP, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, nullptr);
  ULONG     rc    = OVW_DLG_CANCEL;

  if (frame != 0)
  {
    (void)ovwSetWindowUShort(frame, WINDOW_ID, PG_FRAME);
    (void)ovwSetWindowPtr(frame, OVW_DLG_POS, &pgPos);
    (void)ovwSetWindowPtr(frame, OVW_DLG_DATA, pi);
    (void)ovwCreateWidgets(frame, &group, 1, 1);
    // The handles can be looked up once the widgets exist, and must be set before the dialog runs,
    // as the radix switch and the size line repaint through them.
    pi->first.hwnd = ovwWindowFromID(frame, PG_FIRST);
    pi->last.hwnd  = ovwWindowFromID(frame, PG_LAST);
    pi->sizeHwnd   = ovwWindowFromID(frame, PG_SIZE);
    rc = ovwDlgBox(OVW_DESKTOP, ovwa->desktop, qrnEditGptDlgWinProc, frame, pi);
  }
  delete g;
  // Leaves before the first write to the entry, so a cancelled dialog loses the edits and nothing
  // else.
  if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE) || (frame == 0))
  {
    cbi->count = 0;
    (void)ovSelDestroy(&pi->typeList);
    free(pi);
    RETURN(OVW_DLG_CANCEL);
  }
  // A GUID text that is not valid keeps the GUID the entry had.
  (void)qrnUidStringToBinary(pi->typeText, e->PartitionTypeGUID, TRUE);
  (void)qrnUidStringToBinary(pi->partText, e->UniquePartitionGUID, TRUE);
  e->Attributes = strtoull(pi->attrText, nullptr, 16);
  pgReadSectors(pi);
  e->StartingLBA = pi->first.value;
  e->EndingLBA   = pi->last.value;
  pi->name[QRN_GPT_NAMELEN] = 0;
  // Cleared first so that a shortened name leaves no characters of the longer one behind.
  memset(e->PartitionName, 0, sizeof(e->PartitionName));
  (void)OvAscii2Unic(pi->name, e->PartitionName, QRN_GPT_NAMELEN);
  switch (rc)
  {
    case k_F2: case k_F5: case k_F6: case k_F7: case k_F8:
      cbi->dlgValue = pi->target;
      cbi->count    = rc;
      desiredFocus  = (USHORT)rc;
      break;
    case QRN_PTE_NEXT:
    case QRN_PTE_PREV:
      // Remembering the button puts the focus on it in the next dialog, so repeated presses step
      // through the entries.
      cbi->count   = rc;
      desiredFocus = (USHORT)rc;
      break;
    default:
      cbi->count = 0;
      break;
  }
  (void)ovSelDestroy(&pi->typeList);
  free(pi);
  RETURN(rc_ok);
}
