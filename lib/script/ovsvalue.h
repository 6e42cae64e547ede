// Script values: one record holds a 64-bit number or a text, and converts
// on demand between the two.
//
// A value owns its text when size is not zero.  Values are copied by copying
// the record and handing the text over (the source forgets it), so every
// text is freed exactly once.
#pragma once

#include "lib/ovtypes.h"

struct OVSVALUE
{
  LLONG  num;                // the number; 0 while a text is held
  ULONG  size;               // bytes of owned text storage, 0 when none
  ULONG  len;                // characters of the text
  char  *str;                // the text, NULL for a number value
  ULN64  defined;            // not 0 when the value holds something
};

// Texts may grow to this many characters by concatenation and replication;
// beyond it the operation fails as out of memory.
constexpr ULONG OVS_TEXT_MAX = 0x1000000;

// Storage for a text of len characters: room for the terminator and growth.
inline ULONG ovsTextSize(ULONG len) { return 64 * ((len + 20) / 64 + 1); }

// Frees an owned text; the value becomes the defined number 0.
void  ovsVal2Zero(OVSVALUE *value);

// The value's text; a number is first written as decimal (width > 0 pads
// with zeros) or, for a format starting with h/H, as 0x and hex digits.
// An undefined value gives the empty text.  NULL when memory is short.
char *ovsVal2Str(OVSVALUE *value, int width, const char *format);

// The value as a number; it becomes that defined number (a text is freed).
LLONG ovsVal2Num(OVSVALUE *value);

// The value's truth, 1 or 0; it becomes that defined number.
LLONG ovsVal2Bool(OVSVALUE *value);

// One number from text: 0 with *number and *end after the last digit,
// 200 without digits, 218 on overflow.
ULONG ovsParseLlongNumber(const char *text, const char **end, LLONG *number);

// --- helpers shared by the script language ---------------------------------

// The number scan behind every conversion.  *digits is FALSE when none was
// found (then *end is text), *overflow TRUE when the value passed 2^63.
// prefixed is set when a b/o/x base letter was taken.
void  ovsScanNumber(const char *text, BOOL allowSign, const char **end, LLONG *number,
                    BOOL *digits, BOOL *overflow, BOOL *prefixed);

// The value becomes the defined number n (an owned text is freed).
void  ovsValSetNum(OVSVALUE *value, LLONG n);

// The value becomes a copy of len characters of text; 0 or 208.
[[nodiscard]] ULONG ovsValSetText(OVSVALUE *value, const char *text, ULONG len);

// dest becomes a deep copy of src (a text in new storage); 0 or 208.
[[nodiscard]] ULONG ovsValCopy(OVSVALUE *dest, const OVSVALUE *src);

// dest (zeroed first) takes src over; src becomes an empty undefined value.
void  ovsValMove(OVSVALUE *dest, OVSVALUE *src);

// Appends len characters to the value's text (made a text first); the
// storage is kept while it holds the result.  0 or 208.
[[nodiscard]] ULONG ovsValAppend(OVSVALUE *value, const char *text, ULONG len);

// The number of a value without changing it, as ovsVal2Num would give it.
LLONG ovsValPeekNum(const OVSVALUE *value);
