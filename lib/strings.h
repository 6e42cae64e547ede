// String toolbox: 16-bit and HFS+ name conversion, bounded 8-bit string
// helpers, the 7-bit transliteration, number-string checks, text arrays
// (read from files or word-wrapped), size and duration texts.
//
// 16-bit strings are read and written byte by byte in little-endian order,
// so callers may pass names at any offset inside a disk buffer.
#pragma once

#include <cstdio>

#include "lib/ovtypes.h"

// ASCII look-alikes for the bytes 0x80..0xFF of the PC code page.
extern const char ovc_ascii7_t[128];

// ---------------------------------------------------------------- 16-bit text

// Empties asc, then converts at most len units (stopping at a 0 unit): units
// below 256 stay, 0xFFFF is skipped, any other unit becomes '*'.  Returns asc.
char *OvUnic2Ascii(const void *uni, char *asc, ULONG len);

// The same conversion appended to the string in asc.  Returns asc.
char *OvUnicAppend(const void *uni, char *asc, ULONG len);

// Appends len little-endian UTF-16 units (stopping at a 0 unit) as UTF-8
// to the string in out (size bytes); a surrogate pair becomes its one
// character, a lone surrogate '_'.  Never cuts a character in two.
// Returns out.
char *OvUnic2Utf8Append(const void *uni, ULONG len, char *out, size_t size);

// Appends a name that holds either 8-bit or 16-bit text of len units.
char *OvUnicAsciiAppend(const void *name, char *asc, ULONG len);

// Length of the leading run of pure-ASCII non-zero bytes, at most 2 * len.
ULONG OvUnicAsciiLength(const void *name, ULONG len);

// Compare the low bytes of at most n units with the 8-bit string; a unit with
// a non-zero high byte gives that byte.  0 when equal up to n or asc's end.
int   OvUnicStrncmp(const void *uni, const char *asc, size_t n);
int   OvUnicStrnicmp(const void *uni, const char *asc, size_t n);

// Widens asc into at most len units, terminator included when it fits.
void *OvAscii2Unic(const char *asc, void *uni, ULONG len);

// HFS+ name: big-endian 16-bit count, then that many big-endian units.  A
// full name takes 2 + 255 * 2 bytes.
constexpr ULONG OV_MACUNI_MAXLEN = 255;
char *OvMacUniStr2Ascii(const void *name, char *asc);
void *OvAscii2MacUniStr(const char *asc, void *name);

// ----------------------------------------------------------------- 8-bit text

// Copies at most size - 1 characters and terminates; returns the pointer to
// the terminating zero (out itself, untouched, for size <= 0).
char *OvCopy(char *out, const char *in, int size);

int   OvRepl(char *str, char oldc, char newc);

// Copy of in with every c replaced by repl, bounded by size; returns the
// number of replacements made.
int   OvRepStr(const char *in, char c, const char *repl, char *out, int size);

// Copy without leading 'lead' and trailing 'trail' characters (0: none);
// out may be in.  Returns the number of characters removed.
int   OvStrip(char *out, const char *in, char lead, char trail);

// Pads with fill or cuts to exactly len; returns len - old length.
int   OvPClip(char *str, int len, char fill);

char *OvStrToUpper(char *str);
char *OvStrToLower(char *str);

// Unprintable characters become '.'; returns the pointer past the zero.
char *OvStrPrintable(char *str);

// Bytes with bit 7 set: mode 128 uses ovc_ascii7_t, another non-zero mode
// puts that character, 0 clears bit 7.  Returns the pointer to the zero.
constexpr int OV_ASCII7_TABLE = 128;
char *OvAscii827(char *str, int mode);

BOOL  OvAreaEmpty(const void *area, size_t len, BYTE value);
int   OvUlBitCount(ULONG value);
USHORT ovSwapUS(USHORT value);
ULONG  ovSwapUL(ULONG value);

// ------------------------------------------------------------ number strings

BOOL  ovIsValidHex(const char *str);   // optional 0x, hex digits up to end or ','
BOOL  ovIsValidDec(const char *str);   // optional 0t/0n, digits up to end or ','
BOOL  ovHasMcsPrefix(const char *str); // "0" followed by one of NnOoTtXx

// ---------------------------------------------------------------- text arrays

// NULL-terminated array of lines from OvAllocMemory; free with ovFreeText.

// Reads the whole stream (or only its ;;HELP sections with help set) from
// its start; *lines gets the line count.  NULL when memory runs out at once.
char **ovFile2Text(FILE *fp, int *lines, BOOL help);

// Word-wraps str to *width columns; *width gets the longest line's length.
char **ovString2Text(const char *str, int *width, int *lines);

void   ovFreeText(char **text);

// Searches for str from the line after/before *line; TRUE with *line and
// *column of the match, both left alone without one.
BOOL   ovTextSearch(char **text, const char *str, BOOL casesens, BOOL word,
                    BOOL backward, BOOL titles, int *line, int *column);

// ------------------------------------------------------ size and time texts

char *ovStrSize64(char *out, const char *lead, LLONG size, const char *tail);
void  ovPrtSize64(const char *lead, LLONG size, const char *tail);
char *ovStrSec2hms(char *out, const char *lead, ULONG seconds, const char *tail);

int   OvSleepMsec(ULONG msec);
