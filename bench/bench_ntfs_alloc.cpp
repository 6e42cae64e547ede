// The allocation map of a 32 GiB sparse NTFS volume made by mkntfs: the
// time of one full map and the reads of $Bitmap sectors it took, beside
// icat (sleuthkit) reading the same $Bitmap in the same run.
#include "fs/ntfs/ntfs_alloc.h"
#include "fs/ntfs/ntfs_mode.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
ULN64 gFirst = 0, gLast = 0, gReads = 0;
ssize_t (*gPread)(int, void *, size_t, off_t) = nullptr;

ssize_t countingPread(int fd, void *buf, size_t count, off_t offset)
{
  ULN64 sn = (ULN64)offset / 512;

  if ((sn >= gFirst) && (sn <= gLast))
  {
    gReads += count / 512;
  }
  return gPread(fd, buf, count, offset);
}

double seconds(const std::chrono::steady_clock::time_point &from)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}
}

int main()
{
  static BYTE boot[128 * 512];
  char        tmpl[] = "/tmp/qrnntfsbench.XXXXXX";
  int         fd     = mkstemp(tmpl);
  ULONG       files  = 0;

  if (fd < 0)
  {
    return 1;
  }
  close(fd);
  std::string path = tmpl;
  if (system(("truncate -s 32G " + path + " && mkntfs -F -Q " + path + " >/dev/null 2>&1").c_str()) != 0)
  {
    unlink(tmpl);
    return 1;
  }
  qrntInitStoreInfo();
  qrna->boot = boot;
  if ((qrntOpenImageFile(1, tmpl, FALSE, TRUE, FALSE, &files) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok) ||
      (qrntReadLsn(1, 0, 128, boot) != rc_ok))
  {
    unlink(tmpl);
    return 1;
  }
  (void)OvScreenState(1);
  (void)qrnNtfsInit("NTFS");
  gFirst = ntfs->Bm.Space.space[0].start;
  gLast  = gFirst + ntfs->Bm.Space.space[0].size - 1;
  ULN64 bitmapSectors = ntfs->Bm.Space.space[0].size;

  std::string icat = "icat " + path + " 6 >/dev/null";
  (void)system(icat.c_str());                     // warm the page cache for both
  gPread       = qrntIo.pread;
  qrntIo.pread = countingPread;
  char at[] = "@";
  auto t0   = std::chrono::steady_clock::now();
  (void)qrnNtfsAllocMap(0, 0, at, nullptr);
  double map = seconds(t0);
  qrntIo.pread = gPread;

  t0 = std::chrono::steady_clock::now();
  int rc = system(icat.c_str());
  double peer = seconds(t0);
  (void)OvScreenState(0);

  printf("clusters              : %llu, $Bitmap sectors %llu\n", (unsigned long long)ntfs->Clusters,
         (unsigned long long)bitmapSectors);
  printf("bitmap sectors read   : %llu\n", (unsigned long long)gReads);
  printf("alloc map             : %8.3f s\n", map);
  printf("icat of $Bitmap       : %8.3f s%s\n", peer, rc ? " (failed)" : "");
  printf("map / icat            : %8.2f\n", map / peer);
  (void)qrnNtfsClose(0, 0, nullptr, nullptr);
  (void)qrntClose(1);
  unlink(tmpl);
  return 0;
}
