// Native scripts run by the program: RUN with its arguments and options,
// the error strategy, structure errors, and a script that walks the
// sectors of an image through host variables.
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"

namespace
{
using qrne2e::Case;

class ScriptsE2E : public ::testing::TestWithParam<Case>
{
};

TEST_P(ScriptsE2E, Runs)
{
  qrne2e::checkCase(GetParam());
}

const char *kParams = ";;defaultparam 2=dflt\nsay [$0] [$1] [$2]\n";
const char *kFailing = "say one\nnosuchword_h19\nsay two\n";
const std::string kLine511 = "say " + std::string(507, 'y') + "\n";
const std::string kYs      = std::string(507, 'y');
const std::string kJoined  = "say " + std::string(300, 'y') + "\\\n" + std::string(300, 'y') +
                             " \\\n; echo executed by operating system\n";

const Case cases[] = {
  {"run_passes_arguments_and_defaults", "run script a .", 0, {"[script] [a] [dflt]"},
   {}, {}, nullptr, nullptr, kParams},
  {"run_verbose_shows_numbered_lines", "run script x -v", 0,
   {"RUN native script : '", "RUN def  $2 value : 'dflt'", "Line   2 : say [script] [x] [dflt]"},
   {}, {}, nullptr, nullptr, kParams},
  {"run_question_mark_shows_usage", "run ?", 0, {"#000 OVScript, generic RUN dialog", "upto 9 arguments"}},
  {"run_missing_script", "run nope", 234, {"Quarn script file : 'nope.qrn' not found"}},
  {"batch_mode_quits_on_the_first_error", "run script", 1041 % 256, {"one"}, {"two", "Ignore the error"},
   {}, nullptr, nullptr, kFailing},
  {"confirm_and_continue", "run script -E:c", 0,
   {"one", "ERROR 1041 at line number :      2", "Statement type is COMMAND",
    "Ignore the error and continue with next line of the script ? [Y/N]", "two"},
   {}, {}, nullptr, "y", kFailing},
  {"confirm_and_stop", "run script -E:c", 1041 % 256, {"one", "ERROR 1041 at line number :      2"}, {"two"},
   {}, nullptr, "n", kFailing},
  {"ignore_strategy_runs_on", "run script -E:i", 0, {"one", "two"}, {"Ignore the error"},
   {}, nullptr, nullptr, kFailing},
  {"error_pragma_overrides_batch_default", "run script", 0, {"one", "two"}, {},
   {}, nullptr, nullptr, ";;error i\nsay one\nnosuchword_h19\nsay two\n"},
  {"structure_error_runs_nothing", "run script", 210,
   {"Missing 'ENDWHILE     ' for 'WHILE        ' on line 4"}, {"never"},
   {}, nullptr, nullptr, "say never\nsay never\nsay never\nwhile 1\nsay never\n"},
  {"return_value_is_the_result", "run script", 5, {"Executing: runscript script"}, {},
   {}, nullptr, nullptr, "return 65541\n"},
  {"quit_in_a_script_ends_the_program", "run script#say after", 0, {"before"}, {"Executing: say after", "never"},
   {}, "-d- -b -w- -B-", nullptr, "say before\nquit\nsay never\n"},
  // The status line shows a failed statement's result as "RC:218"; bare
  // digits would also match its time stamp at 02:18.
  {"quit_as_the_only_command_ends_the_program", "run script#say after", 0, {"Executing: quit"},
   {"Executing: say after", "never", "RC:218"}, {}, "-d- -b -w- -B-", nullptr, "quit\nsay never\n"},
  {"script_without_commands_succeeds", "run script", 0, {"\n3\n"}, {"RC:218"}, {}, nullptr, nullptr,
   "print 1 + 2\n"},

  // A failing expression of a statement ends the run with its own message
  // and code, whatever $_rc holds and whatever the error strategy says.
  {"division_by_zero_is_reported", "run script -E:i", 207,
   {"Line 3, ERROR near column", "Divide by zero in '10 / $z'"}, {"never"}, {}, nullptr, nullptr,
   "$_rc = 0\n$z = 0\nprint 10 / $z\nsay never\n"},
  {"shift_count_in_a_variable_is_reported", "run script", 207, {"Line 2, ERROR near column", "Shift exceeds 64 bits"},
   {"never"}, {}, nullptr, nullptr, "$s = 65\nprint 1 << $s\nsay never\n"},
  {"read_only_assignment_in_an_expression", "run script", 219,
   {"Line 1, ERROR near column 2: Variable '_x' is read-only!"}, {"never"}, {}, nullptr, nullptr,
   "print ($_x = 1)\nsay never\n"},
  {"failing_condition_is_reported", "run script", 207, {"Line 1, ERROR near column", "Divide by zero"},
   {"never"}, {}, nullptr, nullptr, "if 1 / 0\n  say never\nendif\n"},

  // Statement words end at "(" as at a blank: none reaches the shell.
  {"statement_words_end_at_parenthesis", "run script", 5, {"\n3\n", "in while", "in if", "in for"},
   {"executed by operating system", "not a trusted command"}, {}, nullptr, nullptr,
   "print(1 + 2)\n$i = 0\nwhile($i < 1)\n  print('in while')\n  $i++\nendwhile\nif(1)\n  print('in if')\n"
   "endif\nfor($j = 0; $j < 1; $j++)\n  print('in for')\nendfor\nreturn(5)\n"},
  {"word_starting_with_for_is_a_host_command", "run script -E:i", 0, {"Executing: forward_h19 x"},
   {"Missing"}, {}, nullptr, nullptr, "forward_h19 x\nreturn 0\n"},

  // A script that runs itself ends at the nesting limit with a message,
  // whatever the error strategy, instead of running out of stack.
  {"self_recursion_stops_at_the_nesting_limit", "run script", 252,
   {"'script.qrn' not run, scripts are nested 16 deep already"}, {}, {}, nullptr, nullptr, "run script\n"},
  {"self_recursion_ignoring_errors_stops_too", "run script -E:i", 252,
   {"'script.qrn' not run, scripts are nested 16 deep already"}, {}, {}, nullptr, nullptr, "run script -E:i\n"},

  // A line longer than a physical line is refused whole; its tail never
  // runs as a command of its own.  511 characters still are one line.
  {"line_over_511_characters_is_refused", "run script", 231,
   {"Line 3, script error: line longer than 511 characters, the script is not run"},
   {"never", "executed by operating system", "not a trusted command"}, {}, nullptr, nullptr,
   "say never\nsay never\n;" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
   "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
   "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
   "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
   "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
   " echo executed by operating system\n"},
  {"line_of_511_characters_runs", "run script", 0, {kYs.c_str()}, {"longer than"}, {}, nullptr, nullptr,
   kLine511.c_str()},

  // A RETURN value is the script's result, no failure with a text of its own.
  {"return_value_shows_no_result_text", "run script", 5, {"Executing: runscript script"}, {"Msg: 5", "Access denied"},
   {}, nullptr, nullptr, "return 5\n"},
  // What failed is shown once: by the line that failed, not again at the end.
  {"expression_error_is_shown_once", "run script", 207, {"Line 1, ERROR near column 6: Divide by zero in '1 / 0'"},
   {"never"}, {{"Divide by zero", 1}}, nullptr, nullptr, "$a = 1 / 0\nsay never\n"},
  {"host_command_failure_is_shown_once", "run script", 1041 % 256, {"one"}, {"two"},
   {{"Not an executable program", 1}}, nullptr, nullptr, kFailing},

  // Every line that is no statement goes to the shell: a script that is not
  // text never reaches it.
  {"binary_script_is_refused_before_any_line", "run script", 234, {"is not a text script (byte 0x01 at offset 4)"},
   {"executed by operating system", "Executing: \xff"}, {}, nullptr, nullptr,
   "\xff\xd8\xff\xe0\x01;echo executed by operating system\n"},
  {"folder_as_script_is_refused", "run dir", 234, {"is a folder, not a script"}, {}, {}, nullptr, nullptr, nullptr,
   "mkdir dir.qrn"},
  // read as lines, an endless device would take all memory
  {"link_to_a_device_is_refused", "run z", 234, {"is no regular file (a device or FIFO), not a script"}, {}, {},
   nullptr, nullptr, nullptr, "ln -s /dev/zero z.qrn"},
  {"continued_lines_past_511_characters_are_refused", "run script", 231,
   {"Line 1, script error: line longer than 511 characters, the script is not run"},
   {"executed by operating system"}, {}, nullptr, nullptr, kJoined.c_str()},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScriptsE2E, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A loop over the sectors of an image reads them through host variables:
// each sector starts with four bytes of its own value.
TEST(ScriptsE2ESectors, LoopReadsSectorsOfAnImage)
{
  qrntest::TempDir dir;
  std::string      image;
  Case             c = {"sector_loop", "run walk disk.img", 3, {}};

  for (int i = 0; i < 4; i++)
  {
    image += std::string(4, (char)(0x10 + i)) + std::string(508, '\0');
  }
  qrntest::writeFile(dir.file("disk.img"), image);
  qrntest::writeFile(dir.file("walk.qrn"),
                     "im $1\n"
                     "$n = 0\n"
                     "for ($i = 1; $i < 4; $i++)\n"
                     "  lsn $i\n"
                     "  if $_this == $i\n"
                     "    $n++\n"
                     "  endif\n"
                     "  print 'at ' . $_this . ' starts ' . substr($_h_sector[$_this], 0, 8)\n"
                     "endfor\n"
                     "return $n\n");

  qrntest::RunResult r    = qrne2e::runCase(c, dir.path());
  std::string        text = qrne2e::plainText(r.output);

  EXPECT_EQ(r.exitCode, 3) << text;
  size_t one   = text.find("at 1 starts 11111111\n");
  size_t two   = text.find("at 2 starts 12121212\n");
  size_t three = text.find("at 3 starts 13131313\n");
  EXPECT_NE(one, std::string::npos) << text;
  EXPECT_NE(two, std::string::npos) << text;
  EXPECT_NE(three, std::string::npos) << text;
  EXPECT_TRUE((one < two) && (two < three)) << text;
  EXPECT_EQ(text.find("at 0 starts"), std::string::npos) << text;
}

// An endless loop in batch mode ends at an interrupt with its message and
// the abort result; the program does not have to be killed.
TEST(ScriptsE2ELoop, InterruptEndsAnEndlessLoopInBatchMode)
{
  qrntest::TempDir dir;

  qrntest::writeFile(dir.file("loop.qrn"), "$i = 0\nwhile 1\n  $i = $i + 1\nendwhile\nsay never\n");
  qrntest::RunResult r = qrntest::run(
    "cd " + qrntest::shellQuote(dir.path()) + " && { " + qrntest::shellQuote(qrne2e::program()) + " " +
    qrne2e::kDefaultSwitches + " 'run loop' > out.txt 2>&1 & pid=$!; sleep 1; kill -INT $pid;"
    " ( sleep 10; kill -KILL $pid 2>/dev/null ) & guard=$!; wait $pid; rc=$?; kill $guard 2>/dev/null; echo $rc; }");
  std::string text = qrne2e::plainText(qrntest::readFile(dir.file("out.txt")));

  EXPECT_EQ(r.output, "249\n") << text;
  EXPECT_NE(text.find("Script loop at line 2 stopped by an interrupt (Ctrl-C)"), std::string::npos) << text;
  EXPECT_EQ(text.find("never"), std::string::npos) << text;
}
}
