// Growing an NTFS volume whose $Bitmap has free clusters behind it: a -c 512
// volume is shrunk until its bitmap gives up clusters (mkntfs puts $Secure
// right behind $Bitmap, so only a shrink frees them), then grown back, timed
// beside ntfsresize growing a copy of the same shrunk image in the same run.
// Prints the times, the ratio and whether a lookup table was built.
#include "bench/bench_volume.h"
#include "fs/ntfs/ntfs_mode.h"
#include "fs/ntfs/ntfs_resize.h"
#include "tools/slt.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr ULN64 SECTORS = 4 * 1024 * 1024;      // 2 GiB of 512-byte clusters

bool sh(const std::string &cmd)
{
  return qrnbench::check(qrnbench::run(cmd).ok, cmd);
}

}

int main()
{
  qrnbench::Scratch dir("qrn_bench_resize");

  if (!dir.ok())
  {
    return 1;
  }
  std::string img  = dir.file("r.img");
  std::string peer = dir.file("peer.img");

  if (sh("truncate -s " + std::to_string(SECTORS * 512) + " " + img + " && mkntfs -F -Q -q -c 512 " + img) &&
      qrnbench::check(qrnbench::openVolume(img, qrnNtfsInit, "NTFS", false), "NTFS set-up"))
  {
    ULN64 small = qrna->minSize + 9;
    ULONG shrunk = qrnNtfsResizeFS(small, 0, nullptr, nullptr);

    qrnbench::closeVolume();
    if (qrnbench::check(shrunk == rc_ok, "shrink") && sh("cp --sparse=always " + img + " " + peer) &&
        qrnbench::check(qrnbench::openVolume(img, qrnNtfsInit, "NTFS", false), "NTFS set-up after the shrink"))
    {
      auto  t0    = std::chrono::steady_clock::now();
      ULONG grown = qrnNtfsResizeFS(SECTORS, 0, nullptr, nullptr);

      qrnbench::closeVolume();
      double ours  = qrnbench::seconds(t0);
      ULONG  areas = 0;
      BOOL   built = (qrnSlTableStatus(&areas) == QRN_SLT_READY);

      qrnbench::check(grown == rc_ok, "the grow returned " + std::to_string(grown));
      double theirs = qrnbench::timed("yes | ntfsresize -f -s " + std::to_string(SECTORS * 512) + " " + peer);

      printf("shrunk to %llu sectors, lookup table built: %s\n", (unsigned long long)small, built ? "yes" : "no");
      qrnbench::report("NTFS grow back to 2 GiB", ours, "ntfsresize", theirs);
    }
  }
  return qrnbench::exitStatus();
}
