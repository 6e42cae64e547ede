// FAT boot records as FORMAT and FIXBOOT build them, and the boot code
// that FAT2OS puts into the boot records of existing partitions.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;
struct QRNCBINFO;

// The boot-code images of fs/fat/bootcode/fatboot.asm: from offset 64 to
// the sector's end (FAT12/16), from offset 92 for FAT32.
extern const BYTE qrnFatBootFa33[448];
extern const BYTE qrnFatBootXorAx[448];
extern const BYTE qrnFatBootXorCx[448];
extern const BYTE qrnFatBootJmp70[448];
extern const BYTE qrnFatBootLdr[448];
extern const BYTE qrnFatBootF32[420];

// Description of an operating-system letter (text: at least 16 bytes):
// 0, or 231 with "Invalid OS code".
ULONG qrnMakeFatOsString(char letter, char *text);

// Jump, boot code and OEM name of the letter into a 512-byte sector; the
// OEM name is written for any letter.  FALSE when the letter has no code.
BOOL  qrnInsertFatBootCode(char letter, BYTE *sector);

// A new LSN 0 from the module record and the open partition.  Quiet: no
// question, only warnings (FORMAT).  Verbose: shows the sector and asks.
// label NULL or empty gives "QRN" and the serial in hexadecimal.
// 0, 208, 219, 250 or the write's result.
ULONG qrnFatMkBootRec(char letter, BOOL verbose, USHORT rootEntries, ULONG serial, const char *label);

// FAT2OS of FDISK mode: the boot code of an operating system into a FAT
// partition's boot record (partition-callback shape).
ULONG qrnFdskFat2Boot(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
