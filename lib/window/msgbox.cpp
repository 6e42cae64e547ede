// Message and prompt boxes: a word-wrapped text with a row of buttons, or
// with one entry field and OK/Cancel, optionally below a widget group, run
// through the modal loop with small dialog procedures of their own.
#include "lib/window/msgbox.h"

#include <cstring>

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/deskcalls.h"
#include "lib/keys.h"
#include "lib/strings.h"
#include "lib/packedtexts.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "lib/window/dialog.h"
#include "lib/window/helpmgr.h"
#include "lib/window/ovwindow.h"
#include "lib/window/filedlg.h"

// Builds modal boxes from a frame and child windows and runs them through ovwDlgBox.
// ovwMessageBoxWidgets and ovwPromptBox take the same path: measure the parent, wrap the text,
// size the frame, create the children, run the loop and free the lines. Their dialog procedures
// turn keys into a button id or pass them to the text viewer, and leave the rest to ovwDefDlgProc.
// A button id indexes the label and letter tables, is the button's window id and becomes the box's
// result. The init and term calls handle what the standard dialogs share, such as help texts and
// start paths.
char ovwFdOpenPath[OVW_FD_PATH_SIZE];
char ovwFdSavePath[OVW_FD_PATH_SIZE];
char ovwFdDirPath[OVW_FD_PATH_SIZE];

// MOVEABLE is absent here: the boxes add it when OVW_MB_MOVEABLE is set, and then also give their
// children the styles that follow a change of the frame.
static constexpr ULONG OVW_BOX_STYLE = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES |
                                       VISIBLE | DISABLED | SAVEBITS | CASTSHADOW | SYNCPAINT |
                                       CLOSEMARK;
static constexpr ULONG OVW_BTN_STYLE = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES |
                                       FOCUS_PAINT | VISIBLE | SYNCPAINT;

// Labels by button id, and the letter that presses each (Fail has none).
static const char *const ovwMbLabel[] = {
  "", " OK ", "Cancel", "Abort", "Retry", "Ignore", "Yes", " No ", "Help", "Enter", "Fail",
};
// Runs parallel to the labels, so both tables must keep the order of the button ids. The letters
// are in lower case because the dialog procedure folds A to Z before it compares. An entry of 0 is
// skipped there.
static const char ovwMbLetter[] = {0, 'o', 'c', 'a', 'r', 'i', 'y', 'n', 'h', 'e', 0};

// Line between a widget group and the text: 116 line characters.
static char ovwMbSeparator[117];

// P5 is five empty lines, and OVW_PAGE makes 25 of them to stand between two help sections.
#define P5  "", "", "", "", ""
#define P25 P5, P5, P5, P5, P5
#define OVW_PAGE P25

// A line that starts with '#' opens a section, so no line of body text may begin with that
// character. The NULL entry ends the list.
QRN_PACKED_TEXTS(ovwControlsChars,
  "#000 OV Windows controls help",
  "",
  " Help for the standard dialogs and controls of the user interface.",
  OVW_PAGE,
  "#100 Controls, Messagebox",
  "",
  " A message box shows a text and a row of buttons. Press the highlighted",
  " letter of a button, or move to it with Tab and press Enter; Esc cancels",
  " and F4 accepts. Up/Down scroll a long text, Ctrl+C copies it.",
  OVW_PAGE,
  "#200 Controls, Prompt Box",
  "",
  " A prompt box asks for one value: type it in the entry field and press",
  " Enter or OK; Esc or Cancel leaves the value unused.",
  OVW_PAGE,
  "#300 Controls, List dialogs",
  "",
  " Select an item with the arrow keys or by typing its first letters, then",
  " press Enter; Esc cancels.",
  OVW_PAGE,
  "#500 Controls, Text Viewer",
  "",
  " The arrow keys, PgUp/PgDn and Ctrl+Home/End scroll the text; a marked",
  " part can be copied to the clipboard.",
  OVW_PAGE,
  "#600 Confirm, Untrusted command",
  "",
  " The command comes from a source that is not trusted; confirm that it",
  " may run.",
  OVW_PAGE,
  "#610 Missing clipboard utility",
  "",
  " Copying and pasting needs an external clipboard tool that was not found.",
  OVW_PAGE,
  "#701 Controls, File Open Dialog",
  "",
  " Choose a file to open from the directory and file lists, or type its name.",
  OVW_PAGE,
  "#702 Controls, File Save As Dialog",
  "",
  " Choose or type the name of the file to save to; Make Dir creates a directory.",
  OVW_PAGE,
  "#703 Controls, Select Directory Dialog",
  "",
  " Choose a directory from the directory list.",
  OVW_PAGE,
  "#920 Critical Error, Retry or Fail",
  "",
  " The device reported an error: Retry tries again, Fail gives up.",
  OVW_PAGE,
  "#930 Disabled menu item selected",
  "",
  " The menu item chosen is not available in the current situation.",
  OVW_PAGE,
  NULL,
);

