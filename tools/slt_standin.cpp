// STAND-IN for the sector lookup table: it is never built, so the status is
// 217 and no sector is found.  Weak, so the table's own code replaces it.
#include "tools/slt_standin.h"

#include "lib/trace.h"

#include <cstdio>

__attribute__((weak)) ULONG qrnSlTableStatus(ULONG *areas)
{
  ENTER();
  if (areas != NULL)
  {
    *areas = 0;
  }
  RETURN(rc_pending);
}

__attribute__((weak)) BOOL qrnSlTableFind(ULN64, ULN64 *reference, USHORT *, BYTE *, ULONG *)
{
  ENTER();
  if (reference != NULL)
  {
    *reference = ~0ULL;
  }
  BRETURN(FALSE);
}

__attribute__((weak)) void qrnSlTableStatusString(char *text)
{
  sprintf(text, "SLT: %u", 0U);
}
