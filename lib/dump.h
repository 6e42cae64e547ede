// Hex, word and character dumps, character classes, the printing of text
// arrays, mixed search strings and searching a string in memory.  All output
// goes through OvPrint; the colours vanish when colour output is off.
#pragma once

#include "lib/ovtypes.h"

// Lead text, then 16 bytes a line with offsets counted from base; a
// "Byte offset" line after every KiB when more follows.  Nothing for absent
// data or length 0.
void  OvDisplayHex(const char *lead, const void *data, ULN64 length, ULN64 base);
void  OvDisplHexDump(const void *data, ULONG length);

// 16 bytes a line as little-endian 32-bit words with their characters.
void  OvDispLongHex(const void *data, ULONG length);

// Lead text, then the bytes as characters up to length or a Ctrl-Z byte.
void  OvDisplAscDump(const char *lead, const void *data, ULONG length);

char  OvPrintable(char c);     // c when printable in the current locale, else '.'
char  OvPrintSafe(char c);     // 250 for the control characters a terminal acts on
BOOL  OvIsSafeAscii(char c);
BOOL  OvIsPureAscii(char c);   // 32..126, TAB, LF and CR

// Lines of a text array, a newline between them, none after the last.
void  OvShowTxt(char **text);

// Mixed string (text, "16-bit text", 'hex bytes') to bytes; returns their
// number.  The buffer must hold two bytes per input character.
USHORT OvFormatMixedStr(const char *mixed, char *out);

// First occurrence of str (without its zero) wholly inside the area.
char *OvMemStr(const void *area, const char *str, size_t length);
