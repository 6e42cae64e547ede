// The console's own input buffer as the input sink, on the standard input
// handle fetched by the first use.
#include "lib/winapi.h"

#include "lib/coninput.h"
#include "lib/print.h"


#include <cstring>

static HANDLE ovConIn = INVALID_HANDLE_VALUE;

static HANDLE ovConInHandle()
{
  if (ovConIn == INVALID_HANDLE_VALUE)
  {
    ovConIn = GetStdHandle(STD_INPUT_HANDLE);
  }
  return ovConIn;
}

static BOOL ovConGetMode(ULONG *mode)
{
  DWORD m = 0;
  BOOL  ok = GetConsoleMode(ovConInHandle(), &m);
  *mode = m;
  return ok;
}

// Standard input is a console, not a file or a pipe, when its mode can be read.
BOOL ovInputFromTerminal()
{
  ULONG mode = 0;
  return ovConGetMode(&mode);
}

static BOOL ovConSetMode(ULONG mode)
{
  return SetConsoleMode(ovConInHandle(), mode);
}

static void ovConFill(OVCONRECORD *r, const INPUT_RECORD &ir)
{
  r->type = ir.EventType;
  switch (ir.EventType)
  {
    case KEY_EVENT:
      r->key.down   = ir.Event.KeyEvent.bKeyDown;
      r->key.repeat = ir.Event.KeyEvent.wRepeatCount;
      r->key.vkey   = ir.Event.KeyEvent.wVirtualKeyCode;
      r->key.scan   = ir.Event.KeyEvent.wVirtualScanCode;
      r->key.ch     = (BYTE)ir.Event.KeyEvent.uChar.AsciiChar;
      r->key.state  = ir.Event.KeyEvent.dwControlKeyState;
      break;
    case MOUSE_EVENT:
      r->mouse.x       = ir.Event.MouseEvent.dwMousePosition.X;
      r->mouse.y       = ir.Event.MouseEvent.dwMousePosition.Y;
      r->mouse.buttons = ir.Event.MouseEvent.dwButtonState;
      r->mouse.state   = ir.Event.MouseEvent.dwControlKeyState;
      r->mouse.flags   = ir.Event.MouseEvent.dwEventFlags;
      break;
    default:
      memcpy(r->raw, &ir.Event, sizeof(r->raw));
      break;
  }
}

static BOOL ovConRead(OVCONRECORD *r)
{
  INPUT_RECORD ir;
  DWORD        n = 0;

  if (!ReadConsoleInputA(ovConInHandle(), &ir, 1, &n) || n != 1)
  {
    return FALSE;
  }
  ovConFill(r, ir);
  return TRUE;
}

static ULONG ovConWake()
{
  INPUT_RECORD ir = {};
  DWORD        n  = 0;

  ir.EventType = FOCUS_EVENT;
  return WriteConsoleInputA(ovConInHandle(), &ir, 1, &n) ? 0 : GetLastError();
}

// Standard input that is no console (a pipe, a file) has no records to
// look at: nothing is typed there.
static BOOL ovConPeek(OVCONRECORD *r)
{
  INPUT_RECORD ir;
  DWORD        n = 0;
  DWORD        m = 0;

  if (!GetConsoleMode(ovConInHandle(), &m) || !PeekConsoleInputA(ovConInHandle(), &ir, 1, &n) || (n != 1))
  {
    return FALSE;
  }
  ovConFill(r, ir);
  return TRUE;
}

const OVCONINSINK ovConPlatformInSink = {ovConGetMode, ovConSetMode, ovConRead, ovConWake, ovConPeek};
