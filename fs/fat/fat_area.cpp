// The reduced FAT set-up FDISK mode's allocation map asks for each FAT
// partition: the layout from the partition's own boot sector and the first
// FAT window, without switching mode.  Alone in its file, so that a test
// may put its own area module in its place.
#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_mode.h"
#include "fs/fat/fat_mode_int.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

ULONG qrnFatAreaClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  qrna->FsAreaAllocated = nullptr;
  qrna->FsAreaClose     = nullptr;
  rc                    = fatFlushWindows();
  fatFreeWindows();
  return rc;
}

ULONG qrnFatAreaInit()
{
  ULONG          store = qrntGetDefaultStore();
  const S_BOOTR *br;
  BOOL           fat32;
  ULONG          rc;

  ENTER();
  qrna->FsAreaAllocated = qrnFatAllocated;
  qrna->FsAreaClose     = qrnFatAreaClose;
  if (qrna->boot == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), 1, qrna->boot);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  br = reinterpret_cast<const S_BOOTR *>(qrna->boot);
  if (!qrnFatValidBootRec(br, FALSE, 256) || (br->Bpb.FatSectors16 > 256) || (br->Bpb.NrOfFats == 0) ||
      (br->Bpb.BytesPerSector != qrnFatBps()))
  {
    // The previous partition's layout must not answer for this one.
    RETURN(rc_invalid_data);
  }
  fat32 = qrnFatIsFat32Text(br);
  if (fat32 && (br->F32.FatSectors == 0))
  {
    RETURN(rc_invalid_data);
  }
  fat->Root    = 0;
  fat->Clipped = FALSE;
  fatLayout(br, fat32, br->Bpb.NrOfFats);
  fatRawClusters(FALSE);
  fat->FatBits = fat32 ? 32 : qrnFatBitsFromClusters(fat->RawClust);
  fatMapClusters();
  fat->MapEnd = (ULONG)(fat->ClTwo + (ULN64)(fat->MapClust - 2) * fat->ClustSize);
  rc          = fatAllocWindows();
  if (rc == rc_ok)
  {
    qrnFatSetFatInUse(fat->Fat1);
    rc = qrnFatGetFAT(0, &fat->CacheA);
  }
  RETURN(rc);
}

