// The reading words of each mode, run from the outside on damaged images:
// every row of the damage table, the kept inputs of the fuzz entries (as
// images, or as the volumes the HPFS entry writes from them), and volumes
// of the corpus with a few structure fields patched from a fixed seed (the
// same images every run).  Each run must end by itself within its
// allowance, without a sanitizer report, write plain text into the pipe
// and leave the image byte for byte as it was; where the program settles
// what a word gives on a volume it cannot read, a result of 0 must show
// what it claims.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/damage_table.h"
#include "tests/command/e2e_harness.h"
#include "tests/command/sweep_run.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;


// Patched corpus volumes made per mode.
constexpr unsigned kPatchedImages = 40;

// The words run on each image, after the command that opens it.  A word
// whose result on a damaged volume the program settles names what a 0
// result must show; the others need only end (check counts what it found,
// alloc and slt answer 0 with whatever they could walk, and a mode without
// the handler answers 0 with its "not implemented" line).
struct Word
{
  const char *command;      // "" opens only; "PATH" stands for the image's file path
  double      allowance;    // seconds of CPU time a run may take
  const char *shows;        // texts, '|' apart, one of which a 0 result prints; nullptr: not settled
  bool        saves;        // a 0 result leaves a file under out/
  bool        disk;         // for the disk images of FDISK mode, else for the volumes
  const char *only = nullptr;  // runs only on the images whose name starts so
  const char *modes = nullptr; // runs only in these sweeps ('|' apart, each with a '|' after it)
  size_t      every = 1;       // runs on every n-th image of the mode only
};

const Word kWords[] = {
  // The open alone: the set-up walks what it trusts.
  {"", 5.0, nullptr, false, true},
  {"", 5.0, nullptr, false, false},
  {"part", 5.0, nullptr, false, true},
  {"map", 5.0, nullptr, false, true},
  // A listing that ends 0 listed the root, or said the mode has no listing.
  {"browse /", 5.0, "Listed files/dirs :|not implemented for", false, false},
  {"slt", 5.0, nullptr, false, true},
  {"slt", 5.0, nullptr, false, false},
  {"check", 5.0, nullptr, false, true},
  {"check", 5.0, nullptr, false, false},
  {"alloc", 5.0, nullptr, false, true},
  {"alloc", 5.0, nullptr, false, false},
  // What 'this' is after the open depends on the damage; a 0 result saved it.
  {"saveto out", 5.0, nullptr, true, true},
  {"saveto out", 5.0, nullptr, true, false},
  // A path the tree holds, found and saved: 0 only with the file saved
  // (a path the damage hides is "Path not found").
  {"PATH#saveto out", 5.0, nullptr, true, false},
  // The label as the word shows it before it asks for a new one; under -R
  // nothing is written whatever it does next.
  {"label", 5.0, nullptr, false, false, "label_"},
  // Each mode's own displays of its structures, fed the damaged fields.
  {"super", 5.0, nullptr, false, false, nullptr, "EXT|JFS|HFSPLUS|HPFS|REISER|APFS|SWAP|"},
  {"bg", 5.0, nullptr, false, false, nullptr, "EXT|"},
  {"mft", 5.0, nullptr, false, false, nullptr, "NTFS|"},
  {"cats", 5.0, nullptr, false, false, nullptr, "HFSPLUS|"},
  {"fatshow", 5.0, nullptr, false, false, nullptr, "FAT|EXFAT|"},
  {"dump *", 5.0, nullptr, false, false, nullptr, "APFS|"},
  // The searches over the damaged folders and inodes, and the recovery of
  // what they listed, on a third of the images: they walk what the
  // listings and saves above walk, and CI's time is short.
  {"filefind#recover out", 5.0, nullptr, false, false, nullptr, nullptr, 3},
  {"delfind", 5.0, nullptr, false, false, nullptr, nullptr, 3},
  {"undelete", 5.0, nullptr, false, false, nullptr, nullptr, 3},
  {"find -o:*Q! file1", 5.0, nullptr, false, false, nullptr, nullptr, 3},
};

