// JFS on-disk records, limited to the fields the module reads, writes or
// shows.  Everything is little-endian; sector numbers count 512-byte
// sectors from the start of the aggregate.
#pragma once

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
  BYTE   len[3];
  BYTE   addr1;                         // high 8 bits of the address
  ULONG  addr2;                         // low 32 bits
};

inline ULN64 jfsPxdAddr(const S_PXD &p)  { return ((ULN64)p.addr1 << 32) | p.addr2; }
inline ULONG jfsPxdLen(const S_PXD &p)   { return (ULONG)p.len[0] | ((ULONG)p.len[1] << 8) | ((ULONG)p.len[2] << 16); }

// Data extent descriptor.
struct S_DXD
{
  BYTE   flag;
  BYTE   rsrvd[3];
  ULONG  size;                          // bytes
  S_PXD  loc;
};

constexpr BYTE JFS_DXD_BTREE   = 0x80;
constexpr BYTE JFS_DXD_INLINE  = 0x40;
constexpr BYTE JFS_DXD_EXTENT  = 0x20;
constexpr BYTE JFS_DXD_FILE    = 0x10;
constexpr BYTE JFS_DXD_CORRUPT = 0x08;

struct JTIME
{
  ULONG  seconds;                       // since 1970-01-01 UTC
  ULONG  nanoseconds;
};

struct S_JFSUP
{
  char   signature[4];                  // 000 "JFS1"
  ULONG  version;                       // 004 1 OS/2, 2 Linux
  ULN64  aggrSize;                      // 008 sectors
  ULONG  blockSize;                     // 010 bytes
  USHORT l2blockSize;                   // 014
  USHORT l2blockFactor;                 // 016
  ULONG  physBlockSize;                 // 018 bytes
  USHORT l2physBlockSize;               // 01C
  USHORT pad1;                          // 01E
  ULONG  agSize;                        // 020 blocks per allocation group
  ULONG  flags;                         // 024
  ULONG  state;                         // 028
  ULONG  compress;                      // 02C
  S_PXD  ait2;                          // 030 secondary aggregate inode table
  S_PXD  aim2;                          // 038 secondary aggregate inode map
  ULONG  logDev;                        // 040
  ULONG  logSerial;                     // 044
  S_PXD  logPxd;                        // 048 inline log
  S_PXD  fsckPxd;                       // 050 fsck work area
  JTIME  lastUpdate;                    // 058
  ULONG  fsckLogLen;                    // 060 blocks
  BYTE   fsckLog;                       // 064 0 none, 1 first, 2 second
  char   fpackName[11];                 // 065 classic volume name
  ULN64  xSize;                         // 070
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
  union
  {
    struct
    {
      ULONG  inode;
      signed char next;                 // continuation slot, -1 none
      BYTE   namlen;
      USHORT name[11];
      ULONG  index;                     // directory-index number
    } leaf;
    struct
    {
      S_PXD  child;
      signed char next;
      BYTE   namlen;
      USHORT name[11];
    } internal;
    struct
    {
      signed char next;
      signed char cnt;
      USHORT name[15];
    } cont;
    BYTE raw[32];
  };
};

// Dtree root inside a directory inode, from offset 224.
struct S_DTROOT
{
  BYTE   dasd[16];
  BYTE   flag;
  BYTE   nextindex;
  signed char freecnt;
  signed char freelist;
  ULONG  idotdot;                       // parent inode number
  BYTE   stbl[8];                       // slot numbers counted from 1
  S_JDSLOT slot[8];
};

// Xtree extent entry.
struct S_XAD
{
  BYTE   flag;
  BYTE   rsrvd[2];
  BYTE   off1;                          // high 8 bits of the logical offset
  ULONG  off2;
  BYTE   len[3];
  BYTE   addr1;
  ULONG  addr2;
};

inline ULN64 jfsXadOffset(const S_XAD &x) { return ((ULN64)x.off1 << 32) | x.off2; }
inline ULN64 jfsXadAddr(const S_XAD &x)   { return ((ULN64)x.addr1 << 32) | x.addr2; }
inline ULONG jfsXadLen(const S_XAD &x)    { return (ULONG)x.len[0] | ((ULONG)x.len[1] << 8) | ((ULONG)x.len[2] << 16); }

