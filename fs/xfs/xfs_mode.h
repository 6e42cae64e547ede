// XFS mode: the primary superblock shown and named, its label written.
#pragma once

#include "fs/xfs/xfs_ondisk.h"
#include "lib/ovtypes.h"

#pragma pack(push, 1)
struct QRNXFSANCHOR
{
  ULN64    sectors;             // blocks * sectsPerBlock
  ULN64    blocks;              // data blocks from the superblock
  ULONG    sectsPerBlock;
  S_XFSUP *sup;                 // one sector: the primary superblock
  BOOL     found;               // set-up found the superblock: only then it is written
};
#pragma pack(pop)

extern QRNXFSANCHOR *xfs;

ULONG qrnXfsInit(const char *name);
ULONG qrnXfsClose(ULN64, ULN64, char *, void *);
ULONG qrnXfsWords(const char *word);         // the words past "?" and SUPER

// TRUE when the sector starts with "XFSB".
BOOL  qrnXfsIsSuperBlock(const BYTE *sector);

// The superblock display; total size and blocks from the module state.
void  qrnXfsSuperBlock(const BYTE *sector);
ULONG qrnXfsDisplaySuperBlock(const BYTE *sector);

// The primary superblock written back from the module's buffer, its CRC
// renewed on version 5: 0, 219 without write access, else the write code.
ULONG qrnXfsWriteSuperBlocks();

struct QRNPARTINFO;

// FALSE when the partition holds XFS: name, label and UUID filled in.
BOOL  qrnXfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnXfsProbeRegister();
