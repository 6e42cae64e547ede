// STAND-IN bodies of the window-system services declared in
// window_boxes_standin.h, until the window system provides them.  No output
// window exists here: the output window's colour value stays 0.
#include "lib/window/window_boxes_standin.h"

#include <cstdio>
#include <cstring>

#include "lib/memory.h"
#include "lib/print.h"

#define OVW_STANDIN __attribute__((weak))

OVW_STANDIN ULONG       ovwSbColor            = 0;

