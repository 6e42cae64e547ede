// What the disk model, the partitioning-sector views and the sector search
// ask of the EXT module: identification, the FDISK map's area set-up and the
// superblock display and test.
#include "fs/ext/ext_mode.h"

#include "partition/fsprobe.h"

static const QRNFSPROBE extProbe =
{
  .identify          = qrnExtFsIdentify,
  .areaInit          = qrnExtAreaInit,
  .displaySuperBlock = qrnExtDisplaySuperBlock,
  .isSuperBlock      = qrnExtIsSuperBlock,
};

void qrnExtProbeRegister()
{
  qrnFsProbeRegister(QRNFS_EXT, extProbe);
}
