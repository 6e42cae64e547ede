// The Windows reboot with the shutdown entry replaced: its lines for a
// found, a missing entry point and a missing library; the real shutdown
// call is never reached.
#include <gtest/gtest.h>

#include "lib/reboot.h"

#include <cstdio>
#include <string>

namespace
{
int         shutdownCalls;
int         shutdownAction;
BOOL        libraryThere;
BOOL        entryThere;

long fakeShutdown(int action)
{
  shutdownCalls++;
  shutdownAction = action;
  return -1;                                   // refused, as for a missing right
}

OVNTSHUTDOWN fakeLookup(BOOL *found)
{
  *found = libraryThere;
  return (libraryThere && entryThere) ? fakeShutdown : nullptr;
}

void fakeRelease() {}

TEST(WinReboot, OutcomeLines)
{
  struct Case
  {
    BOOL        library, entry;
    const char *line;
    int         calls;
  };
  const Case cases[] = {
    {TRUE, TRUE, "in progress ...\nFlushing the filesystem, please wait ...\n", 1},
    {TRUE, FALSE, "not possible, no NtShutDownSystem entrypoint\n", 0},
    {FALSE, FALSE, "not possible, NTDLL not available\n", 0},
  };
  OVREBOOTSEAM kept = ovRebootSeam;

  ovRebootSeam = {fakeLookup, fakeRelease};
  for (const Case &c : cases)
  {
    libraryThere  = c.library;
    entryThere    = c.entry;
    shutdownCalls = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OvReboot(TRUE));
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\nAutomatic reboot ", 0), 0u) << out;
    EXPECT_NE(out.find("\nReboot the system manually to complete the function.\n"), std::string::npos) << out;
    // Without the shutdown right wine says so before the entry is looked up.
    if (out.find("probably insufficient rights") == std::string::npos)
    {
      EXPECT_NE(out.find(c.line), std::string::npos) << out;
      EXPECT_EQ(shutdownCalls, c.calls);
      if (c.calls > 0)
      {
        EXPECT_EQ(shutdownAction, 1);
      }
    }
  }
  ovRebootSeam = kept;
}
} // namespace
