// Image formats at work, each beside a peer on the same data in the same
// run, five runs of each side in turns with median and spread, each
// side's result checked after every run; a failed run on either side
// fails the benchmark:
//   - the program's image -z (with its verify) of a 512 MiB ext4 image
//     filled by mke2fs -d from /usr/include, shown for scale beside gzip -1
//     and partclone.extfs -c: the volume is mostly empty, so the figures
//     measure zero runs and the peers do other work (bench_mixed_whole
//     holds the dense-text row against gzip -1)
//   - 100,000 random one-sector reads through an IMZ store, against pread
//     of the RAW image, both in process
//   - the program's clone of that image into an empty dynamic VDI made by
//     qemu-img, against qemu-img convert of the same data, both whole
//     processes, and qemu-img compare checks what each wrote
#include "bench_whole.h"
#include "image/imgcmd.h"
#include "image/imzformat.h"
#include "image/imzrestore.h"
#include "image/imzwrite.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/mediamap.h"
#include "store/imgdisk.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr ULN64 BI_SECTORS = (512ULL << 20) / 512;

std::string biDir()
{
  static std::string dir;
  if (dir.empty())
  {
    std::string tmplPath = qrnbench::scratchRoot() + "/qrnbenchimg.XXXXXX";
    char       *tmpl     = tmplPath.data();
    if (mkdtemp(tmpl) == nullptr)
    {
      return "";
    }
    dir = tmpl;
    std::string cmd = "cd " + dir + " && truncate -s 512M ext.raw && mke2fs -q -F -t ext4 -d /usr/include ext.raw "
                      ">/dev/null 2>&1; cat ext.raw > /dev/null";
    if (system(cmd.c_str()) != 0)
    {
      dir.clear();
    }
    atexit([] { (void)!system(("rm -rf " + dir).c_str()); });
  }
  return dir;
}

// A skipped benchmark is a failed row, not a missing one.
void biFail(benchmark::State &state, const char *why)
{
  qrnbench::fail(why);
  state.SkipWithError(why);
}

void biSetUp()
{
  static bool ready = false;
  if (!ready)
  {
    OvScreenState(1);
    qrnImageInit();
    qrntInitStoreInfo();
    qrna->batch = 1;
    (void)qrntSetDefaultStore(1);
    ready = true;
  }
}

// The folder with the ext4 image and the program's state set up, or ""
// with the benchmark skipped.
std::string biReady(benchmark::State &state)
{
  std::string dir = biDir();
  if (dir.empty())
  {
    biFail(state, "no ext4 image");
    return "";
  }
  biSetUp();
  return dir;
}

std::string biQuarn(const std::string &commands)
{
  return qrnbench::program() + " -d- -b -w- -B- -Q \"" + commands + "\"";
}

// The size of a file the next run's preparation removes, kept beside it.
std::string keep(const std::string &file)
{
  return "stat -c %s " + file + " > " + file + ".size";
}

double kept(const std::string &dir, const std::string &file)
{
  FILE  *f    = fopen((dir + "/" + file + ".size").c_str(), "r");
  double size = 0;

  if (f != nullptr)
  {
    if (fscanf(f, "%lf", &size) != 1)
    {
      size = 0;
    }
    fclose(f);
  }
  return size;
}

