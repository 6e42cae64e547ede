// STAND-IN for the hex object editor, until the windowed application
// brings it: the object is left unchanged and the command says so and fails.
#include "command/hexedit_standin.h"

#include "lib/print.h"
#include "lib/trace.h"

__attribute__((weak)) ULONG qrnHexObjectEditor(const QRNHEXEDIT *edit)
{
  TRACES(30, "hex editor at 0x%llx is not built yet\n", (unsigned long long)edit->start);
  OvPrint("\nThe command 'edit' is not available in this build\n");
  return rc_cmd_failed;
}
