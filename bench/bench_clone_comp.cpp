// Clone and compare of two 1 GiB image disks by the program, beside dd and
// cmp on the same images in the same run (the clone should reach dd's time,
// the compare cmp's; a smart clone of a disk whose partitions cover a tenth
// of it about a tenth of the full clone's time).
#include "bench_whole.h"

#include <algorithm>
#include <string>

namespace
{
std::string dir;

std::string quarn(const std::string &commands)
{
  return qrnbench::program() + " -d- -b -w- -B- -Q 'attach -i:a.img#attach -i:b.img#" + commands + "'";
}

// Each clone row starts from a target unlike the source, so that a clone
// that wrote nothing fails the cmp that follows it; five runs on each side
// in turn with the median and the spread: one run of 1 GiB swings by a
// tenth with the writeback the run before left.
void cloneRow(const char *what, const std::string &ours, const char *peer, const std::string &theirs)
{
  std::string spoil = "dd if=/dev/zero of=b.img bs=1M count=1 conv=notrunc status=none";
  std::string same  = "cmp -s a.img b.img";

  qrnbench::report(what, qrnbench::alternate({ours, nullptr, same}, {theirs, nullptr, same}, dir, spoil), peer);
}
}

int main()
{
  qrnbench::Scratch scratch("qrnclonebench");

  if (!qrnbench::check(scratch.ok() && !qrnbench::program().empty(), "scratch folder or program"))
  {
    return 1;
  }
  dir = scratch.path();
  // The target is written whole first: into a sparse file the first row
  // alone would pay for allocating its blocks.
  if (!qrnbench::check(qrnbench::run("head -c 1G /dev/urandom > a.img && head -c 1G /dev/zero > b.img && cat a.img b.img > "
                                     "/dev/null",
                                     false, dir)
                         .ok,
                       "image set-up"))
  {
    return 1;
  }
  std::string dd = "dd if=a.img of=b.img bs=4M conv=notrunc";

  cloneRow("clone, 256 KiB passes", quarn("clone -d:1 -D:2 -B -X"), "dd bs=4M", dd);
  cloneRow("clone, 64 MiB passes", quarn("clone -d:1 -D:2 -B -X -b:131072"), "dd bs=4M", dd);
  // The images are the same after the clones: both must say so.
  qrnbench::report("compare, 256 KiB passes",
                   qrnbench::alternate({quarn("comp -d:1 -D:2"), nullptr, ""}, {"cmp a.img b.img", nullptr, ""}, dir),
                   "cmp");

  // partitions over a tenth of the disk: the smart clone leaves the rest
  qrnbench::check(qrnbench::run("printf 'start=2048, size=104858, type=83\\n' | sfdisk -q a.img", false, dir).ok,
                  "sfdisk");
  qrnbench::row("smart clone, a tenth in use", quarn("clone -d:1 -D:2 -B -X -S"), "full clone",
                quarn("clone -d:1 -D:2 -B -X"), qrnbench::Output::ignored, dir);
  return qrnbench::exitStatus();
}
