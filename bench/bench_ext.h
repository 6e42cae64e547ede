// An EXT image opened as store 1 and set up as the current mode, for the
// benchmarks that run the module on a real volume.
#pragma once

#include "fs/ext/ext_mode.h"
#include "lib/print.h"
#include "partition/snlist_deps.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

inline double benchSeconds(const std::chrono::steady_clock::time_point &from)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

inline double benchTimed(const std::string &cmd)
{
  auto t0 = std::chrono::steady_clock::now();

  if (system(cmd.c_str()) != 0)
  {
    fprintf(stderr, "failed: %s\n", cmd.c_str());
  }
  return benchSeconds(t0);
}

// Runs a bash script from a file, so that no quoting stands in its way.
inline bool benchScript(const std::string &script)
{
  char path[] = "/tmp/qrn_bench_extXXXXXX";
  int  fd     = mkstemp(path);

  if ((fd < 0) || (write(fd, script.data(), script.size()) != (ssize_t)script.size()))
  {
    return false;
  }
  close(fd);
  bool ok = system(("bash " + std::string(path)).c_str()) == 0;

  unlink(path);
  return ok;
}

inline bool benchExtOpen(const std::string &img)
{
  static BYTE                boot[64 * 1024];
  static std::vector<ULN64>  list(QRN_SN_FALLBACK);
  static std::vector<USHORT> info(QRN_SN_FALLBACK);
  ULONG                      files = 0;

  qrna->batch  = 1;
  qrna->boot   = boot;
  qrna->snSize = QRN_SN_FALLBACK;
  qrna->snlist = list.data();
  qrna->sninfo = info.data();
  qrntInitStoreInfo();
  return (qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) == rc_ok) &&
         (qrntSetDefaultStore(1) == rc_ok) && (qrntReadLsn(1, 0, 8, boot) == rc_ok) && (qrnExtInit("EXT") == rc_ok);
}

inline void benchExtClose()
{
  (void)qrna->FsClose(0, 0, nullptr, nullptr);
  (void)qrntClose(1);
}
