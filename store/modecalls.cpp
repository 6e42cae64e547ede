// The store's table of analysis-mode calls and the calls through it.
#include "store/modecalls.h"

QRNMODECALLS qrntMode = {};

ULONG qrntInitFileSystem()
{
  return (qrntMode.initFileSystem != nullptr) ? qrntMode.initFileSystem() : rc_ok;
}

ULONG qrntFdskInit()
{
  return (qrntMode.fdskInit != nullptr) ? qrntMode.fdskInit() : rc_ok;
}

ULONG qrntMultiCommand(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output)
{
  return (qrntMode.multiCommand != nullptr) ? qrntMode.multiCommand(cmd, lineNr, echo, prompt, output)
                                            : rc_cmd_unknown;
}
