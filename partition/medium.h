// The removable-medium questions around image files: asking for the
// medium that holds a file to read, and before a file is written.
#pragma once

#include "lib/ovtypes.h"

// Asks for another medium until the file exists; FALSE when the user says
// no, and at once in batch mode, where nobody can change it.
BOOL  qrnChangeReadMedium(const char *lead, const char *path);

// Asks before a file of at most maxBytes is written (batch mode answers
// yes) and makes its folder; FALSE when the user says no, or when the
// folder cannot be made in batch mode.
BOOL  qrnChangeWriteMedium(const char *path, ULN64 maxBytes);
