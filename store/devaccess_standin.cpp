// STAND-IN bodies of the neighbouring services that the media map, the
// device access and the sector I/O use; see devaccess_standin.h.  All weak:
// the real definitions win at link time.  Each does the least its contract
// allows: no disk model, no memory disks, no Linux device probe (so a run
// never maps this machine's disks), no output window.
#include "store/devaccess_standin.h"

#include "lib/trace.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/store.h"

#include <cstring>

// The Linux probe of the system's disk devices comes with the device
// probing; until then nothing is mapped.
__attribute__((weak)) void qrnUxProbeMedia(ULONG)
{
}
