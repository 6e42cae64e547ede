// What the disk model, the partitioning-sector views and the sector search
// ask of the XFS module: identification and the superblock display and test.
#include "fs/xfs/xfs_mode.h"

#include "partition/fsprobe.h"

static const QRNFSPROBE xfsProbe =
{
  .identify          = qrnXfsFsIdentify,
  .displaySuperBlock = qrnXfsDisplaySuperBlock,
  .isSuperBlock      = qrnXfsIsSuperBlock,
};

void qrnXfsProbeRegister()
{
  qrnFsProbeRegister(QRNFS_XFS, xfsProbe);
}
