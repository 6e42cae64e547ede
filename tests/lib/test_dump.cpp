/*
 * Checks the text that the dump and string helpers print or return against exact expected strings.
 * Most tests build a small byte pattern, open a PrintCapture so that printed output lands in a
 * string, call one routine and compare the captured text. Column positions count as much as
 * content, so the expected values are worked out from the line layout. The table-driven tests open
 * a fresh capture for each case, which keeps one case's output out of the next. The character
 * class and memory search tests print nothing and check return values alone.
 */
#include "lib/dump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/print.h"
#include "lib/strings.h"
#include "tests/lib/dump_capture.h"

namespace
{

// Builds a run of consecutive byte values, so each character in a dump reveals its position. The
// cast wraps values past 255 back to zero.
std::vector<unsigned char> bytesFrom(unsigned char first, size_t count)
{
  std::vector<unsigned char> v(count);
  for (size_t i = 0; i < count; i++)
  {
    v[i] = (unsigned char)(first + i);
  }
  return v;
}

// Counts matches, overlapping ones included, because the search resumes one character after the
// start of the previous hit.
size_t occurrences(const std::string &hay, const std::string &needle)
{
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
  {
    n++;
  }
  return n;
}

TEST(Dump, HexLinesWithOffsetsFromTheBase)
{
  auto data = bytesFrom('A', 20);
  PrintCapture cap;
  OvDisplayHex("Lead:\n", data.data(), data.size(), 0x100);
  // The short line lacks 12 bytes at three columns each, plus the extra blank between the two
  // groups of eight. That makes 1 + 36 = 37 blanks, which puts its bracket in the same column as
  // on the full line.
  const std::string want =
    "Lead:\n"
    "-00100-  41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50 [ABCDEFGHIJKLMNOP]\n"
    "-00110-  51 52 53 54" + std::string(1 + 12 * 3, ' ') + " [QRST]\n";
  EXPECT_EQ(cap.text(), want);
}

TEST(Dump, HexLastLineKeepsTheCharacterColumnAligned)
{
  struct Case { size_t count; unsigned char first; };
  // Eight and nine bytes sit on either side of the wider gap in the middle of the line; 1 and 16
  // are the shortest and the full line.
  const Case cases[] = {{1, 0x00}, {8, 0x30}, {9, 0x30}, {15, 0xF0}, {16, 0x61}};
  for (const Case &c : cases)
  {
    auto data = bytesFrom(c.first, c.count);
    PrintCapture cap;
    OvDisplHexDump(data.data(), (ULONG)c.count);
    const std::string &t = cap.text();
    ASSERT_EQ(occurrences(t, "\n"), 1u) << c.count;
    // Seven characters of offset, two blanks, 23 for eight bytes, two blanks, 23 more and one
    // blank add up to 58.
    EXPECT_EQ(t.find('['), 58u) << c.count << " bytes";
    // After the bracket come the bytes themselves, then the closing bracket and the newline: 9
    // bytes give 58 + 1 + 9 + 2 = 70.
    EXPECT_EQ(t.size(), 58u + 1 + c.count + 2) << "characters are not padded";
    EXPECT_EQ(t.substr(0, 8), "-00000- ");
  }
  // Unprintable bytes show as dots, hex digits in lower case.
  const unsigned char odd[] = {0x00, 0x7F, 0xAB, 0x7E};
  PrintCapture cap;
  OvDisplHexDump(odd, sizeof(odd));
  EXPECT_NE(cap.text().find(" 00 7f ab 7e "), std::string::npos);
  EXPECT_NE(cap.text().find("[...~]"), std::string::npos);
}

TEST(Dump, ByteOffsetLineAfterEachKiBWhenMoreFollows)
{
  struct Case { size_t size; size_t offsetLines; };
  // Exactly 1024 bytes end the dump with no offset line; the 1025th byte is what brings it out.
  const Case cases[] = {{1024, 0}, {1025, 1}, {2048, 1}, {2049, 2}, {100, 0}};
  for (const Case &c : cases)
  {
    std::vector<unsigned char> data(c.size, 0x20);
    PrintCapture cap;
    OvDisplHexDump(data.data(), (ULONG)c.size);
    EXPECT_EQ(occurrences(cap.text(), "\fByte offset: "), c.offsetLines) << c.size;
    // Data lines are the size divided by 16, rounded up. For 1025 bytes that is 65, and one offset
    // line makes 66 newlines.
    EXPECT_EQ(occurrences(cap.text(), "\n"), (c.size + 15) / 16 + c.offsetLines) << c.size;
  }
  std::vector<unsigned char> data(2048, 0x20);
  PrintCapture cap;
  OvDisplayHex("", data.data(), data.size(), 0x10000);
  const std::string &t = cap.text();
  size_t at = t.find("\fByte offset: 1024\n");
  ASSERT_NE(at, std::string::npos);
  // A full line is 77 characters including its newline, so stepping back 77 reaches the start of
  // the line before the marker. That line begins at 63 * 16 = 0x3F0 past the base. The marker
  // itself counts from the start of the data, not from the base.
  EXPECT_EQ(t.substr(at - 77, 8), "-103F0- ") << "after the 64th line";
  // The marker line is 19 characters long with its form feed and newline, so this is the start of
  // the next data line.
  EXPECT_EQ(t.substr(at + 19, 8), "-10400- ");
  EXPECT_NE(t.find("-107F0- "), std::string::npos);
}

TEST(Dump, HexColoursAreTheTableEntries)
{
  auto data = bytesFrom('0', 4);
  // The uncoloured text is taken in a scope of its own, so this capture has ended before the
  // coloured one starts.
  std::string plain;
  {
    PrintCapture cap;
    OvDisplHexDump(data.data(), 4);
    plain = cap.text();
  }
  OvSwitchAnsiPalette(16);
  PrintCapture cap(OV_ANSI_ON);
  OvDisplHexDump(data.data(), 4);
  const std::string &t = cap.text();
  const std::string reset = ansi[OV_ANSI_RESET];
  // With an empty colour entry the searches below could succeed on text that has no colour at all.
  ASSERT_FALSE(std::string(ansi[8]).empty());
  EXPECT_EQ(t.find(std::string(ansi[8]) + "-00000-" + reset + " "), 0u);
  EXPECT_NE(t.find(std::string(ansi[3]) + "[" + reset + "0123" + ansi[3] + "]" + reset + "\n"),
            std::string::npos);
  std::string stripped = t;
  // The codes are removed in place and the new length is returned, so the string has to be cut to
  // that length before comparing.
  stripped.resize(OvStripAnsiCodes(stripped.data()));
  EXPECT_EQ(stripped, plain) << "colours must not move the columns";
}

// Each call spoils one argument only: a null pointer with a nonzero length, or a valid pointer
// with length zero. The lead text must stay away as well.
TEST(Dump, NothingForAbsentOrEmptyData)
{
  const unsigned char one = 1;
  PrintCapture cap;
  OvDisplayHex("lead", nullptr, 16, 0);
  OvDisplayHex("lead", &one, 0, 0);
  OvDispLongHex(nullptr, 8);
  OvDispLongHex(&one, 0);
  OvDisplAscDump("lead", nullptr, 3);
  OvDisplAscDump("lead", &one, 0);
  OvShowTxt(nullptr);
  EXPECT_EQ(cap.text(), "");
}

TEST(Dump, WordLines)
{
  auto eight = bytesFrom(1, 8);
  {
    PrintCapture cap;
    OvDispLongHex(eight.data(), 8);
    // Words read low byte first, so bytes 01 02 03 04 show as 0x04030201. Each of the two absent
    // words leaves 12 blanks, 24 in all, to keep the characters aligned.
    EXPECT_EQ(cap.text(), "   0x04030201, 0x08070605  " + std::string(24, ' ') + "// ........\n");
  }
  // A trailing group of fewer than 4 bytes is no word, but its characters show.
  auto ten = bytesFrom('a', 10);
  {
    PrintCapture cap;
    OvDispLongHex(ten.data(), 10);
    EXPECT_EQ(cap.text(), "   0x64636261, 0x68676665, " + std::string(24, ' ') + "// abcdefghij\n");
  }
  auto twenty = bytesFrom('A', 20);
  {
    PrintCapture cap;
    OvDispLongHex(twenty.data(), 20);
    // The fourth word keeps its comma because data follows it, while the last word of all has
    // blanks instead. Three absent words on the second line give 36 blanks.
    EXPECT_EQ(cap.text(),
              "   0x44434241, 0x48474645, 0x4c4b4a49, 0x504f4e4d, // ABCDEFGHIJKLMNOP\n"
              "   0x54535251  " + std::string(36, ' ') + "// QRST\n");
  }
}

TEST(Dump, CharacterDumpStopsAtCtrlZ)
{
  const unsigned char text[] = {'o', 'k', 26, 'n', 'o'};
  PrintCapture cap;
  OvDisplAscDump("> ", text, sizeof(text));
  // Neither the byte 26 nor anything behind it is printed, although the length covers all five
  // bytes.
  EXPECT_EQ(cap.text(), "> ok");
  cap.clear();
  OvDisplAscDump("", text, 1);
  EXPECT_EQ(cap.text(), "o");
}

// Disk bytes that a terminal would obey show as '.'; C1 bytes only on
// 8-bit output, where the terminal would take them as controls.
TEST(Dump, CharacterDumpShowsControlBytesAsDots)
{
  const unsigned char text[] = {'a', 0x1B, ']', 0, 7, '\t', 'b', '\n', 13, 0x7F, 0x85, 0x9F, 0xE9};
  // Tab and newline pass through in both modes, while carriage return and 0x7F become dots. In
  // 7-bit mode the last three bytes come out as the plain characters a, f and 8.
  const struct { BOOL ascii7; const char *shown; } cases[] = {
    {FALSE, "a.]..\tb\n...." "\xE9"},
    {TRUE, "a.]..\tb\n..af8"},
  };
  BOOL saved = OvGetAscii7Mode();

  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.ascii7 ? "7-bit" : "8-bit");
    PrintCapture cap;
    OvSetAscii7Mode(c.ascii7);
    OvDisplAscDump("", text, sizeof(text));
    // The mode outlives the call, so it is put back before the check and later tests see the
    // setting they started with.
    OvSetAscii7Mode(saved);
    EXPECT_EQ(cap.text(), c.shown);
  }
}

