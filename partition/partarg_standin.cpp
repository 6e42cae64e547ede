// STAND-IN body of the partition lookup by drive letter until the disk
// model's lookup functions land.  Weak, so the real one replaces it.
#include "partition/partarg_standin.h"

#include "partition/diskinfo.h"

#include <cctype>

__attribute__((weak)) USHORT qrnDrive2PartId(const char *text)
{
  int letter = toupper((unsigned char)text[0]);

  if (letter == 0)
  {
    return 0;
  }
  for (USHORT pid = qrnPartitions(); pid != 0; pid--)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != NULL) && (toupper((unsigned char)p->drive[0]) == letter))
    {
      return pid;
    }
  }
  return 0;
}