// An image of the sweep: how it is made and opened.
struct Image
{
  std::string name;
  std::string source;                  // the file it is copied from
  std::string maker;                   // else the program that writes it from the source
  off_t       pad = 0;                 // made up to this size with zeros
  std::string container;               // vol, logical, gpt, or disk (FDISK mode)
  long long   start = 0;               // sector of the volume in its container
  std::vector<std::pair<long long, std::string>> patches;  // byte offset in the image, bytes
  std::string path;                    // a file of its tree, as '\' path; "" none
};

struct Mode
{
  const char                *name;     // the CTest case's name
  std::vector<std::string>   fs;       // corpus volumes of the mode
  std::vector<std::string>   kept;     // kept fuzz inputs (under tests/), files or folders
  off_t                      keptPad;  // their image size
  const char                *keptPath; // a file of the kept inputs' tree
  const char                *keptMaker = nullptr;  // the variable naming the program that makes their images
  bool                       sweepVolume = false;  // fs names a volume of make_sweep_volumes.sh, not of the corpus
  unsigned                   patched = kPatchedImages;
};

// A volume of the mode in a container: the corpus has vol, logical and
// gpt; the sweep volumes vol and mbr (primary 1 at 1 MiB).
std::string volumeFile(const Mode &m, const std::string &fs, const std::string &container)
{
  if (!m.sweepVolume)
    return qrncorpus::image(fs, container);
  return qrncorpus::root() + "/../sweepvols/" + fs + "/" + ((container == "vol") ? "vol" : "mbr") + ".img";
}

void PrintTo(const Mode &m, std::ostream *os)
{
  *os << m.name;
}

// Structure fields sit in these byte ranges of a volume (offset, length):
// the patched images put most of their patches there.
std::vector<std::pair<long long, long long>> structureRanges(const std::string &fs, const std::string &volume)
{
  if (fs.rfind("fat", 0) == 0)
    return {{11, 80}, {512, 64 * 1024}};
  if (fs == "exfat")
    return {{64, 56}, {512, 23 * 512}, {24 * 512, 64 * 1024}};
  if (fs == "ntfs")
  {
    // The boot sector and the first MFT records, where the boot sector says.
    std::string boot = fileText(volume).substr(0, 512);
    long long   mft = 0;

    if (boot.size() == 512)
    {
      long long cluster = (long long)(unsigned char)boot[13] * ((unsigned char)boot[11] | ((unsigned char)boot[12] << 8));

      for (int i = 7; i >= 0; i--)
        mft = (mft << 8) | (unsigned char)boot[0x30 + i];
      mft *= cluster;
    }
    return {{11, 70}, {mft, 16 * 1024}};
  }
  if (fs.rfind("ext", 0) == 0)
    return {{1024, 1024}, {2048, 512}, {4096, 512}};
  if (fs == "hfsplus")
    return {{1024, 512}};
  if (fs == "jfs")
    return {{32768, 4096}};
  if (fs == "hpfs")
    return {{16 * 512, 1024}};
  return {{0, 1024 * 1024}};
}

// Partition tables of the corpus disks: the MBR, the first EBR of the
// logical disk, the GPT header and entries.
std::vector<std::pair<long long, long long>> tableRanges(const std::string &container)
{
  if (container == "logical")
    return {{446, 66}, {2048 * 512 + 446, 66}};
  if (container == "gpt")
    return {{446, 66}, {512, 92}, {1024, 4 * 128}};
  return {{446, 66}};
}

std::string hexOf(unsigned long long value, int width)
{
  std::string bytes;

  for (int i = 0; i < width; i++)
    bytes.push_back((char)(value >> (8 * i)));
  return bytes;
}

