// The bulk-I/O work of the program beside its peers on the inputs of
// bench_inputs.h, every run the whole program from its command line, warm
// page cache, each row five runs of each side taken in turns with the median
// and the spread (bench_whole.h), each side's output or files checked after
// every run:
//   - find with each -o: form of two absent strings, against grep -c -F -a,
//     on the mixed disk and on 1 GiB of text;
//   - image -z of the mixed disk against gzip -1 (the size ratio beside),
//     and the plain image against dd;
//   - recovery of a 2,000-file ext4 tree from its IMZ image against the
//     same recovery from the raw volume;
//   - a VDI written by clone against qemu-img convert -O vdi;
//   - clone and wipe with several pass sizes against dd with the same
//     block size;
//   - attach and part of a partitioned image against sfdisk -d, 50 runs.
// scripts/bench runs every group; an argument picks some (see main).
// The limit on file sizes keeps a runaway write from filling the disk; the
// inputs never take more than 2 GiB of it at once.
#include "bench_inputs.h"
#include "bench_whole.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::string dir;

// Absent strings: one whose first letter is rare, where grep skips along
// fastest, and one whose first letter is the most common one of text.
const char *const NEEDLES[] = {"QRNABSNT", "eQrnAbsent"};

std::string quarn(const std::string &commands)
{
  return qrnbench::program() + " -d- -b -w- -B- -Q \"" + commands + "\"";
}

// The runs of both commands in turns, so that neither side finds the page
// cache or the dirty pages of a write left in a state the other made; prep
// runs untimed before each run, check (checkTheirs after the peer, when
// given) untimed after, the verdicts on each run's output.
qrnbench::Pair whole(const std::string &ours, const std::string &theirs, const std::string &prep = "",
                     const std::string &checkOurs = "", const std::string &checkTheirs = "",
                     const qrnbench::Verdict &oursSay = nullptr, const qrnbench::Verdict &theirsSay = nullptr)
{
  return qrnbench::alternate({ours, oursSay, checkOurs}, {theirs, theirsSay, checkTheirs.empty() ? checkOurs : checkTheirs},
                             dir, prep);
}

// find of the absent needle over image with options (none for ""): the
// program must report no hit after searching to the end, grep count 0.
void findRow(const std::string &image, const std::string &label, const std::string &options, const char *needle)
{
  std::string opt  = options.empty() ? std::string() : " -o:'" + options + "'";
  std::string ours = quarn("im -R " + image + "#find" + opt + " -f:0 -a:'" + needle + "'") + "; test $? -eq 232";
  std::string peer = std::string("grep -c -F -a ") + needle + " " + image + "; test $? -eq 1";
  std::string what = "find" + (options.empty() ? std::string(" (default)") : opt) + " " + needle + ", " + label;
  auto        searched = [](const std::string &said) {
    return ((said.find("\n0 search-hits upto SN ") != std::string::npos) &&
            (said.find("search finished") != std::string::npos))
             ? ""
             : "the program did not search to the end without a hit";
  };
  auto        none = [](const std::string &said) { return (said == "0\n") ? "" : "grep printed " + said; };

  qrnbench::report(what, whole(ours, peer, "", "", "", searched, none), "grep -c -F -a");
}

void findRows(const std::string &image, const std::string &label)
{
  for (const char *needle : NEEDLES)
  {
    for (const char *o : {"", "*", "*%", "*!", "*Q", "*M"})
    {
      findRow(image, label, o, needle);
    }
  }
}

void imageRow()
{
  qrnbench::Pair t = whole("rm -f mz.imz && " + quarn("im -R mixed.img#image mz -z"), "gzip -1 -c mixed.img > mz.gz", "sync");

  if (t.ok)
  {
    printf("size ratio program/gzip -1 = %.2f\n",
           (double)qrnbench::fileSize(dir + "/mz.imz") / (double)(qrnbench::fileSize(dir + "/mz.gz") + 1));
  }
  qrnbench::report("image -z, mixed disk", t, "gzip -1");
  (void)qrnbench::run("rm -f mz.imz mz.gz", false, dir);

  // The plain image: the same bytes out as in, 256 KiB a pass as dd's.
  t = whole("rm -f mr.img && " + quarn("im -R mixed.img#image mr"),
           "rm -f mr.dd && dd if=mixed.img of=mr.dd bs=256K status=none", "sync", "cmp -s mixed.img mr.img",
           "cmp -s mixed.img mr.dd");
  qrnbench::report("image (plain), mixed disk", t, "dd bs=256K");
  (void)qrnbench::run("rm -f mr.img mr.dd", false, dir);
}

void recoverRow()
{
  if (!qrnbench::check(qrnbench::makeFileTree(dir, "src", 20, 100) &&
                         qrnbench::run("mke2fs -q -F -t ext4 -d src tree.img 256M", false, dir).ok &&
                         qrnbench::run(quarn("im -R tree.img#image tree -z"), false, dir).ok,
                       "the 2,000-file tree and its IMZ image"))
  {
    return;
  }
  auto recovery = [](const std::string &image, const std::string &out) {
    return "rm -rf " + out + " && " + quarn("im -R " + image + "#browse /#recover " + out + " * -r");
  };
  qrnbench::Pair t = whole(recovery("tree.imz", "oz"), recovery("tree.img", "or"), "sync",
                           "diff -r -q -x lost+found src oz", "diff -r -q -x lost+found src or");

  qrnbench::report("recover 2,000 files from IMZ", t, "the same from raw");
  (void)qrnbench::run("rm -rf src oz or tree.img tree.imz", false, dir);
}

