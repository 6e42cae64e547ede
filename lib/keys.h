// Terminal keys and mouse for the Unix builds: one decoder turns the bytes
// of the terminal (plain bytes, escape sequences, mouse reports, multi-byte
// characters from modifier keys) and counted interrupts into input events.
#pragma once

#include <cstddef>

#include <csignal>
#include <cstdint>

#include "lib/ovtypes.h"

// One decoded input event; row, column and modifiers only for mouse events.
struct OVWINPUTEVENT
{
  int16_t row;          // 0-based
  int16_t col;          // 0-based
  ULONG   buttons;      // 0x01 left, 0x02 right, 0x04 middle, 0x08/0x10 wheel, +0x100 motion
  ULONG   kstate;       // 0x10 Shift, 0x03 Alt, 0x0C Ctrl
  ULONG   key;          // key code, 0xFFFF for a mouse event
  ULN64   tstamp;       // nanoseconds since the library's timer base
};
typedef OVWINPUTEVENT OVWEVENT;

// Mouse buttons and modifiers of an event.
constexpr ULONG OVW_BTN_LEFT   = 0x01;
constexpr ULONG OVW_BTN_RIGHT  = 0x02;
constexpr ULONG OVW_BTN_MIDDLE = 0x04;
constexpr ULONG OVW_BTN_WHUP   = 0x08;
constexpr ULONG OVW_BTN_WHDN   = 0x10;
constexpr ULONG OVW_BTN_MOTION = 0x100;
constexpr ULONG OVW_KS_SHIFT   = 0x10;
constexpr ULONG OVW_KS_ALT     = 0x03;
constexpr ULONG OVW_KS_CTRL    = 0x0C;

// Modifier encoding of the key tables and of OvUnixShiftState.
constexpr BYTE OV_MOD_NONE  = 0;
constexpr BYTE OV_MOD_SHIFT = 1;
constexpr BYTE OV_MOD_ALT   = 2;
constexpr BYTE OV_MOD_CTRL  = 4;
constexpr BYTE OV_MOD_STATE = 8;     // take it from the console shift state

constexpr ULONG OV_KEY_MOUSE   = 0xFFFF;
constexpr ULONG OV_KEY_UNKNOWN = 0;
constexpr ULONG OV_KEY_ENDED   = 0xFFFC;   // standard input ended: no key can come

// Key codes by name: k_ plain, s_ Shift, c_ Ctrl, a_ Alt.
enum : ULONG
{
  c_A = 1, c_B, c_C, c_D, c_E, c_F, c_G, c_H, c_I, c_J, c_K, c_L, c_M,
  c_N, c_O, c_P, c_Q, c_R, c_S, c_T, c_U, c_V, c_W, c_X, c_Y, c_Z,
  k_BACKSP = 8, k_TAB = 9, k_ENTER = 13, k_ESCAPE = 27, c_MINUS = 31, k_SPACE = 32,
  c_BACKSP = 127,
  k_NUL = 259,
  a_BACKSP = 270, s_TAB = 271,
  a_Q = 272, a_W = 273, a_E = 274, a_R = 275, a_T = 276, a_Y = 277, a_U = 278,
  a_I = 279, a_O = 280, a_P = 281, a_LBRACKET = 282, a_RBRACKET = 283, a_ENTER = 284,
  a_A = 286, a_S = 287, a_D = 288, a_F = 289, a_G = 290, a_H = 291, a_J = 292,
  a_K = 293, a_L = 294, a_SEMICOLON = 295, a_QUOTE = 296, a_BACKQUOTE = 297,
  a_BACKSLASH = 299, a_Z = 300, a_X = 301, a_C = 302, a_V = 303, a_B = 304,
  a_N = 305, a_M = 306, a_COMMA = 307, a_DOT = 308, a_SLASH = 309,
  k_F1 = 315, k_F2, k_F3, k_F4, k_F5, k_F6, k_F7, k_F8, k_F9, k_F10,
  k_HOME = 327, k_UP = 328, k_PGUP = 329, k_LEFT = 331, k_RIGHT = 333,
  k_END = 335, k_DOWN = 336, k_PGDN = 337, k_INSERT = 338, k_DELETE = 339,
  s_F1 = 340, s_F2, s_F3, s_F4, s_F5, s_F6, s_F7, s_F8, s_F9, s_F10,
  c_F1 = 350, c_F2, c_F3, c_F4, c_F5, c_F6, c_F7, c_F8, c_F9, c_F10,
  a_F1 = 360, a_F2, a_F3, a_F4, a_F5, a_F6, a_F7, a_F8, a_F9, a_F10,
  c_LEFT = 371, c_RIGHT = 372, c_END = 373, c_PGDN = 374, c_HOME = 375,
  a_1 = 376, a_2, a_3, a_4, a_5, a_6, a_7, a_8, a_9, a_0 = 385,
  a_MINUS = 386, a_EQUAL = 387, c_PGUP = 388,
  k_F11 = 389, k_F12 = 390, s_F11 = 391, s_F12 = 392, c_F11 = 393, c_F12 = 394,
  a_F11 = 395, a_F12 = 396, c_UP = 397, c_DOWN = 401, c_INSERT = 402, c_DELETE = 403,
  c_TAB = 404,
  a_HOME = 407, a_UP = 408, a_PGUP = 409, a_LEFT = 411, a_RIGHT = 413, a_END = 415,
  a_DOWN = 416, a_PGDN = 417, a_INSERT = 418, a_DELETE = 419,
  s_HOME = 439, s_UP = 440, s_PGUP = 441, s_LEFT = 443, s_RIGHT = 445, s_END = 447,
  s_DOWN = 448, s_PGDN = 449, s_INSERT = 450, s_DELETE = 451,
  cs_LEFT = 459, cs_RIGHT = 461,
};

