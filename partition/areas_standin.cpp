// STAND-IN: area initialisers of the filesystem modules (contract in
// partition/areas_standin.h).  None of the modules exists yet, so each one
// declines: the allocation map then counts the whole partition as
// allocated, which never lets a smart copy skip a sector in use.  The weak
// bodies give way to the modules' own as they arrive.
#include "partition/areas_standin.h"

#define QRN_AREA_STANDIN(name) \
  __attribute__((weak)) ULONG name() { return rc_pending; }

QRN_AREA_STANDIN(qrnExtAreaInit)
