// Bad-sector scan, the list of cylinder-aligned sectors and the I/O speed
// test, all on the default store.
#pragma once

#include "lib/ovtypes.h"

// Code of the long option -skipbads, which the start-up names.
constexpr ULONG QRN_SCAN_OPT_SKIPBADS = 178;

// Collects the bad sectors in the SN list.  0, 245 at the end of the
// store, 249 after an abort, 208 without buffers, 219 when a write test
// may not write, or the code of the last failing step.
ULONG qrnBadSectorScan(BOOL writeTest, BOOL sltInfo, ULN64 start);

// Options -s, -m, -f of the current command; 0.
ULONG qrnCylinderSectorList();

// At most 6 seconds of reads (or reads and writes) from start.
void  qrnMeasureIoSpeed(BOOL writeTest, ULN64 start);

// Transfers the last speed test made; tests count them.
extern ULONG qrnSpeedTransfers;