// Brings up the generic widgets first, then registers the help texts, then reads the options. It
// reports TRUE whatever the single steps return.
BOOL ovwInitStandardDialogs()
{
  ENTER();
  (void)ovwInitGenericWidgets();
  (void)ovwRegisterHelpText(OVW_HELP_WIDGETS, "ovcontrols", "OV Windows controls help",
                            qrnTextList<ovwControlsChars>());
  OVA_OPTION *f = OvaGetOption(OVA_SEL_FIRST, 'F');
  // Just a numeric option with the value 0 turns automatic failing off; a missing option or
  // another value leaves the setting untouched.
  if (f != NULL && f->type == OVA_NUMBER && f->value.number == 0)
  {
    OvFsAutoFailCriticalErrors(FALSE);
  }
  OVA_OPTION *dir = OvaGetOption(OVA_SEL_FIRST, OVA_OPT_DIR);
  // A missing option, or one that is not a string, gives an empty start path.
  const char *d   = (dir != NULL && dir->type == OVA_STRING && dir->value.string != NULL)
                  ? dir->value.string : "";
  // A path that is too long is cut and still terminated. The other two buffers have the same size,
  // so whole-buffer copies give them the same start directory.
  snprintf(ovwFdSavePath, sizeof(ovwFdSavePath), "%s", d);
  memcpy(ovwFdOpenPath, ovwFdSavePath, sizeof(ovwFdOpenPath));
  memcpy(ovwFdDirPath, ovwFdSavePath, sizeof(ovwFdDirPath));
  BRETURN(TRUE);
}

// Automatic failing is switched on again whatever the option chose at the start. The generic
// widgets, set up first, are taken down last.
void ovwTermStandardDialogs()
{
  ENTER();
  ovwFreeFileDlgVolumes();
  OvFsAutoFailCriticalErrors(TRUE);
  ovwTermGenericWidgets();
  VRETURN();
}

// --- shared parts -------------------------------------------------------------

// Parent client size; FALSE without a desktop or with an invalid parent.
static BOOL ovwBoxParent(OVWHANDLE parent, int *pw, int *ph)
{
  if (ovwHandle2Base(OVW_DESKTOP) == NULL)
  {
    return FALSE;
  }
  // A parent that is invalid or has no window is measured as the desktop, so the result is FALSE
  // only when there is no desktop. The client edges are inclusive, hence the + 1: 0 to 79 is 80
  // columns.
  OVWINBASE *par = ovwHandle2Base(parent);
  if (par == NULL || par->window == NULL)
  {
    par = ovwHandle2Base(OVW_DESKTOP);
  }
  *pw = par->window->client.right - par->window->client.left + 1;
  *ph = par->window->client.bottom - par->window->client.top + 1;
  return TRUE;
}

static BOOL ovwHasWidgets(const OVWIDGETGROUP *group)
{
  return (group != NULL && group->count != 0 && group->widgets != NULL) ? TRUE : FALSE;
}

// Creates one child with the frame as both parent and owner, and gives it its id afterwards.
// ovwWindowFromID finds the buttons and the viewer by that id. Returns 0 when the window could not
// be created.
static OVWHANDLE ovwBoxChild(OVWHANDLE frame, ULONG wclass, USHORT id, int16_t row, int16_t col,
                             int16_t rows, int16_t cols, ULONG style, ULONG helpid,
                             OVWINDOW *setup)
{
  // The copy saves the class data, such as the button text or the viewer's lines, across
  // ovwSetupWindowData. The restore covers everything from canvas to the end of OVWINDOW, so a
  // class field placed before canvas would be lost.
  OVWINDOW s = *setup;
  ovwSetupWindowData(row, col, rows, cols, style, helpid, ' ', ' ', 0, 0, 0, 0, 0, 0,
                     setup->title, "", setup);
  // ovwSetupWindowData clears the class data the caller filled in.
  memcpy(&setup->canvas, &s.canvas, sizeof(OVWINDOW) - offsetof(OVWINDOW, canvas));
  OVWHANDLE h = ovwCreateWindow(frame, wclass, frame, OVW_TOPWINDOW, setup, NULL);
  if (h != 0)
  {
    (void)ovwSetWindowUShort(h, WINDOW_ID, id);
  }
  return h;
}

