// STAND-IN bodies of the window-system services declared in
// window_boxes_standin.h, until the window system provides them.  No output
// window and no help system exist here: the help dialog only records its
// request and the scroll
// buffer is empty unless a test hands it a text.
#include "lib/window/window_boxes_standin.h"

#include <cstdio>
#include <cstring>

#include "lib/memory.h"
#include "lib/print.h"

#define OVW_STANDIN __attribute__((weak))

OVW_STANDIN ULONG       ovwSbColor            = 0;
OVW_STANDIN ULONG       ovwStandinHelpRequest = 0;

OVW_STANDIN ULONG ovwHelpDialog(ULONG, ULONG request, const char *)
{
  ovwStandinHelpRequest = request;
  return 0;
}

