// An NTFS volume of 100,000 files in 100 directories, made once through an
// ntfs-3g mount (kept under the scratch root as qrn_bench_ntfs100k.img for later runs):
// the lookup-table build and the browse of every directory, timed beside
// `fls -r` on the same image in the same run; prints the times and ratios.
#include "bench/bench_volume.h"
#include "fs/ntfs/ntfs_mode.h"
#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_mft.h"
#include "tools/slt.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The mount is undone by the script's trap also when a step fails.
bool makeImage(const std::string &img)
{
  std::string part = img + ".part";
  std::string script =
    "set -e; mnt=$(mktemp -d); trap 'mountpoint -q \"$mnt\" && umount \"$mnt\"; rmdir \"$mnt\"' EXIT; "
    "truncate -s 1G '" + part + "'; mkntfs -F -Q -q '" + part + "' >/dev/null 2>&1; ntfs-3g '" + part + "' \"$mnt\"; "
    "for d in $(seq -w 0 99); do mkdir \"$mnt/d$d\"; (cd \"$mnt/d$d\" && seq -f \"f%05g.txt\" 1 1000 | xargs touch); "
    "done; umount \"$mnt\"; mv '" + part + "' '" + img + "'";

  return qrnbench::makeOnce(img, "ntfs-3g", script);
}
}

int main()
{
  std::string img = qrnbench::keptImage("qrn_bench_ntfs100k.img");

  if (!makeImage(img))
  {
    fprintf(stderr, "image set-up failed\n");
    return 1;
  }
  double fls = qrnbench::timed("fls -r '" + img + "'");

  if (!qrnbench::openVolume(img, qrnNtfsInit, "NTFS", false))
  {
    fprintf(stderr, "NTFS set-up failed\n");
    return 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  qrnSlTableCreate(qrna->modeRecord);
  double slt = qrnbench::seconds(t0);
  ULONG  areas = 0;
  ULONG  status = qrnSlTableStatus(&areas);

  t0 = std::chrono::steady_clock::now();
  (void)qrnNtfsMakeBrowseList(qrnNtfsMft2Lsn(5), 0, nullptr, nullptr);
  std::vector<ULN64> dirs(qrna->snlist + 1, qrna->snlist + 1 + qrna->snlist[0]);
  ULN64              entries = 0;

  for (ULN64 d : dirs)
  {
    (void)qrnNtfsMakeBrowseList(d, 0, nullptr, nullptr);
    entries += qrna->snlist[0];
  }
  double browse = qrnbench::seconds(t0);

  printf("lookup table status %u, %u areas; %zu directories, %llu entries below\n", status, areas, dirs.size(),
         (unsigned long long)entries);
  qrnbench::check((status == QRN_SLT_READY) && (entries >= 100000), "lookup table or browse");
  qrnbench::report("lookup table, 100,000 files", slt, "fls -r", fls);
  qrnbench::report("browse of every directory", browse, "fls -r", fls);
  qrnbench::closeVolume();
  return qrnbench::exitStatus();
}
