// The HPFS state record and the entry points that other layers use
// without the mode being active: the superblock test and display, the
// bitmap table, and the area state for the FDISK allocation map.
#include "fs/hpfs/hpfs_mode.h"

#include "fs/hpfs/hpfs_int.h"
#include "lib/trace.h"
#include "store/sectorio.h"

// Holds the one HPFS state record, starting with null buffers, and sets up or tears down what
// allocation queries need. Set-up installs the area hooks, reads the superblock and then the
// bitmap table that it locates; closing undoes this. Cached bands and nodes are forgotten whenever
// these buffers are replaced or freed.
HPFSANCHOR hpfs_anchor =
{
  HPFS_NONE, HPFS_NONE, 0, nullptr, nullptr, nullptr, nullptr,
  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
};
HPFSANCHOR *hpfs = &hpfs_anchor;

BOOL qrnHpfsIsSuperBlock(const BYTE *sector)
{
  const S_SUPER *s = (const S_SUPER *)sector;

  return (s->Signature[0] == sg_super[0]) && (s->Signature[1] == sg_super[1]);
}

ULONG qrnHpfsDisplaySuperBlock(const BYTE *sector)
{
  qrnHpfsSuperSec(sector, FALSE);
  return rc_ok;
}

// Needs hpfs->super loaded, since size and place of the table come from there.
ULONG qrnHpfsReadBmTable()
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = hpBps();
  ULONG count;

  hpFree(&hpfs->bmt);
  qrnHpfsForgetBand();
  qrnHpfsForgetNodes();
  if (hpfs->super == nullptr)
  {
    return rc_alloc_error;
  }
  // The + 1 covers a partly used last sector: 700 bytes at 512 per sector give 2 sectors.
  count = hpfsBmTableBytes(hpSuper()->Sectors) / bps + 1;
  if ((hpfs->bmt = (BYTE *)OvAllocMemory(count, bps)) == nullptr)
  {
    return rc_alloc_error;
  }
  return qrntReadLsn(store, qrntAreaP2Disk(store, hpSuper()->BitmapTable), count, hpfs->bmt);
}

ULONG qrnHpfsAreaInit()
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = hpBps();
  ULONG rc;

  ENTER();
  qrna->FsAreaClose     = qrnHpfsAreaClose;
  qrna->FsAreaAllocated = qrnHpfsAllocated;
  hpFree(&hpfs->super);
  hpFree(&hpfs->bmc);
  hpfs->super = (BYTE *)OvAllocMemory(1, bps);
  hpfs->bmc   = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, bps);
  // The new bmc buffer holds no bitmap yet, so the remembered band must go with the old one.
  qrnHpfsForgetBand();
  qrnHpfsForgetNodes();
  if ((hpfs->super == nullptr) || (hpfs->bmc == nullptr))
  {
    // Either both buffers exist or neither; without a superblock qrnHpfsAllocated sees 0 sectors
    // and answers rc_psn_limit.
    hpFree(&hpfs->super);
    hpFree(&hpfs->bmc);
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, HPFS_LSN_SUPER), 1, hpfs->super)) == rc_ok)
  {
    rc = qrnHpfsReadBmTable();
  }
  RETURN(rc);
}

ULONG qrnHpfsAreaClose(ULN64, ULN64, char *, void *)
{
  qrna->FsAreaClose     = nullptr;
  qrna->FsAreaAllocated = nullptr;
  hpFree(&hpfs->super);
  hpFree(&hpfs->bmc);
  hpFree(&hpfs->bmt);
  qrnHpfsForgetBand();
  qrnHpfsForgetNodes();
  return rc_ok;
}
