// The argument parser: splitting and quoting, options and long names, the
// record stack and its selectors, rebuilding text.
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "tests/lib/screen_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every test starts and ends with an empty stack and gives back its memory.
class Args : public ::testing::Test
{
protected:
  // The records are dropped before the blocks are counted, so that leftovers of an earlier test do
  // not enter the baseline. The radix is reset because it is a global setting that changes how
  // option numbers are read.
  void SetUp() override
  {
    OvaDropParsedCommand(TRUE);
    OvSetNumberRadix(0);
    blocks_ = ovMemoryBlocksInUse();
  }
  // The drop must come before the comparison: a test may end with records still on the stack, and
  // only blocks that survive the drop count as lost.
  void TearDown() override
  {
    OvaDropParsedCommand(TRUE);
    OvSetNumberRadix(0);
    EXPECT_EQ(ovMemoryBlocksInUse(), blocks_) << "records must give back every block";
  }

  // Collects the stored arguments of one record, the command word first; options are kept apart
  // and do not appear. sel is one of the OVA_SEL_ selectors or a record handle. For a selector
  // that matches no record the count is 0 and the result is empty.
  static std::vector<std::string> argsOf(ULN64 sel)
  {
    std::vector<std::string> out;
    for (int i = 0; i < OvaGetArgc(sel); i++)
    {
      out.emplace_back(OvaGetArgv(sel, i));
    }
    return out;
  }

  // A missing comment comes back as empty text. The result is copied into a string because buf
  // ends with this function.
  static std::string comment(ULN64 sel)
  {
    char buf[OVA_COMMENT_SIZE];
    const char *c = OvaGetComment(sel, buf);
    return (c != nullptr) ? c : "";
  }

private:
  long blocks_ = 0;
};

using PrintCapture = qrntest::ScreenCapture;
}

TEST_F(Args, SplitsItemsWithQuotesEscapesAndComment)
{
  struct Case
  {
    const char              *text;
    std::vector<std::string> args;
    const char              *comment;
  };
  // The first unquoted, unescaped ';' starts the comment, and everything after it is taken raw,
  // further semicolons and open quotes included. A backslash disappears only where it protects a
  // quote or a ';', so a\b and a double backslash stay as typed. Quoted and bare parts that touch
  // form one argument: "a b"c gives a bc. A dash on its own is an argument, which the option count
  // of 0 below confirms.
  const Case cases[] = {
    {"say a;bc",                 {"say", "a"},         "bc"},
    {"say a\\;b",                {"say", "a;b"},       ""},
    {"say 'a;b'",                {"say", "a;b"},       ""},
    {"say \"it's\"",             {"say", "it's"},      ""},
    {"'say \\\"hi\\\"'",         {"say \"hi\""},       ""},
    {"say a\\b c\\\\",           {"say", "a\\b", "c\\\\"}, ""},
    {"  cmd   a \t b  ",         {"cmd", "a", "b"},    ""},
    {"say \"a b\"c d",           {"say", "a bc", "d"}, ""},
    {"say \"\" x",               {"say", "", "x"},     ""},
    {"say a;b;c 'd",             {"say", "a"},         "b;c 'd"},
    {"say 'a\\'b' x",            {"say", "a'b", "x"},  ""},
    {";only comment",            {},                   "only comment"},
    {"say - x -",                {"say", "-", "x", "-"}, ""},
  };
  for (const Case &c : cases)
  {
    ASSERT_EQ(OvaParseCommandString(c.text, TRUE, nullptr), rc_ok) << c.text;
    EXPECT_EQ(argsOf(OVA_SEL_CURRENT), c.args) << c.text;
    EXPECT_EQ(comment(OVA_SEL_CURRENT), c.comment) << c.text;
    EXPECT_EQ(OvaGetOptc(OVA_SEL_CURRENT), 0) << c.text;
    OvaDropParsedCommand(FALSE);
  }
}

