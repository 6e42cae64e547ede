// Runs a piece of test code with a command string as the current parsed
// command, the way the dispatcher hands one to a command, and drops it again.
#pragma once

#include <gtest/gtest.h>

#include "lib/args.h"
#include "lib/ovtypes.h"

namespace qrntest
{
template <typename F>
void withCommand(const char *cmd, F f)
{
  OVA_ELEMENT *el = nullptr;

  ASSERT_EQ(rc_ok, OvaParseCommandString(cmd, FALSE, &el)) << cmd;
  f();
  OvaDropParsedCommand(FALSE);
}
}
