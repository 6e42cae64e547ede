// A typed name (UTF-8) as UTF-16 units, as the path searches compare it
// with stored names: every well-formed character becomes its units, and
// text that is no UTF-8 is refused rather than read as other characters.
#include <vector>

#include <gtest/gtest.h>

#include "lib/utf8units.h"

namespace
{
struct Case
{
  const char         *name;
  const char         *text;
  int                 room;
  std::vector<USHORT> units;     // empty with refused
  bool                refused;
};

TEST(Utf8ToUnic, Cases)
{
  const Case cases[] = {
    {"ascii", "file2.txt", 16, {'f', 'i', 'l', 'e', '2', '.', 't', 'x', 't'}, false},
    {"latin1 two bytes", "caf\xC3\xA9", 8, {'c', 'a', 'f', 0xE9}, false},
    {"cyrillic", "\xD0\x9F\xD1\x80", 8, {0x41F, 0x440}, false},
    {"cjk three bytes", "\xE4\xB8\xAD", 8, {0x4E2D}, false},
    {"emoji is a surrogate pair", "\xF0\x9F\x98\x80", 8, {0xD83D, 0xDE00}, false},
    {"empty", "", 4, {}, false},
    {"exactly the room", "abc", 3, {'a', 'b', 'c'}, false},
    {"one unit over the room", "abcd", 3, {}, true},
    {"pair does not fit the last unit", "a\xF0\x9F\x98\x80", 2, {}, true},
    {"lone continuation byte", "a\x80", 8, {}, true},
    {"cut sequence", "\xE4\xB8", 8, {}, true},
    {"overlong slash", "\xC0\xAF", 8, {}, true},
    {"encoded surrogate", "\xED\xA0\x80", 8, {}, true},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 8, {}, true},
    {"latin1 byte as typed in a C locale", "caf\xE9", 8, {}, true},
  };

  for (const Case &c : cases)
  {
    USHORT units[16] = {};
    int    n = OvUtf8ToUnic(c.text, units, c.room);

    if (c.refused)
    {
      EXPECT_EQ(-1, n) << c.name;
      continue;
    }
    ASSERT_EQ((int)c.units.size(), n) << c.name;
    EXPECT_EQ(c.units, std::vector<USHORT>(units, units + n)) << c.name;
  }
}
}
