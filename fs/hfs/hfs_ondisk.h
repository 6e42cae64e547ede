// HFS+ on-disk records as the module relies on them.  Every value is
// big-endian: buffers keep the bytes as read, and each field is converted
// where it is used, so a changed node goes back to disk in disk order.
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
  BYTE startBlock[4];     //  0
  BYTE blockCount[4];     //  4
};
static_assert(sizeof(S_HFS_EXTENT) == 8);

//  0 logical size | 8 clump | 12 total blocks | 16 eight extents
struct S_HFS_FORK
{
  BYTE         logicalSize[8];   //  0
  BYTE         clumpSize[4];     //  8
  BYTE         totalBlocks[4];   // 12
  S_HFS_EXTENT extents[8];       // 16
};
static_assert(sizeof(S_HFS_FORK) == 80);

// Volume header, at byte 1024 of the volume:
//   0 signature "H+" "HX" "BD" | 2 version | 4 attributes | 8 last mounted by
//  16 created | 20 modified | 24 backup | 28 checked | 32 files | 36 folders
//  40 block size | 44 total blocks | 48 free blocks | 64 next CnID
// 112 allocation | 192 extents | 272 catalog | 352 attributes | 432 startup
struct S_HFS_SUPER
{
  char       signature[2];       //   0
  BYTE       version[2];         //   2
  BYTE       attributes[4];      //   4
  char       lastMountedBy[4];   //   8
  BYTE       journalInfo[4];     //  12
  BYTE       createDate[4];      //  16
  BYTE       modifyDate[4];      //  20
  BYTE       backupDate[4];      //  24
  BYTE       checkedDate[4];     //  28
  BYTE       fileCount[4];       //  32
  BYTE       folderCount[4];     //  36
  BYTE       blockSize[4];       //  40
  BYTE       totalBlocks[4];     //  44
  BYTE       freeBlocks[4];      //  48
  BYTE       nextAllocation[4];  //  52
  BYTE       rsrcClump[4];       //  56
  BYTE       dataClump[4];       //  60
  BYTE       nextCatalogId[4];   //  64
  BYTE       writeCount[4];      //  68
  BYTE       encodings[8];       //  72
  BYTE       finderInfo[32];     //  80
  S_HFS_FORK allocationFile;     // 112
  S_HFS_FORK extentsFile;        // 192
  S_HFS_FORK catalogFile;        // 272
  S_HFS_FORK attributesFile;     // 352
  S_HFS_FORK startupFile;        // 432
};
static_assert(sizeof(S_HFS_SUPER) == 512);

// Node descriptor at the start of every B-tree node:
//   0 forward link | 4 backward link | 8 kind | 9 height | 10 records
struct S_HFS_NODE
{
  BYTE fLink[4];          //  0
  BYTE bLink[4];          //  4
  signed char kind;       //  8  -1 leaf, 0 index, 1 header, 2 map
  BYTE height;            //  9
  BYTE numRecords[2];     // 10
  BYTE reserved[2];       // 12
};
static_assert(sizeof(S_HFS_NODE) == 14);

// Header record, record 0 of node 0 (offsets in the node):
//  14 depth | 16 root | 20 leaf records | 24 first leaf | 28 last leaf
//  32 node size | 36 total nodes | 40 free nodes | 51 compare type | 52 attributes
struct S_HFS_BTHDR
{
  BYTE treeDepth[2];      // 14
  BYTE rootNode[4];       // 16
  BYTE leafRecords[4];    // 20
  BYTE firstLeaf[4];      // 24
  BYTE lastLeaf[4];       // 28
  BYTE nodeSize[2];       // 32
  BYTE maxKeyLength[2];   // 34
  BYTE totalNodes[4];     // 36
  BYTE freeNodes[4];      // 40
  BYTE reserved1[2];      // 44
  BYTE clumpSize[4];      // 46
  BYTE btreeType;         // 50
  BYTE keyCompareType;    // 51
  BYTE attributes[4];     // 52
};
static_assert(sizeof(S_HFS_BTHDR) == 42);

// Catalog key: 0 key length (not counting itself) | 2 parent CnID | 6 name
// (u16 count, then UTF-16 big-endian characters)
struct S_HFS_CATKEY
{
  BYTE keyLength[2];      //  0
  BYTE parentId[4];       //  2
  BYTE nameLength[2];     //  6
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
