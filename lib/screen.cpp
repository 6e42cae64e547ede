// Terminal screen (Unix): cell buffers, terminal-type set-up and the
// difference update that sends only what the terminal does not show yet.
#include "lib/screen.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <csignal>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/deskcalls.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"

// Drawing goes into virtualScreen in memory, and the terminal is brought up to date by comparing
// that with displayScreen, the copy of what was sent last. OvScreenInitialize picks the
// translation table, escape strings and colours, reads the size and allocates both buffers. The
// drawing methods change cells between OvUnixUpdateScreen(0) and OvUnixUpdateScreen(1); when the
// nesting count is back at zero, ovUxSendDifferences sends the changed runs. Output collects in
// ovUxOut until ovUxFlush, except in ovScreenSignalRestore, which writes directly.
OVSCREENBUF virtualScreen = {80, 25, NULL};
OVSCREENBUF displayScreen = {80, 25, NULL};

// Translation for the terminal's line-drawing set: 0 sends the character
// as it is, any other value is sent instead, inside the alternate set.
const BYTE chTransGeneric[256] = {
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 00
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 10
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 20
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 30
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 40
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 50
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 60
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E,   // 70
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 80
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 90
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3C, 0x3E,   // A0
  0x2D, 0x3D, 0x23, 0x78, 0x75, 0x75, 0x75, 0x6B, 0x6B, 0x75, 0x78, 0x6B, 0x6A, 0x6A, 0x6A, 0x6B,   // B0
  0x6D, 0x76, 0x77, 0x74, 0x71, 0x6E, 0x74, 0x74, 0x6D, 0x6C, 0x76, 0x77, 0x74, 0x3D, 0x6E, 0x76,   // C0
  0x76, 0x77, 0x77, 0x6D, 0x6D, 0x6C, 0x6C, 0x6E, 0x6E, 0x6A, 0x6C, 0x61, 0x71, 0x78, 0x78, 0x71,   // D0
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // E0
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,   // F0
};

// Same convention as the table above, for terminal types that no other rule in
// OvUnixInitializeDisplay recognises.
const BYTE chTransConsole[256] = {
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 00
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 10
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 20
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 30
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 40
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 50
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 60
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E,   // 70
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 80
  0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E, 0x5E,   // 90
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAE, 0xAF,   // A0
  0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB9, 0xB9, 0xBB, 0xBB, 0xB9, 0xBA, 0xBB, 0xBC, 0xBC, 0xBC, 0xBF,   // B0
  0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xCC, 0xCC, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xC1,   // C0
  0xCA, 0xCB, 0xCB, 0xC8, 0xC8, 0xC9, 0xC9, 0xCE, 0xCE, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,   // D0
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // E0
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,   // F0
};

// The address doubles as a flag: the set-up compares it with chTransConsole to choose escape
// strings and mouse mode, so a copy of that table would not do.
const BYTE *ovUxTransTable = chTransGeneric;

// Sent once at set-up to define the character sets; the next two strings switch into the
// line-drawing set and back to the normal one.
OV_STARTUP_DATA char ovUxTermCap_eA[OV_UX_TERMCAP_SIZE];
OV_STARTUP_DATA char ovUxTermCap_as[OV_UX_TERMCAP_SIZE];
OV_STARTUP_DATA char ovUxTermCap_ae[OV_UX_TERMCAP_SIZE];
// Mouse reports on, and below it off. An empty string here keeps OvMouseReporting from ever
// turning them on.
OV_STARTUP_DATA char ovUxTermCap_My[OV_UX_TERMCAP_SIZE];
OV_STARTUP_DATA char ovUxTermCap_Mn[OV_UX_TERMCAP_SIZE];

static int16_t ovUxVirtRow  = 0;      // where the program wants the cursor
static int16_t ovUxVirtCol  = 0;
// Set by OvUnixSetCursorPos when it moves a visible cursor, not while cells are drawn;
// ovUxSendDifferences puts the cursor back here when it is done.
static int16_t ovUxDispRow  = 0;      // where the terminal's cursor is
static int16_t ovUxDispCol  = 0;
static BOOL    cursorVisible = FALSE;
// Holds the attribute as stored in the cell, before any reduction to 8 colours, so it compares
// directly with the next cell.
static BYTE    ovUxCurColor  = 0;     // attribute of the last colour string sent
static BOOL    ovUxAltOn     = FALSE;
// Number of updates open; nothing is sent until the outermost one closes.
static int     ovUxNesting   = 0;

// Output is collected and written in large blocks: a full-screen update
// of small escape strings would otherwise cost thousands of writes.
static constexpr size_t OV_UX_OUTSIZE = 64 * 1024;
static char   ovUxOut[OV_UX_OUTSIZE];
static size_t ovUxOutLen = 0;
static int    ovUxOutFd  = STDOUT_FILENO;

