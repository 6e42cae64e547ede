// Windows-only services the platform body gives the layers above it: the
// text of the last system error and the question before drive letters change.
#pragma once

#include "lib/ovtypes.h"

// The thread's last system error as "<code> = <message>", without the
// message's final line feed; valid until the next call.
const char *OvWinLastErrorText();

// Asks before a command that changes drive letters (FDISK's "setlet" and
// the "nt" commands) runs on Windows 2000 or later; TRUE to go on.  No
// question on NT 4 or in batch mode.
BOOL qrnFdskWarningW2KXP(const char *command);
