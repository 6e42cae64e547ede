// The APFS object scan: "dump *" over a 1 GiB container mkapfs made, beside
// cat reading the same image in the same run (the scan reads every block
// once, so the ratio shows what the checksums cost), and Fletcher-64 over
// a buffer in memory, which should reach 1 GB/s or more.
#include "fs/apfs/apfs_mode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
std::string dir;

double timed(const std::string &cmd)
{
  auto t0 = std::chrono::steady_clock::now();

  if (system(("cd " + dir + " && " + cmd + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}

int main()
{
  char tmpl[] = "/tmp/qrnapfsbench.XXXXXX";

  if (mkdtemp(tmpl) == nullptr)
  {
    return 1;
  }
  dir = tmpl;
  (void)timed("truncate -s 1G a.img && mkapfs -L BENCH a.img && cat a.img > /dev/null");
  double cat  = timed("cat a.img > /dev/null");
  // The scan ends with the failing read past the container's end.
  double scan = timed(std::string(QRN_BIN_DIR) + "/qrnlinx -d- -b -w- -B- -Q 'im a.img#dump *'; true");

  printf("%-34s %8.3f s   %-6s %8.3f s   ratio %5.2f\n", "dump * over 1 GiB", scan, "cat", cat,
         (scan > 0) ? cat / scan : 0.0);

  std::vector<ULONG> words(64 << 20 >> 2, 0x12345678);
  ULN64              sink = 0;
  auto               t0   = std::chrono::steady_clock::now();

  for (int i = 0; i < 16; i++)
  {
    sink += qrnApfsFletcher64(words.data(), (ULONG)words.size(), sink);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  printf("%-34s %8.3f GB/s   (checksum %llx)\n", "Fletcher-64 in memory", 16.0 * (64 << 20) / secs / 1e9,
         (unsigned long long)sink);
  (void)timed("rm -f a.img");
  rmdir(tmpl);
  return 0;
}
