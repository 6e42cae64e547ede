// Option values: number reading by prefix, digits and radix class, sizes,
// yes/no, dates, verbosity, error strategy and exclusive options.
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "tests/lib/screen_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
// The parsed commands and the radix mask outlive a single test, so both are reset before and after
// each one. Any block a test leaves in use then shows up as a difference in the count.
class OptValue : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Dropped before the count is taken, or blocks of a command left by an earlier test would be
    // part of the baseline and their later release would look like a mismatch.
    OvaDropParsedCommand(TRUE);
    OvSetNumberRadix(0);
    blocks_ = ovMemoryBlocksInUse();
  }
  void TearDown() override
  {
    // The last command still owns memory here; it has to go before the comparison, or each test
    // that parsed one could be reported as leaking.
    OvaDropParsedCommand(TRUE);
    OvSetNumberRadix(0);
    EXPECT_EQ(ovMemoryBlocksInUse(), blocks_);
  }
  // Makes text the current command.
  static void command(const char *text)
  {
    // The previous command is dropped first, so a loop can call this for each case. ASSERT_EQ
    // needs a function returning void and leaves only this helper: after a failed parse the test
    // itself goes on.
    OvaDropParsedCommand(TRUE);
    ASSERT_EQ(OvaParseCommandString(text, TRUE, nullptr), rc_ok) << text;
  }

private:
  long blocks_ = 0;
};

using PrintCapture = qrntest::ScreenCapture;

// Seconds since 1970 of a UTC calendar time.
time_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
  // tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever the time
  // zone, where mktime would use local time.
  struct tm t = {};
  t.tm_year = y - 1900;
  t.tm_mon  = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min  = mi;
  t.tm_sec  = s;
  return timegm(&t);
}
}

TEST_F(OptValue, ParseNumberByPrefixDigitsAndRadixClass)
{
  struct Case
  {
    const char *text;
    // A plain number is read as hexadecimal when its class shares a bit with the mask: "10" in
    // class 32 gives 16 under mask 32, but "10" in class 1 gives 10 under mask 2.
    ULONG       rclass;
    ULONG       mask;
    ULN64       expected;
  };
  // A prefix beats the mask: 0t and 0N stay decimal with all bits set. Without a prefix, hex
  // letters directly in the number make it hexadecimal even under mask 0, so "12abc" is 0x12ABC
  // while "12xyz" is 12. Text without a leading digit, a minus sign included, gives 0, and the
  // largest 64-bit value is read without loss in both radixes.
  const Case cases[] = {
    {"1f",       1,  0,          31},
    {"1F",       1,  0xFFFFFFFF, 31},
    {"10",       1,  0,          10},
    {"10",       1,  1,          16},
    {"10",       1,  2,          10},
    {"10",       32, 32,         16},
    {"0t10",     1,  0xFFFFFFFF, 10},
    {"0N10",     1,  0xFFFFFFFF, 10},
    {"0x10",     1,  0,          16},
    {"0X1a",     1,  0,          26},
    {"0o17",     1,  0,          15},
    {"0O17",     1,  0xFFFFFFFF, 15},
    {"0o19",     1,  0,          1},    // reading stops at the first non-digit
    {"12abc",    1,  0,          0x12ABC},
    {"12xyz",    1,  0,          12},
    {"12xyz",    1,  1,          0x12},
    {"cafe",     1,  0,          0xCAFE},
    {"",         1,  0,          0},
    {"xyz",      1,  0,          0},
    {"-5",       1,  0,          0},
    {"0",        1,  1,          0},
    {"18446744073709551615", 1, 0, 0xFFFFFFFFFFFFFFFFULL},
    {"ffffffffffffffff",     1, 0, 0xFFFFFFFFFFFFFFFFULL},
    {"1f,k",     1,  0,          31},
    {"10 20",    1,  1,          16},
  };
  for (const Case &c : cases)
  {
    OvSetNumberRadix(c.mask);
    EXPECT_EQ(OvaParseNumber(c.text, c.rclass, nullptr), c.expected)
        << "'" << c.text << "' class " << c.rclass << " mask " << c.mask;
  }
  // A null text gives 0 too, and so does a null unit pointer no harm throughout this test.
  OvSetNumberRadix(0);
  EXPECT_EQ(OvaParseNumber(nullptr, 1, nullptr), 0u);
}

