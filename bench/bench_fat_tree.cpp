// FAT directory work on a FAT32 volume of 100,000 files in 1,000
// directories (one mcopy -s): the lookup-table build, the walk of the
// whole tree and the path search of a file in the largest directory, each
// beside mdir -/ -b and fsck.fat -n on the same image; and the allocation
// map over 2 million clusters beside fsck.fat -n.  Every figure is the
// program's run with the command less its run without it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string gProgram;

double timed(const std::string &cmd)
{
  auto t0 = std::chrono::steady_clock::now();

  if (system((cmd + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double quarn(const std::string &img, const std::string &commands)
{
  std::string open = gProgram + " -d- -w- -b -Q \"im -R- " + img + " -q";

  return timed(open + "#" + commands + "\"") - timed(open + "\"");
}

void report(const char *what, double ours, const char *peer, double theirs)
{
  printf("%-34s %8.3f s   %-22s %8.3f s   ratio %6.2f\n", what, ours, peer, theirs, (theirs > 0) ? ours / theirs : 0.0);
}
}  // namespace

int main(int, char **argv)
{
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);

  if (n <= 0)
  {
    return 1;
  }
  exe[n]   = 0;
  gProgram = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/../bin/qrnlinx";
  (void)argv;
  char tmpl[] = "/tmp/qrnfatbench.XXXXXX";

  if (mkdtemp(tmpl) == nullptr)
  {
    return 1;
  }
  std::string dir  = tmpl;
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
  double mdir = timed("MTOOLS_SKIP_CHECK=1 mdir -/ -b -i " + img + " ::");
  double fsck = timed("fsck.fat -n " + img);

  report("slt build", quarn(img, "slt"), "fsck.fat -n", fsck);
  report("dirfind of the whole tree", quarn(img, "dirfind"), "mdir -/ -b", mdir);
  report("path to a file in the largest dir", quarn(img, "findpath /d1000/f200"), "mdir -/ -b", mdir);
  report("alloc over 2 million clusters", quarn(map, "alloc"), "fsck.fat -n", timed("fsck.fat -n " + map));
  (void)system(("rm -rf " + dir).c_str());
  return 0;
}