// Volumes (or, for FDISK mode, disks) of the corpus with one to three
// patched fields each.  The generator's own numbers, not a library
// distribution, pick them: the same images on every build.
std::vector<Image> patchedImages(const Mode &m, unsigned seed)
{
  static const char *const volumeIn[] = {"vol", "logical", "gpt"};
  static const long long   startIn[]  = {0, 4096, 2048};
  std::mt19937             rng(seed);
  std::vector<Image>       images;
  bool                     disk = (std::string(m.name) == "FDISK");

  for (unsigned i = 0; i < m.patched; i++)
  {
    Image       img;
    unsigned    c = rng() % 3;
    std::string fs = m.fs[rng() % m.fs.size()];

    // The sweep volumes have no logical container: theirs is the MBR one,
    // opened as the corpus' logical disk is.
    img.container = disk ? "disk" : volumeIn[c];
    img.start     = disk ? 0 : (m.sweepVolume && (c != 0)) ? 2048 : startIn[c];
    img.source    = volumeFile(m, fs, volumeIn[c]);
    img.path      = m.sweepVolume ? "" : "\\A\\file1.txt";
    img.name      = "patched_" + std::to_string(i) + "_" + fs + "_" + volumeIn[c];
    auto ranges   = disk ? tableRanges(volumeIn[c]) : structureRanges(fs, volumeFile(m, fs, "vol"));

    for (unsigned n = 1 + rng() % 3; n > 0; n--)
    {
      static const int widths[] = {1, 2, 4, 8};
      int              width = widths[rng() % 4];
      unsigned long long value;

      switch (rng() % 5)
      {
        case 0: value = 0; break;
        case 1: value = ~0ULL; break;
        case 2: value = 1ULL << 40; break;
        case 3: value = rng() % 16; break;
        default: value = ((unsigned long long)rng() << 32) | rng(); break;
      }
      auto      range = ranges[rng() % ranges.size()];
      long long at = range.first + (long long)(rng() % (unsigned)std::max(1LL, range.second - width));

      img.patches.push_back({img.start * 512 + at, hexOf(value, width)});
    }
    images.push_back(img);
  }
  return images;
}

