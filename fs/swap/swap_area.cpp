// The swap header page as the FDISK allocation map sees it: the only
// sectors in use.
#include "fs/swap/swap_mode.h"

#include "fs/swap/swap_ondisk.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

ULONG qrnSwapAllocated(ULN64 lsn, ULN64, char *, void *)
{
  return (qrntAreaD2Part(qrntGetDefaultStore(), lsn) < SWAP_HEADER_SECTORS) ? 1 : 0;
}

ULONG qrnSwapAreaInit()
{
  qrna->FsAreaAllocated = qrnSwapAllocated;
  qrna->FsAreaClose     = qrnSwapAreaClose;
  return rc_ok;
}

ULONG qrnSwapAreaClose(ULN64, ULN64, char *, void *)
{
  qrna->FsAreaAllocated = nullptr;
  qrna->FsAreaClose     = nullptr;
  return rc_ok;
}
