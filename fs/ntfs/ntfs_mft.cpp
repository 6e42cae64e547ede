// MFT records, fixups and the record / LSN / cluster conversions.
#include "fs/ntfs/ntfs_mft.h"
#include "fs/ntfs/ntfs_int.h"

#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_damage.h"

#include "lib/firstuse.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/runcache.h"

#include <array>
#include <cstring>
#include <vector>

NTFSANCHOR  ntfs_anchor;
NTFSANCHOR *ntfs = &ntfs_anchor;

ULONG ntBps()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  return (bps != 0) ? bps : 512;
}

ULONG qrnNtfsFixupStructure(BYTE *rec, ULONG sectors)
{
  const S_MSHEAD *h      = (const S_MSHEAD *)rec;
  ULONG           count  = h->FixupCount;
  ULONG           offset = h->FixupOffset;
  ULONG           units  = sectors * ntBps() / NTFS_UNIT;

  if ((sectors == 0) || (count == 0) || (count - 1 > units) || (offset < 8) || (offset > 511))
  {
    return rc_invalid_data;
  }
  // The table must lie inside the first unit, where the saved words are
  // still the real ones.
  if (offset + 2 * count > units * NTFS_UNIT)
  {
    return rc_invalid_data;
  }
  BYTE *seq = rec + offset;

  for (ULONG i = 0; i + 1 < count; i++)
  {
    BYTE *tail = rec + NTFS_UNIT * i + 510;

    if (memcmp(tail, seq, 2) != 0)
    {
      return i + 1;
    }
    memcpy(tail, seq + 2 + 2 * i, 2);
  }
  return rc_ok;
}

ULONG qrnNtfsUnfixStructure(BYTE *rec)
{
  S_MSHEAD *h      = (S_MSHEAD *)rec;
  ULONG     count  = h->FixupCount;
  ULONG     offset = h->FixupOffset;

  if ((count == 0) || (offset < 40) || (offset > 511))
  {
    return rc_invalid_data;
  }
  BYTE  *seq = rec + offset;
  USHORT n   = (USHORT)(qrnLe16(seq) + 1);

  seq[0] = (BYTE)n;
  seq[1] = (BYTE)(n >> 8);
  for (ULONG i = 0; i + 1 < count; i++)
  {
    BYTE *tail = rec + NTFS_UNIT * i + 510;

    memcpy(seq + 2 + 2 * i, tail, 2);
    memcpy(tail, seq, 2);
  }
  return rc_ok;
}

ULN64 ntCl2Lsn(ULN64 cl)
{
  return qrntAreaP2Disk(qrntGetDefaultStore(), cl * ntfs->ClustSize);
}

ULN64 ntLsn2Cl(ULN64 lsn)
{
  if (lsn == QRN_NO_LSN)
  {
    return ntfs->Clusters;
  }
  return (ntfs->ClustSize != 0) ? qrntAreaD2Part(qrntGetDefaultStore(), lsn) / ntfs->ClustSize : 0;
}

ULONG qrnNtfsCl2Lsn(ULN64 cl, ULN64, char *, void *)
{
  return (ULONG)ntCl2Lsn(cl);
}

ULONG qrnNtfsLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  return (ULONG)ntLsn2Cl(lsn);
}

static ULN64 ntMftStartLsn()
{
  return ntCl2Lsn(ntBoot()->MftCluster);
}

ULN64 qrnNtfsMft2Lsn(ULN64 mft)
{
  if (mft == 0)
  {
    return ntMftStartLsn();
  }
  if ((ntfs->MftSpace.chunks != 0) && (ntfs->MftSpace.space != nullptr))
  {
    return qrnSspaceRsn2Lsn(ntfs->MftSpace.chunks, ntfs->MftSpace.space, mft * ntfs->MftRecSize);
  }
  return ntMftStartLsn() + mft * ntfs->MftRecSize;
}

ULN64 qrnNtfsLsn2Mft(ULN64 lsn)
{
  ULN64 rsn;

  if ((ntfs->MftSpace.chunks != 0) && (ntfs->MftSpace.space != nullptr))
  {
    rsn = qrnSspaceLsn2Rsn(ntfs->MftSpace.chunks, ntfs->MftSpace.space, lsn);
  }
  else
  {
    rsn = lsn - ntMftStartLsn();
  }
  if ((rsn == QRN_NO_LSN) || (ntfs->MftRecSize == 0))
  {
    return QRN_NO_LSN;
  }
  return rsn / ntfs->MftRecSize;
}

