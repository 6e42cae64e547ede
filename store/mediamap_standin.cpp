// STAND-IN for the media map until the store layer builds it.
// Contract: the map is cleared and, with a maximum above 0, the existing
// raw disk devices are added; detaching removes media.  This stand-in maps
// no disk at all, so a run never touches the machine's disks.
#include "store/mediamap_standin.h"
#include "lib/trace.h"

ULONG qrnInitMediaMap(ULONG maxDisks)
{
  ENTER();
  TRACES(30, "maxDisks: %u", maxDisks);
  RETURN(rc_ok);
}

ULONG qrnmDetachMedium(USHORT diskId, ULONG flags)
{
  ENTER();
  TRACES(30, "diskId: %hu flags: %u", diskId, flags);
  RETURN(rc_ok);
}
