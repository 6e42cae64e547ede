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
    if (++OvAutoFail == 1)
    {
      ovFsSystemErrorMode(TRUE);
    }
  }
  else if (OvAutoFail > 0)
  {
    if (--OvAutoFail == 0)
    {
      ovFsSystemErrorMode(FALSE);
    }
  }
  TRACES(70, "OvAutoFail now %u\n", OvAutoFail);
  VRETURN();
}
