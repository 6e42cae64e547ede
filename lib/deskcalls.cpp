// The library's table of window-system calls and the calls through it.
#include "lib/deskcalls.h"

// Forwards window-system calls through one shared table of function pointers. The slot is tested
// at the time of each call, so an empty one gives a fixed answer instead of a jump through null.
// The table is zeroed before constructors of static objects run, so start-up code can fill its
// slots in whatever order it is linked.
OVWINDOWCALLS ovWindowCalls = {};

// Differs from the button ids 1, 2, 6 and 7, so a caller can tell it from an answer.
static constexpr ULONG OV_NO_DESKTOP = 206;

ULONG ovMessageBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                   const char *title, ULONG helpid, ULONG flags)
{
  return (ovWindowCalls.messageBox != nullptr)
             ? ovWindowCalls.messageBox(parent, owner, group, text, title, helpid, flags)
             : OV_NO_DESKTOP;
}

ULONG ovPromptBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *group, const char *text,
                  const char *title, ULONG helpid, ULONG flags, ULONG length, char *buffer)
{
  return (ovWindowCalls.promptBox != nullptr)
             ? ovWindowCalls.promptBox(parent, owner, group, text, title, helpid, flags, length, buffer)
             : OV_NO_DESKTOP;
}

void ovFocusChar(ULONG key)
{
  if (ovWindowCalls.focusChar != nullptr)
  {
    ovWindowCalls.focusChar(key);
  }
}

BOOL ovIsWindow(OVWHANDLE hwnd)
{
  return (ovWindowCalls.isWindow != nullptr) ? ovWindowCalls.isWindow(hwnd) : FALSE;
}

void ovInvalidateAll()
{
  if (ovWindowCalls.invalidateAll != nullptr)
  {
    ovWindowCalls.invalidateAll();
  }
}

void ovDesktopTopLine(const char *text, int color)
{
  if (ovWindowCalls.desktopTopLine != nullptr)
  {
    ovWindowCalls.desktopTopLine(text, color);
  }
}

ULONG ovColorScheme(ULONG scheme, char *name)
{
  return (ovWindowCalls.colorScheme != nullptr) ? ovWindowCalls.colorScheme(scheme, name) : 0;
}
