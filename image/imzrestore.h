// Restore, verify and compare of an image set (RAW or IMZ, one or more
// files) against a range of the default store.
#pragma once

#include "lib/ovtypes.h"

// flags: QRN_RST_... of imzformat.h.  0; 254 completed with warnings; 246
// sector size mismatch or compare difference; 252 damaged image; 207
// damaged header; 2 a further file not supplied; 249 aborted; or the
// error of a failing read or write.
[[nodiscard]] ULONG qrnRestoreImage(ULN64 first, ULN64 count, ULONG flags, const char *name, ULONG files);
