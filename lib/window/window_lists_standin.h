// Forwarding header: the list-box popup, the menu bar's right-arrow
// setting, the help dialog's saved results and the file dialogs' volume
// list came with their own dialogs; their headers are included here for
// the files that still reach them through this one.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"
#include "lib/window/helpdlg.h"
#include "lib/window/listdlg.h"
#include "lib/window/menubar.h"
#include "lib/window/filedlg.h"
