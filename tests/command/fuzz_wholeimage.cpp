// Fuzz entry: an arbitrary whole image attached as a disk and run through
// the listings, the map, a walk and the re-reads of the disks, the program
// itself in process, the way a user types the commands.  The re-reads free
// the records the stores, the listings and the open mode still point into,
// so a stale pointer shows under the address sanitizer.  Built with
// QRN_FUZZ_REPLAY it is a normal program that runs every file of the folders
// or files named on its command line.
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

// Each command line runs once per input: the re-reads of every kind.
static const char *fuzzRuns[] = {
  "attach -i:fuzz.img#part#part -xml#map#walk 1#part -g",
  "attach -i:fuzz.img#part -xml#part -r#map -r",
  "attach -i:fuzz.img#part 1#part -s#part -F#walk -r 1#part -g",
  "attach -i:fuzz.img#part 2#map -r#part -xml",
};

static char fuzzDir[] = "/tmp/qrnfuzzwiXXXXXX";

// The program writes its overview and logs into the working folder: a
// private one, removed again when the run ends.
static void fuzzRemoveWorkDir()
{
  DIR           *dir = opendir(fuzzDir);
  struct dirent *e;

  while ((dir != nullptr) && ((e = readdir(dir)) != nullptr))
  {
    if (e->d_name[0] != '.')
    {
      (void)unlink((std::string(fuzzDir) + "/" + e->d_name).c_str());
    }
  }
  if (dir != nullptr)
  {
    closedir(dir);
  }
  (void)rmdir(fuzzDir);
}

static bool fuzzWorkDir()
{
  static bool ready = false;

  if (!ready)
  {
    if ((mkdtemp(fuzzDir) == nullptr) || (chdir(fuzzDir) != 0))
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
  static int quiet = -1;
  int        fd;
  int        out;

  if (!fuzzWorkDir())
  {
    return 0;
  }
  fd = open("fuzz.img", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0)
  {
    return 0;
  }
  if ((size != 0) && (write(fd, data, size) != (ssize_t)size))
  {
    close(fd);
    return 0;
  }
  close(fd);
  if (quiet < 0)
  {
    quiet = open("/dev/null", O_WRONLY);
  }
  fflush(stdout);
  out = dup(1);
  (void)dup2(quiet, 1);                      // the listings go nowhere; sanitizer reports stay on stderr
  for (const char *run : fuzzRuns)
  {
    fuzzRunProgram(run);
  }
  fflush(stdout);
  (void)dup2(out, 1);
  close(out);
  return 0;
}

#ifdef QRN_FUZZ_REPLAY
static std::vector<uint8_t> fuzzReadFile(const std::string &path)
{
  std::vector<uint8_t> data;
  FILE                *fp = fopen(path.c_str(), "rb");
  int                  c;

  if (fp != nullptr)
  {
    while ((c = fgetc(fp)) != EOF)
    {
      data.push_back((uint8_t)c);
    }
    fclose(fp);
  }
  return data;
}

static std::vector<std::string> fuzzInputs(const char *arg)
{
  std::vector<std::string> files;
  struct stat              st;

  if ((stat(arg, &st) == 0) && S_ISDIR(st.st_mode))
  {
    DIR           *dir = opendir(arg);
    struct dirent *e;

    while ((dir != nullptr) && ((e = readdir(dir)) != nullptr))
    {
      if (e->d_name[0] != '.')
      {
        files.push_back(std::string(arg) + "/" + e->d_name);
      }
    }
    if (dir != nullptr)
    {
      closedir(dir);
    }
  }
  else
  {
    files.push_back(arg);
  }
  return files;
}

int main(int argc, char **argv)
{
  int inputs = 0;

  for (int i = 1; i < argc; i++)
  {
    char        cwd[4096] = "";
    std::string arg = (argv[i][0] == '/') ? argv[i]
                    : std::string((getcwd(cwd, sizeof(cwd)) != nullptr) ? cwd : ".") + "/" + argv[i];

    for (const std::string &f : fuzzInputs(arg.c_str()))
    {
      std::vector<uint8_t> data = fuzzReadFile(f);

      fprintf(stderr, "input %s (%zu bytes)\n", f.c_str(), data.size());
      (void)LLVMFuzzerTestOneInput(data.data(), data.size());
      inputs++;
    }
  }
  fprintf(stderr, "%d inputs replayed\n", inputs);
  return (inputs != 0) ? 0 : 1;
}
#endif
