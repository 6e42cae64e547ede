// A quick FAT32 FORMAT of a sparse 32 GiB image by the program (one-sector
// writes with verify over the metadata area), beside mkfs.fat -F 32 of the
// same size in the same run; prints both times and the ratio.
#include "bench_shell.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{
std::string dir;

double timed(const std::string &cmd)
{
  return qrnbench::timedIn(dir, cmd);
}
}

int main()
{
  char tmpl[] = "/tmp/qrnfatfmtbench.XXXXXX";

  if (mkdtemp(tmpl) == nullptr)
  {
    return 1;
  }
  dir = tmpl;
  (void)timed("truncate -s 32G q.img && truncate -s 32G m.img");

  double ours   = timed(std::string(QRN_BIN_DIR) + "/qrnlinx -d- -b -w- -B- -Q 'im -R- q.img#fs fat#format -f:32 -B'");
  double theirs = timed("mkfs.fat -F 32 m.img");

  printf("%-34s %8.3f s   %-9s %8.3f s   ratio %5.2f\n", "FAT32 quick format, 32 GiB", ours, "mkfs.fat", theirs,
         (ours > 0) ? theirs / ours : 0.0);
  (void)timed("rm -f q.img m.img");
  rmdir(dir.c_str());
  return 0;
}
