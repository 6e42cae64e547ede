// STAND-IN bodies for the help dialog's parts the help manager calls,
// until the help dialog lands (see window_q24_standin.h).
#include "lib/window/window_q24_standin.h"

#include <cstdio>

// STAND-IN: no search ever ran, so there is no result list to free.
__attribute__((weak)) void ovwFreeHelpSearchResults()
{
}

// STAND-IN: the file dialogs keep no volume list yet.
__attribute__((weak)) void ovwFreeFileDlgVolumes()
{
}

// STAND-IN for the list-box popup: no list is shown; the title is kept and
// the test's answer returned.
__attribute__((weak)) ULONG ovwStandinListAnswer = 2;
__attribute__((weak)) char  ovwStandinListTitle[128];

__attribute__((weak)) ULONG ovwListBox(OVWHANDLE, OVWHANDLE, const OVRECT *, const char *title,
                                       const char *, ULONG, ULONG, BYTE, BYTE, OVSELIST *list)
{
  if (list == NULL)
  {
    return OVW_RC_BADHANDLE;
  }
  snprintf(ovwStandinListTitle, sizeof(ovwStandinListTitle), "%s", (title != NULL) ? title : "");
  return ovwStandinListAnswer;
}
