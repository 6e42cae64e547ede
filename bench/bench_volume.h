// What the benchmarks of the filesystem modules share: timing, scripts for
// the peer tools, the report line, the command in-process calls take their
// options from, and an image opened as store 1 and set up as the current
// mode with the buffers the program's start-up would give.  Whole runs of
// the program go through bench_whole.h: no run is less another.
#pragma once

#include "bench_util.h"
#include "command/command.h"
#include "lib/args.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qrnbench
{
using qrnbench::program;
using qrnbench::report;
using qrnbench::seconds;
using qrnbench::timed;

inline void script(const std::string &path, const std::string &text)
{
  FILE *f = fopen(path.c_str(), "w");

  if (f != nullptr)
  {
    fputs(text.c_str(), f);
    fclose(f);
  }
}

// The image kept under the scratch root under name for later runs.
inline std::string keptImage(const char *name)
{
  return scratchRoot() + "/" + name;
}

// Runs a bash script from a file, so that no quoting stands in its way.
inline bool runScript(const std::string &text)
{
  std::string path = scratchRoot() + "/qrn_benchXXXXXX";
  int         fd   = mkstemp(path.data());

  if ((fd < 0) || (write(fd, text.data(), text.size()) != (ssize_t)text.size()))
  {
    if (fd >= 0)
    {
      close(fd);
      unlink(path.c_str());
    }
    return false;
  }
  close(fd);
  bool ok = system(("bash " + path).c_str()) == 0;

  unlink(path.c_str());
  return ok;
}

// The kept image, made by the script when it is not there yet (the script
// writes img + ".part" and renames it, so a broken run leaves no image).
inline bool makeOnce(const std::string &img, const char *how, const std::string &text)
{
  struct stat st = {};

  if (stat(img.c_str(), &st) == 0)
  {
    return true;
  }
  printf("making %s through %s ...\n", img.c_str(), how);
  return runScript(text);
}

// The image as store 1 in batch mode, its first sectors in the boot-record
// buffer, and init (the module's Init, given mode) run on it.
inline bool openVolume(const std::string &img, ULONG (*init)(const char *), const char *mode, bool readOnly)
{
  static BYTE                boot[64 * 1024];
  static std::vector<ULN64>  list(QRN_SN_FALLBACK);
  static std::vector<USHORT> info(QRN_SN_FALLBACK);
  ULONG                      files = 0;

  qrna->batch  = 1;
  brec         = boot;
  qrna->boot   = boot;
  qrna->snSize = QRN_SN_FALLBACK;
  qrna->snlist = list.data();
  qrna->sninfo = info.data();
  OvSetAnsiMode(OV_ANSI_OFF);
  qrntInitStoreInfo();
  if ((qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok))
  {
    return false;
  }
  if (readOnly)
  {
    (void)qrntSetReadOnly(1, FALSE, TRUE);
  }
  return (qrntReadLsn(1, 0, 8, boot) == rc_ok) && (init(mode) == rc_ok);
}

// The current command that in-process calls read their options from,
// with the long switch names the program's start-up gives.
inline void command(const char *text)
{
  static char  prog[] = "bench";
  static char *argv[] = {prog, nullptr};
  static bool  named  = (qrnSetLongSwitchNames(), true);

  (void)named;
  while (OvaDropParsedCommand(TRUE))
  {
  }
  (void)OvaParseArgcArgv(1, argv, nullptr, FALSE, nullptr);
  (void)OvaParseCommandString(text, TRUE, nullptr);
}

inline void closeVolume()
{
  (void)qrna->FsClose(0, 0, nullptr, nullptr);
  (void)qrntClose(1);
}
}  // namespace qrnbench
