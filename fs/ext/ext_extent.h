// EXT extent-tree records checked before a walk trusts them: one verifier
// per record, each naming what is wrong, and the one line that tells the
// user where.  The walk still returns rc_invalid_data for every fault.
#pragma once

#include "fs/ext/ext_ondisk.h"
#include "lib/ovtypes.h"

// Header faults first, then index, then extent faults: the display takes
// the record's kind from the order.
enum EXT_EXTENT_FAULT : ULONG
{
  EXT_EXTENT_SOUND = 0,
  EXT_EXTENT_BAD_MAGIC,         // header: not 0xF30A
  EXT_EXTENT_OVER_ROOM,         // header: more entries than its block or i_block holds
  EXT_EXTENT_OVER_MAX,          // header: more entries than its own max
  EXT_EXTENT_TOO_DEEP,          // header: depth over EXT_EXTENT_DEPTH
  EXT_EXTENT_NOT_BELOW,         // header: depth not below its parent's
  EXT_EXTENT_CHILD_OUTSIDE,     // index: child block outside the volume
  EXT_EXTENT_CHILD_CYCLE,       // index: child block is an ancestor on the path
  EXT_EXTENT_PAST_VOLUME,       // extent: blocks past the volume
  EXT_EXTENT_BEHIND,            // extent: starts before what is already mapped
  EXT_EXTENT_FAULTS
};

// Where a node lies: a block of the volume, or EXT_EXTENT_IN_INODE for the
// root in the inode's i_block.
constexpr ULN64 EXT_EXTENT_IN_INODE = ~0ULL;

// The place of the node being checked and what it is checked against.
struct EXT_EXTENT_NODE
{
  ULONG        inode;           // the inode the tree maps
  ULN64        at;              // its block, or EXT_EXTENT_IN_INODE
  ULONG        room;            // entries its block or i_block holds
  ULONG        parentDepth;     // the parent's depth, EXT_EXTENT_DEPTH + 1 at the root
  const ULN64 *path;            // blocks of the ancestors, root first
  ULONG        pathLen;
};

inline ULN64 qrnExtExtentStart(const S_EXT_EXTENT *e) { return ((ULN64)e->ee_start_hi << 32) | e->ee_start_lo; }
inline ULN64 qrnExtIndexChild(const S_EXT_EXTENT_IDX *x) { return ((ULN64)x->ei_leaf_hi << 32) | x->ei_leaf_lo; }
// The blocks an extent covers, an uninitialised one's too.
inline ULONG qrnExtExtentLength(const S_EXT_EXTENT *e)
{
  return (e->ee_len > EXT_EXTENT_UNINIT) ? e->ee_len - EXT_EXTENT_UNINIT : e->ee_len;
}

EXT_EXTENT_FAULT qrnExtHeaderCheck(const S_EXT_EXTENT_HEADER *h, const EXT_EXTENT_NODE *n);
EXT_EXTENT_FAULT qrnExtIndexCheck(const S_EXT_EXTENT_IDX *x, const EXT_EXTENT_NODE *n, ULN64 volumeBlocks);
// mapped: the first logical block not yet mapped by the extents before it.
EXT_EXTENT_FAULT qrnExtExtentCheck(const S_EXT_EXTENT *e, ULN64 volumeBlocks, ULN64 mapped);

// The fault's name, as the display gives it.
const char *qrnExtExtentFaultText(EXT_EXTENT_FAULT f);

// Tells the fault of a record of the node once per command and place, with
// its values; record is the header, index or extent that failed.
void qrnExtExtentFaultShow(EXT_EXTENT_FAULT f, const EXT_EXTENT_NODE *n, const void *record, ULN64 volumeBlocks,
                           ULN64 mapped);
