// The whole program in process for the fuzz entries: one batch run in line
// mode, off the machine's disks, with one start-up command line.
#pragma once

#include <string>

#include "command/command.h"

inline void fuzzRunProgram(const std::string &commands)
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
  (void)qrnMain(argc, argv);
}
