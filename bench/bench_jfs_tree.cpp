// JFS mode over 1 GiB volumes that the test-side writer fills, after one
// repair pass of jfs_fsck each.  A folder of 200 files is browsed and
// listed by the program and printed, beside jfs_debugfs printing the same
// folder by its inode; once on a volume of its own, once on a volume of
// 20,000 more files in ten IAGs (browsing fills the name cache of the whole
// volume first).  Half of those files sit in a chain of 99 directories
// below the root, so that the deepest files are at level 100, the other
// half in 25 directories of the root.  On that volume the lookup-table
// build and the name-cache build, with and without -tree, are timed in
// process: no peer builds either, so they stand as plain times, and
// jfs_fsck -n -v's counts of the same tree vouch that every inode was named.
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
constexpr int   RUNS  = 3;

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

// Times of the best of RUNS runs of the program and the peer printing the
// same folder, each run's output checked to name every entry once.
struct Listing
{
  double ours   = 1e9;
  double theirs = 1e9;
  size_t shown  = 0;   // entries in the program's last listing
  size_t listed = 0;   // and in the peer's
};

Listing listing(const std::string &dir, const std::string &img, ULONG big)
{
  Listing     l;
  std::string ours   = qrnbench::program() + " -d- -b -w- -B- -Q -a- 'im " + img + "#browse /big#list -f'";
  std::string theirs = "printf 'dir " + std::to_string(big) + "\\nquit\\n' | jfs_debugfs " + img;

  for (int r = 0; r < RUNS; r++)
  {
    qrnbench::Run a = qrnbench::run(ours, true, dir);
    qrnbench::Run b = qrnbench::run(theirs, true, dir);

    qrnbench::check(a.ok, ours);
    qrnbench::check(b.ok, theirs);
    l.ours   = std::min(l.ours, a.seconds);
    l.theirs = std::min(l.theirs, b.seconds);
    // "/big/entry-N" in the program's list, "<inode> TAB entry-N" in the peer's
    l.shown  = qrnbench::occurrences(a.output, "/big/entry-");
    l.listed = qrnbench::occurrences(b.output, "\tentry-");
    qrnbench::check((l.shown == BIG) && (l.listed == BIG), "the listings do not both show the folder's entries");
  }
  return l;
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
  Listing own  = listing(scratch.path(), "f.img", bigAlone);
  Listing list = listing(scratch.path(), "j.img", big);

  printf("\nJFS folder of %u files listed and printed: %zu entries shown, %zu listed by jfs_debugfs "
         "(alone), %zu and %zu among %u files\n",
         BIG, own.shown, own.listed, list.shown, list.listed, FILES);
  qrnbench::report("folder of 200 alone, listed, printed", own.ours, "jfs_debugfs dir", own.theirs);
  qrnbench::report("folder of 200 in 20,000, printed", list.ours, "jfs_debugfs dir", list.theirs);

  // jfs_fsck -n -v walks the whole tree too, but checks every map beside it:
  // its counts vouch for the volume, its time is shown for scale only.
  qrnbench::JfsPeer peer = qrnbench::jfsPeer(img, RUNS);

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

  printf("\nJFS tree of %u files: %u directories in the root, a chain of %u below it (files at level %u)\n", FILES, TOP,
         CHAIN, CHAIN + 1);
  printf("jfs_fsck -f: %d, jfs_fsck -n: %d, files %lu, directories %lu\n", repair, peer.rc, peer.files, peer.dirs);
  printf("lookup table: status %u, %u areas, %u names; name cache: %u names, with -tree %u\n", status, areas,
         sltNames, scanNames, treeNames);
  ULONG want  = FILES + BIG + TOP + CHAIN + 5;  // the preset names count the root's
  bool  sound = (peer.rc == 0) && (peer.files == FILES + BIG) && (peer.dirs == TOP + CHAIN + 2) &&
               (status == QRN_SLT_READY) && (rcScan == rc_ok) && (rcTree == rc_ok) && tried && (sltNames == want) &&
               (scanNames == want) && (treeNames == want);
  // No peer builds a lookup table or a name cache: these rows stand as
  // plain times, and a build that missed names fails the benchmark.
  qrnbench::check(sound, "a build failed, missed names, or disagrees with jfs_fsck's counts");
  printf("%-36s %9.3f s   (no peer does this work; jfs_fsck -n -v checks the volume in %.3f s)\n",
         "lookup table, depth 100", sltTime, peer.seconds);
  printf("%-36s %9.3f s\n", "name cache, inode scan", scan);
  printf("%-36s %9.3f s\n", "name cache, -tree", tree);
  return qrnbench::exitStatus();
}
