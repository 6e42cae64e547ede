// OvPrint's cost per line when nothing reaches the terminal: one million
// 60-character lines to a RAW hook that does nothing, with a log open that
// is flushed, not re-opened, after every text.
#include "bench_util.h"
#include "lib/logfile.h"
#include "lib/print.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

static char hookbuf[OV_PRINT_BUFSIZE];
static void nullHook(char *, void *) {}

static void BM_PrintToRawHookWithLog(benchmark::State &state)
{
  std::string dirPath = qrnbench::scratchRoot() + "/qrnbench.XXXXXX";
  char       *dir     = dirPath.data();
  if (mkdtemp(dir) == nullptr)
  {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string logname = std::string(dir) + "/print.log";
  OvSetLogReOpen(FALSE);
  if (!OvAppendToLogFile(logname.c_str(), FALSE))
  {
    rmdir(dir);
    state.SkipWithError("log did not open");
    return;
  }

  OVH_INFO hook{hookbuf, sizeof(hookbuf), nullHook, nullptr, TRUE, FALSE, nullptr, nullptr};
  OvPrintHook(OVH_RAW, OVH_REGISTER, &hook);
  long line = 0;
  for (auto _ : state)
  {
    // 60 characters with the newline
    OvPrint("%s %08ld %s\n", "one line of sixty characters, more or less, for:", ++line, "x");
  }
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &hook);
  OvAppendToLogFile("", FALSE);
  OvSetLogReOpen(TRUE);
  unlink(logname.c_str());
  rmdir(dir);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintToRawHookWithLog)->Iterations(1000000)->Unit(benchmark::kMillisecond);
