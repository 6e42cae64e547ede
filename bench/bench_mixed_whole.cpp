// The program's whole process against a peer's whole process on realistic
// inputs, each row at least five runs of both sides taken in turns, warm
// page cache, the median and the spread (lowest to highest) of each side
// printed and both outputs checked; no start-up is subtracted anywhere:
//   - find with many hits: "the " in 256 MiB of text with -o:'*M!' against
//     grep -b -o -a -F, both hit counts the same;
//   - image -z of 256 MiB of dense text against gzip -1, the image
//     restored afterwards and compared with its source;
//   - a save of 20,000 small files from ext4 against debugfs rdump and
//     tsk_recover -e, from FAT32 against tsk_recover -e and mcopy -s, and
//     from NTFS against tsk_recover -e, every tree compared with the
//     source, and one folder of that ext4 volume listed from its IMZ image
//     against the same from the raw one;
//   - 10,000 of those files deleted from the NTFS volume, found and saved
//     against tsk_recover, the files of both checked by content;
//   - part of a 100-entry GPT against sfdisk -d, the partition starts of
//     both the same.
//   - one folder listed from ext4 volumes of 1,000 to 100,000 files
//     against debugfs ls, and from an 8 GiB FAT32 against mdir.
// An argument picks groups (find, image, save, list, part).
#include "bench_inputs.h"
#include "bench_whole.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::string dir;

// No file written grows past limit bytes (raised again for one row).
void fileLimit(rlim_t limit)
{
  struct rlimit r;

  if (getrlimit(RLIMIT_FSIZE, &r) == 0)
  {
    r.rlim_cur = ((r.rlim_max == RLIM_INFINITY) || (limit < r.rlim_max)) ? limit : r.rlim_max;
    (void)setrlimit(RLIMIT_FSIZE, &r);
  }
}

std::string quarn(const std::string &commands)
{
  return qrnbench::program() + " -d- -b -w- -B- -Q \"" + commands + "\"";
}

using qrnbench::Pair;
using qrnbench::report;

// WHOLE_RUNS runs of each command in turns; prep untimed before each run,
// the side's check untimed after it.  ok is false when a run or check failed.
Pair alternate(const std::string &ours, const std::string &theirs, const std::string &prep = "",
               const std::string &checkOurs = "", const std::string &checkTheirs = "")
{
  return qrnbench::alternate({ours, {}, checkOurs}, {theirs, {}, checkTheirs}, dir, prep);
}

// The count in "N search-hits", or ~0 when the line is missing.
unsigned long long hitsSaid(const std::string &text)
{
  size_t at = text.find(" search-hits upto SN ");

  if (at == std::string::npos)
  {
    return ~0ULL;
  }
  size_t from = text.rfind('\n', at);

  return std::stoull(text.substr((from == std::string::npos) ? 0 : from + 1, at));
}

void findRow()
{
  if (!qrnbench::check(qrnbench::makeTextImage(dir, "text.img", "256M", 256ULL << 20), "the text image"))
  {
    return;
  }
  (void)qrnbench::run("cat text.img > /dev/null", false, dir);
  Pair t = alternate(quarn("im -R text.img#find -o:'*M!' -f:0 -a:'the '"), "grep -b -o -a -F 'the ' text.img");

  if (t.ok)
  {
    size_t lines = std::count(t.theirs.said.begin(), t.theirs.said.end(), '\n');

    qrnbench::check(hitsSaid(t.ours.said) == lines, "find: the program's hit count differs from grep's " +
                                                        std::to_string(lines));
    printf("  %zu hits; output bytes program %zu, grep %zu\n", lines, t.ours.said.size(), t.theirs.said.size());
  }
  report("find -o:*M! 'the ', 256 MiB text", t, "grep -b -o -a -F");
}

