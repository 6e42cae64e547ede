// Text window system: window records, classes, styles, window words,
// messages and the operations on windows, the message queue and the window
// utilities.  One header for every part of the window system; the handle
// and rectangle types are in lib/winrect.h.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"
#include "lib/winrect.h"

// Results of the window operations beside rc_ok.
constexpr ULONG OVW_RC_BADHANDLE = 206;           // the handle names no window
constexpr ULONG OVW_RC_NOTMODAL  = 218;           // focus target outside the modal area
constexpr ULONG OVW_RC_NOTTAKEN  = 217;           // a mouse press no class action takes

typedef ULONG (*OVWINPROC)(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

struct OVSELIST;          // selection list
struct OVSCROLLBUF;       // output window scroll buffer
struct OVHISTORY;         // command history ring

// Window classes.
enum : ULONG
{
  OVW_FRAME     = 0,
  OVW_CANVAS    = 1,
  OVW_STATIC    = 2,
  OVW_STLINE    = 3,
  OVW_SBVIEW    = 4,
  OVW_ENTRYFIELD = 5,
  OVW_TEXTVIEW  = 6,
  OVW_BUTTON    = 7,
  OVW_LISTBOX   = 8,
  OVW_HEXEDIT   = 9,
  OVW_CLASSES   = 10,
};

// Style bits common to all classes (the low 24 bits).
constexpr ULONG TITLEBORDER    = 0x1;
constexpr ULONG SIDEBORDERS    = 0x2;
constexpr ULONG FOOTRBORDER    = 0x4;
constexpr ULONG BORDERLINES    = 0x8;
constexpr ULONG BRACKETSIDE    = 0x10;
constexpr ULONG LEFTJUSTIFY    = 0x20;
constexpr ULONG BORDERTEXTONLY = 0x40;
constexpr ULONG FOCUS_PAINT    = 0x80;
constexpr ULONG VISIBLE        = 0x100;
constexpr ULONG DISABLED       = 0x200;
constexpr ULONG SAVEBITS       = 0x400;
constexpr ULONG MOVEABLE       = 0x800;
constexpr ULONG HSIZE_HALF     = 0x1000;
constexpr ULONG HFOLLOW        = 0x2000;
constexpr ULONG HMOVE_HALF     = 0x4000;
constexpr ULONG HMOVE_FULL     = 0x8000;
constexpr ULONG VSIZE_HALF     = 0x10000;
constexpr ULONG VFOLLOW        = 0x20000;
constexpr ULONG VMOVE_HALF     = 0x40000;
constexpr ULONG VMOVE_FULL     = 0x80000;
constexpr ULONG TABTOOWNER     = 0x100000;
constexpr ULONG CASTSHADOW     = 0x200000;
constexpr ULONG SYNCPAINT      = 0x400000;

// Style bits 24 to 31, by class.
constexpr ULONG CLOSEMARK      = 0x1000000;       // frame, canvas, text viewer
constexpr ULONG MENUBAR        = 0x2000000;       // canvas
constexpr ULONG SUBMENU        = 0x10000000;      // canvas
constexpr ULONG POPUP          = 0x20000000;      // canvas
constexpr ULONG DLGFIELD       = 0x10000000;      // entry field
constexpr ULONG DIGITS         = 0x20000000;      // entry field
constexpr ULONG HEXDIGITS      = 0x40000000;      // entry field
constexpr ULONG MAINCMD        = 0x80000000;      // entry field
constexpr ULONG OVWS_BTNKIND   = 0x7000000;       // button kind, 3 bits
constexpr int   OVWS_BTNSHIFT  = 24;
constexpr ULONG HELPBUTTON     = 0x8000000;       // button
constexpr ULONG DISMISS        = 0x10000000;      // button
constexpr ULONG DROPMENU       = 0x1000000;       // list box
constexpr ULONG DROPVALUE      = 0x2000000;
constexpr ULONG AUTODROP       = 0x4000000;
constexpr ULONG SPINWRAP       = 0x8000000;
constexpr ULONG CLICKSELECT    = 0x10000000;
constexpr ULONG COUNTFOOTER    = 0x20000000;
constexpr ULONG HOTSELECT      = 0x40000000;
constexpr ULONG ENTERDROP      = 0x80000000;

// Button kinds (style bits 24 to 26 shifted down).
constexpr ULONG OVW_BK_PUSH       = 0;
constexpr ULONG OVW_BK_RADIO      = 1;
constexpr ULONG OVW_BK_CHECK      = 2;
constexpr ULONG OVW_BK_AUTORADIO  = 5;
constexpr ULONG OVW_BK_AUTOCHECK  = 6;
inline ULONG ovwButtonKind(ULONG style) { return (style & OVWS_BTNKIND) >> OVWS_BTNSHIFT; }

// Indexes of the 16-bit window words.
constexpr int OVW_USER_WORD = 0;
constexpr int WINDOW_ID     = 1;
constexpr int X_VALUE       = 2;
constexpr int Y_VALUE       = 3;
constexpr int WINDOW_FLAGS  = 4;
constexpr int GROUP_ID      = 5;
constexpr int OVW_USHORTS   = 6;
constexpr int OVW_ULONGS    = 2;
constexpr int OVW_PTRS      = 2;

// Bits of the WINDOW_FLAGS word.
constexpr USHORT WF_ACTIVE    = 0x02;
constexpr USHORT WF_DISMISSED = 0x10;
constexpr USHORT WF_DROPDELAY = 0x20;
constexpr USHORT WF_SELECTED  = 0x40;
constexpr USHORT WF_MINIMIZED = 0x80;

// Window messages; 1000 and up belong to the application.
enum : ULONG
{
  WM_CREATE = 0, WM_DESTROY, WM_CHAR, WM_COMMAND, WM_CLOSE, WM_QUIT, WM_HELP,
  WM_BORDER, WM_STATUS, WM_PAINT, WM_SETFOCUS, WM_ENABLE, WM_SHOW, WM_ACTIVATE,
  WM_SELECTED, WM_CURSORVIS, WM_MOVE, WM_SIZE, WM_CONTROL, WM_INITDLG,
  WM_MENUSELECT, WM_MENUEND, WM_SETFOOTER, WM_BUTTONDOWN, WM_BUTTONUP,
  WM_BUTTONDBLCLK, WM_STARTDRAG, WM_MOUSEMOVE, WM_SETMARKRECT, WM_HOOKEVENT,  // 29
  WM_FD_FILTER = 100, WM_FD_VALIDATE, WM_FD_ERROR, WM_FD_NEWSPEC, WM_FD_NEWPATH,
  WM_FD_WILDCARD, WM_FD_POPULATED,                                            // 106
  WM_PERFORM_SEARCH = 200, WM_PERFORM_GREP = 201,
  WM_SCREENRESIZE = 999,
  WM_USER = 1000,
};

// WM_CONTROL notifications of the generic behaviour.
constexpr ULONG OVW_CN_MOUSECHOSEN = 1;
constexpr ULONG OVW_CN_LISTFOCUS   = 2;

// Mouse message parameters: mp1 = row << 16 | column, mp2 = kstate << 16 | buttons.
inline void   *ovwMouseMp1(int16_t row, int16_t col)
{
  return (void *)(uintptr_t)(((ULONG)(USHORT)row << 16) | (USHORT)col);
}
inline int16_t ovwMp1Row(void *mp1) { return (int16_t)(USHORT)((uintptr_t)mp1 >> 16); }
inline int16_t ovwMp1Col(void *mp1) { return (int16_t)(USHORT)((uintptr_t)mp1 & 0xFFFF); }

// Size of the hex editor's class data area; the hex editor keeps its record there.
constexpr int OVW_HEXEDIT_DATA = 512;

// The window setup record; ovwCreateWindow keeps its own copy.
struct OVWINDOW
{
  OVRECT  client;              // inside the borders, screen coordinates
  OVRECT  border;              // the whole window, screen coordinates
  BYTE    clientChar;
  BYTE    clientColor;         // colour role, 0 = class default
  BYTE    borderChar;
  BYTE    borderColor;
  ULONG   style;
  ULONG   helpid;
  char   *title;               // not copied: the caller keeps the texts alive
  char   *trhText;
  BYTE    titleColor;
  BYTE    titleFocusColor;
  char   *footer;
  char   *frhText;
  BYTE    footerColor;
  BYTE    footerFocusColor;
  USHORT  focusId;             // dialog frames: control that gets the focus first
  ULONG   result;              // dialog frames: the dialog's result
  ULONG   wclass;
  union                        // class data, by class
  {
    struct { char **lines; } canvas;                   // 1 canvas, 2 static text
    struct { char *text; } stline;                     // 3 static line
    struct
    {
      ULONG        top;
      USHORT       left;
      ULONG        maxTop;
      USHORT       maxLeft;
      OVSCROLLBUF *sbuf;
      char        *statusText;   // OVW_STATUS_SIZE bytes, owned by the window
      BYTE         statusColor;
      ULONG        colorStyle;   // 0-7
    } sb;                                              // 4 scroll buffer
    struct
    {
      int16_t    leftOffset;
      int16_t    maxLeft;
      int16_t    cursorPos;
      int16_t    maxLength;
      int16_t    markCol;
      int16_t    markSize;
      int16_t    reserved;
      OVHISTORY *history;
      char      *buf;
    } ef;                                              // 5 entry field
    struct
    {
      ULONG    topLine;
      int16_t  leftCol;
      ULONG    maxTop;
      int16_t  maxLeft;
      ULONG    markLine;
      int16_t  markCol;
      int16_t  markSize;
      int16_t  markLines;
      char   **lines;
    } tv;                                              // 6 text viewer
    struct { BOOL *value; char *text; } bt;            // 7 button
    struct
    {
      int16_t   cpos;
      BYTE      ccol, icol, cscol, scol, cmcol, mcol, cdcol, dcol;
      OVSELIST *list;
    } lb;                                              // 8 list box
    struct { alignas(8) BYTE data[OVW_HEXEDIT_DATA]; } he;   // 9 hex editor
  };
};

constexpr ULONG OVW_STATUS_SIZE = 512;    // status text buffer of an output window

// The per-window record a handle names; made and freed by window creation only.
struct OVWINBASE
{
  OVWHANDLE  parent;
  OVWHANDLE  owner;
  OVWINDOW  *window;
  ULONG     *acceltable;        // 512 entries, NULL until the first binding
  OVWINPROC  winproc;           // NULL: the default window procedure serves it
  int16_t    cursorCol;         // relative to the client area
  int16_t    cursorRow;
  BOOL       cursorVisible;
  USHORT     us[OVW_USHORTS];
  ULONG      ul[OVW_ULONGS];
  void      *ptr[OVW_PTRS];
  OVRECT     restore;           // border kept for restore after maximise/minimise
  OVWHANDLE  oldFocus;          // focus when this window was made; it gets it back
  void      *savedCells;        // cells under the window (SAVEBITS), NULL when none
  char      *orgFooter;
  OVWHANDLE  next;              // one step up in z-order
  OVWHANDLE  prev;
  OVWHANDLE  self;              // this window's own handle
};

// Drag flags.
constexpr ULONG OVW_DRAG_SIZE = 0x1;
constexpr ULONG OVW_DRAG_MOVE = 0x2;
constexpr ULONG OVW_DRAG_MARK = 0x100;

// Relations of ovwQueryWindow.
constexpr ULONG OVW_QW_NEXT   = 0;
constexpr ULONG OVW_QW_PREV   = 1;
constexpr ULONG OVW_QW_LAST   = 2;
constexpr ULONG OVW_QW_FIRST  = 3;
constexpr ULONG OVW_QW_OWNER  = 4;
constexpr ULONG OVW_QW_PARENT = 5;

// Flags of ovwSetWindowPos.
constexpr ULONG POS_SIZE     = 0x1;
constexpr ULONG POS_MOVE     = 0x2;
constexpr ULONG POS_ABSOLUTE = 0x10000;
constexpr ULONG POS_DELTA    = 0x20000;

// --- windows, classes and the desktop -------------------------------------

OVWHANDLE ovwInitializeDesktop(OVWINDOW *setup, OVWINPROC winproc);
void      ovwTerminateDesktop();
void      ovwSetupWindowData(int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG style,
                             ULONG helpid, BYTE clientChar, BYTE borderChar, BYTE clientColor,
                             BYTE borderColor, BYTE titleColor, BYTE titleFocusColor,
                             BYTE footerColor, BYTE footerFocusColor, const char *title,
                             const char *footer, OVWINDOW *window);
OVWHANDLE ovwCreateWindow(OVWHANDLE parent, ULONG wclass, OVWHANDLE owner, OVWHANDLE after,
                          const OVWINDOW *setup, OVWINPROC winproc);
ULONG     ovwDestroyWindow(OVWHANDLE hwnd);
BOOL      ovwIsWindow(OVWHANDLE hwnd);
OVWHANDLE ovwQueryWindow(OVWHANDLE hwnd, ULONG relation);
OVWINDOW *ovwWindowData(OVWHANDLE hwnd);

// Library-internal: the record a handle names (special values resolved),
// NULL for none.  Constant time.
OVWINBASE *ovwHandle2Base(OVWHANDLE hwnd);

// --- focus, visibility, position and window words -------------------------

ULONG     ovwSetFocus(OVWHANDLE hwnd);
OVWHANDLE ovwFindNextFocus(OVWHANDLE hwnd, BOOL group);
OVWHANDLE ovwFindPrevFocus(OVWHANDLE hwnd, BOOL group);
ULONG     ovwEnableWindow(OVWHANDLE hwnd, BOOL enable);
BOOL      ovwIsWindowEnabled(OVWHANDLE hwnd);
ULONG     ovwShowWindow(OVWHANDLE hwnd, BOOL show);
BOOL      ovwIsWindowVisible(OVWHANDLE hwnd);
BOOL      ovwIsWindowShowing(OVWHANDLE hwnd);
BOOL      ovwIsRectShowing(OVWHANDLE hwnd, const OVRECT *rect);
ULONG     ovwInvalidateWindow(OVWHANDLE hwnd, BOOL border, BOOL children);
ULONG     ovwInvalidateBorder(OVWHANDLE hwnd);
void      ovwInvalidateAll();
void      ovwRefreshScreen();
BOOL      ovwQueryWindowPos(OVWHANDLE hwnd, BOOL border, OVRECT *rect);
BOOL      ovwQueryWindowRect(OVWHANDLE hwnd, BOOL border, OVRECT *rect);
BOOL      ovwSetWindowPos(OVWHANDLE hwnd, OVWHANDLE after, int16_t x, int16_t y, int16_t cx,
                          int16_t cy, ULONG flags);
void      ovwSetChildPos(OVWHANDLE hwnd, int16_t dx, int16_t dy, int16_t dcx, int16_t dcy);
USHORT    ovwQueryWindowUShort(OVWHANDLE hwnd, int index);
BOOL      ovwSetWindowUShort(OVWHANDLE hwnd, int index, USHORT value);
ULONG     ovwQueryWindowULong(OVWHANDLE hwnd, int index);
BOOL      ovwSetWindowULong(OVWHANDLE hwnd, int index, ULONG value);
void     *ovwQueryWindowPtr(OVWHANDLE hwnd, int index);
BOOL      ovwSetWindowPtr(OVWHANDLE hwnd, int index, void *value);
OVWHANDLE ovwWindowFromID(OVWHANDLE parent, USHORT id);

// --- window utilities -----------------------------------------------------

// Enumeration record behind an enumeration handle.
constexpr ULONG OVW_ENUM_MAGIC = 0xFEEDBEEF;
struct OVWENUM
{
  ULONG      magic;
  OVWHANDLE  parent;
  OVWHANDLE  next;
};
typedef OVWENUM *OVWHENUM;

// One piece of a screen line; ovwVisibleLineRegions splits and hides them.
struct OVWLINEREGION
{
  OVRECT          area;           // one line: top == bottom
  ULN64           hidden;
  OVWLINEREGION  *next;
};

OVWHANDLE ovwValidateHandle(OVWHANDLE hwnd, OVWINDOW **data);
OVWHANDLE ovwValidateAndClip(OVWHANDLE hwnd, OVWINDOW **data, BOOL border, OVRECT *clip);
BOOL      ovwIntersectRect(const OVRECT *a, const OVRECT *b, OVRECT *out);
OVWHENUM  ovwBeginEnumWindows(OVWHANDLE parent);
OVWHANDLE ovwGetNextWindow(OVWHENUM henum);
BOOL      ovwEndEnumWindows(OVWHENUM henum);
BOOL      ovwIsChild(OVWHANDLE hwnd, OVWHANDLE parent);
BOOL      ovwIsDescendant(OVWHANDLE hwnd, OVWHANDLE ancestor);
BOOL      ovwIsMinimized(OVWHANDLE hwnd, BOOL ancestors);
void      ovwResetAutoRadioGroup(OVWHANDLE dialog, USHORT group);
OVWHANDLE ovwTopWindowAtPos(int16_t row, int16_t col);
BOOL      ovwInRectangle(int16_t row, int16_t col, const OVRECT *rect);
BOOL      ovwSetCapture(OVWHANDLE hwnd);
OVWHANDLE ovwQueryCapture();
BOOL      ovwOverlappingRect(const OVRECT *a, const OVRECT *b);
void      ovwUniteRect(const OVRECT *a, const OVRECT *b, OVRECT *out);
BOOL      ovwExclusionRectangles(const OVRECT *oldRect, const OVRECT *newRect, OVRECT *out1,
                                 OVRECT *out2);
void      ovwMoveSizeRect(const OVRECT *src, const OVRECT *delta, OVRECT *dst);
// The caller frees every region after the first one (ovwFreeLineRegions).
void      ovwVisibleLineRegions(OVWHANDLE hwnd, OVWLINEREGION *list);
void      ovwFreeLineRegions(OVWLINEREGION *list);

// --- descriptions for traces ----------------------------------------------

const char *ovwMsgDescription(ULONG msg);
const char *ovwKeyDescription(ULONG key);
const char *ovwClassDescription(OVWHANDLE hwnd);
const char *ovwWusDescription(int16_t index);
void        ovwWbsDescription(const char *name, ULONG style);
void        ovwDumpWindows(const char *name);

// --- message queue --------------------------------------------------------

struct OVWQMSG
{
  OVWHANDLE  hwnd;
  ULONG      msg;
  void      *mp1;
  void      *mp2;
};

constexpr ULONG OVW_QUEUE_SIZE = 256;       // holds at most 255 messages

// Mouse keyboard-state and button bits of the message parameters.
constexpr ULONG OVW_MS_MOTION  = 0x0100;

BOOL  ovwGetMsg(OVWQMSG *message);
// TRUE (1) when queued, FALSE (0) when the queue is full.
ULONG ovwPostMsg(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG ovwSendMsg(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG ovwDispatchMsg(OVWQMSG *message);
void  ovwEmptyMsgQueue();
void  ovwDestroyMessages(OVWHANDLE hwnd);
BOOL  ovwQueueMsgPresent(OVWHANDLE hwnd, ULONG msg);

// Where ovwGetMsg takes its input events and asks for waiting keys: the
// terminal reader unless replaced (tests inject events here).  NULL restores
// the terminal reader.
struct OVWINPUTEVENT;
typedef ULONG (*OVW_INPUT_FUNC)(BOOL echo, OVWINPUTEVENT *event);
typedef BOOL  (*OVW_KBHIT_FUNC)();
void  ovwSetInputReader(OVW_INPUT_FUNC reader, OVW_KBHIT_FUNC kbhit);
// TRUE while a reader other than the terminal's gives the input events:
// then the windows need no terminal on standard input to be answered.
BOOL  ovwInputReaderSet();
// The same reader's waiting test and event read, for the abort poll.
BOOL  ovwInputWaiting();
ULONG ovwReadInputEvent(OVWINPUTEVENT *event);

// Keys typed while a command runs, taken off the input by the abort poll:
// ovwGetMsg hands them out, in the order typed, before it reads new input,
// so that lines typed meanwhile run whole after the command.
constexpr size_t OVW_TYPED_KEYS_MAX = 4096;
// FALSE when the queue is full: then every key kept is dropped with a beep,
// so that no line runs cut.
BOOL   ovwTypedKeyAdd(ULONG key);
// Keys that come before those kept; FALSE (nothing added) when they do not fit.
BOOL   ovwTypedKeysFront(const ULONG *keys, size_t count);
size_t ovwTypedKeysPending();
// A question drawn now gets none of the keys typed before it showed.
void   ovwTypedKeysDrop();

// --- parts built elsewhere in the window system ---------------------------

ULONG ovwDefWindowProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
BOOL  ovwTranslateAccel(OVWHANDLE hwnd, OVWQMSG *message);
ULONG ovwSetAccelerator(OVWHANDLE hwnd, ULONG key, ULONG command);
ULONG ovwSaveWindowContent(OVWHANDLE hwnd);
ULONG ovwRestoreWindowContent(OVWHANDLE hwnd, const OVRECT *clip1, const OVRECT *clip2);
ULONG ovwPaintWinStatus(OVWHANDLE hwnd, const char *text, ULONG color);