TEST(Dump, CharacterClasses)
{
  // The two predicates are independent: 9, 10 and 13 are pure but not safe, whereas 11, 31 and 127
  // are safe but not pure. A safe character is returned as itself, any other as 250.
  struct Case { unsigned char c; char printable; unsigned char safe; BOOL isSafe; BOOL pure; };
  const Case cases[] = {
    {0,    '.', 250, FALSE, FALSE},
    {7,    '.', 250, FALSE, FALSE},
    {8,    '.', 250, FALSE, FALSE},
    {9,    '.', 250, FALSE, TRUE},
    {10,   '.', 250, FALSE, TRUE},
    {11,   '.', 11,  TRUE,  FALSE},
    {12,   '.', 250, FALSE, FALSE},
    {13,   '.', 250, FALSE, TRUE},
    {26,   '.', 250, FALSE, FALSE},
    {27,   '.', 250, FALSE, FALSE},
    {31,   '.', 31,  TRUE,  FALSE},
    {' ',  ' ', ' ', TRUE,  TRUE},
    {65,   'A', 65,  TRUE,  TRUE},
    {126,  '~', 126, TRUE,  TRUE},
    {127,  '.', 127, TRUE,  FALSE},
    {0xE9, '.', 0xE9, TRUE, FALSE},    // not printable in the C locale the tests use
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(OvPrintable((char)c.c), c.printable) << (int)c.c;
    // Where char is signed, 250 would come back as -6 and never equal the table value, hence the
    // cast.
    EXPECT_EQ((unsigned char)OvPrintSafe((char)c.c), c.safe) << (int)c.c;
    EXPECT_EQ(OvIsSafeAscii((char)c.c), c.isSafe) << (int)c.c;
    EXPECT_EQ(OvIsPureAscii((char)c.c), c.pure) << (int)c.c;
  }
}