ULN64 qrnNtfsMir2Lsn(ULN64 mft)
{
  return ntCl2Lsn(ntBoot()->MirCluster) + mft * ntfs->MftRecSize;
}

ULONG qrnNtfsMftMapped(ULN64 mft)
{
  if ((ntfs->MftBitmap == nullptr) || (mft / 8 >= ntfs->MftBitmapSize))
  {
    return 0;
  }
  return (ntfs->MftBitmap[mft / 8] >> (mft % 8)) & 1;
}

// An FDISK allocation-map area is active when the area base is not the disk's.
static BOOL ntAreaActive()
{
  return qrntAreaP2Disk(qrntGetDefaultStore(), 0) != 0;
}

namespace
{
// Raw record sectors as read, before fixups: a listing asks for the same
// parent records and index nodes for every entry it shows.  A slot holds
// one record or a run of MFT records read in one call.  Any write to any
// store moves the write counter and makes every slot stale.
constexpr ULONG NT_REC_SLOTS = 48;
constexpr ULONG NT_REC_AHEAD = 16;       // MFT records read in one call on a miss

using NtRecCache = QrnRunCache<NT_REC_SLOTS>;

QrnFirstUse<NtRecCache> ntRecs;

// The bytes of the record of sectors at lsn in a fresh slot, else null.
const BYTE *ntRecFind(ULONG store, ULN64 lsn, ULONG sectors, size_t bytes, ULN64 gen)
{
  NtRecCache::Slot *s = ntRecs->find(store, lsn, sectors, bytes, gen);

  return (s != nullptr) ? s->data.data() + (size_t)((lsn - s->lsn) / sectors) * bytes : nullptr;
}

// A slot for count records, sized for them; it holds nothing until the
// read into it succeeds.
NtRecCache::Slot *ntRecVictim(ULONG store, ULONG sectors, ULONG count, ULN64 gen)
{
  NtRecCache::Slot *victim = ntRecs->victim(store, gen, FALSE);

  ntRecs->fill(victim, store, QRN_NO_LSN, sectors, count, gen);
  victim->data.resize((size_t)count * sectors * ntBps());
  return victim;
}

// The MFT records from mft on that lie back to back on the disk, at most
// NT_REC_AHEAD and none past the end of the MFT or of the store.
ULONG ntRecRun(ULN64 mft, ULN64 lsn)
{
  ULONG n     = 0;
  ULN64 limit = qrntGetLogicalSize(qrntGetDefaultStore());

  while ((n < NT_REC_AHEAD) && ((ntfs->MftRecords == 0) || (mft + n < ntfs->MftRecords)) &&
         (qrnNtfsMft2Lsn(mft + n) == lsn + (ULN64)n * ntfs->MftRecSize) &&
         (lsn + (ULN64)(n + 1) * ntfs->MftRecSize <= limit))
  {
    n++;
  }
  return n;
}
} // namespace

void qrnNtfsForgetRecords()
{
  qrnNtfsForgetClimb();
  if (ntRecs.made())
  {
    ntRecs->forget();
  }
}

ULONG qrnNtfsReadRecordSectors(ULN64 lsn, ULONG sectors, BYTE *buf, BOOL ahead)
{
  ULONG  store = qrntGetDefaultStore();
  ULN64  gen   = qrntWriteGeneration();
  size_t bytes = (size_t)sectors * ntBps();

  if (sectors == 0)
  {
    return qrntReadLsn(store, lsn, sectors, buf);
  }
  if (const BYTE *hit = ntRecFind(store, lsn, sectors, bytes, gen); hit != nullptr)
  {
    memcpy(buf, hit, bytes);
    return rc_ok;
  }
  ULN64 mft = ahead ? qrnNtfsLsn2Mft(lsn) : QRN_NO_LSN;

  // A miss on an MFT record reads the next ones of its fragment too: the
  // entries of a folder mostly lie in record order.
  if ((mft != QRN_NO_LSN) && (sectors == ntfs->MftRecSize) && (qrnNtfsMft2Lsn(mft) == lsn))
  {
    ULONG run = ntRecRun(mft, lsn);

    if (run > 1)
    {
      NtRecCache::Slot *slot = ntRecVictim(store, sectors, run, gen);

      if (qrntReadLsn(store, lsn, run * sectors, slot->data.data()) == rc_ok)
      {
        slot->lsn = lsn;
        memcpy(buf, slot->data.data(), bytes);
        return rc_ok;
      }
    }
  }
  ULONG rc = qrntReadLsn(store, lsn, sectors, buf);

  if (rc == rc_ok)
  {
    NtRecCache::Slot *slot = ntRecVictim(store, sectors, 1, gen);

    memcpy(slot->data.data(), buf, bytes);
    slot->lsn = lsn;
  }
  return rc;
}

