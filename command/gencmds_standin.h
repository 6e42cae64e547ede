// STAND-IN declarations of what the navigation, object and image commands
// call in parts that are built later: the windowed application's dialogs,
// whose bodies live in ui/; replace this header by the real ones as they
// land.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

// Windowed application: select and open an image (media letter 'I', 'Z'
// or 'B', ui/filedlgs.cpp); the geometry dialog, which runs geo.
ULONG qrnImageSelectDialog(const char *path, char media, const char *ext);
ULONG qrnGeoDialog();

// The SLT display dialog (ui/sltdlg.cpp): runs slt again with the options
// chosen; 250 when cancelled, and while there is no desktop to show it on.
ULONG qrnSltDisplayDialog();
