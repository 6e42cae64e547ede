// Option values: presence, strings, numbers with radix classes and units,
// sizes, dates, output verbosity and error strategy.
//
// None of these fail: text that cannot be read gives 0 or the default.
#pragma once

#include <ctime>

#include "lib/ovtypes.h"

// Radix classes: a number read in a class whose bit is set in the mask is
// hexadecimal when it is digits only.  Bits above 32 belong to the application.
constexpr ULONG OVA_RCLASS_OPTION = 1;     // option values of the parser
constexpr ULONG OVA_RCLASS_SECTOR = 2;     // numbers with unit s (sectors)
constexpr ULONG OVA_RCLASS_UNIT   = 4;     // numbers with any other unit
constexpr ULONG OVA_RCLASS_RC     = 32;    // the library's rc command

// Output verbosity.
constexpr ULONG OVA_QUIET   = 0;
constexpr ULONG OVA_NORMAL  = 1;
constexpr ULONG OVA_VERBOSE = 2;
constexpr ULONG OVA_XTRA    = 3;
constexpr ULONG OVA_MAXIMUM = 4;

// Buffer size OvaMutualX needs for its message.
constexpr ULONG OVA_MUTUALX_SIZE = 1024;

// Reads a number: a 0x/0o/0n/0t prefix chooses the base, hex letters make it
// hexadecimal, else the class bit in the radix mask decides.  With unit not
// NULL a comma and a letter set *unit (a blank when none) and the class.
ULN64 OvaParseNumber(const char *text, ULONG rclass, char *unit);

// A digit's value in bases up to 16; 99 for any other character, so that
// "below the base" is the whole test.
int   ovaDigitValue(char c);

void  OvSetNumberRadix(ULONG mask);
ULONG OvGetNumberRadix();

// Given, and not NO/N/0/OFF/FALSE (any case), nor the number 0.
BOOL  OvaOptionYes(ULN64 sel, ULONG code);

// String value, else def; context (or NULL) names the caller in the
// message printed when the option has a value of the wrong kind.
const char *OvaOptionStr(ULN64 sel, ULONG code, const char *context, const char *def);
ULN64 OvaOptionNum(ULN64 sel, ULONG code, const char *context, ULN64 def);

// Byte count of a size option with unit k, m, g or t; 0 when absent,
// defval with defunit when given without value.
ULN64 OvaOptionBkmg(ULN64 sel, ULONG code, ULN64 defval, char defunit);

// Value as text into buffer; unchanged when the option is absent.
char *OvaOptionAsString(ULN64 sel, ULONG code, ULONG size, char *buffer);

BOOL  OvaParseBool(const char *text);

// "+h"/"-h" hours from now, "d" days ago, "y-m-d", "y-m-d h:m[:s]", "h:m[:s]";
// local time in seconds since 1970, 0 for none.
time_t OvaParseDateTime(const char *text);

// Verbosity from option code of the current command (1 when absent).
ULONG OvaOutputVerbosity(ULONG code);

// 'c', 'i', 'q' or any other letter given; option code of the current command.
char  OvaErrorStrategy(ULONG code, BOOL quitDefault);

// TRUE when at most one of the option letters is given (none when cond is
// set).  Otherwise, with condtext not NULL, a message goes into msg
// (OVA_MUTUALX_SIZE bytes) or is printed when msg is NULL.
BOOL  OvaMutualX(ULN64 sel, BOOL cond, const char *letters, const char *condtext, char *msg);
