// Leaves the argument stack holding only a program started with -b, as a
// batch run begins: what command tests need before they dispatch.
#pragma once

#include "lib/args.h"

namespace qrntest
{
inline ULONG parseBatchArgs()
{
  static char  arg0[] = "qrntest";
  static char  argb[] = "-b";
  char        *argv[] = {arg0, argb, nullptr};

  while (OvaDropParsedCommand(TRUE))
  {
  }
  return OvaParseArgcArgv(2, argv, nullptr, FALSE, nullptr);
}
}
