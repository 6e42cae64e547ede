// What every benchmark that times the program beside a peer tool follows:
// both run on the same input doing the same work, both results are
// checked, and each row ends in "time ratio program/peer = X" (lower is
// better).  A failed run or check marks its row failed, prints no ratio for
// it and makes the benchmark's exit status non-zero, so that a broken peer
// or program never shows up as a figure.  Scratch files go to a folder
// under $TMPDIR or, without it, under the build tree beside bin/; never to
// the system temporary folder.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qrnbench
{
struct Tally
{
  int failures = 0;  // failed runs and checks so far
  int rowStart = 0;  // failures before the row being measured
};

inline Tally &tally()
{
  static Tally t;
  return t;
}

// Marks the current row (and the benchmark) failed.
inline void fail(const std::string &what)
{
  fprintf(stderr, "failed: %s\n", what.c_str());
  tally().failures++;
}

inline bool check(bool ok, const std::string &what)
{
  if (!ok)
  {
    fail(what);
  }
  return ok;
}

// 0 when every run and check passed, else 1: what main returns.
inline int exitStatus()
{
  return (tally().failures == 0) ? 0 : 1;
}

inline double seconds(const std::chrono::steady_clock::time_point &from)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The folder this executable lives in, "" when it cannot tell.
inline std::string exeDir()
{
  char    exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);

  if (n <= 0)
  {
    return "";
  }
  exe[n] = 0;
  std::string path(exe);
  return path.substr(0, path.rfind('/'));
}

// How often what stands in text, overlaps counted.
inline size_t occurrences(const std::string &text, const std::string &what)
{
  size_t n = 0;

  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
  {
    n++;
  }
  return n;
}

// The program of this build: bin/qrnlinx beside the benchmark's folder.
inline const std::string &program()
{
  static const std::string path = exeDir().empty() ? std::string() : exeDir() + "/../bin/qrnlinx";

  return path;
}

// $TMPDIR when set, else bench-tmp in the build tree; made when missing.
inline std::string scratchRoot()
{
  const char *tmp  = getenv("TMPDIR");
  std::string root = ((tmp != nullptr) && (*tmp != 0)) ? std::string(tmp) : exeDir() + "/../bench-tmp";

  (void)mkdir(root.c_str(), 0700);
  return root;
}

// A new folder <root>/<stem>.XXXXXX, "" when none could be made.
inline std::string scratchDir(const char *stem)
{
  std::string tmpl = scratchRoot() + "/" + stem + ".XXXXXX";

  return (mkdtemp(tmpl.data()) != nullptr) ? tmpl : "";
}

// A scratch folder removed with everything in it when it goes.
class Scratch
{
public:
  explicit Scratch(const char *stem) : dir_(scratchDir(stem)) {}
  ~Scratch()
  {
    if (!dir_.empty())
    {
      (void)system(("rm -rf '" + dir_ + "'").c_str());
    }
  }
  Scratch(const Scratch &)            = delete;
  Scratch &operator=(const Scratch &) = delete;
  bool               ok() const { return !dir_.empty(); }
  const std::string &path() const { return dir_; }
  std::string        file(const std::string &name) const { return dir_ + "/" + name; }

private:
  std::string dir_;
};

struct Run
{
  double      seconds = 0;
  bool        ok      = false;  // exited with status 0
  std::string output;           // standard output, when it was kept
};

// cmd through the shell in dir (the current folder when empty), standard
// error dropped and standard output kept or sent to /dev/null.
inline Run run(const std::string &cmd, bool keepOutput = false, const std::string &dir = "")
{
  std::string line = (dir.empty() ? "" : "cd '" + dir + "' && ") + "(" + cmd + ") 2>/dev/null </dev/null";
  Run         r;
  auto        t0 = std::chrono::steady_clock::now();
  int         status;

  if (keepOutput)
  {
    FILE *p = popen(line.c_str(), "r");

    if (p == nullptr)
    {
      return r;
    }
    char   buf[65536];
    size_t n;

    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
    {
      r.output.append(buf, n);
    }
    status = pclose(p);
  }
  else
  {
    status = system((line + " >/dev/null").c_str());
  }
  r.seconds = seconds(t0);
  r.ok      = (status != -1) && WIFEXITED(status) && (WEXITSTATUS(status) == 0);
  return r;
}

// Seconds cmd took, its output dropped; a failure marks the row failed.
inline double timed(const std::string &cmd, const std::string &dir = "")
{
  Run r = run(cmd, false, dir);

  check(r.ok, cmd);
  return r.seconds;
}

// The line of a row measured by the caller: its ratio, or "failed" when a
// run or check since the previous row failed or a time is missing.
inline bool report(const char *what, double ours, const char *peer, double theirs)
{
  Tally &t  = tally();
  bool   ok = (t.failures == t.rowStart) && (ours > 0) && (theirs > 0);

  if (ok)
  {
    printf("%-36s %9.3f s   %-24s %9.3f s   time ratio program/peer = %.2f\n", what, ours, peer, theirs,
           ours / theirs);
  }
  else
  {
    if (t.failures == t.rowStart)
    {
      t.failures++;
    }
    printf("%-36s failed (beside %s)\n", what, peer);
  }
  fflush(stdout);
  t.rowStart = t.failures;
  return ok;
}

enum class Output
{
  ignored,  // both outputs go to /dev/null
  same,     // both are kept and must be equal byte for byte
};

// A row run here: the program's command, then the peer's, in dir, five
// times in turns; the ratio of the medians, the spread printed beside.
inline bool row(const char *what, const std::string &ours, const char *peer, const std::string &theirs,
                Output output = Output::ignored, const std::string &dir = "")
{
  bool                keep = output == Output::same;
  bool                ok   = true;
  std::vector<double> a, b;

  for (int i = 0; (i < 5) && ok; i++)
  {
    Run x = run(ours, keep, dir);
    Run y = run(theirs, keep, dir);

    ok = check(x.ok, ours) && check(y.ok, theirs);
    if (ok && keep)
    {
      ok = check(x.output == y.output, std::string(what) + ": the program's output differs from " + peer + "'s");
    }
    a.push_back(x.seconds);
    b.push_back(y.seconds);
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (ok)
  {
    printf("  %s: program %.3f-%.3f s, %s %.3f-%.3f s (%zu runs each)\n", what, a.front(), a.back(), peer, b.front(),
           b.back(), a.size());
  }
  return report(what, ok ? a[a.size() / 2] : -1, peer, ok ? b[b.size() / 2] : -1);
}
}  // namespace qrnbench
