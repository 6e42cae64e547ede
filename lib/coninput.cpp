// Console input records to key codes and mouse events: the key table, the
// wheel, the Quick Edit and Ctrl-C modes of a read, and the wake-up record.
#include "lib/coninput.h"

#include <array>
#include <cstring>
#include <vector>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/dump.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/typeahead.h"
#include "lib/strings.h"

namespace {

using KeyTable = std::array<std::array<USHORT, 4>, OV_CON_KEYROWS>;

// Every row not set below holds its own index in all four columns.
constexpr KeyTable ovConMakeKeyTable()
{
  KeyTable t{};
  for (int i = 0; i < OV_CON_KEYROWS; i++)
  {
    t[i] = {(USHORT)i, (USHORT)i, (USHORT)i, (USHORT)i};
  }
  auto row = [&t](int r, USHORT plain, USHORT shift, USHORT ctrl, USHORT alt) {
    t[r] = {plain, shift, ctrl, alt};
  };
  // Esc by its scan code: wine's terminal console gives it without its
  // character, and index 1 would otherwise read as Ctrl+A.
  row(1, 27, 27, 27, 27);
  row(8, 8, 8, 8, 270);
  row(9, 9, 271, 9, 9);
  row(13, 13, 13, 10, 284);
  row(15, 15, 15, 404, 15);
  row(28, 13, 13, 10, 284);
  row(39, 39, 39, 39, 296);
  row(44, 44, 44, 44, 307);
  row(45, 45, 45, 31, 386);
  row(46, 46, 46, 46, 308);
  row(47, 47, 47, 47, 309);
  row(48, 48, 48, 48, 385);
  for (int d = 1; d <= 9; d++)
  {
    USHORT c = (USHORT)('0' + d);
    row('0' + d, c, c, (d == 2) ? 259 : (d == 6) ? 30 : c, (USHORT)(375 + d));
  }
  for (int f = 0; f < 10; f++)
  {
    row(59 + f, (USHORT)(315 + f), (USHORT)(340 + f), (USHORT)(350 + f), (USHORT)(360 + f));
  }
  row(71, 327, 71, 375, 407);
  row(72, 328, 72, 397, 408);
  row(73, 329, 73, 388, 409);
  row(75, 331, 75, 371, 411);
  row(77, 333, 77, 372, 413);
  row(79, 335, 79, 373, 415);
  row(80, 336, 80, 401, 416);
  row(81, 337, 81, 374, 417);
  row(82, 338, 82, 402, 418);
  row(83, 339, 83, 403, 419);
  row(87, 389, 391, 393, 395);
  row(88, 390, 392, 394, 396);
  row(91, 91, 91, 27, 282);
  row(92, 92, 92, 28, 299);
  row(93, 93, 93, 29, 283);
  row(96, 96, 96, 96, 297);
  // Alt with a letter: 256 + the PC scan code of the letter key.
  constexpr USHORT altLetter[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279, 292, 293, 294, 306,
                                    305, 280, 281, 272, 275, 287, 276, 278, 303, 273, 301, 277, 300};
  for (int i = 0; i < 26; i++)
  {
    row('a' + i, (USHORT)('a' + i), (USHORT)('A' + i), (USHORT)('a' + i), altLetter[i]);
  }
  return t;
}

constexpr KeyTable ovConKeys = ovConMakeKeyTable();

const OVCONINSINK *ovConInSink = &ovConPlatformInSink;
BOOL               ovConReaderStarted = FALSE;

inline BOOL ovConAlt(ULONG state)   { return (state & (OV_CON_RIGHT_ALT | OV_CON_LEFT_ALT)) != 0; }
inline BOOL ovConCtrl(ULONG state)  { return (state & (OV_CON_RIGHT_CTRL | OV_CON_LEFT_CTRL)) != 0; }
inline BOOL ovConShift(ULONG state) { return (state & OV_CON_SHIFT) != 0; }

ULONG ovConKeyLookup(unsigned index, const OVCONKEY *k)
{
  if (index == 0 || index >= OV_CON_KEYROWS)
  {
    return k->ch;
  }
  int   column = ovConAlt(k->state) ? 3 : ovConCtrl(k->state) ? 2 : ovConShift(k->state) ? 1 : 0;
  ULONG key    = ovConKeys[index][column];
  if ((k->state & OV_CON_RIGHT_ALT) && key == a_BACKSLASH)
  {
    key = '\\';      // AltGr producing the backslash on this keyboard
  }
  return key;
}

BOOL ovConIsDigit(BYTE c)  { return c >= '0' && c <= '9'; }

}  // namespace

const USHORT ovw_winkeystate[OV_CON_KEYROWS][4] = {
#define R(i) {ovConKeys[i][0], ovConKeys[i][1], ovConKeys[i][2], ovConKeys[i][3]}
#define R10(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7), R(i + 8), R(i + 9)
  R10(0), R10(10), R10(20), R10(30), R10(40), R10(50), R10(60), R10(70), R10(80), R10(90),
  R10(100), R10(110), R(120), R(121), R(122),
#undef R10
#undef R
};

