// The library's standard commands, set properties and external commands
// typed into the program itself.
#include "tests/command/e2e_harness.h"

namespace
{
using qrne2e::Case;

// Without -b: questions are asked, and answered from standard input.
const char *kAsking = "-d- -w- -B- -Q";

class StdCommandsE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(StdCommandsE2e, Runs)
{
  qrne2e::checkCase(GetParam());
}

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
  // A result whose low byte is 0 must not exit as success.
  {"external_exit_code_times_256", "sh -c 'exit 1'", 255, {"Msg: 256 "}},
  {"external_false_gives_256", "false", 255, {"Msg: 256 "}},
  {"external_exit_three_is_768", "sh -c 'exit 3'", 255, {"Msg: 768 "}},
  {"external_missing_program", "no_such_program_q05", 1041 % 256, {}},
  {"external_untrusted_asks_and_no_keeps_it", "printf zq%s5 x", 0,
   {"PRINTF is not a trusted command!", "executed as an external command ? [Y/N] : "},
   {"zqx5"}, {}, kAsking, "n"},
  {"external_untrusted_yes_runs_it", "printf zq%s5 x", 0,
   {"PRINTF is not a trusted command!", "zqx5"}, {}, {}, kAsking, "y"},
  {"external_trusted_runs_without_question", "ls -d /", 0, {"/\n"},
   {"is not a trusted command!"}, {}, kAsking},
  {"batch_asks_nothing", "printf zq%s5 x", 0, {"zqx5"}, {"is not a trusted command!"}},
  {"external_tabs_become_blanks", "printf 'a\\tb\\n'", 0, {"a        b\n"}},
  {"help_question_mark_shows_usage", "help -?", 0,
   {"Give various help overviews", "Based on OVlibrary: "}},
  {"uic_alone_is_no_library_command", "uicc -c:4 3#uic", 1041 % 256,
   {"in 88-color palette"}},
};

INSTANTIATE_TEST_SUITE_P(Library, StdCommandsE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });
}
