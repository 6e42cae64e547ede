// Window painting: the cells under a window, borders with their titles,
// footers, marks and shadow, whole windows (client area by class, border,
// status line), the output window's status line and progress field, the
// desktop's top-line field, and the drawing operations in client
// coordinates that all painting goes through.
#pragma once

#include "lib/ovtypes.h"
#include "lib/screen.h"
#include "lib/window/ovwindow.h"

// Line characters: positions within a set of twelve.
enum : int
{
  OVW_LC_LEFT = 0, OVW_LC_TOPLEFT, OVW_LC_TITLE, OVW_LC_TOPRIGHT, OVW_LC_RIGHT,
  OVW_LC_BOTLEFT, OVW_LC_FOOTER, OVW_LC_BOTRIGHT, OVW_LC_LBRACKET, OVW_LC_RBRACKET,
  OVW_LC_LSIDE, OVW_LC_RSIDE, OVW_LC_SETSIZE,
};

// Sets within a line string.
constexpr int OVW_SET_NORMAL   = 0;
constexpr int OVW_SET_FOCUS    = 1;
constexpr int OVW_SET_ACTIVE   = 2;
constexpr int OVW_SET_SELECTED = 3;

// Default roles of the status areas.
constexpr BYTE OVW_ROLE_SBLINE     = 61;   // 62 with focus
constexpr BYTE OVW_ROLE_SBTEXT     = 63;   // 64 with focus
constexpr BYTE OVW_ROLE_PROGRESS   = 65;
constexpr BYTE OVW_ROLE_DESKTOPTOP = 68;

constexpr size_t OVW_LINEBUF = 1024;

// The 48-character string of a built-in line style (0-3) for code page 437
// or another one.
const char *ovwLineString(ULONG style, BOOL cp437);

ULONG ovwSaveWindowContent(OVWHANDLE hwnd);
ULONG ovwRestoreWindowContent(OVWHANDLE hwnd, const OVRECT *clip1, const OVRECT *clip2);
void  ovwPaintBorder(OVWHANDLE hwnd, BOOL focus);
void  ovwPaintShadow(OVWHANDLE hwnd);
ULONG ovwPaintWindow(OVWHANDLE hwnd, BOOL border);
ULONG ovwPaintWinStatus(OVWHANDLE hwnd, const char *text, ULONG color);
void  ovwSetSbviewStatus(const char *text, ULONG color);
void  ovwDefaultStatusShow(BOOL on);
// Writes the text on the desktop's top line in the colour role; nothing
// visible without a desktop.
void  ovwSetDesktopTopLine(const char *text, int color);

void  ovwDrawCharString(OVWHANDLE hwnd, int16_t row, int16_t col, const char *text);
void  ovwDrawCharStrCol(OVWHANDLE hwnd, int16_t row, int16_t col, const char *text, BYTE attr);
void  ovwDrawCellString(OVWHANDLE hwnd, int16_t row, int16_t col, const OVCELL *cells,
                        int16_t count);
void  ovwFillClientWindow(OVWHANDLE hwnd, USHORT cell);
void  ovwSetCursorPos(OVWHANDLE hwnd, int16_t row, int16_t col);
void  ovwSetCursorStyle(OVWHANDLE hwnd, BOOL insert);
