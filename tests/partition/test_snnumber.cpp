// Symbolic sector numbers, mcs numbers with units, sizes and the other
// numeric argument parsers, on a store of known geometry.
#include "partition/snnumber.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Fixture that gives the parsers a fixed geometry, navigation values and sector list, so each
// expected number can be worked out by hand. The parsers read these from globals, so SetUp saves
// the store entry, nav and the radix before changing them, and TearDown puts them back.
class Numbers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    store_ = qrntGetDefaultStore();
    saved_ = sti[store_];
    QRNSTOREINFO &si = sti[store_];
    // 255 heads of 63 sectors make 16065 sectors per cylinder, so "2,c" is 32130 and "3,h" is 189.
    si.Bpsector = 512;
    si.GeoHeads = 255;
    si.GeoSecs = 63;
    si.GeoCyls = 1000;
    si.BasePsn = 0;
    // Sizes that run to the end are counted from this value, not from the cylinder count: from
    // base 100 that is 999 - 100 + 1 = 900.
    si.FinalPsn = 999;
    navSaved_ = nav;
    nav.this_ = 0x1000;
    nav.up = 5;
    nav.down = 6;
    nav.xtra = 7;
    // The global anchor borrows arrays that belong to this fixture object.
    qrna->snSize = 8;
    qrna->snlist = list_;
    qrna->sninfo = info_;
    // Entry 0 holds the count and the sector numbers start at index 1, so ".0" reads list_[1] and
    // ".2" is already out of range.
    list_[0] = 2;
    list_[1] = 0xA;
    list_[2] = 0xB;
    radix_ = OvGetNumberRadix();
    OvSetNumberRadix(0);
  }

  void TearDown() override
  {
    OvSetNumberRadix(radix_);
    sti[store_] = saved_;
    nav = navSaved_;
    // gtest destroys the fixture after each test, so pointers left in the anchor would dangle.
    qrna->snlist = nullptr;
    qrna->sninfo = nullptr;
    qrna->snSize = 0;
  }

  // Runs f with cmd as the current command.
  template <typename F>
  void withCommand(const char *cmd, F f)
  {
    OVA_ELEMENT *el = nullptr;

    // ASSERT_EQ returns from this helper only: after a parse error f is not run, but the calling
    // test goes on.
    ASSERT_EQ(OvaParseCommandString(cmd, FALSE, &el), rc_ok) << cmd;
    f();
    OvaDropParsedCommand(FALSE);
  }

  ULONG        store_ = 0;
  QRNSTOREINFO saved_ = {};
  QRNNAVINFO   navSaved_ = {};
  ULN64        list_[8] = {};
  USHORT       info_[8] = {};
  ULONG        radix_ = 0;
};

TEST_F(Numbers, SymbolicSectorNumbers)
{
  struct Case
  {
    const char *spec;
    ULN64       expected;
  };
  // Differs from every other expected value in the table, so a fallback to the default can't pass
  // for a parsed number.
  const ULN64 def = 0xDEF;
  const Case cases[] = {
    {"+16", 0x1010},       // decimal after the sign
    {"+0x10", 0x1000},     // reading stops at the x: this itself
    {"-16", 0x0FF0},
    {"-4096", 0},          // not below this
    {"-9999", 0},
    {".0", 0xA},           // list entries count from 0
    {".1", 0xB},
    {".2", def},           // not below the count
    {".", 0x1000},
    {"$", 0},
    {"", def},
    {"+", def},
    {"-x", def},
    {"this", 0x1000},
    {"THIS", 0x1000},
    {"up", 5},
    {"Down", 6},
    {"xtra", 7},
    {"extra", 7},
    {"42", 42},
    {"1f", 0x1F},
    {"2,c", 32130},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(qrnGetSymbolicSN(c.spec, def), c.expected) << "'" << c.spec << "'";
  }
  // A small start shows the lower bound with a tiny offset: 3 - 5 must give 0, not wrap round to a
  // huge sector number.
  nav.this_ = 3;
  EXPECT_EQ(qrnGetSymbolicSN("-5", def), 0u);
  EXPECT_EQ(qrnGetSymbolicSN(nullptr, def), def);
}

