// Reading the whole disk model: 23 image disks of 30 partitions each (three
// primaries and 27 logicals), from the page cache.
#include "bench_util.h"
#include "bench/bench_images.h"
#include "partition/diskinfo.h"
#include "partition/readdisks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// Writes one partition table as text, has it applied to all the images in a scratch folder, and
// times only the reading of the disk information. The images must stay attached until the loop
// ends, and are removed after it.
static void BM_ReadDiskInfo(benchmark::State &state)
{
  std::string dirPath = qrnbench::scratchRoot() + "/qrnbench.XXXXXX";
  // mkdtemp writes the final name into the string itself, so dir stays valid only as long as
  // dirPath is unchanged.
  char       *dir     = dirPath.data();
  if (mkdtemp(dir) == nullptr)
  {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  std::string table = "label: dos\n";
  ULN64       start = 2048;
  // Primaries start at 2048, 4096 and 6144, which leaves start at 8192 for the extended partition.
  for (int p = 0; p < 3; p++, start += 2048)
  {
    table += "start=" + std::to_string(start) + ", size=2048, type=83\n";
  }
  table += "start=" + std::to_string(start) + ", type=5\n";
  for (int p = 0; p < 27; p++)
  {
    table += "size=2048, type=83\n";
  }
  std::string failed = qrnbench::attachImages(dir, 23, "80M", table);
  if (!failed.empty())
  {
    state.SkipWithError(failed.c_str());
    return;
  }
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(qrnReadDiskInfo((USHORT)0));
  }
  qrnbench::removeImages(dir);
}
BENCHMARK(BM_ReadDiskInfo)->Unit(benchmark::kMillisecond)->Iterations(5);
