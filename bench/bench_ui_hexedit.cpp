// The hex object editor paging through a 256 MiB image (65,536 moves of
// the nine-item ring, 8-sector items) beside dd reading the same image;
// and the file browser building its list of a 10,000-file FAT32 directory
// in fast and in percentage mode (the program's whole run, in process,
// nothing subtracted) beside mdir listing that directory.  Five runs of
// each in turns; both are other work than their peer's, so the rows are
// for scale, without a ratio.
#include "bench_whole.h"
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
#include "ui/uiinit.h"

namespace
{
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
  std::string    dd = "dd if=" + img + " of=/dev/null bs=4096 status=none";
  qrnbench::Pair row;

  for (auto _ : state)
  {
    for (int run = 0; run < qrnbench::WHOLE_RUNS; run++)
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
      row.ours.times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      for (OVHEXEDBUF &b : bufs)
      {
        OvFreeMemory(b.data);
      }

      qrnbench::Run r = qrnbench::run(dd);

      qrnbench::check(r.ok, dd);
      row.theirs.times.push_back(r.seconds);
    }
  }
  row.ok = true;
  qrnbench::forScale("hex editor, 65,536 moves of 8 sectors", row, "dd of the 256 MiB");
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

  qrnUiInit();                          // as the program's entry does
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
  std::string    mdir = "MTOOLS_SKIP_CHECK=1 mdir -b -i " + img + " ::/big";
  std::string    open = "im -R- '" + img + "'#rem";
  qrnbench::Pair fast, perc;

  for (auto _ : state)
  {
    for (int run = 0; run < qrnbench::WHOLE_RUNS; run++)
    {
      fast.ours.times.push_back(program(open + "#browse /big"));
      perc.ours.times.push_back(program(open + "#browse /big -R"));

      qrnbench::Run r = qrnbench::run(mdir, true);

      qrnbench::check(r.ok && qrnbench::holds(r.output, "file10000").empty(), mdir);
      fast.theirs.times.push_back(r.seconds);
      perc.theirs.times.push_back(r.seconds);
    }
  }
  fast.ok = perc.ok = true;
  qrnbench::forScale("browse 10,000-file folder, fast", fast, "mdir -b");
  qrnbench::forScale("browse 10,000-file folder, percent", perc, "mdir -b");
  (void)system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_BrowseList)->Unit(benchmark::kSecond)->Iterations(1);
}
