// Recovery of a ~500 MB tree (6 folders of 60 files from 4 KiB to 4 MiB) from
// an ext4 and an NTFS volume by the program, beside debugfs rdump and
// tsk_recover -e on the same image in the same run, both read warm; prints
// "time ratio program/peer = X" (goal: 1.0 or better), five runs of each in
// turns.  Every saved tree is compared with the source, so a fast wrong
// save fails its row.
#include "bench_whole.h"

#include <string>

namespace
{
std::string dir;

std::string quarn(const std::string &image, const std::string &out)
{
  return qrnbench::program() + " -d- -b -w- -B- -Q -E:i 'im -R " + image + "#browse /#recover " + out + " * -r'";
}

void recoverRow(const char *what, const std::string &image, const std::string &peerCmd, const char *peer)
{
  (void)qrnbench::run("cat " + image + " >/dev/null", false, dir);
  std::string    same = "diff -r -q -x lost+found src ";
  qrnbench::Pair t    = qrnbench::alternate({quarn(image, "ours"), nullptr, same + "ours"},
                                            {peerCmd, nullptr, same + "theirs"}, dir, "rm -rf ours theirs && sync");

  (void)qrnbench::report(what, t, peer);
  (void)qrnbench::run("rm -rf ours theirs", false, dir);
}
}

int main()
{
  qrnbench::Scratch scratch("recover");

  if (!scratch.ok())
  {
    return 1;
  }
  dir = scratch.path();
  // 6 folders of 60 files: sizes cycle through 4 KiB .. 4 MiB, about 500 MB.
  qrnbench::check(qrnbench::run("for d in $(seq 1 6); do mkdir -p src/d$d/sub; for f in $(seq 1 60); do "
                                "s=$(( (f % 4 == 0) ? 4194304 : (f % 4 == 1) ? 1048576 : (f % 4 == 2) ? 262144 : 4096 )); "
                                "head -c $s /dev/urandom > src/d$d/sub/f$f.bin; done; done && "
                                "mke2fs -q -F -t ext4 -d src ext4.img 1G",
                                false, dir)
                    .ok,
                  "making the ext4 volume");
  recoverRow("recover 500 MB tree, ext4", "ext4.img", "mkdir theirs && debugfs -R 'rdump / theirs' ext4.img",
             "debugfs rdump");
  qrnbench::check(qrnbench::run("truncate -s 1G ntfs.img && mkntfs -F -f -q ntfs.img && mkdir -p mnt && "
                                "ntfs-3g ntfs.img mnt && { cp -r src/. mnt/; r=$?; umount mnt; exit $r; }",
                                false, dir)
                    .ok,
                  "making the NTFS volume");
  recoverRow("recover 500 MB tree, NTFS", "ntfs.img", "mkdir theirs && tsk_recover -e ntfs.img theirs", "tsk_recover -e");
  return qrnbench::exitStatus();
}
