// What the disk model, the partitioning-sector views and the sector search
// ask of the NTFS module: the volume label, the FDISK map's area set-up and
// the superblock display and test.
#include "fs/ntfs/ntfs_mode.h"

#include "fs/ntfs/ntfs_ident.h"
#include "partition/fsprobe.h"

static const QRNFSPROBE ntfsProbe =
{
  .rootLabel         = qrnNtfsVolumeLabel,
  .areaInit          = qrnNtfsAreaInit,
  .displaySuperBlock = qrnNtfsDisplaySuperBlock,
  .isSuperBlock      = qrnNtfsIsSuperBlock,
};

void qrnNtfsProbeRegister()
{
  qrnFsProbeRegister(QRNFS_NTFS, ntfsProbe);
}
