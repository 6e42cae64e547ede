// Terminal screen for the Unix builds: a virtual cell buffer that all
// drawing writes to, and an update that sends only the cells the terminal
// does not show yet, with cursor moves, colour strings and switches into
// and out of the line-drawing character set.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"
#include "lib/winrect.h"

// One cell: character, then PC text attribute (bits 0-3 foreground,
// bits 4-7 background).
struct OVCELL
{
  BYTE ch;
  BYTE attr;
};
static_assert(sizeof(OVCELL) == 2);

struct OVSCREENBUF
{
  int16_t  cols;
  int16_t  rows;
  OVCELL  *cells;          // cols * rows, row by row
};

// Drawing flags of ovwScrDrawCellString.
constexpr ULONG OVW_DRAW_INVERT    = 1;
constexpr ULONG OVW_DRAW_HIGHLIGHT = 2;
constexpr ULONG OVW_DRAW_BLUEBG    = 4;

constexpr int OV_UX_TERMCAP_SIZE = 64;
constexpr int OV_UX_MAX_COLS     = 768;

extern OVSCREENBUF virtualScreen;
extern OVSCREENBUF displayScreen;
extern const BYTE  chTransGeneric[256];
extern const BYTE  chTransConsole[256];
extern const BYTE *ovUxTransTable;
extern char ovUxTermCap_eA[OV_UX_TERMCAP_SIZE];   // prepare the alternate set, sent once
extern char ovUxTermCap_as[OV_UX_TERMCAP_SIZE];   // alternate set on
extern char ovUxTermCap_ae[OV_UX_TERMCAP_SIZE];   // alternate set off
extern char ovUxTermCap_My[OV_UX_TERMCAP_SIZE];   // mouse reporting on
extern char ovUxTermCap_Mn[OV_UX_TERMCAP_SIZE];   // mouse reporting off

// Mouse reports only while something reads them, and only to a terminal:
// at the line-mode prompt a click would become command text.
void OvMouseReporting(BOOL on);

// Mouse reporting off and the cursor shown, async-signal-safe.
void ovScreenSignalRestore();

// Set-up: terminal type, size, both buffers; 0 or rc_alloc_error.
[[nodiscard]] ULONG OvScreenInitialize();
ULONG   OvScreenTerminate();

int16_t OvScreenCols();
int16_t OvScreenRows();
int16_t OvCursorCol();
int16_t OvCursorRow();
void    OvSetCursorPos(int16_t row, int16_t col);
void    OvSetCursorStyle(BOOL visible);
void    OvSetBrightBgMode(BOOL flag);             // nothing to do on Unix

void ovwScrDrawCharString(int16_t row, int16_t col, const OVRECT *clip, const char *text);
void ovwScrDrawCharStrCol(int16_t row, int16_t col, const OVRECT *clip, const char *text,
                          BYTE attr);
void ovwScrDrawCellString(int16_t row, int16_t col, const OVRECT *clip, const OVCELL *cells,
                          int16_t count, ULONG flags);
void ovwScrReadCellString(int16_t row, int16_t col, OVCELL *buffer, int16_t count);
void ovwScrShadowRectangle(const OVRECT *rect);
// A shadowed cell: dark grey on black, a bright foreground dimmed.
inline BYTE ovScrShadowAttr(BYTE attr)
{
  int f = attr & 0x0F;
  return (BYTE)((f == 0 || f == 7 || f == 8) ? 0x08 : (f & 7));
}
void ovwScrFillRectangle(const OVRECT *rect, USHORT cell);
int16_t ovwScrVisibleLines();
int16_t ovwScrVisibleCols();

// 0 defers output and returns the new nesting level; non-zero ends one
// deferral and, at level 0, sends the differences.
int  OvUnixUpdateScreen(int flag);
BOOL OvUnixScreenSizeInValid();
void OvUnixClearTerminal();

// The steps of OvScreenInitialize, also used on a resize.
void  OvUnixInitializeDisplay();
void  OvUnixGetScreenSize(int16_t *cols, int16_t *rows);
ULONG OvUnixAllocScrBuffers(int16_t cols, int16_t rows);
void  OvUnixSetCursorPos(int16_t row, int16_t col);

// Descriptor the screen writes to (standard output unless a test or a
// benchmark points it elsewhere); returns the previous one.
int   ovUxSetOutputFd(int fd);
// Sends what the screen buffered to its descriptor.
void  ovUxFlush();
