// FAT directory work on a FAT32 volume of 100,000 files in 1,000
// directories (one mcopy -s): the lookup-table build and the walk of the
// whole tree beside fsck.fat -n and mdir -/ -b on the same image, and the
// allocation map over 2 million clusters beside fsck.fat -n, each figure
// the program's run with the command less its run without it; and the path
// search of a file in the largest directory beside mdir looking up the same
// path, each a whole run, best of five.
#include "bench/bench_volume.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
using qrnbench::quarn;
using qrnbench::report;
using qrnbench::timedQuiet;

}  // namespace

int main(int, char **argv)
{
  (void)argv;
  std::string dir  = qrnbench::scratchDir("qrnfatbench");

  if (qrnbench::program().empty() || dir.empty())
  {
    return 1;
  }
  std::string tree = dir + "/tree";
  std::string img  = dir + "/tree.img";
  std::string map  = dir + "/map.img";

  // 999 directories of 100 files and one of 100 files more.
  std::string make = "mkdir -p " + tree + " && cd " + tree +
                     " && for d in $(seq 1 1000); do mkdir d$d; done"
                     " && for d in $(seq 1 999); do (cd d$d && seq 1 100 | sed 's/^/f/' | xargs touch); done"
                     " && (cd d1000 && seq 1 200 | sed 's/^/f/' | xargs touch)"
                     " && for f in d1/f1 d500/f7 d1000/f200; do head -c 5000 /dev/urandom > $f; done"
                     " && mkfs.fat -C -F 32 " + img + " 1048576 >/dev/null"
                     " && MTOOLS_SKIP_CHECK=1 mcopy -s -i " + img + " " + tree + "/* ::/"
                     " && mkfs.fat -C -F 32 -s 1 " + map + " 2200000 >/dev/null";

  if (system(make.c_str()) != 0)
  {
    (void)system(("rm -rf " + dir).c_str());
    return 1;
  }
  std::string mdir = "MTOOLS_SKIP_CHECK=1 mdir -/ -b -i " + img + " ::";

  report("slt build", quarn("-R-", img, "slt"), "fsck.fat -n", timedQuiet("fsck.fat -n " + img));
  report("dirfind of the whole tree", quarn("-R-", img, "dirfind"), "mdir -/ -b", timedQuiet(mdir));
  // One path takes less than the spread of a start-up: the rows above
  // subtract an open-only run, which left this one at or below zero.
  std::string find = qrnbench::program() + " -d- -w- -b -Q \"im -R " + img + " -q#findpath /d1000/f200\"";
  std::string look = "MTOOLS_SKIP_CHECK=1 mdir -b -i " + img + " ::/d1000/f200";
  double      ours = 1e9, theirs = 1e9;

  for (int r = 0; r < 5; r++)
  {
    qrnbench::Run a = qrnbench::run(find, true);
    qrnbench::Run b = qrnbench::run(look, true);

    qrnbench::check(a.ok, find);
    qrnbench::check(b.ok && (b.output.find("f200") != std::string::npos), look);
    ours   = std::min(ours, a.seconds);
    theirs = std::min(theirs, b.seconds);
  }
  report("path to a file in the largest dir", ours, "mdir of the path", theirs);
  report("alloc over 2 million clusters", quarn("-R-", map, "alloc"), "fsck.fat -n", timedQuiet("fsck.fat -n " + map));
  (void)system(("rm -rf " + dir).c_str());
  return qrnbench::exitStatus();
}
