// STAND-IN bodies for symsize_unixfs_standin.h.  Weak, so the partition
// model's own definitions replace them as they land.  No Unix filesystem is
// recognised yet, so the mode selection names such sectors "Binary".
#include "partition/symsize_unixfs_standin.h"

#include "lib/optvalue.h"
#include "lib/trace.h"

__attribute__((weak)) ULN64 qrnGetSymbolicSize(const char *spec, ULN64 def, ULONG, ULN64)
{
  ENTER();
  if ((spec == NULL) || (spec[0] == 0))
  {
    RETN64(def);
  }
  RETN64(OvaParseNumber(spec, 0x10, NULL));
}

__attribute__((weak)) BOOL qrnDetectUnixFileSystem(ULN64, const BYTE *, char *, char *, char *)
{
  ENTER();
  BRETURN(FALSE);
}
