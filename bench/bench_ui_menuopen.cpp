// Preparing the menu bar for opening (run-time lists, freespace enabling,
// entry-state rules) with 23 attached image disks (the media map takes no
// 24th image here) of 100 GPT partitions each; well under 50 ms a time is
// the aim.
#include "bench_util.h"
#include "bench/bench_images.h"
#include "partition/diskinfo.h"
#include "ui/stdproc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

static void BM_MenuPrepare(benchmark::State &state)
{
  std::string dirPath = qrnbench::scratchRoot() + "/qrnbench.XXXXXX";
  char       *dir     = dirPath.data();
  if (mkdtemp(dir) == nullptr)
  {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  std::string table = "label: gpt\n";
  for (int p = 0; p < 100; p++)
  {
    table += "size=2048, type=L\n";
  }
  std::string failed = qrnbench::attachImages(dir, 23, "120M", table);
  if (!failed.empty())
  {
    state.SkipWithError(failed.c_str());
    return;
  }
  (void)qrnReadDiskInfo((USHORT)0);
  state.counters["partitions"] = qrnPartitions();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(qrnMenuPrepare());
  }
  qrnStdProcReset();
  qrnbench::removeImages(dir);
}
BENCHMARK(BM_MenuPrepare)->Unit(benchmark::kMillisecond)->Iterations(20);
