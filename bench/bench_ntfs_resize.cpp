// Growing an NTFS volume whose $Bitmap has free clusters behind it: a -c 512
// volume is shrunk until its bitmap gives up clusters (mkntfs puts $Secure
// right behind $Bitmap, so only a shrink frees them), then grown back, timed
// beside ntfsresize growing a copy of the same shrunk image in the same run.
// Prints the times, the ratio and whether a lookup table was built.
#include "fs/ntfs/ntfs_mode.h"
#include "fs/ntfs/ntfs_ondisk.h"
#include "fs/ntfs/ntfs_resize.h"
#include "partition/snlist_standin.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/slt.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr ULN64 SECTORS = 4 * 1024 * 1024;      // 2 GiB of 512-byte clusters

double seconds(const std::chrono::steady_clock::time_point &from)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

bool sh(const std::string &cmd)
{
  if (system(cmd.c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
    return false;
  }
  return true;
}

bool open(const std::string &img)
{
  static BYTE                boot[64 * 1024];
  static std::vector<ULN64>  list(QRN_SN_FALLBACK);
  static std::vector<USHORT> info(QRN_SN_FALLBACK);
  ULONG                      files = 0;

  qrna->batch  = 1;
  qrna->boot   = boot;
  qrna->snSize = QRN_SN_FALLBACK;
  qrna->snlist = list.data();
  qrna->sninfo = info.data();
  qrntInitStoreInfo();
  return (qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) == rc_ok) &&
         (qrntSetDefaultStore(1) == rc_ok) && (qrntReadLsn(1, 0, 8, boot) == rc_ok) && (qrnNtfsInit("NTFS") == rc_ok);
}

void close()
{
  (void)qrna->FsClose(0, 0, nullptr, nullptr);
  (void)qrntClose(1);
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
         " >/dev/null 2>&1") && open(img))
  {
    ULN64 small = qrna->minSize + 9;
    ULONG shrunk = qrnNtfsResizeFS(small, 0, nullptr, nullptr);

    close();
    if ((shrunk == rc_ok) && sh("cp --sparse=always " + img + " " + peer) && open(img))
    {
      auto  t0    = std::chrono::steady_clock::now();
      ULONG grown = qrnNtfsResizeFS(SECTORS, 0, nullptr, nullptr);

      close();
      double ours  = seconds(t0);
      ULONG  areas = 0;
      BOOL   built = (qrnSlTableStatus(&areas) == QRN_SLT_READY);

      t0 = std::chrono::steady_clock::now();
      bool   ok     = sh("yes | ntfsresize -f -s " + std::to_string(SECTORS * 512) + " " + peer + " >/dev/null 2>&1");
      double theirs = seconds(t0);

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
