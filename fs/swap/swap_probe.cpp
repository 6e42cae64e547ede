// What the disk model, the partitioning-sector views and the sector search
// ask of the swap module: the FDISK map's area set-up.
#include "fs/swap/swap_mode.h"

#include "partition/fsprobe.h"

static const QRNFSPROBE swapProbe =
{
  .areaInit = qrnSwapAreaInit,
};

void qrnSwapProbeRegister()
{
  qrnFsProbeRegister(QRNFS_SWAP, swapProbe);
}
