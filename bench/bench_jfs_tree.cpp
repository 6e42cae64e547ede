// JFS mode: the lookup-table build and the name-cache build, with and
// without -tree, over a 1 GiB volume that the test-side writer fills with
// 20,000 files in ten IAGs, after one repair pass of jfs_fsck.  Half of the
// files sit in a chain of 99 directories below the root, so that the
// deepest files are at level 100, the depth both walks go; the other half
// in 25 directories of the root.  The peer, jfs_fsck -n -v, walks the same
// tree; each build must name every inode it counts.
#include "bench/bench_volume.h"
#include "bench/bench_jfs.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_mode.h"
#include "tests/fs/jfs/jfsgen.h"
#include "tools/slt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr ULONG FILES = 20000;
constexpr ULONG TOP   = 25;                   // directories of the root
constexpr ULONG CHAIN = 99;                   // directories below each other
constexpr ULONG FIRST = 5 * 32;               // files from the sixth inode extent on
constexpr int   RUNS  = 3;

void populate(const std::string &img)
{
  jfsgen::Volume     v(img);
  std::vector<ULONG> top, chain;
  char               name[16];

  for (ULONG d = 0; d < TOP; d++)
  {
    snprintf(name, sizeof(name), "dir-%02u", d);
    top.push_back(v.addDir(2, jfsgen::u16(name)));
  }
  for (ULONG d = 0; d < CHAIN; d++)
  {
    snprintf(name, sizeof(name), "d%02u", d);
    chain.push_back(v.addDir(chain.empty() ? 2 : chain.back(), jfsgen::u16(name)));
  }
  // Every other inode extent, so that the files spread over ten IAGs.
  for (ULONG i = 0; i < FILES; i++)
  {
    ULONG parent = (i % 2 == 0) ? chain[(i / 2) % CHAIN] : top[(i / 2) % TOP];

    snprintf(name, sizeof(name), "file-%05u", i);
    v.addFile(parent, jfsgen::u16(name), 0, {}, false, FIRST + (i / 32) * 64 + i % 32);
  }
  v.write();
}

// Inodes the name cache holds a name for, the four preset ones included.
ULONG cachedNames()
{
  ULONG n = 0;

  for (ULONG i = 0; (jfs->names != nullptr) && (i < jfs->fs1Imap.maxInodes); i++)
  {
    n += (jfs->names[i].name != nullptr) ? 1 : 0;
  }
  return n;
}

// Fastest of the runs of the name-cache build under the command text.
double nameCache(const char *text, ULONG *rc, ULONG *names)
{
  double best = 1e9;

  qrnbench::command(text);
  for (int r = 0; r < RUNS; r++)
  {
    qrnJfsFreeNames();
    auto t0 = std::chrono::steady_clock::now();

    *rc   = qrnJfsNpBuild(0, 0, nullptr, nullptr);
    best  = std::min(best, qrnbench::seconds(t0));
    *names = cachedNames();
  }
  return best;
}
}  // namespace

int main()
{
  std::string dir = qrnbench::scratchDir("qrnjfsbench");

  if (dir.empty())
  {
    return 1;
  }
  std::string img    = dir + "/j.img";
  int         repair = 0;

  if (!qrnbench::jfsVolume(img, [&]() { populate(img); }, &repair))
  {
    return 1;
  }

  qrnbench::JfsPeer peer      = qrnbench::jfsPeer(img, RUNS);
  double            theirs    = peer.seconds;
  int               peerRc    = peer.rc;
  unsigned long     peerFiles = peer.files;
  unsigned long     peerDirs  = peer.dirs;

  if (!qrnbench::openVolume(img, qrnJfsInit, "JFS", true))
  {
    fprintf(stderr, "cannot open %s in JFS mode\n", img.c_str());
    return 1;
  }
  (void)OvScreenState(1);                       // no progress display in the figures
  double sltTime = 1e9;
  ULONG  status = 0, areas = 0;

  qrnbench::command("slt");
  for (int r = 0; r < RUNS; r++)
  {
    qrnSlTableReset();
    auto t0 = std::chrono::steady_clock::now();

    qrnSlTableCreate(qrna->modeRecord);
    sltTime = std::min(sltTime, qrnbench::seconds(t0));
    status  = qrnSlTableStatus(&areas);
  }
  ULONG sltNames = cachedNames();               // the table's walk fills the cache too

  ULONG  rcScan = 0, rcTree = 0, scanNames = 0, treeNames = 0;
  double scan  = nameCache("np", &rcScan, &scanNames);
  double tree  = nameCache("np -tree", &rcTree, &treeNames);
  bool   tried = OvaGetOption(OVA_SEL_CURRENT, OvaLongOptionCode("tree")) != nullptr;
  qrnbench::closeVolume();
  (void)OvScreenState(0);
  (void)!system(("rm -rf " + dir).c_str());

  printf("\nJFS tree of %u files: %u directories in the root, a chain of %u below it (files at level %u)\n", FILES, TOP,
         CHAIN, CHAIN + 1);
  printf("jfs_fsck -f: %d, jfs_fsck -n: %d, files %lu, directories %lu\n", repair, peerRc, peerFiles, peerDirs);
  printf("lookup table: status %u, %u areas, %u names; name cache: %u names, with -tree %u\n", status, areas,
         sltNames, scanNames, treeNames);
  ULONG want  = FILES + TOP + CHAIN + 4;        // the preset names count the root's
  bool  sound = (peerRc == 0) && (peerFiles == FILES) && (peerDirs == TOP + CHAIN + 1) && (status == QRN_SLT_READY) &&
               (rcScan == rc_ok) && (rcTree == rc_ok) && tried && (sltNames == want) && (scanNames == want) &&
               (treeNames == want);
  // a build that missed names fails its rows, so no ratio stands for it
  qrnbench::check(sound, "a build failed, missed names, or disagrees with the peer");
  qrnbench::report("lookup table, depth 100", sltTime, "jfs_fsck -n -v", theirs);
  qrnbench::report("name cache, inode scan", scan, "jfs_fsck -n -v", theirs);
  qrnbench::report("name cache, -tree", tree, "jfs_fsck -n -v", theirs);
  return qrnbench::exitStatus();
}
