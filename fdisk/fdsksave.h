// Partition-information save files ("psave"): every sector that describes
// a disk's partitioning (MBR, EBRs, LVM sectors, GPT headers and arrays,
// the partitions' boot records) in one file per disk, written back by the
// restore.  A 512-byte header, then groups of a 256-byte descriptor and
// its sectors until the end of the file; all numbers little-endian.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "store/psavehdr.h"

struct QRNPARTINFO;

#pragma pack(push, 1)
struct QRNPSAVE
{
  QRN_LE32 psn32;                 // low 32 bits of the first PSN
  QRN_LE32 count;                 // sectors that follow the descriptor
  BYTE     type;                  // sector-type letter
  BYTE     has64;                 // 1: psn64 is valid
  QRN_LE16 zero;
  QRN_LE32 mark;                  // QRN_PS_DESCR_MARK
  char     typeText[32];          // "%16.16sPSN = 0x%8.8x", not terminated
  BYTE     part[QRN_PART_PREFIX]; // 'L' and 'b': the partition record's prefix
  QRN_LE64 psn64;
  char     psnText[32];           // "PSN (64bit) = 0x%16.16llx", not terminated
};
#pragma pack(pop)
static_assert(sizeof(QRNPSAVE) == 256);

// Writes "<base>.pd<disk>"; 0, 2 when the file cannot be created, or the
// failing step's result.
ULONG qrnSavePartInfo(USHORT disk, const char *base, const char *descr);
ULONG qrnFdskPsaveSect(BYTE *sector, ULONG phase, QRNCBINFO *cbi);
ULONG qrnFdskPsaveBoot(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
ULONG qrnFdskPsaveGptInfo(QRNCBINFO *cbi);
ULONG qrnFdskPsaveGptSect(QRNCBINFO *cbi);

// Writes (or with -l lists) the groups of a save file onto the disk; a
// name without "." gets ".pd<disk>".  types selects by letter ("" or "*"
// all).  2 for a missing file, 246 for one that is not a save file.
ULONG qrnRestorePartInfo(USHORT disk, const char *file, const char *types);
ULONG qrnRestorePsaveD(BYTE *sectors, BYTE *descriptor, QRNCBINFO *cbi);
