// The Windows API next to the library's own types.  Windows' ULONG is a
// 32-bit unsigned long, the library's a uint32_t; the API's is renamed while
// its headers are read, so both can be used in one source.
#pragma once

#define ULONG  QRN_WIN_ULONG
#define PULONG QRN_WIN_PULONG
#include <windows.h>
#undef ULONG
#undef PULONG

#include "lib/ovtypes.h"