// Extra widgets and the separator below them; rc_ok, or the first failure.
static ULONG ovwBoxWidgets(OVWHANDLE frame, OVWIDGETGROUP *group, int16_t g, int16_t width)
{
  OVWINDOW setup = {};

  if (g == 0)
  {
    return rc_ok;
  }
  // Filled on first use. The last byte is left alone and stays 0 from static storage, which ends
  // the string.
  if (ovwMbSeparator[0] == 0)
  {
    memset(ovwMbSeparator, 0xC4, sizeof(ovwMbSeparator) - 1);
  }
  (void)ovwCreateWidgets(frame, group, 1, 1);
  setup.title       = (char *)"";
  setup.stline.text = ovwMbSeparator;
  // The line takes row g and the text viewer starts at row g + 1, so the two must move together.
  OVWHANDLE line = ovwBoxChild(frame, OVW_STLINE, 0, g, 0, 1, width,
                               LEFTJUSTIFY | VISIBLE | DISABLED | HFOLLOW | VMOVE_FULL | SYNCPAINT,
                               0, &setup);
  return (line != 0) ? rc_ok : rc_alloc_error;
}

// The id picks the label and is also the window id, which is how a letter key finds its button.
// The width is the label plus 4 columns: " OK " gives 8, "Cancel" gives 10.
static OVWHANDLE ovwBoxButton(OVWHANDLE frame, ULONG id, int16_t row, int16_t col, ULONG extra,
                              ULONG helpid)
{
  OVWINDOW setup = {};
  setup.title   = (char *)"";
  setup.bt.text = (char *)ovwMbLabel[id];
  return ovwBoxChild(frame, OVW_BUTTON, (USHORT)id, row, col, 3,
                     (int16_t)(strlen(ovwMbLabel[id]) + 4), OVW_BTN_STYLE | extra, helpid, &setup);
}

// Sends a key to the box's text viewer, which scrolls, marks or copies.
static void ovwBoxToViewer(OVWHANDLE frame, USHORT viewerId, void *mp1, void *mp2)
{
  // Without a viewer the key is dropped.
  OVWHANDLE viewer = ovwWindowFromID(frame, viewerId);
  if (viewer != 0)
  {
    (void)ovwSendMsg(viewer, WM_CHAR, mp1, mp2);
  }
}

// --- message box --------------------------------------------------------------

struct OVWBTNSET
{
  BYTE first, middle, third;                     // 0: none
  BYTE def1, def2, def3;                         // default, with 0x100, with 0x200
};

// Maps the set number in the flags to up to three buttons and their defaults. A lone button sits
// in the middle slot, which the caller tests for when it centres the button or makes room for
// Help.
static OVWBTNSET ovwMbButtons(ULONG set)
{
  switch (set)
  {
    case 1:  return {OVW_MB_OK, 0, OVW_MB_CANCEL, OVW_MB_OK, OVW_MB_CANCEL, OVW_MB_OK};
    case 2:  return {OVW_MB_RETRY, 0, OVW_MB_CANCEL, OVW_MB_RETRY, OVW_MB_CANCEL, OVW_MB_RETRY};
    case 3:  return {OVW_MB_ABORT, OVW_MB_RETRY, OVW_MB_IGNORE, OVW_MB_ABORT, OVW_MB_RETRY, OVW_MB_IGNORE};
    // With two buttons the third default is the first button again: OVW_MB_DEFAULT2 selects No,
    // OVW_MB_DEFAULT3 selects Yes.
    case 4:  return {OVW_MB_YES, 0, OVW_MB_NO, OVW_MB_YES, OVW_MB_NO, OVW_MB_YES};
    case 5:  return {OVW_MB_YES, OVW_MB_NO, OVW_MB_CANCEL, OVW_MB_YES, OVW_MB_NO, OVW_MB_CANCEL};
    case 6:  return {0, OVW_MB_CANCEL, 0, OVW_MB_CANCEL, OVW_MB_CANCEL, OVW_MB_CANCEL};
    case 7:  return {0, OVW_MB_ENTER, 0, OVW_MB_ENTER, OVW_MB_ENTER, OVW_MB_ENTER};
    case 8:  return {OVW_MB_ENTER, 0, OVW_MB_CANCEL, OVW_MB_ENTER, OVW_MB_CANCEL, OVW_MB_ENTER};
    // Fail is the default here for any default flag, although Retry stands first.
    case 10: return {OVW_MB_RETRY, 0, OVW_MB_FAIL, OVW_MB_FAIL, OVW_MB_FAIL, OVW_MB_FAIL};
    // Any other number, 0 and 9 included, gives a single OK.
    default: return {0, OVW_MB_OK, 0, OVW_MB_OK, OVW_MB_OK, OVW_MB_OK};
  }
}

