// Hex editor control: a window (class 9) that shows up to nine consecutive
// buffers ("items") of an application object as hexadecimal pairs and
// ASCII, lets the user change the bytes of the middle ("current") one, and
// asks the application's callback to move that ring of buffers, search,
// write back and open alternate views.  The control never allocates or
// frees item buffers.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// One item of the ring; owned by the application.
struct OVHEXEDBUF
{
  BYTE   *data;          // NULL when the item is not available
  ULN64   offset;        // byte offset of data[0] within the whole object
  ULONG   size;          // valid bytes in data, 0 when not available
  USHORT  bps;           // bytes per sector, for the relative sector shown
  char    desc[512];     // one-line description, shown on the bottom line
};

struct OVHEXEDIT;

// The application callback: (code 0-19, the control's copy of the record).
typedef ULONG (*OVHE_FUNC)(ULONG code, OVHEXEDIT *he);

// Callback codes.
enum : ULONG
{
  OVHE_CB_DECIMAL  = 0,          // descriptions rewritten for the number form
  OVHE_CB_INITIAL  = 1,          // reload at the start item and position
  OVHE_CB_NEXT4    = 2,          // ring forward by 4 .. 1 (codes 2 .. 5)
  OVHE_CB_NEXT3    = 3,
  OVHE_CB_NEXT2    = 4,
  OVHE_CB_NEXT     = 5,
  OVHE_CB_PREV     = 6,          // ring back by 1 .. 4 (codes 6 .. 9)
  OVHE_CB_PREV2    = 7,
  OVHE_CB_PREV3    = 8,
  OVHE_CB_PREV4    = 9,
  OVHE_CB_TOSTART  = 10,
  OVHE_CB_TOEND    = 11,
  OVHE_CB_GOTO     = 12,
  OVHE_CB_FIND     = 13,
  OVHE_CB_FINDNEXT = 14,
  OVHE_CB_WRITE    = 15,         // 0 = written or nothing to do
  OVHE_CB_APPEND   = 16,         // 217 = ring reloaded
  OVHE_CB_DELLAST  = 17,
  OVHE_CB_TRUNCATE = 18,
  OVHE_CB_ALTVIEW  = 19,         // 9 = leave the hex editor as well
};

constexpr ULONG OVHE_RELOADED  = 217;
constexpr ULONG OVHE_LEAVE_ALL = 9;

// Flags of OVHEXEDIT.flags.
constexpr ULONG OVHE_SIZEABLE = 0x2000;
constexpr ULONG OVHE_MAXIMIZE = 0x4000;

// Fixed ids and help ids.
constexpr USHORT OVHE_CONTROL_ID  = 0xFF80;
constexpr ULONG  OVHE_HELP_DIALOG = 900800;
constexpr ULONG  OVHE_HELP_CTRL   = 900810;

// The record shared by the application and the control.  The control keeps
// its own copy in its window's class data: pointers are shared, the plain
// values change only in that copy, which is also what the callback gets.
struct OVHEXEDIT
{
  int32_t      posCurBuf;       // first shown byte, relative to curr->data[0]
  int32_t      posCursor;       // cursor, relative to posCurBuf, row-major
  USHORT       hexLowNibble;    // 1: cursor on the low nibble
  USHORT       rows;            // data rows (0 in the caller's record: derive)
  USHORT       cols;            // bytes a row (0 in the caller's record: derive)
  USHORT       initRows;
  USHORT       initCols;
  ULN64        autoSize;        // rows and columns follow the window size
  ULN64        asciiArea;       // cursor in the ASCII area
  ULN64        decimal;         // positions shown in decimal
  OVHEXEDBUF  *pre4;
  OVHEXEDBUF  *pre3;
  OVHEXEDBUF  *pre2;
  OVHEXEDBUF  *prev;
  OVHEXEDBUF  *curr;            // never NULL while the control lives
  OVHEXEDBUF  *next;
  OVHEXEDBUF  *nex2;
  OVHEXEDBUF  *nex3;
  OVHEXEDBUF  *nex4;
  BYTE        *diff;            // the current item as it was when it became current
  ULONG        diffSize;
  ULONG        currCrc;
  int32_t      markStart;       // relative to the item whose offset is markBase
  int32_t      markSize;        // 0 = no mark
  ULN64        markBase;
  ULN64        markDump;        // whole-line mark, copied as a hex dump
  void        *userData;
  OVHE_FUNC    callback;        // may be NULL
  ULONG        flags;           // OVHE_SIZEABLE, OVHE_MAXIMIZE
  USHORT       startView;       // alternate view opened at start, 0 none
  char         viewName[32];    // shown in the footer after "F2="
};
static_assert(sizeof(OVHEXEDIT) <= OVW_HEXEDIT_DATA, "the record lives in the class data");

// Registers the control's help text (base 900800); TRUE.
BOOL  ovwInitHexeditDialogs();

// Runs the modal hex editor dialog over the record; the dialog's result,
// 206 without a desktop or without a current buffer.
ULONG ovwHexEditor(OVWHANDLE parent, OVWHANDLE owner, OVHEXEDIT *he, const char *title,
                   ULONG helpid);

// The control's copy of the record, NULL for a window of another class.
OVHEXEDIT *ovwHexEditData(OVWHANDLE hwnd);

// Takes the change-tracking copy (CRC-32 and DIFF bytes) of the current item.
void  ovtHexEditPrepareBuf(OVHEXEDIT *he);

// Moves the ring so that target (relative to the current item) falls into
// the new current item; TRUE when moved.
BOOL  ovwHexEditPrevBuf(OVHEXEDIT *he, int32_t target);
BOOL  ovwHexEditNextBuf(OVHEXEDIT *he, int32_t target);

// TRUE when the current item has data and its CRC-32 differs from currCrc.
BOOL  ovwHexEditChanged(const OVHEXEDIT *he);

// The control's window procedure.
ULONG ovwHexEditWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Paints the whole control; redraws only the cursor cells and position texts.
void  ovwPaintHexEdit(OVWHANDLE hwnd);
void  ovwHexEditShowCursor(OVWHANDLE hwnd, BOOL show, BOOL changed, OVHEXEDIT *he);

// Mark, fill and clipboard keys: TRUE when the key was one of them.
// *result is the repaint result or 0.
BOOL  ovwHexEditMarkKey(OVWHANDLE hwnd, OVHEXEDIT *he, ULONG key, ULONG *result);
// The drag mark (WM_SETMARKRECT); rect in screen cells.
ULONG ovwHexEditSetMarkRect(OVWHANDLE hwnd, OVHEXEDIT *he, const OVRECT *rect);

// Clipboard texts of the current item: a hex dump, or the marked bytes as
// ASCII or hexadecimal pairs.  The caller frees the text (OvFreeMemory);
// NULL when memory is short.  *shown counts the bytes written as pairs.
char *ovwHdump2MemHE(const OVHEXEDIT *he, const char *title, ULONG *shown);
char *ovwSaveToMemHE(const OVHEXEDIT *he);
// Stores the clipboard-style text at the cursor or the mark; the bytes stored.
// *atMark tells which destination was used.
ULONG ovwPasteDataHE(OVHEXEDIT *he, const char *text, BOOL *atMark);

// How long a clipboard status text stays before the loop goes on (ms).
extern ULONG ovwHexEditStatusWait;
