// The window system's boxes, repaint and colour schemes, as the library's
// questions, tracing, command runner and screen set-up reach them from
// below.  Each part of the window system fills its slots when it is linked
// in; while a slot is empty the call answers as the window system does
// without a desktop.
#pragma once

#include "lib/ovtypes.h"
#include "lib/winrect.h"

struct OVWIDGETGROUP;                    // the window system's widget groups, opaque here

// The button ids a box returns, by the names the library's questions use.
constexpr ULONG OVW_MBID_OK = 1, OVW_MBID_CANCEL = 2, OVW_MBID_YES = 6, OVW_MBID_NO = 7;

struct OVWINDOWCALLS
{
  ULONG (*messageBox)(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                      const char *title, ULONG helpid, ULONG flags);
  ULONG (*promptBox)(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                     const char *title, ULONG helpid, ULONG flags, ULONG length, char *buffer);
  void  (*focusChar)(ULONG key);                  // a typed key to the window with the focus
  BOOL  (*isWindow)(OVWHANDLE hwnd);
  void  (*invalidateAll)();
  void  (*desktopTopLine)(const char *text, int color);
  ULONG (*colorScheme)(ULONG scheme, char *name);
};

extern OVWINDOWCALLS ovWindowCalls;

// The calls through the table: 206 (no desktop) from the boxes, FALSE from
// isWindow, 0 from colorScheme and nothing done by the others when empty.
ULONG ovMessageBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                   const char *title, ULONG helpid, ULONG flags);
ULONG ovPromptBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                  const char *title, ULONG helpid, ULONG flags, ULONG length, char *buffer);
void  ovFocusChar(ULONG key);
BOOL  ovIsWindow(OVWHANDLE hwnd);
void  ovInvalidateAll();
void  ovDesktopTopLine(const char *text, int color);
ULONG ovColorScheme(ULONG scheme, char *name);
