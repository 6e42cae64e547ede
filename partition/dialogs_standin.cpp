// STAND-IN body of the dummy-CHS style dialog (see dialogs_standin.h): it
// is always cancelled.
#include "partition/dialogs_standin.h"

#include "lib/abort.h"
#include "lib/trace.h"

__attribute__((weak)) ULONG qrnChsStyleDialog(BOOL, ULONG *)
{
  ENTER();
  RETURN(rc_no_change);
}
