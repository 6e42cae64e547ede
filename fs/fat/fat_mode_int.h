// What Init shares with the FDISK map's area set-up, which lives in its
// own file so that a test may put its own area module in its place.
#pragma once

#include "fs/fat/fat_ondisk.h"

void  fatFreeWindows();
ULONG fatAllocWindows();                // 0 or 208, both windows freed
ULONG fatFlushWindows();                // result of the last flush
void  fatLayout(const S_BOOTR *br, BOOL fat32, USHORT fats);
void  fatRawClusters(BOOL warn);
void  fatMapClusters();
