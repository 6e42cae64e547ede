// An NTFS image opened as store 1 and set up as the current mode, for the
// benchmarks that run the module on a real volume.
#pragma once

#include "fs/ntfs/ntfs_mode.h"
#include "partition/snlist_deps.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <string>
#include <vector>

inline bool benchNtfsOpen(const std::string &img)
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
         (qrntSetDefaultStore(1) == rc_ok) && (qrntReadLsn(1, 0, 8, boot) == rc_ok) && (qrnNtfsInit("NTFS") == rc_ok);
}

inline void benchNtfsClose()
{
  (void)qrna->FsClose(0, 0, nullptr, nullptr);
  (void)qrntClose(1);
}
