// The one print routine, its hooks, the ansi colour table and output modes.
//
// Everything the system shows or logs passes through OvPrint.  It formats
// into one buffer, writes it to the terminal or hands it to the RAW hooks,
// strips the colour sequences for the CLEAN hooks and appends it to the log.
// Single-threaded and not reentrant: hooks must not print.
#pragma once

#include "lib/ovtypes.h"

typedef void (*OVH_CALLBACK)(char *text, void *userdata);

// Print-hook record, owned by whoever registers it; the library only links it.
struct OVH_INFO
{
  char         *buffer;      // caller's text buffer
  ULONG         size;        // a text is delivered only when shorter than this
  OVH_CALLBACK  callback;    // called after the text was copied into buffer
  void         *userdata;
  BOOL          active;
  BOOL          screenhook;  // stands for the screen: gets nothing while screen output is off
  OVH_INFO     *next;
  OVH_INFO     *prev;
};

constexpr int OVH_RAW   = 1;                 // any other list type means CLEAN
constexpr int OVH_CLEAN = 2;
constexpr int OVH_REGISTER   = 0;
constexpr int OVH_DEREGISTER = 1;

constexpr ULONG OV_PRINT_BUFSIZE = 4096;     // one text holds at most 4,095 characters

// Colour and cursor strings.  Entries 0..255 are colour pairs, index
// background * 16 + foreground in PC colour order, empty until a palette is
// copied in; 256..282 are fixed.  Byte 0 of every entry is the ANSI mode byte.
constexpr int OV_ANSI_ENTRIES = 283;
constexpr int OV_ANSI_SIZE    = 24;
constexpr int OV_ANSI_RESET   = 256;
constexpr int OV_ANSI_BOLD    = 257;
constexpr int OV_ANSI_UP1     = 258;         // 258..261 up 1, 2, 4, 8
constexpr int OV_ANSI_DOWN1   = 262;         // 262..265 down 1, 2, 4, 8
constexpr int OV_ANSI_RIGHT1  = 266;         // 266..269 right 1, 2, 4, 8
constexpr int OV_ANSI_LEFT1   = 270;         // 270..273 left 1, 2, 4, 8
constexpr int OV_ANSI_SAVE    = 274;
constexpr int OV_ANSI_RESTORE = 275;
constexpr int OV_ANSI_CLREOL  = 276;
constexpr int OV_ANSI_R1C70   = 277;
constexpr int OV_ANSI_R1C75   = 278;
constexpr int OV_ANSI_R1C1    = 279;
constexpr int OV_ANSI_R2C1    = 280;
constexpr int OV_ANSI_R23C1   = 281;
constexpr int OV_ANSI_R24C1   = 282;
constexpr BYTE OV_ANSI_ON     = 27;
constexpr BYTE OV_ANSI_OFF    = 0;

extern char ansi[OV_ANSI_ENTRIES][OV_ANSI_SIZE];

// Output state; change it through the functions below.
extern char     *ovm_buff;     // formatting buffer, made by the first OvPrint, kept for the run
extern int       screen_act;   // 0 text goes to the screen, 1 screen output off
extern BOOL      ovc_ascii7;   // text reduced to 7 bits before it goes anywhere
extern BYTE      ovc_ansi;     // 27 colour on, 0 colour off
extern OVH_INFO *ovh_raw;      // hooks that get the text with its colour sequences
extern OVH_INFO *ovh_clean;    // hooks that get it stripped

void  OvPrint(const char *fmt, ...) __attribute__((format(gnu_printf, 1, 2)));

// TRUE the first time within a command that a warning of this site (any
// address unique to the message) and key (the damaged structure's place)
// is asked for: a walk over a damaged volume meets the same structure on
// every pass, window or extent read, and the user is told once.
BOOL  OvWarnFirst(const void *site, ULN64 key);
void  OvForgetWarnings();                  // a new command begins

// Register appends the record to the list (FALSE when it is on it already);
// deregister unlinks it and clears its links (FALSE when it is not on it).
BOOL  OvPrintHook(int listtype, int operation, OVH_INFO *hook);

int   OvScreenState(int state);            // 0 on, 1 off, 2 query; returns the state
void  OvSetAscii7Mode(BOOL flag);
BOOL  OvGetAscii7Mode();
void  OvSetAnsiMode(BYTE mode);            // 27 or 0, into ovc_ansi and every ansi entry
BYTE  OvGetAnsiMode();

// Copies the palette for 1, 2, 8, 16, 88 or 256 colours into ansi 0..255 and
// records the number in the library anchor; other numbers give 16 colours.
void  OvSwitchAnsiPalette(int palette);

// Sends a printed text (zero-terminated at length) to the screen; the
// platform decides how.  A terminal gets it at once, buffered output when
// the buffer fills, at OvPrintFlush or within about 100 ms of printing.
void  ovPrintScreenText(const char *text, ULONG length);

// From here on standard output to a pipe or a file is written in large
// pieces; a terminal keeps one flush per text.  The program calls it once,
// before its first output.
void  OvPrintBufferOutput();

// Writes out what standard output holds.  Needed before input is read,
// before another program runs, before a wait and before a window switch,
// so that nobody waits for a text still in the buffer.
void  OvPrintFlush();

// The same from a fatal-signal handler: skipped while a text is being
// buffered, whose state is then not to be trusted.
void  ovPrintSignalFlush();

// TRUE when standard output is a terminal (a console on Windows): colour
// is on by default only then, and a pipe or file gets plain text.
BOOL  ovPrintToTerminal();

// TRUE when standard input is a terminal (a console on Windows): only then
// can anybody answer a window's keys, and a file or pipe is read as lines.
BOOL  ovInputFromTerminal();

// First entry 0..255 equal to color: background index & 0xF0 (left in the
// high nibble), foreground index & 0x0F.
BOOL  OvReverseLookupAnsi(const char *color, BYTE *bg, BYTE *fg);

// Removes ESC [ digits/semicolons final-character sequences in place;
// returns the length kept.
ULONG OvStripAnsiCodes(char *text);
