// Declarations of the windowed application's dialogs that the sector-list
// commands open (ui/).
#pragma once

#include "lib/ovtypes.h"

// The file browser over the SN list (ui/browse.cpp); 0 when it ends.
ULONG qrnBrowseSectorList(const char *filter, ULONG flags, USHORT sort);

// The windowed application's directory dialog (ui/optdlg.cpp): the path
// (QRN_MAXPATH bytes, in and out) and one to five check boxes (value,
// label; the first absent value ends them); TRUE when a directory was chosen.
BOOL  qrnDirSelectDialog(const char *title, ULONG helpid, char *path, BOOL *val1, const char *cb1, BOOL *val2,
                         const char *cb2, BOOL *val3, const char *cb3, BOOL *val4, const char *cb4, BOOL *val5,
                         const char *cb5);
