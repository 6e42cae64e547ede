// Fuzz entry: an arbitrary EXT volume, opened by the program itself in
// process and taken through the path search, the browse walks, the inode,
// directory-block and sector displays, the lookup-table build, the name
// cache of the quick search, the allocation count and saving, each the way
// a user types it.  Every walk must end within its bounds: a damaged
// directory, superblock or extent tree may give a message, never a crash,
// a read past a buffer or a walk that does not end.  The kept inputs
// (corpus_ext, made by make_fuzz_corpus.sh) are small volumes without their
// zero tail: the image is the input made up to 256 KiB with zeros.  Built
// with QRN_FUZZ_REPLAY it is a normal program that runs every file of the
// folders or files named on its command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/fuzz_program.h"

static const off_t fuzzImageSize = 256 * 1024;

// One program run per command: a batch stops at the first failing one,
// and a damaged volume makes many of them fail.
static std::vector<std::string> fuzzCommands()
{
  std::vector<std::string> cmds = {
    "super",
    "bg *",
    "\\dir1\\big.bin",
    "\\dir1\\absent.txt",
    "\\home\\user\\deep\\note.txt",
    "\\HOME\\USER",
    "browse /",
    "browse /dir1 -debug",
    "browse /home -debug -tree",
    "slt 0 9999",
    "filefind big -v",
    "filefind note -tree",
    "alloc",
    "saveto out 0x063 -e:1",             // /frag
    "saveto tree 0x046 -e:1",            // the root: the whole tree
  };
  std::string shown;

  // The inodes of the root, the directories and the files of the kept
  // volumes, and some past their end.
  for (int ino : {2, 11, 12, 13, 14, 15, 55, 56, 57, 58, 59, 60, 61, 64, 65, 1000})
  {
    cmds.push_back("ino " + std::to_string(ino));
  }
  // Every sector of the volume displayed as what it holds.
  for (off_t lsn = 0; lsn < fuzzImageSize / 512; lsn++)
  {
    char one[16];

    snprintf(one, sizeof(one), "0x0%llX", (unsigned long long)lsn);
    shown.append(shown.empty() ? "" : "#").append(one);
    if ((lsn % 64) == 63)
    {
      cmds.push_back(shown);
      shown.clear();
    }
  }
  return cmds;
}

static char fuzzDir[] = "/tmp/qrnfuzzextXXXXXX";

// The program writes its overview, its logs and the saved files into the
// working folder: a private one, emptied after each input and removed
// when the run ends.
static void fuzzEmpty(const std::string &dir, bool self)
{
  DIR           *d = opendir(dir.c_str());
  struct dirent *e;

  while ((d != nullptr) && ((e = readdir(d)) != nullptr))
  {
    std::string path = dir + "/" + e->d_name;
    struct stat st;

    if ((strcmp(e->d_name, ".") == 0) || (strcmp(e->d_name, "..") == 0))
    {
      continue;
    }
    if ((lstat(path.c_str(), &st) == 0) && S_ISDIR(st.st_mode))
    {
      fuzzEmpty(path, true);
    }
    else
    {
      (void)unlink(path.c_str());
    }
  }
  if (d != nullptr)
  {
    closedir(d);
  }
  if (self)
  {
    (void)rmdir(dir.c_str());
  }
}

static void fuzzRemoveWorkDir()
{
  fuzzEmpty(fuzzDir, true);
}

static bool fuzzWorkDir()
{
  static bool ready = false;

  if (!ready)
  {
    if (mkdtemp(fuzzDir) == nullptr)
    {
      return false;
    }
    atexit(fuzzRemoveWorkDir);
    ready = true;
  }
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static const std::vector<std::string> cmds  = fuzzCommands();
  static int                            quiet = -1;
  int                                   here;
  int                                   fd;
  int                                   out;

  if (!fuzzWorkDir() || ((here = open(".", O_RDONLY | O_DIRECTORY)) < 0))
  {
    return 0;
  }
  if (chdir(fuzzDir) != 0)
  {
    close(here);
    return 0;
  }
  fd = open("fuzz.img", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if ((fd < 0) || ((size != 0) && (write(fd, data, size) != (ssize_t)size)) ||
      (ftruncate(fd, ((off_t)size > fuzzImageSize) ? (off_t)size : fuzzImageSize) != 0))
  {
    if (fd >= 0)
    {
      close(fd);
    }
    (void)fchdir(here);
    close(here);
    return 0;
  }
  close(fd);
  (void)mkdir("out", 0700);
  (void)mkdir("tree", 0700);
  if (quiet < 0)
  {
    quiet = open("/dev/null", O_WRONLY);
  }
  fflush(stdout);
  out = dup(1);
  (void)dup2(quiet, 1);                      // the displays go nowhere; sanitizer reports stay on stderr
  for (const std::string &c : cmds)
  {
    fuzzRunProgram("im fuzz.img#" + c);
  }
  fflush(stdout);
  (void)dup2(out, 1);
  close(out);
  fuzzEmpty(".", false);
  (void)fchdir(here);
  close(here);
  return 0;
}

#ifdef QRN_FUZZ_REPLAY
#include "tests/support/fuzz_replay.h"
#endif
