// The sector tools at full size: the area wipe of a 1 GiB sparse image on
// tmpfs with 256 KiB and with 64 MiB transfers against dd writing zeros
// over the same file (target: at least 0.8 of dd), saving a 256 MiB
// one-chunk space as a host file against dd bs=1M (target: at least half
// of dd), and a lookup table of 1,000,000 areas built and searched at
// 100,000 random sectors (targets: under 1 s and under 0.1 s).  Each pair
// runs in the same iteration on the same file; the counter "vs_dd" is the
// tool's throughput divided by dd's.
#include "lib/args.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "tools/slt.h"
#include "tools/sspace.h"
#include "tools/wipe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A file on tmpfs made by the shell command make, which ends where the
// path goes.
std::string scratch(const char *name, const char *make)
{
  std::string path = std::string("/dev/shm/qrnbench.") + std::to_string(getpid()) + "." + name;
  std::string cmd  = std::string(make) + path;
  if (system(cmd.c_str()) != 0)
  {
    return "";
  }
  return path;
}

// The current command the tools read their options from.
void command(const char *text)
{
  static char  prog[] = "bench";
  static char *argv[] = {prog, nullptr};
  while (OvaDropParsedCommand(TRUE))
  {
  }
  (void)OvaParseArgcArgv(1, argv, nullptr, FALSE, nullptr);
  (void)OvaParseCommandString(text, TRUE, nullptr);
}

void BM_WipeAreaVsDd(benchmark::State &state)
{
  std::string img = scratch("wipe.img", "truncate -s 1G ");
  ULONG       files = 0;
  double      wipe = 0, dd = 0;
  static const BYTE zero[16] = {};
  std::string option = "wipe -b:" + std::to_string(state.range(0) / 512);
  std::string ddCmd  = "dd if=/dev/zero of=" + img + " bs=4M count=256 conv=notrunc status=none";

  qrntInitStoreInfo();
  qrna->batch = 1;
  if (img.empty() || (qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok))
  {
    state.SkipWithError("no image");
    return;
  }
  (void)qrntSetDefaultStore(1);
  command(option.c_str());
  for (auto _ : state)
  {
    auto t = Clock::now();
    if (qrnWipeArea(0, (1ULL << 30) / 512, 0, "", FALSE, zero, sizeof(zero)) != rc_ok)
    {
      state.SkipWithError("wipe failed");
      break;
    }
    wipe += seconds(t);
    t = Clock::now();
    if (system(ddCmd.c_str()) != 0)
    {
      state.SkipWithError("dd failed");
      break;
    }
    dd += seconds(t);
  }
  (void)qrntClose(1);
  unlink(img.c_str());
  state.counters["vs_dd"] = (wipe > 0) ? dd / wipe : 0;
  state.SetBytesProcessed((int64_t)(state.iterations() * (1LL << 30)));
}

void BM_SaveSpaceVsDd(benchmark::State &state)
{
  std::string img  = scratch("save.img", "dd if=/dev/urandom bs=1M count=256 status=none of=");
  std::string out  = img + ".out";
  ULONG       files = 0;
  double      save = 0, dd = 0;
  S_SPACE     chunk = {0, (256ULL << 20) / 512, 0, 0};
  QRNISPACE   is = {};

  is.chunks   = 1;
  is.space    = &chunk;
  is.bytesize = 256ULL << 20;
  qrntInitStoreInfo();
  qrna->Verbosity = 0;
  if (img.empty() || (qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok))
  {
    state.SkipWithError("no image");
    return;
  }
  (void)qrntSetDefaultStore(1);
  command("saveto");
  std::string ddCmd = "dd if=" + img + " of=" + out + " bs=1M status=none";
  for (auto _ : state)
  {
    unlink(out.c_str());
    auto t = Clock::now();
    if (qrnSspaceFileSaveAs(&is, FALSE, FALSE, TRUE, FALSE, "/dev/shm", (out.substr(9)).c_str(), nullptr) != rc_ok)
    {
      state.SkipWithError("save failed");
      break;
    }
    save += seconds(t);
    unlink(out.c_str());
    t = Clock::now();
    if (system(ddCmd.c_str()) != 0)
    {
      state.SkipWithError("dd failed");
      break;
    }
    dd += seconds(t);
  }
  unlink(out.c_str());
  (void)qrntClose(1);
  unlink(img.c_str());
  state.counters["vs_dd"] = (save > 0) ? dd / save : 0;
  state.SetBytesProcessed((int64_t)(state.iterations() * (256LL << 20)));
}

std::vector<ULN64> benchStarts;

ULONG benchBuild(ULN64, ULN64, char *, void *)
{
  for (ULN64 s : benchStarts)
  {
    qrnSlTableAdd(s, 8, 'f', s / 8, 0, 0);
  }
  return rc_ok;
}

void BM_SltBuildAndFind(benchmark::State &state)
{
  std::mt19937_64 rnd(1);
  int             dummy = 0;
  double          build = 0, find = 0;
  ULONG           found = 0;

  benchStarts.clear();
  for (ULN64 i = 0; i < 1000000; i++) benchStarts.push_back(8 + i * 8);
  std::shuffle(benchStarts.begin(), benchStarts.end(), rnd);
  qrnEmptyHandlerTable();
  qrna->FsSltBuild  = benchBuild;
  qrna->sltSizeHint = 1000010;
  command("slt");
  for (auto _ : state)
  {
    qrnSlTableReset();
    auto t = Clock::now();
    qrnSlTableCreate(&dummy);
    build += seconds(t);
    t = Clock::now();
    for (int i = 0; i < 100000; i++)
    {
      found += qrnSlTableFind(rnd() % 8000008, nullptr, nullptr, nullptr, nullptr) ? 1 : 0;
    }
    find += seconds(t);
  }
  qrnSlTableReset();
  qrnEmptyHandlerTable();
  benchmark::DoNotOptimize(found);
  state.counters["build_s"] = build / (double)state.iterations();
  state.counters["finds_s"] = find / (double)state.iterations();
}
}

BENCHMARK(BM_WipeAreaVsDd)->Arg(256 << 10)->Arg(64 << 20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveSpaceVsDd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SltBuildAndFind)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
