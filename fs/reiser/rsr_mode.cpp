// ReiserFS mode: set-up, close, identification, the superblock display,
// the partition record and the area set-up of the FDISK map.
#include "fs/reiser/rsr_mode.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/slt.h"

#include <cstring>
#include <initializer_list>

static const char qrnRsrSectorTypes[] = "s";

static const char *rsr_txt[] =
{
  "",
  "Active filesystem : REISER, specific commands are:",
  "",
  " SUPER           = Display the filesystem SUPERBLOCK sector",
  " UUID  [-u] [id] = Display or set a UUID string, dialog if no id specified",
  "",
  nullptr
};

static ULONG qrnRsrStype(ULN64, ULN64, char *type, void *text)
{
  if (*type != 's')
  {
    return rc_pending;
  }
  strcpy((char *)text, "RSR  superblock  ");
  return rc_ok;
}

static ULONG qrnRsrDispl(ULN64, ULN64, char *type, void *sector)
{
  if (*type != 's')
  {
    return rc_pending;
  }
  qrnRsrSuperBlock((const BYTE *)sector);
  return rc_ok;
}

static ULONG qrnRsrSltBuild(ULN64, ULN64, char *, void *)
{
  qrnSlTableAdd(rsr->sectors, ~0ULL, QRN_SLT_BEYOND, 0, 0, 0);
  return rc_ok;
}

static ULONG qrnRsrDispError(ULN64, ULN64, char *, void *)
{
  return rc_ok;
}

static const QRNFSHANDLERS rsrHandlers =
{
  .FsCommand         = qrnRsrCommand,
  .FsClose           = qrnRsrClose,
  .FsIdent           = qrnRsrIdent,
  .FsStype           = qrnRsrStype,
  .FsDisplay         = qrnRsrDispl,
  .FsAllocated       = qrnRsrAllocated,
  .FsSetAlloc        = nullptr,
  .FsFileInfo        = nullptr,
  .FsGetAllocSpace   = nullptr,
  .FsWriteMetaSpace  = nullptr,
  .FsFindPath        = nullptr,
  .FsUpdateFileName  = nullptr,
  .FsSetAltBrecLabel = nullptr,
  .FsMakeBrowseList  = nullptr,
  .FsSltBuild        = qrnRsrSltBuild,
  .FsNpBuild         = nullptr,
  .FsDispError       = qrnRsrDispError,
  .FsDisplayLsnInfo  = nullptr,
  .FsIterator        = nullptr,
  // No file saving: the recovery commands answer for a mode without it.
  .FsFileSaveAs      = nullptr,
  .FsResizeFS        = nullptr,
  .FsAllocMap        = qrnRsrAllocMap,
  .FsCl2Lsn          = qrnRsrCl2Lsn,
  .FsLsn2Cl          = qrnRsrLsn2Cl,
  .FsLsnIterator     = nullptr,
  .FsAreaClose       = nullptr,
  .FsAreaAllocated   = nullptr,
};

ULONG qrnRsrIdent(ULN64, ULN64, char *type, void *sector)
{
  if (!qrnRsrIsSuperBlock((const BYTE *)sector))
  {
    return rc_pending;
  }
  *type = 's';
  return rc_ok;
}

static BOOL rsrOption(char code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

ULONG qrnRsrInit(const char *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULN64  lsn   = qrnRsrSuperLsn();
  ULONG  rc    = rc_ok;

  ENTER();
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = rsrHandlers;
  qrna->fsMode     = QRNFS_REISER;
  qrna->modeHelp   = rsr_txt;
  qrna->modeRecord = rsr;
  qrna->modeTypes  = qrnRsrSectorTypes;
  qrna->rootSn     = lsn;
  qrnRsrResetState();
  OvFreeMemory(rsr->sup);
  if ((rsr->sup = (S_RSRSUP *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, lsn, 1, (BYTE *)rsr->sup)) != rc_ok)
  {
    OvPrint("Error reading ReiserFS Super-block at 0x%2.2llx\n", (unsigned long long)lsn);
  }
  else if (!qrnRsrIsSuperBlock((const BYTE *)rsr->sup))
  {
    OvPrint("No ReiserFS Super-block found at 0x%2.2llx\n", (unsigned long long)lsn);
  }
  else if (!qrnRsrGeometry(rsr->sup))
  {
    OvPrint("ReiserFS blocksize: %hu bytes, not usable; no superblock used\n", rsr->sup->blockSize);
  }
  else
  {
    rsr->found        = TRUE;
    qrna->DirtyStatus = (rsr->sup->umountState == 1) ? QRN_DIRTY_CLEAN : QRN_DIRTY_DIRTY;
    if ((rc = qrnRsrBitMapInit()) == rc_ok && !rsrOption('a'))
    {
      char param[] = "@";

      (void)qrnRsrAllocMap(0, 0, param, nullptr);
    }
  }
  qrntSetClusterSize(store, (USHORT)rsr->sectsPerBlock);
  RETURN(rc);
}

ULONG qrnRsrClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  ENTER();
  qrnSlTableReset();
  rc = qrnRsrBitmapFlush(TRUE);
  OvFreeMemory(rsr->sup);
  rsr->sup = nullptr;
  qrnRsrResetState();
  (void)qrnCloseFileSystem();
  RETURN(rc);
}

