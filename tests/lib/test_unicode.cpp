#include "lib/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Little-endian 16-bit units as a disk stores them, at a chosen byte offset
// so that unaligned names are covered as well.
std::vector<unsigned char> le16(const std::vector<unsigned> &units, size_t offset = 0)
{
  std::vector<unsigned char> b(offset, 0xAA);
  for (unsigned u : units)
  {
    b.push_back((unsigned char)(u & 0xFF));
    b.push_back((unsigned char)(u >> 8));
  }
  return b;
}

std::vector<unsigned char> macName(unsigned count, const std::vector<unsigned> &units)
{
  std::vector<unsigned char> b = {(unsigned char)(count >> 8), (unsigned char)count};
  for (unsigned u : units)
  {
    b.push_back((unsigned char)(u >> 8));
    b.push_back((unsigned char)(u & 0xFF));
  }
  return b;
}

TEST(Unicode, SixteenBitToEightBit)
{
  struct Case { std::vector<unsigned> units; ULONG max; const char *want; };
  const Case cases[] = {
    {{'N', 'T', 'F', 'S', 0},              10, "NTFS"},
    {{'a', 0x00E9, 0x4E2D, 0xFFFF, 'z', 0}, 10, "a\xe9*z"},   // 0xFFFF skipped, CJK is '*'
    {{'a', 'b', 0, 'c'},                   10, "ab"},        // a 0 unit ends the name
    {{'a', 'b', 'c', 'd'},                  2, "ab"},
    {{'a'},                                 0, ""},
  };
  for (size_t offset : {0u, 1u})
  {
    for (const Case &c : cases)
    {
      auto b = le16(c.units, offset);
      char out[32] = "garbage";
      EXPECT_EQ(OvUnic2Ascii(b.data() + offset, out, c.max), out);
      EXPECT_STREQ(out, c.want) << "offset " << offset << " max " << c.max;
    }
  }
  auto b = le16({'.', 't', 'x', 't'});
  char out[32] = "name";
  EXPECT_STREQ(OvUnicAppend(b.data(), out, 4), "name.txt");
}

TEST(Unicode, SixteenBitToUtf8)
{
  struct Case { const char *name; std::vector<unsigned> units; size_t size; const char *want; };
  const Case cases[] = {
    {"latin_greek_cjk", {'c', 'a', 'f', 0x00E9, 0x03A9, 0x4E2D}, 32, "caf\xc3\xa9\xce\xa9\xe4\xb8\xad"},
    {"surrogate_pair", {'a', 0xD83D, 0xDE00, 'b'}, 32, "a\xf0\x9f\x98\x80" "b"},
    {"lone_high_surrogate", {0xD83D, 'x'}, 32, "_x"},
    {"lone_low_surrogate", {0xDE00, 'x'}, 32, "_x"},
    {"high_surrogate_last", {'x', 0xD83D}, 32, "x_"},
    {"pair_that_does_not_fit", {'a', 0xD83D, 0xDE00, 'b'}, 4, "a"},
    {"zero_unit_ends", {'a', 0, 'b'}, 32, "a"},
  };
  for (const Case &c : cases)
  {
    auto b = le16(c.units, 1);
    char out[32] = "";
    EXPECT_STREQ(OvUnic2Utf8Append(b.data() + 1, (ULONG)c.units.size(), out, c.size), c.want) << c.name;
  }
}

TEST(Unicode, NameFormIsDecidedByItsLeadingAsciiRun)
{
  struct Case { std::string name; ULONG len; const char *want; };
  const Case cases[] = {
    // five letters are taken as 16-bit text: the units "ab" and "cd" lie
    // above 255, "e" with its zero is the letter e
    {std::string("abcde\0\0\0\0\0", 10),  5, "**e"},
    {std::string("abcdef\0\0\0\0", 10),   5, "abcdef"},
    {std::string("Basic data partition", 20), 3, "Basic"},   // at most 2 * len - 1
    {std::string("D\0a\0t\0a\0\0\0", 10), 5, "Data"},        // 16-bit Latin text
  };
  for (const Case &c : cases)
  {
    char out[256] = ">";
    OvUnicAsciiAppend(c.name.data(), out, c.len);
    EXPECT_EQ(out[0], '>') << "appended, not overwritten";
    EXPECT_STREQ(out + 1, c.want) << c.name;
  }
  std::string longname(300, 'x');
  char out[512] = "";
  OvUnicAsciiAppend(longname.data(), out, 150);
  EXPECT_EQ(strlen(out), 127u) << "an 8-bit name is cut at 127 characters";

  EXPECT_EQ(OvUnicAsciiLength("abc\x01" "def", 10), 3u);
  EXPECT_EQ(OvUnicAsciiLength("ab\tc\r\n", 10), 6u);
  EXPECT_EQ(OvUnicAsciiLength("abcdefgh", 2), 4u) << "at most 2 x length";
  EXPECT_EQ(OvUnicAsciiLength("a\0bc", 4), 1u);
}

