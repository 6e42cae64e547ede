// ReiserFS mode: the superblock shown and named, block allocation from
// the bitmap, label and UUID written.
#pragma once

#include "fs/reiser/rsr_ondisk.h"
#include "lib/ovtypes.h"

#pragma pack(push, 1)
struct QRNRSRANCHOR
{
  ULN64     sectors;            // blocks * sectsPerBlock; can pass 2^32
  ULONG     blocks;
  ULONG     sectsPerBlock;
  ULONG     bitsPerBlock;       // 0 while no superblock is known
  S_RSRSUP *sup;                // one sector: the superblock at LSN 128
  ULN64     bmDirty;
  int32_t   bmGroup;            // bitmap block held in bmBuffer, -1 none
  BYTE     *bmBuffer;           // NULL: no bitmap available
  BOOL      found;              // set-up found the superblock: only then it is written
};
#pragma pack(pop)

extern QRNRSRANCHOR *rsr;

ULONG qrnRsrInit(const char *name);
ULONG qrnRsrClose(ULN64, ULN64, char *, void *);
ULONG qrnRsrWords(const char *word);         // the words past "?" and SUPER

// LSN of the superblock: byte 65536 of the partition.
ULN64 qrnRsrSuperLsn();

// Geometry and the found flag back to their defaults.
void  qrnRsrResetState();

// TRUE when the sector holds "ReIsEr" at offset 52.
BOOL  qrnRsrIsSuperBlock(const BYTE *sector);

void  qrnRsrSuperBlock(const BYTE *sector);
ULONG qrnRsrDisplaySuperBlock(const BYTE *sector);

// Geometry from a superblock; FALSE (nothing set) for an unusable block size.
BOOL  qrnRsrGeometry(const S_RSRSUP *sup);

// Bitmap cache: 1 when the block is in use (also when its bitmap block
// cannot be read, byte index -1 then), 0 when free.
ULONG qrnRsrBitmapCache(ULN64 block, int32_t *byteIndex);
ULONG qrnRsrBitmapFlush(BOOL release);
ULONG qrnRsrBitMapInit();

ULONG qrnRsrAllocated(ULN64 lsn, ULN64, char *, void *);
ULONG qrnRsrAllocMap(ULN64, ULN64, char *param, void *);
ULONG qrnRsrCl2Lsn(ULN64 block, ULN64, char *, void *);
ULONG qrnRsrLsn2Cl(ULN64 lsn, ULN64, char *, void *);

ULONG qrnRsrWriteSuperBlocks();

ULONG qrnRsrAreaInit();
ULONG qrnRsrAreaClose(ULN64, ULN64, char *, void *);

struct QRNPARTINFO;

// FALSE when the partition holds ReiserFS: name, label and UUID filled in.
BOOL  qrnRsrFsIdentify(const BYTE *sectors, QRNPARTINFO *p);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnRsrProbeRegister();
