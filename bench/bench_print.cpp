// OvPrint's cost per line when nothing reaches the terminal: one million
// 60-character lines to an inactive-screen RAW hook.
#include "lib/print.h"

#include <benchmark/benchmark.h>

static char hookbuf[4096];
static void nullHook(char *, void *) {}

static void BM_PrintToRawHook(benchmark::State &state)
{
  OVH_INFO hook{hookbuf, sizeof(hookbuf), nullHook, nullptr, TRUE, FALSE, nullptr, nullptr};
  OvPrintHook(OVH_RAW, OVH_REGISTER, &hook);
  for (auto _ : state)
  {
    OvPrint("%s %08d %s\n", "line of sixty characters, more or less, for", (int)state.iterations(), "x");
  }
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &hook);
}
BENCHMARK(BM_PrintToRawHook)->Iterations(1000000);
