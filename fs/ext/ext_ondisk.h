// EXT2/3/4 records, little-endian, as the module reads them.
//
// Superblock: the 1024 bytes at byte 1024 of the volume.
//   0x00 inodes   0x04 blocks lo   0x10 free inodes   0x14 first data block
//   0x18 log block size (block = 1024 << log)   0x20 blocks per group
//   0x28 inodes per group   0x38 magic 0xEF53   0x3A state
//   0x4C revision (0: 128-byte inodes)   0x58 inode size
//   0x5C/0x60/0x64 compat/incompat/ro_compat   0x68 UUID   0x78 label
//   0xFE descriptor size (64BIT)   0x150 blocks hi   0x24C backup groups
//   0x3FC crc32c of the bytes before it (metadata_csum)
//
// Group descriptors: a table from the block after the superblock's block;
// 32 bytes each, or s_desc_size with 64BIT, the high halves then at 0x20.
// Group g covers blocks first data block + g * blocks per group onwards.
#pragma once

#include "lib/ondisk.h"
#include "lib/ovtypes.h"

constexpr USHORT EXT_MAGIC          = 0xEF53;
constexpr ULONG  EXT_SUPER_OFFSET   = 1024;
constexpr ULONG  EXT_SUPER_SIZE     = 1024;

constexpr ULONG  EXT_COMPAT_JOURNAL = 0x0004;
constexpr ULONG  EXT_COMPAT_RESIZE  = 0x0010;
constexpr ULONG  EXT_COMPAT_SPARSE2 = 0x0200;
constexpr ULONG  EXT_INCOMPAT_METABG = 0x0010;
constexpr ULONG  EXT_INCOMPAT_64BIT = 0x0080;
constexpr ULONG  EXT_INCOMPAT_FLEXBG = 0x0200;
constexpr ULONG  EXT_INCOMPAT_EXT4  = 0x1ffd8;
constexpr ULONG  EXT_RO_SPARSE_SUPER = 0x0001;
constexpr ULONG  EXT_RO_BIGALLOC    = 0x0200;
constexpr ULONG  EXT_RO_EXT4        = 0x0060;

constexpr ULONG  EXT_INCOMPAT_INLINE = 0x8000;

// Inode flags.
constexpr ULONG  EXT_FL_EXTENTS     = 0x80000;
constexpr ULONG  EXT_FL_INLINE      = 0x10000000;

// In-inode extended attributes, after the inode's extra fields:
//   0x00 magic 0xEA020000, then entries from 0x04, each
//   0x00 name length  0x01 name index (7 system.)  0x02 value offset
//   (from the first entry)  0x04 value inode  0x08 value size  0x0C hash
//   0x10 name, the entry padded to 4 bytes; a zero word ends the list.
// Inline data: i_block, then the value of system.data.  An inline folder
// holds its parent's inode number in i_block's first word and entries in
// the 56 bytes after it and in the value, no "." or "..".
constexpr ULONG  EXT_XATTR_MAGIC    = 0xEA020000;
constexpr BYTE   EXT_XATTR_SYSTEM   = 7;

constexpr USHORT EXT_BG_INODE_UNINIT  = 0x1;
constexpr USHORT EXT_BG_BLOCK_UNINIT  = 0x2;
constexpr USHORT EXT_BG_ITABLE_ZEROED = 0x4;

