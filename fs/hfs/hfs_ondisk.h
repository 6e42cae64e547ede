// HFS+ on-disk records as the module relies on them.  Every value is
// big-endian: buffers keep the bytes as read, and each field converts on
// access, so a changed node goes back to disk in disk order.
#pragma once

#include "lib/ondisk.h"
#include "lib/ovtypes.h"

#include <cstddef>

inline void hfsPut16(void *p, USHORT v)
{
  BYTE *b = (BYTE *)p;

  b[0] = (BYTE)(v >> 8);
  b[1] = (BYTE)v;
}

#pragma pack(push, 1)

//  0 start block, 4 block count
struct S_HFS_EXTENT
{
  QRN_BE32 startBlock; //  0
  QRN_BE32 blockCount; //  4
};
static_assert(sizeof(S_HFS_EXTENT) == 8);

//  0 logical size | 8 clump | 12 total blocks | 16 eight extents
struct S_HFS_FORK
{
  QRN_BE64     logicalSize; //  0
  QRN_BE32     clumpSize;   //  8
  QRN_BE32     totalBlocks; // 12
  S_HFS_EXTENT extents[8];  // 16
};
static_assert(sizeof(S_HFS_FORK) == 80);

// Volume header, at byte 1024 of the volume:
//   0 signature "H+" "HX" "BD" | 2 version | 4 attributes | 8 last mounted by
//  16 created | 20 modified | 24 backup | 28 checked | 32 files | 36 folders
//  40 block size | 44 total blocks | 48 free blocks | 64 next CnID
// 112 allocation | 192 extents | 272 catalog | 352 attributes | 432 startup
struct S_HFS_SUPER
{
  char       signature[2];     //   0
  QRN_BE16   version;          //   2
  QRN_BE32   attributes;       //   4
  char       lastMountedBy[4]; //   8
  QRN_BE32   journalInfo;      //  12
  QRN_BE32   createDate;       //  16
  QRN_BE32   modifyDate;       //  20
  QRN_BE32   backupDate;       //  24
  QRN_BE32   checkedDate;      //  28
  QRN_BE32   fileCount;        //  32
  QRN_BE32   folderCount;      //  36
  QRN_BE32   blockSize;        //  40
  QRN_BE32   totalBlocks;      //  44
  QRN_BE32   freeBlocks;       //  48
  QRN_BE32   nextAllocation;   //  52
  QRN_BE32   rsrcClump;        //  56
  QRN_BE32   dataClump;        //  60
  QRN_BE32   nextCatalogId;    //  64
  QRN_BE32   writeCount;       //  68
  BYTE       encodings[8];     //  72
  BYTE       finderInfo[32];   //  80
  S_HFS_FORK allocationFile;   // 112
  S_HFS_FORK extentsFile;      // 192
  S_HFS_FORK catalogFile;      // 272
  S_HFS_FORK attributesFile;   // 352
  S_HFS_FORK startupFile;      // 432
};
static_assert(sizeof(S_HFS_SUPER) == 512);

// Node descriptor at the start of every B-tree node:
//   0 forward link | 4 backward link | 8 kind | 9 height | 10 records
struct S_HFS_NODE
{
  QRN_BE32    fLink;       //  0
  QRN_BE32    bLink;       //  4
  signed char kind;        //  8  -1 leaf, 0 index, 1 header, 2 map
  BYTE        height;      //  9
  QRN_BE16    numRecords;  // 10
  BYTE        reserved[2]; // 12
};
static_assert(sizeof(S_HFS_NODE) == 14);

// Header record, record 0 of node 0 (offsets in the node):
//  14 depth | 16 root | 20 leaf records | 24 first leaf | 28 last leaf
//  32 node size | 36 total nodes | 40 free nodes | 51 compare type | 52 attributes
struct S_HFS_BTHDR
{
  QRN_BE16 treeDepth;      // 14
  QRN_BE32 rootNode;       // 16
  QRN_BE32 leafRecords;    // 20
  QRN_BE32 firstLeaf;      // 24
  QRN_BE32 lastLeaf;       // 28
  QRN_BE16 nodeSize;       // 32
  QRN_BE16 maxKeyLength;   // 34
  QRN_BE32 totalNodes;     // 36
  QRN_BE32 freeNodes;      // 40
  BYTE     reserved1[2];   // 44
  QRN_BE32 clumpSize;      // 46
  BYTE     btreeType;      // 50
  BYTE     keyCompareType; // 51
  QRN_BE32 attributes;     // 52
};
static_assert(sizeof(S_HFS_BTHDR) == 42);

// The header record of a B-tree's node 0, right after its descriptor.
inline const S_HFS_BTHDR *hfsBtHeader(const BYTE *node) { return (const S_HFS_BTHDR *)(node + sizeof(S_HFS_NODE)); }

// Catalog key: 0 key length (not counting itself) | 2 parent CnID | 6 name
// (u16 count, then UTF-16 big-endian characters)
struct S_HFS_CATKEY
{
  QRN_BE16 keyLength;  //  0
  QRN_BE32 parentId;   //  2
  QRN_BE16 nameLength; //  6
};
static_assert(sizeof(S_HFS_CATKEY) == 8);

#pragma pack(pop)

// Catalog record data, offsets after the key
constexpr ULONG HFS_REC_CNID     = 8;     // folder and file records
constexpr ULONG HFS_REC_CREATED  = 12;
constexpr ULONG HFS_REC_MODIFIED = 16;
constexpr ULONG HFS_REC_ACCESSED = 24;
constexpr ULONG HFS_REC_MODE     = 42;
constexpr ULONG HFS_REC_TYPE     = 48;
constexpr ULONG HFS_REC_CREATOR  = 52;
constexpr ULONG HFS_REC_DATAFORK = 88;
constexpr ULONG HFS_REC_RSRCFORK = 168;
constexpr ULONG HFS_FOLDER_SIZE  = 88;
constexpr ULONG HFS_FILE_SIZE    = 248;
constexpr ULONG HFS_THR_PARENT   = 4;     // thread records
constexpr ULONG HFS_THR_NAME     = 8;

constexpr ULONG HFS_ROOT_CNID    = 2;     // the root folder's catalog node id

constexpr short HFS_FOLDER        = 1;
constexpr short HFS_FILE          = 2;
constexpr short HFS_FOLDER_THREAD = 3;
constexpr short HFS_FILE_THREAD   = 4;

constexpr ULONG HFS_SUPER_OFFSET  = 1024;
constexpr BYTE  HFS_CMP_FOLDING   = 0xCF;
constexpr ULONG HFS_EPOCH_DIFF    = 2082844800U;   // 1904-01-01 to 1970-01-01 in seconds

// Sector types
constexpr BYTE ST_HFS_SUPER    = 's';
constexpr BYTE ST_HFS_BOOTSUP  = 'S';
constexpr BYTE ST_HFS_STARTUP  = 0xC2;
constexpr BYTE ST_HFS_BITMAP   = 0xCD;
constexpr BYTE ST_HFS_EXTENTS  = 0xC5;
constexpr BYTE ST_HFS_ATTRIB   = 0xC1;
constexpr BYTE ST_HFS_UNUSED   = 0xE3;
constexpr BYTE ST_HFS_INDEX    = 0xE9;
constexpr BYTE ST_HFS_LEAF     = 0xE6;
constexpr BYTE ST_HFS_MAP      = 0xED;
constexpr BYTE ST_HFS_HEADER   = 0xC6;
