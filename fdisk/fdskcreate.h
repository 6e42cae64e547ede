// The CR command and the callback that puts the new entry into its table
// sector; the usage and symbol tables it shows.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

struct QRNPARTINFO;

extern const char *cmd_create[];
extern const char *mbr_symbol[];
extern const char *gpt_symbol[];

// The whole CR command on the current parsed command: 0 (also after the
// usage), 217 with the open command set up, 231 invalid style or a range
// beyond 32 bits for an MBR-style table, 232 no fitting area, 252 type 00,
// no free entry or declined, else the failing step's result.
ULONG qrnFdskCmdCreate();

// Phase 0 asks cbi->string; phase 1 fills a free entry of the MBR or new
// EBR (and for a logical inserts the EBR record into the in-memory chain);
// phase 2 rewrites the chain, builds the GPT of a guard, clears the boot
// sector with -C.
ULONG qrnFdskCreate(QRNPARTINFO *area, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