// The typed form keeps what the stored one dropped, for every way an
// argument reaches a record; a vector's arguments are stored as given.
TEST_F(Args, TypedArgumentsKeepTheirQuotes)
{
  // Same walk as argsOf(), but over the typed forms, so both lists use the same indexes.
  auto typed = [](ULN64 sel) {
    std::vector<std::string> out;
    for (int i = 0; i < OvaGetArgc(sel); i++)
    {
      out.emplace_back(OvaGetArgTyped(sel, i));
    }
    return out;
  };
  // The item -x:'a b' becomes an option and takes no argument index, which leaves four arguments.
  ASSERT_EQ(OvaParseCommandString("wipe 'c3c3' -x:'a b' ab\"cd\" x\\;y", TRUE, nullptr), rc_ok);
  EXPECT_EQ(typed(OVA_SEL_CURRENT), (std::vector<std::string>{"wipe", "'c3c3'", "ab\"cd\"", "x\\;y"}));
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"wipe", "c3c3", "abcd", "x;y"}));
  ASSERT_EQ(OvaSetItem(OVA_SEL_CURRENT, "'4142'"), rc_ok);
  EXPECT_EQ(typed(OVA_SEL_CURRENT).back(), "'4142'");
  // An index past the end gives empty text, not NULL.
  EXPECT_STREQ(OvaGetArgTyped(OVA_SEL_CURRENT, 9), "");
  ASSERT_EQ(OvaReParseKeepOpts("wipe \"ab\""), rc_ok);
  EXPECT_EQ(typed(OVA_SEL_CURRENT), (std::vector<std::string>{"wipe", "\"ab\""}));
  OvaDropParsedCommand(FALSE);

  // Arrays rather than literals, since the argument vector needs writable char pointers.
  char  a0[] = "quarn", a1[] = "'c3'";
  char *argv[] = {a0, a1};
  ASSERT_EQ(OvaParseArgcArgv(2, argv, nullptr, FALSE, nullptr), rc_ok);
  EXPECT_EQ(typed(OVA_SEL_FIRST), (std::vector<std::string>{"quarn", "'c3'"}));
}

// Of the 600 characters typed the first 511 are kept, and the parse still reports rc_ok.
TEST_F(Args, CommentIsCutAt511Characters)
{
  std::string text = "cmd ;" + std::string(600, 'c');
  ASSERT_EQ(OvaParseCommandString(text.c_str(), TRUE, nullptr), rc_ok);
  EXPECT_EQ(comment(OVA_SEL_CURRENT), std::string(511, 'c'));
}

