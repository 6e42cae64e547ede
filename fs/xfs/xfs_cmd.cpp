// The XFS command words and the superblock write.
#include "fs/xfs/xfs_mode.h"

#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/sbfields.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

constexpr ULONG XFS_MAX_SECT   = 32768;   // largest superblock sector mkfs makes

ULONG qrnXfsWriteSuperBlocks()
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  ssize = xfs->sup->sectSize;
  BOOL   crc   = ((xfs->sup->version & 0xF) >= XFS_VERSION_CRC);
  ULONG  count = 1;
  BYTE  *sec;
  ULONG  rc;

  ENTER();
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // The CRC covers the whole superblock sector, which may span several
  // sectors of the store: the rest is read back so it stays as it is.
  if (crc && (bps != 0) && (ssize > bps) && (ssize <= XFS_MAX_SECT) && (ssize % bps == 0))
  {
    count = ssize / bps;
  }
  if ((sec = (BYTE *)OvAllocMemory(count, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((count > 1) && ((rc = qrntReadLsn(store, 0, count, sec)) != rc_ok))
  {
    OvFreeMemory(sec);
    RETURN(rc);
  }
  memcpy(sec, xfs->sup, (bps > 512) ? bps : 512);
  if (crc)
  {
    ULONG    covered = (count > 1) ? ssize : ((ssize != 0) && (ssize <= bps) ? ssize : 512);
    S_XFSUP *out     = (S_XFSUP *)sec;

    out->crc      = 0;
    out->crc      = OvCrc32c(sec, covered);
    xfs->sup->crc = out->crc;
  }
  OvPrint("Superblock update : 0x%2.2lx ", 0UL);
  rc = qrntWriteLsn(store, 0, count, sec);
  OvPrint("%s\n", (rc == rc_ok) ? "written" : "failed");
  OvFreeMemory(sec);
  RETURN(rc);
}

static ULONG xfsLabel(const char *word)
{
  if (!xfs->found && (OvaGetOption(OVA_SEL_CURRENT, '?') == nullptr))
  {
    OvPrint("\nNo XFS superblock was found, the label is not written\n");
    return rc_st_mismatch;
  }
  QRNSBLABEL l = {word, xfs->sup->label, XFS_LABEL_LEN, qrnXfsWriteSuperBlocks};

  return qrnSbLabelCommand(&l);
}

// Changing the UUID soundly means rewriting the log and every allocation
// group's headers; with the primary superblock alone the repair tool finds
// a mismatch.  The command only shows it.
static ULONG xfsUuid(const char *word)
{
  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    OvPrint("\nUsage: %s\n\n   Shows the volume UUID; XFS keeps it in the log and in every allocation\n"
            "   group as well, so it is not changed here\n", word);
    return rc_ok;
  }
  if (xfs->sup != nullptr)
  {
    OvPrint("\nVolume UUID now   : %s\n", qrnFsUuidValueNoSwap(xfs->sup->uuid));
  }
  if ((OvaGetArgc(OVA_SEL_CURRENT) > 1) || (OvaGetOption(OVA_SEL_CURRENT, 'u') != nullptr))
  {
    OvPrint("\nThe XFS volume UUID cannot be changed: the log and every allocation group hold it too\n");
    return rc_cmd_failed;
  }
  return rc_ok;
}

ULONG qrnXfsWords(const char *w)
{
  if (strcasecmp(w, "label") == 0)
  {
    return xfsLabel(w);
  }
  if (strcasecmp(w, "uuid") == 0)
  {
    return xfsUuid(w);
  }
  return rc_cmd_unknown;
}
