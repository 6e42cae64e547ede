// EXT2/3/4 mode: set-up with the descriptor sums and the clean/dirty
// check, identification, the superblock and block-group displays.
#pragma once

#include "fs/ext/ext_ondisk.h"
#include "lib/ovtypes.h"

#include <vector>

struct S_SPACE;
struct QRNISPACE;

// Name cache entry: the directory the inode was found in and its first name.
struct QRNEXTINAME
{
  ULONG parent;
  char *name;
};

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
  BYTE        *inoBitmap;       // one block
  ULONG        inoGroup;        // group held in inoBitmap, 0xFFFFFFFF none
  QRNEXTINAME *names;           // maxInode + 1 entries, or null
  ULONG        dirChunks;       // data space of the directory inode shown last
  S_SPACE     *dirSpace;
  ULONG        clusterRatio;    // blocks per bitmap bit: 1, or a bigalloc cluster's blocks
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

// The bitmap's unit of allocation (a cluster with bigalloc, else a block):
// the unit a block lies in, and the units the group count and the map use.
inline ULN64 qrnExtBlock2Unit(ULN64 block)
{
  return (ext->clusterRatio > 1) ? block / ext->clusterRatio : block;
}

inline ULONG qrnExtUnitsPerGroup()
{
  return (ext->clusterRatio > 1) ? ext->perGroup / ext->clusterRatio : ext->perGroup;
}

// The block holding the primary superblock: the first data block, but 1
// with 1 KiB blocks also where bigalloc makes the first data block 0.
inline ULN64 qrnExtSuperBlockBlock()
{
  ULN64 at = EXT_SUPER_OFFSET / ext->blockSize;

  return (ext->firstData > at) ? ext->firstData : at;
}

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

// Allocation from the block and inode bitmaps; nothing here writes a bit.
ULONG qrnExtAllocated(ULN64 lsn, ULN64, char *, void *);
ULONG qrnExtCl2Lsn(ULN64 block, ULN64, char *, void *);
ULONG qrnExtLsn2Cl(ULN64 lsn, ULN64, char *, void *);
ULONG qrnExtAllocMap(ULN64, ULN64, char *options, void *);
ULONG qrnExtAreaInit();
ULONG qrnExtAreaClose(ULN64, ULN64, char *, void *);
// 1 allocated, 0 free; byteIndex (or null) receives the bitmap byte.
ULONG qrnExtBlkBitmapCache(ULN64 block, LLONG *byteIndex);
ULONG qrnExtInoBitmapCache(ULONG inode);
ULONG qrnExtBlkBitMapInit();
ULONG qrnExtInoBitMapInit();
ULONG qrnExtBlkBitmapFlush(BOOL release);
ULONG qrnExtInoBitmapFlush(BOOL release);
// 0, 207 when failing sectors were found, 245 without a usable bitmap.
ULONG qrnExtSpaceCheckAlloc(ULONG chunks, const S_SPACE *space, BOOL expectFree, const char *options,
                            ULN64 *total, ULN64 *failing, ULN64 *first);
ULONG qrnExtInodeCheckAlloc(const S_EXT_INODE *inode, const char *options, ULN64 *size, ULN64 *total,
                            ULN64 *failing, ULN64 *first, ULONG number);

// Inodes: locations, reading, names and paths.
//
// The info of a list entry: 0x8000 marks an inode, the low bits hold its
// index in the sector and the bits between say which of a file's names
// (hard links) the entry stands for, 0 being the one the name cache holds.
// A directory has one name, so its pair stays that of the inode.
constexpr ULONG EXT_INFO_INODE      = 0x8000;
constexpr ULONG EXT_INFO_INDEX      = 0x003F;
constexpr ULONG EXT_INFO_LINK_SHIFT = 6;
constexpr ULONG EXT_INFO_LINK_MAX   = 0x1FF;

inline ULONG qrnExtInfoIndex(ULN64 info)
{
  return (ULONG)(info & EXT_INFO_INDEX);
}

inline ULONG qrnExtInfoLink(ULN64 info)
{
  return (ULONG)((info >> EXT_INFO_LINK_SHIFT) & EXT_INFO_LINK_MAX);
}

