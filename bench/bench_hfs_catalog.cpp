// The HFS+ catalog walks: "folder 0" over a catalog of 10,000 files and the
// browse of every folder, beside fls -r reading the same volume in the same
// run, with the ratio of the times.
#include "bench_util.h"

#include <cstdio>
#include <string>

int main()
{
  qrnbench::Scratch scratch("qrnhfsbench");

  if (!qrnbench::check(scratch.ok() && !qrnbench::program().empty(), "scratch folder or program"))
  {
    return 1;
  }
  std::string dir = scratch.path();
  std::string qrn = qrnbench::program() + " -d- -b -w- -B- -Q -a- ";
  std::string browse[10];

  // Ten folders per run keep each command line short.
  for (int f = 0; f < 100; f++)
  {
    browse[f / 10] += "#browse /f" + std::to_string(f);
  }
  bool made = qrnbench::run("mkdir tree && cd tree && for f in $(seq 0 99); do mkdir f$f && (cd f$f && seq 1 100 | "
                            "xargs touch); done && cd .. && xorriso -as mkisofs -hfsplus -R -V BENCH -o b.iso tree",
                            false, dir)
                .ok &&
              // The volume starts where the map's Apple_HFS entry says.
              qrnbench::run("for e in 1 2 3 4 5 6; do n=$(dd if=b.iso bs=1 skip=$((e*512+48)) count=9 2>/dev/null); "
                            "[ \"$n\" = Apple_HFS ] && s=$(printf %d 0x$(xxd -p -s $((e*512+8)) -l 4 b.iso)); done; "
                            "dd if=b.iso of=b.img bs=512 skip=$s status=none",
                            false, dir)
                .ok;

  if (!qrnbench::check(made, "image set-up"))
  {
    return 1;
  }
  qrnbench::row("folder 0, 10,000 files", qrn + "'im b.img#folder 0'", "fls -r", "fls -r -f hfs b.img",
                qrnbench::Output::ignored, dir);

  double all = 0;
  for (const auto &b : browse)
  {
    all += qrnbench::timed(qrn + "'im b.img" + b + "'", dir);
  }
  double fls = qrnbench::timed("fls -r -f hfs b.img", dir);

  qrnbench::report("browse of 100 folders", all, "fls -r", fls);
  return qrnbench::exitStatus();
}
