// exFAT mode on a 1 GiB volume of 20,000 files written through exfat-fuse:
// the tree walk followed by the save of every file, beside cp -a from the
// mount; a folder of 1,500 whose clusters lie apart on a 64 GiB volume,
// listed and printed beside fls; and the allocation map of a 3 TiB volume,
// beside a dd read of its bitmap.  The program's figure is its run with the
// commands less its run without them.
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
using qrnbench::quarn;
using qrnbench::report;
using qrnbench::timedQuiet;


// The allocation map of the whole heap, printed nowhere: the bitmap read
// and counted, the work dd's read of the bitmap is set beside.
double allocationMap(const std::string &img, ULN64 *allocated)
{
  if (!qrnbench::openVolume(img, qrnEfatInit, "EFAT", true))
  {
    return 0;
  }
  char at[] = "@";

  (void)OvScreenState(1);
  auto t0 = std::chrono::steady_clock::now();
  (void)qrnEfatAllocMap(0, 0, at, nullptr);
  double t = qrnbench::seconds(t0);

  (void)OvScreenState(0);
  *allocated = (ULN64)efat->RawClust - efat->FreeClust;
  qrnbench::closeVolume();
  return t;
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
  double cp = timedQuiet("bash " + dir + "/copy.sh");

  (void)system(("mkdir " + dir + "/out").c_str());
  double ours = quarn("-R-", img, "dirfind#recover " + dir + "/out");

  // a recover whose writes failed is no figure: every file as cp -a copied
  // it, beside the two system files the recover saves as well
  qrnbench::check(qrnbench::run("diff -r -x 'EFAT_*.bin' " + dir + "/copy " + dir + "/out && test -f " + dir +
                                "/out/EFAT_alloc-bitmap.bin -a -f " + dir + "/out/EFAT_upcase-table.bin")
                    .ok,
                  "the recover did not write all 20,000 files as cp -a copied them");
  qrnbench::check(qrnbench::run("test $(find " + dir + "/copy -type f | wc -l) -eq 20000").ok,
                  "cp -a did not copy all 20,000 files");
  report("dirfind and recover of 20,000", ours, "cp -a from the mount", cp);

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
    double        a = 1e9, b = 1e9;
    size_t        shown = 0, listed = 0;

    for (int r = 0; (r < 3) && !ino.empty(); r++)
    {
      qrnbench::Run x = qrnbench::run(ls, true);
      qrnbench::Run y = qrnbench::run("fls " + frag + " " + ino, true);

      qrnbench::check(x.ok && y.ok, "the listing or fls of the folder failed");
      a      = std::min(a, x.seconds);
      b      = std::min(b, y.seconds);
      // the program names each entry, fls puts a tab before each name
      shown  = qrnbench::occurrences(x.output, "entry-with");
      listed = qrnbench::occurrences(y.output, "\tentry-with");
    }
    qrnbench::check(!ino.empty() && (shown == 1500) && (listed == 1500),
                    "the listings do not both show 1,500 entries: " + std::to_string(shown) + " and " +
                      std::to_string(listed) + " (folder " + ino + ")");
    report("folder of 1,500 apart, 64 GiB, printed", a, "fls of the folder", b);
  }
  (void)system(("rm -f " + frag).c_str());

  ULN64 allocated = 0;
  if (system(("truncate -s 3T " + big + " && mkfs.exfat " + big + " >/dev/null").c_str()) == 0)
  {
    // The bitmap starts at the heap, one bit per cluster; dump.exfat finds
    // where, outside the time.
    qrnbench::Run where = qrnbench::run("dump.exfat " + big + " | awk '/Cluster Heap Offset/{h=$NF} "
                                        "/^Cluster Count/{c=$NF} END{print h, int(c / 4096) + 1}'",
                                        true);
    unsigned long long heap = 0, sectors = 0;

    qrnbench::check(where.ok && (sscanf(where.output.c_str(), "%llu %llu", &heap, &sectors) == 2) && (sectors > 1),
                    "dump.exfat gave no bitmap place");
    double dd = timedQuiet("dd if=" + big + " of=/dev/null bs=1M iflag=skip_bytes,count_bytes skip=" +
                           std::to_string(heap * 512) + " count=" + std::to_string(sectors * 512));
    double map = allocationMap(big, &allocated);

    qrnbench::check(allocated != 0, "the map found no cluster in use");
    report("alloc map, 3 TiB heap", map, "dd of the bitmap", dd);
  }
  (void)system(("rm -rf " + dir).c_str());
  return qrnbench::exitStatus();
}
