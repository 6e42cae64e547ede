// What the disk model, the partitioning-sector views and the sector search
// ask of the HFS+ module: identification, the FDISK map's area set-up and the
// superblock display and test.
#include "fs/hfs/hfs_mode.h"

#include "partition/fsprobe.h"

static const QRNFSPROBE hfsProbe =
{
  .identify          = qrnHfsFsIdentify,
  .areaInit          = qrnHfsAreaInit,
  .displaySuperBlock = qrnHfsDisplaySuperBlock,
  .isSuperBlock      = qrnHfsIsSuperBlock,
};

void qrnHfsProbeRegister()
{
  qrnFsProbeRegister(QRNFS_HFS, hfsProbe);
}