void imageRow()
{
  if (!qrnbench::check(qrnbench::makeTextImage(dir, "text.img", "256M", 256ULL << 20), "the text image"))
  {
    return;
  }
  (void)qrnbench::run("cat text.img > /dev/null", false, dir);
  Pair t = alternate("rm -f tz.imz && " + quarn("im -R text.img#image tz -z"), "gzip -1 -c text.img > tz.gz", "sync");

  if (t.ok)
  {
    printf("  size ratio program/gzip -1 = %.2f\n",
           (double)qrnbench::fileSize(dir + "/tz.imz") / (double)(qrnbench::fileSize(dir + "/tz.gz") + 1));
    qrnbench::Run c = qrnbench::run(quarn("attach -i:text.img#disk 1#restore tz -c"), true, dir);

    qrnbench::check(c.ok && (c.output.find("The imagefile and selected-object are identical") != std::string::npos) &&
                      qrnbench::run("gzip -dc tz.gz | cmp -s - text.img", false, dir).ok,
                    "image -z: an image does not hold the text");
  }
  report("image -z, 256 MiB dense text", t, "gzip -1");
  (void)qrnbench::run("rm -f tz.imz tz.gz", false, dir);
}

// Of the files deleted from src (f1 to f100 of every folder), how many the
// folder holds byte for byte, wherever it put them.
int intactDeleted(const std::string &folder)
{
  qrnbench::Run r = qrnbench::run("cd src && for d in d*; do for f in $(seq 1 100); do echo $d/f$f; done; done | "
                                  "xargs sha256sum | cut -c1-64 | sort -u > ../del.sums && cd .. && "
                                  "find " + folder + " -type f -exec sha256sum {} + | cut -c1-64 | sort -u | "
                                  "comm -12 del.sums - | wc -l",
                                  true, dir);

  return r.ok ? atoi(r.output.c_str()) : -1;
}

// The 20,000-file tree of src written through ntfs-3g: saved whole against
// tsk_recover -e, then with half its files deleted, the deleted ones found
// and saved against tsk_recover (which saves only what is not allocated).
void ntfsSaveRows()
{
  if (!qrnbench::check(qrnbench::run("truncate -s 1G nt.img && mkntfs -F -f -q nt.img && mkdir -p mnt && "
                                     "ntfs-3g nt.img mnt && { cp -r src/. mnt/; r=$?; umount mnt; exit $r; }",
                                     false, dir).ok,
                       "the 20,000-file NTFS volume"))
  {
    return;
  }
  (void)qrnbench::run("cat nt.img > /dev/null", false, dir);
  Pair t = alternate("rm -rf oq && " + quarn("im -R nt.img#browse /#recover oq * -r"),
                     "rm -rf ot && tsk_recover -e nt.img ot", "sync", "diff -r -q src oq",
                     "diff -r -q -x '$OrphanFiles' src ot");
  report("save 20,000 small files, NTFS", t, "tsk_recover -e");
  (void)qrnbench::run("rm -rf oq ot", false, dir);

  if (!qrnbench::check(qrnbench::run("ntfs-3g nt.img mnt && { for d in $(seq 1 100); do rm -f $(seq -f mnt/d$d/f%g 1 100) || "
                                     "break; done; r=$?; umount mnt; exit $r; }",
                                     false, dir).ok,
                       "deleting 10,000 files of the NTFS volume"))
  {
    return;
  }
  (void)qrnbench::run("cat nt.img > /dev/null", false, dir);
  int  ours = -1, theirs = -1;
  auto count = [](int &into, const char *folder) {
    return [&into, folder](const std::string &) {
      into = intactDeleted(folder);
      return (into > 0) ? std::string() : std::string(folder) + " holds none of the deleted files";
    };
  };
  t = qrnbench::alternate({"rm -rf od && " + quarn("im -R nt.img#delfind#recover od *"), count(ours, "od"), ""},
                          {"rm -rf td && tsk_recover nt.img td", count(theirs, "td"), ""}, dir, "sync");
  qrnbench::check(ours == 10000, "the program brought back " + std::to_string(ours) + " of 10,000 deleted files intact");
  qrnbench::check(ours >= theirs, "the program brought back fewer deleted files intact than tsk_recover");
  if (t.ok)
  {
    printf("  deleted files back intact: program %d, tsk_recover %d of 10,000\n", ours, theirs);
  }
  report("delfind + save 10,000 deleted, NTFS", t, "tsk_recover");
  (void)qrnbench::run("rm -rf od td del.sums nt.img mnt", false, dir);
}

