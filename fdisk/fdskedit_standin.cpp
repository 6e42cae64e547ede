// STAND-IN bodies for fdskedit_standin.h (see there for the contract):
// the partition edits of FDISK mode that are built later.  Each prints one
// line that the work is not available in this build and fails; callbacks
// fail in their check phase, so no iterator writes a sector for them.
// Weak, so the real definitions replace them.  The dialog help texts
// register nothing until the partition dialogs exist.
#include "fdisk/fdskedit_standin.h"
#include "fdisk/fdisk.h"

#include "lib/print.h"
#include "lib/trace.h"

static ULONG fdskNotAvailable(const char *what)
{
  OvPrint("\n%s is not available in this build\n", what);
  return QRN_FDSK_NOT_BUILT;
}

__attribute__((weak)) ULONG qrnFdskCmdNotBuilt(const char *word)
{
  ENTER();
  OvPrint("\nThe command '%s' is not available in this build\n", word);
  RETURN(QRN_FDSK_NOT_BUILT);
}

// The partition form of the LVM callback (names, letters, flags, serial
// numbers, the signature sector and its reserved area): says that it did
// not run and skips the sector, so nothing is written.
__attribute__((weak)) ULONG qrnFdskLvmSetPartInfo(BYTE *, ULONG, QRNCBINFO *)
{
  return fdskNotAvailable("Editing the LVM information of a partition");
}

__attribute__((weak)) void qrnFdskLvmInitHelp()    {}
__attribute__((weak)) void qrnFdskPteMbrInitHelp() {}
__attribute__((weak)) void qrnFdskPteGptInitHelp() {}