TEST_F(Args, OptionForms)
{
  struct Case
  {
    const char *text;
    // The key for the lookup: the letter itself for a one-letter option, a number above the
    // letters for a known long name such as dir with 129. An unknown long name falls back to its
    // first letter.
    ULONG       code;
    BYTE        type;
    ULN64       number;
    const char *string;     // for OVA_STRING
    char        unit;
    const char *name;       // long name stored, NULL for none
  };
  // A value that starts like a number is read as one and the rest is dropped, so -x:-5 gives 0
  // because no digit comes first. A colon with nothing after it counts as no value. A trailing +
  // or - means 1 or 0 for a single letter; in a long name the minus ends the name and the plus
  // belongs to it, so -ab-cd is ab with value 0 while -mouse+ is an unknown name filed under 'm'.
  const Case cases[] = {
    {"cmd -b",            'b', OVA_NO_VAL, 0,   nullptr, ' ', nullptr},
    {"cmd -b-",           'b', OVA_NUMBER, 0,   nullptr, ' ', nullptr},
    {"cmd -b+",           'b', OVA_NUMBER, 1,   nullptr, ' ', nullptr},
    {"cmd -B:7",          'B', OVA_NUMBER, 7,   nullptr, ' ', nullptr},
    {"cmd -m:100,k",      'm', OVA_NUMBER, 100, nullptr, 'k', nullptr},
    {"cmd -m:0x1F,s",     'm', OVA_NUMBER, 31,  nullptr, 's', nullptr},
    {"cmd -dir:/tmp",     129, OVA_STRING, 0,   "/tmp",  ' ', "dir"},
    {"cmd -DiR:/tmp",     129, OVA_STRING, 0,   "/tmp",  ' ', "DiR"},
    {"cmd -x:'a b'",      'x', OVA_STRING, 0,   "a b",   ' ', nullptr},
    {"cmd -x:\"it's\"",   'x', OVA_STRING, 0,   "it's",  ' ', nullptr},
    {"cmd -x'text'",      'x', OVA_STRING, 0,   "text",  ' ', nullptr},
    {"cmd -x:abc",        'x', OVA_STRING, 0,   "abc",   ' ', nullptr},
    // a UUID starting with a digit stays whole; one group short is a number
    {"cmd -u:12345678-abcd-0123-4567-0123456789ab", 'u', OVA_STRING, 0, "12345678-abcd-0123-4567-0123456789ab", ' ',
     nullptr},
    {"cmd -u:12345678-abcd-0123-4567", 'u', OVA_NUMBER, 12345678, nullptr, ' ', nullptr},
    {"cmd -foo:5",        'f', OVA_NUMBER, 5,   nullptr, ' ', "foo"},
    {"cmd -x:-5",         'x', OVA_NUMBER, 0,   nullptr, ' ', nullptr},
    {"cmd -x5",           'x', OVA_NO_VAL, 0,   nullptr, ' ', "x5"},
    {"cmd -x:",           'x', OVA_NO_VAL, 0,   nullptr, ' ', nullptr},
    {"cmd -insert-",      164, OVA_NUMBER, 0,   nullptr, ' ', "insert"},
    {"cmd -mouse-",       143, OVA_NUMBER, 0,   nullptr, ' ', "mouse"},
    {"cmd -mouse+",       'm', OVA_NO_VAL, 0,   nullptr, ' ', "mouse+"},  // only a minus ends a name
    {"cmd -ab-cd",        'a', OVA_NUMBER, 0,   nullptr, ' ', "ab"},
    {"cmd -sigint",       163, OVA_NO_VAL, 0,   nullptr, ' ', "sigint"},
    {"cmd -help",         '?', OVA_NO_VAL, 0,   nullptr, ' ', "help"},
    {"cmd -HELP",         '?', OVA_NO_VAL, 0,   nullptr, ' ', "HELP"},
    {"cmd -?",            '?', OVA_NO_VAL, 0,   nullptr, ' ', nullptr},
  };
  for (const Case &c : cases)
  {
    ASSERT_EQ(OvaParseCommandString(c.text, TRUE, nullptr), rc_ok) << c.text;
    EXPECT_EQ(OvaGetArgc(OVA_SEL_CURRENT), 1) << c.text;
    EXPECT_EQ(OvaGetOptc(OVA_SEL_CURRENT), 1) << c.text;
    // Checked fatally because the lines below read through the pointer.
    const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, c.code);
    ASSERT_NE(opt, nullptr) << c.text;
    EXPECT_EQ(opt->type, c.type) << c.text;
    EXPECT_EQ(opt->unit, c.unit) << c.text;
    // The type decides which member of value is meaningful. For OVA_NO_VAL the number must be 0,
    // so -b and -b- differ by their type alone.
    if (c.type == OVA_STRING)
    {
      EXPECT_STREQ(opt->value.string, c.string) << c.text;
    }
    else
    {
      EXPECT_EQ(opt->value.number, c.number) << c.text;
    }
    if (c.name == nullptr)
    {
      EXPECT_EQ(opt->name, nullptr) << c.text;
    }
    else
    {
      EXPECT_STREQ(opt->name, c.name) << c.text;
    }
    OvaDropParsedCommand(FALSE);
  }
}

// One-letter options keep their case, unlike long names, where -help and -HELP reach the same
// code.
TEST_F(Args, LowerAndUpperCaseAreDistinctOptions)
{
  ASSERT_EQ(OvaParseCommandString("cmd -b:1 -B:2", TRUE, nullptr), rc_ok);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'b')->value.number, 1u);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'B')->value.number, 2u);
}

TEST_F(Args, RepeatedOptionReplacesValueAndCountsTwice)
{
  ASSERT_EQ(OvaParseCommandString("cmd -x:first -x:'sec ond' -y -x:3", TRUE, nullptr), rc_ok);
  // Each occurrence is counted, three times -x and once -y, although the lookup holds a single
  // entry for x with the last value.
  EXPECT_EQ(OvaGetOptc(OVA_SEL_CURRENT), 4);
  const OVA_OPTION *x = OvaGetOption(OVA_SEL_CURRENT, 'x');
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->type, OVA_NUMBER);
  EXPECT_EQ(x->value.number, 3u);
  // Leaks of the replaced strings show in the fixture's block count.
}

