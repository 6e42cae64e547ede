// The console title of the application.  The title found at the first
// change is kept, and the closing title (" - terminated") puts it back, so
// the console looks as before once the program ends.
#include "lib/abort.h"

#include "lib/winapi.h"

#include "lib/trace.h"
#include "lib/widename.h"

#include <cstring>

// UTF-16, as the title of a program started by a name outside ASCII
// holds that name.
static wchar_t ovKeptTitle[512];

void OvSetAppWindowTitle(const char *title)
{
  TRACES(70, "newTitle: '%s'\n", title);
  if (ovKeptTitle[0] == L'\0')
  {
    if (GetConsoleTitleW(ovKeptTitle, sizeof(ovKeptTitle) / sizeof(ovKeptTitle[0])) == 0)
    {
      ovKeptTitle[0] = L'\0';
    }
  }
  if ((ovKeptTitle[0] != L'\0') && (strstr(title, " - terminated") != nullptr))
  {
    SetConsoleTitleW(ovKeptTitle);
    return;
  }
  SetConsoleTitleW(qrnWideName(title).c_str());
}
