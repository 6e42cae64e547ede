// The HFS+ catalog walks, each printing what its peer prints: "folder 0"
// over a catalog of 10,000 files and every folder browsed and its list
// printed, beside fls -r; and one folder of 3,001 entries listed and
// printed, beside fls of that folder; five runs of each in turns, both
// outputs checked after every run.
#include "bench_whole.h"

#include <cstdio>
#include <string>

int main()
{
  qrnbench::Scratch scratch("qrnhfsbench");

  if (!qrnbench::check(scratch.ok() && !qrnbench::program().empty(), "scratch folder or program"))
  {
    return 1;
  }
  std::string dir = scratch.path();
  std::string qrn = qrnbench::program() + " -d- -b -w- -B- -Q -a- ";
  FILE       *list = fopen(scratch.file("lists.qrn").c_str(), "w");

  // One script lists every folder in a single run, as fls does.
  if (list != nullptr)
  {
    fprintf(list, "im b.img\n");
    for (int f = 0; f < 100; f++)
    {
      fprintf(list, "browse /f%d\nlist -f\n", f);
    }
    fclose(list);
  }
  bool made = qrnbench::run("mkdir tree && cd tree && for f in $(seq 0 99); do mkdir f$f && (cd f$f && seq 1 100 | "
                            "xargs touch); done && mkdir big && (cd big && seq 1 3000 | xargs touch && mkdir sub) && "
                            "cd .. && xorriso -as mkisofs -hfsplus -R -V BENCH -o b.iso tree",
                            false, dir)
                .ok &&
              // The volume starts where the map's Apple_HFS entry says.
              qrnbench::run("for e in 1 2 3 4 5 6; do n=$(dd if=b.iso bs=1 skip=$((e*512+48)) count=9 2>/dev/null); "
                            "[ \"$n\" = Apple_HFS ] && s=$(printf %d 0x$(xxd -p -s $((e*512+8)) -l 4 b.iso)); done; "
                            "dd if=b.iso of=b.img bs=512 skip=$s status=none",
                            false, dir)
                .ok;

  if (!qrnbench::check(made, "image set-up"))
  {
    return 1;
  }
  // every folder's entry 100 in both: "/fN/100" in the lists, "\t100" in fls
  auto fls100 = [](const std::string &text) { return qrnbench::holds(text, "\t100\n", 100); };
  auto lists  = [](const std::string &text) { return qrnbench::holds(text, "/100", 100); };
  // folder 0 shows a record of each of the 13,000 files, fls their names
  auto files  = [](const std::string &text) { return qrnbench::holds(text, " File  ", 13000); };

  qrnbench::report("folder 0, 10,000 files",
                   qrnbench::alternate({qrn + "'im b.img#folder 0'", files, ""}, {"fls -r -f hfs b.img", fls100, ""}, dir),
                   "fls -r");
  qrnbench::report("100 folders listed and printed",
                   qrnbench::alternate({qrn + "'run lists'", lists, ""}, {"fls -r -f hfs b.img", fls100, ""}, dir),
                   "fls -r");

  qrnbench::Run ino = qrnbench::run("ifind -f hfs -n /big b.img", true, dir);

  if (qrnbench::check(ino.ok && !ino.output.empty(), "ifind of /big"))
  {
    std::string id  = ino.output.substr(0, ino.output.find_first_of("\r\n"));
    auto        big = [](const std::string &text) {
      std::string wrong = qrnbench::holds(text, "/big/", 3001);
      return !wrong.empty() ? wrong : (qrnbench::occurrences(text, "/big/3000") == 1) ? "" : "/big/3000 not once";
    };
    auto        peer = [](const std::string &text) {
      return (qrnbench::occurrences(text, "\n") == 3001) ? "" : "not 3,001 lines";
    };

    qrnbench::report("folder of 3,001 listed and printed",
                     qrnbench::alternate({qrn + "'im b.img#browse /big#list -f'", big, ""},
                                         {"fls -f hfs b.img " + id, peer, ""}, dir),
                     "fls of the folder");
  }
  return qrnbench::exitStatus();
}