TEST_F(Args, OptionPositionFreeFormAndArgumentVector)
{
  // Command strings: options anywhere after the command word.
  ASSERT_EQ(OvaParseCommandString("cmd a b -x", TRUE, nullptr), rc_ok);
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 'x'), nullptr);
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"cmd", "a", "b"}));
  OvaDropParsedCommand(FALSE);

  // Not free-form: options only before the first argument.
  ASSERT_EQ(OvaParseCommandString("cmd -a b -c", FALSE, nullptr), rc_ok);
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 'a'), nullptr);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'c'), nullptr);
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"cmd", "b", "-c"}));
  OvaDropParsedCommand(FALSE);

  // A leading dash item is the command word, not an option.
  ASSERT_EQ(OvaParseCommandString("-x a", TRUE, nullptr), rc_ok);
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"-x", "a"}));
  OvaDropParsedCommand(FALSE);

  // The name passed as third parameter replaces the first vector element as argument 0. Options
  // end at the first real argument, so the -x after a stays an argument.
  char  a0[] = "whatever", a1[] = "a", a2[] = "-x";
  char *argv1[] = {a0, a1, a2};
  ASSERT_EQ(OvaParseArgcArgv(3, argv1, "quarn", FALSE, nullptr), rc_ok);
  EXPECT_EQ(argsOf(OVA_SEL_FIRST), (std::vector<std::string>{"quarn", "a", "-x"}));
  EXPECT_EQ(OvaGetOption(OVA_SEL_FIRST, 'x'), nullptr);
  // All records are dropped so that the next parse makes the first record again, the one in which
  // "/" starts an option.
  OvaDropParsedCommand(TRUE);

  // Program arguments keep their quotes (the shell removed the others),
  // and the program-switch record also takes "/" options.
  char  b1[] = "-l:'x y'", b2[] = "/d-", b3[] = "-", b4[] = "run 'it'";
  // Without a replacement name argument 0 stays whatever. -l keeps the quotes inside its value,
  // /d- becomes option d with number 0, and the lone dash is an argument like the text after it.
  char *argv2[] = {a0, b1, b2, b3, b4};
  ASSERT_EQ(OvaParseArgcArgv(5, argv2, nullptr, FALSE, nullptr), rc_ok);
  EXPECT_EQ(argsOf(OVA_SEL_FIRST), (std::vector<std::string>{"whatever", "-", "run 'it'"}));
  ASSERT_NE(OvaGetOption(OVA_SEL_FIRST, 'l'), nullptr);
  EXPECT_STREQ(OvaGetOption(OVA_SEL_FIRST, 'l')->value.string, "'x y'");
  ASSERT_NE(OvaGetOption(OVA_SEL_FIRST, 'd'), nullptr);
  EXPECT_EQ(OvaGetOption(OVA_SEL_FIRST, 'd')->type, OVA_NUMBER);
  EXPECT_EQ(OvaGetOption(OVA_SEL_FIRST, 'd')->value.number, 0u);

  // Above the first record "/" starts an argument.
  ASSERT_EQ(OvaParseCommandString("open /dev/x", TRUE, nullptr), rc_ok);
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"open", "/dev/x"}));
  EXPECT_EQ(OvaGetOptc(OVA_SEL_CURRENT), 0);
}

TEST_F(Args, LimitsGive227And226)
{
  // The command word and 32 further items make 33, one more than a record holds. The last one,
  // a32, is refused, and index 31 holds a31.
  std::string text = "cmd";
  for (int i = 1; i <= 32; i++)
  {
    text += " a" + std::to_string(i);
  }
  EXPECT_EQ(OvaParseCommandString(text.c_str(), TRUE, nullptr), rc_too_many_args);
  EXPECT_EQ(OvaGetArgc(OVA_SEL_CURRENT), 32) << "the first 32 stay";
  EXPECT_STREQ(OvaGetArgv(OVA_SEL_CURRENT, 31), "a31");
  EXPECT_EQ(OvaSetItem(OVA_SEL_CURRENT, "more"), rc_too_many_args);
  EXPECT_EQ(OvaSetItem(OVA_SEL_CURRENT, "-o"), rc_ok) << "options still fit";
  OvaDropParsedCommand(FALSE);

  // The bytes are codes 1, 203 and 255. 203 lies directly above 202, the highest code that takes a
  // long name in the test below.
  const char *bad[] = {"cmd -\x01", "cmd -\xCB", "cmd -\xFF:5"};
  for (const char *b : bad)
  {
    EXPECT_EQ(OvaParseCommandString(b, TRUE, nullptr), rc_bad_option_char);
    // A failed parse still leaves its record on the stack, so it has to be dropped like a good
    // one.
    OvaDropParsedCommand(FALSE);
  }
  // The first failure ends the parse; what was stored stays.
  EXPECT_EQ(OvaParseCommandString("cmd -a -\x01 -b", TRUE, nullptr), rc_bad_option_char);
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 'a'), nullptr);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'b'), nullptr);
}

