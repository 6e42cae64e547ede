// Growing an NTFS volume whose $Bitmap has free clusters behind it: a -c 512
// volume is shrunk until its bitmap gives up clusters (mkntfs puts $Secure
// right behind $Bitmap, so only a shrink frees them), then grown back, timed
// beside ntfsresize growing a copy of the same shrunk image in the same run,
// five runs a side in turns from fresh copies; the grow runs in process,
// ntfsresize as a whole process, so the row is for scale.  Prints whether a
// lookup table was built.
#include "bench/bench_volume.h"
#include "bench/bench_whole.h"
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
    std::string master = dir.file("shrunk.img");

    // The grow alone in process against ntfsresize's whole run: for scale.
    // Five runs a side in turns, each from a fresh copy of the shrunk volume.
    if (qrnbench::check(shrunk == rc_ok, "shrink") && sh("cp --sparse=always " + img + " " + master))
    {
      qrnbench::Pair t;
      BOOL           built = FALSE;

      for (int i = 0; i < qrnbench::WHOLE_RUNS; i++)
      {
        if (!sh("cp --sparse=always " + master + " " + img + " && cp --sparse=always " + master + " " + peer) ||
            !qrnbench::check(qrnbench::openVolume(img, qrnNtfsInit, "NTFS", false), "NTFS set-up after the shrink"))
        {
          break;
        }
        auto  t0    = std::chrono::steady_clock::now();
        ULONG grown = qrnNtfsResizeFS(SECTORS, 0, nullptr, nullptr);

        qrnbench::closeVolume();
        t.ours.times.push_back(qrnbench::seconds(t0));
        ULONG areas = 0;

        built = (qrnSlTableStatus(&areas) == QRN_SLT_READY);
        qrnbench::check(grown == rc_ok, "the grow returned " + std::to_string(grown));

        std::string   resize = "yes | ntfsresize -f -s " + std::to_string(SECTORS * 512) + " " + peer;
        qrnbench::Run r      = qrnbench::run(resize);

        qrnbench::check(r.ok, resize);
        t.theirs.times.push_back(r.seconds);
      }
      printf("shrunk to %llu sectors, lookup table built: %s\n", (unsigned long long)small, built ? "yes" : "no");
      t.ok = (t.ours.times.size() == (size_t)qrnbench::WHOLE_RUNS);
      qrnbench::forScale("NTFS grow back to 2 GiB", t, "ntfsresize");
    }
  }
  return qrnbench::exitStatus();
}
