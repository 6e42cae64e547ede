// Built-in functions: one table of calls with their results, the call
// syntax and argument-count errors, and what a syntax check must not do.
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/script/builtins.h"
#include "tests/lib/dump_capture.h"
#include "tests/lib/script/script_testing.h"
#include "tests/support/testutil.h"

using namespace scripttest;

namespace
{
// One table row, run once by Call. What value means depends on rc: with rc_ok it is the complete
// result text, otherwise the complete message after the position part. A row whose result is a
// text has to say true for isText, because the default claims a number.
struct Case
{
  const char *expr;
  ULONG       rc;
  const char *value;          // the result as text; for errors the message after the column
  bool        isText = false;
};

// googletest finds this by the namespace of its argument, so it has to stay beside Case. Without
// it a failing row would be shown as raw bytes instead of its expression.
void PrintTo(const Case &c, std::ostream *os)
{
  *os << c.expr;
}

class Builtin : public Pool, public ::testing::WithParamInterface<Case>
{
};

TEST_P(Builtin, Call)
{
  const Case  &c = GetParam();
  // Has to exist before eval(): the row print(1, 2) writes a line, which belongs in the capture
  // and not in the test log.
  PrintCapture out;
  Result       r = eval(c.expr);

  // Stops the row on a wrong code, since value would then be compared with the wrong kind of text.
  ASSERT_EQ(r.rc, c.rc) << r.error;
  if (c.rc == rc_ok)
  {
    EXPECT_EQ(r.text, c.value);
    EXPECT_EQ(r.isText, c.isText) << r.text;
  }
  else
  {
    size_t colon = r.error.find(": ");

    // Guards the addition below: npos + 2 wraps to 1, so substr would compare from the second
    // character, or throw on an empty text.
    ASSERT_NE(colon, std::string::npos) << r.error;
    EXPECT_EQ(r.error.substr(colon + 2), c.value);
  }
}

// Sectors count 512 bytes unless a size is given: 2048 * 512 is 1 MiB. The 32-bit row keeps 0x200
// of 0x100000200, so 2 * 512 / 1024 is 1. Hex and character input is read with the lowest byte
// first: '0102' is 0x0201 = 513 and 'AB' is 0x4241 = 16961. A width of 99 for i2dec() yields 60
// digits.
const Case numbers[] = {
  {"abs(-7)", rc_ok, "7"},
  {"abs(-9223372036854775807 - 1)", rc_ok, "-9223372036854775808"},   // wraps, no trap
  {"b32(0x1FFFFFFFF)", rc_ok, "4294967295"},
  {"b32(-1)", rc_ok, "4294967295"},
  {"i2hex(255, 4)", rc_ok, "0x00FF", true},
  {"i2hex(-1)", rc_ok, "0xFFFFFFFFFFFFFFFF", true},
  {"i2dec(-5, 4)", rc_ok, "-005", true},
  {"i2dec(7)", rc_ok, "7", true},
  {"length(i2dec(1, 99))", rc_ok, "60"},
  {"sec2mib(2048)", rc_ok, "1"},
  {"sec2kib(3, 4096)", rc_ok, "12"},
  {"sec2kib(-3)", rc_ok, "-1"},                            // truncates towards zero
  {"sec2gib(0x7FFFFFFFFFFFFFFF)", rc_ok, "4398046511103"},  // no overflow in the product
  {"sec2kib(2, 0x100000200)", rc_ok, "1"},                  // bytes per sector as 32 bits
  {"max(1, 5, 3)", rc_ok, "5"},
  {"min(4, -2, 9)", rc_ok, "-2"},
  {"max(-1, -3)", rc_ok, "-1"},
  {"max(1 2)", rc_ok, "2"},                                 // no comma needed between arguments
  {"ord('A')", rc_ok, "65"},
  {"ord('')", rc_ok, "0"},
  {"ord(chr(200))", rc_ok, "200"},
  {"length('abc')", rc_ok, "3"},
  {"length(12345)", rc_ok, "5"},
  {"h2int('0102')", rc_ok, "513"},
  {"h2int('0102030')", rc_ok, "197121"},                    // an odd last digit is ignored
  {"h2int('0123456789abcdef')", rc_ok, "-1167088121787636991"},
  {"h2int('0123456789abcdefff')", rc_ok, "-1167088121787636991"},   // at most 8 pairs
  {"b2int('AB', 2)", rc_ok, "16961"},
  {"b2int('A')", rc_ok, "65"},                              // missing characters count as 0
  {"b2int('AB', 0)", rc_ok, "0"},
  {"b2int('ABCDEFGHIJ', 12)", rc_ok, "5208208757389214273"},
};
// Rows are named by their index, as in Numbers/Builtin.Call/0, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Numbers, Builtin, ::testing::ValuesIn(numbers));

// A negative start counts from the end and is clamped to the first character: -2 gives "ef", -10
// with length 2 gives "ab". chr() keeps the low 8 bits, so 0x141 is 0x41, 'A'. filext() leaves
// ".old" alone but adds to ".backup", and a dot in a directory name does not count as an
// extension. The TZ row needs UTC in the environment of the test process.
const Case texts[] = {
  {"chr(65)", rc_ok, "A", true},
  {"chr(0x141)", rc_ok, "A", true},
  {"substr('abcdef', 2)", rc_ok, "cdef", true},
  {"substr('abcdef', -2)", rc_ok, "ef", true},
  {"substr('abcdef', 1, -1)", rc_ok, "bcdef", true},
  {"substr('abcdef', 10)", rc_ok, "", true},
  {"substr('abcdef', -10, 2)", rc_ok, "ab", true},
  {"substr('abcdef', 1, -10)", rc_ok, "", true},
  {"index('cabab', 'ab')", rc_ok, "1"},
  {"index('cabab', 'ab', 2)", rc_ok, "3"},
  {"index('cabab', 'ab', 9)", rc_ok, "0"},
  {"index('abc', 'x')", rc_ok, "-1"},
  {"rindex('abcabc', 'bc')", rc_ok, "3"},
  {"rindex('abcabc', 'bc', 2)", rc_ok, "0"},
  {"rindex('abcabc', 'x')", rc_ok, "-1"},
  {"left('abc', 5, '*')", rc_ok, "abc**", true},
  {"right('abc', 5)", rc_ok, "  abc", true},
  {"left('abcdef', 3)", rc_ok, "abc", true},
  {"right('abcdef', 3)", rc_ok, "def", true},
  {"left('abc', -2)", rc_ok, "", true},
  {"strip('  a b  ')", rc_ok, "a b", true},
  {"strip('--a--', '-')", rc_ok, "a--", true},
  {"strip('--a**', '-', '*')", rc_ok, "a", true},
  {"replace('a b c')", rc_ok, "a-b-c", true},
  {"replace('a.b.c', '.')", rc_ok, "a", true},
  {"replace('a.b.c', '.', '/')", rc_ok, "a/b/c", true},
  {"uc('MixEd1')", rc_ok, "MIXED1", true},
  {"lc('MixEd1')", rc_ok, "mixed1", true},
  {"reverse('abc')", rc_ok, "abc", true},
  {"h2asc('414243')", rc_ok, "ABC", true},
  {"h2asc('41420')", rc_ok, "AB", true},
  {"h2asc('4101')", rc_ok, "A.", true},
  {"b2asc('a' . chr(7) . 'b')", rc_ok, "a.b", true},
  {"fnbase('/d/x.tar.gz')", rc_ok, "/d/x.tar", true},
  {"fnbase('/d.x/name')", rc_ok, "/d.x/name", true},
  {"fnpath('x.txt')", rc_ok, "x.txt", true},
  {"fnpath('/d/e/x.txt')", rc_ok, "/d/e", true},
  {"fnfile('/d/x.txt')", rc_ok, "x.txt", true},
  {"fnfile('c:x.txt')", rc_ok, "x.txt", true},
  {"filext('name', 'txt')", rc_ok, "name.txt", true},
  {"filext('name.old', 'txt')", rc_ok, "name.old", true},
  {"filext('name.backup', 'txt')", rc_ok, "name.backup.txt", true},
  {"filext('/d.x/name', 'txt')", rc_ok, "/d.x/name.txt", true},
  {"getenv('QRN_H19_NOT_SET')", rc_ok, "", true},
  {"getenv('TZ')", rc_ok, "UTC", true},
  {"print(1, 2)", rc_ok, "0"},
};
INSTANTIATE_TEST_SUITE_P(Texts, Builtin, ::testing::ValuesIn(texts));

// Ten arguments to max() fail on the missing ')' and not with "Too many parameters", the message
// abs(1, 2) gets. A blank before the parenthesis turns the name into a plain word, hence the
// different code for abs (1).
const Case syntax[] = {
  {"max(3)", rc_syntax_error, "Not enough parameters for 'max()'"},
  {"abs(1, 2)", rc_syntax_error, "Too many parameters for 'abs()'"},
  {"abs()", rc_syntax_error, "Not enough parameters for 'abs()'"},
  {"max(1,2,3,4,5,6,7,8,9,10)", rc_syntax_error, "Missing ',' or ')' in function 'max()'"},
  {"abs(1", rc_syntax_error, "Missing ',' or ')' in function 'abs()'"},
  {"abs (1)", rc_error, "Invalid operand 'abs'"},           // no blank before "("
  {"nosuch", rc_error, "Invalid operand 'nosuch'"},
  {"nosuch(1)", rc_syntax_error, "Unknown function 'nosuch()'"},
  {"undef($)", rc_syntax_error, "Invalid scalar variable name: ')'"},
  {"undef(%1x)", rc_syntax_error, "Invalid hash variable name: '1x)'"},
  {"ABS(-2) + Length('ab')", rc_ok, "4"},                   // names in any case
};
INSTANTIATE_TEST_SUITE_P(Syntax, Builtin, ::testing::ValuesIn(syntax));

TEST_F(Pool, DefinedAndUndef)
{
  setNumber("x", 5);
  EXPECT_EQ(eval("defined($x)").text, "1");
  EXPECT_EQ(eval("defined($nosuch)").text, "0");
  Result gone = eval("undef($x)");
  EXPECT_EQ(gone.rc, rc_ok) << gone.error;
  // The call succeeds but yields an undefined value, so the code and the defined flag are checked
  // apart.
  EXPECT_FALSE(gone.defined);
  EXPECT_EQ(eval("defined($x)").text, "0");
  EXPECT_EQ(scalar("x"), "<none>");
}

TEST_F(Pool, UndefOfAnElementLeavesTheOthers)
{
  ASSERT_EQ(eval("$a[1] = 1, $a[2] = 2").rc, rc_ok);
  ASSERT_EQ(eval("undef($a[1])").rc, rc_ok);
  EXPECT_EQ(eval("defined($a[1])").text, "0");
  EXPECT_EQ(eval("$a[2]").text, "2");
}

// A variable of an outer level can be read from the inner one but not removed from there. The
// value is checked while the inner level still exists, so this also shows that the read reaches
// outwards.
TEST_F(Pool, UndefTouchesOnlyTheInnermostLevel)
{
  setNumber("outer", 1);
  ASSERT_EQ(ovsAddVarPoolLevel(), rc_ok);
  ASSERT_EQ(eval("undef($outer)").rc, rc_ok);
  EXPECT_EQ(scalar("outer"), "1");
  ovsDelVarPoolLevel();
}

TEST_F(Pool, PrintJoinsItsArgumentsOnOneLine)
{
  PrintCapture out;

  ASSERT_EQ(eval("print(1, 2)").rc, rc_ok);
  ASSERT_EQ(eval("print 'a', 'b' . 'c'").rc, rc_ok);
  ASSERT_EQ(eval("print").rc, rc_ok);
  // Each print ends its own line: "12", then "abc" because the dot joins 'b' and 'c' before print
  // sees them, then an empty line for the call without arguments.
  EXPECT_EQ(out.text(), "12\nabc\n\n");
}

// A syntax check evaluates with skip: nothing may happen beyond the value.
TEST_F(Pool, SkipHasNoEffects)
{
  qrntest::TempDir dir;
  std::string      made = dir.file("made");
  // Joined with + so that a single evaluation passes through every call. Done for real, the
  // dialogs and prompts could wait for a user and sleep(5000) would hold up the run.
  std::string      expr = "makedir('" + made + "') + print('seen') + undef($x) + confirmed('q?') + "
                          "length(prompt('p?')) + length(fileselect('f?')) + message('m') + sleep(5000) + "
                          "length(dump()) + length(dirselect('d?'))";
  PrintCapture     out;
  OVSEVAL          ctx;
  const char      *cursor = expr.c_str();

  // Gives undef($x) something to remove; the check at the end would prove nothing without it.
  setNumber("x", 1);
  ASSERT_EQ(ovsEvaluateExpr(expr.c_str(), 0, TRUE, &cursor, &ctx), rc_ok) << ctx.error;
  // The value may own text storage, which the caller of ovsEvaluateExpr() has to release.
  ovsVal2Zero(&ctx.value);
  EXPECT_EQ(out.text(), "");
  EXPECT_NE(access(made.c_str(), F_OK), 0);
  EXPECT_EQ(scalar("x"), "1");
}

TEST_F(Pool, FileFunctionsSeeTheFileSystem)
{
  qrntest::TempDir dir;
  std::string      file = dir.file("f.txt");
  std::string      deep = dir.file("a/b/c");

  qrntest::writeFile(file, "x");
  EXPECT_EQ(eval(("exists('" + file + "')").c_str()).text, "1");
  EXPECT_EQ(eval(("exists('" + dir.path() + "')").c_str()).text, "0");   // a directory is no file
  // None of a, a/b and a/b/c exists yet, so this one call has to create the parents too.
  EXPECT_EQ(eval(("makedir('" + deep + "')").c_str()).text, "1");
  EXPECT_EQ(access(deep.c_str(), F_OK), 0);
  // A regular file cannot hold a directory, and the failure comes back as the value 0 instead of
  // an error.
  EXPECT_EQ(eval(("makedir('" + file + "/x')").c_str()).text, "0");
}

TEST_F(Pool, GetcwdEndsWithTheSeparator)
{
  char here[512];

  ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
  EXPECT_EQ(eval("getcwd()").text, std::string(here) + "/");
}

TEST_F(Pool, DebugTracesCallsByName)
{
  Switches     debug("-debug");
  PrintCapture out;

  ASSERT_EQ(eval("max(1, 2, 3) + length(substr('abcdef', 1))").rc, rc_ok);
  // Three arguments are folded in pairs, max(max(1, 2), 3), so the name appears twice in a row.
  EXPECT_NE(out.text().find("MAX()\nMAX()\n"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("SUBSTR() : 'bcdef'\n"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("LENGTH()\n"), std::string::npos) << out.text();
}

TEST(BuiltinHelpers, ByteOrder)
{
  // Digits are taken in pairs, lowest byte first: "ff00" is 0xFF + 0x00 * 256. In "zz01" the first
  // pair counts as 0 and the second gives 1 * 256 = 0x100.
  EXPECT_EQ(ovHexStrIntelReverse("ff00", 4), 0xFFu);
  EXPECT_EQ(ovHexStrIntelReverse("zz01", 4), 0x100u);           // no hex digits count as 0
  EXPECT_EQ(ovBinStrIntelReverse("\x01\x02", 2, 8), 0x201u);
  char out[8];
  // Hex digits of either case make 4a and 4B into "JK", and the unpaired 7 is dropped. The string
  // comparison below also needs the terminator to be written.
  EXPECT_EQ(ovHexStr2Ascii("4a4B7", 5, out), 2u);
  EXPECT_STREQ(out, "JK");
}
}