// Flushes before switching, so that bytes collected for the old descriptor still go there. Returns
// the old one for the caller to restore.
int ovUxSetOutputFd(int fd)
{
  int previous = ovUxOutFd;
  ovUxFlush();
  ovUxOutFd = fd;
  return previous;
}

void ovUxFlush()
{
  size_t done = 0;

  fflush(stdout);                     // keep the order of anything printed before
  while (done < ovUxOutLen)
  {
    // write() may take only part of the block, so the loop goes on from what was accepted.
    ssize_t n = write(ovUxOutFd, ovUxOut + done, ovUxOutLen - done);
    if (n < 0 && errno == EINTR)
    {
      continue;
    }
    if (n <= 0)
    {
      break;                          // terminal write errors are ignored
    }
    done += (size_t)n;
  }
  // Emptied even after a failed write: the rest is dropped. Were it kept, a full buffer would
  // never get room again and ovUxPut would loop forever.
  ovUxOutLen = 0;
}

// Splits a text that does not fit. With 65530 of 65536 bytes used, a text of 10 bytes puts 6 in,
// flushes, and puts the other 4 at the start.
static void ovUxPut(const char *text, size_t length)
{
  while (length > 0)
  {
    if (ovUxOutLen == OV_UX_OUTSIZE)
    {
      ovUxFlush();
    }
    size_t room = OV_UX_OUTSIZE - ovUxOutLen;
    size_t part = (length < room) ? length : room;
    memcpy(ovUxOut + ovUxOutLen, text, part);
    ovUxOutLen += part;
    text   += part;
    length -= part;
  }
}

static inline void ovUxPutStr(const char *text)
{
  if (text[0] != 0)
  {
    ovUxPut(text, strlen(text));
  }
}

static inline void ovUxPutChar(char ch)
{
  if (ovUxOutLen == OV_UX_OUTSIZE)
  {
    ovUxFlush();
  }
  ovUxOut[ovUxOutLen++] = ch;
}

// "\033[%d;%dH" with 1-based numbers.
static void ovUxMoveTo(int row, int col)
{
  // Two ints, the fixed characters and the terminator need at most 27 bytes, so snprintf never
  // truncates and n is the true length.
  char text[32];
  int  n = snprintf(text, sizeof(text), "\033[%d;%dH", row + 1, col + 1);
  ovUxPut(text, (size_t)n);
}

static ULONG ovUxColors()
{
  return ovwa->colors;
}

static BOOL ovUxTypeStarts(const char *type, const char *prefix)
{
  return strncasecmp(type, prefix, strlen(prefix)) == 0;
}

static BOOL ovUxTypeHas(const char *type, const char *part)
{
  return strcasestr(type, part) != NULL;
}

static const char *ovUxEnvSet(const char *name)
{
  const char *value = getenv(name);
  return (value != NULL && value[0] != 0) ? value : NULL;
}

// strncpy leaves no terminator when the value fills the space, hence the explicit zero; a longer
// value is cut.
static void ovUxSetCap(char *cap, const char *value)
{
  strncpy(cap, value, OV_UX_TERMCAP_SIZE - 1);
  cap[OV_UX_TERMCAP_SIZE - 1] = 0;
}