// What the sector-number reader takes as it stands, and words it would
// silently read as sector 0.
TEST_F(Numbers, SymbolicSectorNumberValidity)
{
  // Valid does not mean that a number was given: "" and "+" pass here although the reader answers
  // them with the default.
  for (const char *ok : {"", ".", "$", "this", "UP", "down", "xtra", "+16", "-4", ".1", "+", "42", "1f", "0x1F",
                         "0t99", "2,c", "7,s", "abc"})
  {
    EXPECT_TRUE(qrnSymbolicSNValid(ok)) << "'" << ok << "'";
  }
  // Covers unknown words, a prefix or sign without digits, trailing characters, a unit of two
  // letters and a unit without a number.
  for (const char *bad : {"zz", "-x", "0x", "12q", "1,cc", ",s", "this2", "0xzz"})
  {
    EXPECT_FALSE(qrnSymbolicSNValid(bad)) << "'" << bad << "'";
  }
}

TEST_F(Numbers, McsNumbersWithUnits)
{
  struct Case
  {
    const char *spec;
    ULN64       expected;
  };
  // Byte units are divided by the sector size: "8,k" is 8 * 1024 / 512 = 16 sectors, and "100,m"
  // is 100 * 2048 = 204800.
  const Case cases[] = {
    {"100,m", 204800},
    {"2,c", 32130},
    {"3,h", 189},
    {"8,k", 16},
    {"1,g", 1ULL << 21},
    {"1,t", 1ULL << 31},
    {"1,p", 1ULL << 41},
    {"1,e", 1ULL << 51},       // beyond 32 bits: 64-bit arithmetic
    {"16,s", 16},
    {"16,x", 16},              // another letter counts sectors
    {"7", 7},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(qrnGetMcsNumber(c.spec, 99), c.expected) << c.spec;
  }
  EXPECT_EQ(qrnGetMcsNumber("", 99), 99u);
  // With sectors eight times as large the same specs give an eighth of the count: "8,k" drops from
  // 16 to 2. TearDown restores the whole store entry.
  sti[store_].Bpsector = 4096;
  EXPECT_EQ(qrnGetMcsNumber("8,k", 0), 2u);
  EXPECT_EQ(qrnGetMcsNumber("1,m", 0), 256u);
}

TEST_F(Numbers, RadixClassesWithAndWithoutHexSwitch)
{
  struct Case
  {
    const char *spec;
    ULONG       mask;          // 0 all decimal, 42 what -H sets, 0x10 the mcs class
    ULN64       expected;
  };
  // Masks 42 and 0x10 share no bit, so "100" and "100,s" swap between decimal and hex from one to
  // the other. The 0t and 0x prefixes override the mask.
  const Case cases[] = {
    {"100", 0, 100},
    {"100,s", 0, 100},
    {"100,k", 0, 200},
    {"100", 42, 100},          // plain numbers are not in the -H classes
    {"100,s", 42, 0x100},      // sector numbers are
    {"100,k", 42, 200},        // other units are not
    {"100", 0x10, 0x100},
    {"100,s", 0x10, 100},
    {"0t100", 0x10, 100},
    {"0x100", 0, 0x100},
    {"abc", 0, 0xABC},
  };
  for (const Case &c : cases)
  {
    OvSetNumberRadix(c.mask);
    EXPECT_EQ(qrnGetMcsNumber(c.spec, 0), c.expected) << c.spec << " mask " << c.mask;
  }
}

TEST_F(Numbers, SymbolicSizes)
{
  struct Case
  {
    const char *spec;
    ULN64       base;
    ULN64       expected;
  };
  // "." measures from base up to this: 0x1000 - 0x0FF0 + 1 = 17. An index past the list, like an
  // empty spec, gives the default 77.
  const Case cases[] = {
    {"end", 100, 900},
    {"ALL", 100, 900},
    {"$", 0, 1000},
    {".", 0x0FF0, 17},         // up to and including this
    {"this", 0x1000, 1},
    {".1", 0, 0xB},
    {".5", 0, 77},
    {"", 0, 77},
    {"2,c", 0, 32130},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(qrnGetSymbolicSize(c.spec, 77, store_, c.base), c.expected) << c.spec;
  }
}

