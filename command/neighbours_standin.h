// STAND-IN declarations of what the command interpreter calls in the
// windowed application, which is built later.  The bodies are weak, so the
// real definitions replace them at link time as they land; replace this
// header by the application's own then.
#pragma once

#include "lib/ovtypes.h"

// Windowed application
ULONG qrnRunScriptDialog(const char *start, char *buffer);   // ui/filedlgs.cpp