void BM_ImageCompressAndVerify(benchmark::State &state)
{
  std::string dir = biReady(state);
  if (dir.empty())
  {
    return;
  }
  std::string    prep    = "rm -f ext.imz ext.gz ext.pc && sync";
  std::string    restore = biQuarn("attach -i:ext.raw#disk 1#restore ext -c") +
                        " | grep -q 'The imagefile and selected-object are identical'";
  qrnbench::Pair gz, pc;
  for (auto _ : state)
  {
    qrnbench::WholeSide ours = {biQuarn("im -R ext.raw#image ext -z"), nullptr, restore + " && " + keep("ext.imz")};

    gz = qrnbench::alternate(ours, {"gzip -1 -c ext.raw > ext.gz", nullptr, "gzip -dc ext.gz | cmp -s - ext.raw && " + keep("ext.gz")}, dir,
                             prep);
    printf("size ratio program/gzip -1 = %.2f\n",
           kept(dir, "ext.imz") / (kept(dir, "ext.gz") + 1));
    qrnbench::forScale("image -z of 512 MiB ext4", gz, "gzip -1");
    pc = qrnbench::alternate(ours, {"partclone.extfs -q -c -s ext.raw -o ext.pc", nullptr, "test -s ext.pc && " + keep("ext.pc")}, dir,
                             prep);
    printf("size ratio program/partclone = %.2f\n",
           kept(dir, "ext.imz") / (kept(dir, "ext.pc") + 1));
    qrnbench::forScale("image -z of 512 MiB ext4", pc, "partclone.extfs -c");
  }
  double mib = 512.0;
  if (gz.ok && pc.ok)
  {
    state.counters["image_z_MBps"]   = mib / gz.ours.median();
    state.counters["gzip1_MBps"]     = mib / gz.theirs.median();
    state.counters["partclone_MBps"] = mib / pc.theirs.median();
  }
}
BENCHMARK(BM_ImageCompressAndVerify)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImzRandomReads(benchmark::State &state)
{
  std::string dir = biReady(state);
  if (dir.empty())
  {
    return;
  }
  std::string raw = dir + "/ext.raw";
  std::string imz = dir + "/rand.imz";
  ULONG       files = 0;
  if ((qrntOpenImageFile(1, raw.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok) ||
      (qrnCreateImage(0, BI_SECTORS, imz.c_str(), QRN_IMG_COMPRESS | QRN_IMG_NOPROG, 0) != rc_ok))
  {
    biFail(state, "image not made");
    return;
  }
  (void)qrntClose(1);
  if (qrntOpenImageFile(1, imz.c_str(), FALSE, FALSE, FALSE, &files) != rc_ok)
  {
    biFail(state, "imz did not open");
    return;
  }
  BYTE           buf[512];
  qrnbench::Pair t;
  int            fd = open(raw.c_str(), O_RDONLY);
  for (auto _ : state)
  {
    for (int r = 0; r < qrnbench::WHOLE_RUNS; r++)
    {
      std::mt19937 gen(50);
      auto         start = std::chrono::steady_clock::now();
      for (int i = 0; i < 100000; i++)
      {
        benchmark::DoNotOptimize(qrntReadLsn(1, gen() % BI_SECTORS, 1, buf));
      }
      t.ours.times.push_back(qrnbench::seconds(start));
      std::mt19937 again(50);
      auto         t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 100000; i++)
      {
        benchmark::DoNotOptimize(pread(fd, buf, 512, (off_t)(again() % BI_SECTORS) * 512));
      }
      t.theirs.times.push_back(qrnbench::seconds(t0));
    }
  }
  close(fd);
  (void)qrntClose(1);
  t.ok                                     = fd >= 0;
  state.counters["pread_seconds_per_100k"] = t.theirs.median();
  qrnbench::report("100,000 random reads of an IMZ image", t, "pread of the raw image");
}
BENCHMARK(BM_ImzRandomReads)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_VdiSequential(benchmark::State &state)
{
  std::string dir = biReady(state);
  if (dir.empty())
  {
    return;
  }
  // the empty VDI the program writes into is made untimed, by the same tool
  std::string    prep = "rm -f seq.vdi peer.vdi && qemu-img create -q -f vdi seq.vdi 512M && sync";
  qrnbench::Pair t;
  for (auto _ : state)
  {
    t = qrnbench::alternate({biQuarn("attach -i:ext.raw#attach -i:seq.vdi#clone -d:1 -D:2 -B -X"), nullptr,
                             "qemu-img compare -q seq.vdi ext.raw"},
                            {"qemu-img convert -O vdi ext.raw peer.vdi", nullptr, "qemu-img compare -q peer.vdi ext.raw"},
                            dir, prep);
  }
  if (t.ok)
  {
    state.counters["vdi_write_MBps"]    = 512.0 / t.ours.median();
    state.counters["qemu_convert_MBps"] = 512.0 / t.theirs.median();
  }
  qrnbench::report("VDI write of 512 MiB", t, "qemu-img convert -O vdi");
}
BENCHMARK(BM_VdiSequential)->Unit(benchmark::kMillisecond)->Iterations(1);
}

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return qrnbench::exitStatus();
}
