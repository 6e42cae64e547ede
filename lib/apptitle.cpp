// The terminal title of the application: an xterm title sequence.
#include "lib/abort.h"

#include <cstdio>

void OvSetAppWindowTitle(const char *title)
{
  fflush(stdout);
  printf("\33]0;%s\a", title);
  fflush(stdout);
}
