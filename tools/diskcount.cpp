// Clipping of disk counts to the store, with the warning naming the field.
#include "tools/diskcount.h"

#include "lib/print.h"

ULN64 qrnClipDiskCount(const char *mode, const char *field, ULN64 count, ULN64 most, const char *unit)
{
  if (count <= most)
  {
    return count;
  }
  OvPrint("%s %s : %llu %s, more than the store holds (%llu), clipped\n", mode, field, (unsigned long long)count,
          unit, (unsigned long long)most);
  return most;
}
