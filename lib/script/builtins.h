// Built-in functions of the script language: every word in an expression
// that is no constant is a call of one of them.
#pragma once

#include "lib/script/expr.h"

constexpr ULONG OVS_MAX_ARGS     = 9;
constexpr ULONG OVS_SELECT_SIZE  = 576;   // file and directory names chosen by the user

// text is the position of the name; *cursor ends after the call.  The
// result goes to value.  With ctx->skip set nothing outside the value is
// touched: no dialog opens, no variable changes, nothing prints.
ULONG ovsEvalBuiltinFunction(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);

// TRUE when count lies in min..max; else the error is reported at pos.
BOOL  ovsFuncParamsOk(OVSEVAL *ctx, const char *pos, const char *name, ULONG count, ULONG min, ULONG max);

// Hexadecimal digit pairs as bytes, the first pair the least significant;
// at most 8 pairs.  A digit that is no hex digit counts as 0.
ULN64 ovHexStrIntelReverse(const char *text, ULONG len);

// Hexadecimal digit pairs as characters into out (len / 2 + 1 bytes),
// unprintable ones filtered; returns the number of characters.
ULONG ovHexStr2Ascii(const char *text, ULONG len, char *out);

// The first count (at most 8) characters as bytes, the first the least
// significant; characters beyond len count as 0.
ULN64 ovBinStrIntelReverse(const char *text, ULONG len, LLONG count);
