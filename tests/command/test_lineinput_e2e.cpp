// The line mode as a user meets it in pipes and scripts: answers read from
// the same input as the commands, exit codes, over-long and comment lines,
// output files that fail, and disk bytes that must not reach the terminal.
#include "tests/command/e2e_harness.h"

#include <sys/stat.h>

namespace
{
using qrne2e::Case;

const char *kAsking = "-d- -w- -B- -Q";     // questions are asked and answered from the pipe
const char *kPrompt = "-d- -w- -B-";        // commands from the pipe too

class LineInputE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(LineInputE2e, Runs)
{
  qrne2e::checkCase(GetParam());
}

const std::string kLongStartup = "rem " + std::string(520, 'x') + "#say END";
const std::string kLongTyped   = kLongStartup + "\n";

const Case kCases[] = {
  // One input path: the answer takes its line, the next line is the next command.
  {"answer_from_pipe_is_not_a_command", nullptr, 0,
   {"TOUCH is not a trusted command!", "Executing: ls f", "\nf\n", "Executing: quit"},
   {"Y is not a trusted command!", "Abort!", "Executing: <Enter>"}, {}, kPrompt, "touch f\ny\nls f\nquit\n"},
  {"script_prompt_reads_the_piped_line", "run script.qrn", 0,
   {"or different value: ", "got Bob\n"}, {"BOB is not a trusted command!"}, {}, kAsking, "Bob\n",
   "$n = prompt('Name')\nsay got $n\n"},
  {"piped_no_keeps_the_rest_for_commands", nullptr, 0,
   {"PRINTF is not a trusted command!", "Cmd : after\n"}, {"zqx5", "Executing: <Enter>", "Executing: no"}, {}, kPrompt,
   "printf zq%s5 x\nno\nsay after\n"},

  // A cut command never runs in part.
  {"long_startup_command_is_refused", kLongStartup.c_str(), 231,
   {"Command line longer than 511 characters, ignored"}, {"\nEND\n", "Executing: rem"}},
  {"long_typed_line_is_refused", nullptr, 231,
   {"Command line longer than 511 characters, ignored"}, {"\nEND\n", "Executing: rem"}, {}, kPrompt,
   kLongTyped.c_str()},

  // Comments run nothing, whatever they hold.
  {"comment_line_runs_nothing", "; note $x", 0, {}, {"Executing:"}},
  {"comment_piece_runs_nothing", "say one#  ;say two#say three", 0, {"one\n", "three\n"}, {"\ntwo\n", "Executing: <Enter>"}},

  {"cmd_passes_option_words", "cmd ls -d -p /", 0, {"\n//\n"}},

  // A keyboard test ends at the end of input, in batch mode and without.
  {"uitime_ends_at_end_of_input_in_batch", "uitime", 0, {"Type <Esc> to abort the test"}},
  {"uitime_ends_at_end_of_input", "uitime", 0, {"Type <Esc> to abort the test"}, {}, {}, kAsking},

  // Output files: failures are reported and give a non-zero result.
  {"xml_file_in_missing_folder", "part -xml -file:nodir/x.xml", 2,
   {"Error opening  file  : 'nodir/x.xml' for write"}},
  {"xml_file_on_a_full_device", "part -xml -file:out", 29, {"Error writing  file  : 'out'"}, {"out.rdf"}, {},
   nullptr, nullptr, nullptr, "ln -s /dev/full out"},
  {"xml_file_on_fifo_without_reader", "part -xml -file:ff.log", 15, {"Error opening  file  : 'ff.log' for write"},
   {}, {}, nullptr, nullptr, nullptr, "mkfifo ff.log"},
  {"xml_file_on_dev_null_keeps_its_name", "part -xml -file:/dev/null", 0,
   {"overview to: '/dev/null'", "Quarn XML overview ready."}},
  {"log_in_missing_folder", "log nodir/x", 2, {"Error opening log : '", "/nodir/x.log'"}},
  {"log_on_fifo_without_reader", "log ff.log", 15, {"Error opening log : '", "/ff.log'"}, {}, {}, nullptr,
   nullptr, nullptr, "mkfifo ff.log"},
  {"log_on_dev_null_keeps_its_name", "log /dev/null#log", 0, {"log  : '/dev/null'"}, {"/dev/null.log"}},
};

INSTANTIATE_TEST_SUITE_P(Line, LineInputE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// The result mapped to a process status: never 0 for a failure.
TEST(LineInputExit, LowByteZeroIsNoSuccess)
{
  const struct { const char *command; int status; } cases[] = {
    {"false", 1}, {"sh -c 'exit 2'", 2}, {"rc 1041", 17}, {"rc 0x200", 255}, {"rc 7", 7}, {"rem", 0},
  };
  for (const auto &c : cases)
  {
    qrntest::TempDir d;
    Case             k{c.command, c.command, c.status, {}};
    qrntest::RunResult r = qrne2e::runCase(k, d.path());
    EXPECT_EQ(r.exitCode, c.status) << c.command << "\n" << r.output;
  }
}

// An output file on a character device is written there: no regular file
// beside it gets the default extension.
TEST(LineInputFiles, CharacterDeviceGetsNoExtension)
{
  qrntest::TempDir d;
  Case             k{"dev", "part -xml -file:out", 29, {}};
  k.setup = "ln -s /dev/full out";
  qrntest::RunResult r = qrne2e::runCase(k, d.path());
  struct stat        st;

  EXPECT_EQ(r.exitCode, 29) << r.output;
  EXPECT_NE(stat(d.file("out.rdf").c_str(), &st), 0) << "out.rdf was made";
}

// Disk bytes that a terminal would obey are dumped as '.': nothing of the
// sector's escape sequences, bell or carriage return reaches the output,
// on 7-bit output and on 8-bit output (where 0x9B is a control too).
TEST(LineInputDump, ControlBytesOfASectorShowAsDots)
{
  qrntest::TempDir d;
  Case             k{"dump", "im d.img#a 5#set asc off#a 5", 0, {}};
  k.setup = "truncate -s 8K d.img && printf 'AB\\033]0;X\\007\\033[2J\\r\\233CD' | "
            "dd of=d.img bs=512 seek=5 conv=notrunc 2>/dev/null";
  qrntest::RunResult r = qrne2e::runCase(k, d.path());

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("AB.]0;X..[2J.cCD....."), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("AB.]0;X..[2J..CD....."), std::string::npos) << r.output;
  for (const std::string &raw : {std::string("\033]"), std::string("\a"), std::string("\r"),
                                  std::string("\x9b"), std::string(1, '\0')})
  {
    EXPECT_EQ(r.output.find(raw), std::string::npos) << "raw byte " << (int)(unsigned char)raw[0];
  }
}
}

