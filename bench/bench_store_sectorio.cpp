// Sequential reads of a 1 GiB image through the store, 512 sectors a
// request, against dd with 256 KiB blocks over the same file; both run
// from a warm page cache (the image is read once before either is timed).
// The store should reach at least 0.8 of dd's throughput.
#include "bench_util.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr ULN64 BENCH_BYTES  = 1ULL << 30;
constexpr ULONG BENCH_CHUNK  = 512;          // sectors a request

std::string benchImage()
{
  static std::string path;
  if (path.empty())
  {
    std::string tmplPath = qrnbench::scratchRoot() + "/qrnbench.XXXXXX";
    char       *tmpl     = tmplPath.data();
    int  fd     = mkstemp(tmpl);
    if (fd < 0)
    {
      return "";
    }
    close(fd);
    path = tmpl;
    // real data, not a sparse file: the page cache then holds every block
    std::string cmd = "dd if=/dev/urandom of=" + path + " bs=1M count=1024 status=none && cat " + path + " > /dev/null";
    if (system(cmd.c_str()) != 0)
    {
      unlink(tmpl);
      path.clear();
    }
    atexit([] { unlink(path.c_str()); });
  }
  return path;
}

void BM_StoreReadLsn(benchmark::State &state)
{
  std::string path = benchImage();
  if (path.empty())
  {
    state.SkipWithError("no image");
    return;
  }
  qrntInitStoreInfo();
  ULONG files = 0;
  if (qrntOpenImageFile(1, path.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok)
  {
    state.SkipWithError("image did not open");
    return;
  }
  std::vector<BYTE> buf((size_t)BENCH_CHUNK * 512);
  for (auto _ : state)
  {
    for (ULN64 lsn = 0; lsn < BENCH_BYTES / 512; lsn += BENCH_CHUNK)
    {
      if (qrntReadLsn(1, lsn, BENCH_CHUNK, buf.data()) != rc_ok)
      {
        state.SkipWithError("read failed");
        break;
      }
    }
    benchmark::DoNotOptimize(buf.data());
  }
  (void)qrntClose(1);
  state.SetBytesProcessed((int64_t)(state.iterations() * BENCH_BYTES));
}

void BM_Dd256k(benchmark::State &state)
{
  std::string path = benchImage();
  if (path.empty())
  {
    state.SkipWithError("no image");
    return;
  }
  std::string cmd = "dd if=" + path + " of=/dev/null bs=256k status=none";
  for (auto _ : state)
  {
    if (system(cmd.c_str()) != 0)
    {
      state.SkipWithError("dd failed");
      break;
    }
  }
  state.SetBytesProcessed((int64_t)(state.iterations() * BENCH_BYTES));
}
}

BENCHMARK(BM_StoreReadLsn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Dd256k)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
