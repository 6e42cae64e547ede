// STAND-IN declarations for the window-system calls the base library makes.
// The window system's own headers replace these as it lands; the names,
// argument orders and results are the ones the library relies on.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"

typedef ULONG OVWHANDLE;

// Rectangle in screen cells, all four edges inclusive.
struct OVRECT
{
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

struct OVWIDGETGROUP;                    // opaque to the library

constexpr OVWHANDLE OVW_DESKTOP = 1;     // the desktop window's handle

// Window messages the library sends.
constexpr ULONG WM_CHAR   = 2;           // mp2 is the key code
constexpr ULONG WM_STATUS = 1001;        // mp1 is a status text

// Button codes of the boxes.
constexpr ULONG OVW_MBID_OK     = 1;
constexpr ULONG OVW_MBID_CANCEL = 2;
constexpr ULONG OVW_MBID_YES    = 6;
constexpr ULONG OVW_MBID_NO     = 7;

// Writes the text on the desktop's top line; nothing visible without a desktop.
void ovwSetDesktopTopLine(const char *text, int color);

// TRUE when the handle names an existing window (1 is the desktop).
BOOL ovwIsWindow(OVWHANDLE hwnd);

// Selects colour scheme 1..7 (or a letter, 200 next, 201 previous, 0 query);
// copies the name out when name is not NULL; returns the previous scheme.
ULONG ovwColorScheme(ULONG scheme, char *name);

// TRUE when top <= bottom and left <= right; with fix, puts them in order.
BOOL ovwNormalRect(BOOL fix, OVRECT *rect);

// Visible length of a string of length characters drawn at (row, col)
// inside clip (NULL: all of it); *offset counts the characters cut at the left.
int16_t ovwCalculateStringClip(int16_t row, int16_t col, int16_t length,
                               const OVRECT *clip, int16_t *offset);

// Delivers a message to a window at once; the window procedure's result,
// 206 when the handle names no window.
ULONG ovwSendMsg(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Modal message box; the code of the button pressed (OVW_MBID_...).
ULONG ovwMessageBoxWidgets(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *widgets,
                           const char *text, const char *title, ULONG helpid, ULONG style);

// Modal prompt with one entry field over buffer (default in, answer out);
// 1 OK, 2 Cancel, 206 without a desktop.
ULONG ovwPromptBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *widgets,
                   const char *message, const char *title, ULONG helpid, ULONG style,
                   ULONG length, char *buffer);

// Symbolic name of a key code, for display and traces.
const char *ovwKeyDescription(ULONG key);

// STAND-IN controls, so that callers of the boxes can be exercised before
// the window system exists: the button every box answers with (Cancel at
// start) and a copy of the text the last box showed.
extern ULONG ovwStandinBoxAnswer;
extern char  ovwStandinLastText[1024];
