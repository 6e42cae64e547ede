// Console screen of the Windows build: the OvWinCon helpers, the ANSI
// interpreter behind OvPrint, and the drawing of the window system straight
// into the console screen buffer.  All of it goes through a console sink:
// the Windows build's sink is the console itself, tests put a recording
// one in its place (on Linux as well, where the default sink has no
// console and every call does nothing).
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"
#include "lib/screen.h"

struct OVRECT;

// What the console's screen-buffer query gives; queried fresh every time.
struct OVWINCONINFO
{
  int16_t cols;        // buffer size
  int16_t rows;
  int16_t curX;        // cursor, buffer coordinates
  int16_t curY;
  USHORT  attr;        // current text attribute
  int16_t left;        // visible window rectangle
  int16_t top;
  int16_t right;
  int16_t bottom;
  int16_t maxX;        // largest possible window
  int16_t maxY;
};

struct OVWINCONSINK
{
  BOOL (*info)(OVWINCONINFO *info);
  void (*setCursor)(int16_t x, int16_t y);
  void (*setAttr)(USHORT attr);
  void (*write)(const char *text, ULONG length);          // at the cursor, current attribute
  void (*writeChars)(int16_t x, int16_t y, const char *text, ULONG length);   // attributes kept
  void (*writeCells)(int16_t x, int16_t y, const OVCELL *cells, ULONG count);
  void (*readCells)(int16_t x, int16_t y, OVCELL *cells, ULONG count);
  void (*fillChar)(int16_t x, int16_t y, ULONG count, char ch);
  void (*fillAttr)(int16_t x, int16_t y, ULONG count, USHORT attr);
  void (*cursorInfo)(BOOL visible, ULONG percent);
};

// The platform's own sink (a console on Windows, none elsewhere).
extern const OVWINCONSINK ovWinConPlatformSink;

// Puts a sink in place, NULL the platform's; returns the one it replaces.
const OVWINCONSINK *ovWinConSetSink(const OVWINCONSINK *sink);

BOOL OvWinConBufferInfo(OVWINCONINFO *info);
void OvWinConShowBufferInfo();
void OvWinConSetForeground(BYTE colour);
void OvWinConSetBackground(BYTE colour);
void OvWinConSetAttribute(USHORT attr);
void OvWinConSetCursor(int x, int y);
void OvWinConClearScreen();
void OvWinConClearToEol();
void OvWinConWriteChar(char ch);
void OvWinConWriteString(const char *text, ULONG length);

// Writes a zero-terminated text, turning its escape sequences into console
// calls.
void        OvWinConAnsiWrite(const char *text);
const char *OvWinConAnsiEscape(const char *esc);
const char *OvWinConAnsiCursor(const char *p, BOOL *invalid);
const char *OvWinConAnsiParams(const char *p, BOOL *invalid);

// Drawing of the screen interface, in window coordinates (the visible
// window's left and top are added): the Windows screen bodies call these.
void    ovWinScrDrawCharString(int16_t row, int16_t col, const OVRECT *clip, const char *text);
void    ovWinScrDrawCharStrCol(int16_t row, int16_t col, const OVRECT *clip, const char *text,
                               BYTE attr);
void    ovWinScrDrawCellString(int16_t row, int16_t col, const OVRECT *clip, const OVCELL *cells,
                               int16_t count, ULONG flags);
void    ovWinScrReadCellString(int16_t row, int16_t col, OVCELL *buffer, int16_t count);
void    ovWinScrFillRectangle(const OVRECT *rect, USHORT cell);
int16_t ovWinScrCols();
int16_t ovWinScrRows();
int16_t ovWinScrCursorCol();
int16_t ovWinScrCursorRow();
void    ovWinScrSetCursorPos(int16_t row, int16_t col);
void    ovWinScrSetCursorStyle(BOOL visible, BOOL insert);
int16_t ovWinScrVisibleLines();
int16_t ovWinScrVisibleCols();

// The attribute a cell is drawn with, after the palette and the drawing
// flags (OVW_DRAW_...).
BYTE ovWinConMapAttr(BYTE attr, ULONG flags, ULONG colors);

#ifdef _WIN32
// Fetches and keeps the standard output handle; FALSE (with a message on
// standard error) when the system gives the invalid handle.
BOOL OvWinConStdOutHandle();
// TRUE when standard output is a console screen buffer.
BOOL ovWinConIsConsole();
#endif
