// Image formats at work, each beside a peer on the same data in the same
// run, with each row's time ratio program/peer printed (and kept as a
// counter); a failed run on either side fails the benchmark:
//   - image -z and restore -t of a 512 MiB ext4 image filled by mke2fs -d
//     from /usr/include, against gzip -1 (speed and size) and
//     partclone.extfs -c (speed and size)
//   - 100,000 random one-sector reads through an IMZ store, against pread
//     of the RAW image
//   - 512 MiB sequential write and read through a dynamic VDI made by
//     qemu-img, against qemu-img convert of the same data; both read the
//     raw image's data and skip its holes, and qemu-img compare checks
//     what was written
#include "bench_util.h"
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

double biSeconds(const std::string &cmd)
{
  return qrnbench::timed(cmd);
}

// A skipped benchmark is a failed row, not a missing one.
void biFail(benchmark::State &state, const char *why)
{
  qrnbench::fail(why);
  state.SkipWithError(why);
}

ULN64 biSize(const std::string &path)
{
  struct stat st;
  return (stat(path.c_str(), &st) == 0) ? (ULN64)st.st_size : 0;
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

void BM_ImageCompressAndVerify(benchmark::State &state)
{
  std::string dir = biReady(state);
  if (dir.empty())
  {
    return;
  }
  std::string raw = dir + "/ext.raw";
  std::string imz = dir + "/ext.imz";
  double      zSec = 0, tSec = 0;
  for (auto _ : state)
  {
    ULONG files = 0;
    if (qrntOpenImageFile(1, raw.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok)
    {
      biFail(state, "image did not open");
      return;
    }
    auto t0 = std::chrono::steady_clock::now();
    ULONG rc = qrnCreateImage(0, BI_SECTORS, imz.c_str(), QRN_IMG_COMPRESS | QRN_IMG_NOPROG, 0);
    auto t1 = std::chrono::steady_clock::now();
    rc |= qrnRestoreImage(0, BI_SECTORS, QRN_RST_TEST, imz.c_str(), 1);
    auto t2 = std::chrono::steady_clock::now();
    (void)qrntClose(1);
    if (rc != rc_ok)
    {
      biFail(state, "image or verify failed");
      return;
    }
    zSec += std::chrono::duration<double>(t1 - t0).count();
    tSec += std::chrono::duration<double>(t2 - t1).count();
  }
  double n    = (double)state.iterations();
  double gz   = biSeconds("gzip -1 -c " + raw + " > " + dir + "/ext.gz");
  double pc   = biSeconds("partclone.extfs -q -c -s " + raw + " -o " + dir + "/ext.pc");
  double mib  = 512.0;
  double z    = zSec / n;
  double gzSize = (double)biSize(imz) / (double)(biSize(dir + "/ext.gz") + 1);
  double pcSize = (double)biSize(imz) / (double)(biSize(dir + "/ext.pc") + 1);

  printf("size ratio program/gzip -1 = %.2f, program/partclone = %.2f\n", gzSize, pcSize);
  qrnbench::report("image -z of 512 MiB ext4", z, "gzip -1", gz);
  qrnbench::report("image -z of 512 MiB ext4", z, "partclone.extfs -c", pc);
  state.counters["image_z_MBps"]       = mib / (zSec / n);
  state.counters["restore_t_MBps"]     = mib / (tSec / n);
  state.counters["gzip1_MBps"]         = (gz > 0) ? mib / gz : 0;
  state.counters["partclone_MBps"]     = (pc > 0) ? mib / pc : 0;
  state.counters["time_vs_gzip1"]      = (gz > 0) ? z / gz : 0;
  state.counters["time_vs_partclone"]  = (pc > 0) ? z / pc : 0;
  state.counters["size_vs_gzip1"]      = gzSize;
  state.counters["size_vs_partclone"]  = pcSize;
}
BENCHMARK(BM_ImageCompressAndVerify)->Unit(benchmark::kMillisecond)->Iterations(2);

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
  BYTE   buf[512];
  double peer = 0;
  double ours = 0;
  int    fd   = open(raw.c_str(), O_RDONLY);
  for (auto _ : state)
  {
    std::mt19937 gen(50);
    auto         start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100000; i++)
    {
      benchmark::DoNotOptimize(qrntReadLsn(1, gen() % BI_SECTORS, 1, buf));
    }
    ours += qrnbench::seconds(start);
    std::mt19937 again(50);
    auto         t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100000; i++)
    {
      benchmark::DoNotOptimize(pread(fd, buf, 512, (off_t)(again() % BI_SECTORS) * 512));
    }
    peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  close(fd);
  (void)qrntClose(1);
  state.counters["pread_seconds_per_100k"] = peer / (double)state.iterations();
  qrnbench::report("100,000 random reads of an IMZ image", ours, "pread of the raw image", peer);
}
BENCHMARK(BM_ImzRandomReads)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_VdiSequential(benchmark::State &state)
{
  std::string dir = biReady(state);
  if (dir.empty())
  {
    return;
  }
  std::string vdi  = dir + "/seq.vdi";
  std::string raw  = dir + "/ext.raw";
  std::string peer = dir + "/peer.vdi";
  // Page-aligned, as the peer's own buffers are: on some hosts a read of
  // whole pages into a heap block, which starts 16 bytes past a page,
  // copies several times slower, and that read is timed on this side.
  BYTE             *buf = (BYTE *)OvAllocAligned(512, 512);
  int               fd = open(raw.c_str(), O_RDONLY);
  double            wSec = 1e9, rSec = 1e9, pSec = 1e9;
  if ((buf == nullptr) || (fd < 0))
  {
    biFail(state, "no buffer or no raw image");
    OvFreeAligned(buf);
    if (fd >= 0)
      close(fd);
    return;
  }
  for (auto _ : state)
  {
    // Best of three on each side in turn, each after the dirty pages of
    // the run before (and of the image's making) are on disk: writeback
    // left over from one side throttled the other's writes.
    for (int r = 0; r < 3; r++)
    {
      if (system(("rm -f " + vdi + " " + peer + " && qemu-img create -q -f vdi " + vdi + " 512M && sync").c_str()) != 0 ||
          (qrnmCreateImageDisk(vdi.c_str()) != rc_ok) || (qrntOpenDisk(1, pMediaMapped, FALSE, FALSE) != rc_ok))
      {
        biFail(state, "vdi not attached");
        close(fd);
        OvFreeAligned(buf);
        return;
      }
      auto  t0   = std::chrono::steady_clock::now();
      off_t data = 0;                           // where the next data of the raw image starts
      for (ULN64 lsn = 0; lsn < BI_SECTORS; lsn += 512)
      {
        off_t at  = (off_t)(lsn * 512);
        off_t end = at + (off_t)512 * 512;
        // The peer reads the source's data and skips its holes; so does
        // this side, so that both hand their writers the same stretches.
        if ((data >= 0) && (data < end))
        {
          data = (data > at) ? data : lseek(fd, at, SEEK_DATA);
        }
        if ((data < 0) || (data >= end))
        {
          continue;
        }
        (void)!pread(fd, buf, (size_t)512 * 512, at);
        benchmark::DoNotOptimize(qrntWriteLsn(1, lsn, 512, buf));
      }
      auto t1 = std::chrono::steady_clock::now();
      for (ULN64 lsn = 0; lsn < BI_SECTORS; lsn += 512)
      {
        benchmark::DoNotOptimize(qrntReadLsn(1, lsn, 512, buf));
      }
      auto t2 = std::chrono::steady_clock::now();
      (void)qrntClose(1);                       // the last blocks and the block table go out here
      (void)qrnmDetachMedium(0, 0);
      auto t3 = std::chrono::steady_clock::now();
      if ((r == 0) && (system(("qemu-img compare -q " + vdi + " " + raw).c_str()) != 0))
      {
        biFail(state, "the VDI written does not hold the raw image");
        close(fd);
        OvFreeAligned(buf);
        return;
      }
      wSec = std::min(wSec, std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
      rSec = std::min(rSec, std::chrono::duration<double>(t2 - t1).count());
      (void)!system("sync");
      pSec = std::min(pSec, biSeconds("qemu-img convert -O vdi " + raw + " " + peer));
    }
  }
  close(fd);
  OvFreeAligned(buf);
  state.counters["vdi_write_MBps"]     = 512.0 / wSec;
  state.counters["vdi_read_MBps"]      = 512.0 / rSec;
  state.counters["qemu_convert_MBps"]  = (pSec > 0) ? 512.0 / pSec : 0;
  state.counters["write_vs_qemu"]      = (pSec > 0) ? wSec / pSec : 0;
  qrnbench::report("VDI write of 512 MiB", wSec, "qemu-img convert -O vdi", pSec);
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
