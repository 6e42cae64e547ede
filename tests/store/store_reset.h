// Puts the store table and the media map back to empty after a test that
// opened stores and mapped disks.
#pragma once

#include "store/devaccess.h"
#include "store/mediamap.h"
#include "store/store.h"

namespace qrntest
{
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
