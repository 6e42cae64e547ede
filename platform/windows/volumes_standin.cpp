// Stand-in for the Windows disk probe, which comes later: no disks are
// probed, the empty answer the media map allows.
#include "lib/trace.h"
#include "lib/volume.h"
#include "store/mediamap.h"


void qrnUxProbeMedia(ULONG maxDisks)
{
  TRACES(30, "no disk probing in this build, maxDisks: %u\n", maxDisks);
}

void OvFsSetCritErrHandler(BOOL) {}
