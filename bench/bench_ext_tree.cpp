// An ext4 volume of 100,000 files in 1,000 directories made by mke2fs -d
// (kept as $TMPDIR/qrn_bench_ext100k.img for later runs): the name-cache
// build, the lookup-table build, the browse of every directory and a quick
// filefind, timed beside debugfs's "ls -l" over the same directories in the
// same run; prints the times and ratios.
#include "bench/bench_volume.h"
#include "fs/ext/ext_mode.h"
#include "tools/slt.h"

#include <sys/stat.h>

namespace
{
bool makeImage(const std::string &img)
{
  std::string part = img + ".part";
  std::string script =
    "set -e; tree=$(mktemp -d); trap 'rm -rf \"$tree\"' EXIT; "
    "for d in $(seq -w 0 999); do mkdir \"$tree/d$d\"; (cd \"$tree/d$d\" && seq -f \"f%03g.txt\" 1 100 | xargs touch); "
    "done; truncate -s 2G '" + part + "'; mke2fs -q -F -t ext4 -b 4096 -N 120000 -d \"$tree\" '" + part + "'; "
    "mv '" + part + "' '" + img + "'";

  return qrnbench::makeOnce(img, "mke2fs -d", script);
}
}

int main()
{
  std::string img = qrnbench::keptImage("qrn_bench_ext100k.img");

  if (!makeImage(img))
  {
    fprintf(stderr, "image set-up failed\n");
    return 1;
  }
  std::string cmds = img + ".debugfs";
  FILE       *f    = fopen(cmds.c_str(), "w");

  for (int d = 0; (f != nullptr) && (d < 1000); d++)
  {
    fprintf(f, "ls -l /d%03d\n", d);
  }
  if (f != nullptr)
  {
    fclose(f);
  }
  double ls = qrnbench::timed("debugfs -f '" + cmds + "' '" + img + "' >/dev/null 2>&1");

  if (!qrnbench::openVolume(img, qrnExtInit, "EXT", false))
  {
    fprintf(stderr, "EXT set-up failed\n");
    return 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  (void)qrnExtNpBuild(0, 0, nullptr, nullptr);
  double np = qrnbench::seconds(t0);

  t0 = std::chrono::steady_clock::now();
  qrnSlTableCreate(qrna->modeRecord);
  double slt    = qrnbench::seconds(t0);
  ULONG  areas  = 0;
  ULONG  status = qrnSlTableStatus(&areas);

  t0 = std::chrono::steady_clock::now();
  USHORT index;
  ULN64  root = qrnExtInode2LsnIndex(2, &index);

  (void)qrnExtMakeBrowseList(root, 0x8000 | index, nullptr, nullptr);
  std::vector<ULN64>  dirs(qrna->snlist + 1, qrna->snlist + 1 + qrna->snlist[0]);
  std::vector<USHORT> infos(qrna->sninfo + 1, qrna->sninfo + 1 + qrna->snlist[0]);
  ULN64               entries = 0;

  for (size_t i = 0; i < dirs.size(); i++)
  {
    (void)qrnExtMakeBrowseList(dirs[i], infos[i], nullptr, nullptr);
    entries += qrna->snlist[0];
  }
  double browse = qrnbench::seconds(t0);

  t0 = std::chrono::steady_clock::now();
  (void)qrnExtQuickFindInodes(FALSE, ext->sup->s_first_ino, "fD", "f050");
  double find  = qrnbench::seconds(t0);
  ULN64  found = qrna->snlist[0];

  printf("name cache            : %8.3f s\n", np);
  printf("lookup table          : %8.3f s (status %u, %u areas)\n", slt, status, areas);
  printf("browse of %4zu dirs   : %8.3f s (%llu entries below)\n", dirs.size(), browse, (unsigned long long)entries);
  printf("filefind f050         : %8.3f s (%llu found)\n", find, (unsigned long long)found);
  printf("debugfs ls -l         : %8.3f s\n", ls);
  printf("name cache / ls       : %8.2f\n", np / ls);
  printf("lookup table / ls     : %8.2f\n", slt / ls);
  printf("browse / ls           : %8.2f\n", browse / ls);
  printf("filefind / ls         : %8.2f\n", find / ls);
  qrnbench::closeVolume();
  return 0;
}
