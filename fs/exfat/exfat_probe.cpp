// What the disk model, the partitioning-sector views and the sector search
// ask of the exFAT module: the root-directory label, the FDISK map's area
// set-up and the boot-region checksum rewrite.
#include "fs/exfat/exfat_mode.h"

#include "fs/exfat/exfat_bootsum.h"
#include "fs/exfat/exfat_label.h"
#include "partition/fsprobe.h"

static const QRNFSPROBE exfatProbe =
{
  .rootLabel     = qrnEfatRootLabel,
  .areaInit      = qrnEfatAreaInit,
  .syncBootAreas = qrnEfatCrcSyncBootAreas,
};

void qrnEfatProbeRegister()
{
  qrnFsProbeRegister(QRNFS_EFAT, exfatProbe);
}
