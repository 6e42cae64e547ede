// STAND-IN body for the NTFS module's MFT chunk count until that module
// lands: no NTFS mode has been set up, so there is nothing to count.  Weak,
// so the module's own definition replaces it.
#include "store/query_standin.h"

__attribute__((weak)) ULONG qrnNtfsMftChunks()
{
  return 0;
}
