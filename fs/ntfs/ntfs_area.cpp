// The NTFS entry points that the disk model and the FDISK allocation map
// call without switching mode: the loader-sector display, the volume
// label, the MFT chunk count and the per-partition area state.
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mode.h"

#include "fs/ntfs/ntfs_alloc.h"
#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

ULONG qrnNtfsDisplaySuperBlock(const BYTE *)
{
  OvPrint("Sector contains 'loader' code for a Windows-Nt style operating system\n");
  return rc_ok;
}

// This is 0 after qrnNtfsAreaInit, which empties MftSpace.
ULONG qrnNtfsMftChunks()
{
  return ntfs->MftSpace.chunks;
}

ULONG qrnNtfsAreaInit()
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;

  ENTER();
  // Both hooks are in place before the first step that can fail, so qrna->FsAreaClose is set even
  // when this function returns an error.
  qrna->FsAreaClose     = qrnNtfsAreaClose;
  qrna->FsAreaAllocated = qrnNtfsAllocated;
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), 1, qrna->boot)) != rc_ok)
  {
    RETURN(rc);
  }
  const S_BOOTNT *b = ntBoot();

  // A cluster size of 0 in the boot sector is replaced by 8, as the next line divides by it.
  ntfs->ClustSize  = (b->SectorsPerCluster != 0) ? b->SectorsPerCluster : 8;
  ntfs->Clusters   = b->VolSectors / ntfs->ClustSize;
  ntfs->MftRecSize = (USHORT)qrnNtfsV2S(qrna->boot[0x40], ntfs->ClustSize);
  if ((ntfs->MftRecSize == 0) || (ntfs->MftRecSize > 16))
  {
    ntfs->MftRecSize = (ntBps() <= 512) ? 2 : 1;   // reading a record of 0 sectors proves nothing
  }
  // Record numbers map contiguously from the MFT start in an area.
  ntFreeSpace(&ntfs->MftSpace);
  // This comes last because it sizes the window by ClustSize and reads MFT record 6, which needs
  // the record size set above and the emptied MftSpace.
  RETURN(qrnNtfsBitMapInit());
}

// Undoes qrnNtfsAreaInit. The bitmap window is written back before it is released, and the result
// is that of the write; the memory is freed even if it fails.
ULONG qrnNtfsAreaClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  qrna->FsAreaClose     = nullptr;
  qrna->FsAreaAllocated = nullptr;
  OvFreeMemory(ntfs->MftBitmap);
  ntfs->MftBitmap     = nullptr;
  ntfs->MftBitmapSize = 0;
  RETURN(qrnNtfsBitmapFlush(TRUE));
}

// Works from the boot record passed in, not from the geometry in ntfs, so it can be asked about a
// partition that is not the open one. label is written only when TRUE is returned.
BOOL qrnNtfsVolumeLabel(const BYTE *bootRecord, ULN64 basePsn, char *label)
{
  const S_BOOTNT *b     = (const S_BOOTNT *)bootRecord;
  ULONG           bps   = ((b->BytesPerSector >= 512) && (b->BytesPerSector <= 4096)) ? b->BytesPerSector : 512;
  ULONG           spc   = (b->SectorsPerCluster != 0) ? b->SectorsPerCluster : 8;
  ULONG           recs  = qrnNtfsV2S(bootRecord[0x40], spc);
  BOOL            found = FALSE;

  ENTER();
  if ((recs == 0) || (recs > 16))
  {
    recs = (bps <= 512) ? 2 : 1;
  }
  ULONG bytes = recs * bps;
  BYTE *rec   = (BYTE *)OvAllocMemory(recs, bps);

  // The limit on MftCluster keeps its product with spc below 2^63, so the multiplication for the
  // LSN cannot wrap.
  if ((rec == nullptr) || (b->MftCluster >= (~0ULL / 2) / spc))
  {
    OvFreeMemory(rec);
    BRETURN(FALSE);
  }
  // Records 0 to 3 are taken as contiguous; no fixups, no attribute list.
  ULN64 lsn = basePsn + (ULN64)b->MftCluster * spc + 3 * recs;

  if ((qrntReadLsn(qrntGetDefaultStore(), lsn, recs, rec) == rc_ok) && (memcmp(rec, "FILE", 4) == 0))
  {
    ULONG            off = ((const S_MFTFILE *)rec)->FirstAttr;
    const S_MFTATTR *a;

    for (ULONG n = 0; (n < NTFS_ATTR_WALK) && ((a = ntNextAttr(rec, bytes, &off)) != nullptr); n++)
    {
      const S_RESIDENT *r = (const S_RESIDENT *)a;

      // The value must end inside the record; the sum is taken in 64 bits so that a huge
      // ValueLength cannot wrap past the test.
      if ((a->Type == NTFS_A_VOLNAME) && (a->NonResident == 0) && (r->ValueLength != 0) &&
          ((ULN64)((const BYTE *)a - rec) + r->ValueOffset + r->ValueLength <= bytes))
      {
        // ValueLength counts bytes and the name is UTF-16, so 28 bytes are 14 units, of which the
        // first 11 go into label.
        ULONG units = r->ValueLength / 2;

        OvUnic2Ascii((const BYTE *)a + r->ValueOffset, label, (units > 11) ? 11 : units);
        found = TRUE;
        break;
      }
    }
  }
  OvFreeMemory(rec);
  BRETURN(found);
}