constexpr int OV_KEYTABLE_ROWS = 38;

// Key codes by (key index, modifier column: none, Shift, Ctrl, Alt).
extern const USHORT ovw_unixacskeystate[OV_KEYTABLE_ROWS][4];

// One row of the escape-sequence and byte-combination tables.
struct OVKEYSEQ
{
  BYTE seq[8];          // bytes after the ESC (or the whole combination), zero-padded
  BYTE index;           // row of ovw_unixacskeystate
  BYTE modifier;        // OV_MOD_...
};
static_assert(sizeof(OVKEYSEQ) == 10);

extern const OVKEYSEQ ovw_unixesckey[];       // ends with a row whose first byte is 0
extern const OVKEYSEQ ovw_bytecombokey[];

extern volatile sig_atomic_t ovSigintCount;

ULONG OvInputInitialize();
ULONG OvInputDesktopInit();        // echo off, mouse reports on
ULONG OvInputDesktopTerminate();   // and back
ULONG OvInputTerminate();          // the terminal as at start
void  OvSigintHandler(int signo);

// Console modifier state in the table encoding (1 Shift, 2 Alt, 4 Ctrl);
// the platform layer provides it.
ULONG OvUnixShiftState();

// TRUE when a byte can be read from standard input within the wait.
BOOL  OvUnixKbhit(ULONG usec);

// Waits for and decodes one event; fills the record when one is passed.
// Bytes that arrived with it but start the next event are kept for the
// next call.
ULONG ovwGetInputEvent(BOOL echo, OVWINPUTEVENT *event);

// Wakes a reader blocked in ovwGetInputEvent from another thread (the
// reader returns 0xFFFE); the value is not used.
void  ovwNotifyAsyncInput(ULONG value);

// TRUE when bytes of a next event were read already (they count as waiting
// input even though standard input itself has none).
BOOL  ovKeyBytesAhead();

// TRUE when the platform's input holds what the event reader would take,
// without blocking: standard input readable (Unix), a key or event record
// in the console input (Windows).  kbhit's look at the device.
BOOL  ovKeyInputWaiting();

// Everything typed or pasted that waits unread: the bytes kept, buffered and
// arriving within a few milliseconds (the rest of one paste), at most size.
// Returns the count taken.
size_t ovKeyTakeTypeAhead(char *buf, size_t size);

// Puts taken bytes back to be read as keys again; FALSE when they do not fit.
BOOL  ovKeyPutBack(const char *bytes, size_t length);

// Drops whatever was typed and not yet read, so that a question drawn now
// gets no key typed before it showed.  Nothing happens off a terminal,
// where the answers are the lines that follow.
void  ovKeyFlushInput();

// Decodes one complete byte sequence as the reader does after collecting
// it (first byte, further bytes); the reader and the tests share it.
ULONG ovKeyDecodeSequence(const BYTE *seq, int length, ULONG shiftstate, OVWINPUTEVENT *event);
