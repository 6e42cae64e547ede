// STAND-IN for FDISK mode's AutoShow request, for programs that link the
// disk model without FDISK mode (the partition tests).  Contract: a change
// on the disk asks for the partition display at the end of the command;
// without FDISK mode there is no display to run, so nothing happens.
// Weak: wherever FDISK mode links, its own request replaces this one.
#include "fdisk/fdisk.h"

#include "lib/trace.h"

__attribute__((weak)) void qrnFdskSingleAutoShow(USHORT disk)
{
  ENTER();
  TRACES(30, "disk %hu\n", disk);
  VRETURN();
}
