// The image writer: a range of sectors of the default store into a RAW or
// IMZ image, one or more files.
#pragma once

#include "lib/ovtypes.h"

// Flags as in imzformat.h (QRN_IMG_...); maxBytes 0 means one file.
[[nodiscard]] ULONG qrnCreateImage(ULN64 first, ULN64 count, const char *name, ULONG flags, ULN64 maxBytes);
