// Move and copy of the opened partition (being built).
#include "command/partedit.h"

#include "lib/print.h"

ULONG qrnMovePartition(const char *)
{
  OvPrint("\nThe command 'move' is not available in this build\n");
  return rc_cmd_failed;
}
