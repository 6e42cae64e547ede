// Reading a 1 GiB image with the scan and find commands: the Windows program under
// wine (in a prefix of its own whose only drives are c: and the image's
// folder) against the Linux program on the same file, from a warm page
// cache; each program's start-up, timed by a command that reads nothing,
// is taken off.  The Windows program is the one measured, the Linux one
// its peer.
#include "bench_util.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{
std::string dir;
std::string wine;

double timed(const std::string &cmd)
{
  return qrnbench::timed(cmd, dir + "/work");
}

// The best of three runs: the page cache and wine's server are warm then.
double best(const std::string &cmd)
{
  double t = 1e9;

  for (int i = 0; i < 3; i++)
  {
    t = std::min(t, timed(cmd));
  }
  return t;
}

std::string linux(const std::string &commands)
{
  return qrnbench::program() + " -d- -b -w- -B- -Q '" + commands + "'";
}

std::string windows(const std::string &commands)
{
  return wine + " '" + QRN_WIN_EXE + "' -d- -b -w- -B- -Q '" + commands + "'";
}
}

int main()
{
  if (access(QRN_WIN_EXE, R_OK) != 0)
  {
    fprintf(stderr, "no Windows program at %s: make the cross build first\n", QRN_WIN_EXE);
    return 1;
  }
  qrnbench::Scratch scratch("qrnwinbench");
  if (!scratch.ok())
  {
    return 1;
  }
  dir  = scratch.path();
  wine = "WINEPREFIX=" + dir + "/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' wine";
  if (system(("bash " QRN_SOURCE_DIR "/tests/platform/windows/wineprefix.sh " + dir +
              " && dd if=/dev/urandom of=" + dir + "/work/big.img bs=1M count=1024 status=none && cat " + dir +
              "/work/big.img > /dev/null").c_str()) != 0)
  {
    fprintf(stderr, "no prefix or image\n");
    return 1;
  }
  double linStart = best(linux("say x"));
  double winStart = best(windows("say x"));
  double lin      = best(linux("im big.img#scan")) - linStart;
  double win      = best(windows("im big.img#scan")) - winStart;
  // A text the random sectors never hold: the search reads every sector
  // and ends "not found" (232), which is its success here.
  const char *find    = "im big.img#find absent_from_this_disk_7k2m";
  const char *notHere = "; [ $? = 232 ]";
  double      linFind = best(linux(find) + notHere) - linStart;
  double      winFind = best(windows(find) + notHere) - winStart;

  printf("(start-up taken off: Windows %.3f s, Linux %.3f s)\n", winStart, linStart);
  qrnbench::report("read 1 GiB, scan (Windows program)", win, "the Linux program", lin);
  qrnbench::report("read 1 GiB, find (Windows program)", winFind, "the Linux program", linFind);
  (void)system(("WINEPREFIX=" + dir + "/prefix wineserver -k").c_str());
  return qrnbench::exitStatus();
}
