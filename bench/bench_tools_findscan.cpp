// Find and scan over a 1 GiB image with a warm page cache: find of
// an absent 8-byte string with the default options, with '%' and with '!'
// against grep -c -F -a on the same file (target: at least a third of
// grep's rate), both whole runs, five of each in turns with median and
// spread, the program's result (232, not found) and grep's count checked;
// scan with the default buffer and with -b:65536 against
// badblocks -b 4096 -c 64 reading it (target: comparable), both whole runs
// in turns the same way, the program's "no bad sectors" line and
// badblocks' empty list checked.  Each run
// prints its row with the time ratio program/peer; a failed peer fails the
// benchmark.
#include "bench_whole.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string img;

// The image goes with the program.
struct Cleanup
{
  ~Cleanup() { if (!img.empty()) unlink(img.c_str()); }
} cleanup;

// 1 GiB of text (absent needle) on tmpfs, in the page cache.
std::string openImage()
{
  if (img.empty())
  {
    img = qrnbench::scratchRoot() + "/qrnbench." + std::to_string(getpid()) + ".find.img";
    std::string make = "base64 /dev/zero | head -c 1G > " + img + " && sync && cat " + img + " > /dev/null";
    if (system(make.c_str()) != 0)
    {
      img.clear();
    }
  }
  return img;
}

void BM_FindVsGrep(benchmark::State &state)
{
  static const char *options[] = {"*", "*%", "*!"};
  std::string img = openImage();
  std::string cmd = std::string("find -o:'") + options[state.range(0)] + "' -f:0 -a:'QRNABSNT'";
  std::string grep = "grep -c -F -a QRNABSNT " + img;
  double      find = 0, peer = 0;

  if (img.empty())
  {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state)
  {
    // no line of grep's: a count of 0; the program ends 232, nothing found
    auto           none = [](const std::string &text) { return (text == "0\n") ? "" : "a count other than 0"; };
    qrnbench::Pair t    = qrnbench::alternate(
      {qrnbench::program() + " -d- -b -w- -B- -Q \"im -R " + img + "#" + cmd + "\" >/dev/null; test $? -eq 232",
       nullptr, ""},
      {grep + "; test $? -eq 1", none, ""}, "");

    qrnbench::spread(std::string("find -o:'") + options[state.range(0)] + "', 1 GiB text", t, "grep -c -F -a");
    find += t.ok ? t.ours.median() : -1;
    peer += t.ok ? t.theirs.median() : -1;
  }
  state.counters["time_ratio"] = (peer > 0) ? find / peer : 0;
  qrnbench::report((std::string("find -o:'") + options[state.range(0)] + "', 1 GiB text").c_str(), find,
                   "grep -c -F -a", peer);
  state.SetBytesProcessed((int64_t)(state.iterations() * (1LL << 30)));
}

void BM_ScanVsBadblocks(benchmark::State &state)
{
  std::string img  = openImage();
  std::string cmd  = (state.range(0) != 0) ? "scan -b:" + std::to_string(state.range(0)) : std::string("scan");
  std::string bb   = "badblocks -b 4096 -c 64 " + img;
  std::string what = cmd + ", 1 GiB text";
  double      scan = 0, peer = 0;

  if (img.empty())
  {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state)
  {
    // badblocks names each bad block it finds on a line of its own
    auto           clean = [](const std::string &text) { return text.empty() ? "" : "bad blocks: " + text; };
    qrnbench::Pair t     = qrnbench::alternate(
      {qrnbench::program() + " -d- -b -w- -B- -Q \"im -R " + img + "#" + cmd + "\"",
       [](const std::string &text) { return qrnbench::holds(text, "No bad sectors were detected during the scan."); },
       ""},
      {bb, clean, ""}, "");

    qrnbench::spread(what, t, "badblocks -b 4096 -c 64");
    scan += t.ok ? t.ours.median() : -1;
    peer += t.ok ? t.theirs.median() : -1;
  }
  state.counters["time_ratio"] = (peer > 0) ? scan / peer : 0;
  qrnbench::report(what.c_str(), scan, "badblocks -b 4096 -c 64", peer);
  state.SetBytesProcessed((int64_t)(state.iterations() * (1LL << 30)));
}

BENCHMARK(BM_FindVsGrep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScanVsBadblocks)->Arg(0)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(1);
}

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return qrnbench::exitStatus();
}