// Derives everything from the name of the terminal type: table, colour count, colour scheme,
// character-set strings and mouse strings. The name tests run in order and the first match wins,
// so a narrower prefix has to stand before a wider one.
void OvUnixInitializeDisplay()
{
  const char *type;
  ULONG       colors;
  ULONG       scheme = 0;                  // 0: leave the window colours alone
  BOOL        mouse  = FALSE;
  BOOL        linuxConsole = FALSE;

  ENTER();
  // An empty variable counts as not set: a shell that exports OVTERM= must
  // not force the console rules.
  type = ovUxEnvSet("OVTERM");
  if (type == NULL) type = ovUxEnvSet("COLORTERM");
  if (type == NULL) type = ovUxEnvSet("TERM");
  // Without a type the generic table stays, the escape strings stay as they are and the palette is
  // not switched.
  if (type == NULL)
  {
    VRETURN();
  }
  TRACES(70, "Terminal type: '%s'\n", type);

  // tmux and screen emulate an xterm and draw lines from its letters; the
  // code-page bytes of the console table would reach them raw
  if (ovUxTypeStarts(type, "xterm") || ovUxTypeStarts(type, "gnome") || ovUxTypeStarts(type, "tmux") ||
      ovUxTypeStarts(type, "screen") || (tolower((unsigned char)type[0]) == 'x'))
  {
    // The outer test takes any name starting with x, but RGBDEF counts only for these four
    // families.
    BOOL xtermLike = ovUxTypeStarts(type, "xterm") || ovUxTypeStarts(type, "gnome") ||
                     ovUxTypeStarts(type, "tmux") || ovUxTypeStarts(type, "screen");
    ovUxTransTable = chTransGeneric;
    mouse = TRUE;
    // "xterm-256color" gives 256 colours and plain "xterm" 8; with RGBDEF set both give 88,
    // because this test comes first.
    if (ovUxTypeHas(type, "88") || (xtermLike && ovUxEnvSet("RGBDEF") != NULL))
    {
      colors = 88;
    }
    else
    {
      colors = ovUxTypeHas(type, "256") ? 256 : 8;
    }
    scheme = (colors == 8) ? 0 : 1;
  }
  else if (ovUxTypeStarts(type, "rxvt"))
  {
    ovUxTransTable = chTransGeneric;
    mouse  = TRUE;
    colors = ovUxTypeHas(type, "256") ? 256 : 88;
    scheme = 1;
  }
  else if (ovUxTypeStarts(type, "vt2"))
  {
    // Same table, colours and scheme as the general v case below, but the vt2 prefix is tested
    // again further down, where it gets character-set strings of its own.
    ovUxTransTable = chTransGeneric;
    colors = 2;
    scheme = 6;
  }
  else if (tolower((unsigned char)type[0]) == 'v')
  {
    ovUxTransTable = chTransGeneric;
    colors = 2;
    scheme = 6;
  }
  else if (ovUxTypeStarts(type, "linux"))
  {
    // The Linux console reads UTF-8: a code-page byte there is no line
    // character, its own DEC line-drawing set in G1 is.
    ovUxTransTable = chTransGeneric;
    // Keeps this console apart from the other users of the generic table: it gets its own set-up
    // string and the simpler mouse mode.
    linuxConsole   = TRUE;
    colors = 16;
  }
  else
  {
    ovUxTransTable = chTransConsole;
    colors = 16;
  }

  if (linuxConsole)
  {
    // Puts the line-drawing set into G1; shift-out and shift-in then switch between G1 and G0.
    ovUxSetCap(ovUxTermCap_eA, "\033)0");
    ovUxSetCap(ovUxTermCap_as, "\016");
    ovUxSetCap(ovUxTermCap_ae, "\017");
  }
  else if (ovUxTransTable == chTransConsole)
  {
    ovUxSetCap(ovUxTermCap_eA, "");
    ovUxSetCap(ovUxTermCap_as, "\033[11m");
    ovUxSetCap(ovUxTermCap_ae, "\033[10m");
  }
  else if (ovUxTypeStarts(type, "vt2"))
  {
    // Here no shift is used: G0 itself is redefined as line drawing and then as ASCII again.
    ovUxSetCap(ovUxTermCap_eA, "");
    ovUxSetCap(ovUxTermCap_as, "\033(0");
    ovUxSetCap(ovUxTermCap_ae, "\033(B");
  }
  else
  {
    // Also sets G0 to ASCII, so that shift-in returns to plain text whatever was selected before.
    ovUxSetCap(ovUxTermCap_eA, "\033(B\033)0");
    ovUxSetCap(ovUxTermCap_as, "\016");
    ovUxSetCap(ovUxTermCap_ae, "\017");
  }

  // Cleared first: with the mouse option off, or a terminal type without mouse strings, both stay
  // empty.
  ovUxSetCap(ovUxTermCap_My, "");
  ovUxSetCap(ovUxTermCap_Mn, "");
  // A missing option counts as yes; only an explicit refusal turns the mouse off.
  if (OvaGetOption(OVA_SEL_FIRST, OVA_OPT_MOUSE) == NULL || OvaOptionYes(OVA_SEL_FIRST, OVA_OPT_MOUSE))
  {
    if (mouse)
    {
      // Mode 1002 also reports motion while a button is held; 1006 and 1015 choose the report
      // format. The off string undoes them in reverse order.
      ovUxSetCap(ovUxTermCap_My, "\033[?1002h\033[?1006h\033[?1015h");
      ovUxSetCap(ovUxTermCap_Mn, "\033[?1015l\033[?1006l\033[?1002l");
    }
    else if ((ovUxTransTable == chTransConsole) || linuxConsole)
    {
      // Mode 1000 reports presses and releases, without motion.
      ovUxSetCap(ovUxTermCap_My, "\033[?1000h\033[?1006h");
      ovUxSetCap(ovUxTermCap_Mn, "\033[?1006l\033[?1000l");
    }
  }

  if (scheme != 0)
  {
    (void)ovColorScheme(scheme, NULL);
  }
  // The option overrides the colour count of the terminal type, but the scheme was already chosen
  // from the type and does not follow it.
  if (OvaGetOption(OVA_SEL_FIRST, 'C') != NULL)
  {
    colors = (ULONG)OvaOptionNum(OVA_SEL_FIRST, 'C', NULL, colors);
  }
  OvSwitchAnsiPalette((int)colors);
  TRACES(70, "Colors: %lu  scheme: %lu\n", (unsigned long)colors, (unsigned long)scheme);

  // Character-set strings are for a terminal: in a pipe or file they are
  // stray bytes in front of the text.
  if (isatty(ovUxOutFd))
  {
    ovUxPutStr(ovUxTermCap_eA);
    // Selects the normal set, so that text printed before the first screen update does not come
    // out as line characters.
    ovUxPutStr(ovUxTermCap_ae);
    ovUxFlush();
  }
  VRETURN();
}