ULONG qrnNtfsReadFixMft(ULN64 lsn, BYTE *type, BYTE **rec)
{
  ULONG rc;
  BYTE  st  = ST_HEX;
  BYTE *buf = (BYTE *)OvAllocMemory(ntfs->MftRecSize, ntBps());

  ENTER();
  *rec = nullptr;
  if (buf == nullptr)
  {
    *type = ST_HEX;
    RETURN(rc_alloc_error);
  }
  if ((rc = qrnNtfsReadRecordSectors(lsn, ntfs->MftRecSize, buf, TRUE)) != rc_ok)
  {
    OvFreeMemory(buf);
    *type = ST_HEX;
    RETURN(rc);
  }
  st = qrnIdentifySector(lsn, 0, buf);
  rc = qrnNtfsFixupStructure(buf, ntfs->MftRecSize);
  if (rc == rc_invalid_data)
  {
    USHORT off = ((const S_MSHEAD *)buf)->FixupOffset;

    if ((off >= 4) && (off <= 511))
    {
      OvPrint("MFT record at LSN : 0x%llx has bad fixup structures.\n", (unsigned long long)lsn);
    }
  }
  else if (rc != rc_ok)
  {
    OvPrint("MFT record at LSN : 0x%llx has a fixup error for sector: %u\n", (unsigned long long)lsn, rc - 1);
    rc = rc_invalid_data;
  }
  else
  {
    switch (st)
    {
      case ST_MFTFILE: case ST_MFTDIR: case ST_MFTSECF: case ST_MFTSECD:
      case ST_MFTDELF: case ST_MFTDELD: case ST_MFTEMPT: case ST_MFGHOST:
        break;
      default:
        if (ntAreaActive())
        {
          st = ST_MFTFILE;
        }
        else
        {
          rc = rc_st_mismatch;
        }
        break;
    }
  }
  *type = st;
  if (rc != rc_ok)
  {
    OvFreeMemory(buf);
    RETURN(rc);
  }
  *rec = buf;
  RETURN(rc_ok);
}

ULONG qrnNtfsFixWriteMft(ULN64 lsn, BYTE *rec)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 mft   = qrnNtfsLsn2Mft(lsn);
  ULONG rc;

  ENTER();
  if (qrnNtfsUnfixStructure(rec) != rc_ok)
  {
    RETURN(qrnNtfsDamage(NtfsDamage::FixupInHeader, lsn, "record 0x%llX, fixup table at offset 0x%X",
                         (unsigned long long)mft, (unsigned)((const S_MSHEAD *)rec)->FixupOffset));
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // the mirror's place comes from the boot sector: a damaged one must not
  // leave the record written in one copy only, nor land past the volume
  if ((mft <= 3) && !qrntWriteFits(store, qrnNtfsMir2Lsn(mft), ntfs->MftRecSize))
  {
    OvPrint("NTFS MFT mirror : record %llu at LSN 0x%llX lies outside the volume: nothing written\n",
            (unsigned long long)mft, (unsigned long long)qrnNtfsMir2Lsn(mft));
    RETURN(rc_psn_limit);
  }
  rc = qrntWriteLsn(store, lsn, ntfs->MftRecSize, rec);
  if ((rc == rc_ok) && ((ULONG)mft <= 3))
  {
    (void)qrntWriteLsn(store, qrnNtfsMir2Lsn((ULONG)mft), ntfs->MftRecSize, rec);
  }
  RETURN(rc);
}
