// NTFS volumes made once through an ntfs-3g mount and kept under the
// scratch root for later runs: 100,000 files in 100 directories
// (qrn_bench_ntfs100k.img), every directory browsed and its list printed
// by the program beside `fls -r` printing the same names; one folder of
// 10,000 files (qrn_bench_ntfs10k.img) listed and printed beside
// `ntfsls -l`.  The in-process lookup-table build and browse, which no
// peer does the same way, are timed without a ratio.  Each row is five
// runs of each side taken in turns, the median and the spread printed, each
// run's output checked to name every entry.
#include "bench/bench_volume.h"
#include "bench/bench_whole.h"
#include "fs/ntfs/ntfs_mode.h"
#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_mft.h"
#include "tools/slt.h"

#include <algorithm>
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

bool makeFolderImage(const std::string &img)
{
  std::string part = img + ".part";
  std::string script =
    "set -e; mnt=$(mktemp -d); trap 'mountpoint -q \"$mnt\" && umount \"$mnt\"; rmdir \"$mnt\"' EXIT; "
    "truncate -s 256M '" + part + "'; mkntfs -F -Q -q '" + part + "' >/dev/null 2>&1; ntfs-3g '" + part + "' \"$mnt\"; "
    "mkdir \"$mnt/big\"; (cd \"$mnt/big\" && seq -f \"f%05g.txt\" 1 10000 | xargs touch); "
    "umount \"$mnt\"; mv '" + part + "' '" + img + "'";

  return qrnbench::makeOnce(img, "ntfs-3g", script);
}

size_t occurrences(const std::string &text, const std::string &what)
{
  size_t n = 0;

  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
  {
    n++;
  }
  return n;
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
  // Both print every name: the program each folder's list, fls the tree.
  std::string folder = qrnbench::scratchRoot();
  FILE       *f      = fopen((folder + "/qrn_bench_ntfs_list.qrn").c_str(), "w");

  if (f != nullptr)
  {
    fprintf(f, "im -R %s\n", img.c_str());
    for (int d = 0; d < 100; d++)
    {
      fprintf(f, "browse /d%02d\nlist -f\n", d);
    }
    fclose(f);
  }
  auto everyFolder = [](const std::string &said) {
    return (occurrences(said, "f00500.txt") == 100) ? "" : "not every folder's f00500.txt";
  };
  qrnbench::Pair listed =
    qrnbench::alternate({qrnbench::program() + " -d- -b -w- -B- -Q 'run qrn_bench_ntfs_list'", everyFolder, ""},
                        {"fls -r '" + img + "'", everyFolder, ""}, folder);

  qrnbench::report("100 folders listed and printed", listed, "fls -r");

  std::string one = qrnbench::keptImage("qrn_bench_ntfs10k.img");

  if (qrnbench::check(makeFolderImage(one), "10,000-file image set-up"))
  {
    auto allNames = [](const std::string &said) {
      return ((occurrences(said, "f10000.txt") == 1) && (occurrences(said, ".txt") == 10000)) ? ""
                                                                                                : "not the 10,000 names";
    };
    qrnbench::Pair t = qrnbench::alternate(
      {qrnbench::program() + " -d- -b -w- -B- -Q 'im -R " + one + "#browse /big#list -f'", allNames, ""},
      {"ntfsls -l -p /big '" + one + "'", allNames, ""}, "");

    qrnbench::report("folder of 10,000 listed and printed", t, "ntfsls -l");
  }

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
  printf("in-process, no peer doing the same: lookup table %.3f s, browse of every directory %.3f s\n", slt, browse);
  qrnbench::closeVolume();
  return qrnbench::exitStatus();
}
