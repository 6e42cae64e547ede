// Preparing the menu bar for opening (run-time lists, freespace enabling,
// entry-state rules) with 23 attached image disks (the media map takes no
// 24th image here) of 100 GPT partitions each; well under 50 ms a time is
// the aim.
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/imgdisk.h"
#include "store/store.h"
#include "ui/stdproc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

static std::string makeImage(const std::string &dir, int n)
{
  std::string img   = dir + "/disk" + std::to_string(n) + ".img";
  std::string table = "label: gpt\n";
  for (int p = 0; p < 100; p++)
  {
    table += "size=2048, type=L\n";
  }
  std::string cmd = "truncate -s 120M '" + img + "' && printf '" + table + "' | sfdisk -q '" + img + "' >/dev/null";
  if (system(cmd.c_str()) != 0)
  {
    fprintf(stderr, "could not make %s\n", img.c_str());
    exit(1);
  }
  return img;
}

static void BM_MenuPrepare(benchmark::State &state)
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
      state.SkipWithError(("attach failed at disk " + std::to_string(n)).c_str());
      return;
    }
  }
  (void)qrnReadDiskInfo((USHORT)0);
  state.counters["partitions"] = qrnPartitions();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(qrnMenuPrepare());
  }
  qrnStdProcReset();
  OvScreenState(0);
  std::string rm = std::string("rm -rf '") + dir + "'";
  (void)system(rm.c_str());
}
BENCHMARK(BM_MenuPrepare)->Unit(benchmark::kMillisecond)->Iterations(20);
