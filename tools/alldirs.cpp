// The sectors of every directory of a volume as one space.
#include "tools/alldirs.h"

#include "lib/memory.h"

ULONG qrnAllDirs2Space(ULN64 root, ULONG rootChunks, S_SPACE *rootSpace, QRN_FS_FUNC iterator, QRN_FS_FUNC perDir,
                       ULN64 progress, ULONG *chunks, S_SPACE **space)
{
  QRNFINDINFO find = {};
  ULONG       rc;

  find.chunks   = rootChunks;
  find.space    = rootSpace;
  find.sn       = root;
  find.flag     = progress;
  find.callback = perDir;
  rc            = iterator(0, 'd', nullptr, &find);
  if (rc == rc_ok)
  {
    *chunks = find.chunks;
    *space  = find.space;
  }
  else
  {
    // The join may have consumed the root's space already: hand out none.
    *chunks = 0;
    *space  = nullptr;
    OvFreeMemory(find.space);
  }
  return rc;
}
