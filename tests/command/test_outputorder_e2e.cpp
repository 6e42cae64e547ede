// Output into a pipe or a file is buffered: what a reader or a script sees
// must still come in the order it was made, and a question must show before
// the program waits for its answer.
#include "tests/command/e2e_harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using qrne2e::Case;

class OutputOrderE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(OutputOrderE2e, Runs)
{
  qrne2e::checkCase(GetParam());
}

// Prints of the program, of outside programs on both of their streams and
// of scripts, past the size of the output buffer too.
const Case kCases[] = {
  {"outside_output_lands_between_prints", "say one#cmd echo x#say two", 0,
   {"\none\n", "Executing: cmd echo x\nx\ntwo\n"}},
  {"outside_stderr_lands_between_prints", "say one#cmd sh -c 'echo e >&2; echo o'#say two", 0,
   {"\none\n", "\ne\no\ntwo\n"}},
  {"outside_input_reader_keeps_order", "say before#cmd head -n1#say after", 0,
   {"\nbefore\n", "\ntyped\nafter\n"}, {}, {}, nullptr, "typed\n"},
  {"long_output_then_error_exit_is_all_there", "cmd seq 1 30000#say last#rc 7", 7,
   {"\n1\n2\n", "\n29999\n30000\nlast\n"}},
  {"script_output_keeps_its_order", "run script.qrn", 0,
   {"\nfirst\n", "\nx1\nsecond\n", "\n2999\n3000\nthird\n"}, {}, {}, nullptr, nullptr,
   "say first\ncmd echo x1\nsay second\ncmd seq 1 3000\nsay third\n"},
};

INSTANTIATE_TEST_SUITE_P(Order, OutputOrderE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// A file gets what a pipe gets, byte for byte.
TEST(OutputOrderFile, FileHoldsWhatThePipeGets)
{
  qrntest::TempDir dir;
  std::string      base = "cd " + qrntest::shellQuote(dir.path()) + " && " + qrntest::shellQuote(qrne2e::program()) +
                     " " + qrne2e::kDefaultSwitches + " 'say one#cmd seq 1 20000#say two#rc 3'";

  qrntest::RunResult piped = qrntest::run(base);
  qrntest::RunResult filed = qrntest::run(base + " >out.txt; status=$?; cat out.txt; exit $status");

  EXPECT_EQ(3, piped.exitCode);
  EXPECT_EQ(3, filed.exitCode);
  EXPECT_NE(std::string::npos, piped.output.find("\n20000\ntwo\n"));
  EXPECT_EQ(piped.output, filed.output);
}

// The program with a pipe at both ends.  Each step waits until the output
// holds its text while the program still runs, then writes its answer.
struct Step
{
  const char *waitFor;
  const char *send;      // nullptr: nothing, only the wait
  int         within = 5;  // seconds
};

struct Dialog
{
  const char       *name;
  const char       *switches;
  const char       *commands;   // nullptr: none
  std::vector<Step> steps;
  std::vector<const char *> after;  // in the whole output, in this order
};

void PrintTo(const Dialog &d, std::ostream *os)
{
  *os << d.name;
}

class Talk
{
public:
  Talk(const std::string &dir, const std::string &line)
  {
    int in[2], out[2];

    if (pipe(in) != 0 || pipe(out) != 0)
    {
      return;
    }
    pid_ = fork();
    if (pid_ == 0)
    {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(in[0]); close(in[1]); close(out[0]); close(out[1]);
      if (chdir(dir.c_str()) == 0)
      {
        execl("/bin/sh", "sh", "-c", line.c_str(), (char *)nullptr);
      }
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_   = in[1];
    from_ = out[0];
    signal(SIGPIPE, SIG_IGN);
  }

  ~Talk()
  {
    closeInput();
    if (from_ >= 0)
    {
      close(from_);
    }
    if (pid_ > 0 && !ended_)
    {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }

  // Reads until the output past `from` holds text; false at the end of the
  // output or after the time.
  bool waitFor(const std::string &text, size_t *from, int seconds)
  {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);

    for (;;)
    {
      size_t at = output_.find(text, *from);
      if (at != std::string::npos)
      {
        *from = at + text.size();
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome((int)left.count()))
      {
        return false;
      }
    }
  }

  bool running()
  {
    int status;

    if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_)
    {
      ended_  = true;
      status_ = status;
    }
    return !ended_;
  }

  void send(const char *text)
  {
    if (to_ >= 0)
    {
      (void)!write(to_, text, strlen(text));
    }
  }

  void closeInput()
  {
    if (to_ >= 0)
    {
      close(to_);
      to_ = -1;
    }
  }

  // The rest of the output and the exit status; -1 when it did not end in time.
  int finish(int seconds)
  {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);

    closeInput();
    for (;;)
    {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome((int)left.count()))
      {
        break;
      }
    }
    if (!ended_)
    {
      auto left = until - std::chrono::steady_clock::now();
      while (running() && left.count() > 0)
      {
        usleep(10000);
        left = until - std::chrono::steady_clock::now();
      }
    }
    return (ended_ && WIFEXITED(status_)) ? WEXITSTATUS(status_) : -1;
  }

  const std::string &output() const { return output_; }

