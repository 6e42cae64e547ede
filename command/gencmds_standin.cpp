// STAND-IN bodies for gencmds_standin.h, until the windowed application and
// the IMGRAB command land.  Each does the least its
// contract allows and says so where a user would otherwise be misled;
// nothing reports success for work it did not do.  All weak, so the real
// definitions replace them.
#include "command/gencmds_standin.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/sdutil.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

namespace
{
ULONG gsNotBuilt(const char *what)
{
  OvPrint("\n%s is not available in this build yet\n", what);
  return rc_cmd_failed;
}
}

__attribute__((weak)) ULONG qrnvGrabPartitions()
{
  return gsNotBuilt("IMGRAB");
}
