// An ext4 volume of 100,000 files in 100 indexed (htree) directories made
// by mke2fs -d and e2fsck -D (kept under the scratch root as
// qrn_bench_ext100k_htree.img for later runs): every directory browsed and
// its list printed by the program, beside debugfs's "ls -l" printing the
// same directories, five runs of each in turns; and the in-process name-cache
// build, lookup-table build, browse and quick filefind, which no peer does
// the same way, timed without a ratio.
#include "bench/bench_volume.h"
#include "bench/bench_whole.h"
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
    "for d in $(seq -w 0 99); do mkdir \"$tree/d$d\"; (cd \"$tree/d$d\" && seq -f \"f%04g.txt\" 1 1000 | xargs touch); "
    "done; truncate -s 2G '" + part + "'; mke2fs -q -F -t ext4 -b 4096 -N 120000 -d \"$tree\" '" + part + "'; "
    // a directory of 1,000 names spans blocks: e2fsck -D indexes it (exit 1: it changed the volume)
    "e2fsck -fyD '" + part + "' >/dev/null || [ $? -eq 1 ]; "
    "mv '" + part + "' '" + img + "'";

  return qrnbench::makeOnce(img, "mke2fs -d", script);
}
}

int main()
{
  std::string img = qrnbench::keptImage("qrn_bench_ext100k_htree.img");

  if (!makeImage(img))
  {
    fprintf(stderr, "image set-up failed\n");
    return 1;
  }
  std::string cmds = img + ".debugfs";
  FILE       *f    = fopen(cmds.c_str(), "w");

  for (int d = 0; (f != nullptr) && (d < 100); d++)
  {
    fprintf(f, "ls -l /d%02d\n", d);
  }
  if (f != nullptr)
  {
    fclose(f);
  }
  // The directories must be indexed, else the row says nothing of the
  // htree walk.
  qrnbench::check(qrnbench::run("debugfs -R 'htree /d00' '" + img + "' | grep -q 'Root node dump'").ok,
                  "/d00 is no htree directory");
  std::string folder = qrnbench::scratchRoot();
  std::string script = folder + "/qrn_bench_ext_list.qrn";

  f = fopen(script.c_str(), "w");
  if (f != nullptr)
  {
    fprintf(f, "im -R %s\n", img.c_str());
    for (int d = 0; d < 100; d++)
    {
      fprintf(f, "browse /d%02d\nlist -f\n", d);
    }
    fclose(f);
  }
  // both print every name, f0500.txt once in each folder
  auto every = [](const std::string &text) { return qrnbench::holds(text, "f0500.txt", 100); };
  qrnbench::Pair t = qrnbench::alternate({qrnbench::program() + " -d- -b -w- -B- -Q 'run qrn_bench_ext_list'", every, ""},
                                         {"debugfs -f '" + cmds + "' '" + img + "'", every, ""}, folder);

  qrnbench::report("100 folders listed and printed", t, "debugfs ls -l");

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
  (void)qrnExtQuickFindInodes(FALSE, ext->sup->s_first_ino, "fD", "f0500");
  double find  = qrnbench::seconds(t0);
  ULN64  found = qrna->snlist[0];

  printf("lookup table status %u, %u areas; %zu directories, %llu entries below; filefind found %llu\n", status,
         areas, dirs.size(), (unsigned long long)entries, (unsigned long long)found);
  qrnbench::check((status == QRN_SLT_READY) && (entries >= 100000), "lookup table or browse");
  printf("in-process, no peer doing the same: name cache %.3f s, lookup table %.3f s, browse %.3f s, "
         "filefind f0500 %.3f s\n",
         np, slt, browse, find);
  qrnbench::closeVolume();
  return qrnbench::exitStatus();
}
