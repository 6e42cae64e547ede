// The console title of the application.  The title found at the first
// change is kept, and the closing title (" - terminated") puts it back, so
// the console looks as before once the program ends.
#include "lib/abort.h"

#include "lib/winapi.h"

#include "lib/trace.h"

#include <cstring>

static char ovKeptTitle[512];

void OvSetAppWindowTitle(const char *title)
{
  TRACES(70, "newTitle: '%s'\n", title);
  if (ovKeptTitle[0] == '\0')
  {
    if (GetConsoleTitleA(ovKeptTitle, sizeof(ovKeptTitle)) == 0)
    {
      ovKeptTitle[0] = '\0';
    }
    TRACES(70, "orgTitle: '%s'\n", ovKeptTitle);
  }
  if ((ovKeptTitle[0] != '\0') && (strstr(title, " - terminated") != nullptr))
  {
    SetConsoleTitleA(ovKeptTitle);
    return;
  }
  SetConsoleTitleA(title);
}
