// The store table as the disk tests use it: a fresh table in batch mode
// with store 1 the default, an image file bound to that store, the scratch
// sector list some modes need, and everything closed and unmapped again
// after a test that opened stores and mapped disks.
#pragma once

#include <string>
#include <vector>

#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/mediamap.h"
#include "store/store.h"

namespace qrntest
{
// Batch mode, writable, no geometry guessed for images, plain output; the
// result of making store 1 the default.
[[nodiscard]] inline ULONG batchStores()
{
  OvSetAnsiMode(OV_ANSI_OFF);
  qrna->readOnly = 0;
  qrna->batch    = 1;
  qrna->geoCalc  = 0;
  qrntInitStoreInfo();
  return qrntSetDefaultStore(1);
}

// A fresh table in batch mode with the image file as store 1, the default;
// the first failing result of binding it and making it the default.
[[nodiscard]] inline ULONG openImageStore(const std::string &path, BOOL forceRaw)
{
  ULONG files = 0;

  qrna->batch = 1;
  qrntInitStoreInfo();
  ULONG rc = qrntOpenImageFile(1, path.c_str(), FALSE, forceRaw, FALSE, &files);
  return (rc != rc_ok) ? rc : qrntSetDefaultStore(1);
}

// The sector list of the fallback size, for modes that list what they find
// without the start-up that would allocate it.
inline void useFallbackSectorList()
{
  static std::vector<ULN64>  list(QRN_SN_FALLBACK);
  static std::vector<USHORT> info(QRN_SN_FALLBACK);

  qrna->snSize = QRN_SN_FALLBACK;
  qrna->snlist = list.data();
  qrna->sninfo = info.data();
}

inline void closeStoresAndMappings()
{
  for (ULONG s = 0; s < QRNT_STORES; s++)
  {
    (void)qrntClose(s);
  }
  while (pMediaMapped != 0)
  {
    (void)qrnDelMediaMapping(pMediaMapped, FALSE);
  }
}
}
