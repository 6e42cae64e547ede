// Sector numbers, sizes and byte strings as commands take them: symbolic
// names (this, up, down, xtra, "." and an SN-list index, +n, -n), mcs
// numbers with a unit letter after a comma, buffer sizes, search patterns,
// dot-grouped decimals, the dummy-CHS style and the go-to-sector prompt.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_RCLASS_MCS = 0x10;    // radix class of size and mcs numbers

// CHS dummy styles
enum : ULONG
{
  QRN_CHS_IBM        = 0,
  QRN_CHS_POWERQUEST = 1,
  QRN_CHS_MICROSOFT  = 2,
};

ULN64  qrnGetSymbolicSN(const char *spec, ULN64 def);
// TRUE when qrnGetSymbolicSN reads the argument as it stands: empty, a symbolic
// name, +n/-n/.n, or a number (base prefix or hex digits, a unit after a
// comma).  A word such as "zz" would read as 0 and is no sector number.
BOOL   qrnSymbolicSNValid(const char *spec);
ULN64  qrnGetMcsNumber(const char *spec, ULN64 def);
ULN64  qrnGetSymbolicSize(const char *spec, ULN64 def, ULONG store, ULN64 base);
ULN64  qrnApplyNumberUnit(ULN64 value, char unit, ULONG store);
ULONG  qrnGetBufferSize(ULONG def, ULONG limit);

// Pattern bytes into out (two bytes per input character); 0 for none.
USHORT qrnGetMixedString(const char *argument, const char *descr, BOOL promptAlways,
                         BOOL upperOptions, char *out);

ULN64  qrnGetUllDot20(const char *text);
ULONG  qrnGetChsStyle(char option, ULN64 set, BOOL noDialog);
// Asks for a sector to go to: 0 with it in sn, else the dialog's result.
ULONG  qrnGetGotoLsnValue(const char *title, ULN64 *sn);
