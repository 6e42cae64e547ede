// Recovery of a ~500 MB tree (6 folders of 60 files from 4 KiB to 4 MiB) from
// an ext4 and an NTFS volume by the program, beside debugfs rdump and
// tsk_recover -e on the same image in the same run, both read warm; prints
// the times and "time ratio program/peer = X" (goal: 1.0 or better).  The
// saved trees are compared with the source, so a fast wrong save shows.
#include "bench_shell.h"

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

std::string quarn(const std::string &image, const std::string &out)
{
  return std::string(QRN_BIN_DIR) + "/qrnlinx -d- -b -w- -B- -Q -E:i 'im -R " + image + "#browse /#recover " + out +
         " * -r'";
}

void report(const char *what, const std::string &image, const std::string &peerCmd, const char *peer)
{
  (void)timed("cat " + image + " >/dev/null");
  double theirs = timed(peerCmd);
  double ours   = timed(quarn(image, "ours"));
  bool   same   = system(("cd " + dir + " && diff -r -q -x lost+found src ours >/dev/null 2>&1").c_str()) == 0;

  printf("%-6s program %8.3f s   %-12s %8.3f s   time ratio program/peer = %.2f%s\n", what, ours, peer, theirs,
         (theirs > 0) ? ours / theirs : 0.0, same ? "" : "   (saved tree differs from the source)");
  (void)timed("rm -rf ours theirs");
}
}

int main()
{
  char tmpl[] = "/tmp/qrnrecoverbench.XXXXXX";

  if (mkdtemp(tmpl) == nullptr)
  {
    return 1;
  }
  dir = tmpl;
  // 6 folders of 60 files: sizes cycle through 4 KiB .. 4 MiB, about 500 MB.
  (void)timed("for d in $(seq 1 6); do mkdir -p src/d$d/sub; for f in $(seq 1 60); do "
              "s=$(( (f % 4 == 0) ? 4194304 : (f % 4 == 1) ? 1048576 : (f % 4 == 2) ? 262144 : 4096 )); "
              "head -c $s /dev/urandom > src/d$d/sub/f$f.bin; done; done");
  (void)timed("mke2fs -q -F -t ext4 -d src ext4.img 1G");
  report("ext4", "ext4.img", "mkdir theirs && debugfs -R 'rdump / theirs' ext4.img", "debugfs");
  (void)timed("{ truncate -s 1G ntfs.img && mkntfs -F -f -q ntfs.img && mkdir -p mnt && ntfs-3g ntfs.img mnt && "
              "{ cp -r src/. mnt/; umount mnt; }; } 2>/dev/null");
  report("ntfs", "ntfs.img", "mkdir theirs && tsk_recover -e ntfs.img theirs", "tsk_recover");
  (void)timed("rm -rf src ext4.img ntfs.img mnt");
  rmdir(tmpl);
  return 0;
}
