// Forwards to the media map and the detach call until the start-up code
// includes their own headers; nothing is declared here any more.
#pragma once

#include "store/devaccess_standin.h"   // qrnmDetachMedium
#include "store/mediamap.h"