// Whether the terminal was told to send mouse reports; read by the signal
// handlers.
static volatile sig_atomic_t ovUxMouseOn = 0;

// The flag makes repeated calls harmless: the strings go out only on a change. Switching off needs
// no terminal test, since the flag is set only after one has passed.
void OvMouseReporting(BOOL on)
{
  ENTER();
  if (on && !ovUxMouseOn && (ovUxTermCap_My[0] != 0) && isatty(ovUxOutFd))
  {
    ovUxPutStr(ovUxTermCap_My);
    ovUxFlush();
    ovUxMouseOn = 1;
  }
  else if (!on && ovUxMouseOn)
  {
    ovUxPutStr(ovUxTermCap_Mn);
    ovUxFlush();
    // Cleared after the string is out: a signal arriving earlier sends it a second time instead of
    // leaving the mouse on.
    ovUxMouseOn = 0;
  }
  VRETURN();
}

// Only write(): called from signal handlers.
void ovScreenSignalRestore()
{
  static const char cursorOn[] = "\033[?25h";

  // ovUxOut is left alone, as the signal may have interrupted ovUxPut halfway; the string is
  // written straight from its array.
  if (ovUxMouseOn)
  {
    ssize_t n = write(ovUxOutFd, ovUxTermCap_Mn, strlen(ovUxTermCap_Mn));
    (void)n;
    ovUxMouseOn = 0;
  }
  if (isatty(ovUxOutFd))
  {
    ssize_t n = write(ovUxOutFd, cursorOn, sizeof(cursorOn) - 1);
    (void)n;
  }
}

// Size the terminal of standard input reports, 80 x 25 when it reports
// none or an absurd one, at most OV_UX_MAX_COLS columns.
static void ovUxTerminalSize(int16_t *cols, int16_t *rows)
{
  struct winsize ws;

  *cols = 80;
  *rows = 25;
  // Both numbers must exceed 10, or neither is used: a report of 200 x 8 gives 80 x 25.
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 10 && ws.ws_row > 10)
  {
    *cols = (ws.ws_col > OV_UX_MAX_COLS) ? OV_UX_MAX_COLS : (int16_t)ws.ws_col;
    *rows = (ws.ws_row > 0x7FFF) ? 0x7FFF : (int16_t)ws.ws_row;
  }
}

// The terminal's size is the starting point, and the screen option replaces one or both numbers.
void OvUnixGetScreenSize(int16_t *cols, int16_t *rows)
{
  const char *value;

  ENTER();
  ovUxTerminalSize(cols, rows);
  value = OvaOptionStr(OVA_SEL_FIRST, OVA_OPT_SCREEN, NULL, NULL);
  if (value != NULL)
  {
    short c = 0;
    short r = 0;
    // Both numbers have to be present: "W100x0" takes 100 columns and the terminal's rows, while
    // "W100" changes nothing.
    if (sscanf(value, "W%hdx%hd", &c, &r) == 2)
    {
      // A count of 0 (or less) takes the terminal's: a screen of no cells
      // would leave nothing to draw into.
      if (c > 0)
      {
        *cols = c;
      }
      if (r > 0)
      {
        *rows = r;
      }
    }
  }
  // Repeated because the option may ask for more; ovwScrShadowRectangle relies on the limit for
  // its line buffer.
  if (*cols > OV_UX_MAX_COLS)
  {
    *cols = OV_UX_MAX_COLS;
  }
  TRACES(70, "Screen size: %hd x %hd\n", *cols, *rows);
  VRETURN();
}