ULONG ovConTranslateKey(const OVCONKEY *k)
{
  BYTE ch = k->ch;

  if (!k->down || k->vkey == 0x10 || k->vkey == 0x11 || k->vkey == 0x12)
  {
    return 0;
  }
  if (ch != 0 && !(k->state & OV_CON_ENHANCED))
  {
    BOOL alt  = ovConAlt(k->state);
    BOOL ctrl = ovConCtrl(k->state);
    BOOL viaTable = (ctrl && ovConIsDigit(ch)) || (alt && (ovConIsDigit(ch) || (ch >= 'a' && ch <= 'z'))) ||
                    ch == '\t' || ch == '\b';
    if (!viaTable && (ctrl || alt) && strchr("-=[]`';\\./,", ch) != NULL)
    {
      if (ch == '=' || ch == ';')
      {
        // Rows 61 and 59 hold F3 and F1: these two have codes of their own.
        return alt ? (ULONG)((ch == '=') ? a_EQUAL : a_SEMICOLON) : (ULONG)ch;
      }
      viaTable = TRUE;
    }
    return viaTable ? ovConKeyLookup(ch, k) : ch;
  }
  if (k->state & OV_CON_ENHANCED)
  {
    if (ch == '/' || ch == 13)
    {
      return ch;           // keypad divide and Enter, whatever the Shift state
    }
    return ovConKeyLookup(k->scan, k);
  }
  switch (k->scan)
  {
    case 3:  return k_NUL;      // Ctrl+2
    case 7:  return 30;         // Ctrl+6
    case 12: return c_MINUS;
    case 2: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 13:
      return 0;
    default:
      return ovConKeyLookup(k->scan, k);
  }
}

ULONG ovwMouseEvent2Msg(const OVCONMOUSE *m)
{
  BOOL down = (m->buttons & 0xFF000000) != 0;   // negative delta: towards the user

  if (ovConAlt(m->state))
  {
    return ovConCtrl(m->state) ? (down ? c_RIGHT : c_LEFT) : (down ? k_RIGHT : k_LEFT);
  }
  if (ovConShift(m->state))
  {
    return ovConCtrl(m->state) ? (down ? c_PGDN : c_PGUP) : (down ? k_PGDN : k_PGUP);
  }
  if (ovConCtrl(m->state))
  {
    return down ? c_DOWN : c_UP;
  }
  return down ? k_DOWN : k_UP;
}

ULONG ovConReadMode(ULONG sysmouse, BOOL sigint)
{
  ULONG mode = OV_CON_MODE_WINDOW | OV_CON_MODE_MOUSE;

  if (sysmouse == 0)
  {
    mode |= OV_CON_MODE_EXTENDED;
  }
  if (sigint)
  {
    mode |= OV_CON_MODE_PROCESSED;
  }
  return mode;
}

const OVCONINSINK *ovConSetInSink(const OVCONINSINK *sink)
{
  const OVCONINSINK *old = ovConInSink;
  ovConInSink = (sink != NULL) ? sink : &ovConPlatformInSink;
  return old;
}

static void ovConTraceKey(const OVCONRECORD *r)
{
  const OVCONKEY *k  = &r->key;
  BYTE            ch = k->ch;

  if (ch == 0 || ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 12 || ch == 13 || ch == 26 ||
      ch == 27)
  {
    ch = 0xFA;
  }
  OvPrint("Key:%4.4hx down:%4.4hx rep:%4.4hx vKey:%4.4hx vScan:%4.4hx Sate:%4.4hx Asc:%4.4hx = %c\n",
          (USHORT)r->type, (USHORT)k->down, k->repeat, k->vkey, k->scan, (USHORT)k->state,
          (USHORT)k->ch, ch);
}

// 0 when the record gives no event and the next one is read.
static ULONG ovConMouse(const OVCONMOUSE *m, OVWINPUTEVENT *event, BOOL trace)
{
  ULONG buttons;

  if (trace)
  {
    const char *lead = (m->flags == OV_CON_DOUBLE_CLICK) ? "DClick:" :
                       (m->flags == OV_CON_MOUSE_WHEEL)  ? "mWheel:" :
                       (m->flags == OV_CON_MOUSE_MOVED)  ? "mMoved:" : "Button:";
    OvPrint("%s  X:%3hu Y: %3hu  buttons:%8.8lx  Ctrl:%8.8lx flags:%8.8lx\n", lead,
            (USHORT)m->x, (USHORT)m->y, (unsigned long)m->buttons, (unsigned long)m->state,
            (unsigned long)m->flags);
  }
  if (!ovwa->mouse || event == NULL)
  {
    return 0;
  }
  if (m->flags == OV_CON_MOUSE_WHEEL)
  {
    return ovwMouseEvent2Msg(m);
  }
  buttons = 0;
  if (m->flags == OV_CON_MOUSE_MOVED)
  {
    if ((m->buttons & 0xFFFF) == 0)
    {
      return 0;
    }
    buttons = OVW_BTN_MOTION;
  }
  event->row     = m->y;
  event->col     = m->x;
  event->kstate  = m->state;
  event->buttons = buttons | m->buttons;
  return OV_KEY_MOUSE;
}

