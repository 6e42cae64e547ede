// Logarithmic size classes of sector counts.
#include "partition/sizeclass.h"

#include "lib/trace.h"

// Halves the number of 2048-sector units down to one: 10000 sectors give 4 units and class 5.
USHORT qrnLogarithmicSize(ULONG sectors)
{
  ULONG  units = sectors / 2048;
  USHORT bits  = 0;

  ENTER();
  if (sectors < 4096)
  {
    RETURN(1);
  }
  while (units > 1)
  {
    units >>= 1;
    bits++;
  }
  RETURN((USHORT)(2 * bits + 1));
}
