// TEST FAKE of the command runner for the listing tests, which run without
// the program's start-up: the listings open each partition through the
// runner to gather its figures, and the real one would install an analysis
// mode that needs the start-up's boot-record buffer.  It runs nothing, so
// the listings show what the partition tables alone tell.
#include "store/modecalls.h"

#include <gtest/gtest.h>

namespace
{
ULONG runNothing(char *, ULONG, BOOL, BOOL, BOOL)
{
  return rc_ok;
}

// Put in after every static registration, the interpreter's own included.
class RunNothing : public testing::Environment
{
  void SetUp() override { qrntMode.multiCommand = runNothing; }
};

testing::Environment *const runNothingEnv = testing::AddGlobalTestEnvironment(new RunNothing);
}
