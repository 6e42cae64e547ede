// STAND-IN for the disk map's size class, which belongs to the disk and
// partition model's display side and lands later: the contract is the
// whole function.  Weak, so the real body replaces it at link time.
#include "partition/freespace.h"

__attribute__((weak)) USHORT qrnLogarithmicSize(ULONG sectors)
{
  ULONG v = sectors >> 11;
  ULONG c = 0;

  if (sectors < 4096)
  {
    return 1;
  }
  while (v > 3)
  {
    c += 2;
    v >>= 1;
  }
  return (USHORT)((c + (v & 1) + 2) | 1);
}