TEST(Dump, ShowTextArray)
{
  char a[] = "a";
  char b[] = "b";
  char empty[] = "";
  // A null pointer ends the array. Newlines go between the strings and not after the last, so an
  // empty string shows as an empty line.
  char *two[] = {a, b, nullptr};
  char *three[] = {a, empty, b, nullptr};
  PrintCapture cap;
  OvShowTxt(two);
  EXPECT_EQ(cap.text(), "a\nb");
  cap.clear();
  OvShowTxt(three);
  EXPECT_EQ(cap.text(), "a\n\nb");
}

TEST(Dump, MixedSearchStrings)
{
  struct Case { const char *mixed; std::vector<unsigned char> want; const char *message; };
  // Single quotes or an opening brace start hex, and double quotes give two bytes per character,
  // the second zero. A bad hex character is reported and skipped, so '4g1' still pairs 4 with 1
  // into 0x41. A digit left without a partner is reported and dropped.
  const Case cases[] = {
    {"abc'41 42'\"x\"",   {'a', 'b', 'c', 0x41, 0x42, 'x', 0},  ""},
    {"   lead",           {'l', 'e', 'a', 'd'},                  ""},   // only leading blanks go
    {"a b",               {'a', ' ', 'b'},                       ""},
    {"{55-aa}x",          {0x55, 0xAA},                          // '}' does not leave hex
                          "\nInvalid hex char in mixed string at char: x"},
    {"'4'",               {},                                    "\nSingle hex char in mixed string at char: '"},
    {"'4g1'",             {0x41},                                "\nInvalid hex char in mixed string at char: g"},
    {"'zz'",              {},                                    "\nInvalid hex char in mixed string at char: z"
                                                                 "\nInvalid hex char in mixed string at char: z"},
    {"\"AB\"c",           {'A', 0, 'B', 0, 'c'},                 ""},
    {"",                  {},                                    ""},
  };
  for (const Case &c : cases)
  {
    char out[64];
    // The filler makes a stray write, such as an added terminator, visible in the byte just after
    // the result.
    memset(out, 0x5A, sizeof(out));
    PrintCapture cap;
    USHORT n = OvFormatMixedStr(c.mixed, out);
    ASSERT_EQ(n, c.want.size()) << c.mixed;
    EXPECT_EQ(std::vector<unsigned char>(out, out + n), c.want) << c.mixed;
    EXPECT_EQ((unsigned char)out[n], 0x5A) << "nothing written past the result: " << c.mixed;
    EXPECT_EQ(cap.text(), c.message) << c.mixed;
  }
}

TEST(Dump, StringInMemory)
{
  const char area[] = {'x', 'a', 'b', 'a', 'b', 'c', 0, 'a', 'b'};
  struct Case { const char *str; size_t len; int at; };
  // An index of -1 stands for no match. Finding "abc" at 3 requires a restart after the partial
  // match at 1, and the length alone decides how far the search may reach, even across the zero
  // byte.
  const Case cases[] = {
    {"abc", sizeof(area), 3},
    {"ab",  sizeof(area), 1},
    {"x",   sizeof(area), 0},
    {"ab",  3,           1},
    {"abc", 5,           -1},    // would reach past the area
    {"abc", 6,           3},     // ends exactly at the area's end
    {"zz",  sizeof(area), -1},
    {"",    sizeof(area), 6},    // the first zero byte
    {"",    5,           -1},
    {"abx", sizeof(area), -1},
  };
  for (const Case &c : cases)
  {
    char *hit = OvMemStr(area, c.str, c.len);
    if (c.at < 0)
    {
      EXPECT_EQ(hit, nullptr) << c.str << " in " << c.len;
    }
    else
    {
      EXPECT_EQ(hit, area + c.at) << c.str << " in " << c.len;
    }
  }
}

} // namespace