// With NULL as second parameter OvaOptionLongName() only reads; with text it registers a name for
// the code. NULL as a result means the code has no name slot, as with 122 and 203, whereas empty
// text marks a slot that is still free.
TEST_F(Args, LongNamesOfLibraryAndApplication)
{
  const struct
  {
    ULONG       code;
    const char *name;
  } library[] = {{123, "all"}, {129, "dir"}, {146, "query"}, {155, "type"}, {156, "trace"}, {160, "raw"}, {165, "size"}};
  for (const auto &l : library)
  {
    EXPECT_STREQ(OvaOptionLongName(l.code, nullptr), l.name) << l.code;
  }
  EXPECT_EQ(OvaOptionLongName(122, nullptr), nullptr);
  EXPECT_EQ(OvaOptionLongName(203, nullptr), nullptr);
  EXPECT_STREQ(OvaOptionLongName(171, nullptr), "") << "application codes start empty";

  OvaOptionLongName(171, "lvmsize");
  OvaOptionLongName(190, "std");
  // The 26 letters and ten digits make 36 characters; the 31 kept are the letters and 01234.
  OvaOptionLongName(202, "abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_STREQ(OvaOptionLongName(202, nullptr), "abcdefghijklmnopqrstuvwxyz01234") << "cut at 31";
  // Registered names match without regard to case and take values and units like the library's
  // own: -LvmSize:4,m is found under 171 as 4 with unit m.
  ASSERT_EQ(OvaParseCommandString("cmd -LvmSize:4,m -std -skipfs:x", TRUE, nullptr), rc_ok);
  ASSERT_NE(OvaGetOption(OVA_SEL_CURRENT, 171), nullptr);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 171)->value.number, 4u);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 171)->unit, 'm');
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 190), nullptr);
  // Not registered: it falls back to the code of its first letter.
  ASSERT_NE(OvaGetOption(OVA_SEL_CURRENT, 's'), nullptr);
  EXPECT_STREQ(OvaGetOption(OVA_SEL_CURRENT, 's')->name, "skipfs");
  EXPECT_STREQ(OvaGetOption(OVA_SEL_CURRENT, 's')->value.string, "x");
  // Registered names outlive the records and the fixture does not reset them, so they are emptied
  // here to keep later tests from finding them.
  OvaOptionLongName(171, "");
  OvaOptionLongName(190, "");
  OvaOptionLongName(202, "");
}

