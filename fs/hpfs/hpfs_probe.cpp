// What the disk model, the partitioning-sector views and the sector search
// ask of the HPFS module: the FDISK map's area set-up and the superblock
// display and test.
#include "fs/hpfs/hpfs_mode.h"

#include "partition/fsprobe.h"

static const QRNFSPROBE hpfsProbe =
{
  .areaInit          = qrnHpfsAreaInit,
  .displaySuperBlock = qrnHpfsDisplaySuperBlock,
  .isSuperBlock      = qrnHpfsIsSuperBlock,
};

void qrnHpfsProbeRegister()
{
  qrnFsProbeRegister(QRNFS_HPFS, hpfsProbe);
}
