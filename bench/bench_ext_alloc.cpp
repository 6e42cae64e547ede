// The allocation map of a 16 GiB sparse ext4 volume, which reads each
// group's bitmap once, beside dumpe2fs (which reads them all too), whole
// runs, five of each in turns; and the sector identification over 100,000
// sectors in process, which finds inode tables through a sorted table
// instead of a pass over every group, shown for scale beside debugfs's
// icheck of 12,500 blocks: other work, so no ratio.
#include "bench/bench_volume.h"
#include "bench/bench_whole.h"
#include "fs/ext/ext_mode.h"

#include <sys/stat.h>

int main()
{
  std::string img = qrnbench::keptImage("qrn_bench_ext16g.img");

  if (!qrnbench::makeOnce(img, "mke2fs", "set -e; truncate -s 16G '" + img + ".part'; mke2fs -q -F -t ext4 '" + img +
                                           ".part'; mv '" + img + ".part' '" + img + "'"))
  {
    fprintf(stderr, "image set-up failed\n");
    return 1;
  }
  // every one of the 128 groups in both
  qrnbench::Pair dump = qrnbench::alternate(
    {qrnbench::program() + " -d- -w- -b -Q \"im -R '" + img + "' -q#alloc\"",
     [](const std::string &text) { return qrnbench::holds(text, "Unallocated sects : "); }, ""},
    {"dumpe2fs '" + img + "'", [](const std::string &text) { return qrnbench::holds(text, " free blocks, ", 128); },
     ""},
    "");

  qrnbench::report("alloc map, 16 GiB", dump, "dumpe2fs");
  std::string list = img + ".icheck";
  FILE       *f    = fopen(list.c_str(), "w");

  // debugfs cuts a long command line into pieces it then takes for
  // commands of their own: 250 blocks a line keeps each whole.
  for (int b = 0; (f != nullptr) && (b < 100000); b += 8)
  {
    fprintf(f, "%s%d%s", (b % 2000 == 0) ? "icheck " : "", 1000 + b * 37, (b % 2000 == 1992) ? "\n" : " ");
  }
  if (f != nullptr)
  {
    fclose(f);
  }

  if (!qrnbench::openVolume(img, qrnExtInit, "EXT", false))
  {
    fprintf(stderr, "EXT set-up failed\n");
    return 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  std::vector<BYTE> sector(512);
  ULN64             inodes = 0;

  for (ULN64 i = 0; i < 100000; i++)
  {
    ULN64 lsn = (i * 7919) % ext->sectors;
    char  type;

    (void)qrntReadLsn(1, lsn, 1, sector.data());
    inodes += (qrnExtIdent(lsn, 0x8001, &type, sector.data()) == rc_ok) && ((type == 'f') || (type == 'D'));
  }
  double id = qrnbench::seconds(t0);

  printf("%u groups; %llu of 100,000 sectors in inode tables\n", ext->groups, (unsigned long long)inodes);
  double icheck = qrnbench::timed("debugfs -f '" + list + "' '" + img + "'");

  qrnbench::forScale("id of 100,000 sectors", id, "debugfs icheck 12,500", icheck);
  qrnbench::closeVolume();
  return qrnbench::exitStatus();
}
