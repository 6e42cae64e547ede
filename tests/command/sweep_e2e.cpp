// Every command word of a mode, run from the outside on a real volume of
// that mode: the words come from the program's own lists ('?' for the
// mode, '??' for the generic and library set), so a new word joins the
// sweep by itself.  Each word runs as "word -?", bare, and with a harmless
// argument; each run must end within its allowance, give the expected
// result, write plain text into the pipe, leave the volume as it was
// (under -R in batch mode, and interactively with "n" to every question)
// and never reach the shell.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/command/sweep_run.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;


// Expected results.  kAnyEnd: the run must only end by itself (the result
// depends on the volume or is not settled yet); kFailed: any non-zero.
constexpr int kAnyEnd = -1;
constexpr int kFailed = -2;

struct Word
{
  const char *word;       // lower case, as typed
  const char *argument;   // the harmless argument; nullptr: "0"
  int         bare;       // result of the bare word, answered "n"
  int         given;      // result of the word with its argument, answered "n"
  double      allowance;  // seconds of CPU time a run may take
  const char *modes;      // "" for all, else the modes the row holds for, as ",FAT,EXT,"
  bool        usage;      // "-?" prints a usage text
  const char *skip;       // why the word runs only as "-?", nullptr: it runs all ways
  const char *fault = nullptr;  // a known fault: a result other than expected is noted, not failed
  bool        shell = false;    // the known fault shows already in "-?" (a word reaching the shell)
  int         help = 0;         // result of "-?"
};

// The default for a word missing from the table: it may fail or not, but
// must end, keep the volume and print a usage text for "-?".
const Word kDefault = {"", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, nullptr};

// Failures that end 0, due to end non-zero once their results are fixed.
const char kEndsZero[] = "the refusal ends 0";
// Words of the lists that the mode does not handle: they fall through to
// the outside-program path (asked, so "n" keeps them off the shell; batch
// mode runs them).
const char kToShell[] = "listed, but the mode does not handle it";

