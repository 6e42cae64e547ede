// Linux swap mode.
#include "fs/swap/swap_mode.h"

#include "fs/swap/swap_ondisk.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/cmdusage.h"
#include "tools/modeclose.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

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

static const QRNFSHANDLERS swapHandlers =
{
  .FsCommand         = qrnSwapCommand,
  .FsClose           = qrnSwapClose,
  .FsIdent           = qrnSwapIdent,
  .FsStype           = qrnSwapStype,
  .FsDisplay         = qrnSwapDispl,
  .FsAllocated       = qrnSwapAllocated,
  .FsSetAlloc        = nullptr,
  .FsFileInfo        = nullptr,
  .FsGetAllocSpace   = nullptr,
  .FsWriteMetaSpace  = nullptr,
  .FsFindPath        = nullptr,
  .FsUpdateFileName  = nullptr,
  .FsSetAltBrecLabel = nullptr,
  .FsMakeBrowseList  = nullptr,
  .FsSltBuild        = nullptr,
  .FsNpBuild         = nullptr,
  .FsDispError       = nullptr,
  .FsDisplayLsnInfo  = nullptr,
  .FsIterator        = nullptr,
  .FsFileSaveAs      = nullptr,
  .FsResizeFS        = nullptr,
  .FsAllocMap        = nullptr,
  .FsCl2Lsn          = nullptr,
  .FsLsn2Cl          = nullptr,
  .FsLsnIterator     = nullptr,
  .FsAreaClose       = nullptr,
  .FsAreaAllocated   = nullptr,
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

ULONG qrnSwapInit(const char *)
{
  BYTE page[SWAP_HEADER_BYTES] = {};

  ENTER();
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = swapHandlers;
  qrna->fsMode     = QRNFS_SWAP;
  qrna->modeHelp   = swap_txt;
  qrna->modeRecord = nullptr;
  qrna->modeTypes  = qrnSwapSectorTypes;
  qrna->rootSn     = SWAP_LSN_SUPER;
  swapReadHeader(page);
  swapCheckHeader(page);
  RETURN(rc_ok);
}

ULONG qrnSwapClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}

ULONG qrnSwapCommand(ULN64, ULN64, char *, void *)
{
  const char *w = OvaGetArgv(OVA_SEL_CURRENT, 0);

  ENTER();
  if ((strcmp(w, "?") == 0) || (strcmp(w, "/?") == 0))
  {
    OvShowTxt((char **)swap_txt);
    RETURN(rc_ok);
  }
  if ((strcasecmp(w, "super") == 0) && (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    qrnSuperCmdUsage(w);
    RETURN(rc_ok);
  }
  if (strcasecmp(w, "super") == 0)
  {
    char cmd[32];

    snprintf(cmd, sizeof(cmd), "0x%llx", (unsigned long long)SWAP_LSN_SUPER);
    (void)OvaReParseCommand(cmd);
    RETURN(rc_pending);
  }
  RETURN(rc_cmd_unknown);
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

ULONG qrnSwapStype(ULN64, ULN64, char *type, void *text)
{
  if (*type != 's')
  {
    return rc_pending;
  }
  strcpy((char *)text, "SWAP superblock  ");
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

ULONG qrnSwapDispl(ULN64, ULN64, char *type, void *)
{
  BYTE page[SWAP_HEADER_BYTES] = {};

  if (*type != 's')
  {
    return rc_pending;
  }
  // The display shows what is there, also of a header that cannot be read.
  swapReadHeader(page);
  qrnSwapSuperBlock(page);
  return rc_ok;
}

