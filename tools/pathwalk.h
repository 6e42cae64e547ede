// The path search of the modules whose folders are chains of fixed-size
// entries: from the root, one part at a time, each looked up in the
// sectors of the folder the part before it named.
#pragma once

#include "lib/ovtypes.h"
#include "store/anchor.h"

// The entry a part named.
struct QrnPathHit
{
  ULN64 lsn   = 0;       // sector holding the entry
  ULONG index = 0;       // its slot in that sector
  BOOL  isDir = FALSE;
  ULN64 size  = 0;       // the file size a search hands back
  ULN64 next  = 0;       // first sector of the folder it is, for the next part
  ULN64 first = 0;       // its first cluster, for the loud lines
};

struct QrnPathWalkCalls
{
  ULONG (*space)(ULN64 dir, ULONG *chunks, S_SPACE **space);
  BOOL  (*search)(const char *part, ULONG chunks, const S_SPACE *space, QrnPathHit *hit);
  void  (*found)(const QrnPathHit &hit, const char *part);   // the loud line of a part found
  void  (*notDir)(const QrnPathHit &hit);                   // the loud line of a file inside the path
  void  (*entered)();                                        // NULL, or called for each part passed
};

// FsFindPath over those calls from the root folder at root: find gets the
// sector and entry info of the last part (0 info for the root itself).
ULONG qrnFindPathWalk(ULN64 loud, ULN64 root, const char *path, QRNFINDINFO *find, const QrnPathWalkCalls &calls);
