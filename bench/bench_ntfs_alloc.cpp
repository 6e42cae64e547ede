// The allocation map of a 32 GiB sparse NTFS volume made by mkntfs: the
// reads of $Bitmap sectors one full map takes in process (each sector
// once), and the program's whole run of "alloc @" beside icat (sleuthkit)
// reading the same $Bitmap, five runs of each in turns with the median and
// the spread, the program's totals line and icat's exit checked.
#include "bench_whole.h"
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

using qrnbench::seconds;
}

int main()
{
  static BYTE boot[128 * 512];
  qrnbench::Scratch dir("qrnntfsbench");
  ULONG             files = 0;

  if (!dir.ok())
  {
    return 1;
  }
  std::string path = dir.file("ntfs32g.img");
  const char *tmpl = path.c_str();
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

  (void)OvScreenState(0);

  printf("%llu clusters, %llu $Bitmap sectors, %llu of them read by the map (in process %.3f s)\n",
         (unsigned long long)ntfs->Clusters, (unsigned long long)bitmapSectors, (unsigned long long)gReads, map);
  qrnbench::check(gReads <= bitmapSectors, "the map read $Bitmap sectors more than once");

  qrnbench::Pair t = qrnbench::alternate(
    {qrnbench::program() + " -d- -b -w- -B- -Q \"im -R " + path + "#alloc @\"",
     [](const std::string &said) { return qrnbench::holds(said, "Allocated sectors : "); }, ""},
    {icat, nullptr, ""}, "");

  qrnbench::report("NTFS alloc map, 32 GiB", t, "icat $Bitmap");
  (void)qrnNtfsClose(0, 0, nullptr, nullptr);
  (void)qrntClose(1);
  return qrnbench::exitStatus();
}
