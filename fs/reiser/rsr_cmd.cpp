// The ReiserFS command words and the superblock write.
#include "fs/reiser/rsr_mode.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/sbfields.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

ULONG qrnRsrWriteSuperBlocks()
{
  ULONG store = qrntGetDefaultStore();
  ULN64 lsn   = qrnRsrSuperLsn();
  ULONG rc;

  ENTER();
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  OvPrint("Superblock update : 0x%2.2llx ", (unsigned long long)lsn);
  rc = qrntWriteLsn(store, lsn, 1, (const BYTE *)rsr->sup);
  OvPrint("%s\n", (rc == rc_ok) ? "written" : "failed");
  RETURN(rc);
}

// Without the superblock found at set-up the buffer holds whatever LSN 128
// held: writing it back with a new label would land on data.
static BOOL rsrWritable()
{
  if (rsr->found || (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    return TRUE;
  }
  OvPrint("\nNo ReiserFS superblock was found, nothing is written\n");
  return FALSE;
}

ULONG qrnRsrWords(const char *w)
{
  ULONG rc;

  if (strcasecmp(w, "label") == 0)
  {
    QRNSBLABEL l = {w, rsr->sup->label, RSR_LABEL_LEN, qrnRsrWriteSuperBlocks};

    rc = rsrWritable() ? qrnSbLabelCommand(&l) : rc_st_mismatch;
  }
  else if (strcasecmp(w, "uuid") == 0)
  {
    USHORT     pid = (qrna->fsInfo != nullptr) ? qrna->fsInfo->partid : 0;
    QRNUUIDCMD u   = {w, "Update UUID value in Reiser Superblock", rsr->sup->uuid, FALSE, pid,
                      qrnRsrWriteSuperBlocks};

    rc = rsrWritable() ? qrnUuidCommand(&u) : rc_st_mismatch;
  }
  else
  {
    rc = rc_cmd_unknown;
  }
  return rc;
}
