// STAND-IN bodies for views_fs_standin.h, each with the contract its
// callers rely on, until the OS/2 filesystems land.  The exFAT label
// reader and the NTFS size code are the modules' own (fs/exfat, fs/ntfs).
#include "partition/views_fs_standin.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/parttype.h"
#include "partition/sdutil.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

// No verdict until the JFS module classifies the boot code.
__attribute__((weak)) ULONG qrnJfsBootSectorDetails(const BYTE *)
{
  return rc_ok;
}