// Wraps the text, lays out the box and runs it; the result is that of ovwDlgBox, which is the
// button's id when a letter key closed the box.
ULONG ovwMessageBoxWidgets(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group,
                           const char *text, const char *title, ULONG helpid, ULONG flags)
{
  int      pw, ph;
  OVRECT   local = {};
  OVWINDOW setup;

  ENTER();
  TRACES(30, "flags:0x%x helpid:%u text:'%s'\n", (unsigned)flags, (unsigned)helpid,
         (text != NULL) ? text : "");
  if (!ovwBoxParent(parent, &pw, &ph))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  text  = (text != NULL) ? text : "";
  title = (title != NULL) ? title : "";
  BOOL    widgets = ovwHasWidgets(group);
  BOOL    help    = (flags & OVW_MB_HELPBTN) ? TRUE : FALSE;
  // A text or title of 50 characters or more, or a widget group, takes the wide box. Help widens
  // the narrow one from 52 to 64 columns so that its button has room.
  int16_t w       = (strlen(text) >= 50 || strlen(title) >= 50 || widgets) ? 78 : 52;
  if (help && w < 78)
  {
    w = (int16_t)(w + 12);
  }
  OVWBTNSET b   = ovwMbButtons(flags & OVW_MB_SETMASK);
  BYTE      def = (flags & OVW_MB_DEFAULT2) ? b.def2 : (flags & OVW_MB_DEFAULT3) ? b.def3 : b.def1;
  // The lone button moves to the left slot and Help takes the right end. def was chosen before and
  // holds an id, not a slot, so it still names the same button.
  if (help && b.first == 0 && b.third == 0)
  {
    b.first  = b.middle;                      // button, gap, Help
    b.middle = 0;
  }
  int16_t b1;
  if (flags & OVW_MB_WIDE)
  {
    b1 = 11;
    w  = (w < 78) ? 78 : w;
  }
  else
  {
    b1 = (w == 78) ? 9 : 0;
  }
  if (!help && b.first == 0 && b.third == 0)
  {
    // Centres a lone button. The 18 takes back the 15 columns the middle slot adds later, plus 3
    // for frame and button edges: w 52 and " OK " give 24 - 18 = 6, so the button starts at column
    // 21 and covers 21 to 28.
    b1 = (int16_t)((w - (int)strlen(ovwMbLabel[b.middle])) / 2 - 18);
  }

  int    width = w - 4;
  int    count = 0;
  char **lines = ovString2Text(text, &width, &count);
  if (lines == NULL)
  {
    RETURN(rc_alloc_error);
  }
  int16_t g = widgets ? ovwWidgetSize(group, 1, NULL) : 0;
  int16_t n = (int16_t)(count + g);

  // right and bottom of this record hold width and height, not edges. The frame is given a pointer
  // to it, so it must stay alive until ovwDlgBox returns; the local one does.
  OVRECT *rect = (group != NULL && group->pos != NULL) ? group->pos : &local;
  // A width other than 0 marks a position record already in use: the place is kept and the size is
  // worked out anew for this text.
  if (rect->right != 0)
  {
    rect->right  = w;
    rect->bottom = (int16_t)(n + 8);
  }
  else
  {
    *rect = {0, 0, (int16_t)pw, (int16_t)ph};
    // Starts from the parent's full size and shrinks when the box fits. Without OVW_MB_HCENTER it
    // stands at the right edge: 80 columns and w 52 give left 28, centred 14.
    if (w < pw)
    {
      rect->right = w;
      rect->left  = (flags & OVW_MB_HCENTER) ? (int16_t)((pw - w) / 2) : (int16_t)(pw - w);
    }
    if (n + 8 < ph)
    {
      rect->bottom = (int16_t)(n + 8);
      if (flags & OVW_MB_VCENTER)
      {
        rect->top = (int16_t)((((ph < 60) ? ph : 60) - (n + 8)) / 4);
      }
    }
  }
  int16_t bh = rect->bottom;
  int16_t bw = rect->right;
  TRACES(70, "box at %d,%d size %d x %d, %d lines, %d widget rows\n", rect->left, rect->top,
         bw, bh, count, g);

  BOOL moveable = (flags & OVW_MB_MOVEABLE) ? TRUE : FALSE;
  ovwSetupWindowData(rect->top, rect->left, bh, bw, OVW_BOX_STYLE | (moveable ? MOVEABLE : 0),
                     OVW_HELP_MSGBOX, ' ', ' ', 0, 0, 0, 0, 0, 0, title, ovwDialogFooter, &setup);
  // Names the child that gets the focus first, by window id, so the default button needs no style
  // of its own.
  setup.focusId = def;
  OVWHANDLE frame = ovwCreateWindow(parent, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    ovFreeText(lines);
    RETURN(rc_alloc_error);
  }
  (void)ovwSetWindowPtr(frame, OVW_DLG_POS, rect);
  (void)ovwBoxWidgets(frame, group, g, w);

  // The viewer works on the wrapped lines, which is why they are freed only after the modal loop.
  // Its height is what the frame leaves: three text lines without widgets make a box of 11 rows,
  // with the viewer in rows 1 to 3 and the buttons from row 5. In a box cut to the parent's height
  // the viewer gets fewer rows and the text is scrolled.
  OVWINDOW tv = {};
  tv.title    = (char *)"";
  tv.tv.lines = lines;
  (void)ovwBoxChild(frame, OVW_TEXTVIEW, OVW_MB_TEXTVIEW, (int16_t)(g + 1), 1,
                    (int16_t)(bh - g - 8), (int16_t)(w - 4),
                    BORDERLINES | VISIBLE | DISABLED | SYNCPAINT | (moveable ? HFOLLOW | VFOLLOW : 0),
                    helpid, &tv);

  int16_t row  = (int16_t)(bh - 6);
  ULONG   vm   = moveable ? VMOVE_FULL : 0;
  ULONG   hm   = moveable ? HMOVE_FULL : 0;
  if (b.first != 0)
  {
    (void)ovwBoxButton(frame, b.first, row, (int16_t)(b1 + 1), vm, helpid);
  }
  if (b.middle != 0)
  {
    (void)ovwBoxButton(frame, b.middle, row, (int16_t)(b1 + 15), vm | (moveable ? HMOVE_HALF : 0), helpid);
  }
  if (b.third != 0)
  {
    // With Help in the right place the third button takes a fixed slot. Otherwise it is set from
    // the right edge: w 52, b1 0 and "Cancel" give 52 - 6 - 7 = 39, so it covers columns 39 to 48
    // and mirrors the first button, which starts at column 1.
    int16_t col = help ? (int16_t)(b1 + 29) : (int16_t)(w - b1 - (int)strlen(ovwMbLabel[b.third]) - 7);
    (void)ovwBoxButton(frame, b.third, row, col, vm | hm, helpid);
  }
  if (help)
  {
    (void)ovwBoxButton(frame, OVW_MB_HELP, row,
                       (int16_t)(w - b1 - (int)strlen(ovwMbLabel[OVW_MB_HELP]) - 7),
                       HELPBUTTON | vm | hm, helpid);
  }
  ULONG result = ovwDlgBox(parent, owner, ovwMsgBoxDlgWinProc, frame, NULL);
  ovFreeText(lines);
  RETURN(result);
}

