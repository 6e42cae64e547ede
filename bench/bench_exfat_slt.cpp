// exFAT mode on a volume of 10,000 directories and 100,000 files written
// through exfat-fuse: the lookup-table build (the program's slt) and the
// parent-cache build (in process), beside find MOUNT | wc -l on the mount;
// and both views of the allocation map on a 3 TiB volume, beside a dd read
// of its FAT and bitmap.  The program's figures are its run with the
// command less its run without it.
#include "bench/bench_volume.h"
#include "command/command.h"
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_layout.h"
#include "fs/exfat/exfat_mode.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using qrnbench::script;
using qrnbench::quarn;
using qrnbench::report;
using qrnbench::timedQuiet;


// The parent-cache build on the volume, mode set-up left out.
double parentCache(const std::string &img, ULONG *rc)
{
  *rc = rc_cmd_failed;
  if (!qrnbench::openVolume(img, qrnEfatInit, "EFAT", true))
  {
    return 0;
  }
  auto t0 = std::chrono::steady_clock::now();

  *rc      = qrnEfatInitDpCache(0, 0, nullptr, nullptr);
  double t = qrnbench::seconds(t0);

  qrnbench::closeVolume();
  return t;
}
}  // namespace

int main()
{
  std::string dir = qrnbench::scratchDir("qrnexfatslt");

  if (qrnbench::program().empty() || dir.empty())
  {
    return 1;
  }
  std::string img = dir + "/tree.img";
  std::string big = dir + "/big.img";
  std::string mnt = dir + "/mnt";
  // exfat-fuse may still be busy writing back when the script ends: the
  // unmount is tried until the mount is gone.
  std::string mount = "dev=$(losetup -f --show " + img + ")\ntrap 'cd /; for i in $(seq 1 30); do mountpoint -q " + mnt +
                      " || break; umount " + mnt + " 2>/dev/null || sleep 1; done; losetup -d $dev' EXIT\n"
                      "mount.exfat-fuse $dev " + mnt + "\n";

  // 100 directories of 99 subdirectories each, every one with 10 files:
  // 10,000 directories, 100,000 files; the mount is undone in any case.
  script(dir + "/make.sh",
         "set -e\ntruncate -s 1G " + img + "\nmkfs.exfat -c 4K " + img + " >/dev/null\nmkdir -p " + mnt + "\n" + mount +
           "cd " + mnt + "\nfor d in $(seq 1 100); do mkdir d$d; (cd d$d && touch $(seq -f 'g%g' 1 10) && for s in $(seq 1 99); do mkdir s$s;"
           " (cd s$s && touch $(seq -f 'f%g' 1 10) && echo $d.$s > f1); done); done\n");
  // find alone: the mount is timed separately and taken off.
  script(dir + "/mount.sh", "set -e\n" + mount + "ls " + mnt + " >/dev/null\n");
  script(dir + "/find.sh", "set -e\n" + mount + "find " + mnt + " | wc -l\n");
  // The FAT and the bitmap, one read each.
  script(dir + "/fatbitmap.sh",
         "d=$(dump.exfat " + big + ")\nf=$(echo \"$d\" | awk '/FAT Offset/{print $NF}')\n"
         "l=$(echo \"$d\" | awk '/FAT Length/{print $NF}')\nh=$(echo \"$d\" | awk '/Cluster Heap Offset/{print $NF}')\n"
         "c=$(echo \"$d\" | awk '/^Cluster Count/{print $NF}')\n"
         "dd if=" + big + " of=/dev/null bs=1M iflag=skip_bytes,count_bytes skip=$((f * 512)) count=$((l * 512))\n"
         "dd if=" + big + " of=/dev/null bs=1M iflag=skip_bytes,count_bytes skip=$((h * 512)) count=$((c / 8 + 1))\n");
  if (system(("bash " + dir + "/make.sh").c_str()) != 0)
  {
    (void)system(("rm -rf " + dir).c_str());
    return 1;
  }
  double find = timedQuiet("bash " + dir + "/find.sh") - timedQuiet("bash " + dir + "/mount.sh");
  ULONG  rc    = 0;

  report("lookup table, 110,000 entries", quarn("-R", img, "slt"), "find MOUNT | wc -l", find);
  double cache = parentCache(img, &rc);

  printf("(parent cache result %u)\n", (unsigned)rc);
  report("parent cache, 10,000 directories", cache, "find MOUNT | wc -l", find);
  if (system(("truncate -s 3T " + big + " && mkfs.exfat " + big + " >/dev/null").c_str()) == 0)
  {
    double dd = timedQuiet("bash " + dir + "/fatbitmap.sh");

    report("alloc (bitmap view), 3 TiB", quarn("-R", big, "alloc"), "dd of FAT and bitmap", dd);
    report("alloc -f (FAT view), 3 TiB", quarn("-R", big, "alloc -f"), "dd of FAT and bitmap", dd);
  }
  (void)system(("rm -rf " + dir).c_str());
  return qrnbench::exitStatus();
}
