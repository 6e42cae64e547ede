// STAND-IN declarations of what the command interpreter calls in the
// windowed application, which is built later.  The bodies are weak, so the
// real definitions replace them at link time as they land; replace this
// header by the application's own then.
#pragma once

#include "lib/ovtypes.h"

// Windowed application
BOOL  qrnRunScriptDialog(const char *start, char *buffer);
void  qrnBrowseInitHelp();