TEST_F(Args, StackSelectorsAndHandles)
{
  char  p0[] = "prog", p1[] = "-b";
  char *argv[] = {p0, p1};
  OVA_ELEMENT *first = nullptr, *outer = nullptr, *inner = nullptr;
  ASSERT_EQ(OvaParseArgcArgv(2, argv, nullptr, FALSE, &first), rc_ok);
  ASSERT_EQ(OvaParseCommandString("run script -q", TRUE, &outer), rc_ok);
  ASSERT_EQ(OvaParseCommandString("say hi", TRUE, &inner), rc_ok);
  // The first record stays at the bottom as ova1st, and each parse pushes a new one that becomes
  // ovacur.
  EXPECT_EQ(ova1st, first);
  EXPECT_EQ(ovacur, inner);

  EXPECT_STREQ(OvaGetArgv(OVA_SEL_FIRST, 0), "prog");
  // Previous means the record directly below the current one, which with three records is not the
  // first.
  EXPECT_STREQ(OvaGetArgv(OVA_SEL_PREVIOUS, 1), "script");
  EXPECT_STREQ(OvaGetArgv(OVA_SEL_CURRENT, 1), "hi");
  EXPECT_STREQ(OvaGetArgv(ovaHandle(outer), 0), "run");
  EXPECT_NE(OvaGetOption(OVA_SEL_FIRST, 'b'), nullptr);
  EXPECT_NE(OvaGetOption(OVA_SEL_PREVIOUS, 'q'), nullptr);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'q'), nullptr);
  // Codes outside the option range give NULL like an option that was not set, so a caller need not
  // check the range.
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 31), nullptr);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 203), nullptr);

  // Bad selectors and indexes never fail.
  OVA_ELEMENT fake = {};
  fake.magic = OVA_MAGIC;
  fake.argc  = 1;
  const ULN64 bad[] = {0, 4, ovaHandle(&fake)};
  for (ULN64 sel : bad)
  {
    EXPECT_EQ(ovaHandle2Element(sel), nullptr) << sel;
    EXPECT_STREQ(OvaGetArgv(sel, 0), "") << sel;
    EXPECT_EQ(OvaGetArgc(sel), 0) << sel;
    EXPECT_EQ(OvaGetOptc(sel), 0) << sel;
    // Reading through a bad selector quietly gives empty results, but storing has to report an
    // error, or the item would be lost unnoticed.
    EXPECT_EQ(OvaSetItem(sel, "x"), 206u) << sel;
  }
  // The current record, say hi, has indexes 0 and 1, so these two lie just outside on either side.
  EXPECT_STREQ(OvaGetArgv(OVA_SEL_CURRENT, -1), "");
  EXPECT_STREQ(OvaGetArgv(OVA_SEL_CURRENT, 2), "");

  // The result tells whether a record is left. It is true here with two remaining, and false below
  // both when the last ones go and when the stack was empty already.
  EXPECT_TRUE(OvaDropParsedCommand(FALSE));
  EXPECT_EQ(ovacur, outer);
  EXPECT_EQ(ovaHandle2Element(ovaHandle(inner)), nullptr) << "a dropped record is no handle any more";
  // With inner gone the selectors shift: outer is current and first is the one below it.
  EXPECT_EQ(ovaHandle2Element(OVA_SEL_PREVIOUS), first);
  EXPECT_FALSE(OvaDropParsedCommand(TRUE));
  EXPECT_EQ(ova1st, nullptr);
  EXPECT_EQ(ovacur, nullptr);
  EXPECT_FALSE(OvaDropParsedCommand(FALSE));
  EXPECT_FALSE(OvaDropArgumentsOnly());
  EXPECT_EQ(OvaGetArgc(OVA_SEL_FIRST), 0);
}

TEST_F(Args, SetItemAndDropArguments)
{
  ASSERT_EQ(OvaParseCommandString("cmd a", TRUE, nullptr), rc_ok);
  // One item is parsed by the rules of a command string: quotes group and are removed, and a
  // leading dash makes an option.
  EXPECT_EQ(OvaSetItem(OVA_SEL_CURRENT, "'b c'"), rc_ok);
  EXPECT_EQ(OvaSetItem(OVA_SEL_CURRENT, "-z:\"q r\""), rc_ok);
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"cmd", "a", "b c"}));
  ASSERT_NE(OvaGetOption(OVA_SEL_CURRENT, 'z'), nullptr);
  EXPECT_STREQ(OvaGetOption(OVA_SEL_CURRENT, 'z')->value.string, "q r");

  // The command word goes too, so the count drops to 0 and not to 1.
  EXPECT_TRUE(OvaDropArgumentsOnly());
  EXPECT_EQ(OvaGetArgc(OVA_SEL_CURRENT), 0);
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 'z'), nullptr) << "options stay";
}

TEST_F(Args, ReParseReplacesOrKeepsOptions)
{
  ASSERT_EQ(OvaParseCommandString("outer", TRUE, nullptr), rc_ok);
  ASSERT_EQ(OvaParseCommandString("cmd x -v ;old", TRUE, nullptr), rc_ok);

  // The first item is the command word even with a dash in front, so -new is no option. The kept
  // -v is joined by -z, and the old comment stays because the new text has none.
  EXPECT_EQ(OvaReParseKeepOpts("-new y -z"), rc_ok);
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"-new", "y"}));
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 'v'), nullptr);
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 'z'), nullptr);
  EXPECT_EQ(comment(OVA_SEL_CURRENT), "old");
  EXPECT_EQ(OvaReParseKeepOpts("again ;new"), rc_ok);
  EXPECT_EQ(comment(OVA_SEL_CURRENT), "new");

  // The full variant starts afresh: -v is gone, and the comment is cleared although the new text
  // brings none.
  EXPECT_EQ(OvaReParseCommand("other 'p q' -w"), rc_ok);
  EXPECT_EQ(argsOf(OVA_SEL_CURRENT), (std::vector<std::string>{"other", "p q"}));
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'v'), nullptr);
  EXPECT_NE(OvaGetOption(OVA_SEL_CURRENT, 'w'), nullptr);
  EXPECT_EQ(comment(OVA_SEL_CURRENT), "");
  // The current record was replaced in place; had a new one been pushed, the old cmd record would
  // be found here.
  EXPECT_STREQ(OvaGetArgv(OVA_SEL_PREVIOUS, 0), "outer") << "the stack keeps its depth";
}

