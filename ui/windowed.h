// Windowed mode: the desktop with its output window and command entry
// field, the message loop, and what every dialog asks before it opens.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

constexpr USHORT QRN_ENTRY_ID    = 201;     // window id of the command entry field
constexpr USHORT QRN_OUTPUT_ID   = 202;     // window id of the output window
constexpr ULONG  QRN_HELP_DESK   = 2300;
constexpr ULONG  QRN_HELP_ENTRY  = 2320;
constexpr ULONG  QRN_HELP_OUTPUT = 2330;
constexpr ULONG  QRN_TITLE_SIZE  = 512;

extern char      app_Title[QRN_TITLE_SIZE];
extern OVWHANDLE desktop;
extern OVWHANDLE sbufwin;
extern OVWHANDLE entrwin;
extern const char stattxt[];

// Runs windowed mode with the start-up command; the anchor's last result.
ULONG qrnWindowed(char *command);
ULONG qrnEntryWindowProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
// TRUE when a desktop exists and prompting is allowed (not -P-).
BOOL  qrnDialogAppropriate();
// Keeps the title (at most 511 characters) and shows it as the terminal's
// title when the output is a terminal.
void  qrnSetAppWindowTitle(const char *title);
// The title as the terminal gets it: control characters become '?'.
void  qrnTerminalTitle(const char *title, char *shown, size_t size);

// The built-in help sections (main windows, menu system, confirmations).
void  qrnRegisterWindowedHelp();
