// STAND-IN bodies for the help dialog's parts the help manager calls,
// until the help dialog lands (see window_lists_standin.h).
#include "lib/window/window_lists_standin.h"

#include <cstdio>

#include "lib/window/selist.h"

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

// STAND-IN: keeps the current item visible; the list dialogs replace it.
__attribute__((weak)) void ovwPositionListBox(OVWHANDLE hwnd)
{
  OVWINDOW *w = ovwWindowData(hwnd);
  if (w == NULL || w->lb.list == NULL || w->lb.list->vsize == 0)
  {
    return;
  }
  OVSELIST *l = w->lb.list;
  if (l->selected < l->top || l->selected >= l->top + l->vsize)
  {
    l->top = (l->selected >= l->vsize) ? l->selected - (l->vsize - 1) : 0;
  }
  w->lb.cpos = (int16_t)(l->selected - l->top);
}

// STAND-IN: no menu bar runs yet, so the setting stays off.
__attribute__((weak)) BOOL ovwMenuRightArrow = FALSE;
