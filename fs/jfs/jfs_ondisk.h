// JFS on-disk records, limited to the fields the module reads, writes or
// shows.  Everything is little-endian; sector numbers count 512-byte
// sectors from the start of the aggregate.
#pragma once

#include "lib/ondisk.h"
#include "lib/ovtypes.h"

#include <cstdint>

// Fixed places in the aggregate, in 512-byte sectors.
constexpr ULN64 JFS_LSN_BOOT      = 0x00;
constexpr ULN64 JFS_LSN_SUPER1    = 0x40;
constexpr ULN64 JFS_LSN_AGGR_INO  = 0x58;   // + aggregate inode number
constexpr ULN64 JFS_LSN_AGGR_SELF = 0x59;   // aggregate inode 1, the aggregate inode map
constexpr ULN64 JFS_LSN_BADBLOCKS = 0x5C;   // aggregate inode 4
constexpr ULN64 JFS_LSN_FILESET1  = 0x68;   // aggregate inode 16, the fileset-1 inode map
constexpr ULN64 JFS_LSN_SUPER2    = 0x78;

constexpr ULONG JFS_INODE_EXTENT  = 32;     // inodes (sectors) per inode extent
constexpr ULONG JFS_IAG_EXTENTS   = 128;
constexpr ULONG JFS_IAG_INODES    = JFS_IAG_EXTENTS * JFS_INODE_EXTENT;
constexpr ULONG JFS_PAGE          = 4096;
constexpr ULONG JFS_DMAP_BLOCKS   = 8192;

constexpr ULONG JFS_RECOVERY_SIG  = 0xFF09DEC0;

#pragma pack(push, 1)

// Extent descriptor: a 24-bit length and a 40-bit block address.
struct S_PXD
{
  BYTE   len[3];                        // 000
  BYTE   addr1;                         // 003 high 8 bits of the address
  QRN_LE32 addr2;                       // 004 low 32 bits
};

inline ULN64 jfsPxdAddr(const S_PXD &p)  { return ((ULN64)p.addr1 << 32) | p.addr2; }
inline ULONG jfsPxdLen(const S_PXD &p)   { return (ULONG)p.len[0] | ((ULONG)p.len[1] << 8) | ((ULONG)p.len[2] << 16); }

// Data extent descriptor.
struct S_DXD
{
  BYTE   flag;                          // 000
  BYTE   rsrvd[3];                      // 001
  QRN_LE32 size;                        // 004 bytes
  S_PXD  loc;                           // 008
};

constexpr BYTE JFS_DXD_BTREE   = 0x80;
constexpr BYTE JFS_DXD_INLINE  = 0x40;
constexpr BYTE JFS_DXD_EXTENT  = 0x20;
constexpr BYTE JFS_DXD_FILE    = 0x10;
constexpr BYTE JFS_DXD_CORRUPT = 0x08;

struct JTIME
{
  QRN_LE32 seconds;                     // 000 since 1970-01-01 UTC
  QRN_LE32 nanoseconds;                 // 004
};

struct S_JFSUP
{
  char   signature[4];                  // 000 "JFS1"
  QRN_LE32 version;                     // 004 1 OS/2, 2 Linux
  QRN_LE64 aggrSize;                    // 008 sectors
  QRN_LE32 blockSize;                   // 010 bytes
  QRN_LE16 l2blockSize;                 // 014
  QRN_LE16 l2blockFactor;               // 016
  QRN_LE32 physBlockSize;               // 018 bytes
  QRN_LE16 l2physBlockSize;             // 01C
  QRN_LE16 pad1;                        // 01E
  QRN_LE32 agSize;                      // 020 blocks per allocation group
  QRN_LE32 flags;                       // 024
  QRN_LE32 state;                       // 028
  QRN_LE32 compress;                    // 02C
  S_PXD  ait2;                          // 030 secondary aggregate inode table
  S_PXD  aim2;                          // 038 secondary aggregate inode map
  QRN_LE32 logDev;                      // 040
  QRN_LE32 logSerial;                   // 044
  S_PXD  logPxd;                        // 048 inline log
  S_PXD  fsckPxd;                       // 050 fsck work area
  JTIME  lastUpdate;                    // 058
  QRN_LE32 fsckLogLen;                  // 060 blocks
  BYTE   fsckLog;                       // 064 0 none, 1 first, 2 second
  char   fpackName[11];                 // 065 classic volume name
  QRN_LE64 xSize;                       // 070
  S_PXD  xFsckPxd;                      // 078
  S_PXD  xLogPxd;                       // 080
  BYTE   uuid[16];                      // 088
  char   label[16];                     // 098
  BYTE   logUuid[16];                   // 0A8
};

