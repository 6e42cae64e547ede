// The hex object editor paging through a 256 MiB image (65,536 moves of
// the nine-item ring, 8-sector items) beside dd reading the same image;
// and the file browser building its list of a 10,000-file FAT32 directory
// in fast and in percentage mode (the program with browse less the
// program without it) beside mdir listing that directory.
#include "bench_util.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "command/command.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/screen.h"
#include "lib/window/ovwindow.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "ui/hexobjedit.h"

namespace
{
double timed(const std::string &cmd)
{
  auto t0 = std::chrono::steady_clock::now();

  if (system((cmd + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string scratch()
{
  std::string dirPath = qrnbench::scratchRoot() + "/qrnhebench.XXXXXX";
  char       *dir     = dirPath.data();

  return (mkdtemp(dir) != nullptr) ? dir : "";
}

void BM_HexEditPageThrough(benchmark::State &state)
{
  std::string dir = scratch();
  std::string img = dir + "/page.img";

  if (dir.empty() || (system(("head -c 256M /dev/urandom > " + img).c_str()) != 0))
  {
    state.SkipWithError("no image");
    return;
  }
  ULONG files = 0;

  qrntInitStoreInfo();
  if ((qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok))
  {
    state.SkipWithError("open failed");
    return;
  }
  double dd = timed("dd if=" + img + " of=/dev/null bs=4096");

  for (auto _ : state)
  {
    OVHEXEDBUF  bufs[9] = {};
    OVHEXEDIT   he      = {};
    QRNHEXEDOBJ ho      = {};

    he.pre4 = &bufs[0]; he.pre3 = &bufs[1]; he.pre2 = &bufs[2]; he.prev = &bufs[3]; he.curr = &bufs[4];
    he.next = &bufs[5]; he.nex2 = &bufs[6]; he.nex3 = &bufs[7]; he.nex4 = &bufs[8];
    he.rows     = 22;
    he.cols     = 16;
    he.userData = &ho;
    ho.sectors  = 8;
    auto t0 = std::chrono::steady_clock::now();

    (void)qrnReadAllBuffers(0, 8, 0, &he);
    for (int i = 0; i < 65536; i++)
    {
      benchmark::DoNotOptimize(qrnHexEdObjCallback(OVHE_CB_NEXT, &he));
    }
    double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    state.counters["quarn_s"] = ours;
    state.counters["dd_s"]    = dd;
    state.counters["ratio"]   = (dd > 0) ? ours / dd : 0;
    for (OVHEXEDBUF &b : bufs)
    {
      OvFreeMemory(b.data);
    }
  }
  qrntInitStoreInfo();
  (void)system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_HexEditPageThrough)->Unit(benchmark::kSecond)->Iterations(1);

// Esc leaves the browser (when it opened), then quit.
const ULONG browseKeys[] = {k_ESCAPE, 'q', 'u', 'i', 't', k_ENTER};
size_t      browseAt     = 0;

ULONG browseReader(BOOL, OVWINPUTEVENT *event)
{
  ULONG key = (browseAt < sizeof(browseKeys) / sizeof(browseKeys[0])) ? browseKeys[browseAt++] : k_ENTER;

  if (event != nullptr)
  {
    *event     = {};
    event->key = key;
  }
  return key;
}

BOOL noKeys() { return FALSE; }

double program(const std::string &commands)
{
  // the browser's first key is Esc: without a browse it goes to the entry field
  std::string all  = commands;
  char       *argv[] = {(char *)"qrnlinx", (char *)"-d-", (char *)"-menu-", (char *)all.c_str(), nullptr};
  int         null = open("/dev/null", O_WRONLY);
  int         keep = ovUxSetOutputFd(null);

  browseAt = 0;
  ovwSetInputReader(browseReader, noKeys);
  auto t0 = std::chrono::steady_clock::now();

  (void)qrnMain(4, argv);
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  ovwSetInputReader(nullptr, nullptr);
  ovUxSetOutputFd(keep);
  close(null);
  return t;
}

void BM_BrowseList(benchmark::State &state)
{
  std::string dir  = scratch();
  std::string img  = dir + "/big.img";
  std::string make = "mkdir -p " + dir + "/big && cd " + dir + "/big && seq 1 10000 | sed 's/^/file/' | xargs touch && "
                     "for f in file1 file5000 file10000; do head -c 20000 /dev/urandom > $f; done && "
                     "mkfs.fat -C -F 32 " + img + " 262144 >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -s -i " + img + " " +
                     dir + "/big ::/";

  if (dir.empty() || (system(make.c_str()) != 0))
  {
    state.SkipWithError("no image");
    return;
  }
  double mdir = timed("MTOOLS_SKIP_CHECK=1 mdir -b -i " + img + " ::/big");
  std::string open = "im -R- '" + img + "'#rem";

  for (auto _ : state)
  {
    double base = program(open);
    double fast = program(open + "#browse /big") - base;
    double perc = program(open + "#browse /big -R") - base;

    state.counters["fast_s"]     = fast;
    state.counters["percent_s"]  = perc;
    state.counters["mdir_s"]     = mdir;
    state.counters["fast_ratio"] = (mdir > 0) ? fast / mdir : 0;
    state.counters["perc_ratio"] = (mdir > 0) ? perc / mdir : 0;
  }
  (void)system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_BrowseList)->Unit(benchmark::kSecond)->Iterations(1);
}
