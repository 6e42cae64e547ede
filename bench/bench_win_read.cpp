// Reading a 1 GiB image with the scan and find commands: the Windows program under
// wine (in a prefix of its own whose only drives are c: and the image's
// folder) against the Linux program on the same file, from a warm page
// cache; each program's start-up, timed by a command that reads nothing,
// is taken off.  The Windows program is the one measured, the Linux one
// its peer.  Beside them the bare reads of both commands (readloop.cpp:
// the same 256 KiB runs at offsets, timed inside the process) under wine
// against the same loop natively: what wine itself costs, the floor of the
// two rows above; once as the stores read, once through ReadFile at an
// offset (a completion queued per read) and once with the two seeks that
// keep a file pointer besides.
// Every row takes five runs of each side in turns, median and spread; one
// wine server lasts through them all.
#include "bench_whole.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{
std::string dir;
std::string wine;

std::string linux(const std::string &commands)
{
  return qrnbench::program() + " -d- -b -w- -B- -Q '" + commands + "'";
}

std::string windows(const std::string &commands)
{
  return wine + " '" + QRN_WIN_EXE + "' -d- -b -w- -B- -Q '" + commands + "'";
}

qrnbench::Pair alternated(const std::string &ours, const std::string &theirs)
{
  return qrnbench::alternate({ours, nullptr, ""}, {theirs, nullptr, ""}, dir + "/work");
}

// Each side's times less the median of its start-up.
qrnbench::Pair lessStartUp(qrnbench::Pair p, const qrnbench::Pair &startUp)
{
  for (double &t : p.ours.times)
  {
    t -= startUp.ours.median();
  }
  for (double &t : p.theirs.times)
  {
    t -= startUp.theirs.median();
  }
  p.ok = p.ok && startUp.ok;
  return p;
}

// The read loop's own times ("<seconds> s <bytes> bytes", all of the image
// read), five runs of each side in turns.
qrnbench::Pair readLoops(const std::string &ours, const std::string &theirs)
{
  qrnbench::Pair p;

  for (int i = 0; i < qrnbench::WHOLE_RUNS; i++)
  {
    for (int side = 0; side < 2; side++)
    {
      const std::string &cmd = (side == 0) ? ours : theirs;
      qrnbench::Run      r   = qrnbench::run(cmd, true, dir + "/work");
      double             s   = 0;
      unsigned long long n   = 0;

      if (!qrnbench::check(r.ok && (sscanf(r.output.c_str(), "%lf s %llu bytes", &s, &n) == 2) && (n == 1ULL << 30),
                           cmd + ": " + r.output))
      {
        return p;
      }
      ((side == 0) ? p.ours : p.theirs).times.push_back(s);
    }
  }
  p.ok = true;
  return p;
}
}

int main()
{
  const std::string loopExe = std::string(QRN_WIN_EXE).substr(0, std::string(QRN_WIN_EXE).rfind('/')) + "/qrnreadloop.exe";
  if ((access(QRN_WIN_EXE, R_OK) != 0) || (access(loopExe.c_str(), R_OK) != 0))
  {
    fprintf(stderr, "no Windows program or read loop at %s: make the cross build first\n", QRN_WIN_EXE);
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
  // A server kept for the whole run, warmed by one start: each run would
  // otherwise start wine's server and its services anew, whose start-up
  // goes on beside the command timed (the longer the command, the more of
  // it falls into the time).
  if (system(("WINEPREFIX=" + dir + "/prefix wineserver -p && " + windows("say x") + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "no lasting wine server\n");
    return 1;
  }
  qrnbench::Pair startUp = alternated(windows("say x"), linux("say x"));
  // A text the random sectors never hold: the search reads every sector
  // and ends "not found" (232), which is its success here.
  const char *find    = "im big.img#find absent_from_this_disk_7k2m";
  const char *notHere = "; [ $? = 232 ]";
  qrnbench::Pair scan   = lessStartUp(alternated(windows("im big.img#scan"), linux("im big.img#scan")), startUp);
  qrnbench::Pair search = lessStartUp(alternated(windows(find) + notHere, linux(find) + notHere), startUp);
  std::string native = qrnbench::exeDir() + "/qrnreadloop big.img";
  qrnbench::Pair loop = readLoops(wine + " '" + loopExe + "' big.img at", native);
  qrnbench::Pair file = readLoops(wine + " '" + loopExe + "' big.img file", native);
  qrnbench::Pair kept = readLoops(wine + " '" + loopExe + "' big.img kept", native);

  if (startUp.ok)
  {
    printf("(start-up taken off, medians: Windows %.3f s, Linux %.3f s)\n", startUp.ours.median(),
           startUp.theirs.median());
  }
  qrnbench::report("read 1 GiB, scan (Windows program)", scan, "the Linux program");
  qrnbench::report("read 1 GiB, find (Windows program)", search, "the Linux program");
  qrnbench::report("read loop 1 GiB under wine", loop, "the same loop natively");
  qrnbench::report("read loop 1 GiB, ReadFile, under wine", file, "the same loop natively");
  qrnbench::report("read loop 1 GiB, 2 seeks, under wine", kept, "the same loop natively");
  (void)system(("WINEPREFIX=" + dir + "/prefix wineserver -k").c_str());
  return qrnbench::exitStatus();
}