TEST_F(OptValue, ParseNumberUnitSuffixChoosesTheClass)
{
  struct Case
  {
    const char *text;
    ULONG       mask;
    ULN64       expected;
    char        unit;
  };
  // A unit suffix replaces the caller's class by one of its own: s tests mask bit 2 and m bit 4.
  // So "100,s" is 0x100 under mask 2 but 100 under mask 4, and "10,m" ignores mask 1. A prefix
  // still wins, as "0x10,g" shows.
  const Case cases[] = {
    {"100,s",   0, 100,   's'},
    {"100,s",   2, 0x100, 's'},
    {"100,S",   4, 100,   'S'},
    {"5,m",     4, 5,     'm'},
    {"10,m",    4, 16,    'm'},
    {"10,m",    2, 10,    'm'},
    {"10,m",    1, 10,    'm'},    // the caller's class 1 no longer applies
    {"10,",     2, 16,    ' '},    // an empty unit counts as sectors
    {"7,",      0, 7,     ' '},
    {"10",      1, 16,    ' '},    // no unit: the caller's class
    {",k",      4, 0,     ' '},    // a leading comma is no unit suffix
    {"10 a,k",  4, 10,    ' '},    // the comma must come before the first blank
    {"0x10,g",  0, 16,    'g'},
  };
  for (const Case &c : cases)
  {
    OvSetNumberRadix(c.mask);
    // 'Z' is in no expected result, so a call that leaves the unit unwritten fails, also where the
    // answer is a blank.
    char unit = 'Z';
    EXPECT_EQ(OvaParseNumber(c.text, 1, &unit), c.expected) << "'" << c.text << "' mask " << c.mask;
    EXPECT_EQ(unit, c.unit) << "'" << c.text << "'";
  }
}

TEST_F(OptValue, RadixSetterAndGetter)
{
  OvSetNumberRadix(42);
  EXPECT_EQ(OvGetNumberRadix(), 42u);
  OvSetNumberRadix(0);
  EXPECT_EQ(OvGetNumberRadix(), 0u);
}

TEST_F(OptValue, OptionYes)
{
  struct Case
  {
    const char *text;
    BOOL        expected;
  };
  // The words for "no" count in either case and only as a whole: "no" and "off" switch the option
  // off, "no-way" and "offline" do not. A quoted '0' is a string, yet still means no. An absent
  // option is also FALSE.
  const Case cases[] = {
    {"cmd",            FALSE},
    {"cmd -x",         TRUE},
    {"cmd -x+",        TRUE},
    {"cmd -x-",        FALSE},
    {"cmd -x:0",       FALSE},
    {"cmd -x:7",       TRUE},
    {"cmd -x:off",     FALSE},
    {"cmd -x:False",   FALSE},
    {"cmd -x:n",       FALSE},
    {"cmd -x:No",      FALSE},
    {"cmd -x:'0'",     FALSE},
    {"cmd -x:no-way",  TRUE},
    {"cmd -x:yes",     TRUE},
    {"cmd -x:offline", TRUE},
  };
  for (const Case &c : cases)
  {
    command(c.text);
    EXPECT_EQ(OvaOptionYes(OVA_SEL_CURRENT, 'x'), c.expected) << c.text;
  }
}