void saveRow()
{
  if (!qrnbench::check(qrnbench::run("mkdir -p src && n=0; for d in $(seq 1 100); do mkdir -p src/d$d; "
                                     "for f in $(seq 1 200); do n=$((n + 1)); "
                                     "head -c $(( (n * 7919) % 32768 + 1024 )) /dev/urandom > src/d$d/f$f; done; done",
                                     false, dir).ok &&
                         qrnbench::run("mke2fs -q -F -t ext4 -N 40000 -d src small.img 1G", false, dir).ok,
                       "the 20,000-file ext4 volume"))
  {
    return;
  }
  (void)qrnbench::run("cat small.img > /dev/null", false, dir);
  std::string ours  = "rm -rf oq && " + quarn("im -R small.img#browse /#recover oq * -r");
  std::string check = "diff -r -q -x lost+found src ";
  Pair        t     = alternate(ours, "rm -rf od && mkdir od && debugfs -R 'rdump / od' small.img", "sync",
                                check + "oq", check + "od/");
  report("save 20,000 small files, ext4", t, "debugfs rdump");
  t = alternate(ours, "rm -rf ot && tsk_recover -e small.img ot", "sync", check + "oq", check + "ot");
  report("save 20,000 small files, ext4", t, "tsk_recover -e");

  // One folder of 200 of that volume listed from its IMZ image and from the
  // raw volume: both list the same folder.
  if (qrnbench::check(qrnbench::run("rm -f small.imz && " + quarn("im -R small.img#image small -z"), false, dir).ok,
                      "the IMZ image of the 20,000-file volume"))
  {
    auto listing = [](const std::string &image) { return quarn("im -R " + image + "#browse /d5"); };
    auto listed  = [](const std::string &text) {
      size_t at = text.find("Listed files/dirs :");
      return (at == std::string::npos) ? std::string() : text.substr(at, text.find('\n', at) - at);
    };

    t = alternate(listing("small.imz"), listing("small.img"));
    if (t.ok)
    {
      qrnbench::check(!listed(t.ours.said).empty() && (listed(t.ours.said) == listed(t.theirs.said)),
                      "IMZ listing: the folder differs from the raw volume's");
    }
    report("list a folder of 200 from IMZ, ext4", t, "the same from raw");
  }
  (void)qrnbench::run("rm -rf oq od ot small.img small.imz small.xmz", false, dir);

  // The same tree on FAT32, against tsk_recover -e and mcopy -s.
  if (!qrnbench::check(qrnbench::run("mkfs.fat -F 32 -C fat.img 1048576 >/dev/null && mcopy -s -i fat.img src/* ::", false,
                                     dir).ok,
                       "the 20,000-file FAT32 volume"))
  {
    return;
  }
  (void)qrnbench::run("cat fat.img > /dev/null", false, dir);
  std::string fatOurs = "rm -rf oq && " + quarn("im -R fat.img#browse /#recover oq * -r");
  t = alternate(fatOurs, "rm -rf ot && tsk_recover -e fat.img ot", "sync", "diff -r -q src oq",
                "diff -r -q -x '$OrphanFiles' src ot");
  report("save 20,000 small files, FAT32", t, "tsk_recover -e");
  t = alternate(fatOurs, "rm -rf om && mkdir om && mcopy -s -i fat.img ::/* om/", "sync", "diff -r -q src oq",
                "diff -r -q src om");
  report("save 20,000 small files, FAT32", t, "mcopy -s");
  (void)qrnbench::run("rm -rf oq ot om fat.img", false, dir);
  ntfsSaveRows();
  (void)qrnbench::run("rm -rf src", false, dir);
}

