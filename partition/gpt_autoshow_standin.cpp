// STAND-IN for FDISK mode's automatic partition display after a change:
// contract (disk) -> result, showing the disk's partitions.  Until FDISK
// mode lands there is no display command to run, so it shows nothing.
// Weak, so the real one replaces it at link time.
#include "partition/gpt_autoshow_standin.h"

#include "lib/trace.h"

__attribute__((weak)) ULONG qrnFdskSingleAutoShow(USHORT disk)
{
  ENTER();
  TRACES(30, "disk %hu\n", disk);
  RETURN(rc_ok);
}