// Xtree root inside a file inode, from offset 224.
struct S_XTROOT
{
  ULN64  next;
  ULN64  prev;
  BYTE   flag;
  BYTE   rsrvd1;
  USHORT nextindex;                     // entries 0 and 1 are the header
  USHORT maxentry;
  USHORT rsrvd2;
  S_PXD  self;
  S_XAD  xad[16];
};

constexpr BYTE JFS_BT_ROOT      = 0x01;
constexpr BYTE JFS_BT_LEAF      = 0x02;
constexpr BYTE JFS_BT_INTERNAL  = 0x04;
constexpr BYTE JFS_BT_RIGHTMOST = 0x10;
constexpr BYTE JFS_BT_LEFTMOST  = 0x20;

struct S_JINODE
{
  ULONG  inoStamp;                      // 000
  ULONG  fileset;                       // 004 1 aggregate, 16 fileset 1
  ULONG  number;                        // 008
  ULONG  gen;                           // 00C
  S_PXD  ixpxd;                         // 010 the inode extent holding this inode
  ULN64  size;                          // 018 bytes
  ULN64  nblocks;                       // 020
  ULONG  nlink;                         // 028
  ULONG  uid;                           // 02C
  ULONG  gid;                           // 030
  ULONG  mode;                          // 034 POSIX low 16 bits, OS/2 attributes from bit 25
  JTIME  atime;                         // 038
  JTIME  ctime;                         // 040
  JTIME  mtime;                         // 048
  JTIME  otime;                         // 050 creation
  S_DXD  acl;                           // 058
  S_DXD  ea;                            // 068
  ULONG  nextIndex;                     // 078
  ULONG  aclType;                       // 07C
  union                                 // 080
  {
    BYTE   extension[96];
    struct
    {
      ULONG signature;                  // JFS_RECOVERY_SIG
      ULONG parent;
      char  name[88];
    } recovery;
  };
  union                                 // 0E0
  {
    S_DTROOT dtroot;
    S_XTROOT xtroot;
    BYTE     btroot[288];
  };
};

constexpr ULONG JFS_MODE_TYPE = 0xF000;
constexpr ULONG JFS_MODE_DIR  = 0x4000;

// Xtree page.
struct S_XTPAGE
{
  ULN64  next;
  ULN64  prev;
  BYTE   flag;
  BYTE   rsrvd1;
  USHORT nextindex;
  USHORT maxentry;
  USHORT rsrvd2;
  S_PXD  self;
  S_XAD  xad[254];
};

// Dtree page: 32-byte slots, slot 0 is this header.
struct S_DTPAGE
{
  ULN64  next;
  ULN64  prev;
  BYTE   flag;
  BYTE   nextindex;
  signed char freecnt;
  signed char freelist;
  BYTE   maxslot;
  BYTE   stblindex;                     // slot holding the sorted entry table
  USHORT rsrvd;
  S_PXD  self;
  S_JDSLOT slot[127];
};

// Inode allocation group, one page of an inode-map file.
struct S_IAG
{
  ULN64  agStart;                       // 000 first block of the allocation group
  ULONG  iagNum;                        // 008
  ULONG  inoFreeFwd;                    // 00C
  ULONG  inoFreeBack;                   // 010
  ULONG  extFreeFwd;                    // 014
  ULONG  extFreeBack;                   // 018
  ULONG  iagFree;                       // 01C
  ULONG  inoSmap[4];                    // 020
  ULONG  extSmap[4];                    // 030 most significant bit first
  ULONG  nfreeinos;                     // 040
  ULONG  nfreeexts;                     // 044
  BYTE   pad[2048 - 72];
  ULONG  wmap[128];                     // 800
  ULONG  pmap[128];                     // A00
  S_PXD  inoext[128];                   // C00
};

// Block-map control page, page 0 of the block-map file.
struct S_BMAP
{
  ULN64  mapSize;                       // blocks covered
  ULN64  nFree;
};

// Dmap page, 8192 blocks; in a word the most significant bit is the lowest block.
struct S_DMAP
{
  ULONG  nblocks;
  ULONG  nfree;
  ULN64  start;
  BYTE   tree[2048 - 16];
  ULONG  wmap[256];
  ULONG  pmap[256];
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
