// exFAT mode on a volume of 10,000 directories and 100,000 files written
// through exfat-fuse: the lookup-table build (the program's slt, a whole
// run) and the parent-cache build (in process), shown for scale beside a
// mount and find MOUNT | wc -l, which walks the tree but maps no sector;
// and both views of the allocation map on a 3 TiB volume, beside a dd read
// of its FAT and bitmap, whole runs.  Five runs of each side in turns with
// median and spread, no start-up or mount subtracted.
#include "bench/bench_volume.h"
#include "bench/bench_whole.h"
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

std::string quarn(const std::string &img, const std::string &commands)
{
  return qrnbench::program() + " -d- -w- -b -Q \"im -R " + img + " -q#" + commands + "\"";
}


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
  // 10,000 folders and 100,000 files below the mount, and the mount itself:
  // the count is the last line, after what the mount may print
  auto entries = [](const std::string &text) {
    size_t      end  = text.find_last_not_of("\n");
    size_t      from = (end == std::string::npos) ? std::string::npos : text.rfind('\n', end);
    std::string last = (end == std::string::npos) ? "" : text.substr((from == std::string::npos) ? 0 : from + 1);

    return (strtoul(last.c_str(), nullptr, 10) == 110001) ? "" : "find counted " + last + ", not 110,001";
  };
  // the table's first rows: the allocation bitmap's clusters
  auto           table = [](const std::string &text) { return qrnbench::holds(text, "EFAT_alloc-bitmap.bin"); };
  qrnbench::Pair t     = qrnbench::alternate({quarn(img, "slt"), table, ""}, {"bash " + dir + "/find.sh", entries, ""},
                                             dir);
  ULONG          rc    = 0;

  qrnbench::forScale("lookup table, 110,000 entries", t, "mount, find MOUNT | wc -l");
  double cache = parentCache(img, &rc);

  printf("(parent cache result %u)\n", (unsigned)rc);
  qrnbench::forScale("parent cache, 10,000 directories", cache, "mount, find MOUNT | wc -l",
                     t.ok ? t.theirs.median() : -1);
  if (system(("truncate -s 3T " + big + " && mkfs.exfat " + big + " >/dev/null").c_str()) == 0)
  {
    auto map = [](const std::string &text) { return qrnbench::holds(text, "Unallocated"); };

    t = qrnbench::alternate({quarn(big, "alloc"), map, ""}, {"bash " + dir + "/fatbitmap.sh", nullptr, ""}, dir);
    qrnbench::report("alloc (bitmap view), 3 TiB", t, "dd of FAT and bitmap");
    t = qrnbench::alternate({quarn(big, "alloc -f"), map, ""}, {"bash " + dir + "/fatbitmap.sh", nullptr, ""}, dir);
    qrnbench::report("alloc -f (FAT view), 3 TiB", t, "dd of FAT and bitmap");
  }
  (void)system(("rm -rf " + dir).c_str());
  return qrnbench::exitStatus();
}