// Replaces both buffers, so earlier contents and pointers into them are lost. Either both buffers
// exist afterwards or neither does.
ULONG OvUnixAllocScrBuffers(int16_t cols, int16_t rows)
{
  size_t count = (size_t)cols * (size_t)rows;

  ENTER();
  OvFreeMemory(virtualScreen.cells);
  OvFreeMemory(displayScreen.cells);
  virtualScreen.cells = (OVCELL *)OvAllocMemory(count, sizeof(OVCELL));
  displayScreen.cells = (OVCELL *)OvAllocMemory(count, sizeof(OVCELL));
  if (virtualScreen.cells == NULL || displayScreen.cells == NULL)
  {
    OvFreeMemory(virtualScreen.cells);
    OvFreeMemory(displayScreen.cells);
    virtualScreen.cells = NULL;
    displayScreen.cells = NULL;
    // Without cells the size still reads as 80 x 25; the methods that touch cells test the
    // pointer, not the size.
    virtualScreen.cols = displayScreen.cols = 80;
    virtualScreen.rows = displayScreen.rows = 25;
    RETURN(rc_alloc_error);
  }
  // Marks the terminal's contents as unknown: a cell that holds anything but 0xFF for both
  // character and attribute differs, so the first update paints it.
  memset(displayScreen.cells, 0xFF, count * sizeof(OVCELL));
  virtualScreen.cols = displayScreen.cols = cols;
  virtualScreen.rows = displayScreen.rows = rows;
  RETURN(rc_ok);
}

ULONG OvScreenInitialize()
{
  int16_t cols;
  int16_t rows;
  ULONG   rc;

  ENTER();
  OvUnixInitializeDisplay();
  OvUnixGetScreenSize(&cols, &rows);
  rc = OvUnixAllocScrBuffers(cols, rows);
  // A count left over from an update that was never closed would hold back all output.
  ovUxNesting = 0;
  RETURN(rc);
}

ULONG OvScreenTerminate()
{
  char text[32];
  // Saved before the buffers are reset, since the cursor goes to the last line of the old screen
  // below.
  int  rows = virtualScreen.rows;

  ENTER();
  OvFreeMemory(virtualScreen.cells);
  OvFreeMemory(displayScreen.cells);
  virtualScreen = {80, 25, NULL};
  displayScreen = {80, 25, NULL};
  OvMouseReporting(FALSE);
  if (isatty(ovUxOutFd))
  {
    ovUxPutStr("\033[0m");
    ovUxPutStr(ovUxTermCap_ae);
    snprintf(text, sizeof(text), "\033[%d;%dH", rows, 1);
    ovUxPutStr(text);
    ovUxPutStr("\033[?25h");
  }
  ovUxFlush();
  // Matches the reset attributes and character set just sent, ready for another
  // OvScreenInitialize.
  ovUxCurColor = 0;
  ovUxAltOn    = FALSE;
  ovUxNesting  = 0;
  RETURN(rc_ok);
}

int16_t OvScreenCols() { return virtualScreen.cols; }
int16_t OvScreenRows() { return virtualScreen.rows; }
// The position last asked for, which may lie off the screen or belong to a hidden cursor.
int16_t OvCursorCol()  { return ovUxVirtCol; }
int16_t OvCursorRow()  { return ovUxVirtRow; }

void OvUnixSetCursorPos(int16_t row, int16_t col)
{
  ENTER();
  ovUxVirtRow = row;
  ovUxVirtCol = col;
  // Off the screen the cursor is hidden but cursorVisible stays as it was, so a later move back
  // inside shows it again.
  if (row < 0 || col < 0 || row >= virtualScreen.rows || col >= virtualScreen.cols)
  {
    ovUxPutStr("\033[?25l");
  }
  else if (cursorVisible)
  {
    ovUxMoveTo(row, col);
    ovUxPutStr("\033[?25h");
    // Recorded only when the cursor really moves; a hidden one keeps the old position until
    // OvSetCursorStyle(TRUE) applies the wanted one.
    ovUxDispRow = row;
    ovUxDispCol = col;
  }
  ovUxFlush();
  VRETURN();
}

void OvSetCursorPos(int16_t row, int16_t col)
{
  OvUnixSetCursorPos(row, col);
}

void OvSetCursorStyle(BOOL visible)
{
  ENTER();
  if (visible)
  {
    cursorVisible = TRUE;
    OvUnixSetCursorPos(ovUxVirtRow, ovUxVirtCol);
  }
  else
  {
    ovUxPutStr("\033[?25l");
    cursorVisible = FALSE;
    ovUxFlush();
  }
  VRETURN();
}

void OvSetBrightBgMode(BOOL)
{
}

// With 8 colours a bright background cannot be shown: it is made dark,
// dark grey becoming cyan, and a foreground that would vanish is brightened.
static inline BYTE ovUxMap8(BYTE attr)
{
  // Background in the high four bits, foreground in the low. 0x97 becomes 0x17. 0x83 first gets
  // background 3, the same as its foreground, and so ends as 0x3B.
  int bg = attr >> 4;
  int fg = attr & 0x0F;

  if (bg >= 8)
  {
    bg = (bg == 8) ? 3 : (bg & 7);
    if (fg == bg)
    {
      fg |= 8;
    }
  }
  return (BYTE)((bg << 4) | fg);
}

