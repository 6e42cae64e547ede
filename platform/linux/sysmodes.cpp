// Linux has no system dialog for critical drive errors and the program
// changes no scheduling: both platform switches do nothing here.
#include "lib/priority.h"
#include "lib/volume.h"

void ovFsSystemErrorMode(BOOL) {}

void ovSetThreadPriority(char) {}
