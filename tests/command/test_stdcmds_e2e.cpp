// The library's standard commands, set properties and external commands
// typed into the program itself.
#include "tests/command/e2e_harness.h"

namespace
{
using qrne2e::Case;

// Without -b: questions are asked, and answered from standard input.
const char *kAsking = "-d- -w- -B- -Q";

// The fixture keeps nothing between rows. Rows that need files make them with their own commands,
// as the ovdir row does with mkdir and touch, and rows that need an answer bring their own
// standard input.
class StdCommandsE2e : public ::testing::TestWithParam<Case>
{
};

// The same body serves commands of the library and external ones, because both are judged alike:
// by the exit code and the texts the program prints.
TEST_P(StdCommandsE2e, Runs)
{
  // Rows here use no disk images, so they go to the harness's own check with its Case type, which
  // has no image list.
  qrne2e::checkCase(GetParam());
}

// After the expected and absent texts, a row may pair texts with a count; the ovdir row uses this
// for its two subdirectories, whose order is not fixed. An exit status holds eight bits, so result
// 1041 arrives as 1041 % 256 = 17, and a command killed by signal 9 gives 128 + 9 = 137. "printf
// zq%s5 x" prints zqx5, which is not part of the typed command, so finding it proves that the
// command ran and was not merely echoed. Rows with kAsking leave out -b, as no question is asked
// with it.
const Case kCases[] = {
  {"log_opens_and_closes", "log x#log", 0,
   {"Creating new log  : '", "/x.log' (7-bit ASCII)", "Closing logfile   : '", "/x.log'"}},
  {"exist_names_the_file", "exist /etc/passwd", 0, {"File '/etc/passwd' does exist"}},
  {"rc_sets_the_result", "rc 0x10", 16, {}},
  {"trace_zero_reports_destination", "trace 0", 0, {"Funct trace level : 0  trace to "}},
  {"dtv_converts_a_date", "dtv 2018-10-28", 0,
   {"Converted date/time string: '2018-10-28' to '2018-10-28 00:00:00'"}},
  {"set_style_is_modulo_four", "set style 7", 0, {"STYLE is currently: 3"}},
  {"set_alone_lists_library_properties", "set", 0,
   {"OvWindows   SET properties :", "  CLIPselect      : on"}},
  {"say_and_quiet_sleep", "say hello there#sleep 1 -q", 0, {"hello there"}, {"Sleeping"}},
  {"cd_and_cwd", "cd /#cwd", 0,
   {"Working directory : /", "Current directory on drive /: is '/'"}},
  {"ovdir_walks_files_then_subdirectories",
   "mkdir -p t/s t/u#touch t/a.c t/n.h t/s/b.c t/u/c.c#ovdir t/*.c FS", 0,
   {"OvDir for: t/*.c, options: FS, attributes: all files", "/t/a.c\n"},
   {"/t/n.h"},
   {{"/t/s/b.c\n", 1}, {"/t/u/c.c\n", 1}}},
  // An external command's result is its exit status, explained as such:
  // never as a Quarn code with a sector and a size.
  {"external_exit_one", "sh -c 'exit 1'", 1, {"Msg: external command ended with exit status 1"}, {"Msg: 1 ", "EiB"}},
  {"external_false", "false", 1, {"Msg: external command ended with exit status 1"}},
  {"external_exit_three", "sh -c 'exit 3'", 3, {"Msg: external command ended with exit status 3"}},
  // "$$$$": the program's own substitution makes it the shell's "$$"
  {"external_killed_by_a_signal", "kill -9 $$$$", 137, {"Msg: external command ended by signal 9"}},
  {"external_dir_bad_option", "dir -?", 2, {"Msg: external command ended with exit status 2"}, {"Lsn:", "EiB"}},
  {"cmd_usage_alone", "cmd -?", 0, {"Run an operating-system command", " Usage:  cmd  [command]"}, {"Msg:"}},
  {"cmd_runs_its_command", "cmd sh -c 'exit 4'", 4, {"Msg: external command ended with exit status 4"}},
  {"external_missing_program", "no_such_program_q05", 1041 % 256, {}},
  // The question comes first, alone; No and an empty answer run nothing.
  {"external_untrusted_asks_and_no_keeps_it", "printf zq%s5 x", 250,
   {"PRINTF is not a trusted command!", "executed as an external command ? [Y/N] : "},
   {"zqx5", "(executed by operating system)"}, {}, kAsking, "n"},
  {"external_untrusted_empty_answer_is_no", "printf zq%s5 x", 250,
   {"PRINTF is not a trusted command!", "executed as an external command ? [Y/N] : "},
   {"zqx5", "(executed by operating system)"}, {}, kAsking, "\n"},
  {"external_untrusted_yes_runs_it", "printf zq%s5 x", 0,
   {"PRINTF is not a trusted command!", "(executed by operating system)", "zqx5"}, {}, {}, kAsking, "y"},
  {"external_trusted_runs_without_question", "ls -d /", 0, {"/\n"},
   {"is not a trusted command!"}, {}, kAsking},
  {"batch_asks_nothing", "printf zq%s5 x", 0, {"zqx5"}, {"is not a trusted command!"}},
  {"external_tabs_become_blanks", "printf 'a\\tb\\n'", 0, {"a        b\n"}},
  {"help_question_mark_shows_usage", "help -?", 0,
   {"Give various help overviews", "Based on OVlibrary: "}},
  // The help dialog needs windows: in line mode help shows "?" and "word -?".
  {"help_in_line_mode_lists_the_words", "help", 0, {"specific commands are:", " APMAP ", " VSTATUS "}},
  {"help_word_in_line_mode_shows_its_usage", "help list", 0, {" Usage: LIST", "   -v, -v-    = passed on"},
   {"SN list contains"}, {{"   -t", 1}, {"   -v", 1}}},
  {"uic_alone_is_no_library_command", "uicc -c:4 3#uic", 1041 % 256,
   {"in 88-color palette", "Colour output is off"}},
  {"uicc_forced_colour_shows_the_cells", "uicc", 0, {"in 256-color palette", "\033[48;5;16;38;5;0m   16  "},
   {"Colour output is off"}, {}, "-d- -b -w- -B- -Q -a-"},
};

// The lambda turns the row's name into the test's name, for example
// Library/StdCommandsE2e.Runs/external_false, which can be used in a filter to run that row alone.
// Names must therefore be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Library, StdCommandsE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });
}