void vdiRow()
{
  // the empty VDI the program writes into is made untimed, by the same tool
  std::string ours = quarn("attach -i:mixed.img#attach -i:ours.vdi#clone -d:1 -D:2 -B -X");
  std::string peer = "qemu-img convert -O vdi mixed.img peer.vdi";
  qrnbench::Pair t = whole(ours, peer, "rm -f ours.vdi peer.vdi && qemu-img create -q -f vdi ours.vdi 512M && sync",
                          "qemu-img compare -q ours.vdi mixed.img", "qemu-img compare -q peer.vdi mixed.img");

  qrnbench::report("VDI write of the mixed disk", t, "qemu-img convert -O vdi");
  (void)qrnbench::run("rm -f ours.vdi peer.vdi", false, dir);
}

// Each clone starts from a target unlike the source, so that a clone that
// wrote nothing fails the cmp after it; each wipe from a target whose last
// MiB holds random bytes.
void passRows(unsigned sectors)
{
  std::string bs    = std::to_string((unsigned long long)sectors * 512);
  std::string count = std::to_string((512ULL << 20) / ((unsigned long long)sectors * 512));
  std::string pass  = (sectors >= 2048) ? std::to_string(sectors / 2048) + " MiB" : std::to_string(sectors / 2) + " KiB";
  std::string spoil = "dd if=/dev/zero of=c.img bs=1M count=1 conv=notrunc status=none && sync";
  std::string dirty = "dd if=/dev/urandom of=c.img bs=1M count=1 seek=511 conv=notrunc status=none && sync";
  qrnbench::Pair t = whole(quarn("attach -i:mixed.img#attach -i:c.img#clone -d:1 -D:2 -B -X -b:" + std::to_string(sectors)),
                           "dd if=mixed.img of=c.img bs=" + bs + " conv=notrunc status=none", spoil, "cmp -s mixed.img c.img");

  qrnbench::report("clone, " + pass + " passes", t, ("dd bs=" + bs).c_str());
  t = whole(quarn("attach -i:c.img#disk 1#wipe z -b:" + std::to_string(sectors)),
           "dd if=/dev/zero of=c.img bs=" + bs + " count=" + count + " conv=notrunc status=none", dirty,
           "cmp -s -n 536870912 c.img /dev/zero");
  qrnbench::report("wipe, " + pass + " passes", t, ("dd bs=" + bs).c_str());
}

void cloneWipeRows()
{
  if (!qrnbench::check(qrnbench::run("cp mixed.img c.img", false, dir).ok, "the clone target"))
  {
    return;
  }
  for (unsigned sectors : {512u, 2048u, 131072u})
  {
    passRows(sectors);
  }
  (void)qrnbench::run("rm -f c.img", false, dir);
}

void partRow()
{
  if (!qrnbench::check(qrnbench::run("truncate -s 256M p.img && printf 'size=32M, type=83\\nsize=64M, type=7\\nsize=64M, "
                                     "type=c\\ntype=82\\n' | sfdisk -q p.img",
                                     false, dir)
                         .ok,
                       "the partitioned image"))
  {
    return;
  }
  std::string loop = "for i in $(seq 50); do ";
  qrnbench::Pair t = whole(loop + quarn("attach -i:p.img#part") + " || exit 1; done", loop + "sfdisk -d p.img || exit 1; done");

  qrnbench::report("attach + part, 50 runs", t, "sfdisk -d");
}
}

// With an argument, only the groups whose names it holds run (find, text,
// image, recover, vdi, clone, part).
int main(int argc, char **argv)
{
  std::string only = (argc > 1) ? argv[1] : "find text image recover vdi clone part";
  auto        want = [&only](const char *group) { return only.find(group) != std::string::npos; };

  qrnbench::limitFileSize(1200ULL << 20);
  qrnbench::Scratch scratch("qrnmixedio");

  if (!qrnbench::check(scratch.ok() && !qrnbench::program().empty(), "scratch folder or program"))
  {
    return 1;
  }
  dir = scratch.path();
  if (!qrnbench::check(qrnbench::makeMixedDisk(dir, "mixed.img"), "the mixed disk"))
  {
    return 1;
  }
  (void)qrnbench::run("cat mixed.img > /dev/null", false, dir);
  if (want("find"))
  {
    findRows("mixed.img", "mixed disk");
  }
  if (want("text") && qrnbench::check(qrnbench::makeTextImage(dir, "text.img", "1G", 1ULL << 30), "the text image"))
  {
    (void)qrnbench::run("cat text.img > /dev/null", false, dir);
    findRows("text.img", "1 GiB text");
  }
  (void)qrnbench::run("rm -f text.img", false, dir);
  if (want("image"))
  {
    imageRow();
  }
  if (want("recover"))
  {
    recoverRow();
  }
  if (want("vdi"))
  {
    vdiRow();
  }
  if (want("clone"))
  {
    cloneWipeRows();
  }
  if (want("part"))
  {
    partRow();
  }
  return qrnbench::exitStatus();
}
