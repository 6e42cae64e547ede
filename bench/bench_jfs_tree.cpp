// JFS mode over 1 GiB volumes that the test-side writer fills, after one
// repair pass of jfs_fsck each.  A folder of 200 files is browsed and
// listed by the program and printed, beside jfs_debugfs printing the same
// folder by its inode; once on a volume of its own, once on a volume of
// 20,000 more files in ten IAGs (browsing fills the name cache of the whole
// volume first): five whole runs of each side in turns, median and spread,
// both listings checked after every run.  Half of those files sit in a
// chain of 99 directories below the root, so that the deepest files are at
// level 100, the other half in 25 directories of the root.  On that volume
// the program's whole run of the lookup-table build alternates with
// jfs_fsck -n -v, which walks the same tree but checks every map beside it
// (for scale, no ratio; its counts vouch for the volume), and the
// lookup-table and name-cache builds, with and without -tree, are timed in
// process: no peer builds either, so they stand as plain times (median and
// spread of five), and a build that missed names fails the benchmark.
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
constexpr ULONG BIG   = 200;                  // entries of the folder listed
constexpr int   RUNS  = qrnbench::WHOLE_RUNS;

// Fills the volume; the inode of the folder of BIG files.
ULONG populate(const std::string &img)
{
  jfsgen::Volume     v(img);
  std::vector<ULONG> top, chain;
  char               name[16];
  ULONG              big = v.addDir(2, jfsgen::u16("big"));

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
  for (ULONG i = 0; i < BIG; i++)
  {
    snprintf(name, sizeof(name), "entry-%03u", i);
    v.addFile(big, jfsgen::u16(name), 0);
  }
  v.write();
  return big;
}

// The folder of BIG files alone on a volume; its inode.
ULONG populateFolder(const std::string &img)
{
  jfsgen::Volume v(img);
  ULONG          big = v.addDir(2, jfsgen::u16("big"));
  char           name[16];

  for (ULONG i = 0; i < BIG; i++)
  {
    snprintf(name, sizeof(name), "entry-%03u", i);
    v.addFile(big, jfsgen::u16(name), 0);
  }
  v.write();
  return big;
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

// RUNS in-process runs of a build, median and spread kept.
struct Plain
{
  qrnbench::Side runs;
  void           add(std::chrono::steady_clock::time_point t0) { runs.times.push_back(qrnbench::seconds(t0)); }
  void           print(const char *what, const char *beside = "") const
  {
    printf("%-36s %9.3f s   (%.3f-%.3f s in %zu runs)%s\n", what, runs.median(), runs.low(), runs.high(),
           runs.times.size(), beside);
  }
};

// The name-cache build under the command text.
Plain nameCache(const char *text, ULONG *rc, ULONG *names)
{
  Plain p;

  qrnbench::command(text);
  for (int r = 0; r < RUNS; r++)
  {
    qrnJfsFreeNames();
    auto t0 = std::chrono::steady_clock::now();

    *rc    = qrnJfsNpBuild(0, 0, nullptr, nullptr);
    p.add(t0);
    *names = cachedNames();
  }
  return p;
}

// The program and the peer printing the same folder in turns, each run's
// output checked to name every entry: "/big/entry-N" in the program's
// list, "<inode> TAB entry-N" in the peer's.
qrnbench::Pair listing(const std::string &dir, const std::string &img, ULONG big)
{
  std::string ours   = qrnbench::program() + " -d- -b -w- -B- -Q -a- 'im " + img + "#browse /big#list -f'";
  std::string theirs = "printf 'dir " + std::to_string(big) + "\\nquit\\n' | jfs_debugfs " + img;

  return qrnbench::alternate({ours, [](const std::string &out) { return qrnbench::holds(out, "/big/entry-", BIG); }, ""},
                             {theirs, [](const std::string &out) { return qrnbench::holds(out, "\tentry-", BIG); }, ""},
                             dir);
}
}  // namespace

