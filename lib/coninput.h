// Console input of the Windows build: console input records become key
// codes and mouse events through the console key table.  The records come
// from a console input sink: the Windows build's reads the console, tests
// put their own records in its place (on Linux as well).
#pragma once

#include <cstdint>

#include "lib/keys.h"
#include "lib/ovtypes.h"

// Record types as the console gives them.
constexpr USHORT OV_CON_KEY_EVENT    = 0x01;
constexpr USHORT OV_CON_MOUSE_EVENT  = 0x02;
constexpr USHORT OV_CON_SIZE_EVENT   = 0x04;
constexpr USHORT OV_CON_MENU_EVENT   = 0x08;
constexpr USHORT OV_CON_FOCUS_EVENT  = 0x10;

// Control-key state bits.
constexpr ULONG OV_CON_RIGHT_ALT  = 0x01;
constexpr ULONG OV_CON_LEFT_ALT   = 0x02;
constexpr ULONG OV_CON_RIGHT_CTRL = 0x04;
constexpr ULONG OV_CON_LEFT_CTRL  = 0x08;
constexpr ULONG OV_CON_SHIFT      = 0x10;
constexpr ULONG OV_CON_ENHANCED   = 0x100;

// Mouse event flags.
constexpr ULONG OV_CON_MOUSE_MOVED  = 0x01;
constexpr ULONG OV_CON_DOUBLE_CLICK = 0x02;
constexpr ULONG OV_CON_MOUSE_WHEEL  = 0x04;

// Console input modes of a read.
constexpr ULONG OV_CON_MODE_PROCESSED = 0x01;
constexpr ULONG OV_CON_MODE_WINDOW    = 0x08;
constexpr ULONG OV_CON_MODE_MOUSE     = 0x10;
constexpr ULONG OV_CON_MODE_EXTENDED  = 0x80;   // with Quick Edit clear: Quick Edit off

struct OVCONKEY
{
  BOOL   down;
  USHORT repeat;
  USHORT vkey;
  USHORT scan;
  BYTE   ch;
  ULONG  state;
};

struct OVCONMOUSE
{
  int16_t x;
  int16_t y;
  ULONG   buttons;
  ULONG   state;
  ULONG   flags;
};

struct OVCONRECORD
{
  USHORT type;
  union
  {
    OVCONKEY   key;
    OVCONMOUSE mouse;
    BYTE       raw[16];
  };
};

struct OVCONINSINK
{
  BOOL (*getMode)(ULONG *mode);
  BOOL (*setMode)(ULONG mode);
  BOOL (*read)(OVCONRECORD *record);      // blocks; FALSE when the read fails
  ULONG (*wake)();                        // one focus record into the input; 0 or the error code
  BOOL (*peek)(OVCONRECORD *record);      // the next record, left in the input; FALSE when none waits
};

constexpr int OV_CON_KEYROWS = 123;

// Key codes by row (scan code or character) and column: plain, Shift,
// Ctrl, Alt.
extern const USHORT ovw_winkeystate[OV_CON_KEYROWS][4];

extern const OVCONINSINK ovConPlatformInSink;
const OVCONINSINK *ovConSetInSink(const OVCONINSINK *sink);

// Key code of a key record, 0 when the record gives none.
ULONG ovConTranslateKey(const OVCONKEY *key);

// Key code of a wheel turn.
ULONG ovwMouseEvent2Msg(const OVCONMOUSE *mouse);

// The console input mode of a read (Quick Edit setting, -sigint).
ULONG ovConReadMode(ULONG sysmouse, BOOL sigint);

// The Windows body of ovwGetInputEvent over the sink.
ULONG ovConGetInputEvent(OVWINPUTEVENT *event);

// TRUE when a key, a size or a focus record waits, without blocking and
// without taking it.  Records before it that give no key (releases, Shift
// alone, menu records) are taken, so that they cannot hide a key behind
// them; mouse records too: a reader that is handed no event record skips
// them and would then block until a key came.  The Windows body of kbhit.
BOOL  ovConInputPending();

// The wake-up of a blocked reader (ovwNotifyAsyncInput) over the sink.
void  ovConNotifyAsyncInput();

// The Windows bodies of ovKeyTakeTypeAhead and ovKeyPutBack over the sink:
// the text keys waiting (a paste), Enter as '\r', up to the first key that
// is no text, which goes to the window system's typed keys; and taken
// text put back in front of those keys.
size_t ovConTakeTypeAhead(char *buf, size_t size);
BOOL   ovConPutBack(const char *bytes, size_t length);
