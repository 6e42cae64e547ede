// What the disk model, the partitioning-sector views and the sector search
// ask of the dump module: the boot-area probe and the FDISK map's area set-
// up.
#include "fs/dump/dump_mode.h"

#include "partition/fsprobe.h"

namespace
{
// The dump partition's mark sits in its first sector alone.
BOOL dpBootArea(const BYTE *sectors, ULONG, char *label)
{
  return qrnBootsecIsDumpFS(sectors, label);
}
}

static const QRNFSPROBE dumpProbe =
{
  .bootArea = dpBootArea,
  .areaInit = qrnDumpAreaInit,
};

void qrnDumpProbeRegister()
{
  qrnFsProbeRegister(QRNFS_DUMPFS, dumpProbe);
}
