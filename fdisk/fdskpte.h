// The back ends of the pte command (see fdskpte.cpp).  The dialog's exit
// state comes back in cbi->count (0, 101, 102, 316, 319 to 322) and the
// follow-up sector in cbi->dlgValue.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

// Sector callback on one MBR/EBR table sector (cbi->thisSn); cbi->multi
// adds a missing signature without asking.  The sector is written only
// when the dialog changed it and the user agreed.
ULONG qrnFdskPtEditMbr(BYTE *sectors, ULONG phase, QRNCBINFO *cbi);

// GPT entry cbi->entry of disk cbi->disknr: 0 written, 250 unchanged,
// cancelled or declined, 207 no such entry, else the write's result.
ULONG qrnFdskPtEditGpt(QRNCBINFO *cbi);