private:
  bool readSome(int ms)
  {
    struct pollfd p = {from_, POLLIN, 0};
    char          buf[4096];

    int ready = poll(&p, 1, ms);
    if (ready < 0 && errno == EINTR)
    {
      return true;
    }
    if (ready <= 0)
    {
      return false;
    }
    ssize_t n = read(from_, buf, sizeof(buf));
    if (n <= 0)
    {
      return false;
    }
    output_.append(buf, (size_t)n);
    return true;
  }

  pid_t       pid_    = -1;
  int         to_     = -1;
  int         from_   = -1;
  bool        ended_  = false;
  int         status_ = 0;
  std::string output_;
};

class OutputOrderDialog : public ::testing::TestWithParam<Dialog>
{
};

TEST_P(OutputOrderDialog, PromptComesBeforeTheWait)
{
  const Dialog    &d = GetParam();
  qrntest::TempDir dir;
  std::string      line = qrntest::shellQuote(qrne2e::program()) + " " + d.switches;

  if (d.commands != nullptr)
  {
    line += " " + qrntest::shellQuote(d.commands);
  }
  qrntest::writeFile(dir.file("script.qrn"), "$n = prompt('Name')\nsay got $n\n");
  Talk   talk(dir.path(), line);
  size_t from = 0;

  ASSERT_TRUE(talk.started());
  for (const Step &s : d.steps)
  {
    bool seen = talk.waitFor(s.waitFor, &from, s.within);

    ASSERT_TRUE(seen) << "\"" << s.waitFor << "\" did not come while the program waited\n--- output ---\n"
                      << talk.output();
    ASSERT_TRUE(talk.running()) << "\"" << s.waitFor << "\" came only at the end\n--- output ---\n" << talk.output();
    if (s.send != nullptr)
    {
      talk.send(s.send);
    }
  }
  EXPECT_EQ(0, talk.finish(20));

  std::string text = qrne2e::plainText(talk.output());
  size_t      pos  = 0;
  for (const char *e : d.after)
  {
    size_t at = text.find(e, pos);

    EXPECT_NE(std::string::npos, at) << "missing, or out of order: \"" << e << "\"\n--- output ---\n" << text;
    if (at != std::string::npos)
    {
      pos = at + strlen(e);
    }
  }
}

const Dialog kDialogs[] = {
  {"question_before_its_answer", "-d- -w- -B- -Q", "say first#touch f#say after",
   {{"\nfirst\n", nullptr}, {"[Y/N] : ", "n\n"}}, {"Function aborted", "\nafter\n"}},
  {"command_prompt_before_each_line", "-d- -w- -B-", nullptr,
   {{"Cmd : ", "say hi\n"}, {"hi\n", nullptr}, {"Cmd : ", "quit\n"}}, {"Cmd : hi\n", "Executing: quit"}},
  {"script_prompt_before_its_answer", "-d- -w- -B- -Q", "run script.qrn",
   {{"or different value: ", "Bob\n"}}, {"got Bob\n"}},
  {"outside_program_reads_after_the_prints", "-d- -b -w- -B- -Q", "say before#cmd head -n1#say after",
   {{"\nbefore\n", "typed\n"}}, {"\ntyped\nafter\n"}},
  // Seen in less than the time the program sleeps, else it came at the end.
  {"text_before_a_sleep_shows_during_it", "-d- -b -w- -B- -Q", "say started#sleep 4#say woke",
   {{"\nstarted\n", nullptr, 2}, {"Sleeping for 4 seconds", nullptr, 2}}, {"\nwoke\n"}},
};

INSTANTIATE_TEST_SUITE_P(Order, OutputOrderDialog, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<Dialog> &info) { return info.param.name; });
}
