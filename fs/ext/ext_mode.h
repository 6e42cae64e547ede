// EXT2/3/4 mode: set-up with the descriptor sums and the clean/dirty
// check, identification, the superblock and block-group displays.
#pragma once

#include "fs/ext/ext_ondisk.h"
#include "lib/ovtypes.h"

#pragma pack(push, 1)
struct QRNEXTANCHOR
{
  ULN64        sectors;         // blocks * sectsPerBlock
  ULN64        blocks;
  ULONG        blockSize;
  ULONG        sectsPerBlock;
  S_EXT_SUPER *sup;             // 4096-byte buffer, the superblock at its start
  ULONG        gdSize;
  ULONG        groups;
  ULONG        gdtBlocks;
  BYTE        *gdTable;         // whole sectors, groups * gdSize bytes valid
  ULONG        blkGroup;        // group held in blkBitmap, 0xFFFFFFFF none
  BYTE        *blkBitmap;       // one block
  ULONG        sbCount;
  const ULONG *sbGroups;
  ULONG        gdtReserved;
  ULONG        itBlocks;
  ULONG        maxInode;
  ULONG        usedInodes;
  ULN64        freeSectors;
  ULONG        firstData;       // s_first_data_block
  ULONG        perGroup;        // blocks per group, 0 when unusable
  ULONG        inodeSize;       // 0 when inode addressing is off
  ULONG        backupBgs[2];    // sparse_super2 copy of s_backup_bgs
  BOOL         everyGroup;      // no sparse_super: every group holds a backup
};
#pragma pack(pop)

extern QRNEXTANCHOR *ext;
extern const ULONG   ext_sstable[37];

ULONG qrnExtInit(const char *name);
ULONG qrnExtClose(ULN64, ULN64, char *, void *);
ULONG qrnExtCommand(ULN64, ULN64, char *, void *);
ULONG qrnExtIdent(ULN64 lsn, ULN64 sninfo, char *type, void *sector);

// TRUE for magic 0xEF53, a state of at most 7 and a block size of 1, 2 or 4 KiB.
BOOL  qrnExtIsSuperBlock(const BYTE *sector);
BOOL  qrnExtIsBackupSuperBG(ULONG group);

// Allocated 4096-byte buffer holding the superblock at its start, or null.
struct QRNPARTINFO;
BYTE *qrnExtGetSuperBlock(const QRNPARTINFO *p);

// Bytes per sector of the default store, 512 when it gives none.
USHORT qrnExtBps();

// Geometry from the superblock in ext->sup; FALSE (defaults kept) when a
// field the arithmetic divides by is 0 or out of its range.
BOOL  qrnExtGeometry(USHORT bps);

// Descriptor i, or null past the table.
const S_EXT_GROUPDESC *qrnExtGroupDesc(ULONG group);
ULN64 qrnExtGdBlockBitmap(const S_EXT_GROUPDESC *d);
ULN64 qrnExtGdInodeBitmap(const S_EXT_GROUPDESC *d);
ULN64 qrnExtGdInodeTable(const S_EXT_GROUPDESC *d);
ULONG qrnExtGdFreeBlocks(const S_EXT_GROUPDESC *d);
ULONG qrnExtGdFreeInodes(const S_EXT_GROUPDESC *d);
ULONG qrnExtGdUsedDirs(const S_EXT_GROUPDESC *d);

// Flags: bit 0 summary, bit 1 table.
ULONG qrnExtGroupDescriptors(ULONG flags);

void  qrnExtSuperBlock(const BYTE *sector, BOOL navigation);
ULONG qrnExtDisplaySuperBlock(const BYTE *sector);

// Mode 0 silent, 1 one line, 2 full with the bitmap drawn.
ULONG qrnExtShowBgBitmap(ULONG group, int mode, ULN64 *bmUsed, ULN64 *gdUsed, ULN64 *diff);

// "EXT2", "EXT3" or "EXT4" from the feature flags.
const char *qrnExtFsName(const S_EXT_SUPER *s);

// FALSE when the partition holds EXT: name, label and UUID filled in.
BOOL  qrnExtFsIdentify(const BYTE *sectors, QRNPARTINFO *p);
