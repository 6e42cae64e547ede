// STAND-IN for the NTFS commands this build does not carry yet: the boot
// record and loader repairs (fixboot, fixntldr, qrnntldr) and the BOOT.INI
// check, which needs the boot-record repairs of the command layer.
#include "fs/ntfs/ntfs_cmd.h"

#include "lib/print.h"

ULONG qrnNtfsCmdStandin(const char *word)
{
  OvPrint("The command '%s' is not available in this build\n", word);
  return rc_cmd_failed;
}