TEST(Unicode, CompareSixteenBitWithEightBit)
{
  struct Case { std::vector<unsigned> units; const char *asc; size_t n; int sign; int exact; bool nocase; };
  const Case cases[] = {
    {{'A', 'B', 'C', 0}, "AB",  2, 0,  0,   false},
    {{'A', 'B', 'C', 0}, "ABC", 3, 0,  0,   false},
    {{'A', 'B', 0},      "ABC", 3, -1, -'C', false},   // the name ends first
    {{'A', 'X', 0},      "AB",  2, 1,  'X' - 'B', false},
    {{'A', 0x4142, 0},   "AB",  2, 1,  0x41, false},   // the high byte is the answer
    {{'a', 'b', 0},      "AB",  2, 0,  0,   true},
    {{'a', 'b', 0},      "AC",  2, -1, 0,   true},
  };
  for (const Case &c : cases)
  {
    auto b = le16(c.units, 1);
    int r = c.nocase ? OvUnicStrnicmp(b.data() + 1, c.asc, c.n) : OvUnicStrncmp(b.data() + 1, c.asc, c.n);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.asc;
    if (c.exact != 0)
    {
      EXPECT_EQ(r, c.exact) << c.asc;
    }
  }
  auto lower = le16({'a', 'b', 0});
  EXPECT_NE(OvUnicStrncmp(lower.data(), "AB", 2), 0) << "the plain form respects case";
}

TEST(Unicode, WidenEightBitText)
{
  unsigned char out[16];
  memset(out, 0x55, sizeof(out));
  OvAscii2Unic("a\xe9", out, 8);
  const unsigned char want[] = {'a', 0, 0xE9, 0, 0, 0, 0x55};
  EXPECT_EQ(memcmp(out, want, sizeof(want)), 0) << "terminator included, nothing after it";

  memset(out, 0x55, sizeof(out));
  OvAscii2Unic("abcd", out, 2);
  const unsigned char cut[] = {'a', 0, 'b', 0, 0x55};
  EXPECT_EQ(memcmp(out, cut, sizeof(cut)), 0) << "a text that does not fit stays unterminated";
}

TEST(Unicode, MacNames)
{
  char out[300];
  auto name = macName(5, {'A', 0x0000, 0x00E9, 0x4E2D, 0xFFFF});
  EXPECT_EQ(OvMacUniStr2Ascii(name.data(), out), out);
  EXPECT_STREQ(out, "A.\xe9*");

  // A damaged catalog record claiming 65,535 units must not run past a
  // full-size name buffer.
  std::vector<unsigned> many(300, 'm');
  auto broken = macName(0xFFFF, many);
  memset(out, 'Z', sizeof(out));
  OvMacUniStr2Ascii(broken.data(), out);
  EXPECT_EQ(strlen(out), 255u);

  unsigned char mac[2 + 2 * 255 + 8];
  memset(mac, 0x77, sizeof(mac));
  std::string longtext(300, 'q');
  OvAscii2MacUniStr(longtext.c_str(), mac);
  EXPECT_EQ(mac[0], 0);
  EXPECT_EQ(mac[1], 255);
  EXPECT_EQ(mac[2], 0);
  EXPECT_EQ(mac[3], 'q');
  EXPECT_EQ(mac[2 + 2 * 255], 0x77) << "nothing beyond 255 units";

  OvAscii2MacUniStr("Macintosh HD", mac);
  EXPECT_STREQ(OvMacUniStr2Ascii(mac, out), "Macintosh HD");
}

} // namespace
