// The HFS+ catalog walks, each printing what its peer prints: "folder 0"
// over a catalog of 10,000 files and every folder browsed and its list
// printed, beside fls -r; and one folder of 3,001 entries listed and
// printed, beside fls of that folder.
#include "bench_util.h"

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
  qrnbench::row("folder 0, 10,000 files", qrn + "'im b.img#folder 0'", "fls -r", "fls -r -f hfs b.img",
                qrnbench::Output::ignored, dir);

  auto count = [](const std::string &text, const std::string &what) {
    size_t n = 0;

    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
      n++;
    }
    return n;
  };
  qrnbench::Run all = qrnbench::run(qrn + "'run lists'", true, dir);
  qrnbench::Run fls = qrnbench::run("fls -r -f hfs b.img", true, dir);

  qrnbench::check(all.ok && fls.ok, "the listing runs");
  // every folder's entry 100 in both: "/fN/100" in the lists, "\t100" in fls
  qrnbench::check((count(all.output, "/100") >= 100) && (count(fls.output, "\t100\n") >= 100),
                  "the listings do not both show every folder's entries");
  qrnbench::report("100 folders listed and printed", all.seconds, "fls -r", fls.seconds);

  qrnbench::Run ino = qrnbench::run("ifind -f hfs -n /big b.img", true, dir);

  if (qrnbench::check(ino.ok && !ino.output.empty(), "ifind of /big"))
  {
    std::string   id   = ino.output.substr(0, ino.output.find_first_of("\r\n"));
    qrnbench::Run ours = qrnbench::run(qrn + "'im b.img#browse /big#list -f'", true, dir);
    qrnbench::Run peer = qrnbench::run("fls -f hfs b.img " + id, true, dir);

    qrnbench::check(ours.ok && peer.ok, "the folder listing runs");
    qrnbench::check((count(ours.output, "/big/") >= 3001) && (count(ours.output, "/big/3000") == 1) &&
                      (count(peer.output, "\n") == 3001),
                    "the listings do not both show the 3,001 entries");
    qrnbench::report("folder of 3,001 listed and printed", ours.seconds, "fls of the folder", peer.seconds);
  }
  return qrnbench::exitStatus();
}
