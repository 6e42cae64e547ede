// The menu-bar records now live with the menu bar itself; this header only
// forwards to it for the files that still include it by this name.
#pragma once

#include "lib/window/menubar.h"
