// Dropping the current analysis mode.  It lies below the modules, so that
// each of them can end its FsClose here without the mode selection above.
#include "tools/modeclose.h"

#include "lib/trace.h"
#include "partition/snlist.h"               // qrnInitList
#include "store/anchor.h"
#include "tools/slt.h"

ULONG qrnCloseFileSystem()
{
  ENTER();
  // the table belongs to the mode that built it
  qrnSlTableReset();
  qrnEmptyHandlerTable();
  qrna->sltSizeHint   = 0;
  qrna->rootSn        = 0;
  qrna->minSize       = 0;
  qrna->lastAllocated = 0;
  qrna->maxSize       = 0;
  qrna->freeSectors   = 0;
  qrna->smartUse      = 0;
  qrna->DirtyStatus   = QRN_DIRTY_UNKNOWN;
  qrna->fsMode        = QRNFS_AUX;
  qrna->modeHelp      = nullptr;
  qrna->modeRecord    = nullptr;
  qrna->modeTypes     = nullptr;
  if (qrna->listDirSn != 0)
  {
    (void)qrnInitList(0, "-f -P", "-d");
    qrna->listDirSn   = 0;
    qrna->listDirInfo = 0;
  }
  RETURN(rc_ok);
}
