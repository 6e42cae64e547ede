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
  if (system(cmd.c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
    return false;
  }
  return true;
}

}

int main()
{
  char dir[] = "/tmp/qrn_bench_resizeXXXXXX";

  if (mkdtemp(dir) == nullptr)
  {
    return 1;
  }
  std::string img  = std::string(dir) + "/r.img";
  std::string peer = std::string(dir) + "/peer.img";
  int         rc   = 1;

  if (sh("truncate -s " + std::to_string(SECTORS * 512) + " " + img + " && mkntfs -F -Q -q -c 512 " + img +
         " >/dev/null 2>&1") && qrnbench::openVolume(img, qrnNtfsInit, "NTFS", false))
  {
    ULN64 small = qrna->minSize + 9;
    ULONG shrunk = qrnNtfsResizeFS(small, 0, nullptr, nullptr);

    qrnbench::closeVolume();
    if ((shrunk == rc_ok) && sh("cp --sparse=always " + img + " " + peer) && qrnbench::openVolume(img, qrnNtfsInit, "NTFS", false))
    {
      auto  t0    = std::chrono::steady_clock::now();
      ULONG grown = qrnNtfsResizeFS(SECTORS, 0, nullptr, nullptr);

      qrnbench::closeVolume();
      double ours  = qrnbench::seconds(t0);
      ULONG  areas = 0;
      BOOL   built = (qrnSlTableStatus(&areas) == QRN_SLT_READY);

      t0 = std::chrono::steady_clock::now();
      bool   ok     = sh("yes | ntfsresize -f -s " + std::to_string(SECTORS * 512) + " " + peer + " >/dev/null 2>&1");
      double theirs = qrnbench::seconds(t0);

      printf("shrunk to             : %llu sectors\n", (unsigned long long)small);
      printf("grow (result %3u)     : %8.3f s, lookup table built: %s\n", grown, ours, built ? "yes" : "no");
      printf("ntfsresize grow%s   : %8.3f s\n", ok ? "      " : " (failed)", theirs);
      printf("grow / ntfsresize     : %8.2f\n", ours / theirs);
      rc = (grown == rc_ok) ? 0 : 1;
    }
  }
  (void)sh(std::string("rm -rf ") + dir);
  return rc;
}
