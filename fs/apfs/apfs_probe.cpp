// What the disk model, the partitioning-sector views and the sector search
// ask of the APFS module: identification.
#include "fs/apfs/apfs_mode.h"

#include "partition/fsprobe.h"

static const QRNFSPROBE apfsProbe =
{
  .identify = qrnApfsFsIdentify,
};

void qrnApfsProbeRegister()
{
  qrnFsProbeRegister(QRNFS_APFS, apfsProbe);
}