TEST_F(Numbers, DotGroupedDecimals)
{
  EXPECT_EQ(qrnGetUllDot20("  12.345.678"), 12345678u);
  // Only dots group digits; a comma ends the number.
  EXPECT_EQ(qrnGetUllDot20("1,234"), 1u);
  // The largest 64-bit value must come through without overflow.
  EXPECT_EQ(qrnGetUllDot20("18.446.744.073.709.551.615"), ~0ULL);
  EXPECT_EQ(qrnGetUllDot20(""), 0u);
}

TEST_F(Numbers, BufferSizeOption)
{
  qrntest::PrintCapture out;

  withCommand("cmd", [] { EXPECT_EQ(qrnGetBufferSize(10, 100), 10u); });
  // The bare option takes the 63 sectors per track set in SetUp, not the default of 10.
  withCommand("cmd -b", [] { EXPECT_EQ(qrnGetBufferSize(10, 100), 63u); });
  withCommand("cmd -b:20", [] { EXPECT_EQ(qrnGetBufferSize(10, 100), 20u); });
  // Has to come before the next command, which does print the limit message.
  EXPECT_EQ(out.text().find("limited"), std::string::npos);
  withCommand("cmd -b", [] { EXPECT_EQ(qrnGetBufferSize(10, 32), 32u); });
  EXPECT_NE(out.text().find("\nBuffer size for '-b' option limited to 32 sectors\n"), std::string::npos);
}

TEST_F(Numbers, ChsStyleOption)
{
  struct Case
  {
    const char *cmd;
    ULONG       expected;
  };
  const Case cases[] = {
    {"cmd", 1},                // the anchor's default
    {"cmd -c:m", 2},
    {"cmd -c:Ms", 2},
    {"cmd -c:p", 1},
    {"cmd -c:ibm", 0},
    {"cmd -c:2", 2},
    {"cmd -c", 1},             // dialog wanted, but not allowed here
  };
  // The fixture does not save this field, so the test restores it itself. EXPECT_EQ does not leave
  // the loop, so a failed case still reaches the restore.
  ULONG saved = qrna->chsStyle;
  qrna->chsStyle = 1;
  for (const Case &c : cases)
  {
    withCommand(c.cmd, [&] { EXPECT_EQ(qrnGetChsStyle('c', OVA_SEL_CURRENT, TRUE), c.expected) << c.cmd; });
  }
  qrna->chsStyle = saved;
}

TEST_F(Numbers, MixedStringsFromArgumentOrOption)
{
  char out[64];

  // The result is the length in bytes, and the checks compare just that many.
  withCommand("find", [&] { EXPECT_EQ(qrnGetMixedString("abc", "search", FALSE, FALSE, out), 3); });
  EXPECT_EQ(memcmp(out, "abc", 3), 0);
  withCommand("find -a:xyz", [&] { EXPECT_EQ(qrnGetMixedString(nullptr, "search", FALSE, FALSE, out), 3); });
  EXPECT_EQ(memcmp(out, "xyz", 3), 0);
  // Two hex digits make one byte, so four digits give length 2.
  withCommand("find -h:41ff", [&] { EXPECT_EQ(qrnGetMixedString(nullptr, "search", FALSE, FALSE, out), 2); });
  EXPECT_EQ((BYTE)out[0], 0x41);
  // Without the cast, 0xFF in a signed char would compare as -1.
  EXPECT_EQ((BYTE)out[1], 0xFF);
  withCommand("find -A:xyz", [&] { EXPECT_EQ(qrnGetMixedString(nullptr, "search", FALSE, TRUE, out), 3); });
  // The string must come from exactly one source: two options, an argument plus an option, or none
  // at all give length 0.
  withCommand("find -a:x -h:41", [&] { EXPECT_EQ(qrnGetMixedString(nullptr, "search", FALSE, FALSE, out), 0); });
  withCommand("find -a:x", [&] { EXPECT_EQ(qrnGetMixedString("abc", "search", FALSE, FALSE, out), 0); });
  withCommand("find", [&] { EXPECT_EQ(qrnGetMixedString(nullptr, "search", FALSE, FALSE, out), 0); });
}
}
