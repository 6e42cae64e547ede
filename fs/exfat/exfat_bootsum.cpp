// The rewrite of the exFAT boot-region checksum after a change.
#include "fs/exfat/exfat_bootsum.h"

#include "fs/exfat/exfat_damage.h"
#include "fs/exfat/exfat_ondisk.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

namespace
{
// Reads one exFAT boot region, checks its sector-size shift against the store, fills its checksum
// sector and writes the region to one or both places, so that no write is reached after a failed
// read or check.
BOOL validShift(BYTE shift)
{
  // Shifts 9 to 12 stand for 512 to 4096 bytes. The caller tests this before it computes 1U <<
  // shift, which is undefined for a byte of 32 or more.
  return (shift >= 9) && (shift <= 12);
}
}

ULONG qrnEfatCrcSyncBootAreas(ULN64 source, ULONG area)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrntGetSectorSize(store);
  ULONG  bytes = QRNEX_REGION * bps;
  BYTE  *own   = nullptr;
  BYTE  *region;
  ULONG  rc;
  ULONG  sum;

  ENTER();
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // The shared boot buffer is overwritten when the region fits; own then stays null, so the free
  // at the end releases only a private block.
  if ((qrna->boot != nullptr) && (bytes <= QRN_BREC_SECTORS * QRN_SECTOR_BYTES))
  {
    region = qrna->boot;
  }
  else if ((region = own = (BYTE *)OvAllocMemory(QRNEX_REGION, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, source, QRNEX_REGION, region)) == rc_ok)
  {
    // A region of another sector size than the store's cannot be written
    // back as 12 of the store's sectors.
    if (!validShift(region[108]) || ((1U << region[108]) != bps))
    {
      rc = qrnEfatDamage(EfatDamage::RegionSectorSize, source, "boot region, sector shift %u,", (unsigned)region[108]);
    }
    else
    {
      sum = qrnEfatBootCheckSum(region, bytes);
      // The sum is repeated through the whole sector, 128 times in 512 bytes.
      for (ULONG at = 0; at < bps; at += 4)
      {
        *(QRN_LE32 *)(region + QRNEX_SUMSECTOR * bps + at) = sum;
      }
      ULONG primary = rc_ok;
      ULONG spare   = rc_ok;

      if ((area == 0) || (area == 1))
      {
        primary = qrntWriteLsn(store, 0, QRNEX_REGION, region);
      }
      if ((area == 0) || (area == 2))
      {
        spare = qrntWriteLsn(store, QRNEX_SPARE, QRNEX_REGION, region);
      }
      // Both writes are tried even if the first fails; the primary's error is reported first.
      rc = (primary != rc_ok) ? primary : spare;
    }
  }
  OvFreeMemory(own);
  RETURN(rc);
}

ULONG qrnEfatMkBootRec(ULONG, ULONG)
{
  OvPrint("\nFixboot by creating from scratch is NOT IMPLEMENTED for EFAT yet.\n");
  return rc_no_change;
}
