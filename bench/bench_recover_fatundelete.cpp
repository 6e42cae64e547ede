// Undelete of 2,000 files (10 folders of 200, 1 KiB to 48 KiB) deleted by
// mtools from a 1 GiB FAT32 volume (a sparse image): the program's delfind
// plus recover beside tsk_recover on the same image in the same run, both
// read warm; prints "time ratio program/peer = X" (goal: 1.0 or better),
// five runs of each in turns.  Both results are compared with the deleted
// files by content after every run, so a fast wrong save fails its row.
#include "bench_whole.h"

#include <string>

namespace
{
std::string dir;

// The deleted files whose bytes the folder holds, by content.
int sameContent(const std::string &folder)
{
  qrnbench::Run r = qrnbench::run("find src -type f -exec sha256sum {} + | cut -c1-64 | sort -u > src.sums && "
                                  "find " + folder + " -type f -exec sha256sum {} + | cut -c1-64 | sort -u > got.sums && "
                                  "comm -12 src.sums got.sums | wc -l",
                                  true, dir);

  return r.ok ? atoi(r.output.c_str()) : -1;
}
}

int main()
{
  qrnbench::Scratch scratch("fatundelete");

  if (!scratch.ok())
  {
    return 1;
  }
  dir = scratch.path();
  qrnbench::check(qrnbench::run("bash -c 'export MTOOLS_SKIP_CHECK=1 && truncate -s 1G fat32.img && "
                                "mkfs.fat -F 32 fat32.img >/dev/null && "
                                "for d in $(seq 1 10); do mkdir -p src/d$d; for f in $(seq 1 200); do "
                                "head -c $(( 1024 + (f * 977 + d * 131) % 48128 )) /dev/urandom > src/d$d/file$f.bin; "
                                "done; done && mcopy -s -i fat32.img src/* ::/ && "
                                "for d in $(seq 1 10); do mdel -i fat32.img \"::/d$d/*\"; done'",
                                false, dir)
                    .ok,
                  "making the FAT32 volume");
  (void)qrnbench::run("cat fat32.img >/dev/null", false, dir);
  int  peer  = -1;
  int  got   = -1;
  auto count = [](int &into, const char *folder) {
    return [&into, folder](const std::string &) {
      into = sameContent(folder);
      return (into > 0) ? std::string() : std::string(folder) + " holds none of the deleted files";
    };
  };
  qrnbench::Pair t = qrnbench::alternate(
    {qrnbench::program() + " -d- -b -w- -B- -Q -E:i 'im -R fat32.img#delfind#recover ours *'", count(got, "ours"), ""},
    {"tsk_recover fat32.img theirs", count(peer, "theirs"), ""}, dir, "rm -rf ours theirs && sync");

  qrnbench::check(got == 2000, "the program brought back " + std::to_string(got) + " of 2000 files intact");
  qrnbench::check(got >= peer, "the program brought back fewer files intact than tsk_recover");
  (void)qrnbench::report("delfind + recover 2,000 deleted, FAT32", t, "tsk_recover");
  return qrnbench::exitStatus();
}
