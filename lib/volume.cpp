// The part of the volume queries shared by every platform: the counter of
// requests to fail critical drive errors without asking.
#include "lib/volume.h"

#include "lib/trace.h"

ULONG OvAutoFail = 0;

void OvFsAutoFailCriticalErrors(BOOL flag)
{
  ENTER();
  if (flag)
  {
    OvAutoFail++;
  }
  else if (OvAutoFail > 0)
  {
    OvAutoFail--;
  }
  TRACES(70, "OvAutoFail now %u\n", OvAutoFail);
  VRETURN();
}
