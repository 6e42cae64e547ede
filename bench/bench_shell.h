// Benchmarks that run the program beside a peer tool: shell commands in a
// scratch folder, timed.
#pragma once

#include "bench_util.h"

#include <string>

namespace qrnbench
{
// Seconds the command took in dir; a failure marks the row failed.
inline double timedIn(const std::string &dir, const std::string &cmd)
{
  return timed(cmd, dir);
}
}
