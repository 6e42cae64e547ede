// SETBOOT: the IBM Boot Manager settings kept in the data sector of its
// partition (the sector after its first one).
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

// Fields of the data sector, little-endian.
constexpr ULONG QRN_BM_TIMEOUT   = 6;     // 2 bytes, ticks of 1/18 s; 0xFFFF none
constexpr ULONG QRN_BM_INDEX     = 8;     // default system
constexpr ULONG QRN_BM_MODE      = 9;     // 0 normal, 1 advanced
constexpr ULONG QRN_BM_DRIVE     = 10;    // forced boot drive letter, 0 none
constexpr ULONG QRN_BM_NAME8     = 20;    // + 12 x system: 8 characters
constexpr ULONG QRN_BM_NAME20    = 92;    // + 24 x system: 20 characters
constexpr ULONG QRN_BM_SYSTEMS   = 6;
constexpr ULONG QRN_BMSET_FIELDS = 232;

// The settings to write: the data sector's layout, 0xEE (0xEEEE for the
// timeout) in every field that is not to change.
struct QRNBMSET
{
  BYTE   sector[QRN_BMSET_FIELDS];
  USHORT disk;                            // 0xFFFF: every disk with a Boot Manager
  BOOL   reboot;
  char   question[512];
};

// The whole setboot command on the current parsed command.
ULONG setbCommand();

// Puts the name of the option into system slot index (an empty value
// clears it); FALSE when the user declined a name not on the menu.
BOOL  qrnFdskSetbName(QRNBMSET *set, ULONG index, ULONG option, char *question);
// Disk 0 or 0xFFFF: the Boot Manager's disk.  232 when it has none.
ULONG qrnFdskSetBootUpdate(USHORT disk, QRNBMSET *set, const char *question);
ULONG qrnFdskSetBootQuery(USHORT disk);
ULONG qrnFdskBmUpdate(BYTE *sector, ULONG phase, QRNCBINFO *cbi);
ULONG qrnFdskBmQuery(BYTE *sector, ULONG phase, QRNCBINFO *cbi);
// The fields of a data sector or a settings record (0xEE fields left out).
void  qrnFdskBmInfoDisplay(const BYTE *sector);
