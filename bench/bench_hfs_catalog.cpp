// The HFS+ catalog walks: "folder 0" over a catalog of 10,000 files and the
// browse of every folder, beside fls -r reading the same volume in the same
// run, with the ratio of the times.
#include "bench/bench_shell.h"

#include <cstdio>
#include <string>

#include <unistd.h>

int main()
{
  char tmpl[] = "/tmp/qrnhfsbench.XXXXXX";

  if (mkdtemp(tmpl) == nullptr)
  {
    return 1;
  }
  std::string dir = tmpl;
  std::string qrn = std::string(QRN_BIN_DIR) + "/qrnlinx -d- -b -w- -B- -Q -a- ";
  std::string browse[10];

  // Ten folders per run keep each command line short.
  for (int f = 0; f < 100; f++)
  {
    browse[f / 10] += "#browse /f" + std::to_string(f);
  }
  (void)qrnbench::timedIn(dir, "mkdir tree && cd tree && for f in $(seq 0 99); do mkdir f$f && (cd f$f && seq 1 100 | "
                               "xargs touch); done && cd .. && xorriso -as mkisofs -hfsplus -R -V BENCH -o b.iso tree");
  // The volume starts where the map's Apple_HFS entry says.
  (void)qrnbench::timedIn(dir, "for e in 1 2 3 4 5 6; do n=$(dd if=b.iso bs=1 skip=$((e*512+48)) count=9 2>/dev/null); "
                               "[ \"$n\" = Apple_HFS ] && s=$(printf %d 0x$(xxd -p -s $((e*512+8)) -l 4 b.iso)); done; "
                               "dd if=b.iso of=b.img bs=512 skip=$s status=none");
  double fls    = qrnbench::timedIn(dir, "fls -r -f hfs b.img");
  double folder = qrnbench::timedIn(dir, qrn + "'im b.img#folder 0'");
  double all    = 0;

  for (const auto &b : browse)
  {
    all += qrnbench::timedIn(dir, qrn + "'im b.img" + b + "'");
  }

  printf("%-34s %8.3f s   %-8s %8.3f s   ratio %5.2f\n", "folder 0, 10,000 files", folder, "fls -r", fls,
         (folder > 0) ? fls / folder : 0.0);
  printf("%-34s %8.3f s   %-8s %8.3f s   ratio %5.2f\n", "browse of 100 folders", all, "fls -r", fls,
         (all > 0) ? fls / all : 0.0);
  (void)qrnbench::timedIn(dir, "rm -rf tree b.iso b.img");
  rmdir(tmpl);
  return 0;
}
