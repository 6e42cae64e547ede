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
#include "tools/sbmode.h"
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

static ULN64 rsrSltEnd()
{
  return rsr->sectors;
}

static ULONG rsrDisplay(const BYTE *sector)
{
  qrnRsrSuperBlock(sector);
  return rc_ok;
}

static const QRNSBMODE rsrMode =
{
  .fsMode   = QRNFS_REISER,
  .help     = rsr_txt,
  .types    = qrnRsrSectorTypes,
  .typeText = "RSR  superblock  ",
  .superCmd = "0x0%llx",
  .superLsn = qrnRsrSuperLsn,
  .isSuper  = qrnRsrIsSuperBlock,
  .display  = rsrDisplay,
  .sltEnd   = rsrSltEnd,
  .command  = qrnRsrWords,
};

static const QRNFSHANDLERS rsrHandlers =
{
  .FsCommand   = qrnSbModeCommand,
  .FsClose     = qrnRsrClose,
  .FsIdent     = qrnSbModeIdent,
  .FsStype     = qrnSbModeStype,
  .FsDisplay   = qrnSbModeDispl,
  .FsAllocated = qrnRsrAllocated,
  .FsSltBuild  = qrnSbModeSltBuild,
  .FsDispError = qrnSbModeDispError,
  // No file saving: the recovery commands answer for a mode without it.
  .FsAllocMap  = qrnRsrAllocMap,
  .FsCl2Lsn    = qrnRsrCl2Lsn,
  .FsLsn2Cl    = qrnRsrLsn2Cl,
};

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
  qrnSbModeInstall(&rsrMode, &rsrHandlers, rsr, lsn);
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