std::vector<std::string> filesOf(const std::string &path)
{
  std::vector<std::string> files;
  DIR                     *d = opendir(path.c_str());

  if (d == nullptr)
    return {path};
  while (struct dirent *e = readdir(d))
  {
    if (e->d_name[0] != '.')
      files.push_back(path + "/" + e->d_name);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  return files;
}

// The corpus writers name every volume CORPUS: wherever a container holds
// that name (boot records, root entries, superblocks and their copies, as
// 8-bit text, UTF-16LE or UTF-16BE) it is turned into terminal controls of
// the same length, so that every display of a label is fed disk bytes that
// must not reach the pipe.
std::vector<Image> labelImages(const Mode &m, const std::string &fs)
{
  static const char      controls[] = "\x1b[2J\x07\x01";   // clear the screen, bell, SOH
  std::vector<Image>     images;
  std::vector<std::pair<std::string, std::string>> forms;
  const std::string      name = "CORPUS";

  forms.push_back({name, std::string(controls, 6)});
  for (bool big : {false, true})
  {
    std::string from, to;

    for (size_t i = 0; i < name.size(); i++)
    {
      from += big ? std::string{'\0', name[i]} : std::string{name[i], '\0'};
      to += big ? std::string{'\0', controls[i]} : std::string{controls[i], '\0'};
    }
    forms.push_back({from, to});
  }
  for (const char *container : {"vol", "logical"})
  {
    Image       img;
    std::string bytes = fileText(volumeFile(m, fs, container));

    for (const auto &[from, to] : forms)
      for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        img.patches.push_back({(long long)at, to});
    if (img.patches.empty())
      continue;
    img.name      = "label_" + fs + "_" + container;
    img.source    = volumeFile(m, fs, container);
    img.container = container;
    img.start     = (std::string(container) == "vol") ? 0 : m.sweepVolume ? 2048 : 4096;
    img.path      = m.sweepVolume ? "" : "\\A\\file1.txt";
    images.push_back(img);
  }
  return images;
}

// Every image of a mode, in a fixed order.
std::vector<Image> imagesOf(const Mode &m, unsigned seed)
{
  std::vector<Image> images;
  bool               disk = (std::string(m.name) == "FDISK");

  for (const qrndamage::Damage &d : qrndamage::kDamage)
  {
    if (std::find(m.fs.begin(), m.fs.end(), d.fs) == m.fs.end() || disk)
      continue;
    for (const qrndamage::Container &c : qrndamage::kContainers)
    {
      Image img;
      std::string bytes;

      for (size_t i = 0; i + 1 < strlen(d.bytes); i += 2)
        bytes.push_back((char)std::stoi(std::string(d.bytes + i, 2), nullptr, 16));
      img.name      = std::string(d.name) + "_" + c.name;
      img.source    = qrncorpus::image(d.fs, c.name);
      img.container = c.name;
      img.start     = c.start;
      img.patches.push_back({c.start * 512 + d.offset, bytes.empty() ? std::string(512, '\0') : bytes});
      img.path      = "\\A\\file1.txt";
      images.push_back(img);
    }
  }
  for (const std::string &fs : m.fs)
  {
    for (const Image &img : disk ? std::vector<Image>{} : labelImages(m, fs))
      images.push_back(img);
  }
  for (const std::string &kept : m.kept)
  {
    for (const std::string &file : filesOf(std::string(QRN_SOURCE_DIR) + "/tests/" + kept))
    {
      Image img;

      img.name      = "kept_" + file.substr(file.rfind('/') + 1);
      img.source    = file;
      img.maker     = (m.keptMaker && getenv(m.keptMaker)) ? getenv(m.keptMaker) : "";
      img.pad       = m.keptPad;
      img.container = disk ? "disk" : "vol";
      img.path      = m.keptPath ? m.keptPath : "";
      images.push_back(img);
    }
  }
  for (const Image &img : patchedImages(m, seed))
    images.push_back(img);
  return images;
}

const Mode kModes[] = {
  {"FDISK", {"fat16"}, {"command/corpus_wholeimage", "partition/corpus_sectorviews"}, 1024 * 1024, nullptr},
  {"FAT", {"fat12", "fat16", "fat32"}, {"partition/corpus_sectorviews/fat16_boot", "partition/corpus_sectorviews/fat32_boot"}, 1024 * 1024, nullptr},
  {"EXFAT", {"exfat"}, {"partition/corpus_sectorviews/exfat_boot", "partition/corpus_sectorviews/exfat_bad_shifts"}, 1024 * 1024, nullptr},
  {"NTFS", {"ntfs"}, {"partition/corpus_sectorviews/ntfs_boot"}, 1024 * 1024, nullptr},
  {"EXT", {"ext2", "ext3", "ext4"}, {"fs/ext/corpus_ext"}, 256 * 1024, "\\dir1\\big.bin"},
  {"HFSPLUS", {"hfsplus"}, {}, 0, nullptr},
  {"JFS", {"jfs"}, {}, 0, nullptr},
  // The HPFS fuzz entry's inputs name a generated volume and its damage:
  // the entry writes that volume out.
  {"HPFS", {"hpfs"}, {"fs/hpfs/corpus"}, 0, nullptr, "QRN_FUZZ_HPFS"},
  // Modes the corpus has no volume of.  XFS is left to the made-damage
  // rows: its smallest volume is 300 MiB, too much to copy and compare for
  // every patched image.
  {"REISER", {"reiser"}, {}, 0, nullptr, nullptr, true},
  // APFS will not make a container below 128 MiB: fewer patched ones.
  {"APFS", {"apfs"}, {}, 0, nullptr, nullptr, true, 12},
  {"SWAP", {"swap"}, {}, 0, nullptr, nullptr, true},
};

// Makes the image in its folder: the source copied (sparse), made up to
// its size and patched.
bool makeImage(const Image &img, const std::string &file)
{
  std::string make = img.maker.empty()
                       ? "cp --sparse=always " + shellQuote(img.source) + " " + shellQuote(file)
                       : "QRN_FUZZ_HPFS_IMAGE=" + shellQuote(file) + " " + shellQuote(img.maker) + " " + shellQuote(img.source);

  if (qrntest::run(make).exitCode != 0)
    return false;
  int fd = open(file.c_str(), O_RDWR);

  if (fd < 0)
    return false;
  struct stat st{};
  bool        ok = (fstat(fd, &st) == 0);

  if (ok && (st.st_size < img.pad))
    ok = (ftruncate(fd, img.pad) == 0);
  for (const auto &p : img.patches)
    ok = ok && (pwrite(fd, p.second.data(), p.second.size(), p.first) == (ssize_t)p.second.size());
  close(fd);
  return ok;
}

bool anyFileUnder(const std::string &folder)
{
  return qrntest::run("test -n \"$(find " + shellQuote(folder) + " -type f | head -1)\"").exitCode == 0;
}

// The largest file a word saved under the folder, in bytes.
unsigned long long largestFileUnder(const std::string &folder)
{
  unsigned long long largest = 0;
  std::error_code    ec;

  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && (it != std::filesystem::recursive_directory_iterator()); it.increment(ec))
  {
    if (it->is_regular_file(ec))
      largest = std::max<unsigned long long>(largest, it->file_size(ec));
  }
  return largest;
}

