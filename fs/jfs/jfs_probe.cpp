// What the disk model, the partitioning-sector views and the sector search
// ask of the JFS module: identification, the boot-area probe, the boot-code
// verdict, the FDISK map's area set-up and the superblock display and test.
#include "fs/jfs/jfs_mode.h"

#include "fs/jfs/jfs_bmap.h"
#include "partition/fsprobe.h"

static const QRNFSPROBE jfsProbe =
{
  .identify          = qrnJfsFsIdentify,
  .bootArea          = qrnBootAreaIsJFS,
  .bootCodeDetails   = qrnJfsBootSectorDetails,
  .areaInit          = qrnJfsAreaInit,
  .displaySuperBlock = qrnJfsDisplaySuperBlock,
  .isSuperBlock      = qrnJfsIsSuperBlock,
};

void qrnJfsProbeRegister()
{
  qrnFsProbeRegister(QRNFS_JFS, jfsProbe);
}