// Walks both buffers as one long array, finds runs of differing cells, sends each run after a
// single cursor move and copies it to displayScreen. Needs allocated cells, which
// OvUnixUpdateScreen checks.
static void ovUxSendDifferences()
{
  const OVCELL *virt = virtualScreen.cells;
  OVCELL       *disp = displayScreen.cells;
  const int     cols = virtualScreen.cols;
  const int     n    = cols * virtualScreen.rows;
  // An empty first palette string means no colour strings are sent at all.
  const BOOL    colorOn  = (ansi[0][0] != 0);
  const BOOL    eightCol = (ovUxColors() == 8);
  const int16_t saveRow  = ovUxDispRow;
  const int16_t saveCol  = ovUxDispCol;

  // Puts the terminal in the normal set, so that ovUxAltOn starts out true to its state.
  ovUxPutStr(ovUxTermCap_ae);
  ovUxAltOn = FALSE;
  int i = 0;
  while (i < n)
  {
    // Cells compare as one 16-bit unit: character and attribute together.
    if (virt[i].ch == disp[i].ch && virt[i].attr == disp[i].attr)
    {
      i++;
      continue;
    }
    int end = i + 1;
    while (end < n && (virt[end].ch != disp[end].ch || virt[end].attr != disp[end].attr))
    {
      end++;
    }
    ovUxMoveTo(i / cols, i % cols);
    for (int k = i; k < end; k++)
    {
      BYTE attr = virt[k].attr;
      if (attr != ovUxCurColor && colorOn)
      {
        ovUxCurColor = attr;
        // Clears what the previous colour string set, such as bold, before the new one is added.
        ovUxPut("\033[0m", 4);
        ovUxPutStr(ansi[eightCol ? ovUxMap8(attr) : attr]);
      }
      // A zero character is shown as a blank, but displayScreen keeps the zero; otherwise the cell
      // would differ again at each update.
      BYTE ch    = (virt[k].ch == 0) ? ' ' : virt[k].ch;
      BYTE trans = ovUxTransTable[ch];
      if (trans == 0)
      {
        if (ovUxAltOn)
        {
          ovUxPutStr(ovUxTermCap_ae);
          ovUxAltOn = FALSE;
        }
        ovUxPutChar((char)ch);
      }
      else
      {
        if (!ovUxAltOn)
        {
          ovUxPutStr(ovUxTermCap_as);
          ovUxAltOn = TRUE;
        }
        ovUxPutChar((char)trans);
      }
      disp[k] = virt[k];
      // A run may cross line ends. At 80 columns, after cell 79 the cursor is sent to row 1,
      // column 0; at the end of a run no move is needed.
      if ((k % cols) == cols - 1 && k + 1 < end)
      {
        // Terminals differ in where the cursor sits after the last column.
        ovUxMoveTo(k / cols + 1, 0);
      }
    }
    i = end;
  }
  ovUxPutStr(ovUxTermCap_ae);
  ovUxAltOn = FALSE;
  // Drawing has moved the terminal's cursor without touching ovUxDispRow and ovUxDispCol, so it
  // goes back to the place they name.
  ovUxMoveTo(saveRow, saveCol);
  ovUxFlush();
}

// Flag 0 opens an update, any other value closes one; returns the updates still open. Calls have
// to be paired, or output stays held back.
int OvUnixUpdateScreen(int flag)
{
  ENTER();
  if (flag == 0)
  {
    ++ovUxNesting;
  }
  else
  {
    if (ovUxNesting > 0)
    {
      ovUxNesting--;
    }
    // Closing with none open also gets here, so a lone call with 1 simply sends what has changed.
    if (ovUxNesting == 0 && virtualScreen.cells != NULL)
    {
      ovUxSendDifferences();
    }
  }
  RETURN((ULONG)ovUxNesting);
}

BOOL OvUnixScreenSizeInValid()
{
  int16_t cols;
  int16_t rows;

  ENTER();
  // A size fixed by option never follows the window, so a resize does not count.
  if (OvaGetOption(OVA_SEL_FIRST, OVA_OPT_SCREEN) != NULL)
  {
    BRETURN(FALSE);
  }
  ovUxTerminalSize(&cols, &rows);
  BRETURN((cols != displayScreen.cols || rows != displayScreen.rows) ? TRUE : FALSE);
}

// Sends nothing itself: it makes the cells count as unknown, and the next closing update repaints
// them.
void OvUnixClearTerminal()
{
  ENTER();
  if (displayScreen.cells != NULL)
  {
    memset(displayScreen.cells, 0xFF,
           (size_t)displayScreen.cols * (size_t)displayScreen.rows * sizeof(OVCELL));
  }
  VRETURN();
}