constexpr ULONG JFS_STATE_CLEAN   = 0;
constexpr ULONG JFS_STATE_MOUNTED = 1;
constexpr ULONG JFS_STATE_DIRTY   = 2;
constexpr ULONG JFS_STATE_LOGREDO = 4;
constexpr ULONG JFS_STATE_EXTEND  = 8;

constexpr ULONG JFS_FL_AIX        = 0x80000000;
constexpr ULONG JFS_FL_OS2        = 0x40000000;
constexpr ULONG JFS_FL_DCE        = 0x20000000;
constexpr ULONG JFS_FL_UNICODE    = 0x00000001;
constexpr ULONG JFS_FL_GCOMMIT    = 0x00000100;
constexpr ULONG JFS_FL_LAZYCOMMIT = 0x00000200;
constexpr ULONG JFS_FL_TMPFS      = 0x00000400;
constexpr ULONG JFS_FL_INLINEMOVE = 0x00001000;
constexpr ULONG JFS_FL_BAD_SAIT   = 0x00010000;
constexpr ULONG JFS_FL_SPARSE     = 0x00020000;
constexpr ULONG JFS_FL_DASD_ON    = 0x00040000;
constexpr ULONG JFS_FL_DASD_PRIME = 0x00080000;
constexpr ULONG JFS_FL_DIR_INDEX  = 0x00200000;

// 32-byte directory slot in its three forms.
struct S_JDSLOT
{
  union                                 // 000
  {
    struct                              // 000
    {
      QRN_LE32 inode;                   // 000
      signed char next;                 // 004 continuation slot, -1 none
      BYTE   namlen;                    // 005
      QRN_LE16 name[11];                // 006
      QRN_LE32 index;                   // 01C directory-index number
    } leaf;
    struct                              // 000
    {
      S_PXD  child;                     // 000
      signed char next;                 // 008
      BYTE   namlen;                    // 009
      QRN_LE16 name[11];                // 00A
    } internal;
    struct                              // 000
    {
      signed char next;                 // 000
      signed char cnt;                  // 001
      QRN_LE16 name[15];                // 002
    } cont;
    BYTE   raw[32];                     // 000
  };
};

// Dtree root inside a directory inode, from offset 224.
struct S_DTROOT
{
  BYTE   dasd[16];                      // 000
  BYTE   flag;                          // 010
  BYTE   nextindex;                     // 011
  signed char freecnt;                  // 012
  signed char freelist;                 // 013
  QRN_LE32 idotdot;                     // 014 parent inode number
  BYTE   stbl[8];                       // 018 slot numbers counted from 1
  S_JDSLOT slot[8];                     // 020
};

// Xtree extent entry.
struct S_XAD
{
  BYTE   flag;                          // 000
  BYTE   rsrvd[2];                      // 001
  BYTE   off1;                          // 003 high 8 bits of the logical offset
  QRN_LE32 off2;                        // 004
  BYTE   len[3];                        // 008
  BYTE   addr1;                         // 00B
  QRN_LE32 addr2;                       // 00C
};

inline ULN64 jfsXadOffset(const S_XAD &x) { return ((ULN64)x.off1 << 32) | x.off2; }
inline ULN64 jfsXadAddr(const S_XAD &x)   { return ((ULN64)x.addr1 << 32) | x.addr2; }
inline ULONG jfsXadLen(const S_XAD &x)    { return (ULONG)x.len[0] | ((ULONG)x.len[1] << 8) | ((ULONG)x.len[2] << 16); }

// Xtree root inside a file inode, from offset 224.
struct S_XTROOT
{
  QRN_LE64 next;                        // 000
  QRN_LE64 prev;                        // 008
  BYTE   flag;                          // 010
  BYTE   rsrvd1;                        // 011
  QRN_LE16 nextindex;                   // 012 entries 0 and 1 are the header
  QRN_LE16 maxentry;                    // 014
  QRN_LE16 rsrvd2;                      // 016
  S_PXD  self;                          // 018
  S_XAD  xad[16];                       // 020
};

constexpr BYTE JFS_BT_ROOT      = 0x01;
constexpr BYTE JFS_BT_LEAF      = 0x02;
constexpr BYTE JFS_BT_INTERNAL  = 0x04;
constexpr BYTE JFS_BT_RIGHTMOST = 0x10;
constexpr BYTE JFS_BT_LEFTMOST  = 0x20;

