// HPFS resizing: the counts in the boot record and superblock.  Growing
// adds no bitmaps, so it stays inside the bands that have one; shrinking
// keeps the band bitmap of the new last band inside the volume.
#include "fs/hpfs/hpfs_int.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

// Sectors covered by the bands whose bitmap the table lists.
static ULN64 hpMappedSectors()
{
  ULONG bands = 0;
  ULONG total = hpSuper()->Sectors;
  ULONG count = (total + HPFS_BAND - 1) / HPFS_BAND;

  if (hpfs->bmt == nullptr)
  {
    return (ULN64)count * HPFS_BAND;
  }
  while (bands < count)
  {
    ULONG lsn;

    memcpy(&lsn, hpfs->bmt + 4 * (size_t)bands, 4);
    if (lsn == 0)
    {
      break;
    }
    bands++;
  }
  return (ULN64)bands * HPFS_BAND;
}

ULONG qrnHpfsTruncate(ULN64 size, ULN64, char *, void *partition)
{
  const QRNPARTINFO *p     = (const QRNPARTINFO *)partition;
  ULONG              store = qrntGetDefaultStore();
  USHORT             bps   = (p != nullptr && p->bpsector != 0) ? p->bpsector : (USHORT)hpBps();
  S_SUPER           *s     = (S_SUPER *)hpfs->super;
  ULN64              n     = size;
  char               text[128] = "";
  ULONG              rc;

  ENTER();
  if (n >= 0x8000000)
  {
    qrnSz64Bps("\nNew FS size set to the maximum of: ", 0x7FFFFFF, bps, " (OS/2 implementation limit)\n");
    n = 0x7FFFFFF;
  }
  if ((n > s->Sectors) && (n > hpMappedSectors()))
  {
    qrnSz64Bps("\nThe HPFS filesystem can grow only inside its bands with a bitmap, up to ", hpMappedSectors(), bps,
               "\n");
    RETURN(rc_cmd_failed);
  }
  // Sectors in use behind the new end would be cut off with their data.
  if ((n < s->Sectors) && (qrna->minSize != 0) && (n < qrna->minSize))
  {
    qrnSz64Bps("New size is below the minimum size of ", qrna->minSize, bps, ", the HPFS filesystem is not resized\n");
    RETURN(rc_cmd_failed);
  }
  (void)qrntrSz64Bps(text, "to a new size of: ", n, bps, "");
  if (!qrna->batch && !OvConfirm(5139, "Resize this HPFS filesystem %s ? [Y/N] : ", text))
  {
    RETURN(rc_no_change);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  BYTE *boot = qrna->boot;

  if (boot != nullptr)
  {
    ULONG small = (n <= 0xFFFF) ? (ULONG)n : 0;
    ULONG large = (n <= 0xFFFF) ? 0 : (ULONG)n;

    boot[0x13] = (BYTE)small;
    boot[0x14] = (BYTE)(small >> 8);
    memcpy(boot + 0x20, &large, 4);
  }
  if ((n < s->Sectors) && (hpfs->bmt != nullptr))
  {
    ULONG bitmap;

    memcpy(&bitmap, hpfs->bmt + 4 * (size_t)(n >> 14), 4);
    if (bitmap >= n)
    {
      OvPrint("\nRounded down nett size to nearest 8MB band, reboot\n"
              "and 'CHKDSK /f' required for maximum available size!\n");
      n = (ULN64)bitmap - 16380;
    }
  }
  s->Sectors = (ULONG)n & ~3U;
  ((S_SPARE *)hpfs->spr)->Flags |= HPFS_SP_DIRTY;
  if ((rc = qrnHpfsWriteSuperSpare()) == rc_ok)
  {
    qrnSizeBps("\nHPFS filesys-size : ", s->Sectors, bps, " after resizing\n");
    if ((boot != nullptr) && ((rc = qrntWriteLsn(store, 0, 1, boot)) != rc_ok))
    {
      OvPrint("\nSuperblock updated, but boot record failed!\n");
    }
  }
  RETURN(rc);
}
