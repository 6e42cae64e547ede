// The LVM dialog, which FDISK opens through store/uicalls.h; its results
// and exit states are FDISK's (fdisk/fdsklvm.h).
#pragma once

#include "fdisk/fdsklvm.h"
#include "lib/ovtypes.h"

struct QRNCBINFO;

ULONG qrnFdskLvmSetDialog(QRNCBINFO *cbi, BYTE *dlat, S_LVPART *entry);

// Help texts of the dialog, registered at start-up.
void  qrnFdskLvmInitHelp();
