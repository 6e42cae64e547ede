// The script file runner: reading logical lines, run parameters and their
// defaults, pragmas, the final result, and the light check of a script.
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/window/helpmgr.h"
#include "tests/lib/script/runner_testing.h"

using namespace runtest;

namespace
{
// Scripts whose host commands show what the runner made of the lines.
struct LinesCase
{
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char *name;
  const char *script;
  const char *args;
  const char *commands;       // what the executor saw, one per line
};

void PrintTo(const LinesCase &c, std::ostream *os)
{
  *os << c.name;
}

class Lines : public Runner, public ::testing::WithParamInterface<LinesCase>
{
};

TEST_P(Lines, Run)
{
  const LinesCase &c = GetParam();

  // The result code is left to the Results tests; what counts here is which commands arrive and
  // how they are spelled.
  run(c.script, c.args);
  EXPECT_EQ(commands(), c.commands) << output;
}

// Blanks at the start of a continued line go, so "b" and "c" join to "bc". A "." as parameter
// counts as not given. The first default for a parameter wins, since it is no longer empty when
// the second one comes.
const LinesCase lineCases[] = {
  {"crlf_is_like_lf", "echo a\r\necho b\r\n", "", "echo a\necho b\n"},
  {"blanks_stripped_at_both_ends", "   echo a   \n", "", "echo a\n"},
  {"continuation_keeps_only_the_blank_before_the_backslash", "echo a \\\n      b\\\n  c\n", "",
   "echo a bc\n"},
  {"backslash_at_end_of_file_is_dropped", "echo a\\", "", "echo a\n"},
  {"parameters_are_substituted", "echo $1-$2-$3 $9.\n", "a \"b c\"", "echo a-b c- .\n"},
  {"dollar_zero_is_the_base_name", "echo $0\n", "", "echo t\n"},
  {"defaults_fill_empty_and_dot_parameters",
   ";;defaultparam 2=dflt\n;;defaultparam 1=one\n;;defaultparam 2=later\necho $1 $2\n", "x .",
   "echo x dflt\n"},
  {"default_stops_at_a_comment_keeps_leading_blanks", ";;defaultparam 3=  v w  ; note\necho [$3]\n", "",
   "echo [  v w]\n"},
  {"default_may_use_other_parameters", ";;defaultparam 2=$1.img\necho $2\n", "disk", "echo disk.img\n"},
  {"default_without_value_does_nothing", ";;defaultparam 2\necho [$2]\n", "", "echo []\n"},
  {"pragma_word_any_case", ";;DefaultParam 1=up\necho $1\n", "", "echo up\n"},
  // $5 is replaced before the line is parsed: $$5 becomes the variable $e.
  {"parameters_before_variables", "$e = 'var'\necho $$5\n", "1 2 3 4 e", "echo var\n"},
};
INSTANTIATE_TEST_SUITE_P(Read, Lines, ::testing::ValuesIn(lineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A longer line is refused whole: its tail must never run as a command of
// its own, and nothing of the script runs.
TEST_F(Runner, PhysicalLinesLongerThan511RefuseTheScript)
{
  // 5 + 506 characters, the longest line that is still accepted.
  std::string body = "echo " + std::string(506, 'x');   // 511 characters

  EXPECT_EQ(run(body + "\necho y\n"), rc_ok) << output;
  EXPECT_EQ(commands(), body + "\necho y\n");

  // The executor's calls pile up over several runs, so they are cleared before each check for
  // "nothing ran".
  calls.clear();
  EXPECT_EQ(run("echo a\n" + body + "echo y\necho z\n"), rc_value_error) << output;
  EXPECT_TRUE(calls.empty()) << commands();
  EXPECT_NE(output.find("Line 2, script error: line longer than 511 characters"), std::string::npos) << output;
}

// Continued lines joined past the limit are refused like one long line:
// nothing is cut off and nothing runs.
TEST_F(Runner, ContinuedLinesJoinedPast511RefuseTheScript)
{
  std::string half = std::string(300, 'x');

  EXPECT_EQ(run("echo a\necho " + half + "\\\n" + half + "\necho z\n"), rc_value_error) << output;
  EXPECT_TRUE(calls.empty()) << commands();
  EXPECT_NE(output.find("Line 2, script error: line longer than 511 characters"), std::string::npos) << output;

  calls.clear();
  std::string fits = "echo " + std::string(250, 'y');   // 5 + 250 + 256 = 511 joined
  EXPECT_EQ(run(fits + "\\\n" + std::string(256, 'y') + "\n"), rc_ok) << output;
  EXPECT_EQ(commands(), fits + std::string(256, 'y') + "\n");
}

// Every line that is no statement goes to the host's shell: a file that is
// not text, too long, or not a regular file is refused before any line runs.
TEST_F(Runner, ScriptsThatAreNotTextAreRefusedWhole)
{
  std::string random;
  unsigned    seed = 12345;

  for (int i = 0; i < 4096; i++)
  {
    // A simple generator with a fixed seed gives the same bytes in every run, so a failure can be
    // repeated. The higher bits are used because the low ones of such a generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    random += (char)(seed >> 16);
  }
  struct
  {
    const char *name;
    // A std::string and not a char pointer, so that the row with a zero byte keeps what follows
    // it.
    std::string text;
    ULONG       rc;
    const char *message;
  } cases[] = {
    {"jpeg-like start", "\xff\xd8\xff\xe0\x01;touch M\necho b\n", rc_no_script, "is not a text script (byte 0x01 at offset 4)"},
    {"nul late in the file", "echo a\necho b\n" + std::string(1, '\0') + "\n", rc_no_script, "is not a text script (byte 0x00"},
    {"random bytes", random, rc_no_script, "is not a text script"},
    {"too many lines", std::string(65537, '\n'), rc_value_error, "is longer than 1048576 bytes or 65536 lines"},
    {"too many bytes", std::string(1100000, ' '), rc_value_error, "is longer than 1048576 bytes"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    calls.clear();
    EXPECT_EQ(run(c.text), c.rc) << output;
    EXPECT_TRUE(calls.empty()) << commands();
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }

  // tab, form feed, Esc and bytes of UTF-8 are text
  calls.clear();
  EXPECT_EQ(run("echo \x1b[1mb\xc3\xa4\tc\f\r\n"), rc_ok) << output;
  EXPECT_EQ(commands(), "echo \x1b[1mb\xc3\xa4\tc\f\n");
}

TEST_F(Runner, FoldersDevicesAndFifosAreNoScripts)
{
  std::string folder = dir_.file("d.qrn");
  std::string link   = dir_.file("z.qrn");
  std::string fifo   = dir_.file("f.qrn");

  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // Reading this device would never end, and opening the FIFO could wait for a writer. The kind of
  // file therefore has to be found out, through the link, before anything is read.
  ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct
  {
    std::string path;
    const char *message;
  } cases[] = {
    {folder, "is a folder, not a script"},
    {link, "is no regular file (a device or FIFO), not a script"},
    {fifo, "is no regular file (a device or FIFO), not a script"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.path);
    PrintCapture out;

    calls.clear();
    // Called directly, because run() is given the text of a script and not an existing path.
    EXPECT_EQ(OvsNativeRun(c.path.c_str(), executor), rc_no_script);
    EXPECT_TRUE(calls.empty()) << commands();
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
  }
}

TEST_F(Runner, LogicalLinesCarryTheirFirstLineNumber)
{
  run("\n; comment\necho a \\\n b\necho c\n");
  // An assertion, as both elements are indexed below.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].line, 3u);
  EXPECT_EQ(calls[1].line, 5u);
}

TEST_F(Runner, DefaultsAreShownWhenVerbose)
{
  run(";;defaultparam 2=dflt ; cut\n", "-v");
  EXPECT_NE(output.find("RUN def  $2 value : 'dflt ; cut'\n"), std::string::npos) << output;
}

// The final result: RETURN, or the executor's high bits with $_rc.
struct ResultCase
{
  const char *name;
  const char *script;
  const char *rest;
  ULONG       rc;
  const char *commands;
};

void PrintTo(const ResultCase &c, std::ostream *os)
{
  *os << c.name;
}

class Results : public Runner, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(Results, Run)
{
  const ResultCase &c = GetParam();

  EXPECT_EQ(run(c.script, c.rest), c.rc) << output;
  EXPECT_EQ(commands(), c.commands) << output;
}

const ResultCase resultCases[] = {
  {"no_rc_ever_set_keeps_success", "print 'a'\n; just a comment\n", "", rc_ok, ""},
  {"return_without_expression_gives_rc", "print 'a'\nreturn\n", "", rc_ok, ""},
  {"return_clears_its_marker_bit", "return 65541\n", "", 5, ""},
  {"return_ends_the_script", "return 3\necho no\n", "", 3, ""},
  {"last_command_result", "echo a\nfail 7\n", "-E:i", 7, "echo a\nfail 7\n"},
  {"ignore_goes_on_and_keeps_the_failure_in_rc", "fail 7\nreturn $_rc + 100\n", "-E:i", 107, "fail 7\n"},
  {"quit_strategy_ends_with_the_failure", "fail 9\necho b\n", "-E:q", 9, "fail 9\n"},
  {"pragma_changes_the_strategy", ";;error I\nfail 9\necho b\n", "-E:q", 0, "fail 9\necho b\n"},
  {"bad_strategy_pragma_is_ignored", ";;error x\nfail 9\necho b\n", "-E:q", 9, "fail 9\n"},
  {"quit_request_ends_at_once_without_rc", "echo a\nquit\necho b\n", "", RC_QUIT_BIT,
   "echo a\nquit\n"},
  {"quit_with_an_error_is_judged_as_an_error", "fail 0x1000FC\necho b\n", "-E:q", 0x1000FC,
   "fail 0x1000FC\n"},
  {"error_of_the_run_itself_keeps_its_code", "echo a\nprint 1 / 0\necho b\n", "-E:i", rc_invalid_data, "echo a\n"},
  {"rc_assignment_is_kept", "$_rc = 42\n", "", 42, ""},
  {"rc_after_equal_sign_is_overwritten", "$_rc = 42\n$x = $_rc\n", "", 0, ""},
  {"pragma_resets_rc", "fail 5\n;;verbose off\n", "-E:i", 0, "fail 5\n"},
  {"comment_leaves_rc", "fail 5\n; comment\n", "-E:i", 5, "fail 5\n"},
  {"unmatched_break_label", "$_rc = 0\nbreak nowhere\necho no\n", "", rc_syntax_error, ""},
  {"break_outside_loops_before_any_rc", "break nowhere\n", "", rc_syntax_error, ""},
  {"quit_request_without_rc_still_quits", "quit\necho b\n", "", RC_QUIT_BIT, "quit\n"},
  {"star_label_is_accepted", "echo a\nbreak *\n", "", rc_ok, "echo a\n"},
  {"unlabelled_break_outside_loops_ends_silently", "echo a\nbreak\necho no\n", "", rc_ok, "echo a\n"},
};
INSTANTIATE_TEST_SUITE_P(Final, Results, ::testing::ValuesIn(resultCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Runner, RcIsSetInTheScriptsOwnLevel)
{
  EXPECT_EQ(run("echo a\n"), rc_ok);
  // The run works in a variable level of its own, so its $_rc must not remain for the caller.
  EXPECT_EQ(scripttest::scalar("_rc"), "<none>");      // gone with the run's level
}

TEST_F(Runner, OuterRcIsSeenWhenTheScriptSetsNone)
{
  scripttest::setNumber("_rc", 12);
  // print does not set $_rc, so the final read finds none in the script's level and falls through
  // to the 12 outside.
  EXPECT_EQ(run("print 'x'\n"), 12u);
}

TEST_F(Runner, ExpressionErrorIsPrintedWithItsPosition)
{
  scripttest::setNumber("_rc", 0);
  EXPECT_EQ(run("$z = 0\nprint 10 / 0\n"), rc_invalid_data);
  EXPECT_NE(output.find("Line 2, ERROR near column "), std::string::npos) << output;
  EXPECT_NE(output.find("Divide by zero"), std::string::npos) << output;
}

// The help manager has the language's text, and its operator table lists
// the operators as the evaluator spells them.
TEST(ScriptHelp, RegisteredWithTheHelpManager)
{
  // Registers the texts, so it has to come before the lookups.
  OvsScriptInit();
  OVHELPITEM *item = ovwFindItemId(901200);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(ovwh_sections[ovwh_this_sect].name, "ovscript");

  char **ops = ovwGetHelpText(901240);
  ASSERT_NE(ops, nullptr);
  std::string table;
  // The table ends at a null pointer or at the next line that starts with '#'. The first line may
  // start with one itself, hence the exception for index 0.
  for (int i = 0; (ops[i] != nullptr) && (ops[i][0] != '#' || i == 0); i++)
  {
    table += std::string(ops[i]) + "\n";
  }
  // The newline in front ties each operator to the start of a line, so a mention in running text
  // does not count.
  for (const char *line : {"\n X ", "\n EQ NE LT GT LE GE ", "\n NOT ", "\n AND ", "\n OR ", "\n === !== "})
  {
    EXPECT_NE(table.find(line), std::string::npos) << line << "\n" << table;
  }
  // Lower-case spellings and combined assignments must not be listed, since a lower-case x, for
  // one, ends an expression.
  for (const char *absent : {"+=", ".=", "\n x ", " lt ", "\n not ", "\n and ", "\n or "})
  {
    EXPECT_EQ(table.find(absent), std::string::npos) << absent << "\n" << table;
  }
}

TEST_F(Runner, RunErrorTextIsPrintedAtTheEnd)
{
  EXPECT_EQ(run("fail 7\n", "-E:q"), 7u);
  EXPECT_NE(output.find("\nfailed with 7\n"), std::string::npos) << output;
}

TEST_F(Runner, StructureErrorsStopEverything)
{
  EXPECT_EQ(run("echo a\nendif\necho b\n"), rc_syntax_error);
  // The block structure is checked before the first line runs, so not even "echo a" is executed.
  EXPECT_EQ(commands(), "");
  EXPECT_NE(output.find("Line 2, script error: Unexpected program end: 'ENDIF        ', expected end of file"),
            std::string::npos) << output;
}

TEST_F(Runner, NotFound)
{
  PrintCapture out;

  EXPECT_EQ(OvsNativeRun("nope", executor), rc_invalid_file);
  EXPECT_EQ(out.text(), "OVs native script : 'nope' not found\n");
}

TEST_F(Runner, WithoutExecutorShowsTheUsage)
{
  PrintCapture out;

  EXPECT_EQ(OvsNativeRun(nullptr, nullptr), rc_ok);
  // rfind with position 0 tests whether the output starts with this text.
  EXPECT_EQ(out.text().rfind("#000 OVScript, generic RUN dialog", 0), 0u) << out.text();
  EXPECT_NE(out.text().find("upto 9 arguments"), std::string::npos);
}

// Options of the running command and the prompt pragma reach the executor.
TEST_F(Runner, PromptFlags)
{
  const struct
  {
    const char *rest;
    const char *script;
    BOOL        echo;
    BOOL        prompt;
  } cases[] = {
    {"", "echo a\n", TRUE, TRUE},
    {"-p-", "echo a\n", FALSE, FALSE},
    {"-p:1", "echo a\n", TRUE, FALSE},
    {"-p:2", "echo a\n", FALSE, TRUE},
    {"-p:3", ";;prompt 0\necho a\n", FALSE, FALSE},
    {"-p:0", ";;prompt x\necho a\n", FALSE, FALSE},
  };

  for (const auto &c : cases)
  {
    calls.clear();
    run(c.script, c.rest);
    ASSERT_EQ(calls.size(), 1u) << c.rest;
    EXPECT_EQ(calls[0].echo, c.echo) << c.rest << " " << c.script;
    EXPECT_EQ(calls[0].prompt, c.prompt) << c.rest << " " << c.script;
  }
}

TEST_F(Runner, VerboseShowsLinesAndPragmas)
{
  run("echo a\n;;singlestep off\n;;bogus x\n;;verbose off\necho b\n", "-v");
  EXPECT_NE(output.find("\nRUN native script : '"), std::string::npos) << output;
  EXPECT_NE(output.find("Line   1 : echo a\n"), std::string::npos) << output;
  EXPECT_NE(output.find("RUN set singlestep: OFF\n"), std::string::npos) << output;
  EXPECT_NE(output.find("RUN warning Pragma: ';;bogus x' unknown!\n"), std::string::npos) << output;
  EXPECT_NE(output.find("RUN set verbose   : OFF\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("Line   5"), std::string::npos) << output;
  EXPECT_FALSE(bVerbose);                                // restored after the run
}

TEST_F(Runner, VerbosePragmaSwitchesOn)
{
  run(";;verbose\necho a\n");
  EXPECT_NE(output.find("RUN set verbose   : ON\nLine   2 : echo a\n"), std::string::npos) << output;
}

TEST_F(Runner, ValidateScript)
{
  // Every "~" becomes a newline and the text between the first and the last one is kept, so
  // "~one~two~" gives "\none\ntwo\n". Text outside the marks is dropped. A first line that opens
  // with a comment in the style of REXX sets the flag.
  const struct
  {
    const char *text;
    BOOL        rexx;
    const char *description;
  } cases[] = {
    {"; first\n; ~A disk check~ more\n", FALSE, "\nA disk check\n"},
    {"/* rexx */\nsay ~one~two~\n", TRUE, "\none\ntwo\n"},
    {"x\n~\n", FALSE, "\n"},
    {"x\nno marks\n", FALSE, ""},
    {"only one line\n", FALSE, ""},
  };

  for (const auto &c : cases)
  {
    std::string path = dir_.file("v.qrn");
    // Neither TRUE nor FALSE, so it shows whether the function wrote the flag. "old" does the same
    // for the description, which must become empty when there are no marks.
    BOOL        rexx = 7;
    char        description[512] = "old";
    char        full[512]        = "";

    qrntest::writeFile(path, c.text);
    ASSERT_TRUE(OvsValidateScript(path.c_str(), &rexx, description, full));
    EXPECT_EQ(rexx, c.rexx) << c.text;
    EXPECT_STREQ(description, c.description) << c.text;
    EXPECT_EQ(std::string(full), path);
  }
  {
    std::string path = dir_.file("empty.qrn");
    BOOL        rexx = 7;
    char        description[512] = "old";

    qrntest::writeFile(path, "");
    ASSERT_TRUE(OvsValidateScript(path.c_str(), &rexx, description, nullptr));
    EXPECT_EQ(rexx, 7);                                  // an empty file tells nothing
    EXPECT_STREQ(description, "old");
  }
  // A missing file is reported by the return value, and all three output pointers may be null.
  EXPECT_FALSE(OvsValidateScript(dir_.file("none.qrn").c_str(), nullptr, nullptr, nullptr));
}

TEST(SubstituteParams, Table)
{
  char        p0[]     = "zero";
  char        p1[]     = "one";
  char       *params[] = {p0, p1, nullptr};
  const struct
  {
    const char *text;
    ULONG       count;
    ULONG       size;
    const char *out;
  } cases[] = {
    {"a $0 b $1 c", 3, 512, "a zero b one c"},
    {"$2|$1", 3, 512, "|one"},                           // an absent parameter gives nothing
    {"$1$5x", 2, 512, "onex"},                           // a digit not below count is dropped
    {"$$ $a $", 3, 512, "$$ $a $"},
    {"$0$0$0", 1, 10, "zerozero"},                       // a value that does not fit ends it
    {"abcdef", 1, 4, "abc"},
  };

  for (const auto &c : cases)
  {
    char out[600];

    EXPECT_EQ(ovsSubstituteParams(c.text, params, c.count, c.size, out), rc_ok);
    EXPECT_STREQ(out, c.out) << c.text;
  }
}

TEST(SubstituteParams, StopsAt512Characters)
{
  std::string text(600, 'x');
  char        out[1200];

  // The buffer could take all 600 characters, so the limit met here is the fixed 512 and not the
  // size passed in. With a count of 0 the parameter list may be null.
  EXPECT_EQ(ovsSubstituteParams(text.c_str(), nullptr, 0, sizeof(out), out), rc_ok);
  EXPECT_EQ(strlen(out), 512u);
}
}
