// Benchmarks that run the program beside a peer tool: shell commands in a
// scratch folder, timed.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qrnbench
{
// Seconds the command took in dir; a failure is reported, the time kept.
inline double timedIn(const std::string &dir, const std::string &cmd)
{
  auto t0 = std::chrono::steady_clock::now();

  if (system(("cd " + dir + " && " + cmd + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}