// Words with a result that is settled, an argument that is not a sector
// number, a longer allowance, or a known fault (with its comment).
const Word kWords[] = {
  // XFS, REISER, APFS, SWAP, DUMPFS and AUX: rows that hold for these modes
  // only, ahead of the rows of all modes so that they are found first.
  // "super" turns into the display of the superblock sector; with or
  // without an argument the display succeeds on these clean volumes.
  {"super", nullptr, 0, 0, 5.0, ",XFS,REISER,APFS,SWAP,DUMPFS,", true, nullptr},
  // A valid UUID is a write: "n" declines it (250) and the volume stays;
  // bare in line mode it shows the UUID and writes nothing.
  {"uuid", "12345678-abcd-0123-4567-0123456789ab", 0, 250, 5.0, ",REISER,XFS,", true, nullptr},
  // Both write the label field of the superblock after a question, the
  // current label when none is given: "n" declines.
  {"label", "0", 250, 250, 5.0, ",XFS,REISER,", true, nullptr},
  // These modes have no label to set: a refusal.
  {"label", "0", kFailed, kFailed, 5.0, ",APFS,SWAP,DUMPFS,AUX,", true, nullptr},
  // Bare it looks for 512 objects, more than the small container holds:
  // the scan ends at the container's last block, not with a read past it.
  {"dump", "10", 0, 0, 10.0, ",APFS,", true, nullptr},
  // Waits for keys or a window: in line mode with a pipe it has none.
  {"menu", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, "opens the menu, needs a terminal"},
  {"uikeys", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, "reads keys until Esc"},
  {"repeat", "ver", kAnyEnd, kAnyEnd, 5.0, "", true, "repeats until it fails or Esc"},
  {"uitime", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, "measures the clock for 20 s"},
  {"sleep", "1", 0, 0, 8.0, "", true, nullptr},
  {"cmd", "true", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"cd", ".", 0, 0, 5.0, "", true, nullptr},
  {"log", "out/log.txt", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"scrfile", "out/screen.txt", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"menu2html", "out", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"export", "out/slt.txt", kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"import", "out/none.txt", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"exist", "out/none.txt", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"loadhelp", "out/none.txt", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"run", "out/none.qrn", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  // A missing image file: 2 today, the system's error for a missing file.
  {"im", "out/none.img", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"imz", "out/none.imz", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"vdi", "out/none.vdi", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"attach", "out/none.img", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"imz2raw", "out/none.imz out/raw.img", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"raw2imz", "out/none.img out/x.imz", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"image", "out/copy", kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"saveto", "out", kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"recover", "out", kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"psave", ". out/pt.txt", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"prestore", ". out/none.txt", kAnyEnd, kFailed, 5.0, "", true, nullptr},
  {"genpart", ". out/gen.qrn", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"qrnibmgr", "1 out/bm.img", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"qrncheck", nullptr, kAnyEnd, kAnyEnd, 30.0, "", true, nullptr},
  {"qrndisk", nullptr, kAnyEnd, kAnyEnd, 30.0, "", true, nullptr},
  {"browse", "/", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"findpath", "/", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"filefind", "none", kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"edit", "out/none.txt", kAnyEnd, kAnyEnd, 5.0, "", true, "opens the hex editor, needs a terminal"},
  {"find", "-t:s", kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"dirfind", nullptr, kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"bsfind", nullptr, kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"scan", nullptr, kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"wipefree", nullptr, kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"wipesecure", nullptr, kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"delshow", nullptr, kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"undelete", "none", kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"slt", nullptr, kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"check", nullptr, kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"alloc", nullptr, kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  {"comp", nullptr, kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"clone", nullptr, kAnyEnd, kAnyEnd, 20.0, "", true, nullptr},
  {"ver", nullptr, 0, 0, 5.0, "", true, nullptr},
  {"memstat", nullptr, 0, 0, 5.0, "", true, nullptr},
  // The corpus volumes are clean: setting them dirty is a change, so a
  // write without a question shows; "n" declines it.
  {"dirty", "dirty", kAnyEnd, 250, 5.0, ",FAT,EFAT,NTFS,JFS,HPFS,", true, nullptr},
  {"dirty", "dirty", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  // Words without a display of their own for "-?": the usage, nothing else.
  {"about", nullptr, 0, 0, 5.0, "", true, nullptr},
  {"q", nullptr, 0, 0, 5.0, "", true, nullptr},
  {"rc", "0", kAnyEnd, 0, 5.0, "", true, nullptr},
  {"say", "hello", 0, 0, 5.0, "", true, nullptr},
  {"type", "7", 0, 0, 5.0, "", true, nullptr},
  {"store", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  // "-?" shows whether screen output is on, as the bare word does.
  {"screen", "on", kAnyEnd, kAnyEnd, 5.0, "", false, nullptr},
  {"cl", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"fs", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"fdisk", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"disklist", nullptr, kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"findspace", nullptr, kAnyEnd, kAnyEnd, 10.0, "", true, nullptr},
  // Listed in the help without a command of their own: unknown, never an
  // outside program.
  {"albit", nullptr, 222, 222, 5.0, "", false, nullptr, nullptr, false, 222},
  {"vstatus", nullptr, 222, 222, 5.0, ",FDISK,", false, nullptr, nullptr, false, 222},
  // Mode words whose "-?" must not run their display or search.
  {"pritems", "0 out/items.txt", kAnyEnd, kAnyEnd, 5.0, "", true, nullptr},
  {"super", nullptr, kAnyEnd, kAnyEnd, 5.0, ",EXT,HFS,HPFS,", true, nullptr},
  {"bl", nullptr, kAnyEnd, kAnyEnd, 5.0, ",EXT,HFS,JFS,", true, nullptr},
  {"abg", nullptr, kAnyEnd, kAnyEnd, 5.0, ",EXT,", true, nullptr},
  {"ino", "999999", kAnyEnd, 231, 5.0, ",EXT,", true, nullptr},
  {"findroot", nullptr, kAnyEnd, kAnyEnd, 5.0, ",FAT,EFAT,", true, nullptr},
  {"setroot", nullptr, kAnyEnd, kAnyEnd, 5.0, ",FAT,", true, nullptr},
  {"space", nullptr, kAnyEnd, kAnyEnd, 5.0, ",FAT,", true, nullptr},
  {"subfind", nullptr, kAnyEnd, kAnyEnd, 5.0, ",FAT,", true, nullptr},
  {"mft", nullptr, kAnyEnd, kAnyEnd, 5.0, ",NTFS,", true, nullptr},
  {"mftext", nullptr, kAnyEnd, kAnyEnd, 5.0, ",NTFS,", true, nullptr},
  {"mir", nullptr, kAnyEnd, kAnyEnd, 5.0, ",NTFS,", true, nullptr},
  {"dirmap", nullptr, kAnyEnd, kAnyEnd, 5.0, ",HPFS,", true, nullptr},
  {"findbase", nullptr, kAnyEnd, kAnyEnd, 5.0, ",HPFS,", true, nullptr},
  {"findcp", nullptr, kAnyEnd, kAnyEnd, 5.0, ",HPFS,", true, nullptr},
  {"fixroot", nullptr, kAnyEnd, kAnyEnd, 5.0, ",HPFS,", true, nullptr},
  {"fixsuper", nullptr, kAnyEnd, kAnyEnd, 5.0, ",HPFS,", true, nullptr},
  {"fixspare", nullptr, kAnyEnd, kAnyEnd, 5.0, ",HPFS,", true, nullptr},
  {"hpfsmap", nullptr, kAnyEnd, kAnyEnd, 5.0, ",HPFS,", true, nullptr},
  // "ca -?" must not check the current sector.
  {"ca", nullptr, kAnyEnd, kAnyEnd, 5.0, ",NTFS,JFS,HPFS,", true, nullptr},
  // A partition that is not there is "not found".
  {"part", "9", kAnyEnd, 232, 5.0, "", true, nullptr},
  {"fixchs", "9", kAnyEnd, 232, 5.0, "", true, nullptr},
  {"settype", "9 1 7", kAnyEnd, 232, 5.0, "", true, nullptr},
  {"startable", "9", kAnyEnd, 232, 5.0, "", true, nullptr},
  {"delete", "9", kAnyEnd, 232, 5.0, "", true, nullptr},
};

struct Mode
{
  const char *name;        // the CTest case's name
  const char *fs;          // corpus volume, or one of make_sweep_volumes.sh
  const char *mode;        // the mode as the table's modes column names it
  const char *header;      // the start of the mode's own "?" list
  const char *bareOption = "";  // an option of "im" for the bare volume
};

void PrintTo(const Mode &m, std::ostream *os)
{
  *os << m.name;
}

const Mode kModes[] = {
  {"FDISK", "fat16", "FDISK", "Active filesystem : FDISK"},
  {"FAT", "fat16", "FAT", "Active filesystem : FAT,"},
  {"EXFAT", "exfat", "EFAT", "Active filesystem : EFAT,"},
  {"NTFS", "ntfs", "NTFS", "Active filesystem : NTFS,"},
  {"EXT", "ext4", "EXT", "Active filesystem : EXT2/3/4,"},
  {"HFSPLUS", "hfsplus", "HFS", "Active filesystem : HFS,"},
  {"JFS", "jfs", "JFS", "Active filesystem : JFS,"},
  {"HPFS", "hpfs", "HPFS", "Active filesystem : HPFS,"},
  {"XFS", "xfs", "XFS", "Active filesystem : XFS,"},
  {"REISER", "reiser", "REISER", "Active filesystem : REISER,"},
  {"APFS", "apfs", "APFS", "Active filesystem : APFS container,"},
  {"SWAP", "swap", "SWAP", "Active filesystem : Linux SWAP,"},
  // A dump header is taken for one only in a partition: bare, the mode is named.
  {"DUMPFS", "dumpfs", "DUMPFS", "Active filesystem : OS/2 DUMPFS,", "-fs:DUMPFS "},
  {"AUX", "aux", "AUX", "Active filesystem : AUXILIARY,"},
};

bool inCorpus(const Mode &m)
{
  const std::vector<std::string> &all = qrncorpus::filesystems();

  return std::find(all.begin(), all.end(), m.fs) != all.end();
}

// The volume of a mode in a container (vol or mbr, and for the corpus
// volumes the other containers of the corpus).
std::string volumeImage(const Mode &m, const std::string &container)
{
  if (inCorpus(m))
    return qrncorpus::image(m.fs, container);
  return qrncorpus::root() + "/../sweepvols/" + m.fs + "/" + container + ".img";
}

const Word &wordRow(const std::string &word, const std::string &mode)
{
  for (const Word &w : kWords)
  {
    if ((word == w.word) && ((w.modes[0] == 0) || strstr(w.modes, ("," + mode + ",").c_str()) != nullptr))
    {
      return w;
    }
  }
  return kDefault;
}

// The words of a list display: the first column of its " WORD ... = text"
// lines after the command's own "Executing:" line.
std::set<std::string> listedWords(const std::string &text, const std::string &list)
{
  std::set<std::string> words;
  std::string           marker = "Executing: " + list + "\n";
  size_t                at = text.rfind(marker);
  std::istringstream    lines(at == std::string::npos ? "" : text.substr(at + marker.size()));
  std::string           line;

  while (std::getline(lines, line))
  {
    if ((line.size() < 3) || (line[0] != ' ') || !isalpha((unsigned char)line[1]) ||
        (line.find(" = ") == std::string::npos))
    {
      continue;
    }
    std::string word = line.substr(1, line.find_first_of(" |[", 1) - 1);

    for (char &c : word)
      c = (char)tolower((unsigned char)c);
    if ((word.size() > 1 || word == "q") && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos)
      words.insert(word);
  }
  return words;
}

struct Failure
{
  std::string word;
  std::string what;
};

class Sweep : public ::testing::TestWithParam<Mode>
{
};

TEST_P(Sweep, EveryWordEndsCleanAndKeepsTheVolume)
{
  const Mode &m = GetParam();

  if (inCorpus(m) && !qrncorpus::skipped(m.fs).empty())
  {
    GTEST_SKIP() << m.fs << ": " << qrncorpus::skipped(m.fs);
  }
  qrntest::TempDir dir;
  std::string      program = qrne2e::program();
  std::string      answers = dir.file("answers");
  std::string      fake = dir.file("fakebin");
  std::string      marker = dir.file("reached-shell");
  std::string      path = fake + ":/usr/sbin:/usr/bin:/sbin:/bin";

  {
    std::string no;

    for (int i = 0; i < 200; i++)
      no += "n\n";
    qrntest::writeFile(answers, no);
  }
  // A bare volume and the same volume as the first partition of an MBR
  // disk; FDISK mode works on the disk itself.
  std::vector<std::string> containers = (std::string(m.name) == "FDISK") ? std::vector<std::string>{"mbr", "gpt"}
                                                                         : std::vector<std::string>{"vol", "mbr"};
  unsigned                 workers = 6;
  std::mutex               lock;
  std::vector<Failure>     failures;
  std::vector<std::string> notes;
  std::vector<std::pair<double, std::string>> times;
  int                      runs = 0;
  double                   slowest = 0;
  std::string              slowestWord;

  for (const std::string &container : containers)
  {
    std::string pristine = volumeImage(m, container);
    bool        disk = (std::string(m.name) == "FDISK");
    auto        opener = [&](bool readOnly) {
      std::string ro = readOnly ? "-R" : "-R-";

      if (disk)
        return "im " + ro + " disk.img";
      // attach always writes; the store is made read-only after the partition is selected.
      if (container == "vol")
        return "im " + ro + " " + m.bareOption + "disk.img";
      return std::string(readOnly ? "attach -i:disk.img#part 1#store a -R" : "attach -i:disk.img#part 1");
    };
    // The word lists as the program gives them in this mode.
    std::string worker0 = dir.file("w0");
    ASSERT_EQ(0, qrntest::run("mkdir -p " + shellQuote(worker0) + "/out && cp --sparse=always " + shellQuote(pristine) +
                              " " + shellQuote(worker0 + "/disk.img")).exitCode);
    std::set<std::string> words;

    for (const char *list : {"?", "??"})
    {
      Ran r = runProgram({program, "-d-", "-b", "-w-", "-B-", "-Q", opener(true) + "#" + list}, worker0, answers,
                         "/usr/bin:/bin", 30);
      std::set<std::string> listed = listedWords(r.out, list);

      // The mode's own list names the mode: a volume that fell into another
      // mode would sweep that mode's words.  AUX has no words of its own.
      if (std::string(list) == "?")
      {
        ASSERT_NE(std::string::npos, r.out.find(m.header)) << container << ": not in its mode:\n" << r.out;
      }
      if ((std::string(list) != "?") || (std::string(m.mode) != "AUX"))
      {
        ASSERT_FALSE(listed.empty()) << list << " listed no words:\n" << r.out;
      }
      words.insert(listed.begin(), listed.end());
    }
    // No word reaches the shell: a program of each word's name there
    // would leave the marker.
    qrntest::run("mkdir -p " + shellQuote(fake));
    for (const std::string &w : words)
    {
      std::string script = fake + "/" + w;

      qrntest::writeFile(script, "#!/bin/sh\necho \"${0##*/} $*\" >> " + shellQuote(marker) + "\n");
      chmod(script.c_str(), 0755);
    }
    std::vector<std::string> order;
    size_t                   index = 0;

    for (const std::string &w : words)
      if ((index++ % kSample) == 0)
        order.push_back(w);
    std::atomic<size_t>      next{0};
    std::string              original = fileText(pristine);
    auto                     work = [&](unsigned id) {
      std::string cwd = dir.file("w" + std::to_string(id + 1));
      std::string img = cwd + "/disk.img";

      qrntest::run("mkdir -p " + shellQuote(cwd) + "/out && cp --sparse=always " + shellQuote(pristine) + " " +
                   shellQuote(img));
      for (size_t i; (i = next++) < order.size();)
      {
        const std::string &word = order[i];
        const Word        &row = wordRow(word, m.mode);

        std::string argument = row.argument ? row.argument : "0";
        struct Way
        {
          const char *name;
          std::string command;
          bool        readOnly;
          int         expect;
        };
        std::vector<Way> ways = {
          {"-?", word + " -?", false, row.help},
          {"bare, -R batch", word, true, kAnyEnd},
          {"bare, answered n", word, false, row.bare},
          {"argument, -R batch", word + " " + argument, true, kAnyEnd},
          {"argument, answered n", word + " " + argument, false, row.given},
        };
        if (row.skip != nullptr)
          ways.resize(1);
        for (const Way &way : ways)
        {
          std::vector<std::string> args = {program, "-d-"};

          if (way.readOnly)
            args.push_back("-b");
          for (const char *s : {"-w-", "-B-", "-Q"})
            args.push_back(s);
          args.push_back(opener(way.readOnly) + "#" + way.command);
          Stamp  before = stampOf(img);
          Ran    r = runProgram(args, cwd, answers, path, std::max(30.0, row.allowance * kSlowdown * 3));
          Stamp  after = stampOf(img);
          std::vector<std::string> found;
          std::string label = container + ": " + way.command + " (" + way.name + ")";

          if (r.result < 0)
            found.push_back("killed or signalled after " + std::to_string(r.seconds) + " s");
          else if (r.cpu > row.allowance * kSlowdown)
            found.push_back("took " + std::to_string(r.cpu) + " s of CPU time");
          if (!sanitizerReport(r.err).empty())
            found.push_back("sanitizer report: " + sanitizerReport(r.err));
          std::string wrong;

          if ((way.expect == kFailed) && (r.result == 0))
            wrong = "ended 0 where it fails";
          else if ((way.expect >= 0) && (r.result >= 0) && (r.result != way.expect))
            wrong = "ended " + std::to_string(r.result) + ", expected " + std::to_string(way.expect);
          if (!wrong.empty() && (row.fault != nullptr) && (row.shell || (std::string(way.name) != "-?")))
          {
            std::lock_guard<std::mutex> g(lock);

            notes.push_back(label + ": " + wrong + " (known: " + row.fault + ")");
          }
          else if (!wrong.empty())
          {
            found.push_back(wrong);
          }
          if ((way.expect == 0) && std::string(way.name) == "-?" && row.usage)
          {
            std::string after = r.out.substr(std::min(r.out.size(), r.out.rfind("Executing: " + way.command) + 1));

            std::string upper = " " + word + " ";

            for (char &c : upper)
              c = (char)toupper((unsigned char)c);
            if ((after.find("sage") == std::string::npos) && (after.find("\n" + upper) == std::string::npos))
              found.push_back("no usage text for -?");
          }
          if (!controlByte(r.out).empty())
            found.push_back(controlByte(r.out));
          if ((before.size != after.size) || (before.mtime.tv_sec != after.mtime.tv_sec) ||
              (before.mtime.tv_nsec != after.mtime.tv_nsec))
          {
            if (fileText(img) != original)
            {
              found.push_back(way.readOnly ? "changed the volume under -R" : "changed the volume though answered n");
              qrntest::run("cp --sparse=always " + shellQuote(pristine) + " " + shellQuote(img));
            }
          }
          std::lock_guard<std::mutex> g(lock);

          runs++;
          times.push_back({r.seconds, label});
          if (r.seconds > slowest)
          {
            slowest     = r.seconds;
            slowestWord = label;
          }
          for (const std::string &f : found)
            failures.push_back({label, f + "\n    output: " + r.out.substr(r.out.rfind("Executing: ") == std::string::npos ? 0 : r.out.rfind("Executing: "), 600)});
        }
      }
    };
    std::vector<std::thread> threads;

    for (unsigned t = 0; t < workers; t++)
      threads.emplace_back(work, t);
    for (std::thread &t : threads)
      t.join();
  }
  std::istringstream reached(fileText(marker));
  std::string        line;

  while (std::getline(reached, line))
  {
    std::string word = line.substr(0, line.find(' '));

    if (wordRow(word, m.mode).fault == kToShell)
      notes.push_back("reached the shell: " + line + " (known: " + kToShell + ")");
    else
      failures.push_back({word, "reached the shell: " + line});
  }
  printf("sweep %s: %d runs, slowest %.2f s (%s), %zu failures\n", m.name, runs, slowest, slowestWord.c_str(),
         failures.size());
  std::sort(times.rbegin(), times.rend());
  for (size_t i = 0; i < times.size() && i < 5; i++)
    printf("  slow: %.2f s %s\n", times[i].first, times[i].second.c_str());
  for (const std::string &n : notes)
    printf("  note: %s\n", n.c_str());
  for (const Failure &f : failures)
    ADD_FAILURE() << m.name << " " << f.word << ": " << f.what;
}

INSTANTIATE_TEST_SUITE_P(Corpus, Sweep, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode> &info) { return std::string(info.param.name); });
}
