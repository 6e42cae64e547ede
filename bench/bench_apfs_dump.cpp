// The APFS object scan: "dump *" over a 1 GiB container mkapfs made, beside
// the same decoding done plainly here (the image read 1 MiB at a time and
// every block's Fletcher-64 checked, written apart from the program's), in
// the same run, five runs of each in turns with the median and the spread;
// both must find the same number of valid objects.  The program's whole
// process against the decoding alone in process is for scale.  Then Fletcher-64 over a buffer in memory, which should reach
// 1 GB/s or more.
#include "bench_whole.h"
#include "fs/apfs/apfs_mode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t BLOCK = 4096;        // mkapfs's block size

// TRUE when the block's stored checksum is the Fletcher-64 of the rest.
bool validBlock(const BYTE *b)
{
  ULN64 stored;

  memcpy(&stored, b, 8);
  if ((stored == 0) || (stored == ~0ULL))
  {
    return false;
  }
  ULN64 s1 = 0, s2 = 0;

  // 1022 words keep both sums far below 2^64: one reduction at the end.
  for (size_t i = 8; i < BLOCK; i += 4)
  {
    ULONG w;

    memcpy(&w, b + i, 4);
    s1 += w;
    s2 += s1;
  }
  s1 %= 0xFFFFFFFF;
  s2 %= 0xFFFFFFFF;
  ULN64 c1 = 0xFFFFFFFF - (s1 + s2) % 0xFFFFFFFF;
  ULN64 c2 = 0xFFFFFFFF - (s1 + c1) % 0xFFFFFFFF;

  return stored == ((c2 << 32) | c1);
}

// Valid objects in the image, -1 when it cannot be read.
long long plainScan(const std::string &path)
{
  int fd = open(path.c_str(), O_RDONLY);

  if (fd < 0)
  {
    return -1;
  }
  std::vector<BYTE> piece(256 * BLOCK);
  long long         valid = 0;
  off_t             at    = 0;
  ssize_t           got;

  while ((got = pread(fd, piece.data(), piece.size(), at)) > 0)
  {
    for (size_t i = 0; i + BLOCK <= (size_t)got; i += BLOCK)
    {
      valid += validBlock(piece.data() + i) ? 1 : 0;
    }
    at += got;
  }
  close(fd);
  return (got < 0) ? -1 : valid;
}
} // namespace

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
  qrnbench::Pair row;
  std::string    output;
  long long      valid = -1;

  for (int i = 0; i < qrnbench::WHOLE_RUNS; i++)
  {
    // The scan ends with the failing read past the container's end, so its
    // exit status says nothing: what it printed has to show the objects.
    qrnbench::Run scan =
      qrnbench::run(qrnbench::program() + " -d- -b -w- -B- -Q 'im a.img#dump *'; true", true, dir.path());
    auto          t0 = std::chrono::steady_clock::now();
    long long     n  = plainScan(dir.path() + "/a.img");

    row.theirs.times.push_back(qrnbench::seconds(t0));
    row.ours.times.push_back(scan.seconds);
    output = scan.output;
    valid  = n;
  }
  char expect[96];

  snprintf(expect, sizeof(expect), "Recognized blocks dumped: %lld, last block analysed: ", valid);
  qrnbench::check(valid > 0, "the plain scan found no valid object");
  qrnbench::check(output.find(expect) != std::string::npos, std::string("dump * did not report ") + expect);
  printf("valid objects: %lld\n", valid);
  // the program's whole run against the decoding alone, in process here
  row.ok = true;
  qrnbench::forScale("dump * over 1 GiB", row, "plain checksum scan");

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
