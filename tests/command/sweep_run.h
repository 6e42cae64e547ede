// Running the program from the outside for the word sweeps: directly, no
// shell in between, its output collected from both pipes, killed after a
// hard limit; and the file stamps and contents that show whether a run
// changed its image.
#pragma once

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Each sweep program includes this once: internal names, as they were
// when they lived in the one program.
namespace
{
#ifdef __SANITIZE_ADDRESS__
// The sanitizer build sweeps a fixed sample, every fourth word or image of
// each mode, and gives each run three times the time: its runs start
// slowly and share the machine with the rest of that suite.  The Release
// build sweeps all of them.
constexpr size_t kSample   = 4;
constexpr double kSlowdown = 3.0;
#else
constexpr size_t kSample   = 1;
constexpr double kSlowdown = 1.0;
#endif

struct Ran
{
  int         result = 0;     // exit status, -1 when killed or signalled
  double      seconds = 0;    // wall time: only the hard limit uses it
  double      cpu = 0;        // the program's own user and system time, which machine load does not stretch
  std::string out;
  std::string err;
};

// Runs the program directly (no shell in between, so a word that reaches
// the shell can only do so through the program), killed after hardLimit.
Ran runProgram(const std::vector<std::string> &args, const std::string &cwd, const std::string &input,
               const std::string &path, double hardLimit)
{
  Ran  ran;
  int  outPipe[2];
  int  errPipe[2];
  auto start = std::chrono::steady_clock::now();

  if ((pipe(outPipe) != 0) || (pipe(errPipe) != 0))
  {
    ran.result = -1;
    ran.err    = "pipe failed";
    return ran;
  }
  pid_t pid = fork();

  if (pid == 0)
  {
    int in = open(input.c_str(), O_RDONLY);

    if ((in < 0) || (chdir(cwd.c_str()) != 0))
    {
      _exit(127);
    }
    dup2(in, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    setenv("PATH", path.c_str(), 1);
    setenv("HOME", cwd.c_str(), 1);
    setenv("TERM", "dumb", 1);
    std::vector<char *> argv;

    for (const std::string &a : args)
    {
      argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int           open = 2;
  bool          killed = false;

  while (open > 0)
  {
    double left = hardLimit - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (left <= 0)
    {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (poll(fds, 2, (int)(left * 1000) + 1) < 0)
    {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int i = 0; i < 2; i++)
    {
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
      {
        char    buf[65536];
        ssize_t n = read(fds[i].fd, buf, sizeof(buf));

        if (n > 0)
        {
          (i == 0 ? ran.out : ran.err).append(buf, (size_t)n);
        }
        else
        {
          close(fds[i].fd);
          fds[i].fd = -1;
          open--;
        }
      }
    }
  }
  for (auto &f : fds)
  {
    if (f.fd >= 0)
      close(f.fd);
  }
  int           status = 0;
  struct rusage usage{};

  wait4(pid, &status, 0, &usage);
  ran.cpu     = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
                (double)usage.ru_stime.tv_usec / 1e6;
  ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ran.result  = (!killed && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return ran;
}

// The sanitizer's report in a run's stderr, "" when there is none: a
// report that does not abort (undefined behaviour) still ends the run with
// a result the tables may accept.
std::string sanitizerReport(const std::string &err)
{
  for (const char *fault : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
  {
    size_t at = err.find(fault);

    if (at != std::string::npos)
      return err.substr(at, 3000);
  }
  return "";
}

// The first byte below 0x20 but TAB, LF and CR in what a run wrote to the
// pipe, with the text around it; "" when the output is plain.
std::string controlByte(const std::string &out)
{
  for (size_t b = 0; b < out.size(); b++)
  {
    unsigned char c = (unsigned char)out[b];

    if ((c < 0x20) && (c != '\t') && (c != '\n') && (c != '\r'))
      return "control byte " + std::to_string(c) + " at stdout offset " + std::to_string(b) + ": " +
             out.substr(b > 60 ? b - 60 : 0, 120);
  }
  return "";
}

std::string fileText(const std::string &path)
{
  std::ifstream      f(path, std::ios::binary);
  std::ostringstream s;

  s << f.rdbuf();
  return s.str();
}

struct Stamp
{
  off_t           size;
  struct timespec mtime;
};

Stamp stampOf(const std::string &path)
{
  struct stat st{};

  stat(path.c_str(), &st);
  return {st.st_size, st.st_mtim};
}
}
