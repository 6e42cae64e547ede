// The information commands in line mode: version lines, the compact about,
// the searches that have no output window to search, and logfile.
#include "tests/command/e2e_harness.h"

namespace
{
using qrne2e::Case;

// Holds nothing of its own; a row of kCases is all the state a test has.
class InfoCmdsE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(InfoCmdsE2e, Runs)
{
  qrne2e::checkCase(GetParam());
}

// The frame line that -lines prints. The first row spells the stars out instead, because adjacent
// string literals can be joined at compile time but a pointer cannot.
const char *kBox = "***********************************************************************************\n";

// A row gives the test name, the command string, the exit code, texts that must appear, texts that
// must not, counted texts and the program switches; columns left off at the end keep their
// defaults. '#' separates commands, so 'logfile x#say logged' runs two, and the second shows that
// the log command did not end the run.
const Case kCases[] = {
  {"ver_lines_box_above", "ver -lines", 0,
   {"\n***********************************************************************************\n"
    "Current Quarn Linux version: 1.0, build date: 2026-12-27\n"}},
  {"ver_update_box_below", "ver -update -lines", 0,
   {"Update  Quarn Linux version: 1.0, build date: 2026-12-27 (Packaged: 2", kBox}, {"Current Quarn"}},
  // Quiet output and -g: the line still reaches standard output.
  {"ver_reaches_stdout_when_quiet", "ver", 0, {"Current Quarn Linux version: 1.0, build date: "}, {}, {},
   "-d- -b -w- -B- -Q -q -g"},
  {"about_compact_form", "about -P-", 0,
   {" Quarn Linux : 1.0 2026-12-27 (64-bit)\n", " OvWin UI Lib : ", " OS   version : "},
   {"Further notices", "Press [Space-bar]", "diStorm"}},
  {"about_in_line_mode_does_not_wait", "about", 0, {"(64-bit)", " OS   version : ", "Further notices"},
   {"Press [Space-bar]", "diStorm"}},
  {"searches_without_output_window_do_nothing", "search disk#/disk#grep disk#grep#search#/", 0,
   {"Executing: search disk", "Executing: grep disk", "Executing: grep\n"}, {"Msg:", "not available"}},
  {"logfile_with_a_name_runs_log", "logfile x#say logged", 0,
   {"Executing: log x", "Creating new log  : '", "/x.log'", "logged"}},
  {"logfile_default_name", "logfile", 0, {"Executing: log qrnwork", "/qrnwork.log'"}},
  {"logfile_numbered_with_log_auto", "logfile", 0, {"Executing: log quarn^", "/quarn001.log'"}, {}, {},
   "-d- -b -w- -B- -Q -logauto"},
  {"menu_in_line_mode_only_sets_the_letter", "menu f", 0, {"Executing: menu f"}, {"Msg:"}},
  {"menu2html_usage", "menu2html -?", 0,
   {"Generate PHP or HTML documentation for specified pull-down menu (Ctrl-2)", "-h            : Generate static HTML"}},
  // a file name where the pulldown goes: the failure says why
  {"menu2html_names_no_pulldown", "menu2html m.html", 218,
   {"No pulldown menu is named 'm.html', the menu bar has: File Edit Mode=FDISK Actions Image Display Scripts Help\n",
    "A file name for the pages is given with -f:filename\n"}},
};
// The row name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Info, InfoCmdsE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
}
