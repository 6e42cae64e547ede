// Rows that time the program's whole process against a peer's whole
// process: at least five runs of each side taken in turns, the median and
// the spread (lowest to highest) of each side printed, each side's output
// checked after every run; no start-up is subtracted on either side.  A row
// whose peer does other work than the program is printed "for scale" with
// both times and no ratio.
#pragma once

#include "bench_util.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qrnbench
{
constexpr int WHOLE_RUNS = 5;

struct Side
{
  std::vector<double> times;
  std::string         said;  // the last run's output
  double median() const
  {
    std::vector<double> t = times;
    std::sort(t.begin(), t.end());
    return t.empty() ? -1 : t[t.size() / 2];
  }
  double low() const { return times.empty() ? -1 : *std::min_element(times.begin(), times.end()); }
  double high() const { return times.empty() ? -1 : *std::max_element(times.begin(), times.end()); }
};

struct Pair
{
  Side ours, theirs;
  bool ok = false;
};

// What a side's output must show after each of its runs ("" when it is
// sound); a shell check of the files it left is given as a command.
using Verdict = std::function<std::string(const std::string &output)>;

struct WholeSide
{
  std::string cmd;
  Verdict     verdict;     // may be empty
  std::string checkCmd;    // run untimed after each run, "" for none
};

// WHOLE_RUNS runs of each side in turns in dir, prep run untimed before
// each run.  ok is false when a run or check failed.
inline Pair alternate(const WholeSide &ours, const WholeSide &theirs, const std::string &dir,
                      const std::string &prep = "")
{
  Pair p;

  for (int i = 0; i < WHOLE_RUNS; i++)
  {
    for (int side = 0; side < 2; side++)
    {
      const WholeSide &w = (side == 0) ? ours : theirs;
      Side            &s = (side == 0) ? p.ours : p.theirs;

      if (!prep.empty() && !check(run(prep, false, dir).ok, prep))
      {
        return p;
      }
      Run r = run(w.cmd, true, dir);

      if (!check(r.ok, w.cmd) ||
          (!w.checkCmd.empty() && !check(run(w.checkCmd, false, dir).ok, w.checkCmd + " after " + w.cmd)))
      {
        return p;
      }
      std::string wrong = w.verdict ? w.verdict(r.output) : "";

      if (!check(wrong.empty(), w.cmd + ": " + wrong))
      {
        return p;
      }
      s.times.push_back(r.seconds);
      s.said = r.output;
    }
  }
  p.ok = true;
  return p;
}

inline void spread(const std::string &what, const Pair &t, const char *peer)
{
  if (t.ok && (t.ours.times.size() > 1))
  {
    printf("  %s: program %.3f-%.3f s, %s %.3f-%.3f s (%zu runs each)\n", what.c_str(), t.ours.low(), t.ours.high(),
           peer, t.theirs.low(), t.theirs.high(), t.ours.times.size());
  }
}

// The row's spread and its ratio line of the medians.
inline bool report(const std::string &what, const Pair &t, const char *peer)
{
  spread(what, t, peer);
  return report(what.c_str(), t.ok ? t.ours.median() : -1, peer, t.ok ? t.theirs.median() : -1);
}

// A row whose peer does other work: both medians, no ratio.
inline bool forScale(const std::string &what, const Pair &t, const char *peer)
{
  Tally &tl = tally();
  bool   ok = t.ok && (tl.failures == tl.rowStart);

  spread(what, t, peer);
  if (ok)
  {
    printf("%-36s %9.3f s   %-24s %9.3f s   for scale, no ratio: other work\n", what.c_str(), t.ours.median(), peer,
           t.theirs.median());
  }
  else
  {
    if (tl.failures == tl.rowStart)
    {
      tl.failures++;
    }
    printf("%-36s failed (beside %s)\n", what.c_str(), peer);
  }
  fflush(stdout);
  tl.rowStart = tl.failures;
  return ok;
}

// The same for two times measured by the caller.
inline bool forScale(const std::string &what, double ours, const char *peer, double theirs)
{
  Pair t;

  t.ours.times   = {ours};
  t.theirs.times = {theirs};
  t.ok           = (ours > 0) && (theirs > 0);
  return forScale(what, t, peer);
}

// "" when text holds what at least n times, else what is missing.
inline std::string holds(const std::string &text, const std::string &what, size_t n = 1)
{
  size_t got = occurrences(text, what);

  return (got >= n) ? "" : "\"" + what + "\" " + std::to_string(got) + " times, not " + std::to_string(n);
}
}  // namespace qrnbench
