// Growing a 1 GiB FAT32 volume of 20,000 files (one mcopy -s) to 8 GiB:
// the FAT mode's resize handler on the volume in an image of its own,
// timed beside fatresize growing the same volume in a partition of a disk
// image (it resizes partitions only) in the same run, five runs a side in
// turns from fresh copies.  fsck.fat -n checks both results.  The handler
// runs in process without the mode's set-up, fatresize as a whole
// process: the row is for scale, without a ratio.
#include "bench_whole.h"
#include "command/command.h"
#include "fs/fat/fat_mode.h"
#include "fs/fat/fat_resize.h"
#include "lib/print.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr ULN64 OLD_SECTORS = 2ULL * 1024 * 1024;     // 1 GiB
constexpr ULN64 NEW_SECTORS = 16ULL * 1024 * 1024;    // 8 GiB

using qrnbench::seconds;

bool sh(const std::string &cmd)
{
  return qrnbench::check(qrnbench::run(cmd).ok, cmd);
}

// The handler's run, FAT mode's set-up and closing left out.
ULONG resize(const std::string &img, double *took)
{
  static std::vector<ULN64>  list(QRN_SN_FALLBACK);
  static std::vector<USHORT> info(QRN_SN_FALLBACK);
  std::vector<BYTE>          boot(QRN_BREC_SECTORS * 512);
  QRNPARTINFO                p     = {};
  ULONG                      files = 0;
  ULONG                      rc;

  qrntInitStoreInfo();
  if ((qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok))
  {
    return rc_cmd_failed;
  }
  brec         = boot.data();
  qrna->boot   = brec;
  qrna->batch  = 1;
  qrna->snSize = QRN_SN_FALLBACK;
  qrna->snlist = list.data();
  qrna->sninfo = info.data();
  OvSetAnsiMode(OV_ANSI_OFF);
  if ((qrntReadLsn(1, 0, 8, qrna->boot) != rc_ok) || (qrnFatInit("FAT") != rc_ok))
  {
    return rc_cmd_failed;
  }
  p.bpsector = 512;
  auto t0    = std::chrono::steady_clock::now();

  rc    = qrnFatResizeFS(NEW_SECTORS, 0, nullptr, &p);
  *took = seconds(t0);
  (void)qrnFatClose(0, 0, nullptr, nullptr);
  return rc;
}
}  // namespace

int main()
{
  qrnbench::Scratch dir("qrn_bench_fatresize");

  if (!dir.ok())
  {
    return 1;
  }
  std::string d    = dir.path();
  std::string img  = d + "/v.img";
  std::string disk = d + "/disk.img";

  // 20 directories of 1,000 files; every tenth file holds 5,000 bytes.
  std::string make =
    "mkdir -p " + d + "/tree && cd " + d + "/tree && for i in $(seq 1 20); do mkdir d$i; (cd d$i && seq 1 1000 | "
    "sed 's/^/f/' | xargs touch && for f in $(seq 1 10 1000); do head -c 5000 /dev/urandom > f$f; done); done"
    " && mkfs.fat -C -F 32 " + img + " " + std::to_string(OLD_SECTORS / 2) + " >/dev/null"
    " && MTOOLS_SKIP_CHECK=1 mcopy -s -i " + img + " " + d + "/tree/* ::/"
    " && truncate -s " + std::to_string((NEW_SECTORS + 4096) * 512) + " " + disk +
    " && printf 'label: dos\\nstart=2048, size=" + std::to_string(OLD_SECTORS) + ", type=c\\n' | sfdisk -q " + disk +
    " && dd if=" + img + " of=" + disk + " bs=1M seek=1 conv=notrunc,sparse status=none"
    " && truncate -s " + std::to_string(NEW_SECTORS * 512) + " " + img;

  // The handler alone in process against fatresize's whole run: for scale.
  // Five runs a side in turns, each from a fresh copy of the 1 GiB volume.
  std::string fresh = "cp --sparse=always " + d + "/v0.img " + img + " && cp --sparse=always " + d + "/disk0.img " + disk;

  if (sh(make) && sh("cp --sparse=always " + img + " " + d + "/v0.img && cp --sparse=always " + disk + " " + d + "/disk0.img"))
  {
    qrnbench::Pair t;
    std::string    peer = "fatresize -f -n 1 -s " + std::to_string(NEW_SECTORS * 512) + " " + disk;

    for (int i = 0; (i < qrnbench::WHOLE_RUNS) && sh(fresh); i++)
    {
      double ours  = 0;
      ULONG  grown = resize(img, &ours);

      qrnbench::check(grown == rc_ok, "the resize handler returned " + std::to_string(grown));
      t.ours.times.push_back(ours);

      qrnbench::Run r = qrnbench::run(peer);

      qrnbench::check(r.ok, peer);
      t.theirs.times.push_back(r.seconds);
    }
    (void)sh("fsck.fat -n " + img);
    (void)sh("dd if=" + disk + " of=" + d + "/p.img bs=1M skip=1 status=none && fsck.fat -n " + d + "/p.img");
    t.ok = (t.ours.times.size() == (size_t)qrnbench::WHOLE_RUNS);
    qrnbench::forScale("FAT32 resize 1 GiB to 8 GiB", t, "fatresize");
  }
  return qrnbench::exitStatus();
}
