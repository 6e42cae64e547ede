// Names and labels read from a disk, as the terminal shows them: one
// conversion from the filesystem's own coding to the terminal's character
// set.  A UTF-8 terminal gets the characters themselves; any other gets
// ASCII with '*' for each character it cannot show.  Control characters
// become '.' on every terminal, so disk text never steers it.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"

enum OvNameCoding
{
  OV_NAME_UTF16LE,    // FAT long names, exFAT, NTFS, JFS, GPT: units, stops at a 0 unit
  OV_NAME_UTF16BE,    // HFS+: units, stops at a 0 unit
  OV_NAME_UTF8,       // EXT, XFS, ReiserFS: bytes, a byte outside UTF-8 read as Latin-1
  OV_NAME_OEM,        // FAT short names and HPFS: the PC code page 850
  OV_NAME_LATIN1,     // 8-bit text made from 16-bit names by keeping units below 256
};

// Bytes that bracket text already in the terminal's character set: the print
// routine leaves what lies between them unfolded and drops them.  Disk text
// cannot carry them, as OvNameText turns every control byte into '.'.
constexpr char OV_TEXT_KEEP = '\x0E';
constexpr char OV_TEXT_DONE = '\x0F';

// The character of UTF-8 text at *at (of length bytes), *at moved past it;
// a byte outside UTF-8 is read as Latin-1, as the names are.  0 at the end.
ULONG OvUtf8Char(const void *in, size_t length, size_t *at);

// TRUE when the locale (LC_ALL, else LC_CTYPE, else LANG) names UTF-8.
BOOL  OvTerminalUtf8();

// Converts length units (16-bit forms) or bytes (8-bit forms) of in, up to
// the first 0, into out (size bytes, at least 1) for the terminal.  Never
// cuts a character in two.  Returns out.
char *OvNameText(char *out, size_t size, const void *in, size_t length, OvNameCoding coding);

// A name or path held as UTF-8 (a save path, a typed command holding a
// name) as the listings show it: OvNameText of its bytes.  Returns out.
char *OvShownText(char *out, size_t size, const char *text);

// The same for a message argument: a buffer of its own (one of four used in
// turn, per thread), so that a line can show a few names at once.
const char *OvShown(const char *text);

// The same conversion appended to the string in out.  Returns out.
char *OvNameTextAppend(char *out, size_t size, const void *in, size_t length, OvNameCoding coding);

// Drops the keep brackets from the text of length len in place; with fold,
// every byte outside them with bit 7 set becomes its 7-bit look-alike; with
// cells (the text goes into windows of one byte per cell) each character
// inside them becomes '*'.  A bracket left open ends at the line's end.
// Returns the new length.
size_t OvKeepTerminalText(char *text, size_t len, BOOL fold, BOOL cells = FALSE);

// Cuts terminal text (from OvNameText, or plain ASCII) to at most width
// characters and pads it with blanks to width, in place (size bytes):
// printf widths count bytes, and a UTF-8 character takes more than one.
char *OvTextFit(char *text, size_t size, int width);
