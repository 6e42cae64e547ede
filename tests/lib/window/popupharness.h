// Test helper for the list-box popup: the title of the popup that waits
// for a key, read from its list control while the modal loop reads input.
#pragma once

#include <string>

#include "lib/window/listdlg.h"
#include "tests/lib/window/winharness.h"

namespace wintest
{
inline std::string &popupTitle()
{
  static std::string t;
  return t;
}

inline ULONG popupTitleReader(BOOL echo, OVWINPUTEVENT *event)
{
  OVWINDOW *lb = ovwWindowData(ovwWindowFromID(ovwa->modality, OVW_LB_LISTID));
  if (ovwa->modality > OVW_DESKTOP4 && lb != NULL && lb->title != NULL)
  {
    popupTitle() = lb->title;
  }
  return injectedReader(echo, event);
}
}
