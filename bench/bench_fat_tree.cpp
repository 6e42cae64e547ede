// FAT directory work on a FAT32 volume of 100,000 files in 1,000
// directories (one mcopy -s): the lookup-table build and the walk of the
// whole tree beside mdir -/ -b on the same image, the allocation map over
// 2 million clusters beside fsck.fat -n, and the path search of a file in
// the largest directory beside mdir looking up the same path: whole runs,
// five of each side in turns, both outputs checked.  The lookup-table build
// is shown beside fsck.fat -n for scale only: the table maps every sector
// to its owner, which the check does not.
#include "bench/bench_whole.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string quarn(const std::string &img, const std::string &commands)
{
  return qrnbench::program() + " -d- -w- -b -Q \"im -R- " + img + " -q#" + commands + "\"";
}

// "" when the number after what in text is n.
std::string saysCount(const std::string &text, const std::string &what, unsigned long n)
{
  size_t at = text.find(what);

  if ((at == std::string::npos) || (strtoul(text.c_str() + at + what.size(), nullptr, 10) != n))
  {
    return "no \"" + what + std::to_string(n) + "\"";
  }
  return "";
}
}  // namespace

int main(int, char **argv)
{
  (void)argv;
  std::string dir  = qrnbench::scratchDir("qrnfatbench");

  if (qrnbench::program().empty() || dir.empty())
  {
    return 1;
  }
  std::string tree = dir + "/tree";
  std::string img  = dir + "/tree.img";
  std::string map  = dir + "/map.img";

  // 999 directories of 100 files and one of 100 files more.
  std::string make = "mkdir -p " + tree + " && cd " + tree +
                     " && for d in $(seq 1 1000); do mkdir d$d; done"
                     " && for d in $(seq 1 999); do (cd d$d && seq 1 100 | sed 's/^/f/' | xargs touch); done"
                     " && (cd d1000 && seq 1 200 | sed 's/^/f/' | xargs touch)"
                     " && for f in d1/f1 d500/f7 d1000/f200; do head -c 5000 /dev/urandom > $f; done"
                     " && mkfs.fat -C -F 32 " + img + " 1048576 >/dev/null"
                     " && MTOOLS_SKIP_CHECK=1 mcopy -s -i " + img + " " + tree + "/* ::/"
                     " && mkfs.fat -C -F 32 -s 1 " + map + " 2200000 >/dev/null";

  if (system(make.c_str()) != 0)
  {
    (void)system(("rm -rf " + dir).c_str());
    return 1;
  }
  std::string    mdir  = "MTOOLS_SKIP_CHECK=1 mdir -/ -b -i " + img + " ::";
  std::string    fsck  = "fsck.fat -n ";
  // the table's first rows: its folders
  auto           clean = [](const std::string &text) { return qrnbench::holds(text, "Subdir, non-ROOT  /d"); };
  auto           fsckd = [](const std::string &text) { return qrnbench::holds(text, " files, "); };
  // 1,000 folders and 100,100 files
  auto           items = [](const std::string &text) { return saysCount(text, "Nr of items Found : ", 101100); };
  auto           lines = [](const std::string &text) {
    return (qrnbench::occurrences(text, "\n") == 101100) ? "" : "not 101,100 lines";
  };
  auto           f200  = [](const std::string &text) { return qrnbench::holds(text, "F200"); };
  auto           peer  = [](const std::string &text) { return qrnbench::holds(text, "f200"); };
  auto           drawn = [](const std::string &text) { return qrnbench::holds(text, "Unallocated space : "); };
  qrnbench::Pair t;

  t = qrnbench::alternate({quarn(img, "slt"), clean, ""}, {fsck + img, fsckd, ""}, dir);
  qrnbench::forScale("slt build", t, "fsck.fat -n");
  t = qrnbench::alternate({quarn(img, "dirfind"), items, ""}, {mdir, lines, ""}, dir);
  qrnbench::report("dirfind of the whole tree", t, "mdir -/ -b");
  t = qrnbench::alternate({quarn(img, "findpath /d1000/f200"), f200, ""},
                          {"MTOOLS_SKIP_CHECK=1 mdir -b -i " + img + " ::/d1000/f200", peer, ""}, dir);
  qrnbench::report("path to a file in the largest dir", t, "mdir of the path");
  t = qrnbench::alternate({quarn(map, "alloc"), drawn, ""}, {fsck + map, fsckd, ""}, dir);
  qrnbench::report("alloc over 2 million clusters", t, "fsck.fat -n");
  (void)system(("rm -rf " + dir).c_str());
  return qrnbench::exitStatus();
}