struct S_JINODE
{
  QRN_LE32 inoStamp;                    // 000
  QRN_LE32 fileset;                     // 004 1 aggregate, 16 fileset 1
  QRN_LE32 number;                      // 008
  QRN_LE32 gen;                         // 00C
  S_PXD  ixpxd;                         // 010 the inode extent holding this inode
  QRN_LE64 size;                        // 018 bytes
  QRN_LE64 nblocks;                     // 020
  QRN_LE32 nlink;                       // 028
  QRN_LE32 uid;                         // 02C
  QRN_LE32 gid;                         // 030
  QRN_LE32 mode;                        // 034 POSIX low 16 bits, OS/2 attributes from bit 25
  JTIME  atime;                         // 038
  JTIME  ctime;                         // 040
  JTIME  mtime;                         // 048
  JTIME  otime;                         // 050 creation
  S_DXD  acl;                           // 058
  S_DXD  ea;                            // 068
  QRN_LE32 nextIndex;                   // 078
  QRN_LE32 aclType;                     // 07C
  union                                 // 080
  {
    BYTE   extension[96];               // 080
    struct                              // 080
    {
      QRN_LE32 signature;               // 080 JFS_RECOVERY_SIG
      QRN_LE32 parent;                  // 084
      char   name[88];                  // 088
    } recovery;
  };
  union                                 // 0E0
  {
    S_DTROOT dtroot;                    // 0E0
    S_XTROOT xtroot;                    // 0E0
    BYTE   btroot[288];                 // 0E0
  };
};

constexpr ULONG JFS_MODE_TYPE = 0xF000;
constexpr ULONG JFS_MODE_DIR  = 0x4000;

// Xtree page.
struct S_XTPAGE
{
  QRN_LE64 next;                        // 000
  QRN_LE64 prev;                        // 008
  BYTE   flag;                          // 010
  BYTE   rsrvd1;                        // 011
  QRN_LE16 nextindex;                   // 012
  QRN_LE16 maxentry;                    // 014
  QRN_LE16 rsrvd2;                      // 016
  S_PXD  self;                          // 018
  S_XAD  xad[254];                      // 020
};

// Dtree page: 32-byte slots, slot 0 is this header.
struct S_DTPAGE
{
  QRN_LE64 next;                        // 000
  QRN_LE64 prev;                        // 008
  BYTE   flag;                          // 010
  BYTE   nextindex;                     // 011
  signed char freecnt;                  // 012
  signed char freelist;                 // 013
  BYTE   maxslot;                       // 014
  BYTE   stblindex;                     // 015 slot holding the sorted entry table
  QRN_LE16 rsrvd;                       // 016
  S_PXD  self;                          // 018
  S_JDSLOT slot[127];                   // 020
};

// Inode allocation group, one page of an inode-map file.
struct S_IAG
{
  QRN_LE64 agStart;                     // 000 first block of the allocation group
  QRN_LE32 iagNum;                      // 008
  QRN_LE32 inoFreeFwd;                  // 00C
  QRN_LE32 inoFreeBack;                 // 010
  QRN_LE32 extFreeFwd;                  // 014
  QRN_LE32 extFreeBack;                 // 018
  QRN_LE32 iagFree;                     // 01C
  QRN_LE32 inoSmap[4];                  // 020
  QRN_LE32 extSmap[4];                  // 030 most significant bit first
  QRN_LE32 nfreeinos;                   // 040
  QRN_LE32 nfreeexts;                   // 044
  BYTE   pad[2048 - 72];                // 048
  QRN_LE32 wmap[128];                   // 800
  QRN_LE32 pmap[128];                   // A00
  S_PXD  inoext[128];                   // C00
};

// Block-map control page, page 0 of the block-map file.
struct S_BMAP
{
  QRN_LE64 mapSize;                     // 000 blocks covered
  QRN_LE64 nFree;                       // 008
};

// Dmap page, 8192 blocks; in a word the most significant bit is the lowest block.
struct S_DMAP
{
  QRN_LE32 nblocks;                     // 000
  QRN_LE32 nfree;                       // 004
  QRN_LE64 start;                       // 008
  BYTE   tree[2048 - 16];               // 010
  QRN_LE32 wmap[256];                   // 800
  QRN_LE32 pmap[256];                   // C00
};

#pragma pack(pop)

static_assert(sizeof(S_PXD) == 8);
static_assert(sizeof(S_DXD) == 16);
static_assert(sizeof(S_JFSUP) == 184);
static_assert(sizeof(S_JDSLOT) == 32);
static_assert(sizeof(S_DTROOT) == 288);
static_assert(sizeof(S_XTROOT) == 288);
static_assert(sizeof(S_JINODE) == 512);
static_assert(sizeof(S_XTPAGE) == JFS_PAGE);
static_assert(sizeof(S_DTPAGE) == JFS_PAGE);
static_assert(sizeof(S_IAG) == JFS_PAGE);
static_assert(sizeof(S_DMAP) == JFS_PAGE);

// Relative sector of dmap page d in the block-map file: the control page and
// the summary levels sit ahead of each run of dmaps.
inline ULN64 jfsDmapRsn(ULN64 d)
{
  return 8 * (d + d / 1024 + d / 1048576) + 32;
}
