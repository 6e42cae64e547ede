// Reading a 1 GiB image with the scan command: the Windows program under
// wine (in a prefix of its own whose only drives are c: and the image's
// folder) against the Linux program on the same file, from a warm page
// cache; each program's start-up, timed by a command that reads nothing,
// is taken off.  Prints both times and the ratio.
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
  auto t0 = std::chrono::steady_clock::now();

  if (system(("cd " + dir + "/work && " + cmd + " >/dev/null 2>&1 </dev/null").c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
  return std::string(QRN_BIN_DIR) + "/qrnlinx -d- -b -w- -B- -Q '" + commands + "'";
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
  char tmpl[] = "/tmp/qrnwinbench.XXXXXX";
  if (mkdtemp(tmpl) == nullptr)
  {
    return 1;
  }
  dir  = tmpl;
  wine = "WINEPREFIX=" + dir + "/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' wine";
  if (system(("bash " QRN_SOURCE_DIR "/tests/platform/windows/wineprefix.sh " + dir +
              " && dd if=/dev/urandom of=" + dir + "/work/big.img bs=1M count=1024 status=none && cat " + dir +
              "/work/big.img > /dev/null").c_str()) != 0)
  {
    fprintf(stderr, "no prefix or image\n");
    (void)system(("rm -rf " + dir).c_str());
    return 1;
  }
  double linStart = best(linux("say x"));
  double winStart = best(windows("say x"));
  double lin      = best(linux("im big.img#scan")) - linStart;
  double win      = best(windows("im big.img#scan")) - winStart;

  printf("read 1 GiB, scan     Windows %8.3f s   Linux %8.3f s   ratio %5.2f\n", win, lin,
         (win > 0) ? lin / win : 0.0);
  printf("(start-up taken off: Windows %.3f s, Linux %.3f s)\n", winStart, linStart);
  (void)system(("WINEPREFIX=" + dir + "/prefix wineserver -k; rm -rf " + dir).c_str());
  return 0;
}
