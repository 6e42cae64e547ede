// A quick FAT32 FORMAT of a sparse 32 GiB image by the program (one-sector
// writes with verify over the metadata area), beside mkfs.fat -F 32 of the
// same size in the same run.
#include "bench_util.h"

#include <string>

int main()
{
  qrnbench::Scratch dir("qrnfatfmtbench");

  if (!qrnbench::check(dir.ok() && !qrnbench::program().empty(), "scratch folder or program"))
  {
    return 1;
  }
  if (!qrnbench::check(qrnbench::run("truncate -s 32G q.img && truncate -s 32G m.img", false, dir.path()).ok,
                       "image set-up"))
  {
    return 1;
  }
  qrnbench::row("FAT32 quick format, 32 GiB",
                qrnbench::program() + " -d- -b -w- -B- -Q 'im -R- q.img#fs fat#format -f:32 -B'", "mkfs.fat -F 32",
                "mkfs.fat -F 32 m.img", qrnbench::Output::ignored, dir.path());
  // both must have left a volume fsck.fat accepts
  qrnbench::check(qrnbench::run("fsck.fat -n q.img", false, dir.path()).ok, "fsck.fat -n of the program's volume");
  qrnbench::check(qrnbench::run("fsck.fat -n m.img", false, dir.path()).ok, "fsck.fat -n of mkfs.fat's volume");
  return qrnbench::exitStatus();
}
