// Runs a piece of test code with a command string as the current parsed
// command, the way the dispatcher hands one to a command, and drops it again.
// freeform takes options anywhere on the line, as the dispatcher does;
// without it only those right after the command word count.
#pragma once

#include <gtest/gtest.h>

#include "lib/args.h"
#include "lib/ovtypes.h"

namespace qrntest
{
template <typename F>
void withCommand(const char *cmd, F f, BOOL freeform = FALSE)
{
  OVA_ELEMENT *el = nullptr;

  ASSERT_EQ(rc_ok, OvaParseCommandString(cmd, freeform, &el)) << cmd;
  f();
  OvaDropParsedCommand(FALSE);
}
}
