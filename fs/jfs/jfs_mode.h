// JFS mode: the module state, set-up and close, and the probes the disk
// model and the mode selection call without switching mode.
#pragma once

#include "fs/jfs/jfs_ondisk.h"
#include "lib/ovtypes.h"
#include "tools/sspace.h"

#pragma pack(push, 1)
// One inode map (aggregate or fileset 1).
struct QRNJFSIMAP
{
  ULONG    maxInodes;                   // inode numbers covered
  ULONG    usedInodes;
  ULONG    allocInodes;                 // inodes in allocated extents
  ULN64   *extLsn;                      // one LSN per inode extent, all ones = not allocated
  ULONG    chunks;                      // sector space of the map file
  S_SPACE *space;
};

// Name and parent of one fileset-1 inode.
struct QRNJFSINAME
{
  ULONG    parent;
  char    *name;
};

struct QRNJFSANCHOR
{
  ULN64        sectors;                 // sectors of the filesystem area
  ULN64        blocks;                  // sectors / sectsPerBlock
  ULN64        volBlocks;               // superblock aggregate size / sectsPerBlock
  ULONG        sectsPerBlock;
  S_JFSUP     *sup;                     // one sector: the primary superblock
  ULONG        inoStamp;                // inode stamp of this format
  ULONG        irs;                     // inode recovery signature, 0 = any
  QRNJFSIMAP   aggrImap;
  QRNJFSIMAP   fs1Imap;
  QRNJFSINAME *names;
  QRNISPACE    bmapSpace;
  ULN64        bmSectors;               // 0 = no block map
  ULN64        freeSectors;
  ULONG        dmapIndex;
  ULN64        dmapDirty;
  BYTE        *dmapBuf;
};
#pragma pack(pop)

extern QRNJFSANCHOR *jfs;

ULONG qrnJfsInit(const char *name);
ULONG qrnJfsClose(ULN64, ULN64, char *, void *);        // FsClose

// TRUE when the sector starts with the exact superblock signature "JFS".
BOOL  qrnJfsIsSuperBlock(const BYTE *sector);

// 's' for a superblock, 'U' for one with a damaged signature or header,
// 0 for anything else.
BYTE  qrnJfsSuperBlockKind(const BYTE *sector);

// The filesystem size from a boot record with the 0xAA55 signature (and,
// with needType, "JFS" at 0x36), else the store's size.
ULN64 qrnJfsBootSectors(const BYTE *boot, BOOL needType);

// TRUE when the block size of the superblock is one the module can work
// with: a power of two of at least the 512-byte physical block.
BOOL  qrnJfsUsableBlockSize(const S_JFSUP *sup);

// TRUE when the superblock passes the set-up's checks: a usable block size
// and an aggregate size the store holds.
BOOL  qrnJfsSuperSound(const S_JFSUP *sup, ULN64 storeSectors);

// Sectors (count) from sector 0 on; TRUE when sector 0x40 holds a
// superblock.  The label (11 bytes) is filled either way when given.
BOOL  qrnBootAreaIsJFS(const BYTE *sectors, ULONG count, char *label);

// One line "Boot code version : " with the verdict on the boot code.
ULONG qrnJfsBootSectorDetails(const BYTE *sector);

// The superblock shown for the sector list, navigation untouched.
ULONG qrnJfsDisplaySuperBlock(const BYTE *sector);

// The superblock display; with navigate the xtra link leads to the copy.
void  qrnJfsSuperBlock(const S_JFSUP *sup, BOOL navigate);
void  qrnJfsDisplayStatus(const char *lead, ULONG state);

struct QRNPARTINFO;

// FALSE when the partition holds JFS: name, label and UUID filled in.
BOOL  qrnJfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnJfsProbeRegister();
