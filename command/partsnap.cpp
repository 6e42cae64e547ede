// The runner of composed partition edits and the table snapshot that lets a
// failed delete-and-create put the table back as it was.
#include "command/partedit.h"

#include "command/command.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstdio>

namespace
{
constexpr ULN64 SNAP_MAX_RANGE = 16384;     // sectors of one saved range at most
}

// A variable, so another function with the same parameters can take the place of qrnMultiCommand
// for all composed edits.
QRN_EDIT_RUNNER qrnEditRunner = qrnMultiCommand;

// Runs a private copy of the command, cut at QRN_CMD_SIZE - 1 characters, and puts back the
// resolveVars value it found.
ULONG qrnRunComposed(const char *cmd, BOOL echo, BOOL output)
{
  char  text[QRN_CMD_SIZE];
  ULN64 resolve = qrna->resolveVars;

  snprintf(text, sizeof(text), "%s", cmd);
  // names read from the disk are part of these texts: "$" and "{{" stay literal
  qrna->resolveVars = 0;
  ULONG rc = qrnEditRunner(text, 0, echo, FALSE, output);
  qrna->resolveVars = resolve;
  return rc;
}

// Reads from the default store, so the disk must be selected first. An empty range succeeds
// without an entry; an oversized one fails.
BOOL QrnTableSnapshot::add(USHORT disk, ULN64 psn, ULN64 count)
{
  ULONG store = qrntGetDefaultStore();
  USHORT bps  = qrntGetSectorSize(store);
  Range r;
  ULONG done = 0;

  if ((count == 0) || (count > SNAP_MAX_RANGE))
  {
    return count == 0;
  }
  // Only identical ranges are skipped. Overlapping ones are harmless, as they hold the same
  // sectors from the same moment.
  for (const Range &o : ranges_)
  {
    if ((o.disk == disk) && (o.psn == psn) && (o.count == count))
    {
      return TRUE;
    }
  }
  r.disk  = disk;
  r.psn   = psn;
  r.count = (ULONG)count;
  r.data.resize((size_t)count * (bps ? bps : 512));
  // A short read counts as failure, so no half-filled range is kept.
  if ((qrntPsnReadCount(store, psn, r.count, &done, r.data.data()) != rc_ok) || (done != r.count))
  {
    return FALSE;
  }
  ranges_.push_back(std::move(r));
  return TRUE;
}

BOOL QrnTableSnapshot::save(USHORT disk)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  BOOL         ok;

  ENTER();
  if ((d == nullptr) || (qrnSelectDisk(disk, FALSE, FALSE) != rc_ok))
  {
    RETURN(FALSE);
  }
  ok = add(disk, 0, 1);
  if (d->gptHdr != nullptr)
  {
    const S_GPTHDR *h    = (const S_GPTHDR *)d->gptHdr;
    // The larger address is the header at the end of the disk, whichever of the two copies was
    // read.
    ULN64           high = ((ULN64)h->MyLBA > (ULN64)h->AlternateLBA) ? (ULN64)h->MyLBA : (ULN64)h->AlternateLBA;
    ULN64           last = h->LastUsableLBA;

    ok = ok && add(disk, 0, h->FirstUsableLBA);
    if (ok && (high > last))
    {
      // From behind the usable area to that header: 1000 and 1033 give 33 sectors from 1001.
      ok = add(disk, last + 1, high - last);
    }
  }
  else
  {
    // Last sector of a track, counted from 0: 62 for 63 sectors.
    ULN64 dlat = (d->geosect != 0) ? d->geosect - 1 : 62;

    if (qrna->lvmPresent)
    {
      ok = ok && add(disk, dlat, 1);
    }
    for (USHORT pid = 1; ok && (pid <= qrnNrPart); pid++)
    {
      const QRNPARTINFO *p = qrnGetPartInfo(pid);

      if ((p != nullptr) && (p->disknr == disk) && (p->tablenr != 0) && (p->tablenr != QRN_TABLE_GPT) &&
          (p->tablenr != QRN_TABLE_APPLE))
      {
        ok = add(disk, p->partPsn, 1) && (!qrna->lvmPresent || add(disk, p->partPsn + dlat, 1));
      }
    }
  }
  // Emptied, so a restore after a failed save writes nothing.
  if (!ok)
  {
    ranges_.clear();
  }
  RETURN(ok);
}

// Tries every range even after an error and returns the first error. The disk is selected again
// for each write.
ULONG QrnTableSnapshot::restore()
{
  ULONG rc = rc_ok;

  ENTER();
  for (const Range &r : ranges_)
  {
    ULONG done = 0;
    ULONG wrc  = qrnSelectDisk(r.disk, FALSE, FALSE);

    if (wrc == rc_ok)
    {
      wrc = qrntPsnWriteCount(qrntGetDefaultStore(), r.psn, r.count, &done, r.data.data());
    }
    if ((wrc != rc_ok) && (rc == rc_ok))
    {
      rc = wrc;
    }
  }
  (void)qrnReadDiskInfo(0);
  RETURN(rc);
}
