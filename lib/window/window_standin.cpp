// STAND-IN for the text window system: the calls the base library makes
// before the window system exists.  No window ever exists here, so every
// call answers as "no desktop".  Replaced file by file as the window system lands.
#include "lib/window/window_standin.h"

#include <cstdio>
#include <cstring>

ULONG ovwStandinBoxAnswer = OVW_MBID_CANCEL;
char  ovwStandinLastText[1024];

ULONG ovwMessageBoxWidgets(OVWHANDLE, OVWHANDLE, OVWIDGETGROUP *, const char *text,
                           const char *, ULONG, ULONG)
{
  snprintf(ovwStandinLastText, sizeof(ovwStandinLastText), "%s", text);
  return ovwStandinBoxAnswer;
}

ULONG ovwPromptBox(OVWHANDLE, OVWHANDLE, OVWIDGETGROUP *, const char *message, const char *,
                   ULONG, ULONG, ULONG, char *)
{
  snprintf(ovwStandinLastText, sizeof(ovwStandinLastText), "%s", message);
  return ovwStandinBoxAnswer;
}