ULONG ovConGetInputEvent(OVWINPUTEVENT *event)
{
  BOOL        trace  = OvaOptionYes(OVA_SEL_FIRST, 'K');
  ULONG       saved  = 0;
  BOOL        kept   = ovConInSink->getMode(&saved);
  ULONG       result = 0;
  OVCONRECORD r;

  ovConReaderStarted = TRUE;
  (void)ovConInSink->setMode(ovConReadMode(ovwa->sysmouse, OvaOptionYes(OVA_SEL_FIRST, OVA_OPT_SIGINT)));
  while (result == 0)
  {
    r = {};
    if (!ovConInSink->read(&r))
    {
      break;
    }
    switch (r.type)
    {
      case OV_CON_KEY_EVENT:
        if (trace && r.key.down && r.key.vkey != 0x10 && r.key.vkey != 0x11 && r.key.vkey != 0x12)
        {
          ovConTraceKey(&r);
        }
        result = ovConTranslateKey(&r.key);
        break;
      case OV_CON_MOUSE_EVENT:
        result = ovConMouse(&r.mouse, event, trace);
        break;
      case OV_CON_SIZE_EVENT:
        result = 0xFFFD;
        break;
      case OV_CON_FOCUS_EVENT:
        result = 0xFFFE;
        break;
      default:
        if (trace)
        {
          OvDisplayHex("Evt", r.raw, sizeof(r.raw), 0);
        }
        break;
    }
  }
  if (kept)
  {
    (void)ovConInSink->setMode(saved);
  }
  if (result == k_ESCAPE)
  {
    OvSetPendingAbort();
  }
  if (event != NULL)
  {
    event->key    = result;
    event->tstamp = OvTmrSetTimer(0);
  }
  return result;
}

BOOL ovConInputPending()
{
  OVCONRECORD r;

  if (ovConInSink->peek == NULL)
  {
    return FALSE;
  }
  // Bounded: a flood of mouse moves must not keep a long run from its work.
  for (int taken = 0; taken < 256; taken++)
  {
    r = {};
    if (!ovConInSink->peek(&r))
    {
      return FALSE;
    }
    switch (r.type)
    {
      case OV_CON_KEY_EVENT:
        if (r.key.down && (ovConTranslateKey(&r.key) != 0))
        {
          return TRUE;
        }
        break;
      case OV_CON_SIZE_EVENT:
      case OV_CON_FOCUS_EVENT:
        return TRUE;
      default:
        break;
    }
    if (!ovConInSink->read(&r))
    {
      return FALSE;
    }
  }
  return FALSE;
}

void ovConNotifyAsyncInput()
{
  ULONG rc;

  if (ovConReaderStarted && (rc = ovConInSink->wake()) != 0)
  {
    TRACES(70, "WriteConsole failure, rc: %lu\n", (unsigned long)rc);
  }
}

// A key that is part of a typed line: printable, Tab, or Enter.
static BOOL ovConTextKey(ULONG code)
{
  return (((code >= 0x20) && (code <= 0xFF) && (code != 0x7F)) || (code == 9) || (code == 10) ||
          (code == 13)) ? TRUE : FALSE;
}

size_t ovConTakeTypeAhead(char *buf, size_t size)
{
  size_t n = 0;

  // The console holds a paste whole; a short wait takes what is still on
  // its way, as the terminal reader's does.
  while ((n < size) && (ovConInputPending() || ((OvSleepMsec(20) >= 0) && ovConInputPending())))
  {
    OVWINPUTEVENT ev   = {};
    ULONG         code = ovConGetInputEvent(&ev);

    if (ovConTextKey(code))
    {
      buf[n++] = (code == 10) ? '\r' : (char)code;
      continue;
    }
    // The first key that is no text ends the lines: it waits for the
    // message loop, ahead of everything still unread.  Esc has done its
    // part as the abort; a mouse event is no key to keep.
    if ((code != 0) && (code != k_ESCAPE) && (code != OV_KEY_MOUSE) && (code != 0xFFFE) &&
        (code != OV_KEY_ENDED))
    {
      (void)ovTypedKeyAdd(code);
    }
    break;
  }
  return n;
}

BOOL ovConPutBack(const char *bytes, size_t length)
{
  std::vector<ULONG> keys;

  for (size_t i = 0; i < length; i++)
  {
    BYTE b = (BYTE)bytes[i];
    keys.push_back(((b == '\n') || (b == '\r')) ? 13 : b);
  }
  return ovTypedKeysFront(keys.data(), keys.size());
}
