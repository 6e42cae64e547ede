// The default store's sector size and a buffer of sectors of that size,
// for the sector services of this folder.
#pragma once

#include "lib/memory.h"
#include "lib/ovtypes.h"
#include "store/geometry.h"
#include "store/store.h"

inline USHORT qrnDefaultBps()
{
  return qrntGetSectorSize(qrntGetDefaultStore());
}

inline BYTE *qrnSectorBuffer(ULONG sectors)
{
  return (BYTE *)OvAllocMemory(sectors, qrnDefaultBps());
}