// The visible span of a string at (row, col): clipped to the rectangle when
// there is one, and always to the screen, so a caller's mistake cannot write
// outside the buffer.  FALSE when nothing is visible.
static BOOL ovUxSpan(int16_t row, int16_t col, const OVRECT *clip, int length,
                     int *first, int *count)
{
  int16_t offset = 0;
  // The clip call takes a 16-bit length, so longer strings are cut to 32767 first.
  int     len    = (length > 0x7FFF) ? 0x7FFF : length;
  int     visible = ovwCalculateStringClip(row, col, (int16_t)len, clip, &offset);
  int     start = col + offset;

  if (virtualScreen.cells == NULL || row < 0 || row >= virtualScreen.rows || visible <= 0)
  {
    return FALSE;
  }
  // Left of the screen: with start -3, offset 0 and 10 visible, the first 3 characters are skipped
  // and 7 remain from column 0. The caller's col plus *first then gives that column.
  if (start < 0)
  {
    offset  = (int16_t)(offset - start);
    visible += start;
    start   = 0;
  }
  // On 80 columns, 10 characters from column 75 are cut to 5.
  if (start + visible > virtualScreen.cols)
  {
    visible = virtualScreen.cols - start;
  }
  if (visible <= 0)
  {
    return FALSE;
  }
  *first = offset;
  *count = visible;
  return TRUE;
}

// Does no checking: row and column must be on the screen and the cells allocated, which callers
// establish first.
static inline OVCELL *ovUxCell(int row, int col)
{
  return virtualScreen.cells + (size_t)row * (size_t)virtualScreen.cols + (size_t)col;
}

// Changes characters only; the cells keep the attributes they had.
void ovwScrDrawCharString(int16_t row, int16_t col, const OVRECT *clip, const char *text)
{
  int first;
  int count;

  ENTER();
  TRACES(30, "row:%hd col:%hd text:'%s'\n", row, col, text);
  OvUnixUpdateScreen(0);
  if (ovUxSpan(row, col, clip, (int)strlen(text), &first, &count))
  {
    OVCELL *cell = ovUxCell(row, col + first);
    for (int i = 0; i < count; i++)
    {
      cell[i].ch = (BYTE)text[first + i];
    }
  }
  OvUnixUpdateScreen(1);
  VRETURN();
}

void ovwScrDrawCharStrCol(int16_t row, int16_t col, const OVRECT *clip, const char *text,
                          BYTE attr)
{
  int first;
  int count;

  ENTER();
  TRACES(30, "row:%hd col:%hd attr:%2.2hhx text:'%s'\n", row, col, attr, text);
  // Below 3 colours the attribute asked for gives way to plain 7.
  if (ovUxColors() < 3)
  {
    attr = 7;
  }
  // Opened and closed even when nothing is visible, so that the nesting count stays balanced.
  OvUnixUpdateScreen(0);
  if (ovUxSpan(row, col, clip, (int)strlen(text), &first, &count))
  {
    OVCELL *cell = ovUxCell(row, col + first);
    for (int i = 0; i < count; i++)
    {
      cell[i].ch   = (BYTE)text[first + i];
      cell[i].attr = attr;
    }
  }
  OvUnixUpdateScreen(1);
  VRETURN();
}

// Applies highlight, blue background and inversion in that order, each working on the result of
// the one before. With 2 colours or fewer the flags are ignored, and with 2 only attribute 15
// stays bright.
static inline BYTE ovUxMapCellAttr(BYTE attr, ULONG flags, ULONG colors)
{
  if (colors < 2)
  {
    return 7;
  }
  if (colors == 2)
  {
    return (attr == 15) ? 15 : 7;
  }
  int f = attr & 0x0F;
  int b = attr & 0xF0;
  if (flags & OVW_DRAW_HIGHLIGHT)
  {
    // Foreground 2 becomes 10, while 7 and 8 both end as 7.
    f = (f == 7 || f == 8) ? 7 : (f | 8);
  }
  if ((flags & OVW_DRAW_BLUEBG) && b == 0)
  {
    b = 0x10;
    // Blue on the new blue background would vanish, so 0x01 becomes 0x10.
    if (f == 1 && !(flags & OVW_DRAW_HIGHLIGHT))
    {
      f = 0;
    }
  }
  int a = b | f;
  if (flags & OVW_DRAW_INVERT)
  {
    // Swaps by complement. For foreground 7 the mask also drops the bright bit, so 0x07 gives 0x70
    // and not 0x78.
    a = ~a & ((f == 7) ? 0x77 : 0x7F);
    // 0x7E inverts to 0x01, blue on black, and is given a dark grey background as 0x81.
    if (a == 1)
    {
      a = 0x81;
    }
  }
  return (BYTE)a;
}

