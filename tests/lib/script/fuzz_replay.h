// The replay form of a fuzz entry: a normal program that runs every file
// of the folders or files named on its command line once through
// LLVMFuzzerTestOneInput.  Included once by each fuzz source.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static int replayFile(const std::string &path)
{
  std::vector<uint8_t> bytes;
  FILE                *fp = fopen(path.c_str(), "rb");
  int                  c;

  if (fp == nullptr)
  {
    fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  while ((c = fgetc(fp)) != EOF)
  {
    bytes.push_back((uint8_t)c);
  }
  fclose(fp);
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 0;
}

int main(int argc, char **argv)
{
  int failures = 0;
  int inputs   = 0;

  std::vector<std::string> args;

  // Whole paths first: an entry may change the working directory.
  for (int i = 1; i < argc; i++)
  {
    char *whole = realpath(argv[i], nullptr);

    args.push_back((whole != nullptr) ? whole : argv[i]);
    free(whole);
  }
  for (const std::string &arg : args)
  {
    struct stat st;
    DIR        *dir;

    if ((stat(arg.c_str(), &st) == 0) && S_ISDIR(st.st_mode) && ((dir = opendir(arg.c_str())) != nullptr))
    {
      for (struct dirent *e; (e = readdir(dir)) != nullptr;)
      {
        if (e->d_name[0] != '.')
        {
          failures += replayFile(arg + "/" + e->d_name);
          inputs++;
        }
      }
      closedir(dir);
    }
    else
    {
      failures += replayFile(arg);
      inputs++;
    }
  }
  printf("%d inputs replayed\n", inputs);
  return ((failures != 0) || (inputs == 0)) ? 1 : 0;
}
