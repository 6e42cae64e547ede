// The selection lists the file dialogs show: a directory's entries, one
// item each with its attributes, time and size, sorted as folders or files.
#pragma once

#include "lib/dirlist.h"
#include "lib/ovtypes.h"

struct OVSELIST;

// The entries as a sorted selection list, its first item selected; NULL
// when the list cannot be made.
OVSELIST *OvFileDirSelist(const char *spec, const char *options, const char *attrs,
                          char **filter);
ULONG ovFileDirAdd2List(const char *fullname, OVFINDDATA *fd, void *list);