void ovwScrDrawCellString(int16_t row, int16_t col, const OVRECT *clip, const OVCELL *cells,
                          int16_t count, ULONG flags)
{
  int   first;
  int   visible;
  ULONG colors = ovUxColors();

  ENTER();
  TRACES(30, "row:%hd col:%hd count:%hd flags:%lx\n", row, col, count, (unsigned long)flags);
  OvUnixUpdateScreen(0);
  if (ovUxSpan(row, col, clip, count, &first, &visible))
  {
    OVCELL       *dst = ovUxCell(row, col + first);
    const OVCELL *src = cells + first;
    if (flags != 0 || colors <= 2)
    {
      for (int i = 0; i < visible; i++)
      {
        dst[i].ch   = src[i].ch;
        dst[i].attr = ovUxMapCellAttr(src[i].attr, flags, colors);
      }
    }
    else
    {
      // memcpy needs separate areas, so cells must not overlap the part of virtualScreen being
      // drawn.
      memcpy(dst, src, (size_t)visible * sizeof(OVCELL));
    }
  }
  OvUnixUpdateScreen(1);
  VRETURN();
}

void ovwScrReadCellString(int16_t row, int16_t col, OVCELL *buffer, int16_t count)
{
  ENTER();
  // No clipping, but never past the buffer: cells outside read as blanks.
  for (int i = 0; i < count; i++)
  {
    int c = col + i;
    if (virtualScreen.cells != NULL && row >= 0 && row < virtualScreen.rows &&
        c >= 0 && c < virtualScreen.cols)
    {
      buffer[i] = *ovUxCell(row, c);
    }
    else
    {
      buffer[i].ch   = ' ';
      buffer[i].attr = 0;
    }
  }
  VRETURN();
}

// The part of a rectangle that lies on the screen; FALSE when none does.
static BOOL ovUxClampRect(const OVRECT *rect, int *left, int *top, int *right, int *bottom)
{
  *left   = (rect->left < 0) ? 0 : rect->left;
  *top    = (rect->top < 0) ? 0 : rect->top;
  *right  = (rect->right >= virtualScreen.cols) ? virtualScreen.cols - 1 : rect->right;
  *bottom = (rect->bottom >= virtualScreen.rows) ? virtualScreen.rows - 1 : rect->bottom;
  // A rectangle with its sides swapped also gives FALSE, so it has to be put in order before this
  // call.
  return (virtualScreen.cells != NULL && *left <= *right && *top <= *bottom) ? TRUE : FALSE;
}

void ovwScrShadowRectangle(const OVRECT *rect)
{
  int    left, top, right, bottom;
  // Wide enough for any row, because the clamped width is at most the screen's and that is limited
  // to OV_UX_MAX_COLS.
  OVCELL line[OV_UX_MAX_COLS];

  ENTER();
  // Keeps the update open across all rows: ovwScrDrawCellString opens and closes its own inside,
  // and only the last close here sends.
  OvUnixUpdateScreen(0);
  if (ovUxClampRect(rect, &left, &top, &right, &bottom))
  {
    int width = right - left + 1;
    for (int row = top; row <= bottom; row++)
    {
      ovwScrReadCellString((int16_t)row, (int16_t)left, line, (int16_t)width);
      for (int i = 0; i < width; i++)
      {
        line[i].attr = ovScrShadowAttr(line[i].attr);
      }
      ovwScrDrawCellString((int16_t)row, (int16_t)left, NULL, line, (int16_t)width, 0);
    }
  }
  OvUnixUpdateScreen(1);
  VRETURN();
}

void ovwScrFillRectangle(const OVRECT *rect, USHORT cellValue)
{
  int    left, top, right, bottom;
  // Worked on as a copy, so the caller's rectangle stays as it is.
  OVRECT r = *rect;
  OVCELL cell;

  ENTER();
  // Character in the low byte, attribute in the high: 0x1F20 fills with blanks of attribute 0x1F.
  cell.ch   = (BYTE)(cellValue & 0xFF);
  cell.attr = (ovUxColors() < 3) ? 7 : (BYTE)(cellValue >> 8);
  OvUnixUpdateScreen(0);
  if (ovwNormalRect(FALSE, &r) && ovUxClampRect(&r, &left, &top, &right, &bottom))
  {
    for (int row = top; row <= bottom; row++)
    {
      OVCELL *dst = ovUxCell(row, left);
      // Right and bottom edges belong to the rectangle, so left equal to right still fills one
      // column.
      for (int c = left; c <= right; c++)
      {
        *dst++ = cell;
      }
    }
  }
  OvUnixUpdateScreen(1);
  VRETURN();
}

// Fixed numbers, not tied to the size of the buffers; OvScreenRows and OvScreenCols give that.
int16_t ovwScrVisibleLines() { return 50; }
int16_t ovwScrVisibleCols()  { return 80; }