int main()
{
  qrnbench::Scratch scratch("qrnjfsbench");

  if (!qrnbench::check(scratch.ok() && !qrnbench::program().empty(), "scratch folder or program"))
  {
    return 1;
  }
  std::string img    = scratch.file("j.img");
  std::string alone  = scratch.file("f.img");
  int         repair = 0, repairAlone = 0;
  ULONG       big = 0, bigAlone = 0;

  if (!qrnbench::jfsVolume(img, [&]() { big = populate(img); }, &repair) ||
      !qrnbench::jfsVolume(alone, [&]() { bigAlone = populateFolder(alone); }, &repairAlone))
  {
    return 1;
  }
  // Browsing fills the name cache of the whole volume first: the folder is
  // listed once on a volume of its own and once among the 20,000 files.
  printf("\nJFS folder of %u files listed and printed, alone and among %u files\n", BIG, FILES);
  qrnbench::report("folder of 200 alone, listed, printed", listing(scratch.path(), "f.img", bigAlone),
                   "jfs_debugfs dir");
  qrnbench::report("folder of 200 in 20,000, printed", listing(scratch.path(), "j.img", big), "jfs_debugfs dir");


  if (!qrnbench::openVolume(img, qrnJfsInit, "JFS", true))
  {
    fprintf(stderr, "cannot open %s in JFS mode\n", img.c_str());
    return 1;
  }
  (void)OvScreenState(1);                       // no progress display in the figures
  Plain  slt;
  ULONG  status = 0, areas = 0;

  qrnbench::command("slt");
  for (int r = 0; r < RUNS; r++)
  {
    qrnSlTableReset();
    auto t0 = std::chrono::steady_clock::now();

    qrnSlTableCreate(qrna->modeRecord);
    slt.add(t0);
    status  = qrnSlTableStatus(&areas);
  }
  ULONG sltNames = cachedNames();               // the table's walk fills the cache too

  ULONG  rcScan = 0, rcTree = 0, scanNames = 0, treeNames = 0;
  Plain  scan  = nameCache("np", &rcScan, &scanNames);
  Plain  tree  = nameCache("np -tree", &rcTree, &treeNames);
  bool   tried = OvaGetOption(OVA_SEL_CURRENT, OvaLongOptionCode("tree")) != nullptr;
  qrnbench::closeVolume();
  (void)OvScreenState(0);

  printf("\nJFS tree of %u files: %u directories in the root, a chain of %u below it (files at level %u)\n", FILES, TOP,
         CHAIN, CHAIN + 1);
  printf("jfs_fsck -f: %d\n", repair);
  printf("lookup table: status %u, %u areas, %u names; name cache: %u names, with -tree %u\n", status, areas,
         sltNames, scanNames, treeNames);
  ULONG want  = FILES + BIG + TOP + CHAIN + 5;  // the preset names count the root's
  bool  sound = (status == QRN_SLT_READY) && (rcScan == rc_ok) && (rcTree == rc_ok) && tried && (sltNames == want) &&
               (scanNames == want) && (treeNames == want);
  qrnbench::check(sound, "a build failed or missed names");
  slt.print("lookup table, depth 100", "   no peer does this work");
  scan.print("name cache, inode scan");
  tree.print("name cache, -tree");

  // jfs_fsck -n -v walks the whole tree too, but checks every map beside it:
  // its counts vouch for the volume, its time is for scale only.  The
  // program's run shows the table it built, as many areas as in process.
  std::string    areasSaid = std::to_string(areas);
  qrnbench::Pair whole     = qrnbench::alternate(
    {qrnbench::program() + " -d- -b -w- -B- -Q -a- 'im j.img#slt'",
     [areasSaid](const std::string &out) {
       std::string wrong = qrnbench::holds(out, "Display Sector Lookup Table");
       return wrong.empty() ? qrnbench::holds(out, areasSaid) : wrong;
     },
     ""},
    qrnbench::jfsCheckSide("j.img", FILES + BIG, TOP + CHAIN + 2), scratch.path());
  qrnbench::forScale("lookup table, depth 100, whole run", whole, "jfs_fsck -n -v");
  return qrnbench::exitStatus();
}