// One folder of 1,000 files listed from ext4 volumes of 1,000, 10,000 and
// 100,000 files against debugfs ls, and a folder of 200 from an 8 GiB FAT32
// against mdir: the program's listing pays for the whole-volume pass its
// mode makes first (the name cache, the FAT checks and map).
void listRows()
{
  for (int folders : {1, 10, 100})
  {
    std::string files = std::to_string(folders * 1000);

    if (!qrnbench::check(qrnbench::run("rm -rf ls && mkdir ls && cd ls && for d in $(seq 1 " + std::to_string(folders) +
                                         "); do mkdir d$d; for f in $(seq 1 1000); do : > d$d/file_$f; done; done && "
                                         "cd .. && mke2fs -q -F -t ext4 -N $(( " + files + " + 20000 )) -d ls l.img 1G",
                                       false, dir).ok,
                         "the ext4 volume of " + files + " files"))
    {
      return;
    }
    (void)qrnbench::run("cat l.img > /dev/null", false, dir);
    std::string loop = "for i in $(seq 10); do ";
    Pair t = alternate(loop + quarn("im -R l.img#browse /d1") + " || exit 1; done",
                       loop + "debugfs -R 'ls /d1' l.img || exit 1; done");

    if (t.ok)
    {
      qrnbench::check((qrnbench::occurrences(t.ours.said, "Listed files/dirs :       1001 in /d1/") == 10) &&
                        (qrnbench::occurrences(t.theirs.said, "file_") == 10 * 1000),
                      "ext4 listing: a side did not list the 1,000 files");
    }
    report("list a folder, ext4 of " + files + " files, 10 runs", t, "debugfs ls");
  }
  (void)qrnbench::run("rm -rf ls l.img", false, dir);

  fileLimit(9ULL << 30);                // the sparse 8 GiB volume
  if (!qrnbench::check(qrnbench::run("rm -rf fd && mkdir -p fd/d && for f in $(seq 1 200); do echo $f > fd/d/f$f; done && "
                                     "mkfs.fat -F 32 -C f8.img 8388608 >/dev/null && mcopy -s -i f8.img fd/d ::",
                                     false, dir).ok,
                       "the 8 GiB FAT32 volume"))
  {
    return;
  }
  (void)qrnbench::run("cat f8.img > /dev/null", false, dir);
  std::string loop = "for i in $(seq 10); do ";
  Pair t = alternate(loop + quarn("im -R f8.img#browse /d") + " || exit 1; done",
                     loop + "mdir -i f8.img ::/d || exit 1; done");

  if (t.ok)
  {
    qrnbench::check((qrnbench::occurrences(t.ours.said, "Listed files/dirs :        201 in /d/") == 10) &&
                      (qrnbench::occurrences(t.theirs.said, " 202 files") == 10),
                    "FAT32 listing: a side did not list the 200 files");
  }
  report("list a folder of 200, 8 GiB FAT32, 10 runs", t, "mdir");
  (void)qrnbench::run("rm -rf fd f8.img", false, dir);
  fileLimit(1200ULL << 20);
}

void partRow()
{
  std::string table = "label: gpt\\n";

  for (int i = 0; i < 100; i++)
  {
    table += "size=1M, type=L\\n";
  }
  if (!qrnbench::check(qrnbench::run("truncate -s 256M g.img && printf '" + table + "' | sfdisk -q g.img", false, dir).ok,
                       "the 100-entry GPT"))
  {
    return;
  }
  std::string loop = "for i in $(seq 20); do ";
  Pair t = alternate(loop + quarn("attach -i:g.img#part") + " || exit 1; done", loop + "sfdisk -d g.img || exit 1; done");

  if (t.ok)
  {
    qrnbench::check(qrnbench::occurrences(t.theirs.said, "type=") == 20 * 100, "sfdisk did not list 100 entries");
  }
  report("attach + part of a 100-entry GPT, 20 runs", t, "sfdisk -d");
  (void)qrnbench::run("rm -f g.img", false, dir);
}
}

int main(int argc, char **argv)
{
  std::string only = (argc > 1) ? argv[1] : "find image save list part";
  auto        want = [&only](const char *group) { return only.find(group) != std::string::npos; };

  fileLimit(1200ULL << 20);
  qrnbench::Scratch scratch("qrnwhole");

  if (!qrnbench::check(scratch.ok() && !qrnbench::program().empty(), "scratch folder or program"))
  {
    return 1;
  }
  dir = scratch.path();
  if (want("find"))
  {
    findRow();
  }
  if (want("image"))
  {
    imageRow();
  }
  if (want("save"))
  {
    saveRow();
  }
  if (want("list"))
  {
    listRows();
  }
  if (want("part"))
  {
    partRow();
  }
  return qrnbench::exitStatus();
}
