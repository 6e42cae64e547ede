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
OVW_STANDIN const char *ovwStandinSbText      = nullptr;

OVW_STANDIN ULONG ovwHelpDialog(ULONG, ULONG request, const char *)
{
  ovwStandinHelpRequest = request;
  return 0;
}

OVW_STANDIN ULONG ovwSaveToMemSB(ULONG lines, ULONG, char **text)
{
  ULONG       n = 0;
  const char *s = ovwStandinSbText;

  *text = nullptr;
  if (s == nullptr)
  {
    return 0;
  }
  *text = (char *)OvAllocMemory(1, strlen(s) + 1);
  if (*text == nullptr)
  {
    return 0;
  }
  strcpy(*text, s);
  for (; *s != 0; s++)
  {
    n += (*s == '\n');
  }
  return (lines != 0 && lines < n) ? lines : n;
}

OVW_STANDIN ULONG ovwSavePrintfSB(const char *, ULONG, BOOL)
{
  OvPrint("Screen-buffer is not active, nothing to save!\n");
  return 0;
}
