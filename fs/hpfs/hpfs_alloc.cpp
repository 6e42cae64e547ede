// Whether a sector is in use by the HPFS band bitmaps, through a cache of
// one band's bitmap.
#include "fs/hpfs/hpfs_mode.h"

#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

static ULONG bm_asn = HPFS_NONE;   // LSN of the band bitmap held in bmc

void qrnHpfsForgetBand()
{
  bm_asn = HPFS_NONE;
}

static ULONG hpSectors()
{
  return (hpfs->super != nullptr) ? ((const S_SUPER *)hpfs->super)->Sectors : 0;
}

// The bitmap-table entry of the band holding lsn; the table has one entry
// per started band plus the terminating 0, all inside bmt.
static ULONG hpBandBitmap(ULONG lsn)
{
  ULONG entry;

  memcpy(&entry, hpfs->bmt + 4 * (size_t)(lsn / HPFS_BAND), 4);
  return entry;
}

ULONG qrnHpfsAllocated(ULN64 sn, ULN64, char *, void *)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 lsn   = qrntAreaD2Part(store, sn);

  if (lsn >= hpSectors())
  {
    return rc_psn_limit;
  }
  if ((hpfs->bmt == nullptr) || (hpfs->bmc == nullptr))
  {
    return 1;                       // unknown counts as in use: no copy skips it
  }
  ULONG map = hpBandBitmap((ULONG)lsn);

  if (map != bm_asn)
  {
    if (qrntReadLsn(store, qrntAreaP2Disk(store, map), HPFS_DIRBLOCK, hpfs->bmc) != rc_ok)
    {
      memset(hpfs->bmc, 0, HPFS_BAND_BYTES);
    }
    bm_asn = map;
  }
  ULONG in = (ULONG)lsn % HPFS_BAND;

  return ((hpfs->bmc[in >> 3] >> (in & 7)) & 1) ? 0 : 1;
}

BOOL qrnInBitMapArea(ULONG lsn)
{
  if ((lsn >= hpSectors()) || (hpfs->bmt == nullptr))
  {
    return FALSE;
  }
  ULONG map = hpBandBitmap(lsn);

  return (lsn >= map) && (lsn < map + HPFS_DIRBLOCK);
}

ULONG qrnHpfsSetAlloc(ULN64 sn, ULN64, char *set, void *)
{
  ULONG store = qrntGetDefaultStore();
  ULONG lsn   = (ULONG)sn;
  ULONG rc;

  if ((sn >= hpSectors()))
  {
    return rc_psn_limit;
  }
  if ((hpfs->bmt == nullptr) || (hpfs->bmc == nullptr))
  {
    return rc_ok;
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  ULONG map = hpBandBitmap(lsn);

  if (map != bm_asn)
  {
    if ((rc = qrntReadLsn(store, map, HPFS_DIRBLOCK, hpfs->bmc)) != rc_ok)
    {
      bm_asn = HPFS_NONE;                // nothing known of that band now
      return rc;
    }
    bm_asn = map;
  }
  ULONG in  = lsn % HPFS_BAND;
  BYTE  bit = (BYTE)(1 << (in & 7));

  if (set != nullptr)
  {
    hpfs->bmc[in >> 3] &= (BYTE)~bit;
  }
  else
  {
    hpfs->bmc[in >> 3] |= bit;
  }
  return qrntWriteLsn(store, map, HPFS_DIRBLOCK, hpfs->bmc);
}
