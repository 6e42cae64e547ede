// STAND-IN bodies for command/neighbours_standin.h, each the least its
// contract allows.  Weak, so that the real definition wins wherever both
// are linked; delete a body when its layer lands.
#include <cstring>

#include "command/neighbours_standin.h"
#include "command/command.h"
#include "lib/print.h"
#include "lib/strings.h"

__attribute__((weak)) ULN64 qrntIgnoreLockErr(ULONG, ULN64 value)
{
  return value;
}

__attribute__((weak)) void qrnFreeDiskInfo()
{
}

// The anchor's default style; the option and the dialog come with the disk model.
__attribute__((weak)) ULONG qrnGetChsStyle(char, ULN64, BOOL)
{
  return 0;
}

// No host variable exists yet.
__attribute__((weak)) ULONG qrnGetVariable(const char *, LLONG, OVSVALUE *)
{
  return rc_not_found;
}

__attribute__((weak)) const char *hostvarhelp[] = {"", " Host variables are not available yet", "", nullptr};

// No sector has been displayed, so there is no 'down' sector.
__attribute__((weak)) ULN64 qrnNavDown()
{
  return ~0ULL;
}

// Until the window system exists, the windowed mode is the line mode.
__attribute__((weak)) ULONG qrnWindowed(char *command)
{
  qrnInteractive(command);
  return rc_ok;
}

__attribute__((weak)) void qrnSetAppWindowTitle(const char *)
{
}

__attribute__((weak)) BOOL qrnRunScriptDialog(const char *, char *buffer)
{
  buffer[0] = 0;
  return FALSE;
}

__attribute__((weak)) void qrnBrowseInitHelp()
{
}

__attribute__((weak)) ULONG ovwPostMsg(OVWHANDLE, ULONG, void *, void *)
{
  return RC_BAD_FILENAME;                   // no window to post to
}

__attribute__((weak)) void ovwInvalidateAll()
{
}

__attribute__((weak)) void ovwAdd2History(OVWHANDLE, const char *)
{
}

__attribute__((weak)) void ovSelDestroy(OVSELIST **list)
{
  *list = nullptr;                          // nothing builds a list yet
}
