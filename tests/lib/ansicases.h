// The escape sequences of the console's ANSI interpreter and what each
// leaves behind: run over the recording console on Linux and over a real
// console under wine.
#pragma once

#include "lib/ovtypes.h"

namespace
{
struct AnsiCase
{
  const char *name;
  USHORT      attr;        // before
  int         x, y;        // cursor before
  const char *text;
  USHORT      attrAfter;
  int         xAfter, yAfter;
  const char *shown;       // what row yAfter holds from column 0 (NULL: not checked)
};

inline const AnsiCase ansiCases[] = {
  {"bright yellow on the current background", 0x17, 0, 0, "\x1b[1;33mX", 0x1E, 1, 0, "X"},
  {"reset alone is grey on black", 0x1E, 0, 0, "\x1b[0m", 0x07, 0, 0, nullptr},
  {"zero among values clears intensity", 0x1F, 0, 0, "\x1b[0;31m", 0x14, 0, 0, nullptr},
  {"unknown value: applied ones stay, the rest is text", 0x07, 0, 0, "\x1b[5;44;33mAB", 0x16, 12, 0,
   "\x1b[5;44;33mAB"},
  {"position is row then column, from 0", 0x07, 0, 0, "\x1b[3;4H", 0x07, 4, 3, nullptr},
  {"bare H homes", 0x07, 5, 5, "\x1b[H", 0x07, 0, 0, nullptr},
  {"0;0H homes", 0x07, 5, 5, "\x1b[0;0H", 0x07, 0, 0, nullptr},
  {"a move up is clamped at row 0", 0x07, 2, 10, "\x1b[99A", 0x07, 2, 0, nullptr},
  {"down, right and left", 0x07, 5, 5, "\x1b[2B\x1b[3C\x1b[1D", 0x07, 7, 7, nullptr},
  {"a move takes one parameter only", 0x07, 0, 0, "\x1b[2;3A", 0x07, 6, 0, "\x1b[2;3A"},
  {"four digits are invalid", 0x07, 0, 0, "\x1b[1234m", 0x07, 7, 0, "\x1b[1234m"},
  {"ten parameters change nothing", 0x07, 0, 0, "\x1b[31;31;31;31;31;31;31;31;31;31m", 0x07, 32, 0,
   "\x1b[31;31;31;31;31;31;31;31;31;31m"},
  {"0J is invalid", 0x07, 0, 0, "\x1b[0J", 0x07, 4, 0, "\x1b[0J"},
  {"2;1J is invalid", 0x07, 0, 0, "\x1b[2;1J", 0x07, 6, 0, "\x1b[2;1J"},
  {"m without a value is invalid", 0x07, 0, 0, "\x1b[m", 0x07, 3, 0, "\x1b[m"},
  {"a text ending in ESC [", 0x07, 0, 0, "ab\x1b[", 0x07, 4, 0, "ab\x1b["},
  {"ESC without [ is text", 0x07, 0, 0, "\x1bX", 0x07, 2, 0, "\x1bX"},
  {"save, move, restore", 0x07, 3, 2, "\x1b[s\x1b[5B\x1b[9C\x1b[u", 0x07, 3, 2, nullptr},
  {"intensity reaches every later foreground", 0x00, 0, 0, "\x1b[1;32;44m", 0x1A, 0, 0, nullptr},
};

}  // namespace
