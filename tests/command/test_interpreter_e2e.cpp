// The program from the outside: start-up command, separator, passes,
// built-ins, error strategy, shell mode, the line-mode loop and its exit code.
#include "tests/command/e2e_harness.h"

using qrne2e::Case;

// The start of the echo line of a rem command, used for counting. With -s:! the string 'rem a#rem
// b' is one command and must give one echo; a split at '#' would give two. The pointer itself is
// not const, so static is what keeps the name private to this file.
static const char *kRem = "Executing: rem";

// Programs of these names on PATH leave a marker when the shell is reached.
#define QRN_MARKER_BIN(names) \
  "mkdir bin && for w in " names "; do printf '#!/bin/sh\\necho MARK-$w >>mark\\n' >bin/$w; " \
  "chmod +x bin/$w; done && export PATH=$PWD/bin:$PATH && mke2fs -q -F -t ext4 e.img 8M"

// Columns: test name, command string (null for none), exit code, required texts, forbidden texts,
// counted texts, switches, typed input, script text, shell set-up; nullptr skips a column to reach
// a later one. A process status keeps the low eight bits, so result 1041 arrives as 1041 - 4 * 256
// = 17. Rows with QRN_MARKER_BIN put fake programs on PATH, and their exit trap prints the marker
// file, so a word that wrongly reached the shell shows up as the forbidden MARK-. The macro joins
// its argument with literals, so the names must be a string literal too.
static const Case kCases[] = {
  // help names usages, runs nothing: a word that is no command is looked up in the help texts.
  {"help_of_no_command_runs_nothing", "help echo#help touch x#help lost", 1041 % 256,
   {"'echo' is not a Quarn command"}, {"MARK-", "(executed by operating system)", "-?\n"}, {}, nullptr, nullptr,
   nullptr, QRN_MARKER_BIN("echo touch lost") " && trap 'cat mark 2>/dev/null' EXIT"},
  {"help_of_no_command_in_every_piece", "help touch x", 1041 % 256,
   {"'touch' is not a Quarn command"}, {"MARK-", "invalid option"}, {}, nullptr, nullptr, nullptr,
   QRN_MARKER_BIN("touch") " && trap 'cat mark 2>/dev/null' EXIT"},
  {"help_of_a_command_shows_its_usage", "help cd#help ver#help fixboot", 0,
   {"Usage:  CD", "Usage:  ver", "'fixboot' command is specific"}, {"is not a Quarn command"}},
  {"help_of_a_mode_command_in_its_mode", "im e.img#help ino", 0, {"Usage: ino  [-v]  ino#"}, {"is not a Quarn command"},
   {}, nullptr, nullptr, nullptr, "mke2fs -q -F -t ext4 e.img 8M"},
  // Words of other modes are refused, not handed to the shell, and say so first.
  {"word_of_another_mode_is_refused", "im e.img#delfind", 252,
   {"Executing: delfind\n", "'delfind' is not supported in mode EXT"}, {"MARK-", "(executed by operating system)"},
   {}, nullptr, nullptr, nullptr, QRN_MARKER_BIN("delfind") " && trap 'cat mark 2>/dev/null' EXIT"},
  {"fat_word_in_ext_mode_is_refused", "im e.img#fatshow", 252, {"'fatshow' is not supported in mode EXT"},
   {"MARK-"}, {}, nullptr, nullptr, nullptr, QRN_MARKER_BIN("fatshow") " && trap 'cat mark 2>/dev/null' EXIT"},
  // A failing argument ends with the failure's code.
  {"sector_number_that_is_no_number", "im e.img#h zz", 231, {"Invalid sector number : 'zz'"}, {"000000000"}, {},
   nullptr, nullptr, nullptr, "mke2fs -q -F -t ext4 e.img 8M"},
  {"cd_to_a_missing_folder_fails", "cd /nonexist/dir", 2, {"Error changing to : '/nonexist/dir'"}},
  {"exist_of_a_missing_file_fails", "exist nofile.txt", 2, {"File 'nofile.txt' does NOT exist"}},
  {"slt_type_that_is_no_type_of_the_mode", "im e.img#slt -t:YY", 231, {"Sector type 'Y' of -t:YY is no type of filesystem"},
   {"Showing: Unidentified"}, {}, nullptr, nullptr, nullptr, "mke2fs -q -F -t ext4 e.img 8M"},
  {"slt2list_type_that_is_no_type_of_the_mode", "im e.img#slt2list -t:YY", 231,
   {"Sector type 'Y' of -t:YY is no type of filesystem"}, {}, {}, nullptr, nullptr, nullptr,
   "mke2fs -q -F -t ext4 e.img 8M"},
  // 'z' is the EXT mode's resize inode, 'q' a base type; both filter.
  {"slt_type_of_the_mode_or_the_base_set", "im e.img#slt -t:zz#slt -t:q", 0,
   {"Showing: ResizeInformation", "Showing: LVM BBR badblocks"}, {"is no type of filesystem"}, {}, nullptr, nullptr,
   nullptr, "mke2fs -q -F -t ext4 e.img 8M"},
  {"exist_of_a_file_succeeds", "exist e.img", 0, {"File 'e.img' does exist"}, {}, {}, nullptr, nullptr, nullptr,
   "touch e.img"},
  {"undelete_without_search_says_one_thing", "im e.img#undelete", 252, {"UNDELETE not implemented for 'Mode=EXT"},
   {"Msg: 222", "MARK-"}, {}, nullptr, nullptr, nullptr, QRN_MARKER_BIN("delfind") " && trap 'cat mark 2>/dev/null' EXIT"},
  {"two_pieces_run_in_order", "rem a#rem b", 0, {"Executing: rem a", "Executing: rem b"}},
  {"separator_switch_splits_at_its_character", "rem a!rem b", 0,
   {"Executing: rem a", "Executing: rem b"}, {}, {}, "-d- -b -w- -B- -Q -s:!"},
  {"default_separator_is_text_under_other_separator", "rem a#rem b", 0,
   {"Executing: rem a#rem b"}, {}, {{kRem, 1}}, "-d- -b -w- -B- -Q -s:!"},
  {"unknown_word_goes_to_operating_system", "nosuchword", 1041 % 256,
   {"Executing: nosuchword", "(executed by operating system)"}},
  {"batch_quits_after_first_failing_piece", "nosuchword#rem b", 1041 % 256,
   {"Executing: nosuchword"}, {"Executing: rem b"}},
  {"strategy_confirm_goes_on_after_failure", "nosuchword#rem b", 0,
   {"Executing: nosuchword", "Executing: rem b"}, {}, {}, "-d- -b -w- -B- -Q -E:c"},
  {"strategy_ignore_goes_on_after_failure", "nosuchword#rem b", 0,
   {"Executing: nosuchword", "Executing: rem b"}, {}, {}, "-d- -b -w- -B- -Q -E:i"},
  {"per_command_strategy_lasts_one_command", "nosuchword -E:c#rem b", 1041 % 256,
   {"Executing: nosuchword"}, {"Executing: rem b"}},
  {"empty_piece_stops_the_rest_under_quit", "rem a##rem b", 0,
   {"Executing: rem a"}, {"Executing: rem b"}},
  {"exit_stores_zero_after_a_failure", "nosuchword#exit", 0,
   {"(executed by operating system)", "Executing: exit"}, {}, {}, "-d- -b -w- -B- -Q -E:c"},
  {"nothing_runs_after_quit", "rem a#quit#rem b", 0, {"Executing: quit"}, {"Executing: rem b"}, {},
   "-d- -b -w- -B- -Q -E:c"},
  {"shell_mode_refuses_quit", "quit", 0, {"SHELL mode, quit is not allowed"}, {}, {},
   "-d- -b -w- -B- -Q -S"},
  {"shell_mode_keeps_unknown_words_from_the_system", "nosuchword", 250,
   {"'nosuchword' is not a Quarn command, ignored"}, {"(executed by operating system)"}, {},
   "-d- -b -w- -B- -Q -S"},
  {"batch_state_from_switch", "batch ?", 0, {"BATCH mode is now : 'ON'"}},
  {"batch_off_then_state", "batch off#batch ?", 0,
   {"BATCH mode is now : 'OFF'", "BATCH mode is now : 'OFF'"}},
  {"batch_usage_on_option", "batch -?", 0, {"Usage: batch on | off", "BATCH mode is now : 'ON'"}},
  {"per_command_batch_off_is_restored", "batch ? -B-#batch ?", 0,
   {"BATCH mode is now : 'OFF'", "BATCH mode is now : 'ON'"}},
  {"batch_on_outlives_per_command_batch_off", "batch off#batch on -B-#batch ?", 0,
   {"BATCH mode is now : 'OFF'", "BATCH mode is now : 'ON'", "BATCH mode is now : 'ON'"}},
  {"rem_and_win_do_nothing", "win#rem", 0, {"Executing: win", "Executing: rem"},
   {"(executed by operating system)"}},
  {"program_word_is_sent_back_to_the_shell", "qrnfoo", 0,
   {"The 'qrnfoo' script/program should be called from the operating"}},
  {"script_word_points_to_run", "qrnx.qrn", 0, {"A native Quarn script like 'qrnx.qrn'"}},
  {"repeat_substitutes_iteration", "repeat -r:3 rem $0", 0,
   {"Executing: rem 1", "Executing: rem 2", "Executing: rem 3"}, {"Executing: rem 4"}},
  {"repeat_percent_becomes_separator", "repeat -r:2 rem a%rem b", 0,
   {"Executing: rem a", "Executing: rem b", "Executing: rem a", "Executing: rem b"}, {},
   {{"Executing: rem a", 2}}},
  {"repeat_stops_on_failure", "repeat -r:3 nosuchword", 1041 % 256, {}, {},
   {{"(executed by operating system)", 1}}},
  {"repeat_ignore_runs_every_iteration", "repeat -r:3 -E:i nosuchword", 1041 % 256, {}, {},
   {{"(executed by operating system)", 3}}},
  {"repeat_without_command_shows_usage", "repeat", 0, {"Usage:  repeat  [options] command"}},
  {"runscript_missing_script", "runscript nosuch", 234,
   {"Quarn script file : 'nosuch.qrn' not found"}},
  {"run_runs_script_lines", "run script", 0, {"Executing: runscript script", "Executing: rem one",
   "Executing: rem two"}, {}, {}, nullptr, nullptr, "rem one\nrem two\n"},
  {"no_status_line_with_autoquit", "rem a", 0, {"Executing: rem a"}, {"RC:"}},
  {"start_command_ending_in_q_ends_the_program", "rem a#q", 0, {"Executing: q"}, {"Cmd : "}, {},
   "-d- -b -B-"},
  {"start_command_ending_in_q_with_other_separator", "rem a!q", 0, {"Executing: q"}, {"Cmd : "}, {},
   "-d- -b -B- -s:!"},
  {"help_switch_shows_program_switches", nullptr, 0,
   {"Usage: ", "[global-quarn-switches]  [Quarn multi-command]",
    "Quarn program specific switches:\n================================\n",
    " -w-           = Use a command-line drive user-interface, no menus or dialogs",
    " For help use the '?' and '?" "?' commands"},
   {"Executing:"}, {}, "-d- -?"},
  {"line_mode_prompt_status_and_quit", nullptr, 0,
   {"Quarn Linux;  Cmd : ", "Executing: rem x", "Executing: batch ?", "BATCH mode is now : 'ON'",
    "RC:0      <Enter> : ", "______ 1", "Quarn Linux;  Cmd : ", "Executing: quit"},
   {}, {{"Quarn Linux;  Cmd : ", 2}}, "-w- -d- -B- -b", "rem x#batch ?\nquit\n"},
  {"end_of_input_keeps_last_result", nullptr, 1041 % 256,
   {"Executing: nosuchword", "Quarn Linux;  Cmd : "}, {}, {}, "-w- -d- -B- -b", "nosuchword\n"},
  {"default_start_command_runs_without_prompt_line", nullptr, 0,
   {"Executing: map -M -m", "Executing: fdisk -r- -w-", "Executing: part -t-", "Cmd : "},
   {"(executed by operating system)"}, {{"RC:", 0}}, "-w- -d- -B- -b"},
};

// Empty on purpose: what differs between tests is in the row, and nothing is carried from one test
// to the next through the fixture. A new case therefore needs a new row, not new code.
class InterpreterE2E : public testing::TestWithParam<Case>
{
};

// Runs once per row as a test of its own, so a failing row does not hide the ones after it. A
// single row can be picked by its full name, for example
// --gtest_filter=Cases/InterpreterE2E.Runs/two_pieces_run_in_order.
TEST_P(InterpreterE2E, Runs)
{
  // GetParam returns the row this test was made for. It is valid only inside a parameterized test,
  // so it is read here and passed on.
  qrne2e::checkCase(GetParam());
}

// ValuesIn takes the whole array, so a row added to kCases is run without a change here. The
// lambda names a test after its row; without it the tests would be numbered, and a row inserted in
// the middle would rename those behind it. Names must be unique, with letters, digits and
// underscores only, or the suite is refused at start-up.
INSTANTIATE_TEST_SUITE_P(Cases, InterpreterE2E, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
