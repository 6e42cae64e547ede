// HFS+ mode: the module state record and the functions its parts share.
#pragma once

#include "fs/hfs/hfs_ondisk.h"
#include "lib/ovtypes.h"

#include <ctime>

struct S_SPACE;
struct QRNPARTINFO;

struct QRNHFSANCHOR
{
  ULN64        sectors;           // blocks * sectPerBlock
  ULONG        blocks;
  ULONG        sectPerBlock;
  ULONG        blocksPerPage;     // blocks one bitmap page (one block) covers
  ULONG        autoParent;        // default parent selection of the leaf display
  S_HFS_SUPER *sup;               // 4096-byte buffer, the header in its first 512 bytes
  ULONG        bmChunks;
  S_SPACE     *bmSpace;
  ULN64        bmSectors;         // sectors the bitmap covers; 0 no bitmap
  ULONG        bmPage;
  ULN64        bmDirty;
  BYTE        *bmBuf;
  ULONG        catChunks;
  S_SPACE     *catSpace;
  ULONG        nodeSectors;
  ULONG        nodeSize;
  BYTE        *catHdr;            // catalog node 0, NULL without a catalog
};

extern QRNHFSANCHOR *hfs;

USHORT qrnHfsBps();
// Geometry from a header; FALSE when its block size is no whole number of
// sectors.
BOOL  qrnHfsGeometry(const S_HFS_SUPER *s);
// The node's LSN into the navigation slot, when the node has one.
void  qrnHfsNavTo(ULN64 *slot, ULONG node);
void  qrnHfsPrintForkdata(const char *label, ULONG flags, const S_HFS_FORK *fork);

// Volume header test of a 512-byte area.
BOOL  qrnHfsValidHeader(const BYTE *area);
BOOL  qrnHfsIsSuperBlock(const BYTE *sector);
// A heap copy of the header area (NULL when unreadable, or with validOnly
// when it holds no valid header).
BYTE *qrnHfsGetSuperBlock(const QRNPARTINFO *p, BOOL validOnly = FALSE);
BOOL  qrnHfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);
ULONG qrnHfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnHfsCatalogInit();

ULONG qrnHfsInit(const char *name);
ULONG qrnHfsClose(ULN64, ULN64, char *, void *);
ULONG qrnHfsAreaInit();
ULONG qrnHfsAreaClose(ULN64, ULN64, char *, void *);

// Identification and display
ULONG qrnHfsIdent(ULN64 lsn, ULN64, char *type, void *sector);
ULONG qrnHfsStype(ULN64, ULN64, char *type, void *text);
ULONG qrnHfsSectorContents(ULN64 psn, ULN64, char *type, void *sector);
ULONG qrnHfsDisplayLsnInfo(ULN64 lsn, ULN64 info, char *, void *);
void  qrnHfsSuperBlock(const S_HFS_SUPER *s, BOOL navigate);
void  qrnHfsNodeDescr(ULN64 lsn, const BYTE *node, BOOL navigate);

