// The APFS object scan: "dump *" over a 1 GiB container mkapfs made, beside
// cat reading the same image in the same run (the scan reads every block
// once, so the ratio shows what the checksums cost), and Fletcher-64 over
// a buffer in memory, which should reach 1 GB/s or more.
#include "bench_util.h"
#include "fs/apfs/apfs_mode.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main()
{
  qrnbench::Scratch dir("qrnapfsbench");

  if (!qrnbench::check(dir.ok() && !qrnbench::program().empty(), "scratch folder or program") ||
      !qrnbench::check(qrnbench::run("truncate -s 1G a.img && mkapfs -L BENCH a.img && cat a.img > /dev/null", false,
                                     dir.path())
                         .ok,
                       "image set-up"))
  {
    return 1;
  }
  // The scan ends with the failing read past the container's end, so its
  // exit status says nothing: what it printed has to show the objects.
  qrnbench::Run scan =
    qrnbench::run(qrnbench::program() + " -d- -b -w- -B- -Q 'im a.img#dump *'; true", true, dir.path());
  double        cat  = qrnbench::timed("cat a.img", dir.path());

  qrnbench::check(scan.output.size() > 1000, "dump * printed next to nothing");
  qrnbench::report("dump * over 1 GiB", scan.seconds, "cat", cat);

  std::vector<ULONG> words(64 << 20 >> 2, 0x12345678);
  ULN64              sink = 0;
  auto               t0   = std::chrono::steady_clock::now();

  for (int i = 0; i < 16; i++)
  {
    sink += qrnApfsFletcher64(words.data(), (ULONG)words.size(), sink);
  }
  double secs = qrnbench::seconds(t0);

  printf("%-34s %8.3f GB/s   (checksum %llx)\n", "Fletcher-64 in memory", 16.0 * (64 << 20) / secs / 1e9,
         (unsigned long long)sink);
  return qrnbench::exitStatus();
}
