// STAND-IN bodies of the filesystem identification functions (see
// fsident_standin.h): weak, and none of them recognises anything, so the
// disk reader falls back to its generic texts until a module's real
// function replaces one at link time.
#include "partition/fsident_standin.h"

__attribute__((weak)) BOOL qrnHfsFsIdentify(const BYTE *, QRNPARTINFO *)  { return TRUE; }