#pragma pack(push, 1)
struct S_EXT_SUPER
{
  QRN_LE32 s_inodes_count;         // 0x000
  QRN_LE32 s_blocks_count_lo;      // 0x004
  QRN_LE32 s_r_blocks_count_lo;    // 0x008
  QRN_LE32 s_free_blocks_count_lo; // 0x00C
  QRN_LE32 s_free_inodes_count;    // 0x010
  QRN_LE32 s_first_data_block;     // 0x014
  QRN_LE32 s_log_block_size;       // 0x018
  QRN_LE32 s_log_cluster_size;     // 0x01C
  QRN_LE32 s_blocks_per_group;     // 0x020
  QRN_LE32 s_clusters_per_group;   // 0x024
  QRN_LE32 s_inodes_per_group;     // 0x028
  QRN_LE32 s_mtime;                // 0x02C
  QRN_LE32 s_wtime;                // 0x030
  QRN_LE16 s_mnt_count;            // 0x034
  QRN_LE16 s_max_mnt_count;        // 0x036
  QRN_LE16 s_magic;                // 0x038
  QRN_LE16 s_state;                // 0x03A
  QRN_LE16 s_errors;               // 0x03C
  QRN_LE16 s_minor_rev_level;      // 0x03E
  QRN_LE32 s_lastcheck;            // 0x040
  QRN_LE32 s_checkinterval;        // 0x044
  QRN_LE32 s_creator_os;           // 0x048
  QRN_LE32 s_rev_level;            // 0x04C
  QRN_LE16 s_def_resuid;           // 0x050
  QRN_LE16 s_def_resgid;           // 0x052
  QRN_LE32 s_first_ino;            // 0x054
  QRN_LE16 s_inode_size;           // 0x058
  QRN_LE16 s_block_group_nr;       // 0x05A
  QRN_LE32 s_feature_compat;       // 0x05C
  QRN_LE32 s_feature_incompat;     // 0x060
  QRN_LE32 s_feature_ro_compat;    // 0x064
  BYTE     s_uuid[16];             // 0x068
  char     s_volume_name[16];      // 0x078
  BYTE     s_skip1[0xCE - 0x88];   // 0x088
  QRN_LE16 s_reserved_gdt_blocks;  // 0x0CE
  BYTE     s_skip2[0xFE - 0xD0];   // 0x0D0
  QRN_LE16 s_desc_size;            // 0x0FE
  BYTE     s_skip3[0x150 - 0x100]; // 0x100
  QRN_LE32 s_blocks_count_hi;      // 0x150
  BYTE     s_skip4[0x174 - 0x154]; // 0x154
  BYTE     s_log_groups_per_flex;  // 0x174
  BYTE     s_skip5[0x24C - 0x175]; // 0x175
  QRN_LE32 s_backup_bgs[2];        // 0x24C
  BYTE     s_skip6[0x3FC - 0x254]; // 0x254
  QRN_LE32 s_checksum;             // 0x3FC
};
static_assert(sizeof(S_EXT_SUPER) == 1024);

// Group descriptor (see the table at the top):
//   0x00/0x04/0x08 block bitmap, inode bitmap, inode table (lo)
//   0x0C/0x0E/0x10 free blocks, free inodes, used dirs (lo)   0x12 flags
//   0x20.. the high halves with 64-byte descriptors
struct S_EXT_GROUPDESC
{
  QRN_LE32 bg_block_bitmap_lo;      // 0x00
  QRN_LE32 bg_inode_bitmap_lo;      // 0x04
  QRN_LE32 bg_inode_table_lo;       // 0x08
  QRN_LE16 bg_free_blocks_count_lo; // 0x0C
  QRN_LE16 bg_free_inodes_count_lo; // 0x0E
  QRN_LE16 bg_used_dirs_count_lo;   // 0x10
  QRN_LE16 bg_flags;                // 0x12
  BYTE     bg_skip1[0x20 - 0x14];   // 0x14
  // Present only in descriptors of 64 bytes or more.
  QRN_LE32 bg_block_bitmap_hi;      // 0x20
  QRN_LE32 bg_inode_bitmap_hi;      // 0x24
  QRN_LE32 bg_inode_table_hi;       // 0x28
  QRN_LE16 bg_free_blocks_count_hi; // 0x2C
  QRN_LE16 bg_free_inodes_count_hi; // 0x2E
  QRN_LE16 bg_used_dirs_count_hi;   // 0x30
  BYTE     bg_skip2[0x40 - 0x32];   // 0x32
};
static_assert(sizeof(S_EXT_GROUPDESC) == 64);

// i_block: 15 block numbers, or an extent-tree header and 4 entries.
union U_EXT_ALLOC
{
  QRN_LE32 blocks[15];
  BYTE     raw[60];
};
static_assert(sizeof(U_EXT_ALLOC) == 60);

