// What the JFS benchmarks share: a 1 GiB volume that mkfs.jfs made and the
// test-side writer fills, one repair pass of jfs_fsck over it, and the
// timed runs of jfs_fsck -n -v with the counts it reports.
#pragma once

#include <algorithm>
#include <chrono>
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

// The fastest of the runs of jfs_fsck -n -v, with the last run's exit code
// and counts.
struct JfsPeer
{
  double        seconds = 1e9;
  int           rc      = 0;
  unsigned long files   = 0;
  unsigned long dirs    = 0;
};

inline JfsPeer jfsPeer(const std::string &img, int runs)
{
  JfsPeer     peer;
  std::string out;

  for (int r = 0; r < runs; r++)
  {
    auto t0 = std::chrono::steady_clock::now();

    peer.rc      = capture("jfs_fsck -n -v " + img + " 2>&1", out);
    peer.seconds = std::min(peer.seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  peer.files = fieldOf(out, "File count:");
  peer.dirs  = fieldOf(out, "Directory count:");
  return peer;
}
}  // namespace qrnbench
