// The GUID/UUID dialog and editor.  The five groups are entry fields of
// fixed length; the field procedure keeps each one full so that the text
// put together on OK is always a valid GUID text.
#include "ui/guiddlg.h"

#include <cstdio>
#include <cstring>

#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/widgetdlg.h"
#include "partition/gpttypes.h"
#include "store/guidtext.h"

namespace
{
// Edits a GUID in five fixed-length hex fields and joins them into braced text. qrnGuidUuidEditor
// turns 16 bytes into text, passes it to qrnGuidUuidDialog and converts the result back. While the
// dialog is open, qrnUidFieldsWinProc pads the fields after each accepted key, and
// qrnGuidUuidWinProc fills them with a new value on request. The fields, widgets and button label
// are file-level state, so one such dialog can be open at a time.
constexpr int    UID_GROUPS = 5;
constexpr int    UID_WIDGETS = 15;
constexpr int    uidLength[UID_GROUPS] = {8, 4, 4, 4, 12};
// Widget indexes of the five fields; the odd indexes between them are the dashes.
constexpr int    uidWidget[UID_GROUPS] = {2, 4, 6, 8, 10};

// The fields keep the last value between calls.
char uidField[UID_GROUPS][13] = {"00000000", "0000", "0000", "0000", "000000000000"};
char uidOkLabel[32];

OVWIDGET      uidWidgets[UID_WIDGETS];
OVWIDGETGROUP uidGroup = {UID_WIDGETS, 0, 3250, qrnGuidUuidWinProc, NULL, uidWidgets};

void uidStatic(int i, int16_t row, int16_t col, int16_t cols, const char *text)
{
  // Static because the widget keeps a pointer to this line list after the function has returned;
  // each widget index has its own pair, ended by NULL.
  static char *lines[UID_WIDGETS][2];
  OVWIDGET &w = uidWidgets[i];
  w          = OVWIDGET{};
  w.vpos     = row;
  w.hpos     = col;
  w.vsize    = 1;
  w.hsize    = cols;
  w.style    = LEFTJUSTIFY | VISIBLE | DISABLED;
  w.helpid   = QRN_UID_FIELDHELP;
  w.wclass   = OVW_STATIC;
  lines[i][0] = (char *)text;
  lines[i][1] = NULL;
  w.st.lines = lines[i];
}

void uidEntry(int i, int g, int16_t col, const char *title)
{
  OVWIDGET &w    = uidWidgets[i];
  w              = OVWIDGET{};
  w.vpos         = 2;
  w.hpos         = col;
  w.vsize        = 2;
  w.hsize        = (int16_t)(uidLength[g] + 2);
  w.style        = TITLEBORDER | SIDEBORDERS | BORDERLINES | BRACKETSIDE | LEFTJUSTIFY |
                   BORDERTEXTONLY | FOCUS_PAINT | VISIBLE | SYNCPAINT | DLGFIELD | HEXDIGITS;
  w.helpid       = QRN_UID_FIELDHELP;
  w.title        = (char *)title;
  w.wclass       = OVW_ENTRYFIELD;
  w.winproc      = qrnUidFieldsWinProc;
  w.ef.buf       = uidField[g];
  w.ef.maxLength = (int16_t)uidLength[g];
}

void uidButton(int i, USHORT id, int16_t col, int16_t cols, char *text)
{
  OVWIDGET &w = uidWidgets[i];
  w           = OVWIDGET{};
  w.vpos      = 5;
  w.hpos      = col;
  w.vsize     = 3;
  w.hsize     = cols;
  w.id        = id;
  w.style     = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | FOCUS_PAINT | VISIBLE |
                SYNCPAINT;
  w.wclass    = OVW_BUTTON;
  w.bt.text   = text;
}

void uidSetupWidgets()
{
  uidStatic(0, 0, 0, 51, "Specify an 128 bits UUID/GUID value in 5 hex groups");
  uidStatic(1, 3, 2, 1, "{");
  uidEntry(2, 0, 3, "Hex (x8)");
  uidStatic(3, 3, 13, 1, "-");
  uidEntry(4, 1, 14, "(x4)");
  uidStatic(5, 3, 20, 1, "-");
  uidEntry(6, 2, 21, "(x4)");
  uidStatic(7, 3, 27, 1, "-");
  uidEntry(8, 3, 28, "(x4)");
  uidStatic(9, 3, 34, 1, "-");
  uidEntry(10, 4, 35, "   (x12)");
  uidStatic(11, 3, 49, 1, "}");
  uidButton(12, OVW_DLG_OK, 1, 14, uidOkLabel);
  uidButton(13, OVW_DLG_CANCEL, 19, 10, (char *)"Cancel");
  uidButton(14, QRN_UID_CREATE, 34, 17, (char *)"Create Unique");
}

// Copies the five groups of a valid text into the fields.
void uidTextToFields(const char *text)
{
  // Skips the opening brace; each step then passes one group and the character after it. The
  // groups start at offsets 1, 10, 15, 20 and 25. The text is not checked here, so callers must
  // pass a full-length one.
  const char *p = text + 1;
  for (int g = 0; g < UID_GROUPS; g++)
  {
    memcpy(uidField[g], p, (size_t)uidLength[g]);
    uidField[g][uidLength[g]] = 0;
    p += uidLength[g] + 1;
  }
}
}

