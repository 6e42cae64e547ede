// Reading the whole disk model: 23 image disks of 30 partitions each (three
// primaries and 27 logicals), from the page cache.
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "partition/readdisks.h"
#include "store/anchor.h"
#include "store/imgdisk.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

static std::string makeImage(const std::string &dir, int n)
{
  std::string img   = dir + "/disk" + std::to_string(n) + ".img";
  std::string table = "label: dos\n";
  ULN64       start = 2048;
  for (int p = 0; p < 3; p++, start += 2048)
  {
    table += "start=" + std::to_string(start) + ", size=2048, type=83\n";
  }
  table += "start=" + std::to_string(start) + ", type=5\n";
  for (int p = 0; p < 27; p++)
  {
    table += "size=2048, type=83\n";
  }
  std::string cmd = "truncate -s 80M '" + img + "' && printf '" + table + "' | sfdisk -q '" + img + "' >/dev/null";
  if (system(cmd.c_str()) != 0)
  {
    fprintf(stderr, "could not make %s\n", img.c_str());
    exit(1);
  }
  return img;
}

static void BM_ReadDiskInfo(benchmark::State &state)
{
  char dir[] = "/tmp/qrnbench.XXXXXX";
  if (mkdtemp(dir) == nullptr)
  {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  OvScreenState(1);
  qrna->batch = 1;
  qrntInitStoreInfo();
  for (int n = 0; n < 23; n++)
  {
    if (qrnmCreateImageDisk(makeImage(dir, n).c_str()) != rc_ok)
    {
      state.SkipWithError("attach failed");
      return;
    }
  }
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(qrnReadDiskInfo((USHORT)0));
  }
  OvScreenState(0);
  std::string rm = std::string("rm -rf '") + dir + "'";
  (void)system(rm.c_str());
}
BENCHMARK(BM_ReadDiskInfo)->Unit(benchmark::kMillisecond)->Iterations(5);
