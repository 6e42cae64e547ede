// The LVM walk of PLIST: every MBR/EBR, DLAT and LVM signature sector that
// the LVM iteration reaches is shown and remembered in the sector list.
#include "fdisk/fdsklvm.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/iterate.h"
#include "partition/snlist.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

ULONG qrnFdskLvmWalk(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  if (phase == QRN_PHASE_WORK)
  {
    ULONG store = qrntGetDefaultStore();
    ULN64 lsn   = qrntPsn2LSN(store, cbi->sn);
    BYTE  type  = qrnIdentifySector(lsn, 0, sector);

    // tables, DLATs, LVM signatures (also of deleted volumes) and the
    // drive-link and bad-block feature sectors
    if ((type != 0) && (strchr("relLVpPqQ", type) != nullptr))
    {
      OvPrint("\n");
      (void)qrnReadAnDisplay(lsn, 0, &type);
      (void)qrnAdd2List(cbi->sn, 0);
    }
  }
  RETURN(rc_ok);
}
