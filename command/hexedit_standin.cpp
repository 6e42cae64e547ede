// STAND-IN for the hex object editor: without the desktop there is no
// editor, so the object is left unchanged and the caller goes on.
#include "command/hexedit_standin.h"

#include "lib/trace.h"

__attribute__((weak)) ULONG qrnHexObjectEditor(const QRNHEXEDIT *edit)
{
  TRACES(30, "hex editor at 0x%llx is not built yet\n", (unsigned long long)edit->start);
  return rc_ok;
}
