// The whole program in process for the fuzz entries and the tests that
// count what it does: one batch run in line mode, off the machine's disks,
// with one start-up command line; its result.
#pragma once

#include <string>

#include "command/command.h"

inline int fuzzRunProgram(const std::string &commands)
{
  char        sw[][8] = {"qrnlinx", "-d-", "-b", "-w-", "-B-", "-Q"};
  std::string line    = commands;
  char       *argv[8];
  int         argc = 0;

  for (auto &s : sw)
  {
    argv[argc++] = s;
  }
  argv[argc++] = line.data();
  argv[argc]   = nullptr;
  return qrnMain(argc, argv);
}
