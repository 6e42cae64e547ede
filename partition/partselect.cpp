// Partition selection and the PID lookups.
#include "partition/partselect.h"

#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cctype>

ULONG qrnSelectPartition(USHORT pid)
{
  ULONG        store = qrntGetDefaultStore();
  QRNPARTINFO *p;
  ULONG        rc;
  USHORT       cluster;

  ENTER();
  TRACES(30, "pid %hu\n", pid);
  if ((pid == 0) || (pid > qrnPartitions()))
  {
    RETURN(rc_no_device);
  }
  p = qrnGetPartInfo(pid);
  if (p == NULL)
  {
    RETURN(rc_no_device);
  }
  rc = qrntOpenDisk(store, p->disknr, FALSE, FALSE);
  (void)qrntLogicalLimits(store, p->basePsn, p->lastPsn);
  qrntSetSectorSize(store, p->bpsector);
  cluster = p->scluster;
  if ((cluster == 0) && (p->bpsector != 0))
  {
    // A record without a cluster size gets clusters of 4096 bytes: 8 sectors when a sector holds
    // 512 bytes, 1 when it holds 4096. The test on bpsector keeps a record without a sector size
    // from dividing by zero.
    cluster = (USHORT)(4096 / p->bpsector);
  }
  qrntSetClusterSize(store, cluster);
  RETURN(rc);
}

USHORT qrnDrive2PartId(const char *text)
{
  int    upper;
  int    lower;
  USHORT flagged = 0;

  ENTER();
  if ((text == NULL) || (text[0] == 0))
  {
    RETURN(0);
  }
  // The two characters of drive are kept in different case, so the letter is needed in both. The
  // casts matter because toupper and tolower are undefined for a negative char.
  upper = toupper((unsigned char)text[0]);
  lower = tolower((unsigned char)text[0]);
  // Going down from the highest PID lets the first readable match return at once, while flagged
  // remembers the unreadable ones passed on the way.
  for (USHORT pid = qrnPartitions(); pid != 0; pid--)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    // the second character is the letter LVM prefers, kept in lower case
    if ((p == NULL) || (((BYTE)p->drive[0] != upper) && ((p->drive[0] == 0) || ((BYTE)p->drive[1] != lower))))
    {
      continue;
    }
    // an unreadable or unformatted one only answers a letter nobody else has
    if ((p->flags & QRN_PF_NO_BOOTREC) == 0)
    {
      RETURN(pid);
    }
    flagged = pid;                      // walking down: ends at the lowest
  }
  RETURN(flagged);
}

USHORT qrnDevNr2PartId(USHORT disk, USHORT devnr)
{
  USHORT parts = qrnPartitions();

  ENTER();
  for (USHORT pid = 1; pid <= parts; pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != NULL) && (p->disknr == disk) && (p->unixnr == devnr))
    {
      RETURN(pid);
    }
  }
  RETURN(0);
}

USHORT qrnDiskPsn2PartId(USHORT disk, ULN64 psn)
{
  ENTER();
  TRACES(70, "disk %hu psn 0x%llx\n", disk, (unsigned long long)psn);
  for (USHORT pid = 1; (qrnPartInfo != NULL) && (pid <= qrnNrPart); pid++)
  {
    const QRNPARTINFO *p     = qrnGetPartInfo(pid);
    ULN64              start;

    if ((p == NULL) || (p->disknr != disk))
    {
      continue;
    }
    // Counting a logical partition from partPsn makes its EBR sector, and the gap behind it,
    // resolve to that partition too.
    start = (p->primary != 0) ? p->basePsn : p->partPsn;
    // Both ends belong to the partition: with start 63 and lastPsn 16064, sectors 63 and 16064
    // match and 16065 does not.
    if ((start <= psn) && (psn <= p->lastPsn))
    {
      RETURN(pid);
    }
  }
  RETURN(0);
}
