// Message and prompt boxes: the ready-made modal dialogs that any part of
// the program opens with one call, and the set-up of the standard dialogs.
#pragma once

#include "lib/deskcalls.h"
#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"
#include "lib/window/widgetdlg.h"

// Buttons: the window id of each is the value the box returns.
constexpr ULONG OVW_MB_OK = 1, OVW_MB_CANCEL = 2, OVW_MB_ABORT = 3, OVW_MB_RETRY = 4,
                OVW_MB_IGNORE = 5, OVW_MB_YES = 6, OVW_MB_NO = 7, OVW_MB_HELP = 8,
                OVW_MB_ENTER = 9, OVW_MB_FAIL = 10;

// The same codes by the names the library's questions use (lib/deskcalls.h).
static_assert(OVW_MBID_OK == OVW_MB_OK && OVW_MBID_CANCEL == OVW_MB_CANCEL && OVW_MBID_YES == OVW_MB_YES &&
              OVW_MBID_NO == OVW_MB_NO);

// Message-box flags: bits 0-3 the button set, bits 4-7 a wide box.
constexpr ULONG OVW_MB_SETMASK   = 0x000F;
constexpr ULONG OVW_MB_WIDE      = 0x00F0;
constexpr ULONG OVW_MB_DEFAULT2  = 0x0100;
constexpr ULONG OVW_MB_DEFAULT3  = 0x0200;
constexpr ULONG OVW_MB_HELPBTN   = 0x1000;
constexpr ULONG OVW_MB_MOVEABLE  = 0x2000;
constexpr ULONG OVW_MB_HCENTER   = 0x4000;
constexpr ULONG OVW_MB_VCENTER   = 0x8000;
// Prompt-box flags.
constexpr ULONG OVW_PB_DIGITS    = 0x0100;
constexpr ULONG OVW_PB_HEXDIGITS = 0x0200;

// Fixed window ids.
constexpr USHORT OVW_MB_TEXTVIEW = 0xFF11;
constexpr USHORT OVW_PB_TEXTVIEW = 0xFF21;
constexpr USHORT OVW_PB_ENTRY    = 0xFF22;

// Default help ids of the boxes.
constexpr ULONG OVW_HELP_MSGBOX = 900100;
constexpr ULONG OVW_HELP_PROMPT = 900200;

// Remembered directories of the file dialogs (Open, Save as, Select Directory).
constexpr ULONG OVW_FD_PATH_SIZE = 1024;
extern char ovwFdOpenPath[OVW_FD_PATH_SIZE];
extern char ovwFdSavePath[OVW_FD_PATH_SIZE];
extern char ovwFdDirPath[OVW_FD_PATH_SIZE];

// Once per desktop: generic widgets, the controls' help text, the
// critical-error setting of -F- and the remembered paths; TRUE.
BOOL  ovwInitStandardDialogs();
void  ovwTermStandardDialogs();

// Modal message box: the id of the button that ended it, 2 for Esc, 1 for
// F4, 206 without a desktop.  An optional widget group is shown above the text.
ULONG ovwMessageBoxWidgets(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group,
                           const char *text, const char *title, ULONG helpid, ULONG flags);
ULONG ovwMsgBoxDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Modal prompt box over buffer (initial value in, edited value out; length
// bytes including the terminator): 2 when cancelled, 206 without a desktop,
// any other value accepted.
ULONG ovwPromptBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                   const char *title, ULONG helpid, ULONG flags, ULONG length, char *buffer);
ULONG ovwPromptDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
