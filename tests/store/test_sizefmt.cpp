// Number and size columns: the edge values where a unit, a width or a
// marker text changes.
#include "store/sizefmt.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "store/store.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Feeds edge values to the append-style formatters and compares the complete text, padding
// included, so a shifted column fails just as a wrong digit does. Each table row wraps one call
// with its arguments bound, and a loop runs it on an empty buffer. Separate tests cover text
// already in the buffer, the printing counterparts as seen through PrintCapture, and the narrow
// box text of qrnSizeMB. The fixture switches ANSI off and resets the store table before each
// test.
class SizeFormat : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    qrntInitStoreInfo();
  }
};

// One table row. The callable takes only the target buffer, so formatters with different argument
// lists fit the same table.
struct FormatCase
{
  const char                              *what;
  // Returns the formatter's own result pointer, which is what the loop compares.
  std::function<char *(char *)>            format;
  const char                              *expected;
};

TEST_F(SizeFormat, AppendFormsGiveTheirColumns)
{
  // All 64 bits set. The Sz64Bps and Sz64Byte rows expect this value to be reported as undefined,
  // while Sz64XiB still calculates with it: 2^64 sectors of 512 bytes are 2^73 bytes, shown as
  // 8192.0 EiB.
  const ULN64 ones = ~0ULL;
  // Many rows come in pairs around a switch. S4 keeps 999999 as bytes, but 1000000 / 1024 = 976.6
  // becomes 977 KiB. Sz64 shows 9999 sectors as 4999.5 KiB and 10000 as 4.9 MiB. Dot20 groups 15
  // digits with 4 dots into 19 characters; a 16th digit needs 5 dots, 21 in total, so the dots are
  // left out. The S4 results without lead or trailer are 8 characters wide and the SizeXiB ones
  // 11, markers such as --MAXIMUM-- included.
  const FormatCase cases[] = {
    {"X10 fits 8 digits",   [](char *s) { return qrntrX10(s, "", 0xFFFFFFFFULL, "", ""); }, "0xFFFFFFFF"},
    {"X10 9 digits",        [](char *s) { return qrntrX10(s, "", 0x123456789ULL, "", ""); }, "0123456789"},
    {"X10 10 digits",       [](char *s) { return qrntrX10(s, "", 0xABCDEF0123ULL, "", ""); }, "ABCDEF0123"},
    {"X10 lead, trailer",   [](char *s) { return qrntrX10(s, "at ", 0x3E, NULL, "!"); }, "at 0x0000003E!"},
    {"SX11 minus two",      [](char *s) { return qrntrSX11(s, "", -2, "", ""); }, "-0x00000002"},
    {"SX11 plus two",       [](char *s) { return qrntrSX11(s, "", 2, "", ""); }, " 0x00000002"},
    {"SX11 all ones",       [ones](char *s) { return qrntrSX11(s, "", (LLONG)ones, "", ""); }, " FFFFFFFFFFFFFFFF"},
    {"LX8",                 [](char *s) { return qrntrLX8(s, "", 0xBEEF, "", ""); }, "0000BEEF"},
    {"Dec8",                [](char *s) { return qrntrDec8(s, "", 255, ""); }, "0x000000FF =       255"},
    {"DecX",                [](char *s) { return qrntrDecX(s, "", 255, ""); }, "0x000000FF =        255"},
    {"Dec4",                [](char *s) { return qrntrDec4(s, "", 255, "|"); }, "00FF = 255  |"},
    {"S4 bytes",            [](char *s) { return qrntrS4XiB(s, "", 1000, 1, ""); }, "  1000 B"},
    {"S4 bytes at limit",   [](char *s) { return qrntrS4XiB(s, "", 999999, 1, ""); }, "999999 B"},
    {"S4 KiB of bytes",     [](char *s) { return qrntrS4XiB(s, "", 1000000, 1, ""); }, " 977 KiB"},
    {"S4 unit 0 is 512",    [](char *s) { return qrntrS4XiB(s, "", 2048, 0, ""); }, "1024 KiB"},
    {"S4 small KiB",        [](char *s) { return qrntrS4XiB(s, "", 3, 512, ""); }, " 1.5 KiB"},
    {"S4 MiB",              [](char *s) { return qrntrS4XiB(s, "", 102400, 512, ""); }, "50.0 MiB"},
    {"S4 MiB two places",   [](char *s) { return qrntrS4XiB(s, "", 20480, 512, ""); }, "10.0 MiB"},
    {"S4 MiB no places",    [](char *s) { return qrntrS4XiB(s, "", 4194304, 512, ""); }, "2048 MiB"},
    {"S4 GiB",              [](char *s) { return qrntrS4XiB(s, "", 41943040, 512, ""); }, "20.0 GiB"},
    {"S4 TiB",              [](char *s) { return qrntrS4XiB(s, "", 0xFFFFFFFFU, 4096, ""); }, "16.0 TiB"},
    {"S4 lead first",       [](char *s) { return qrntrS4XiB(s, "[", 1000, 1, "]"); }, "[  1000 B]"},
    {"SizeXiB KiB",         [](char *s) { return qrntrSizeXiB(s, "", 2048, 512, ""); }, " 1024.0 KiB"},
    {"SizeXiB MiB",         [](char *s) { return qrntrSizeXiB(s, "", 102400, 512, ""); }, "   50.0 MiB"},
    {"SizeXiB 2^32-1",      [](char *s) { return qrntrSizeXiB(s, "", 0xFFFFFFFFU, 512, ""); }, "2097152 MiB"},
    {"SizeXiB maximum",     [](char *s) { return qrntrSizeXiB(s, "", 0xFFFFFFFFU, 4096, ""); }, "--MAXIMUM--"},
    {"SizeXiB GiB",         [](char *s) { return qrntrSizeXiB(s, "", 0xFFFFFFFEU, 4096, ""); }, "16384.0 GiB"},
    {"SizeXiB bps 0",       [](char *s) { return qrntrSizeXiB(s, "", 100, 0, ""); }, "0 (bps = 0)"},
    {"SizeBps",             [](char *s) { return qrntrSizeBps(s, "S ", 2048, 512, ""); }, "S 0x00000800 =  1024.0 KiB"},
    {"Sz64 TiB",            [](char *s) { return qrntrSz64XiB(s, "", 1ULL << 40, 512, ""); }, "  512.0 TiB"},
    {"Sz64 PiB",            [](char *s) { return qrntrSz64XiB(s, "", 1ULL << 50, 512, ""); }, "  512.0 PiB"},
    {"Sz64 all ones",       [ones](char *s) { return qrntrSz64XiB(s, "", ones, 512, ""); }, " 8192.0 EiB"},
    {"Sz64 maximum",        [ones](char *s) { return qrntrSz64XiB(s, "", ones, 65535, ""); }, "--MAXIMUM--"},
    {"Sz64 bps 0",          [](char *s) { return qrntrSz64XiB(s, "", 1, 0, ""); }, "0 (bps = 0)"},
    {"Sz64 KiB",            [](char *s) { return qrntrSz64XiB(s, "", 9999, 512, ""); }, " 4999.5 KiB"},
    {"Sz64 MiB",            [](char *s) { return qrntrSz64XiB(s, "", 10000, 512, ""); }, "    4.9 MiB"},
    {"Sz64Bps undefined",   [ones](char *s) { return qrntrSz64Bps(s, "<", ones, 512, ">"); }, "<--undefined-or-max-val-->"},
    {"Sz64Bps 32-bit",      [](char *s) { return qrntrSz64Bps(s, "", 2048, 512, ""); }, "0x00000800 =  1024.0 KiB"},
    {"Sz64Bps 40-bit",      [](char *s) { return qrntrSz64Bps(s, "", 1ULL << 32, 512, ""); }, "0100000000 =  2048.0 GiB"},
    {"Sz64Byte undefined",  [ones](char *s) { return qrntrSz64Byte(s, "", ones, ""); }, "--undefined-or-max-value---"},
    {"Sz64Byte small",      [](char *s) { return qrntrSz64Byte(s, "", 1024, ""); }, "0x0000000400 =     1.0 KiB"},
    {"Sz64Byte large",      [](char *s) { return qrntrSz64Byte(s, "", 1ULL << 40, ""); }, "0010000000000 =  1024.0 GiB"},
    {"64XiB bytes",         [](char *s) { return qrntr64XiB(s, "", 1000, ""); }, "  1000 B"},
    {"64XiB above 2G",      [](char *s) { return qrntr64XiB(s, "", 0x80000000ULL, ""); }, "2048 MiB"},
    {"UlSiz4 small",        [](char *s) { return qrntrUlSiz4(s, "", 2048, ""); }, "0800 = 1024 KiB"},
    {"UlSiz4 wide",         [](char *s) { return qrntrUlSiz4(s, "", 0x10000, ""); }, "10000 =32.0 MiB"},
    {"UlSiz4 all ones",     [](char *s) { return qrntrUlSiz4(s, "", 0xFFFFFFFFU, ""); }, "**** = 2048 GiB"},
    {"Dot20 million",       [](char *s) { return qrntrUllDot20(s, "", 1234567, ""); }, "           1.234.567"},
    {"Dot20 below 10^15",   [](char *s) { return qrntrUllDot20(s, "", 999999999999999ULL, ""); }, " 999.999.999.999.999"},
    {"Dot20 10^15 plain",   [](char *s) { return qrntrUllDot20(s, "", 1000000000000000ULL, ""); }, "    1000000000000000"},
    {"Dot20 zero",          [](char *s) { return qrntrUllDot20(s, "", 0, ""); }, "                   0"},
    {"Dot13 max 32-bit",    [](char *s) { return qrntrUlDot13(s, "", 0xFFFFFFFFU, ""); }, "4.294.967.295"},
    {"Dot13 lead whole",    [](char *s) { return qrntrUlDot13(s, " (max ", 1000, ")"); }, " (max         1.000)"},
  };
  for (const FormatCase &c : cases)
  {
    // The formatters append, so the buffer must start as an empty string for each row; otherwise
    // the previous row's text would stand in front of the result.
    char text[520] = "";
    // A mismatch doesn't stop the loop, and the row's name in the message tells which case failed.
    EXPECT_STREQ(c.format(text), c.expected) << c.what;
  }
}

