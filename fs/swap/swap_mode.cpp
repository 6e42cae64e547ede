// Linux swap mode.
#include "fs/swap/swap_mode.h"

#include "fs/swap/swap_ondisk.h"
#include "lib/dump.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/sbmode.h"

#include <cstring>

static const char qrnSwapSectorTypes[] = "s";

static const char *swap_txt[] =
{
  "",
  "Active filesystem : Linux SWAP, specific commands are:",
  "",
  " SUPER           = Display the filesystem SUPERBLOCK (first block)",
  "",
  nullptr
};

// Reads the header page; a sector that cannot be read leaves it zero.
static void swapReadHeader(BYTE *page)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);

  if ((bps != 0) && (SWAP_HEADER_BYTES % bps == 0))
  {
    (void)qrntReadLsn(store, 0, SWAP_HEADER_BYTES / bps, page);
  }
}

// Nothing walks the swap area, but a size past the partition or a bad-page
// list longer than the page holds means the header is damaged or belongs
// to another place: say so where the figures are shown.
static void swapCheckHeader(const BYTE *page)
{
  if (page[SWAP_HEADER_BYTES - 1] != '2')
  {
    return;
  }
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULN64  pages = (bps == 0) ? 0 : qrntGetLogicalSize(store) * bps / SWAP_HEADER_BYTES;
  ULONG  last  = qrnLe32(page + SWAP_OFS_LASTPAGE);
  ULONG  bad   = qrnLe32(page + SWAP_OFS_BADPAGES);

  if ((pages != 0) && ((ULN64)last >= pages))
  {
    OvPrint("SWAP last_page : %lu, past the partition's last page (%llu)\n", (unsigned long)last,
            (unsigned long long)(pages - 1));
  }
  if (bad > SWAP_MAX_BADPAGES)
  {
    OvPrint("SWAP nr_badpages : %lu, more than the header page holds (%lu)\n", (unsigned long)bad,
            (unsigned long)SWAP_MAX_BADPAGES);
  }
}

ULONG qrnSwapClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}

ULONG qrnSwapIdent(ULN64 lsn, ULN64, char *type, void *sector)
{
  const BYTE *s = (const BYTE *)sector;

  if ((lsn >= SWAP_HEADER_SECTORS) ||
      ((lsn == 0) && (s[SWAP_OFS_BOOTSIG] == 0x55) && (s[SWAP_OFS_BOOTSIG + 1] == 0xAA)))
  {
    return rc_pending;
  }
  *type = 's';
  return rc_ok;
}

void qrnSwapSuperBlock(const BYTE *page)
{
  char sig[SWAP_SIGNATURE_LEN + 1] = "-Unknown-";

  if (memcmp(page + SWAP_OFS_SIGNATURE, "SWAP", 4) == 0)
  {
    memcpy(sig, page + SWAP_OFS_SIGNATURE, SWAP_SIGNATURE_LEN);
    sig[SWAP_SIGNATURE_LEN] = 0;
  }
  OvPrint("\nLinux SWAP type   : %s = ", sig);
  if (page[SWAP_HEADER_BYTES - 1] == '2')
  {
    ULONG version = qrnLe32(page + SWAP_OFS_VERSION);

    OvPrint("Linux SWAP Type 2, Version %s", (version == 1) ? "1" : (version == 0) ? "0" : "-Invalid-");
  }
  else
  {
    OvPrint("\nLinux SWAP Type 1  (128 MiB limit)");
  }
  // The last-page figure is 32 bits on disk; its sector count is not.
  qrnSz64Bps("\nNett SWAP sectors : ", (ULN64)qrnLe32(page + SWAP_OFS_LASTPAGE) * SWAP_HEADER_SECTORS, 512, "\n");
  swapCheckHeader(page);
}

// The display shows what is there, also of a header that cannot be read.
static ULONG swapDisplay(const BYTE *)
{
  BYTE page[SWAP_HEADER_BYTES] = {};

  swapReadHeader(page);
  qrnSwapSuperBlock(page);
  return rc_ok;
}

static ULN64 swapSuperLsn()
{
  return SWAP_LSN_SUPER;
}

static const QRNSBMODE swapMode =
{
  .fsMode   = QRNFS_SWAP,
  .help     = swap_txt,
  .types    = qrnSwapSectorTypes,
  .typeText = "SWAP superblock  ",
  .superCmd = "0x%llx",
  .superLsn = swapSuperLsn,
  .isSuper  = nullptr,
  .display  = swapDisplay,
  .sltEnd   = nullptr,
  .command  = nullptr,
};

static const QRNFSHANDLERS swapHandlers =
{
  .FsCommand   = qrnSbModeCommand,
  .FsClose     = qrnSwapClose,
  .FsIdent     = qrnSwapIdent,
  .FsStype     = qrnSbModeStype,
  .FsDisplay   = qrnSbModeDispl,
  .FsAllocated = qrnSwapAllocated,
};

ULONG qrnSwapInit(const char *)
{
  BYTE page[SWAP_HEADER_BYTES] = {};

  ENTER();
  qrnSbModeInstall(&swapMode, &swapHandlers, nullptr, SWAP_LSN_SUPER);
  swapReadHeader(page);
  swapCheckHeader(page);
  RETURN(rc_ok);
}