TEST_F(OptValue, OptionStrAndNumWithDefaultsAndMessages)
{
  // One option of each kind: a string, a number and one without a value. 'a' is not given at all,
  // so asking for it yields the default.
  command("cmd -s:text -n:12 -e");
  EXPECT_STREQ(OvaOptionStr(OVA_SEL_CURRENT, 's', "ctx", "def"), "text");
  EXPECT_STREQ(OvaOptionStr(OVA_SEL_CURRENT, 'a', "ctx", "def"), "def");
  EXPECT_EQ(OvaOptionNum(OVA_SEL_CURRENT, 'n', "ctx", 5), 12u);
  EXPECT_EQ(OvaOptionNum(OVA_SEL_CURRENT, 'a', "ctx", 5), 5u);
  {
    PrintCapture cap;
    // A value of the other type is not converted: the number 12 is no string and "text" is no
    // number, so both calls fall back to the default.
    EXPECT_STREQ(OvaOptionStr(OVA_SEL_CURRENT, 'n', nullptr, "def"), "def");
    EXPECT_EQ(OvaOptionNum(OVA_SEL_CURRENT, 's', nullptr, 5), 5u);
    EXPECT_EQ(cap.text(), "") << "no context, no message";
  }
  {
    PrintCapture cap;
    EXPECT_STREQ(OvaOptionStr(OVA_SEL_CURRENT, 'e', "LOG", "def"), "def");
    EXPECT_EQ(cap.text(), "\nOption LOG: '-e' has no STRING value, using default: 'def'\n");
  }
  {
    PrintCapture cap;
    // The message shows the default in hexadecimal and decimal; 255 makes the two differ, so a
    // mixed-up radix would be seen.
    EXPECT_EQ(OvaOptionNum(OVA_SEL_CURRENT, 's', "LOG", 255), 255u);
    EXPECT_EQ(cap.text(), "\nOption LOG: '-s' has no NUMBER value, using default: 0xff = 255\n");
  }

  // The current command goes first, so that the only one left is the one parsed from argv. It is
  // reached through OVA_SEL_FIRST, and the message then says "Switch" instead of "Option".
  OvaDropParsedCommand(TRUE);
  char  p0[] = "prog", p1[] = "-t";
  char *argv[] = {p0, p1};
  ASSERT_EQ(OvaParseArgcArgv(2, argv, nullptr, FALSE, nullptr), rc_ok);
  PrintCapture cap;
  EXPECT_EQ(OvaOptionNum(OVA_SEL_FIRST, 't', "startup", 3), 3u);
  EXPECT_EQ(cap.text(), "\nSwitch startup: '-t' has no NUMBER value, using default: 0x3 = 3\n");
}

TEST_F(OptValue, OptionBkmgSizes)
{
  struct Case
  {
    const char *text;
    ULN64       expected;
  };
  // The arguments 2047 and 'k' are the default number and the default unit. A bare -m takes both,
  // 2047 * 1024 = 2096128, whereas -m:100 takes only the unit, 100 * 1024 = 102400. An absent
  // option gives 0, not the default. -m+ counts as 1 and so gives 1024, and the unit s multiplies
  // by 1 just as b does.
  const Case cases[] = {
    {"log",          0},
    {"log -m",       2096128},
    {"log -m:100",   102400},
    {"log -m:2,m",   2097152},
    {"log -m:2,M",   2097152},
    {"log -m:3,g",   3ULL << 30},
    {"log -m:1,t",   1ULL << 40},
    {"log -m:7,b",   7},
    {"log -m:9,s",   9},
    {"log -m:,k",    0},
    {"log -m:'3,g'", 3ULL << 30},
    {"log -m:'12'",  12 * 1024},
    {"log -m-",      0},
    {"log -m+",      1024},
  };
  for (const Case &c : cases)
  {
    command(c.text);
    EXPECT_EQ(OvaOptionBkmg(OVA_SEL_CURRENT, 'm', 2047, 'k'), c.expected) << c.text;
  }
}

