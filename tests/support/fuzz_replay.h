// The replay form of a libFuzzer entry: a normal program that runs
// LLVMFuzzerTestOneInput on every file of the folders or files named on
// its command line (crash inputs found once stay in the corpus).
#pragma once

#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

inline int fuzzReplayFile(const std::string &path)
{
  FILE                *f = fopen(path.c_str(), "rb");
  std::vector<uint8_t> data;
  int                  c;

  if (f == NULL)
  {
    fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  while ((c = fgetc(f)) != EOF)
  {
    data.push_back((uint8_t)c);
  }
  fclose(f);
  (void)LLVMFuzzerTestOneInput(data.data(), data.size());
  return 0;
}

int main(int argc, char **argv)
{
  int failed = 0;
  int runs   = 0;

  for (int i = 1; i < argc; i++)
  {
    struct stat st;

    if ((stat(argv[i], &st) == 0) && S_ISDIR(st.st_mode))
    {
      DIR           *d = opendir(argv[i]);
      struct dirent *e;

      while ((d != NULL) && ((e = readdir(d)) != NULL))
      {
        if (e->d_name[0] != '.')
        {
          failed |= fuzzReplayFile(std::string(argv[i]) + "/" + e->d_name);
          runs++;
        }
      }
      if (d != NULL) closedir(d);
    }
    else
    {
      failed |= fuzzReplayFile(argv[i]);
      runs++;
    }
  }
  printf("%d inputs replayed\n", runs);
  return (failed || (runs == 0)) ? 1 : 0;
}
