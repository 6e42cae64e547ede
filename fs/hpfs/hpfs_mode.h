// The HPFS mode: its state record, the set-up and close of the analysis
// mode and of the FDISK allocation-map area, the sector identification and
// the superblock and spareblock displays.
#pragma once

#include "fs/hpfs/hpfs_ondisk.h"

constexpr ULONG HPFS_NONE = 0xFFFFFFFF;   // root or code-page sector not found yet

struct HPFSANCHOR
{
  ULONG   root;             // LSN of the root directory fnode
  ULONG   cpinfo;           // LSN of the code-page information sector
  ULONG   cpcount;          // its entry count
  BYTE   *super;            // one sector, S_SUPER
  BYTE   *spr;              // one sector, S_SPARE
  BYTE   *bmt;              // the bitmap table
  BYTE   *bmc;              // 4 sectors: one band bitmap, see bm_asn
  USHORT  cpvalue[32];      // code page of each volume-specific index
};

extern HPFSANCHOR  hpfs_anchor;
extern HPFSANCHOR *hpfs;
extern const char *hpfs_txt[];

// Set-up and close (hpfs_mode.cpp)
ULONG qrnHpfsInit(const char *name);
ULONG qrnHpfsClose(ULN64, ULN64, char *, void *);
ULONG qrnHpfsAreaInit();
ULONG qrnHpfsAreaClose(ULN64, ULN64, char *, void *);
ULONG qrnHpfsReadBmTable();
void  qrnHpfsCreateSuper(BYTE *super);
void  qrnHpfsSuper2Spare(const BYTE *super, BYTE *spare);
ULONG qrnHpfsSetCodePage();
BOOL  qrnHpfsIsSuperBlock(const BYTE *sector);
ULONG qrnHpfsDisplaySuperBlock(const BYTE *sector);

// Band bitmaps (hpfs_alloc.cpp): 1 in use, 0 free, 245 beyond the volume.
ULONG qrnHpfsAllocated(ULN64 lsn, ULN64, char *, void *);
BOOL  qrnInBitMapArea(ULONG lsn);
// Marks a sector allocated (set non-null) or free and writes its band's
// bitmap: 245 beyond the volume, 219 read-only, 0 without a bitmap table.
ULONG qrnHpfsSetAlloc(ULN64 lsn, ULN64, char *set, void *);
// Forgets the cached band bitmap; whenever bmc or bmt change.
void  qrnHpfsForgetBand();
// Drops the fnodes and directory blocks the walks keep.
void  qrnHpfsForgetNodes();

// The allocation map (hpfs_map.cpp); "@" one line without the legend.
ULONG qrnHpfsAllocMap(ULN64, ULN64, char *param, void *);
constexpr ULONG QRN_MAP_SECTORS = 512;    // longest bitmap area one map reads
// Shows a bitmap area as a map (flags 1 header, 2 footer); the used bits.
ULONG qrnHpfsMapSector(ULONG lsn, ULONG length, ULONG first, ULONG perBit, ULONG perChar, ULONG flags);
// Every band bitmap of the table: above level 5 in detail, else a line each.
void  qrnHpfsAllocBitmap(const BYTE *table, ULONG level);
void  qrnHpfsReadBitmap(ULONG level);

// The lookup-table build and its error texts (hpfs_slt.cpp); 207 before
// the root is known.
ULONG qrnHpfsSltBuild(ULN64, ULN64, char *, void *);
ULONG qrnHpfsDispError(ULN64 flags, ULN64, char *lead, void *);
ULONG qrnHpfsBitCount(ULONG value);

// Identification and display (hpfs_ident.cpp)
ULONG qrnHpfsIdent(ULN64 lsn, ULN64 sninfo, char *type, void *sector);
ULONG qrnHpfsStype(ULN64, ULN64, char *type, void *text);
ULONG qrnHpfsDispl(ULN64 psn, ULN64, char *type, void *sector);
void  qrnHpfsSuperSec(const BYTE *super, BOOL navigate);
void  qrnHpfsSpareSec(const BYTE *spare);
// Fnodes, allocation sectors and directory blocks (hpfs_show.cpp); 217
// for other types.
ULONG qrnHpfsShowStructure(ULONG lsn, BYTE type, BYTE *sector);
extern const char hpfsDirHeaderText[];
extern const char hpfsDirHeaderLine[];

// Fnode collections and the file searches (hpfs_find.cpp)
ULONG qrnHpfsDelFnodes2Space(BOOL deletedOnly, ULONG *count, struct S_SPACE **space);
ULONG qrnHpfsRefFnodes2Space(ULONG flag, ULONG *count, struct S_SPACE **space);
void  qrnHpfsFreeFindSpace();
ULONG qrnHpfsFileFind(const char *word, BOOL deleted);

// Resizing (hpfs_resize.cpp), the FsResizeFS handler: new size in
// sectors, the partition record.  252 for growth past the mapped bands.
ULONG qrnHpfsTruncate(ULN64 size, ULN64, char *, void *partition);

// Repair writes (hpfs_fix.cpp)
ULONG qrnHpfsWriteSuperSpare();
ULONG qrnHpfsExportBadList(ULN64 *list, ULONG capacity);
ULONG qrnHpfsImportBadList(const ULN64 *list);
// A new boot record from the template (hpfs_boot.cpp); 250 without partition
// and superblock size, or when declined.
ULONG qrnHpfsMkBootRec(const BYTE *super, const char *drive);

// Commands (hpfs_cmd.cpp)
// The directory band laid out again from the sector count (fixroot -r).
void  qrnHpfsLayoutDirBand(S_SUPER *s, ULONG root);
ULONG qrnHpfsCommand(ULN64, ULN64, char *, void *);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnHpfsProbeRegister();
