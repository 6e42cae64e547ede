// Clone and compare of two 1 GiB image disks by the program, beside dd and
// cmp on the same images in the same run; prints the times and the ratios
// (the clone should reach at least 80% of dd, the compare 80% of cmp, and a
// smart clone of a disk whose partitions cover a tenth of it about a tenth
// of the full clone's time).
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

std::string quarn(const std::string &commands)
{
  return std::string(QRN_BIN_DIR) + "/qrnlinx -d- -b -w- -B- -Q 'attach -i:a.img#attach -i:b.img#" + commands + "'";
}

void line(const char *what, double ours, const char *peer, double theirs)
{
  printf("%-34s %8.3f s   %-6s %8.3f s   ratio %5.2f\n", what, ours, peer, theirs, (ours > 0) ? theirs / ours : 0.0);
}
}

int main()
{
  char tmpl[] = "/tmp/qrnclonebench.XXXXXX";

  if (mkdtemp(tmpl) == nullptr)
  {
    return 1;
  }
  dir = tmpl;
  (void)timed("head -c 1G /dev/urandom > a.img && truncate -s 1G b.img && cat a.img b.img > /dev/null");

  double dd      = timed("dd if=a.img of=b.img bs=4M conv=notrunc");
  double clone   = timed(quarn("clone -d:1 -D:2 -B -X"));
  double clone64 = timed(quarn("clone -d:1 -D:2 -B -X -b:131072"));
  double cmp     = timed("cmp a.img b.img");
  double comp    = timed(quarn("comp -d:1 -D:2"));

  line("clone, 256 KiB passes", clone, "dd", dd);
  line("clone, 64 MiB passes", clone64, "dd", dd);
  line("compare, 256 KiB passes", comp, "cmp", cmp);

  // partitions over a tenth of the disk: the smart clone leaves the rest
  (void)timed("printf 'start=2048, size=104858, type=83\\n' | sfdisk -q a.img");
  double smart = timed(quarn("clone -d:1 -D:2 -B -X -S"));
  double full  = timed(quarn("clone -d:1 -D:2 -B -X"));

  line("smart clone, a tenth in use", smart, "full", full);
  (void)timed("rm -f a.img b.img");
  rmdir(tmpl);
  return 0;
}
