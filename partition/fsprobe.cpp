// The filesystem modules' rows, filled at start, and the calls through them.
#include "partition/fsprobe.h"

#include "lib/print.h"

namespace
{
QRNFSPROBE fpRows[QRN_FS_PROBES] = {};
// Answers for mode numbers outside the table, so the calls below get a row of empty slots and need
// no range test of their own.
const QRNFSPROBE fpNone = {};
}

void qrnFsProbeRegister(ULONG fsMode, const QRNFSPROBE &row)
{
  if (fsMode < QRN_FS_PROBES)
  {
    // The whole row is copied, so a second registration also clears the slots that the new row
    // leaves empty.
    fpRows[fsMode] = row;
  }
}

const QRNFSPROBE &qrnFsProbe(ULONG fsMode)
{
  // The reference points into the table, so a later registration for the mode shows through it.
  return (fsMode < QRN_FS_PROBES) ? fpRows[fsMode] : fpNone;
}

BOOL qrnFsIdentify(ULONG fsMode, const BYTE *sectors, QRNPARTINFO *p)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  // The sense is reversed against the other probes: FALSE means recognised, hence TRUE for an
  // empty slot.
  return (r.identify != nullptr) ? r.identify(sectors, p) : TRUE;
}

BOOL qrnFsRootLabel(ULONG fsMode, const BYTE *bootRecord, ULN64 basePsn, char *label)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  return (r.rootLabel != nullptr) && r.rootLabel(bootRecord, basePsn, label);
}

BOOL qrnFsBootArea(ULONG fsMode, const BYTE *sectors, ULONG count, char *label)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  return (r.bootArea != nullptr) && r.bootArea(sectors, count, label);
}

ULONG qrnFsBootCodeDetails(ULONG fsMode, const BYTE *sector)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  return (r.bootCodeDetails != nullptr) ? r.bootCodeDetails(sector) : rc_pending;
}

ULONG qrnFsAreaInit(ULONG fsMode)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  return (r.areaInit != nullptr) ? r.areaInit() : rc_pending;
}

ULONG qrnFsDisplaySuperBlock(ULONG fsMode, const BYTE *sector)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  if (r.displaySuperBlock == nullptr)
  {
    // Unlike the other calls that return a code, an empty slot counts as handled here: the result
    // is rc_ok, not rc_pending.
    OvPrint("Unsupported Superblock.\n");
    return rc_ok;
  }
  return r.displaySuperBlock(sector);
}

BOOL qrnFsIsSuperBlock(ULONG fsMode, const BYTE *sector)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  return (r.isSuperBlock != nullptr) && r.isSuperBlock(sector);
}

ULONG qrnFsSyncBootAreas(ULONG fsMode, ULN64 source, ULONG area)
{
  const QRNFSPROBE &r = qrnFsProbe(fsMode);

  return (r.syncBootAreas != nullptr) ? r.syncBootAreas(source, area) : rc_pending;
}
