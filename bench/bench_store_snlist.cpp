// The SN list at full size: sorting four million entries (numbers alone
// and with directory infos) and writing and reading four million lines.
#include "bench_util.h"
#include "partition/snlist.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "store/anchor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// Sorts and round-trips a sector list held in the global anchor, which the benchmarks share: the
// first to run allocates it, and each refills it before use. Slot 0 holds the number of entries
// and the entries follow from slot 1, with the info array running parallel to it.
constexpr ULONG ENTRIES = 4000000;

void allocateList()
{
  if (qrna->snlist == nullptr)
  {
    OvScreenState(1);                   // the list's progress texts are not the benchmark's output
    // One slot more than the entries, for the count in slot 0.
    qrna->snSize = ENTRIES + 1;
    qrna->snlist = (ULN64 *)OvAllocMemory(qrna->snSize, sizeof(ULN64));
    qrna->sninfo = (USHORT *)OvAllocMemory(qrna->snSize, sizeof(USHORT));
  }
}

void fillList(bool withInfo)
{
  // Any nonzero start works for this xorshift generator, as zero would only yield zeros. Being
  // fixed, it gives the same numbers on every fill.
  ULN64 x = 88172645463325252ULL;

  qrna->snlist[0] = ENTRIES;
  qrna->sninfo[0] = 0;
  for (ULONG i = 1; i <= ENTRIES; i++)
  {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    qrna->snlist[i] = x % 100000000ULL;
    // The top bit is set and the low seven bits come from x: 0x12 there gives 0x8012.
    qrna->sninfo[i] = withInfo ? (USHORT)(0x8000 | (x & 0x7F)) : 0;
  }
}

void BM_SortNumbers(benchmark::State &state)
{
  allocateList();
  for (auto _ : state)
  {
    // The sort leaves its result in the list, so each iteration needs a fresh fill, kept out of
    // the timing.
    state.PauseTiming();
    fillList(false);
    state.ResumeTiming();
    qrnSortSectorList(qrna->snlist, "u");
  }
  state.SetItemsProcessed(state.iterations() * ENTRIES);
}
BENCHMARK(BM_SortNumbers)->Unit(benchmark::kMillisecond);

void BM_SortWithInfo(benchmark::State &state)
{
  allocateList();
  for (auto _ : state)
  {
    state.PauseTiming();
    fillList(true);
    state.ResumeTiming();
    qrnSortSectorList(qrna->snlist, "-u");
  }
  state.SetItemsProcessed(state.iterations() * ENTRIES);
}
BENCHMARK(BM_SortWithInfo)->Unit(benchmark::kMillisecond);

std::string tempListFile()
{
  std::string namePath = qrnbench::scratchRoot() + "/qrnbench-XXXXXX";
  char       *name     = namePath.data();
  int  fd = mkstemp(name);

  if (fd >= 0)
  {
    close(fd);
  }
  return name;
}

void BM_ExportImport(benchmark::State &state)
{
  std::string file = tempListFile();

  allocateList();
  fillList(true);
  for (auto _ : state)
  {
    qrna->snlist[0] = ENTRIES;
    // The export has to come first, since the import reads the file it wrote. Only the count is
    // compared afterwards, not the entries themselves.
    if (qrnExportSectorList(file.c_str(), "") != rc_ok ||
        qrnImportSectorList(file.c_str(), "") != rc_ok || qrna->snlist[0] != ENTRIES)
    {
      state.SkipWithError("list file did not round-trip");
      break;
    }
  }
  unlink(file.c_str());
  // Each entry is written once and read once, so an iteration counts 8,000,000 items.
  state.SetItemsProcessed(state.iterations() * ENTRIES * 2);
}
BENCHMARK(BM_ExportImport)->Unit(benchmark::kMillisecond);
}