// Catalog nodes and records; HFS_NO_NODE stands for -1
constexpr ULONG HFS_NO_NODE = 0xFFFFFFFF;
ULN64 qrnHfsNode2Lsn(ULONG node);
ULONG qrnHfsLsn2Node(ULN64 lsn);
USHORT qrnHfsNodeRecords(const BYTE *node);
ULONG qrnHfsRecordOffset(ULONG index, const BYTE *node);
ULONG qrnHfsFreeBytes(const BYTE *node);
// A record whose key and data lie inside the node: TRUE with the key
// offset and the data offset; dataRoom is the data bytes before the
// offset table.
BOOL  qrnHfsRecord(const BYTE *node, ULONG index, ULONG *keyOfs, ULONG *dataOfs, ULONG *dataRoom);
BOOL  qrnHfsRecordIn(const BYTE *node, ULONG size, ULONG index, ULONG *keyOfs, ULONG *dataOfs, ULONG *dataRoom);
char *qrnHfsKeyNameIn(const BYTE *node, ULONG size, ULONG keyOfs, char *name);
short qrnHfsNodeIdx2Rec(const BYTE *node, ULONG index, const BYTE **data);
// The name of the key at keyOfs, "" when it does not fit in its key.
char *qrnHfsKeyName(const BYTE *node, ULONG keyOfs, char *name);
char *qrnHfsThreadName(const BYTE *node, ULONG index, char *name);
// The same names as the terminal shows them (HFS_NAME_TEXT bytes).
constexpr size_t HFS_NAME_TEXT = 255 * 4 + 3;
char *qrnHfsKeyNameText(const BYTE *node, ULONG keyOfs, char *text, size_t size);
char *qrnHfsThreadNameText(const BYTE *node, ULONG index, char *text, size_t size);
// The thread's name as stored (decomposed as HFS+ keeps it) in UTF-8, for
// saves and the paths they use: HFS_NAME_UTF8 bytes.
constexpr ULONG HFS_NAME_UTF8 = 1024;
char *qrnHfsThreadNameUtf8(const BYTE *node, ULONG index, char *name);
ULONG qrnHfsReadChkCatNode(ULN64 lsn, BYTE *type, BYTE **node);
// Drops the catalog nodes kept from earlier reads.
void  qrnHfsForgetNodes();
int   qrnHfsCatalogKeyCompare(const BYTE *key, ULONG parent, const char *name);
ULONG qrnHfsSearchCatalog(ULONG parent, const char *name, ULONG *index, BYTE **node);
ULONG qrnHfsFindPath(ULN64 loud, ULN64, char *path, void *data);
ULONG qrnHfsLsnInfo2CnId(ULN64 lsn, ULONG index);
// name (when given) in the display's form, or with utf8 as stored in UTF-8
// (HFS_NAME_UTF8 bytes).
ULONG qrnHfsCnId2Parent(ULONG cnid, ULONG *parent, char *name, BOOL *folder, BOOL utf8 = FALSE);
// With tell, a loop in the chain of parents is told once per command; the
// callers that compose a line around the path leave it FALSE.
ULONG qrnHfsLsnInfo2Path(ULN64 lsn, ULONG index, char *path, BOOL tell = FALSE);
ULONG qrnHfsResolveSymLink(ULN64 lsn, char *text);
ULONG qrnHfsRootNode();
ULONG qrnHfsFirstLeaf();
ULONG qrnHfsTotalNodes();

// Files and browsing
ULONG qrnHfsGetAllocSpace(ULN64 lsn, ULN64 info, char *, void *data);
ULONG qrnHfsFileInfo(ULN64 lsn, ULN64 info, char *select, void *lead);
ULONG qrnHfsFileSaveAs(ULN64 lsn, ULN64 info, char *path, void *data);
ULONG qrnHfsMakeBrowseList(ULN64 lsn, ULN64 info, char *, void *);
char *qrnHfsTime2str(const BYTE *date, char *text);
time_t qrnHfsFileTime2t(const BYTE *date);

// Allocation and the lookup table
ULONG qrnHfsCl2Lsn(ULN64 block, ULN64, char *, void *);
ULONG qrnHfsLsn2Cl(ULN64 lsn, ULN64, char *, void *);
ULONG qrnHfsFork2Space(const S_HFS_FORK *fork, ULONG *chunks, S_SPACE **space);
// TRUE when the fork's eight extents hold fewer blocks than the fork has.
BOOL  qrnHfsForkIncomplete(const S_HFS_FORK *fork);
ULONG qrnHfsAllocated(ULN64 lsn, ULN64, char *, void *);
ULONG qrnHfsBitmapCache(ULONG block, ULONG *position);
ULONG qrnHfsBitmapFlush(BOOL release);
ULONG qrnHfsBitMapInit();
ULONG qrnHfsAllocMap(ULN64, ULN64, char *text, void *);
ULONG qrnHfsSltBuild(ULN64, ULN64, char *, void *);
ULONG qrnHfsDispError(ULN64, ULN64, char *, void *);

// Commands and the label
ULONG qrnHfsCommand(ULN64, ULN64, char *, void *);
ULONG qrnHfsNodeSetLabel(ULONG node, ULONG depth, const char *oldLabel, const char *newLabel);
void  qrnNodeChangeName(BYTE *node, ULONG offset, const char *name);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnHfsProbeRegister();
