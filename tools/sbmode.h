// The modes that show little more than a superblock (swap, dump, XFS,
// ReiserFS, APFS, the auxiliary mode) share their set-up, the "?" and
// SUPER words and the handlers for the superblock's own sector type: each
// fills one record with its texts and functions, and the generic handlers
// below work from the record of the mode that is installed.
#pragma once

#include "lib/ovtypes.h"
#include "store/anchor.h"

struct QRNSBMODE
{
  ULONG              fsMode;
  const char       **help;            // the "?" text, also the anchor's mode help
  const char        *types;           // the mode's own sector-type letters
  const char        *typeText;        // the superblock's type text; nullptr: no 's' type
  const char        *superCmd;        // SUPER's command, one %llx for the LSN; nullptr: no SUPER
  ULN64            (*superLsn)();     // nullptr: LSN 0
  BOOL             (*isSuper)(const BYTE *sector);
  ULONG            (*display)(const BYTE *sector);  // the 's' display's result
  ULN64            (*sltEnd)();       // the volume's last sector plus one, for the lookup table
  ULONG            (*command)(const char *word);  // the mode's own words; nullptr: none
};

// Empties the handler table, copies the mode's handlers into it and sets
// the anchor's mode fields; the record stays in use until the next install.
void  qrnSbModeInstall(const QRNSBMODE *mode, const QRNFSHANDLERS *handlers, void *record, ULN64 rootSn);

ULONG qrnSbModeCommand(ULN64, ULN64, char *, void *);
ULONG qrnSbModeIdent(ULN64, ULN64, char *type, void *sector);
ULONG qrnSbModeStype(ULN64, ULN64, char *type, void *text);
ULONG qrnSbModeDispl(ULN64, ULN64, char *type, void *sector);
ULONG qrnSbModeSltBuild(ULN64, ULN64, char *, void *);
ULONG qrnSbModeDispError(ULN64, ULN64, char *, void *);