ULONG qrnUidFieldsWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  // A blank stands for a zero digit; the field itself only takes hex digits.
  if (msg == WM_CHAR && (ULONG)(uintptr_t)mp2 == ' ')
  {
    mp2 = (void *)(uintptr_t)'0';
  }
  // The default procedure edits the buffer first; the padding below works on its result and only
  // after a key it accepted.
  ULONG rc = ovwDefWindowProc(hwnd, msg, mp1, mp2);
  OVWINDOW *w = ovwWindowData(hwnd);
  if (msg == WM_CHAR && rc == rc_ok && w != NULL && w->ef.buf != NULL)
  {
    char *buf = w->ef.buf;
    int   max = w->ef.maxLength;
    int   len = (int)strlen(buf);
    for (int i = 0; i < max; i++)
    {
      // Deleting the last digit of \"12AB\" leaves \"12A\", which becomes \"12A0\". This
      // overwrites the old terminator, so a new one is set at max, and the buffer must hold max +
      // 1 bytes.
      if (i >= len || buf[i] == ' ')
      {
        buf[i] = '0';
      }
    }
    buf[max] = 0;
    (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
  }
  RETURN(rc);
}

ULONG qrnGuidUuidWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  if (msg == WM_COMMAND && (uintptr_t)mp2 == 1 &&
      ((uintptr_t)mp1 & 0xFFFF) == QRN_UID_CREATE)
  {
    BYTE guid[16];
    // The object number given to the dialog as its data comes back here and is passed on to the
    // generator.
    qrnGptMkGuid((USHORT)(uintptr_t)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA), guid);
    uidTextToFields(qrnFsUuidValueString(guid));
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    // Returns without the default procedure, so the click is not also handled as an ordinary
    // button.
    RETURN(rc_ok);
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

ULONG qrnGuidUuidDialog(const char *title, const char *okLabel, USHORT object, ULONG helpid,
                        char *text)
{
  ENTER();
  // Overwrite mode lets a typed digit replace one in a field that is already full. The earlier
  // mode is put back at the end, on cancel too.
  ULN64 insert = ovwSetInsertMode(FALSE);
  snprintf(uidOkLabel, sizeof(uidOkLabel), "%s",
           (okLabel != NULL && okLabel[0] != 0) ? okLabel : "OK");
  uidSetupWidgets();
  // \"Create Unique\" has to stay the last widget: lowering the count by one is what leaves it
  // out.
  uidGroup.count  = (object != 0) ? UID_WIDGETS : UID_WIDGETS - 1;
  uidGroup.helpid = helpid;
  // An invalid text is not an error: the fields then start with the values of the last call.
  if (qrnUidStringIsValid(text))
  {
    uidTextToFields(text);
  }
  ULONG rc = ovwWidgetDialog(OVW_DESKTOP, OVW_DESKTOP, (void *)(uintptr_t)object, title,
                             WD_HCENTER | WD_VCENTER | WD_MOVEABLE, uidWidget[0], &uidGroup);
  if (rc != OVW_DLG_CANCEL && rc != OVW_RC_BADHANDLE)
  {
    char joined[80];
    snprintf(joined, sizeof(joined), "{%s-%s-%s-%s-%s}", uidField[0], uidField[1], uidField[2],
             uidField[3], uidField[4]);
    // The joined text is 32 digits, 4 dashes and 2 braces, 38 characters and a terminator, hence
    // the 39 bytes the caller must provide.
    memcpy(text, joined, QRN_UID_TEXTLEN + 1);
    rc = OVW_DLG_OK;                     // Enter in a field ends with that field's id
  }
  (void)ovwSetInsertMode(insert);
  RETURN(rc);
}

ULONG qrnGuidUuidEditor(const char *title, const char *okLabel, USHORT object, ULONG helpid,
                        const char *start, BOOL swap, BYTE *value)
{
  char text[64];

  ENTER();
  if (start != NULL && qrnUidStringIsValid(start))
  {
    snprintf(text, sizeof(text), "%s", start);
  }
  else
  {
    // The same swap flag has to be used here and in the conversion back, or the bytes would return
    // in another order.
    snprintf(text, sizeof(text), "%s",
             swap ? qrnFsUuidValueString(value) : qrnFsUuidValueNoSwap(value));
  }
  ULONG rc = qrnGuidUuidDialog(title, okLabel, object, helpid, text);
  if (rc == OVW_DLG_CANCEL || rc == OVW_RC_BADHANDLE)
  {
    // Leaves before the conversion, so the caller's 16 bytes stay as they were.
    RETURN(rc_user_abort);
  }
  RETURN(qrnUidStringToBinary(text, value, swap));
}
