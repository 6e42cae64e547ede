// exFAT mode on a 1 GiB volume of 20,000 files written through exfat-fuse:
// the tree walk followed by the save of every file, beside cp -a from the
// mount; a folder of 1,500 whose clusters lie apart on a 64 GiB volume,
// listed and printed beside fls; and the allocation map of a 3 TiB volume,
// beside a dd read of its bitmap.  Whole runs, five of each side in turns
// with median and spread, both results checked after every run, no
// start-up subtracted.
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

#include <algorithm>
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
  return qrnbench::program() + " -d- -w- -b -Q \"im -R- " + img + " -q#" + commands + "\"";
}
}  // namespace

int main()
{
  std::string dir = qrnbench::scratchDir("qrnexfatbench");

  if (qrnbench::program().empty() || dir.empty())
  {
    return 1;
  }
  std::string img = dir + "/tree.img";
  std::string big = dir + "/big.img";
  std::string mnt = dir + "/mnt";

  // 100 directories of 200 files each; the mount is undone in any case.
  script(dir + "/make.sh",
         "set -e\ntruncate -s 1G " + img + "\nmkfs.exfat " + img + " >/dev/null\nmkdir -p " + mnt +
           "\ndev=$(losetup -f --show " + img + ")\ntrap 'cd /; umount " + mnt + " 2>/dev/null; losetup -d $dev' EXIT\n"
           "mount.exfat-fuse $dev " + mnt + "\ncd " + mnt +
           "\nfor d in $(seq 1 100); do mkdir d$d; for f in $(seq 1 200); do echo $d.$f > d$d/f$f; done; done\n");
  script(dir + "/copy.sh",
         "set -e\ndev=$(losetup -f --show " + img + ")\ntrap 'cd /; umount " + mnt + " 2>/dev/null; losetup -d $dev' EXIT\n"
           "mount.exfat-fuse $dev " + mnt + "\nrm -rf " + dir + "/copy\nmkdir " + dir + "/copy\ncp -a " + mnt +
           "/. " + dir + "/copy\n");
  if (system(("bash " + dir + "/make.sh").c_str()) != 0)
  {
    (void)system(("rm -rf " + dir).c_str());
    return 1;
  }
  // a recover whose writes failed is no figure: every file as cp -a copied
  // it, beside the two system files the recover saves as well
  std::string    out   = dir + "/out";
  std::string    saved = "diff -r -x 'EFAT_*.bin' " + dir + "/copy " + out + " && test -f " + out +
                      "/EFAT_alloc-bitmap.bin -a -f " + out + "/EFAT_upcase-table.bin";
  std::string    all   = "test $(find " + dir + "/copy -type f | wc -l) -eq 20000";
  // the peer's copy is made first in each turn: the program's save is
  // compared with it
  qrnbench::Pair t     = qrnbench::alternate({"bash " + dir + "/copy.sh", nullptr, all},
                                             {quarn(img, "dirfind#recover " + out), nullptr, saved}, dir,
                                             "rm -rf " + out + " && mkdir " + out + " && sync");

  std::swap(t.ours, t.theirs);
  qrnbench::report("dirfind and recover of 20,000", t, "cp -a from the mount");

  // A folder of 1,500 grown between the files of another, on a 64 GiB
  // volume of 4 KiB clusters: its clusters lie apart, and a listing looks
  // up the cluster before each one in a FAT of 16 million entries.
  std::string frag = dir + "/frag.img";

  script(dir + "/frag.sh",
         "set -e\ntruncate -s 64G " + frag + "\nmkfs.exfat -c 4096 " + frag + " >/dev/null\nmkdir -p " + mnt +
           "\ndev=$(losetup -f --show " + frag + ")\ntrap 'cd /; umount " + mnt + " 2>/dev/null; losetup -d $dev' EXIT\n"
           "mount.exfat-fuse $dev " + mnt + "\ncd " + mnt + "\nmkdir big other\n"
           "for i in $(seq 1 1500); do : > big/entry-with-a-longer-name-$i.txt; echo $i > other/f$i; done\n");
  if (qrnbench::check(system(("bash " + dir + "/frag.sh").c_str()) == 0, "the fragmented folder"))
  {
    qrnbench::Run inode = qrnbench::run("fls " + frag + " | awk '$NF==\"big\"{sub(\":\",\"\",$2); print $2}'", true);
    std::string   ino   = inode.output.substr(0, inode.output.find('\n'));
    std::string   ls    = qrnbench::program() + " -d- -b -w- -B- -Q -a- 'im " + frag + "#browse /big#list -f'";
    // the program names each entry, fls puts a tab before each name
    auto          shown  = [](const std::string &text) { return qrnbench::holds(text, "entry-with", 1500); };
    auto          listed = [](const std::string &text) { return qrnbench::holds(text, "\tentry-with", 1500); };

    if (qrnbench::check(!ino.empty(), "fls found no folder big"))
    {
      qrnbench::report("folder of 1,500 apart, 64 GiB, printed",
             qrnbench::alternate({ls, shown, ""}, {"fls " + frag + " " + ino, listed, ""}, dir), "fls of the folder");
    }
  }
  (void)system(("rm -f " + frag).c_str());

  if (system(("truncate -s 3T " + big + " && mkfs.exfat " + big + " >/dev/null").c_str()) == 0)
  {
    // The bitmap starts at the heap, one bit per cluster; dump.exfat finds
    // where, outside the time.
    qrnbench::Run where = qrnbench::run("dump.exfat " + big + " | awk '/Cluster Heap Offset/{h=$NF} "
                                        "/^Cluster Count/{c=$NF} END{print h, int(c / 4096) + 1}'",
                                        true);
    unsigned long long heap = 0, sectors = 0;

    if (qrnbench::check(where.ok && (sscanf(where.output.c_str(), "%llu %llu", &heap, &sectors) == 2) && (sectors > 1),
                        "dump.exfat gave no bitmap place"))
    {
      std::string dd  = "dd if=" + big + " of=/dev/null bs=1M iflag=skip_bytes,count_bytes skip=" +
                       std::to_string(heap * 512) + " count=" + std::to_string(sectors * 512);
      auto        map = [](const std::string &text) { return qrnbench::holds(text, "Allocated"); };

      qrnbench::report("alloc map, 3 TiB heap", qrnbench::alternate({quarn(big, "alloc"), map, ""}, {dd, nullptr, ""}, dir),
             "dd of the bitmap");
    }
  }
  (void)system(("rm -rf " + dir).c_str());
  return qrnbench::exitStatus();
}
