// APFS container mode: objects recognised by magic or checksum, the
// container, volume and space-manager displays and the block scan.
#pragma once

#include "fs/apfs/apfs_ondisk.h"
#include "lib/ovtypes.h"

struct QRNAPFSANCHOR
{
  ULN64  sectors;             // blocks * sectPerBlock
  ULN64  blocks;
  ULONG  blockSize;           // a power of two, 4096 to 65536
  ULONG  sectPerBlock;
  BYTE  *blockBuf;            // block 0 in the mode, one sector in an area; NULL when not set up
};

extern QRNAPFSANCHOR *apfs;

// Fletcher-64 over count little-endian 32-bit words, continuing from init.
ULN64 qrnApfsFletcher64(const ULONG *words, ULONG count, ULN64 init);

// TRUE when the block's stored checksum is valid for its size bytes.
BOOL  qrnApfsValidBlock(const BYTE *block, ULONG size);

char  qrnApfsBlock2SecType(ULONG type);
const char *qrnApfsTypeName(ULONG type);
char *qrnApfsTime2str(ULN64 time, int decimals, char *text);

BOOL  qrnApfsIsSuperBlock(const BYTE *sector);

// Geometry from a container superblock, or the defaults (with the message)
// when there is none or its block size is not usable.
void  qrnApfsGeometry(const BYTE *sector, BOOL found);

ULONG qrnApfsInit(const char *name);
ULONG qrnApfsClose(ULN64, ULN64, char *, void *);
ULONG qrnApfsWords(const char *word);        // the words past "?" and SUPER
ULONG qrnApfsIdent(ULN64 lsn, ULN64, char *type, void *sector);
ULONG qrnApfsStype(ULN64, ULN64, char *type, void *text);
ULONG qrnApfsBlockAtPsn(ULN64 psn, ULN64, char *type, void *);
ULONG qrnApfsBlockContents(char type, const BYTE *block);
void  qrnApfsBlockHeader(const BYTE *block);
ULONG qrnApfsDisplaySuperBlock(const BYTE *block);
ULONG qrnApfsCl2Lsn(ULN64 block, ULN64, char *, void *);

ULONG qrnApfsAreaInit();
ULONG qrnApfsAreaClose(ULN64, ULN64, char *, void *);

struct QRNPARTINFO;

// FALSE when the sector is a container superblock: the name becomes "APFS".
BOOL  qrnApfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnApfsProbeRegister();
