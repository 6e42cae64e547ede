// Statements: how lines are classified, the control structures with
// BREAK, CONTINUE and EXIT WHEN, and the structure and expression errors
// found before anything runs.
#include <string>

#include <gtest/gtest.h>

#include "tests/lib/script/runner_testing.h"

using namespace runtest;

namespace
{
// One script line with what ovsGetLineToken must hand back for it: the token, the second word and
// the rest of the line. An absent word is written as "", because the test turns a null word into
// "" before it compares.
struct TokenCase
{
  const char *line;
  ULONG       token;
  const char *word;           // the second word as handed out ("" none)
  const char *rest;
};

TEST(LineToken, Classify)
{
  // The word stays part of the rest for conditions and values ("if $a > 1" gives "$a" and "$a >
  // 1"), but a label is cut off: "endwhile outer ; x" gives "outer" and "; x". For BREAK the next
  // word is taken as the label whatever it is, so "break ; why" yields the label ";".
  const TokenCase cases[] = {
    {"if $a > 1", OVS_TK_IF, "$a", "$a > 1"},
    {"  IF\t($a)", OVS_TK_IF, "($a)", "($a)"},
    {"elsif 1", OVS_TK_ELSEIF, "1", "1"},
    {"elif 1", OVS_TK_ELSEIF, "1", "1"},
    {"endif;comment", OVS_TK_ENDIF, "", ""},
    {"endwhile outer ; x", OVS_TK_ENDWHILE, "outer", "; x"},
    {"do", OVS_TK_DO, "", ""},
    {"until $i == 3", OVS_TK_UNTIL, "$i", "$i == 3"},
    {"exit when $i > 2", OVS_TK_EXITWHEN, "", "$i > 2"},
    {"EXIT outer WHEN 1", OVS_TK_EXITWHEN, "outer", "1"},
    {"exit", OVS_TK_COMMAND, "", ""},                       // a plain EXIT is a host command
    {"exit 5", OVS_TK_COMMAND, "", ""},
    {"for ($i = 0; $i < 3; $i++)", OVS_TK_FOR, "($i", "($i = 0; $i < 3; $i++)"},
    {"break ; why", OVS_TK_BREAK, ";", "why"},
    {"continue", OVS_TK_CONTINUE, "", ""},
    {"end", OVS_TK_EOS, "", ""},
    {"print", OVS_TK_PRINT, "", ""},
    {"return 5", OVS_TK_RETURN, "5", "5"},
    {";;verbose on", OVS_TK_PRAGMA, "on", "on"},
    {"; if", OVS_TK_COMMAND, "", ""},
    // Keywords end at a word boundary: these are commands.
    {"format c: -q", OVS_TK_COMMAND, "", ""},
    {"endian", OVS_TK_COMMAND, "", ""},
    {"dos", OVS_TK_COMMAND, "", ""},
    {"ifx 1", OVS_TK_COMMAND, "", ""},
    {"printer", OVS_TK_COMMAND, "", ""},
    {"", OVS_TK_COMMAND, "", ""},
  };

  for (const TokenCase &c : cases)
  {
    // The cast only drops const for the struct's field. The text is still a string literal, so the
    // classifier may read it but must not write to it.
    OVSLINE     line = {1, (char *)c.line, nullptr};
    char       *word = nullptr;
    const char *rest = nullptr;

    EXPECT_EQ(ovsGetLineToken(&line, &word, &rest), c.token) << c.line;
    // EXPECT_STREQ treats a null pointer and "" as different, hence the mapping of null to "".
    EXPECT_STREQ((word != nullptr) ? word : "", c.word) << c.line;
    if (c.token != OVS_TK_COMMAND)
    {
      EXPECT_STREQ(rest, c.rest) << c.line;                // a command's rest is never used
    }
    // The caller owns the word, so each pass frees its own and starts again from null.
    OvFreeMemory(word);
  }
  // A line without text marks the end of the script. This call also passes null for the word, so a
  // caller that has no use for it may leave it out.
  OVSLINE     end  = {9, nullptr, nullptr};
  const char *rest = nullptr;
  EXPECT_EQ(ovsGetLineToken(&end, nullptr, &rest), OVS_TK_EOS);
}

TEST(LineToken, Names)
{
  char name[OVS_TOKEN_NAME_SIZE] = "unchanged";

  // Names are padded with blanks to 13 characters, the length of END-OF-SCRIPT. The parse messages
  // expected further down contain the same padding, so a change of width breaks them too.
  EXPECT_STREQ(ovsToken2String(OVS_TK_EXITWHEN, name), "EXIT-WHEN    ");
  EXPECT_STREQ(ovsToken2String(OVS_TK_EOS, name), "END-OF-SCRIPT");
  // A number that is no token falls back to the end-of-script name.
  EXPECT_STREQ(ovsToken2String(99, name), "END-OF-SCRIPT");
}

// Scripts run to completion: what the executor saw and the result.
struct FlowCase
{
  const char *name;
  const char *script;
  const char *commands;
  // Rows that leave this out expect rc_ok; a code is given for scripts that return one or stop at
  // a failing command.
  ULONG       rc = rc_ok;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FlowCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const FlowCase &c, std::ostream *os)
{
  *os << c.name;
}

// Runner is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in ::testing::Test a second time.
class Flow : public Runner, public ::testing::WithParamInterface<FlowCase>
{
};

TEST_P(Flow, Run)
{
  const FlowCase &c = GetParam();

  EXPECT_EQ(run(c.script, "-E:q"), c.rc) << output;
  // The record holds one command per line in the order of execution, so this comparison also
  // catches extra, repeated or reordered commands.
  EXPECT_EQ(commands(), c.commands) << output;
}

// Each script shows its control flow through the commands it issues. In exit_when_with_label the
// inner loop echoes "0 0" and leaves at $b == 1; its iterator still makes $b 2, the outer iterator
// makes $a 1, and the last line echoes "1 2". In continue_in_do_tests_until CONTINUE has to go on
// to the UNTIL test: if it went back to DO directly, $i would pass 3 and the loop would not end.
const FlowCase flowCases[] = {
  {"if_elseif_else",
   "for ($i = 0; $i < 4; $i++)\n"
   "  if $i == 0\n    echo zero\n  elseif $i == 1\n    echo one\n  elif $i == 2\n    echo two\n"
   "  else\n    echo many\n  endif\nendfor\n",
   "echo zero\necho one\necho two\necho many\n"},
  {"if_false_without_else", "if 0\n  echo no\nendif\necho after\n", "echo after\n"},
  {"conditions_may_carry_comments", "if (1) ; always\n  echo yes\nendif\n", "echo yes\n"},
  {"while_counts", "$i = 0\nwhile $i < 3\n  echo $i\n  $i++\nendwhile\n", "echo 0\necho 1\necho 2\n"},
  {"do_until_runs_at_least_once", "$i = 5\ndo\n  echo $i\nuntil $i >= 5\n", "echo 5\n"},
  {"loop_with_exit_when", "$i = 0\nloop\n  $i++\n  exit when $i > 2\n  echo $i\nendloop\n",
   "echo 1\necho 2\n"},
  {"for_without_parentheses", "for $i = 1; $i <= 2; $i++\n  echo $i\nendfor\n", "echo 1\necho 2\n"},
  {"continue_skips_the_rest_of_the_pass",
   "for ($i = 0; $i < 4; $i++)\n  if $i % 2\n    continue\n  endif\n  echo $i\nendfor\n",
   "echo 0\necho 2\n"},
  {"continue_in_do_tests_until", "$i = 0\ndo\n  $i++\n  continue\n  echo no\nuntil $i == 3\necho $i\n",
   "echo 3\n"},
  {"break_in_if_leaves_the_loop", "$i = 0\nwhile 1\n  $i++\n  if $i == 2\n    break\n  endif\nendwhile\necho $i\n",
   "echo 2\n"},
  // The iterator still runs after the pass that BREAK ended.
  {"for_iterator_runs_after_break",
   "for ($i = 0; $i < 10; $i++)\n  if $i == 5\n    break\n  endif\nendfor\necho $i\n", "echo 6\n"},
  // A label on the outer loop: the inner loop ends, the rest of the outer
  // pass runs once more, then the outer loop ends.
  {"labelled_break_ends_the_outer_loop_after_its_pass",
   "$o = 0\nwhile $o < 3\n  $o++\n  $n = 0\n  while $n < 3\n    $n++\n    if $n == 2\n      break outer\n"
   "    endif\n    echo in $o $n\n  endwhile\n  echo rest $o\nendwhile outer\necho done $o\n",
   "echo in 1 1\necho rest 1\necho done 1\n"},
  {"unlabelled_break_ends_the_inner_loop_only",
   "$o = 0\nwhile $o < 2\n  $o++\n  loop\n    break\n  endloop\n  echo rest $o\nendwhile\n",
   "echo rest 1\necho rest 2\n"},
  {"labels_match_in_any_case", "do Outer\n  while 1\n    break OUTER\n  endwhile\n  echo rest\nuntil 0\necho done\n",
   "echo rest\necho done\n"},
  {"exit_when_with_label",
   "for ($a = 0; $a < 3; $a++)\n  for ($b = 0; $b < 3; $b++)\n    exit top when $b == 1\n    echo $a $b\n"
   "  endfor\nendfor top\necho $a $b\n",
   "echo 0 0\necho 1 2\n"},
  {"print_does_not_change_rc", "$_rc = 4\nprint 'shown'\nreturn $_rc\n", "", 4},
  {"end_line_ends_the_script", "echo a\nend\necho no\n", "echo a\n"},
  {"endless_word_is_a_command", "endian 1\n", "endian 1\n"},
  {"return_inside_loops_ends_everything", "while 1\n  loop\n    return 4\n  endloop\nendwhile\n", "", 4},
  {"failing_command_in_loop_ends_it", "while 1\n  fail 6\nendwhile\necho no\n", "fail 6\n", 6},
  {"keywords_in_any_case", "IF 1\n  Echo yes\nEndIf\n", "Echo yes\n"},
};
// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Statements, Flow, ::testing::ValuesIn(flowCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Runner, PrintStatement)
{
  // A bare PRINT writes an empty line, the comment after the second is dropped, and the comma
  // operator in the third keeps its last value, 2.
  EXPECT_EQ(run("print\nprint 'a' . 'b' ; note\nprint 1, 2\nreturn 0\n"), rc_ok);
  EXPECT_EQ(output, "\nab\n2\n");
}

TEST_F(Runner, BreakLabelNotFoundIsReportedAtTheBreak)
{
  // The ';' that was meant to start a comment is read as a label. No loop carries it, so the loop
  // ends in its first pass with $i at 1. The final $_rc = 0 does not hide the error.
  EXPECT_EQ(run("$i = 0\nwhile $i < 3\n  $i++\n  break ; done\nendwhile\necho $i\n$_rc = 0\n"), rc_syntax_error);
  // The loop ended, the statements after it ran, then the run failed.
  EXPECT_EQ(commands(), "echo 1\n");
  EXPECT_NE(output.find("Line 4, script error: BREAK or EXIT-WHEN target label: ';' was not found"),
            std::string::npos) << output;
}

// Errors found while parsing: nothing runs, the message is printed.
struct ParseCase
{
  const char *name;
  const char *script;
  // A part of the output that must appear, with keyword names in their padded form.
  const char *message;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
  *os << c.name;
}

class Parse : public Runner, public ::testing::WithParamInterface<ParseCase>
{
};

TEST_P(Parse, Fails)
{
  const ParseCase &c = GetParam();

  EXPECT_EQ(run(c.script), rc_syntax_error) << output;
  // Several scripts have valid commands ahead of the error. None may be recorded, which shows that
  // the whole script is parsed before its first line runs.
  EXPECT_EQ(commands(), "");
  EXPECT_NE(output.find(c.message), std::string::npos) << output;
}

const ParseCase parseCases[] = {
  {"missing_endwhile", "echo a\necho b\necho c\nwhile 1\n  echo x\n",
   "Missing 'ENDWHILE     ' for 'WHILE        ' on line 4"},
  {"if_ended_by_endwhile", "echo a\nwhile 1\n  if 1\n    echo x\nendwhile\n",
   "Missing 'ENDIF        ' for 'IF           ' on line 3"},
  {"elseif_without_endif", "if 0\n  echo a\nelseif 1\n  echo b\n",
   "Missing 'ENDIF        ' for 'IF           ' on line 3"},
  {"else_ended_by_elseif", "if 0\nelse\nelseif 1\nendif\n",
   "Missing 'ENDIF        ' for 'IF           ' on line 1"},
  {"do_without_until", "do\n  echo a\nendloop\n", "Missing 'UNTIL        ' for 'DO           ' on line 1"},
  {"loop_ended_by_endfor", "loop\nendfor\n", "Missing 'ENDLOOP      ' for 'LOOP         ' on line 1"},
  {"for_without_endfor", "for $i = 0; $i < 1; $i++\n", "Missing 'ENDFOR       ' for 'FOR          ' on line 1"},
  {"end_inside_a_loop", "while 1\nend\nendwhile\n", "Missing 'ENDWHILE     ' for 'WHILE        ' on line 1"},
  {"stray_until", "echo a\nuntil 1\n", "Unexpected program end: 'UNTIL        ', expected end of file"},
  {"stray_else", "else\n", "Line 1, script error: Unexpected program end: 'ELSE         ', expected end of file"},
  {"garbage_after_condition", "while 1 2\nendwhile\n", "Missing operator, or garbage in: '1 2'"},
  {"for_missing_parenthesis", "for ($i = 0; $i < 1; $i++\nendfor\n", "Missing ')' in: '$i++'"},
  {"for_missing_part", "for $i = 0; $i < 1\nendfor\n", "Missing ';' in: '$i < 1'"},
  {"bad_expression", "if 1 +\nendif\n", "Line 1, ERROR near column"},
  {"bad_until_expression", "do\nuntil )\n", "Line 2, ERROR near column"},
  {"if_without_endif", "if 1\n  format\n", "Missing 'ENDIF        ' for 'IF           ' on line 1"},
};
INSTANTIATE_TEST_SUITE_P(Errors, Parse, ::testing::ValuesIn(parseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Runner, FormatIsACommand)
{
  // The line begins with the letters of FOR, but must reach the executor unchanged instead of
  // opening a loop.
  EXPECT_EQ(run("format x -q\nreturn 0\n"), rc_ok) << output;
  EXPECT_EQ(commands(), "format x -q\n");
}

TEST_F(Runner, DeepNestingIsRefused)
{
  std::string script;

  for (int i = 0; i < 2000; i++)
  {
    script += "if 1\n";
  }
  for (int i = 0; i < 2000; i++)
  {
    script += "endif\n";
  }
  EXPECT_EQ(run(script), rc_syntax_error);
  EXPECT_NE(output.find("nested deeper than"), std::string::npos) << output.substr(0, 200);

  script.clear();
  for (int i = 0; i < 5000; i++)
  {
    // One IF with 4999 ELSEIF branches and a single ENDIF is well formed, so only its depth can
    // make it fail: a long chain is limited like real nesting.
    script += (i == 0) ? "if 0\n" : "elseif 0\n";
  }
  script += "endif\n";
  EXPECT_EQ(run(script), rc_syntax_error);
}

TEST_F(Runner, ModerateNestingRuns)
{
  std::string script;

  for (int i = 0; i < 50; i++)
  {
    script += "while 1\n";
  }
  // The label * ends all 50 loops at once. If BREAK left only the innermost one, the WHILE 1
  // around it would start another pass and echo again.
  script += "echo deep\nbreak *\n";
  for (int i = 0; i < 50; i++)
  {
    script += "endwhile\n";
  }
  EXPECT_EQ(run(script + "return 0\n"), rc_ok) << output;
  EXPECT_EQ(commands(), "echo deep\n");
}

TEST_F(Runner, VerboseShowsStepsAndBreaks)
{
  // The numbers expected below are script lines: the WHILE condition on 2, the BREAK on 4 and the
  // expression of RETURN on 6.
  run("$i = 0\nwhile $i < 1\n  $i++\n  break\nendwhile\nreturn 0\n", "-v");
  EXPECT_NE(output.find("Cond   2 : "), std::string::npos) << output;
  EXPECT_NE(output.find("BREAK at line   4\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Expr   6 : "), std::string::npos) << output;
}
}