// Handles keys only; other messages go to ovwDefDlgProc. A letter presses its button at once,
// without Enter.
ULONG ovwMsgBoxDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  if (msg != WM_CHAR)
  {
    RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
  }
  ULONG key = (ULONG)(uintptr_t)mp2;
  ULONG lower = (key >= 'A' && key <= 'Z') ? key + 32 : key;
  for (ULONG id = OVW_MB_OK; id <= OVW_MB_FAIL; id++)
  {
    if (ovwMbLetter[id] == 0 || (ULONG)ovwMbLetter[id] != lower)
    {
      continue;
    }
    OVWHANDLE button = ovwWindowFromID(hwnd, (USHORT)id);
    // The class is checked as well, because another child, such as one from a widget group, might
    // carry the same id.
    if (button != 0 && ovwWindowData(button)->wclass == OVW_BUTTON)
    {
      (void)ovwSetFocus(button);
      // Help leaves the box open: the message is posted to the button, which carries the help id.
      // Any other letter ends the dialog with the button's id as its result.
      if (id == OVW_MB_HELP)
      {
        (void)ovwPostMsg(button, WM_HELP, NULL, NULL);
      }
      else
      {
        (void)ovwDismissDlg(hwnd, id);
      }
    }
    RETURN(rc_ok);                            // a letter whose button is absent does nothing
  }
  switch (key)
  {
    case c_A: case c_C: case ',': case '.': case '<': case '>': case a_U: case a_C:
    case a_COMMA: case a_DOT: case k_UP: case k_DOWN: case c_INSERT:
      // In a minimized box these keys are not sent to the viewer and get the default handling
      // instead.
      if (!ovwIsMinimized(hwnd, FALSE) && !ovwIsMinimized(hwnd, TRUE))
      {
        ovwBoxToViewer(hwnd, OVW_MB_TEXTVIEW, mp1, mp2);
        RETURN(rc_ok);
      }
      break;
    default:
      break;
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

// --- prompt box ---------------------------------------------------------------

ULONG ovwPromptBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                   const char *title, ULONG helpid, ULONG flags, ULONG length, char *buffer)
{
  int      pw, ph;
  OVWINDOW setup;

  ENTER();
  TRACES(30, "flags:0x%x length:%u text:'%s'\n", (unsigned)flags, (unsigned)length,
         (text != NULL) ? text : "");
  if (!ovwBoxParent(parent, &pw, &ph))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  // The smallest usable buffer holds one character and the terminator.
  if (buffer == NULL || length < 2)
  {
    RETURN(rc_invalid_data);
  }
  text  = (text != NULL) ? text : "";
  title = (title != NULL) ? title : "";
  BOOL    widgets = ovwHasWidgets(group);
  // The text widens this box only from 160 characters on, not from 50 as in the message box.
  int16_t w = (strlen(text) >= 160 || strlen(title) >= 50 || widgets) ? 78 : 52;
  int     width = w - 4;
  int     count = 0;
  char  **lines = ovString2Text(text, &width, &count);
  if (lines == NULL)
  {
    RETURN(rc_alloc_error);
  }
  int16_t g = widgets ? ovwWidgetSize(group, 1, NULL) : 0;
  int16_t n = (int16_t)(count + g);

  OVRECT rect = {0, 0, (int16_t)pw, (int16_t)ph};
  // Leaves 4 columns free beside the box: pw 80 and w 52 give left 24, or 12 with OVW_MB_HCENTER.
  // When there is no such room the box takes the parent's full width.
  if (w + 4 < pw)
  {
    rect.right = w;
    rect.left  = (flags & OVW_MB_HCENTER) ? (int16_t)((pw - w - 4) / 2) : (int16_t)(pw - w - 4);
  }
  // Ten rows on top of text and widgets, two more than in a message box, for the entry field. With
  // OVW_MB_VCENTER the box stands somewhat above the middle: ph 40 and n 3 give 1 + 54 / 5 = 11.
  if (n + 10 < ph)
  {
    rect.bottom = (int16_t)(n + 10);
    rect.top    = (flags & OVW_MB_VCENTER) ? (int16_t)(1 + 2 * (ph - (n + 10)) / 5) : 1;
  }
  int16_t bh = rect.bottom;
  int16_t bw = rect.right;
  TRACES(70, "prompt at %d,%d size %d x %d\n", rect.left, rect.top, bw, bh);

  BOOL moveable = (flags & OVW_MB_MOVEABLE) ? TRUE : FALSE;
  // The caller's help id goes to the frame here, with the general prompt help when it is 0.
  ovwSetupWindowData(rect.top, rect.left, bh, bw, OVW_BOX_STYLE | (moveable ? MOVEABLE : 0),
                     (helpid != 0) ? helpid : OVW_HELP_PROMPT, ' ', ' ', 0, 0, 0, 0, 0, 0, title,
                     ovwDialogFooter, &setup);
  setup.focusId = OVW_PB_ENTRY;
  OVWHANDLE frame = ovwCreateWindow(parent, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    ovFreeText(lines);
    RETURN(rc_alloc_error);
  }
  ULONG rc = ovwBoxWidgets(frame, group, g, w);
  // Destroying the frame and freeing the lines undoes what has been built so far; no dialog has
  // run yet.
  if (rc != rc_ok)
  {
    (void)ovwDestroyWindow(frame);
    ovFreeText(lines);
    RETURN(rc);
  }
  OVWINDOW tv = {};
  tv.title    = (char *)"";
  tv.tv.lines = lines;
  (void)ovwBoxChild(frame, OVW_TEXTVIEW, OVW_PB_TEXTVIEW, (int16_t)(g + 1), 1,
                    (int16_t)(bh - g - 9), (int16_t)(w - 4),
                    BORDERLINES | VISIBLE | DISABLED | SYNCPAINT | (moveable ? HFOLLOW | VMOVE_FULL : 0),
                    helpid, &tv);

  // The buffer holds length bytes: the field takes one character less.
  int16_t  max = (int16_t)((length - 1 > 0x7FFF) ? 0x7FFF : length - 1);
  OVWINDOW ef  = {};
  ef.title        = (char *)"";
  ef.ef.buf       = buffer;
  // Capped at 0x7FFF because the field's length is a signed 16-bit number: a larger buffer is
  // accepted, but its rest stays unused.
  ef.ef.maxLength = max;
  // Centres a field that fits, counting one border column on either side: bw 52 and max 20 give
  // column 15.
  int16_t efcol   = (bw < max + 2) ? 1 : (int16_t)((bw - max - 2) / 2);
  int16_t efwidth = (bw < max - 4) ? (int16_t)(bw - 4) : (int16_t)(max + 2);
  // The digits filter wins when both filter flags are set; with neither, the field gets no filter
  // style.
  ULONG   efstyle = SIDEBORDERS | BORDERLINES | VISIBLE | DISABLED | SYNCPAINT | DLGFIELD |
                    (moveable ? HFOLLOW | VMOVE_FULL : 0) |
                    ((flags & OVW_PB_DIGITS) ? DIGITS : (flags & OVW_PB_HEXDIGITS) ? HEXDIGITS : 0);
  (void)ovwBoxChild(frame, OVW_ENTRYFIELD, OVW_PB_ENTRY, (int16_t)(bh - 8), efcol, 1, efwidth,
                    efstyle, helpid, &ef);

  // The buttons start two rows below the entry field, which is at bh - 8. With a width of 52 OK
  // starts at column 8 and Cancel at column 33.
  int16_t row = (int16_t)(bh - 6);
  (void)ovwBoxButton(frame, OVW_MB_OK, row, (int16_t)(w / 4 - 5), moveable ? VMOVE_FULL : 0, helpid);
  (void)ovwBoxButton(frame, OVW_MB_CANCEL, row, (int16_t)(bw - w / 4 - 6),
                     moveable ? VMOVE_FULL | HMOVE_FULL : 0, helpid);
  ULONG result = ovwDlgBox(parent, owner, ovwPromptDlgWinProc, frame, NULL);
  ovFreeText(lines);
  RETURN(result);
}

// Passes scroll, mark and copy keys to the viewer. Letters and plain ',', '.', '<' and '>' are not
// caught as in the message box, since they can be part of the value typed.
ULONG ovwPromptDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  if (msg == WM_CHAR)
  {
    switch ((ULONG)(uintptr_t)mp2)
    {
      case a_U: case a_C: case a_COMMA: case a_DOT: case k_UP: case k_DOWN: case c_C: case c_A:
        ovwBoxToViewer(hwnd, OVW_PB_TEXTVIEW, mp1, mp2);
        RETURN(rc_ok);
      default:
        break;
    }
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

// The library's questions open these boxes from below the window system.
static const bool ovwMsgBoxCallsRegistered = [] {
  // Runs during static initialization through the lambda; the bool exists just to trigger it.
  // Callers reach the boxes through these pointers, so a changed parameter list must be changed in
  // ovWindowCalls too.
  ovWindowCalls.messageBox = ovwMessageBoxWidgets;
  ovWindowCalls.promptBox  = ovwPromptBox;
  return true;
}();
