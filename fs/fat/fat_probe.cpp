// What the disk model, the partitioning-sector views and the sector search
// ask of the FAT module: the root-directory label and the FDISK map's area
// set-up.
#include "fs/fat/fat_mode.h"

#include "fs/fat/fat_label.h"
#include "partition/fsprobe.h"

static const QRNFSPROBE fatProbe =
{
  .rootLabel = qrnFatRootLabel,
  .areaInit  = qrnFatAreaInit,
};

void qrnFatProbeRegister()
{
  qrnFsProbeRegister(QRNFS_FAT, fatProbe);
}