struct Failure
{
  std::string where;
  std::string what;
};

class DamagedSweep : public ::testing::TestWithParam<Mode>
{
};

TEST_P(DamagedSweep, EveryReadingWordEndsCleanAndKeepsTheImage)
{
  const Mode &m = GetParam();
  bool        disk = (std::string(m.name) == "FDISK");

  if (m.keptMaker != nullptr)
  {
    ASSERT_NE(nullptr, getenv(m.keptMaker)) << m.keptMaker << " names the program that makes the kept images";
  }
  for (const std::string &fs : m.fs)
  {
    if (!m.sweepVolume && !qrncorpus::skipped(fs).empty())
      GTEST_SKIP() << fs << ": " << qrncorpus::skipped(fs);
  }
  qrntest::TempDir   dir;
  std::string        program = qrne2e::program();
  std::vector<Image> all = imagesOf(m, 20261229u + (unsigned)std::hash<std::string>{}(m.name) % 1000);
  std::vector<Image> images;

  for (size_t i = 0; i < all.size(); i++)
    if ((i % kSample) == 0)
      images.push_back(all[i]);
  std::vector<const Word *> words;

  for (const Word &w : kWords)
    if ((w.disk == disk) && ((w.modes == nullptr) || strstr(w.modes, (std::string(m.name) + "|").c_str())))
      words.push_back(&w);
  qrntest::writeFile(dir.file("answers"), "");

  std::mutex           lock;
  std::vector<Failure> failures;
  std::atomic<size_t>  next{0};
  int                  runs = 0;
  int                  failed = 0;
  double               slowest = 0;
  std::string          slowestRun;
  auto                 fail = [&](const std::string &where, const std::string &what) {
    std::lock_guard<std::mutex> g(lock);

    failures.push_back({where, what});
  };
  auto work = [&]() {
    for (size_t i; (i = next++) < images.size();)
    {
      const Image &img = images[i];
      std::string  cwd = dir.file("i" + std::to_string(i));
      std::string  file = cwd + "/disk.img";

      if ((qrntest::run("mkdir -p " + shellQuote(cwd)).exitCode != 0) || !makeImage(img, file))
      {
        fail(img.name, "could not make the image from " + img.source);
        continue;
      }
      std::string original = fileText(file);
      std::string open = ((img.container == "logical") || (img.container == "gpt"))
                           ? "attach -i:disk.img#part 1#store a -R"
                           : "im -R disk.img";

      bool        dead = false;
      std::string patchText;

      for (const auto &p : img.patches)
      {
        std::string hex;

        for (unsigned char c : p.second.substr(0, 16))
        {
          char two[3];

          snprintf(two, sizeof(two), "%02x", c);
          hex += two;
        }
        patchText += " [" + std::to_string(p.first) + ": " + hex + "]";
      }

      for (const Word *w : words)
      {
        std::string command = w->command;

        if (dead)
          break;
        if ((command.rfind("PATH", 0) == 0) && img.path.empty())
          continue;
        if ((w->only != nullptr) && (img.name.rfind(w->only, 0) != 0))
          continue;
        if ((i % w->every) != 0)
          continue;
        if (command.rfind("PATH", 0) == 0)
          command = img.path + command.substr(4);
        qrntest::run("rm -rf " + shellQuote(cwd + "/out") + " && mkdir " + shellQuote(cwd + "/out"));
        std::string line = command.empty() ? open : open + "#" + command;
        Stamp       before = stampOf(file);
        Ran         r = runProgram({program, "-d-", "-b", "-w-", "-B-", "-Q", line}, cwd, dir.file("answers"),
                                   "/usr/sbin:/usr/bin:/sbin:/bin", std::max(30.0, w->allowance * kSlowdown * 4));
        Stamp       after = stampOf(file);
        std::string where = img.name + patchText + ": " + line;
        std::string tail = r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);

        if (r.result < 0)
          fail(where, "killed or signalled after " + std::to_string(r.seconds) + " s\n" + tail + r.err);
        else if (r.cpu > w->allowance * kSlowdown)
          fail(where, "took " + std::to_string(r.cpu) + " s of CPU time\n" + tail);
        // An open that does not end leaves nothing for the words after it
        // to show but the same hang, at the hard limit's cost each.
        if ((r.result < 0) && command.empty())
          dead = true;
        if (!sanitizerReport(r.err).empty())
          fail(where, "sanitizer report: " + sanitizerReport(r.err));
        if (!controlByte(r.out).empty())
          fail(where, controlByte(r.out));
        if ((before.size != after.size) || (before.mtime.tv_sec != after.mtime.tv_sec) ||
            (before.mtime.tv_nsec != after.mtime.tv_nsec))
          fail(where, "touched the image under -R");
        // Whatever a damaged field says a file's length is, a save holds no
        // more than the volume it came from (also one a search listed).
        {
          unsigned long long volume = (unsigned long long)before.size - (unsigned long long)img.start * 512;
          unsigned long long saved  = largestFileUnder(cwd + "/out");

          if (saved > volume)
            fail(where, "saved a file of " + std::to_string(saved) + " bytes from a volume of " +
                          std::to_string(volume) + "\n" + tail);
        }
        if (r.result == 0)
        {
          bool shown = (w->shows == nullptr);

          for (std::string rest = w->shows ? w->shows : ""; !shown && !rest.empty();)
          {
            std::string one = rest.substr(0, rest.find('|'));

            shown = (r.out.find(one) != std::string::npos);
            rest  = (rest.find('|') == std::string::npos) ? "" : rest.substr(rest.find('|') + 1);
          }
          if (!shown)
            fail(where, "ended 0 without showing any of \"" + std::string(w->shows) + "\"\n" + tail);
          if (w->saves && !anyFileUnder(cwd + "/out"))
            fail(where, "ended 0 without saving a file\n" + tail);
        }
        std::lock_guard<std::mutex> g(lock);

        runs++;
        failed += (r.result != 0);
        if (r.seconds > slowest)
        {
          slowest    = r.seconds;
          slowestRun = where;
        }
      }
      // The whole file, once the image's words have all run: a write the
      // stamps could not show.
      if (fileText(file) != original)
        fail(img.name, "the image differs after its runs under -R");
      qrntest::run("rm -rf " + shellQuote(cwd));
    }
  };
  std::vector<std::thread> threads;

  for (unsigned t = 0; t < 4; t++)
    threads.emplace_back(work);
  for (std::thread &t : threads)
    t.join();
  printf("damaged sweep %s: %zu images, %d runs (%d ended non-zero), slowest %.2f s (%s), %zu failures\n", m.name,
         images.size(), runs, failed, slowest, slowestRun.c_str(), failures.size());
  for (const Failure &f : failures)
    ADD_FAILURE() << m.name << " " << f.where << ": " << f.what;
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedSweep, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode> &info) { return std::string(info.param.name); });
}
