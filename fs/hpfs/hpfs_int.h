// Small helpers of the HPFS module's own files.
#pragma once

#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

// Gives the HPFS files short access to the loaded superblock, sector size, partition record and
// shared buffers.
inline const S_SUPER *hpSuper()
{
  return (const S_SUPER *)hpfs->super;
}

inline ULONG hpBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  // A size of 0 from the store becomes HPFS_SECTOR.
  return (bps != 0) ? bps : HPFS_SECTOR;
}

inline const QRNPARTINFO *hpPartition()
{
  return (qrna->fsInfo != nullptr) ? qrna->fsInfo->p : nullptr;
}

inline void hpFree(BYTE **buffer)
{
  OvFreeMemory(*buffer);
  *buffer = nullptr;
}

// The band cache is forgotten too, because it describes the freed bitmap buffers.
inline void hpFreeAll()
{
  hpFree(&hpfs->super);
  hpFree(&hpfs->spr);
  hpFree(&hpfs->bmc);
  hpFree(&hpfs->bmt);
  qrnHpfsForgetBand();
  qrnHpfsForgetNodes();
}