// Inode, s_inode_size bytes (128 before revision 1):
//   0x00 mode   0x04 size lo   0x08/0x0C/0x10/0x14 a/c/m/d time
//   0x1A links   0x1C 512-byte blocks lo   0x20 flags   0x28 i_block (60)
//   0x68 attribute block lo   0x6C size hi   0x74 blocks hi
//   0x80 extra size, then the extra times from 0x84
struct S_EXT_INODE
{
  QRN_LE16    i_mode;             // 0x00
  QRN_LE16    i_uid;              // 0x02
  QRN_LE32    i_size_lo;          // 0x04
  QRN_LE32    i_atime;            // 0x08
  QRN_LE32    i_ctime;            // 0x0C
  QRN_LE32    i_mtime;            // 0x10
  QRN_LE32    i_dtime;            // 0x14
  QRN_LE16    i_gid;              // 0x18
  QRN_LE16    i_links_count;      // 0x1A
  QRN_LE32    i_blocks_lo;        // 0x1C
  QRN_LE32    i_flags;            // 0x20
  QRN_LE32    i_osd1;             // 0x24
  U_EXT_ALLOC i_block;            // 0x28
  QRN_LE32    i_generation;       // 0x64
  QRN_LE32    i_file_acl_lo;      // 0x68
  QRN_LE32    i_size_high;        // 0x6C
  QRN_LE32    i_obso_faddr;       // 0x70
  QRN_LE16    i_blocks_high;      // 0x74
  QRN_LE16    i_file_acl_high;    // 0x76
  QRN_LE16    i_uid_high;         // 0x78
  QRN_LE16    i_gid_high;         // 0x7A
  QRN_LE32    i_osd2_rest;        // 0x7C
  QRN_LE16    i_extra_isize;      // 0x80
  QRN_LE16    i_checksum_hi;      // 0x82
  QRN_LE32    i_ctime_extra;      // 0x84
  QRN_LE32    i_mtime_extra;      // 0x88
  QRN_LE32    i_atime_extra;      // 0x8C
  QRN_LE32    i_crtime;           // 0x90
  QRN_LE32    i_crtime_extra;     // 0x94
  BYTE        i_rest[256 - 0x98]; // 0x98
};
static_assert(sizeof(S_EXT_INODE) == 256);

// Extent tree: the inode's i_block (EXT_FL_EXTENTS) holds a header and 4
// entries; each tree block below it a header and (block size - 12) / 12.
// Entries are indexes above depth 0, extents at depth 0.
//   header  0x00 magic 0xF30A  0x02 entries  0x04 max entries  0x06 depth
//           0x08 generation
//   extent  0x00 first logical block  0x04 length, over 32768 an
//           uninitialised extent of length - 32768  0x06 start high 16 bits
//           0x08 start low 32 bits
//   index   0x00 first logical block  0x04 child block low 32 bits
//           0x08 child block high 16 bits  0x0A unused
constexpr USHORT EXT_EXTENT_MAGIC   = 0xF30A;
constexpr USHORT EXT_EXTENT_DEPTH   = 8;        // deeper than any tree the kernel builds
constexpr USHORT EXT_EXTENT_UNINIT  = 32768;    // lengths above it are uninitialised

struct S_EXT_EXTENT_HEADER
{
  QRN_LE16 eh_magic;      // 0x00
  QRN_LE16 eh_entries;    // 0x02
  QRN_LE16 eh_max;        // 0x04
  QRN_LE16 eh_depth;      // 0x06
  QRN_LE32 eh_generation; // 0x08
};
static_assert(sizeof(S_EXT_EXTENT_HEADER) == 12);

struct S_EXT_EXTENT
{
  QRN_LE32 ee_block;    // 0x00
  QRN_LE16 ee_len;      // 0x04
  QRN_LE16 ee_start_hi; // 0x06
  QRN_LE32 ee_start_lo; // 0x08
};
static_assert(sizeof(S_EXT_EXTENT) == 12);

struct S_EXT_EXTENT_IDX
{
  QRN_LE32 ei_block;   // 0x00
  QRN_LE32 ei_leaf_lo; // 0x04
  QRN_LE16 ei_leaf_hi; // 0x08
  QRN_LE16 ei_unused;  // 0x0A
};
static_assert(sizeof(S_EXT_EXTENT_IDX) == 12);

// Directory entry: 0x00 inode   0x04 record length   0x06 name length
//   0x07 file type   0x08 the name, padded to 4 bytes
struct S_EXT_DIRENTRY
{
  QRN_LE32 inode;     // 0x00
  QRN_LE16 rec_len;   // 0x04
  BYTE     name_len;  // 0x06
  BYTE     file_type; // 0x07
  char     name[1];   // 0x08, name_len bytes, not terminated
};
#pragma pack(pop)