TEST_F(OptValue, OptionAsString)
{
  command("cmd -s:'a b' -n:0x20 -e");
  char buf[8];
  // Numbers come out in decimal, so 0x20 reads "32", and an option without a value reads "0".
  const struct
  {
    ULONG       code;
    const char *expected;
  } cases[] = {{'s', "a b"}, {'n', "32"}, {'e', "0"}, {'z', "keep"}};
  for (const auto &c : cases)
  {
    // Refilled for each case: the absent 'z' must leave the buffer as it was, which only a known
    // content can show.
    strcpy(buf, "keep");
    EXPECT_STREQ(OvaOptionAsString(OVA_SEL_CURRENT, c.code, sizeof(buf), buf), c.expected) << (char)c.code;
  }
  command("cmd -s:abcdefghij");
  // Size 4 leaves room for three characters and the closing zero, although buf itself is larger.
  EXPECT_STREQ(OvaOptionAsString(OVA_SEL_CURRENT, 's', 4, buf), "abc");
}

TEST_F(OptValue, ParseBool)
{
  const struct
  {
    const char *text;
    BOOL        expected;
  } cases[] = {
    {"0", FALSE}, {"-", FALSE}, {"no", FALSE}, {"N", FALSE}, {"false", FALSE}, {"F", FALSE},
    {"OFF", FALSE}, {"oFf", FALSE}, {"", TRUE}, {"1", TRUE}, {"yes", TRUE}, {"on", TRUE}, {"+", TRUE},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(OvaParseBool(c.text), c.expected) << "'" << c.text << "'";
  }
}