TEST_F(SizeFormat, AppendKeepsWhatTheStringHeld)
{
  // Text already present has to survive, and the returned pointer must be the start of the whole
  // string, not of the appended part.
  char text[520] = "Size: ";
  EXPECT_STREQ(qrntrS4XiB(text, "", 2048, 512, " end"), "Size: 1024 KiB end");
}

// Each printing function must show the same text that its appending counterpart builds, with lead
// and trailer in place.
TEST_F(SizeFormat, PrintTwinsShowTheAppendedText)
{
  // Must exist before the first print, since the hook is registered by its constructor. The four
  // calls then add up to one string.
  qrntest::PrintCapture cap;
  qrnUllDot20("n=", 1234567, "\n");
  qrnUlDot13(" (max ", 1000, ")\n");
  qrnSz64Bps("", ~0ULL, 512, "\n");
  qrnSize("", 2048, "\n");
  EXPECT_EQ(cap.text(), "n=           1.234.567\n (max         1.000)\n--undefined-or-max-val--\n1024 KiB\n");
}

// The rows put the limit for width w at 10^(w-1) MiB: width 2 accepts 20479 sectors (9.9995 MiB)
// but gives an empty string for 20480 (exactly 10). Zero sectors give an empty string too.
TEST_F(SizeFormat, MapTextFitsItsBox)
{
  struct
  {
    int         width;
    ULONG       sectors;
    // A value of 0 counts as 512: 20480 sectors then still make 10.0 MiB.
    USHORT      bps;
    // From width 4 on, the rows expect padding with blanks to width + 2, so trailing spaces matter
    // here.
    const char *expected;
  } cases[] = {
    {3, 1024,    512, ".5"},     // leading 0 dropped
    {3, 2048,    512, "1"},      // trailing ".0" dropped
    {2, 20480,   512, ""},       // does not fit two places
    {2, 20479,   512, "10"},     // 9.9995 rounds up, then ".0" dropped
    {3, 204799,  512, "100.0"},
    {3, 204800,  512, ""},
    {4, 20480,   0,   "10.0  "},
    {6, 2048,    512, "1.0     "},
    {1, 2048,    512, ""},
    {6, 0,       512, ""},
  };
  for (const auto &c : cases)
  {
    char text[32];
    // Width and sector count identify the failing row, as these rows carry no name.
    EXPECT_STREQ(qrnSizeMB(c.width, c.sectors, c.bps, text), c.expected)
      << c.width << " / " << c.sectors;
  }
}
}
