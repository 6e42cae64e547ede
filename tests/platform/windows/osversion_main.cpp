// Prints the version number and description OvOsVersion finds, for the
// runs under wine set to a given Windows version (osversions.sh).
#include <cstdio>

#include "lib/osversion.h"

int main()
{
  char  desc[OV_OSDESC_SIZE] = "";
  ULONG v = OvOsVersion(desc);
  printf("%u %s\n", (unsigned)v, desc);
  return 0;
}
