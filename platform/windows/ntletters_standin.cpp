// Stand-in for the NT drive-letter commands of FDISK on Windows (the disk
// registry key, the DOS-device letters of partitions and CD-ROMs), which
// this build does not have yet.
#include "platform/windows/winhost.h"

#include "lib/print.h"

ULONG ovWinNtLetterCommand(const char *word)
{
  OvPrint("The command '%s' is not available in this build\n", word);
  return rc_cmd_failed;
}