TEST_F(Args, RebuildsText)
{
  struct Case
  {
    const char *text;
    // Index of the first argument to write. 0xFFFF selects the command word with its options.
    ULONG       first;
    // The argument to stop before, so 0 and 2 give copy a. 0 runs to the last argument, and 0xFFFF
    // adds the options after it.
    ULONG       last;
    // Room in the buffer including the terminating zero. Text that does not fit loses whole
    // pieces: copy abc def has 12 characters, so 13 holds it all, 12 gives copy abc, and 4 cannot
    // even hold copy.
    ULONG       size;
    const char *expected;
  };
  // Options are written in the order of their codes, not as typed, so -v:3,k -n comes back as -n
  // -v:3,k and -A precedes -a. Text is put in double quotes, in single quotes if it contains a
  // double one, and in double quotes with escapes if it contains both.
  const Case cases[] = {
    {"list -v:3,k -n",               0xFFFF, 0xFFFF, 100, "list -n -v:3,k"},
    {"copy a \"two words\"",         1,      0,      100, "a \"two words\""},
    {"copy a 'say \"x y\"'",         1,      0,      100, "a 'say \"x y\"'"},
    {"copy a \"b c\" d",             0,      0xFFFF, 100, "copy a \"b c\" d"},
    {"copy a b c",                   0,      2,      100, "copy a"},
    {"copy a b c",                   2,      0,      100, "b c"},
    {"copy a b c",                   4,      0,      100, ""},
    {"copy \"x y\" b",               1,      0,      100, "x y b"},
    {"cmd -s:\"a b\" -t:'say \"q r\"' -u:x\"y", 0xFFFF, 0xFFFF, 100, "cmd -s:\"a b\" -t:'say \"q r\"' -u:xy"},
    {"cmd -A:5 -a",                  0xFFFF, 0xFFFF, 100, "cmd -A:5 -a"},
    // Quotes, a ';' or an empty text would not read back unquoted.
    // The first piece is written as it stands.
    {"cmd \"it's\" a\\;b \"\" 'x\"y'", 1,    0,      100, "it's \"a;b\" \"\" 'x\"y'"},
    {"cmd \"it's\" a\\;b \"\" 'x\"y'", 0,    0,      100, "cmd \"it's\" \"a;b\" \"\" 'x\"y'"},
    {"cmd -t:\"say \\\"it's\\\"\"", 0xFFFF, 0xFFFF, 100, "cmd -t:\"say \\\"it's\\\"\""},
    {"copy abc def",                 0,      0,      13,  "copy abc def"},
    {"copy abc def",                 0,      0,      12,  "copy abc"},
    {"copy abc def",                 0,      0,      5,   "copy"},
    {"copy abc def",                 0,      0,      4,   ""},
    {"copy abc -x",                  0,      0xFFFF, 11,  "copy abc"},
  };
  for (const Case &c : cases)
  {
    ASSERT_EQ(OvaParseCommandString(c.text, TRUE, nullptr), rc_ok) << c.text;
    char buf[100];
    // The fill makes the result depend on what the call writes: an expected empty text matches
    // only if a terminating zero was stored.
    memset(buf, 'Z', sizeof(buf));
    ASSERT_EQ(OvaGetArgString(OVA_SEL_CURRENT, c.first, c.last, c.size, buf), buf) << c.text;
    EXPECT_STREQ(buf, c.expected) << c.text << " first " << c.first << " last " << c.last << " size " << c.size;
    OvaDropParsedCommand(FALSE);
  }
  char buf[8];
  // The loop dropped every record, and without one the result is NULL instead of the buffer.
  EXPECT_EQ(OvaGetArgString(OVA_SEL_CURRENT, 0, 0, sizeof(buf), buf), nullptr) << "no record";
}