ULN64 qrnExtInode2LsnIndex(ULONG inode, USHORT *index);
ULONG qrnExtLsnIndex2Inode(ULN64 lsn, ULN64 info);
// Called whenever the descriptor table changes.
void  qrnExtForgetInodeTables();
ULONG qrnExtGetInodeRecord(ULN64 lsn, ULONG index, S_EXT_INODE *inode);
ULONG qrnExtReadInode(ULONG inode, S_EXT_INODE *record);
ULN64 qrnExtInodeSize(const S_EXT_INODE *inode);
BOOL  qrnExtIsDir(const S_EXT_INODE *inode);
BOOL  qrnExtResolveInodeName(ULN64 lsn, ULONG index, const S_EXT_INODE *inode, ULONG *parent, char *name);
BOOL  qrnExtFindRootInode(ULONG inode, char *path, ULONG *root);
// The info for the entry name (of len bytes) of directory dir leading to
// inode; names the inode in the cache when it has no name yet.
ULONG qrnExtEntryInfo(ULONG dir, ULONG inode, const char *name, ULONG len, BOOL isDir, ULONG index);
// The parent and name of the entry a link number of qrnExtEntryInfo stands for.
BOOL  qrnExtLinkName(ULONG inode, ULONG link, ULONG *parent, char *name);
ULONG qrnExtFindPath(ULN64 loud, ULN64, char *path, void *data);
ULONG qrnExtFileInfo(ULN64 lsn, ULN64 info, char *select, void *lead);
ULONG qrnExtMakeBrowseList(ULN64 lsn, ULN64 info, char *, void *);
ULONG qrnExtQuickFindInodes(BOOL verbose, ULONG first, const char *filter, const char *part);

// File data: the data space and, when both are given, the two metadata spaces.
// The triple-indirect block, when one was walked, goes to triple.  The
// inode's number tells the resize inode, whose map has a form of its own.
ULONG qrnExtInodeData2Space(const S_EXT_INODE *inode, QRNISPACE *data, QRNISPACE *meta1, QRNISPACE *meta2,
                            ULN64 *triple = nullptr, ULONG number = 0);
ULN64 qrnExtBlockLsn(ULN64 block);
// Data held in the inode itself: with the inline-data flag the 60 bytes of
// i_block followed by the value of its system.data attribute, for a fast
// symbolic link its text.  FALSE for an inode whose i_block maps blocks.
BOOL  qrnExtInodeInline(const S_EXT_INODE *inode);
BOOL  qrnExtFastSymlink(const S_EXT_INODE *inode);
// rc_invalid_data, with i_block's bytes in data, where the attribute's
// value would lie outside the record.
ULONG qrnExtInlineData(ULN64 lsn, ULONG index, const S_EXT_INODE *inode, std::vector<BYTE> *data);
ULONG qrnExtAllocReadBlk(ULN64 block, ULONG count, BYTE **buffer);
ULONG qrnExtGetAllocSpace(ULN64 lsn, ULN64 info, char *, void *data);
ULONG qrnExtFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data);

// Lookup table and name cache.
ULONG qrnExtSltBuild(ULN64, ULN64, char *, void *);
ULONG qrnExtNpBuild(ULN64, ULN64, char *, void *);
void  qrnExtFreeNames();
// A copy of the len bytes of name for the name cache, NUL-ended; NULL
// without memory.  qrnExtFreeNames gives them all back.
char *qrnExtKeepName(const char *name, ULONG len);
// The names of hard links kept for list entries; they stay valid until the volume closes.
void  qrnExtForgetLinks();

// Displays.
ULONG qrnExtDisplayLsnInfo(ULN64 lsn, ULN64 info, char *, void *);
ULONG qrnExtReadDisplayInode(ULN64 lsn, ULN64 info);
ULONG qrnExtShowInodeRecord(const BYTE *sector, ULN64 lsn, ULONG index);
ULONG qrnExtShowDirectory(ULN64 lsn);
char *qrnExtTime2str(ULONG seconds, ULONG extra, char *buffer);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnExtProbeRegister();
