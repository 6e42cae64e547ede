// STAND-IN bodies of the command-layer calls the store records make; see
// neighbours_standin.h.  Weak: the real definitions win at link time.
#include "store/neighbours_standin.h"

// No analysis modes yet: the default store keeps FDISK.
__attribute__((weak)) ULONG qrnInitFileSystem() { return rc_ok; }
__attribute__((weak)) ULONG qrnFdskInit() { return rc_ok; }
