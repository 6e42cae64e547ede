// The expression evaluator: operators and their precedence, number
// literals, wrap-around arithmetic, lazy operators, the conditional,
// assignments, increments, variable reads and error messages.
#include <string>

#include <gtest/gtest.h>

#include "tests/lib/dump_capture.h"
#include "tests/lib/script/script_testing.h"

using namespace scripttest;

namespace
{
// A row for Evaluate. For errors value is just a prefix of the message, so a row can leave out the
// tail. For results rest must match exactly, and its default "" demands that the whole expression
// was consumed.
struct Case
{
  const char *expr;
  ULONG       rc;
  const char *value;          // as text; for errors the start of the message after the column
  bool        isText = false;
  const char *rest   = "";    // what follows where the evaluation stopped
};

void PrintTo(const Case &c, std::ostream *os)
{
  *os << c.expr;
}

class Values : public Pool, public ::testing::WithParamInterface<Case>
{
};

TEST_P(Values, Evaluate)
{
  const Case &c = GetParam();
  Result      r = eval(c.expr);

  ASSERT_EQ(r.rc, c.rc) << r.error;
  if (c.rc == rc_ok)
  {
    EXPECT_EQ(r.text, c.value);
    EXPECT_EQ(r.isText, c.isText);
    // An evaluation that stops early still returns rc_ok, so "12abc" and "12" differ in nothing
    // but this field.
    EXPECT_EQ(r.rest, c.rest);
  }
  else
  {
    size_t colon = r.error.find(": ");

    ASSERT_NE(colon, std::string::npos) << r.error;
    // Cut to the length of the expected text, which makes this a comparison of the start alone.
    EXPECT_EQ(r.error.substr(colon + 2, strlen(c.value)), c.value) << r.error;
  }
}

// A leading zero does not mean octal: 31 + 5 + 15 + 17 = 68. In 1 | 6 ^ 3 & 5 the steps are 3 & 5
// = 1, 6 ^ 1 = 7, 1 | 7 = 7. The smallest number divided by -1 has no 64-bit result and is
// undefined in C++, so the evaluator has to treat it apart; it wraps, with remainder 0. The blank
// in - -5 matters, because two adjacent signs are read as a decrement.
const Case arithmetic[] = {
  {"-5 - 3", rc_ok, "-8"},
  {"!0 + 1", rc_ok, "2"},
  {"- -5", rc_ok, "5"},
  {"~0", rc_ok, "-1"},
  {"+'12abc'", rc_ok, "12"},
  {"2 + 3 * 4", rc_ok, "14"},
  {"(2 + 3) * 4", rc_ok, "20"},
  {"7 / 2", rc_ok, "3"},
  {"-7 / 2", rc_ok, "-3"},
  {"-7 % 2", rc_ok, "-1"},
  {"7 % -2", rc_ok, "1"},
  {"10 - 4 - 3", rc_ok, "3"},               // left-associative
  {"1 | 6 ^ 3 & 5", rc_ok, "7"},            // & before ^ before |
  {"0x1F + 0b101 + 0o17 + 017", rc_ok, "68"},
  {"'x1f' + 0", rc_ok, "31"},
  {"9223372036854775807 + 1", rc_ok, "-9223372036854775808"},
  {"-9223372036854775808", rc_ok, "-9223372036854775808"},
  {"- (-9223372036854775807 - 1)", rc_ok, "-9223372036854775808"},
  {"(-9223372036854775807 - 1) / -1", rc_ok, "-9223372036854775808"},
  {"(-9223372036854775807 - 1) % -1", rc_ok, "0"},
  {"4611686018427387904 * 4", rc_ok, "0"},
  {"99999999999999999999", rc_invalid_data, "Overflow in number: '99999999999999999999'"},
  {"0x", rc_syntax_error, "Invalid number format: '0x'"},
  {"7 / 0", rc_invalid_data, "Divide by zero in '7 / 0'"},
  {"1 + 7 % 0", rc_invalid_data, "Divide by zero in '7 % 0'"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, Values, ::testing::ValuesIn(arithmetic));

// Counts from -64 on are taken modulo 64, so -1 shifts by 63 and -62 by 2. A count of 64 is
// accepted and changes nothing, while 65 is an error. Shifting right keeps the sign: -16 >> 2 is
// -4.
const Case shifts[] = {
  {"1 << 64", rc_ok, "1"},
  {"1 << 63", rc_ok, "-9223372036854775808"},
  {"1 << -1", rc_ok, "-9223372036854775808"},
  {"-16 >> 2", rc_ok, "-4"},
  {"-16 >> -62", rc_ok, "-4"},
  {"16 >> 2 << 1", rc_ok, "8"},
  {"1 << 65", rc_invalid_data, "Shift exceeds 64 bits '1 << 65'"},
};
INSTANTIATE_TEST_SUITE_P(Shifts, Values, ::testing::ValuesIn(shifts));

// In 1 . 2 + 3 the sum comes first, giving "1" . "5" = "15" as a text; from left to right it would
// be the number 12 + 3 = 15, so isText tells the two apart. The operators === and !== also compare
// the kind, which is why 5 === '5' is 0. The huge repetition would need 199999998 characters and
// is refused with an error.
const Case texts[] = {
  {"'ab' X 3", rc_ok, "ababab", true},
  {"5 X 0", rc_ok, "", true},
  {"'ab' X -2", rc_ok, "", true},
  {"1 . 2 + 3", rc_ok, "15", true},
  {"\"a'b\" . 'c\"d'", rc_ok, "a'bc\"d", true},
  {"'ab' X 2 . 'c'", rc_ok, "ababc", true},
  {"'abc' LT 'abd'", rc_ok, "1"},
  {"'ab' LT 'abc'", rc_ok, "1"},
  {"'abc' GE 'ab'", rc_ok, "1"},
  {"'b' GT 'abc'", rc_ok, "1"},
  {"10 LT 9", rc_ok, "1"},                  // as texts
  {"10 < 9", rc_ok, "0"},                   // as numbers
  {"'x' EQ 'x' NE 0", rc_ok, "1"},
  {"5 === '5'", rc_ok, "0"},
  {"5 == '5'", rc_ok, "1"},
  {"'5' === '5'", rc_ok, "1"},
  {"5 !== 5", rc_ok, "0"},
  {"'ab' X 99999999", rc_alloc_error, "Memory allocation error in ''ab' X 99999999'"},
  {"'abc", rc_syntax_error, "Single quoted string not terminated"},
  {"\"abc", rc_syntax_error, "Double quoted string not terminated"},
};
INSTANTIATE_TEST_SUITE_P(Texts, Values, ::testing::ValuesIn(texts));

// A division by zero shows which operands really run: it stays silent in a skipped operand or
// branch and is reported in the branch taken. Unlike in C, the second branch of a conditional
// takes in what follows it, so (0) ? 1 : 2 + 3 is 5. The comma yields its last operand.
const Case logic[] = {
  {"NOT 'abc'", rc_ok, "1"},
  {"NOT NOT 5", rc_ok, "1"},
  {"'abc' && 1", rc_ok, "1"},
  {"'0' || ''", rc_ok, "0"},
  {"1 || 1 / 0", rc_ok, "1"},               // the right operand is only parsed
  {"0 && 1 / 0", rc_ok, "0"},
  {"1 OR 1 / 0", rc_ok, "1"},
  {"0 AND 1 / 0", rc_ok, "0"},
  {"1 AND 2 OR 0", rc_ok, "1"},
  {"(1) ? 'yes' : 'no'", rc_ok, "yes", true},
  {"(0) ? 'yes' : 'no'", rc_ok, "no", true},
  {"(0) ? 1 : 2 + 3", rc_ok, "5"},          // the second branch reaches as far as it can
  {"(1) ? 1 / 0 : 2", rc_invalid_data, "Divide by zero"},
  {"(0) ? 1 / 0 : 2", rc_ok, "2"},
  {"(1) ? 1", rc_syntax_error, "Missing ':' in ternary expr: '(1) ? 1'"},
  {"(1 + 2", rc_syntax_error, "Missing ')' in expression: '(1 + 2'"},
  {"1 , 2", rc_ok, "2"},
};
INSTANTIATE_TEST_SUITE_P(Logic, Values, ::testing::ValuesIn(logic));

// Where an expression ends: the caller takes the rest as text or garbage.
const Case endings[] = {
  {"5 -v", rc_ok, "5", false, "-v"},
  {"5 x 3", rc_ok, "5", false, "x 3"},
  {"5 = 3", rc_ok, "5", false, "= 3"},
  {"5 ? 1 : 2", rc_ok, "5", false, "? 1 : 2"},
  {"12abc", rc_ok, "12", false, "abc"},
  {"'a' Xmas", rc_error, "Invalid operand 'mas'"},   // letter operators start longer words
  {"5 NEW", rc_error, "Invalid operand 'W'"},
  {"-abc", rc_error, "Missing operand, unexpected end of expression"},
  {"", rc_error, "Missing operand"},
  {"nosuchword", rc_error, "Invalid operand 'nosuchword'"},
  {"nosuch(1)", rc_syntax_error, "Unknown function 'nosuch()'"},
  {"++5", rc_syntax_error, "Variable expected for auto incr/decr: '++5'"},
  {"$", rc_syntax_error, "Invalid variable name: '$'"},
  {"$a[1", rc_syntax_error, "Missing ']' in array variable: 'a[1'"},
  {"$h{'k'", rc_syntax_error, "Missing '}' in array variable: 'h{'k''"},
};
// A minus directly before a letter is no operator here, so "5 -v" leaves "-v" for the caller, and
// a lower-case x is no repetition. Upper-case operators are taken without looking at the next
// letter: "Xmas" is X followed by the operand mas, "NEW" is NE followed by W. The conditional
// needs its condition in parentheses, so "5 ? 1 : 2" ends after the 5.
INSTANTIATE_TEST_SUITE_P(Endings, Values, ::testing::ValuesIn(endings));

// These rows rest on the variables and constants that the Pool fixture makes available, among them
// $_retc with 7. Asking an array for a scalar, or a scalar for an element, is an error, while an
// unknown variable just reads as an empty text or 0.
const Case constants[] = {
  {"TRUE + rc_app_quit", rc_ok, "230"},
  {"rc_write_protect", rc_ok, "19"},
  {"rc_value_error", rc_ok, "231"},          // the provider's
  {"$_retc + 1", rc_ok, "8"},
  {"$_name", rc_ok, "disk one", true},
  {"$_d_size[3]", rc_ok, "300"},
  {"$_d_size", RC_BAD_FILENAME, "Variable '_d_size' is an array, not a scalar"},
  {"$_retc[1]", RC_BAD_FILENAME, "Variable '_retc' is a scalar, not an array"},
  {"$_ovslevel", rc_ok, "0"},
  {"$nosuch . 'x'", rc_ok, "x", true},
  {"$nosuch + 1", rc_ok, "1"},
};
INSTANTIATE_TEST_SUITE_P(Constants, Values, ::testing::ValuesIn(constants));

using Evaluator = Pool;

TEST_F(Evaluator, ErrorPositionCountsLinesAndColumns)
{
  const char *text   = "1 +\n  7 / 0";
  const char *cursor = text;
  OVSEVAL     ctx;

  EXPECT_EQ(ovsEvaluateExpr(text, 4, FALSE, &cursor, &ctx), rc_invalid_data);
  EXPECT_STREQ(ctx.error, "Line 5, ERROR near column 3: Divide by zero in '7 / 0'");
  EXPECT_EQ(ctx.kind, (ULONG)OVS_KIND_SYNTAX);
}

TEST_F(Evaluator, ErrorMessageIsCutAndTheFirstOneKept)
{
  std::string word(120, 'a');
  Result      r = eval((word + " + 'x").c_str());

  EXPECT_EQ(r.rc, rc_error);                   // the unterminated quote is never reached
  // The message proper is cut to 93 characters: 17 for "Invalid operand '" and 76 of the 120
  // letters.
  EXPECT_EQ(r.error, "Line 0, ERROR near column 1: " + ("Invalid operand '" + word).substr(0, 93));
}

TEST_F(Evaluator, AssignmentsAndTheirKind)
{
  Result r = eval("$x = 6 * 7");

  EXPECT_EQ(r.rc, rc_ok);
  EXPECT_EQ(r.text, "42");
  EXPECT_EQ(r.kind, (ULONG)OVS_KIND_ASSIGN);
  EXPECT_EQ(scalar("x"), "42");
  // The kind lets a caller tell a plain value from an expression that stored something, even where
  // both give 42.
  EXPECT_EQ(eval("$x").kind, (ULONG)OVS_KIND_EXPR);
  EXPECT_EQ(eval("$x == 42").text, "1");        // no assignment
  EXPECT_EQ(scalar("x"), "42");

  // The inner assignment runs first and its value, 7, is what $a receives.
  EXPECT_EQ(eval("$a = $b = 7").rc, rc_ok);     // right-associative
  EXPECT_EQ(scalar("a"), "7");
  EXPECT_EQ(scalar("b"), "7");
  r = eval("$c = 1, $d = 2");
  EXPECT_EQ(r.kind, (ULONG)OVS_KIND_ASSIGN);
  EXPECT_EQ(scalar("c"), "1");
  EXPECT_EQ(scalar("d"), "2");
}

TEST_F(Evaluator, SkippedOperandsNeverAssign)
{
  struct SkipCase
  {
    const char *expr;
    const char *x;
    const char *y;
  };
  static const SkipCase cases[] = {
    {"0 && ($x = 5)", "<none>", "<none>"},
    {"1 || ($x = 5)", "<none>", "<none>"},
    {"0 AND $x = 5", "<none>", "<none>"},
    {"(1) ? ($x = 1) : ($y = 2)", "1", "<none>"},
    {"(0) ? ($x = 1) : ($y = 2)", "<none>", "2"},
    {"(0) ? ($x++) : ($y = $y + 1)", "<none>", "1"},
    {"1 && ($x = 5)", "5", "<none>"},
  };

  for (const SkipCase &c : cases)
  {
    EXPECT_EQ(eval(c.expr).rc, rc_ok) << c.expr;
    EXPECT_EQ(scalar("x"), c.x) << c.expr;
    EXPECT_EQ(scalar("y"), c.y) << c.expr;
    // All rows share one fixture, so both variables go before the next row; otherwise a value left
    // behind would hide a missing or unwanted assignment. Deleting one that does not exist is
    // fine.
    ovsDelVariable('$', "x", nullptr);
    ovsDelVariable('$', "y", nullptr);
  }
}

TEST_F(Evaluator, SyntaxCheckHasNoEffects)
{
  // TRUE asks for the syntax check: operands are parsed but not computed, so even 1 / 0 passes.
  Result r = eval("$x = 5, $y++, 1 / 0", TRUE);

  EXPECT_EQ(r.rc, rc_ok) << r.error;
  EXPECT_EQ(scalar("x"), "<none>");
  EXPECT_EQ(scalar("y"), "<none>");
  EXPECT_EQ(eval("(1 + ", TRUE).rc, rc_error);   // syntax errors are still found
}

TEST_F(Evaluator, IncrementAndDecrement)
{
  Result r;

  setNumber("i", 5);
  r = eval("$i++");
  // The postfix form yields the value before the change, 5, while the variable already holds 6.
  EXPECT_EQ(r.text, "5");
  EXPECT_EQ(r.kind, (ULONG)OVS_KIND_ASSIGN);
  EXPECT_EQ(scalar("i"), "6");
  EXPECT_EQ(eval("++$i").text, "7");
  EXPECT_EQ(eval("-- $i").text, "6");
  EXPECT_EQ(eval("$i--").text, "6");
  EXPECT_EQ(scalar("i"), "5");
  EXPECT_EQ(eval("$n++").text, "0");          // undefined counts from 0
  EXPECT_EQ(scalar("n"), "1");
  EXPECT_EQ(eval("$a[2]++").rc, rc_ok);         // elements work like scalars
  EXPECT_EQ(eval("$a[2]").text, "1");
  // An array read as a whole gives its highest index plus one, so the single element 2 makes it 3.
  EXPECT_EQ(eval("@a").text, "3");

  struct Bad
  {
    const char *expr;
    ULONG       rc;
    const char *message;
  };
  static const Bad bad[] = {
    {"++$i++", rc_syntax_error, "Double incr/decr on same variable: '$i++'"},
    {"@a++", rc_syntax_error, "Auto incr/decr on array or hash variable: '@a++'"},
    {"$_x++", RC_READ_ONLY_OBJECT, ""},
  };
  for (const Bad &b : bad)
  {
    r = eval(b.expr);
    EXPECT_EQ(r.rc, b.rc) << b.expr;
    // An empty message means that the code alone is checked for this row.
    if (b.message[0] != 0)
    {
      EXPECT_NE(r.error.find(b.message), std::string::npos) << r.error;
    }
  }
}

TEST_F(Evaluator, AssignmentErrors)
{
  struct Bad
  {
    const char *expr;
    ULONG       rc;
    const char *message;
  };
  // A division by zero inside an index comes back as rc_syntax_error, not as the rc_invalid_data
  // it gives on its own, though the message survives. The huge index has to fail cleanly instead
  // of being allocated.
  static const Bad bad[] = {
    {"$_x = 1", RC_READ_ONLY_OBJECT, "Variable '_x' is read-only!"},
    {"@a = 1", rc_syntax_error, "Direct array assignment not supported (@a)"},
    {"%h = 1", rc_syntax_error, "Direct hash assignment not supported (%h)"},
    {"$a[4000000000] = 1", rc_alloc_error, "Memory allocation error"},
    {"$a[1/0] = 1", rc_syntax_error, "Divide by zero"},
  };

  for (const Bad &b : bad)
  {
    Result r = eval(b.expr);

    EXPECT_EQ(r.rc, b.rc) << b.expr;
    EXPECT_NE(r.error.find(b.message), std::string::npos) << b.expr << ": " << r.error;
  }
  // $_rc is writable although its name starts with an underscore like the read-only $_x.
  EXPECT_EQ(eval("$_rc = 3").rc, rc_ok);
  EXPECT_EQ(scalar("_rc"), "3");
}

TEST_F(Evaluator, ArraysAndHashes)
{
  EXPECT_EQ(eval("$a[3] = 1").rc, rc_ok);
  EXPECT_EQ(eval("@a").text, "4");
  // Elements 0 to 2 were not assigned; they read as empty texts and as 0.
  EXPECT_EQ(eval("$a[1] . '|'").text, "|");
  EXPECT_EQ(eval("$a[1 + 2] + $a[0]").text, "1");
  // Names of variables ignore case, hash keys do not: $H is the same hash as $h, but 'K' and 'k'
  // are two entries, which the count of 2 below confirms.
  EXPECT_EQ(eval("$h{'K'} = 1, $h{'k'} = 2, $H{'k'}").text, "2");
  EXPECT_EQ(eval("%h").text, "2");
  EXPECT_EQ(eval("$h{'K'}").text, "1");
  EXPECT_EQ(eval("$Name = 'n', $NAME").text, "n");
  // The index is evaluated before the right side: $i++ selects element 2 and leaves 3 in $i, and
  // that 3 is stored.
  EXPECT_EQ(eval("$i = 2, $b[$i++] = $i, $b[2]").text, "3");
  EXPECT_EQ(scalar("i"), "3");                  // the index is evaluated once
}

// A read falls through to the outer level, a write does not: $g + 1 takes the outer 1 and stores 2
// inside, so the outer $g is unchanged once the level is gone.
TEST_F(Evaluator, AssignmentsGoToTheInnermostLevel)
{
  setNumber("g", 1);
  ASSERT_EQ(ovsAddVarPoolLevel(), rc_ok);
  EXPECT_EQ(eval("$g = $g + 1").text, "2");
  EXPECT_EQ(eval("$_ovslevel").text, "1");
  ovsDelVarPoolLevel();
  EXPECT_EQ(scalar("g"), "1");
}

TEST_F(Evaluator, UnknownVariableWithPedanticSwitch)
{
  Switches sw("-p");
  Result   r = eval("$nosuch");

  EXPECT_EQ(r.rc, rc_failed);
  EXPECT_NE(r.error.find("Variable 'nosuch' does not exist"), std::string::npos) << r.error;
  // No array of that name exists here, which is an error under this switch. Below, $b exists and
  // just lacks element 2, and that is accepted.
  r = eval("$nosuch[2]");
  EXPECT_NE(r.error.find("Variable 'nosuch[2]' does not exist"), std::string::npos) << r.error;
  EXPECT_EQ(eval("$nosuch", TRUE).rc, rc_ok);   // not during a syntax check
  EXPECT_EQ(eval("0 && $nosuch").rc, rc_ok);    // nor in a skipped operand
  setNumber("a", 1);
  EXPECT_EQ(eval("$b[5] = 1, $b[2]").rc, rc_ok); // a missing element is no failure
}

// Nested operands must run into a depth limit well before the program stack runs out. The strings
// of ! and of - are complete expressions, so their rc_syntax_error can come from nothing but the
// depth. Ten levels still have to work.
TEST_F(Evaluator, DeepNestingIsRefusedNotAStackOverflow)
{
  std::string open(5000, '(');
  std::string minus(5000, '-');

  EXPECT_EQ(eval((open + "1").c_str()).rc, rc_syntax_error);
  EXPECT_EQ(eval((std::string(3000, '!') + "1").c_str()).rc, rc_syntax_error);
  minus.clear();
  for (int i = 0; i < 2000; i++)
  {
    // The blank keeps the signs apart: adjacent ones would be read as decrements, and the test
    // would fail for another reason than depth.
    minus += "- ";
  }
  EXPECT_EQ(eval((minus + "1").c_str()).rc, rc_syntax_error);
  EXPECT_EQ(eval("((((((((((1))))))))))").text, "1");
}

TEST_F(Evaluator, DebugTraceWords)
{
  Switches     sw("-debug");
  PrintCapture cap;

  setNumber("v", 2);
  EXPECT_EQ(eval("$x = $v * 3 + 1").rc, rc_ok);
  // The trace runs in postfix order: operands are loaded before the operator that uses them, and
  // the assignment comes last with its result, 2 * 3 + 1 = 7. The final positions count characters
  // of the expression, which is 15 long.
  EXPECT_EQ(cap.text(),
            "LOADVAR   $v = 2\n"
            "LOADNUM   3\n"
            "MULTIPLY\n"
            "LOADNUM   1\n"
            "ADD\n"
            "ASSIGN    $x = 7\n"
            "Parsed from position 0 to 15, found an : Assignment\n");
  // The capture collects everything since it was made, so it is emptied before each exact
  // comparison.
  cap.clear();
  EXPECT_EQ(eval("0 || 'a' EQ 'a'").rc, rc_ok);
  EXPECT_EQ(cap.text(),
            "LOADNUM   0\n"
            "LOADSTR   'a'\n"
            "LOADSTR   'a'\n"
            "STREQ : 1\n"
            "LOGOR\n"
            "Parsed from position 0 to 15, found an : Expression\n");
  cap.clear();
  EXPECT_EQ(eval("   -v").rc, rc_error);
  // The leading blanks are skipped first, so the rest is shown from the minus on.
  EXPECT_EQ(cap.text(), "No assignment/expression found, continue with: '-v'\n");
  cap.clear();
  // The operator is traced before it is carried out, so DIVIDE appears ahead of its error.
  EXPECT_EQ(eval("8 / 0").rc, rc_invalid_data);
  EXPECT_EQ(cap.text(),
            "LOADNUM   8\n"
            "LOADNUM   0\n"
            "DIVIDE\n"
            "Line 0, ERROR near column 1: Divide by zero in '8 / 0'\n"
            "Parsed from position 0 to 5, found an : Syntax error\n");
}
}