TEST_F(Args, RebuiltTextParsesBackToTheSameRecord)
{
  // The texts gather what needs care when written back: blanks, an escaped ';', an empty argument,
  // a plain backslash, a unit, a long name, and an option value holding both kinds of quotes.
  const char *texts[] = {
    "copy 'a b' c -x:\"e f\" -y:3,s -z -q:'it\"s here'",
    "cmd \"it's\" -dir:/tmp/x a\\;b \"\" -s:\"say \\\"it's\\\"\" c\\d",
  };
  for (const char *text : texts)
  {
    ASSERT_EQ(OvaParseCommandString(text, TRUE, nullptr), rc_ok) << text;
    char rebuilt[512];
    OvaGetArgString(OVA_SEL_CURRENT, 0, 0xFFFF, sizeof(rebuilt), rebuilt);
    // The rebuilt text is pushed on top of the original, so the two records can be compared as
    // current and previous.
    ASSERT_EQ(OvaParseCommandString(rebuilt, TRUE, nullptr), rc_ok) << rebuilt;
    EXPECT_EQ(argsOf(OVA_SEL_CURRENT), argsOf(OVA_SEL_PREVIOUS)) << rebuilt;
    for (ULONG code = OVA_FIRST_OPT; code <= OVA_LAST_OPT; code++)
    {
      const OVA_OPTION *a = OvaGetOption(OVA_SEL_PREVIOUS, code);
      const OVA_OPTION *b = OvaGetOption(OVA_SEL_CURRENT, code);
      // Fatal when just one side has the option. Past this line both pointers are set or both are
      // NULL, so the single test below covers the two.
      ASSERT_EQ(a == nullptr, b == nullptr) << rebuilt << " code " << code;
      if (a == nullptr)
      {
        continue;
      }
      EXPECT_EQ(a->type, b->type) << rebuilt << " code " << code;
      EXPECT_EQ(a->unit, b->unit) << rebuilt << " code " << code;
      if (a->type == OVA_STRING)
      {
        EXPECT_STREQ(a->value.string, b->value.string) << rebuilt;
      }
      else
      {
        EXPECT_EQ(a->value.number, b->value.number) << rebuilt;
      }
    }
    // Both records go at once, so the next text starts on an empty stack.
    OvaDropParsedCommand(TRUE);
  }
}

TEST_F(Args, ShowsRecords)
{
  ASSERT_EQ(OvaParseCommandString("outer", TRUE, nullptr), rc_ok);
  ASSERT_EQ(OvaParseCommandString("cmd a -n -s:txt -v:300,k ;note", TRUE, nullptr), rc_ok);
  PrintCapture cap;
  OvaShowParsedCommand(FALSE);
  // Levels are counted from the current record downwards, so cmd is 0 and outer is 1 in the second
  // capture. Options appear in the order of their codes, and a number is shown in decimal and in
  // hex: 300 is 12c.
  EXPECT_EQ(cap.text(),
            "\nOVA level: 0  nr of options: 3  nr of arguments: 2\n"
            " Comment : 'note'\n"
            " opt. -n : no value\n"
            " opt. -s : 'txt'\n"
            " opt. -v : 300        = 0000012c  Unit: 'k'\n"
            " argv[ 0]: 'cmd'\n"
            " argv[ 1]: 'a'\n"
            " argc    :  2\n"
            "\n");
  PrintCapture all;
  OvaShowParsedCommand(TRUE);
  // The record of outer has neither comment nor options, so its arguments follow the heading
  // directly.
  EXPECT_NE(all.text().find("\nOVA level: 1  nr of options: 0  nr of arguments: 1\n argv[ 0]: 'outer'\n"),
            std::string::npos)
      << all.text();
}

TEST_F(Args, OptionValuesUseTheRadixClass)
{
  // With this class set, a plain option number is read as hex, so 10 becomes 16. A unit moves the
  // value to another class, which is not set here, so it stays decimal. The prefix 0t forces
  // decimal whatever the setting.
  OvSetNumberRadix(OVA_RCLASS_OPTION);
  ASSERT_EQ(OvaParseCommandString("cmd -a:10 -b:10,k -c:10,s -d:0t10", TRUE, nullptr), rc_ok);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'a')->value.number, 16u);
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'b')->value.number, 10u) << "a unit selects class 4";
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'c')->value.number, 10u) << "unit s selects class 2";
  EXPECT_EQ(OvaGetOption(OVA_SEL_CURRENT, 'd')->value.number, 10u);
}
