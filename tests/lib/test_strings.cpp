/*
 * Checks the string, number and formatting helpers, mostly by running tables of inputs against the
 * expected text and return value. Output buffers are often filled with a marker byte first, so
 * that a write beyond the allowed size shows up as a changed marker. The return values are checked
 * as closely as the texts, since they differ in kind: an end pointer, a count or a signed length
 * difference. The tests share no state, so their order does not matter.
 */
#include "lib/strings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "tests/lib/dump_capture.h"

namespace
{

TEST(Strings, CopyIsBoundedAndPointsAtTheEnd)
{
  struct Case { const char *in; int size; const char *want; };
  const Case cases[] = {
    {"abcdef", 10, "abcdef"},
    {"abcdef",  4, "abc"},      // size - 1 characters, then the zero
    {"abcdef",  1, ""},
    {"",        5, ""},
  };
  for (const Case &c : cases)
  {
    char out[16];
    // The marker fill lets the later check see a helper that pads the rest of the buffer: after
    // "abc" with size 4, the zero is at index 3 and index 4 must still be X.
    memset(out, 'X', sizeof(out));
    char *end = OvCopy(out, c.in, c.size);
    EXPECT_STREQ(out, c.want) << c.in << " size " << c.size;
    EXPECT_EQ(end, out + strlen(c.want));
    EXPECT_EQ(out[strlen(c.want) + 1], 'X') << "wrote past the terminator";
  }
  // With no room even for the terminator, the old text has to survive and the returned end is the
  // start of the buffer.
  for (int size : {0, -3})
  {
    char out[4] = "old";
    EXPECT_EQ(OvCopy(out, "new", size), out);
    EXPECT_STREQ(out, "old") << "size " << size << " must write nothing";
  }
}

TEST(Strings, ReplaceCharacters)
{
  char s[] = "a.b.c";
  EXPECT_EQ(OvRepl(s, '.', '/'), 2);
  EXPECT_STREQ(s, "a/b/c");

  char t[] = "key=value=x";             // a new character 0 ends the text at the first
  // The count covers the whole original text: both equal signs become zeros, although the string
  // now ends after "key".
  EXPECT_EQ(OvRepl(t, '=', 0), 2);
  EXPECT_STREQ(t, "key");
}

TEST(Strings, ReplaceByStringStaysInsideTheOutput)
{
  // size includes the terminator, and a replacement goes in whole or not at all. For "a/b/c" with
  // size 6, "aXYZb" takes 5 characters plus the zero, so the second XYZ stops the copy and the
  // count stays 1.
  struct Case { const char *in; const char *repl; int size; const char *want; int count; };
  const Case cases[] = {
    {"a/b",   "XY",  4, "aXY",    1},   // the b does not fit
    {"a/b",   "XY", 10, "aXYb",   1},
    {"a/b/c", "XYZ", 6, "aXYZb",  1},   // the second replacement does not fit whole
    {"//",    "",    4, "",       2},
    {"abc",   "XY",  3, "ab",     0},
    {"a/b",   "XY",  1, "",       0},
  };
  for (const Case &c : cases)
  {
    char out[16];
    memset(out, 'Q', sizeof(out));
    EXPECT_EQ(OvRepStr(c.in, '/', c.repl, out, c.size), c.count) << c.in << " size " << c.size;
    EXPECT_STREQ(out, c.want) << c.in << " size " << c.size;
    EXPECT_EQ(out[c.size], 'Q') << "wrote past the output size";
  }
  char none[2] = "Z";
  EXPECT_EQ(OvRepStr("a/b", '/', "XY", none, 0), 0);
  EXPECT_EQ(none[0], 'Z') << "a size of 0 has no room even for the terminator";
}

TEST(Strings, StripLeadingAndTrailing)
{
  // A lead or trail of 0 switches off stripping at that end. removed is the sum of both ends, 2 +
  // 2 for "--abc=="; text made only of the strip character is counted once, so "----" gives 4, not
  // 8.
  struct Case { const char *in; char lead; char trail; const char *want; int removed; };
  const Case cases[] = {
    {"--abc==", '-', '=', "abc",     4},
    {"--abc==", 0,   '=', "--abc",   2},
    {"--abc==", '-', 0,   "abc==",   2},
    {"  a b  ", ' ', ' ', "a b",     4},
    {"----",    '-', '-', "",        4},
    {"",        ' ', ' ', "",        0},
  };
  for (const Case &c : cases)
  {
    char out[16];
    EXPECT_EQ(OvStrip(out, c.in, c.lead, c.trail), c.removed) << c.in;
    EXPECT_STREQ(out, c.want) << c.in;

    char inplace[16];
    strcpy(inplace, c.in);
    // Source and target are the same buffer here, so the kept text has to move down over the
    // stripped lead without damaging itself.
    OvStrip(inplace, inplace, c.lead, c.trail);
    EXPECT_STREQ(inplace, c.want) << "in place: " << c.in;
  }
}

TEST(Strings, PadOrClipToExactLength)
{
  // result is the wanted length minus the old one: 5 - 3 = 2 characters padded, 3 - 6 = -3
  // clipped. The buffer needs room for len characters and the zero.
  struct Case { const char *in; int len; const char *want; int result; };
  const Case cases[] = {
    {"abc",    5, "abc..",  2},
    {"abcdef", 3, "abc",   -3},
    {"abc",    3, "abc",    0},
    {"",       2, "..",     2},
  };
  for (const Case &c : cases)
  {
    char s[16];
    strcpy(s, c.in);
    EXPECT_EQ(OvPClip(s, c.len, '.'), c.result) << c.in;
    EXPECT_STREQ(s, c.want) << c.in;
  }
}

TEST(Strings, CaseAndPrintable)
{
  char s[] = "Abc-1z";
  EXPECT_EQ(OvStrToUpper(s), s);
  EXPECT_STREQ(s, "ABC-1Z");
  EXPECT_STREQ(OvStrToLower(s), "abc-1z");

  // The literal is split because b is a hex digit and would otherwise be read as part of the \x01
  // escape.
  char p[] = "a\x01" "b\xe9\x7f";       // the tests run in the C locale
  char *past = OvStrPrintable(p);
  EXPECT_STREQ(p, "a.b..");
  // sizeof counts the terminator, so the returned pointer lies one past the zero, unlike the end
  // pointer from OvCopy, which points at it.
  EXPECT_EQ(past, p + sizeof(p));
}

TEST(Strings, SevenBitTransliteration)
{
  struct Case { unsigned char byte; char want; };
  const Case table[] = {
    {0x80, 'C'}, {0x82, 'e'}, {0x8F, 'A'}, {0x9B, 'c'}, {0x9F, 'f'},
    {0xA8, '?'}, {0xAE, '<'}, {0xAF, '>'}, {0xB0, '-'}, {0xB3, '|'},
    {0xBA, '|'}, {0xBF, '+'}, {0xC4, '-'}, {0xCD, '='}, {0xDB, '*'},
    {0xDD, '|'}, {0xDE, '|'}, {0xDF, '='}, {0xE1, 'b'}, {0xE5, '_'},
    {0xF0, '='}, {0xF7, '~'}, {0xFD, '2'}, {0xFF, ' '},
  };
  for (const Case &c : table)
  {
    char s[4] = {'x', (char)c.byte, 'y', 0};
    char *end = OvAscii827(s, OV_ASCII7_TABLE);
    EXPECT_EQ(s[1], c.want) << std::hex << (int)c.byte;
    EXPECT_EQ(s[0], 'x');
    EXPECT_EQ(s[2], 'y');
    EXPECT_EQ(end, s + 3);
  }
  // An entry with bit 7 set would put an 8-bit character back into text that should be free of
  // them.
  for (int i = 0; i < 128; i++)
  {
    EXPECT_EQ(ovc_ascii7_t[i] & 0x80, 0) << "entry " << i << " is not 7-bit";
  }

  // A plain character as second argument replaces each byte that has bit 7 set, without using the
  // table.
  char put[] = "a\xc4\xfe" "b";
  OvAscii827(put, '#');
  EXPECT_STREQ(put, "a##b");
  char clear[] = "\xc1\x80z";
  OvAscii827(clear, 0);
  EXPECT_STREQ(clear, "A") << "bit 7 cleared: 0xC1 is A, 0x80 becomes the terminator";
}

TEST(Strings, AreaBitsAndSwaps)
{
  unsigned char area[4096];
  memset(area, 0xFE, sizeof(area));
  EXPECT_TRUE(OvAreaEmpty(area, sizeof(area), 0xFE));
  EXPECT_FALSE(OvAreaEmpty(area, sizeof(area), 0x00));
  EXPECT_TRUE(OvAreaEmpty(area, 0, 0x00)) << "an empty area holds no other byte";
  // Only the last byte differs now, so the scan must reach the very end to notice it, while a
  // length of 4095 must stop just before it.
  area[4095] = 0;
  EXPECT_FALSE(OvAreaEmpty(area, sizeof(area), 0xFE));
  EXPECT_TRUE(OvAreaEmpty(area, 4095, 0xFE));
  area[0] = 0;
  EXPECT_FALSE(OvAreaEmpty(area, 1, 0xFE));

  EXPECT_EQ(OvUlBitCount(0), 0);
  EXPECT_EQ(OvUlBitCount(0xFFFFFFFFu), 32);
  // Bits 31, 8 and 0 are set, which includes the top bit.
  EXPECT_EQ(OvUlBitCount(0x80000101u), 3);
  EXPECT_EQ(ovSwapUS(0x1234), 0x3412);
  EXPECT_EQ(ovSwapUL(0x12345678u), 0x78563412u);
}

TEST(Strings, NumberStrings)
{
  // The three answers are independent: "0o17" has a prefix but is neither hex nor decimal, and
  // "12g" fails where "12,s" passes because only a comma ends the number.
  struct Case { const char *s; BOOL hex; BOOL dec; BOOL mcs; };
  const Case cases[] = {
    {"0x1F",   TRUE,  FALSE, TRUE},
    {"0X1f",   TRUE,  FALSE, TRUE},
    {"0n12",   FALSE, TRUE,  TRUE},
    {"0T12",   FALSE, TRUE,  TRUE},
    {"0o17",   FALSE, FALSE, TRUE},
    {"0",      TRUE,  TRUE,  FALSE},
    {"01",     TRUE,  TRUE,  FALSE},
    {"123",    TRUE,  TRUE,  FALSE},
    {"1a",     TRUE,  FALSE, FALSE},
    {"12,s",   TRUE,  TRUE,  FALSE},   // a unit suffix is not part of the number
    {"ab,g",   TRUE,  FALSE, FALSE},
    {"12g",    FALSE, FALSE, FALSE},
    {"0x",     TRUE,  FALSE, TRUE},    // an empty remainder counts as valid
    {"",       TRUE,  TRUE,  FALSE},
    {"-5",     FALSE, FALSE, FALSE},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(ovIsValidHex(c.s), c.hex) << "'" << c.s << "' hex";
    EXPECT_EQ(ovIsValidDec(c.s), c.dec) << "'" << c.s << "' dec";
    EXPECT_EQ(ovHasMcsPrefix(c.s), c.mcs) << "'" << c.s << "' prefix";
  }
}

TEST(Strings, SizeTexts)
{
  // The number is right-aligned so that each text is 11 characters wide. The unit changes late to
  // keep digits: 5119897 bytes is still 4999.9 KiB, while 5120000, exactly 5000 KiB, becomes 4.9
  // MiB.
  struct Case { LLONG size; const char *want; };
  const Case cases[] = {
    {0,                   "    0 bytes"},
    {99999,               "99999 bytes"},
    {100000,              "   97.7 KiB"},
    {5119897,             " 4999.9 KiB"},
    {5120000,             "    4.9 MiB"},
    {1073741824LL,        " 1024.0 MiB"},
    {52428695142LL,       "49999.9 MiB"},
    {52428800000LL + 1073741824LL, "   49.8 GiB"},
    {1099511627776LL * 60, "   60.0 TiB"},
  };
  for (const Case &c : cases)
  {
    char out[64] = "";
    EXPECT_STREQ(ovStrSize64(out, "", c.size, ""), c.want) << c.size;
  }
  char out[64] = "size:";
  EXPECT_EQ(ovStrSize64(out, " [", 100000, "]"), out);
  EXPECT_STREQ(out, "size: [   97.7 KiB]") << "lead, size and tail are appended";

  PrintCapture cap;
  ovPrtSize64("Size ", 2048, " used\n");
  EXPECT_EQ(cap.text(), "Size  2048 bytes used\n");
}

TEST(Strings, DurationTexts)
{
  // Hours appear from 3600 seconds on: 3725 is 1 hour, 2 minutes and 5 seconds. 3599999 is the
  // largest value whose hours fit the 9 character width.
  struct Case { ULONG seconds; const char *want; };
  const Case cases[] = {
    {0,       "     0:00"},
    {65,      "     1:05"},
    {599,     "     9:59"},
    {600,     "    10:00"},
    {3599,    "    59:59"},
    {3600,    "  1:00:00"},
    {3725,    "  1:02:05"},
    {36000,   " 10:00:00"},
    {3599999, "999:59:59"},
  };
  for (const Case &c : cases)
  {
    char out[64] = "";
    EXPECT_STREQ(ovStrSec2hms(out, "", c.seconds, ""), c.want) << c.seconds;
    EXPECT_EQ(strlen(out), 9u);
  }
  char out[64] = "t=";
  ovStrSec2hms(out, "<", 65, ">");
  EXPECT_STREQ(out, "t=<     1:05>");
}

TEST(Strings, SleepWaitsAtLeastTheTime)
{
  auto start = std::chrono::steady_clock::now();
  // 1005 ms is one second plus 5 ms, so dropping either part would end the wait too early. The
  // steady clock keeps changes of the system time out of the measurement.
  EXPECT_EQ(OvSleepMsec(1005), 0);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 1005) << "seconds and the remaining milliseconds both count";
}

} // namespace
