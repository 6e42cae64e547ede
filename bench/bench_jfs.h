// What the JFS benchmarks share: a 1 GiB volume that mkfs.jfs made and the
// test-side writer fills, one repair pass of jfs_fsck over it, and
// jfs_fsck -n -v as the peer of alternated whole-process runs, its counts
// checked after each run.
#pragma once

#include "bench/bench_whole.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <sys/wait.h>

namespace qrnbench
{
// Output of a shell command, and its exit code.
inline int capture(const std::string &cmd, std::string &out)
{
  FILE  *p = popen(cmd.c_str(), "r");
  char   buf[4096];
  size_t n;

  out.clear();
  if (p == nullptr)
  {
    return -1;
  }
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
  {
    out.append(buf, n);
  }
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline unsigned long fieldOf(const std::string &out, const std::string &label)
{
  size_t at = out.find(label);

  return (at == std::string::npos) ? 0 : strtoul(out.c_str() + at + label.size(), nullptr, 10);
}

// Makes the volume, fills it and lets jfs_fsck -f mend what the writer
// leaves to it; *repair is that pass's exit code.  False, said on stderr,
// where a step fails.
inline bool jfsVolume(const std::string &img, const std::function<void()> &populate, int *repair)
{
  std::string out;

  if (system(("truncate -s 1G " + img + " && mkfs.jfs -q -L QBENCH " + img + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "mkfs.jfs failed\n");
    return false;
  }
  try
  {
    populate();
  }
  catch (const std::exception &e)
  {
    fprintf(stderr, "populating %s: %s\n", img.c_str(), e.what());
    return false;
  }
  *repair = capture("jfs_fsck -f " + img + " 2>&1", out);
  if (*repair > 1)
  {
    fprintf(stderr, "jfs_fsck -f gave %d:\n%s", *repair, out.c_str());
    return false;
  }
  return true;
}

// jfs_fsck -n -v as the peer side of an alternated pair: every run must
// end clean and count the tree's files and directories.
inline WholeSide jfsCheckSide(const std::string &img, unsigned long files, unsigned long dirs)
{
  return {"jfs_fsck -n -v " + img + " 2>&1", [files, dirs](const std::string &out) {
            unsigned long f = fieldOf(out, "File count:");
            unsigned long d = fieldOf(out, "Directory count:");

            return ((f == files) && (d == dirs)) ? std::string()
                                                 : "jfs_fsck counted " + std::to_string(f) + " files and " +
                                                     std::to_string(d) + " directories";
          },
          ""};
}
}  // namespace qrnbench
