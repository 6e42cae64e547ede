// Every module that answers the lower layers' questions fills its row here,
// so a program that starts through this call finds all of them.
#include "command/layercalls.h"

#include "fdisk/fdisk.h"
#include "fs/apfs/apfs_mode.h"
#include "fs/dump/dump_mode.h"
#include "fs/exfat/exfat_mode.h"
#include "fs/ext/ext_mode.h"
#include "fs/fat/fat_mode.h"
#include "fs/hfs/hfs_mode.h"
#include "fs/hpfs/hpfs_mode.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/ntfs/ntfs_mode.h"
#include "fs/reiser/rsr_mode.h"
#include "fs/swap/swap_mode.h"
#include "fs/xfs/xfs_mode.h"

void qrnRegisterLayerCalls()
{
  qrnFatProbeRegister();
  qrnEfatProbeRegister();
  qrnNtfsProbeRegister();
  qrnHpfsProbeRegister();
  qrnJfsProbeRegister();
  qrnHfsProbeRegister();
  qrnExtProbeRegister();
  qrnRsrProbeRegister();
  qrnXfsProbeRegister();
  qrnApfsProbeRegister();
  qrnSwapProbeRegister();
  qrnDumpProbeRegister();
  qrnFdskRegisterCalls();
}
