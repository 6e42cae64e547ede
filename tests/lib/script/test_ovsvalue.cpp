// Script values: conversions between numbers and texts, truth, storage
// sizes and the hand-over of texts.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lib/memory.h"
#include "lib/script/ovsvalue.h"

namespace
{
// The value returned owns its text: the caller has to release it with ovsVal2Zero() or turn it
// into a number. EXPECT is used because the ASSERT macros need a function that returns void.
OVSVALUE textValue(const char *text)
{
  OVSVALUE v = {};

  EXPECT_EQ(ovsValSetText(&v, text, (ULONG)strlen(text)), rc_ok);
  return v;
}

OVSVALUE numberValue(LLONG n)
{
  OVSVALUE v = {};

  ovsValSetNum(&v, n);
  return v;
}

struct TextToNumber
{
  const char *text;
  LLONG       number;
};

TEST(ScriptValue, TextToNumber)
{
  // Reading stops at the first character that does not fit the base: 0b102 gives binary 10 = 2 and
  // 0o78 gives 7. A leading zero alone stays decimal, x works without its 0, and a plus sign is
  // not part of a number.
  static const TextToNumber cases[] = {
    {"0x1F", 31},       {"0b101", 5},        {"0o17", 15},        {"017", 17},
    {"007", 7},         {"0", 0},            {"x1f", 31},         {"bad", 0},
    {"", 0},            {"abc", 0},          {"-", 0},            {"  -42 word", -42},
    {"12abc", 12},      {"\t\n 5", 5},       {"+5", 0},           {"-0x10", -16},
    {"0xfF", 255},      {"0b102", 2},        {"0o78", 7},         {"1e3", 1},
    {"99999999999999999999", 0},             // overflow keeps the text's number 0
    {"9223372036854775807", LLONG_MAX},
    {"9223372036854775808", LLONG_MIN},      // 2^63 is not beyond 2^63: it wraps
    {"-9223372036854775808", LLONG_MIN},
    {"0xFFFFFFFFFFFFFFFF", 0},               // beyond 2^63
  };

  for (const TextToNumber &c : cases)
  {
    OVSVALUE v = textValue(c.text);

    EXPECT_EQ(ovsVal2Num(&v), c.number) << "'" << c.text << "'";
    // The conversion happens in place and gives up the text storage, so this loop has nothing to
    // release.
    EXPECT_EQ(v.str, nullptr);
    EXPECT_EQ(v.size, 0u);
    EXPECT_NE(v.defined, 0u);
  }
}

TEST(ScriptValue, ParseLlongNumberReportsNoDigitsAndOverflow)
{
  struct Case
  {
    const char *text;
    ULONG       rc;
    LLONG       number;
    size_t      endOffset;
  };
  // On overflow the end lies behind all 20 digits, so a caller can go on after the number. Without
  // digits it stays at the start, even for "0x", where the prefix is given back.
  static const Case cases[] = {
    {"  -42 word", rc_ok, -42, 5},
    {"0x1Fz", rc_ok, 31, 4},
    {"99999999999999999999", rc_failed, 0, 20},
    {"abc", rc_error, 0, 0},
    {"0x", rc_error, 0, 0},
    {"", rc_error, 0, 0},
  };

  for (const Case &c : cases)
  {
    const char *end    = nullptr;
    LLONG       number = 0;

    EXPECT_EQ(ovsParseLlongNumber(c.text, &end, &number), c.rc) << c.text;
    // Holds for failures too, so end has to be set whatever the result is.
    EXPECT_EQ((size_t)(end - c.text), c.endOffset) << c.text;
    if (c.rc == rc_ok)
    {
      EXPECT_EQ(number, c.number) << c.text;
    }
  }
}

TEST(ScriptValue, Truth)
{
  struct Case
  {
    const char *text;           // nullptr: the number below
    LLONG       number;
    bool        defined;
    LLONG       truth;
  };
  // Just "" and "0" are false among the texts. "00" and "abc" are true although their number is 0,
  // so truth is not decided by converting to a number.
  static const Case cases[] = {
    {"", 0, true, 0},   {"0", 0, true, 0},   {"00", 0, true, 1},  {"abc", 0, true, 1},
    {" ", 0, true, 1},  {nullptr, 0, true, 0}, {nullptr, 0, false, 0}, {nullptr, -3, true, 1},
  };

  for (const Case &c : cases)
  {
    OVSVALUE v = (c.text != nullptr) ? textValue(c.text) : numberValue(c.number);

    if (!c.defined)
    {
      v.defined = 0;
    }
    EXPECT_EQ(ovsVal2Bool(&v), c.truth) << (c.text ? c.text : "number");
    // Like the number conversion this replaces the value: the text goes and 0 or 1 remains.
    EXPECT_EQ(v.str, nullptr);
    EXPECT_EQ(v.num, c.truth);
  }
}

TEST(ScriptValue, NumberToText)
{
  struct Case
  {
    LLONG       number;
    int         width;
    const char *format;
    const char *text;
  };
  // The width includes a minus sign, so -7 in 4 places is "-007", but not the 0x: 255 becomes 0x
  // and four digits. Hex shows all 64 bits of a negative number. The unknown format "x" falls back
  // to decimal.
  static const Case cases[] = {
    {7, 4, "d", "0007"},     {-7, 4, "d", "-007"},   {255, 4, "h", "0x00FF"}, {255, 0, "H", "0xFF"},
    {-1, 0, "h", "0xFFFFFFFFFFFFFFFF"},              {LLONG_MIN, 0, "d", "-9223372036854775808"},
    {42, 0, "d", "42"},      {5, 0, "x", "5"},
  };

  for (const Case &c : cases)
  {
    OVSVALUE v = numberValue(c.number);

    ASSERT_NE(ovsVal2Str(&v, c.width, c.format), nullptr);
    EXPECT_STREQ(v.str, c.text);
    EXPECT_EQ(v.len, strlen(c.text));
    EXPECT_EQ(v.size, 64u);
    EXPECT_EQ(v.num, 0);
    ovsVal2Zero(&v);
  }
}

TEST(ScriptValue, UndefinedReadsAsZeroAndEmptyText)
{
  OVSVALUE v = {};

  EXPECT_EQ(ovsValPeekNum(&v), 0);
  ASSERT_NE(ovsVal2Str(&v, 4, "d"), nullptr);
  // Width and format are ignored for an undefined value: it becomes "" and not "0000".
  EXPECT_STREQ(v.str, "");
  ovsVal2Zero(&v);
  EXPECT_EQ(v.num, 0);
  EXPECT_NE(v.defined, 0u);
}

TEST(ScriptValue, TextKeepsItselfAgainstWidthAndFormat)
{
  OVSVALUE v     = textValue("12");
  char    *first = v.str;

  // The same pointer comes back, so a text is neither formatted nor moved.
  EXPECT_EQ(ovsVal2Str(&v, 8, "h"), first);
  EXPECT_STREQ(v.str, "12");
  ovsVal2Zero(&v);
}

TEST(ScriptValue, StorageSizesFollowTheGrowthRule)
{
  struct Case
  {
    ULONG len;
    ULONG size;
  };
  // All rows fit 64 * ((len + 20) / 64 + 1): 43 gives 63 / 64 + 1 = 1 block of 64 bytes, 44 gives
  // 2.
  static const Case cases[] = {{0, 64}, {43, 64}, {44, 128}, {107, 128}, {108, 192}};

  for (const Case &c : cases)
  {
    std::string text(c.len, 'a');
    OVSVALUE    v = textValue(text.c_str());

    EXPECT_EQ(v.size, c.size) << c.len;
    ovsVal2Zero(&v);
  }
}

TEST(ScriptValue, AppendKeepsStorageWhileItFitsThenMoves)
{
  OVSVALUE    v      = textValue("abc");
  char       *first  = v.str;
  std::string tail(60, 'x');

  ASSERT_EQ(ovsValAppend(&v, "de", 2), rc_ok);
  // Five characters fit the first 64 bytes, so the storage stays where it was.
  EXPECT_EQ(v.str, first);
  EXPECT_STREQ(v.str, "abcde");
  ASSERT_EQ(ovsValAppend(&v, tail.c_str(), (ULONG)tail.size()), rc_ok);   // 65 characters
  EXPECT_EQ(v.len, 65u);
  // (65 + 21) / 64 is 1 in whole numbers, plus 1 makes 2 blocks, 128 bytes.
  EXPECT_EQ(v.size, 64u * ((65 + 21) / 64 + 1));
  EXPECT_EQ(std::string(v.str), "abcde" + tail);
  ovsVal2Zero(&v);
}

TEST(ScriptValue, CopyAndMoveFreeEveryTextOnce)
{
  // Taken before the first text is made, so that the comparison at the end shows a leaked block as
  // well as one freed too often.
  long     before = ovMemoryBlocksInUse();
  OVSVALUE a      = textValue("text");
  OVSVALUE b      = {};
  OVSVALUE c      = {};

  ASSERT_EQ(ovsValCopy(&b, &a), rc_ok);
  EXPECT_NE(b.str, a.str);
  EXPECT_STREQ(b.str, "text");
  ovsValMove(&c, &a);
  EXPECT_EQ(a.str, nullptr);
  EXPECT_EQ(a.size, 0u);
  EXPECT_STREQ(c.str, "text");
  // After the move a holds no text, so this must not release the one that c now owns.
  ovsVal2Zero(&a);
  ovsVal2Zero(&b);
  ovsVal2Zero(&c);
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
}

TEST(ScriptValue, ZeroOfNothingIsHarmless)
{
  ovsVal2Zero(nullptr);
}
}