// Without a command string, away from a terminal, the program reads its
// commands from standard input as lines and ends at its end with the last
// command's result: no window is drawn into a file or a pipe, and end of
// input is no key that could reopen a dialog.
TEST(LineInputNoCommand, ReadsStandardInputOffATerminal)
{
  const struct
  {
    const char *name;
    const char *input;      // shell redirection or pipe of standard input
    bool        toFile;     // standard output to a file, else to the harness's pipe
    int         status;
    bool        ran;        // the script's ver ran
  } cases[] = {
    {"devnull_to_pipe", "</dev/null", false, 0, false},
    {"devnull_to_file", "</dev/null", true, 0, false},
    {"script_to_pipe", "<script.txt", false, 7, true},
    {"script_to_file", "<script.txt", true, 7, true},
    {"pipe_to_pipe", "| PIPE", false, 7, true},
    {"pipe_to_file", "| PIPE", true, 7, true},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrntest::TempDir d;
    qrntest::writeFile(d.file("script.txt"), "ver\nrc 7\n");
    std::string prog = qrntest::shellQuote(qrne2e::program()) + " -d-";
    std::string line = "cd " + qrntest::shellQuote(d.path()) + " && ";
    if (strncmp(c.input, "| ", 2) == 0)
      line += "cat script.txt | " + prog;
    else
      line += prog + " " + c.input;
    if (c.toFile)
      line += " >out.txt 2>&1; rc=$?; cat out.txt; exit $rc";
    qrntest::RunResult r = qrntest::run(line);

    EXPECT_EQ(r.exitCode, c.status) << r.output;
    EXPECT_EQ(r.output.find('\x1B'), std::string::npos) << r.output.substr(0, 400);
    EXPECT_LT(r.output.size(), 20000u) << "redrawn windows?";
    EXPECT_EQ(r.output.find("Current Quarn Linux version") != std::string::npos, c.ran) << r.output;
  }
}

// A pause takes no line of piped input: after the notice of an unknown
// volume the wipe's question gets the first line, its No, and writes nothing.
TEST(LineInputPause, PauseLeavesTheAnswerToTheQuestion)
{
  Case k{"pause_after_im", "im -R- w.img#wipe", 250, {"start of selected area ? [Y/N] : n"},
         {"Press [Space-bar]", "Wiping"}, {}, "-d- -w- -B- -Q", "n\ny\n"};
  k.setup = "head -c 1048576 /dev/zero | tr '\\0' 'Z' >w.img && cp w.img w0.img";
  qrne2e::checkCaseVerified(k, "cmp w.img w0.img");
}

// A name outside ASCII shows in every line as the listings show it, under a
// UTF-8 locale: the echo, the search lines, the list, the save lines.
TEST(LineInputNames, NonAsciiNameInEveryLineUnderUtf8)
{
  qrntest::TempDir d;
  std::string      setup = "cd " + qrntest::shellQuote(d.path()) +
                      " && mkdir src out && echo hello >src/café.txt && mke2fs -q -F -t ext4 -d src x.img 8M";
  ASSERT_EQ(0, qrntest::run(setup).exitCode);
  qrntest::RunResult r = qrntest::run("cd " + qrntest::shellQuote(d.path()) + " && LC_ALL=C.UTF-8 " +
                                      qrntest::shellQuote(qrne2e::program()) +
                                      " -d- -b -w- -B- -Q 'im x.img#filefind café#list -f#\\café.txt#saveto out'");
  EXPECT_EQ(0, r.exitCode) << r.output;
  for (const char *line : {"Executing: filefind café\n", "Inodes matching café\n", " B /café.txt\n",
                           "Executing: \\café.txt\n", "find path: 'café.txt'", "for 'café.txt'",
                           "/café.txt\nSaveTo 'out/café.txt'"})
  {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
  EXPECT_EQ(r.output.find("caf+["), std::string::npos) << r.output;
  EXPECT_EQ("hello\n", qrntest::readFile(d.file("out/café.txt")));
}
