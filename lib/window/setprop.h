// The library's set properties: the "set" command of the standard commands.
#pragma once

#include "lib/ovtypes.h"

// Runs "set [property [value]]" from the current parsed command.  217 for
// set alone (after the property list), for a property the library does not
// know (the application's set command gets it next) and for radix without
// a value; otherwise 0 or the state the property reports.
ULONG ovStdSetProperty();
