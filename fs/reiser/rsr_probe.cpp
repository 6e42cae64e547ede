// What the disk model, the partitioning-sector views and the sector search
// ask of the ReiserFS module: identification, the FDISK map's area set-up and
// the superblock display and test.
#include "fs/reiser/rsr_mode.h"

#include "partition/fsprobe.h"

static const QRNFSPROBE rsrProbe =
{
  .identify          = qrnRsrFsIdentify,
  .areaInit          = qrnRsrAreaInit,
  .displaySuperBlock = qrnRsrDisplaySuperBlock,
  .isSuperBlock      = qrnRsrIsSuperBlock,
};

void qrnRsrProbeRegister()
{
  qrnFsProbeRegister(QRNFS_REISER, rsrProbe);
}