TEST_F(OptValue, ParseDateTime)
{
  // With UTC as the local zone, dates that are read as local time can be compared with the results
  // of utc().
  setenv("TZ", "UTC", 1);
  tzset();
  // Taken before any call, as the lower bound for results relative to now; it also fixes the day
  // whose midnight the time-only cases build on.
  time_t before = time(nullptr);
  struct tm today;
  gmtime_r(&before, &today);
  time_t midnight = utc(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);

  struct Case
  {
    const char *text;
    time_t      expected;     // relative cases: offset from now
    BOOL        relative;
  };
  // A signed number means hours from now and a plain one days back, so "+2" is 7200 seconds ahead
  // and "7" is 604800 ago. Two-digit years fall in 2000 to 2099. A time alone belongs to today:
  // 1:02:03 is 3600 + 120 + 3 = 3723 seconds after midnight. An unreadable time discards a valid
  // date as well, and the result is now.
  const Case cases[] = {
    {"0",                      0,                              FALSE},
    {"",                       0,                              FALSE},
    {"+2",                     2 * 3600,                       TRUE},
    {"-3",                     -3 * 3600,                      TRUE},
    {"7",                      -7 * 86400,                     TRUE},
    {"2018-10-28",             utc(2018, 10, 28),              FALSE},
    {"18-10-28",               utc(2018, 10, 28),              FALSE},
    {"99-1-2",                 utc(2099, 1, 2),                FALSE},
    {"2018-10-28 12:30:15",    utc(2018, 10, 28, 12, 30, 15),  FALSE},
    {"2018-10-28-12:30",       utc(2018, 10, 28, 12, 30),      FALSE},
    {"2018-10-28 - :7:05",     utc(2018, 10, 28, 7, 5),        FALSE},
    {"12:30",                  midnight + 12 * 3600 + 30 * 60, FALSE},
    {"1:02:03",                midnight + 3723,                FALSE},
    {"2018-10-28 xx:yy",       0,                              TRUE},   // unreadable: now
    {"1x:30",                  0,                              TRUE},
  };
  for (const Case &c : cases)
  {
    time_t got = OvaParseDateTime(c.text);
    // Read after the call, so the clock may tick in between without failing the case: a relative
    // result has to lie between the two readings plus the offset.
    time_t after = time(nullptr);
    if (c.relative)
    {
      EXPECT_GE(got, before + c.expected) << c.text;
      EXPECT_LE(got, after + c.expected) << c.text;
    }
    else
    {
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
}

TEST_F(OptValue, OutputVerbosity)
{
  const struct
  {
    const char *text;
    ULONG       expected;
  } cases[] = {
    {"cmd", 1}, {"cmd -O", 0}, {"cmd -O:7", 7}, {"cmd -O-", 0}, {"cmd -O+", 1},
    {"cmd -O:verbose", 2}, {"cmd -O:Y", 2}, {"cmd -O:quiet", 0}, {"cmd -O:X", 3},
    {"cmd -O:max", 4}, {"cmd -O:normal", 1}, {"cmd -O:zzz", 1},
  };
  for (const auto &c : cases)
  {
    command(c.text);
    EXPECT_EQ(OvaOutputVerbosity('O'), c.expected) << c.text;
  }
}

TEST_F(OptValue, ErrorStrategy)
{
  const struct
  {
    const char *text;
    BOOL        quitDefault;
    char        expected;
  } cases[] = {
    {"cmd",          FALSE, 'c'}, {"cmd",          TRUE,  'q'},
    {"cmd -E:Ignore", FALSE, 'i'}, {"cmd -E:zap",  TRUE,  'z'},
    {"cmd -E:Quit",  FALSE, 'q'}, {"cmd -E:c",     TRUE,  'c'},
    {"cmd -E",       FALSE, 'c'}, {"cmd -E",       TRUE,  'q'},
    {"cmd -E:1",     FALSE, 'q'}, {"cmd -E-",      FALSE, 'c'},
    {"cmd -E-",      TRUE,  'q'},
  };
  for (const auto &c : cases)
  {
    command(c.text);
    EXPECT_EQ(OvaErrorStrategy('E', c.quitDefault), c.expected) << c.text << " quit default " << c.quitDefault;
  }
}

TEST_F(OptValue, MutualExclusion)
{
  struct Case
  {
    const char *text;
    // FALSE allows one of the letters at most; TRUE allows none, so a single -b is already
    // refused. The "with a volume" text appears only in the messages of the second kind.
    BOOL        cond;
    const char *letters;
    BOOL        expected;
    const char *message;     // NULL: the buffer stays untouched
  };
  // The last case needs five letters to reach the point where the message is broken onto a second
  // line.
  const Case cases[] = {
    {"cmd -a -c", FALSE, "abc", FALSE,
     "You can only use one of the '-a', '-b' or '-c' options at the same time"},
    {"cmd -a",    FALSE, "abc", TRUE,  nullptr},
    {"cmd",       TRUE,  "ab",  TRUE,  nullptr},
    {"cmd -b",    TRUE,  "ab",  FALSE, "You can't use the '-a' or '-b' option with a volume"},
    {"cmd -b",    TRUE,  "b",   FALSE, "You can't use the '-b' option with a volume"},
    {"cmd -a -e", FALSE, "abcde", FALSE,
     "You can only use one of the '-a', '-b', '-c', '-d' or '-e'\n  options at the same time"},
  };
  for (const Case &c : cases)
  {
    command(c.text);
    char msg[OVA_MUTUALX_SIZE];
    // Refilled for each case to show that an accepted command writes nothing into the buffer.
    strcpy(msg, "untouched");
    EXPECT_EQ(OvaMutualX(OVA_SEL_CURRENT, c.cond, c.letters, "with a volume", msg), c.expected) << c.text;
    EXPECT_STREQ(msg, (c.message != nullptr) ? c.message : "untouched") << c.text;
  }

  command("cmd -a -b");
  char msg[OVA_MUTUALX_SIZE];
  strcpy(msg, "untouched");
  // A null text suppresses the message but not the check, so the caller gets FALSE and its buffer
  // stays as it was.
  EXPECT_FALSE(OvaMutualX(OVA_SEL_CURRENT, FALSE, "ab", nullptr, msg)) << "no text, still refused";
  EXPECT_STREQ(msg, "untouched");
  PrintCapture cap;
  // With a text but no buffer the message is printed instead, opened by a new line and "* " and
  // closed with "!".
  EXPECT_FALSE(OvaMutualX(OVA_SEL_CURRENT, FALSE, "ab", "", nullptr));
  EXPECT_EQ(cap.text(), "\n* You can only use one of the '-a' or '-b' options at the same time!");
}
