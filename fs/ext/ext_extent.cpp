// EXT extent-tree verifiers: a header against its magic, its max, the room
// of what holds it and the depth of its parent; an index against the
// volume and the path that led to it; an extent against the volume and
// the blocks already mapped.  Each fault has its name, told once where
// it is found.
#include "fs/ext/ext_extent.h"

#include "lib/print.h"

#include <cstdio>

namespace
{
// Pairs a fault with its text. The fault member serves only the check at compile time; the lookup
// itself goes by position.
struct FaultText
{
  EXT_EXTENT_FAULT fault;
  const char      *name;
};

constexpr FaultText kFaults[] = {
  {EXT_EXTENT_SOUND, "sound"},
  {EXT_EXTENT_BAD_MAGIC, "bad magic"},
  {EXT_EXTENT_OVER_ROOM, "more entries than fit"},
  {EXT_EXTENT_OVER_MAX, "more entries than its max"},
  {EXT_EXTENT_TOO_DEEP, "tree too deep"},
  {EXT_EXTENT_NOT_BELOW, "depth not below its parent's"},
  {EXT_EXTENT_CHILD_OUTSIDE, "child outside the volume"},
  {EXT_EXTENT_CHILD_CYCLE, "child is an ancestor (cycle)"},
  {EXT_EXTENT_PAST_VOLUME, "blocks past the volume"},
  {EXT_EXTENT_BEHIND, "starts inside mapped blocks"},
};
// A fault added to the enum without a name in the table stops the build, so a valid fault cannot
// index past the end.
static_assert(sizeof(kFaults) / sizeof(kFaults[0]) == EXT_EXTENT_FAULTS);

// Entry i has to carry fault i, because qrnExtExtentFaultText uses the fault as its index. Two
// swapped lines would still pass the count check and give the wrong name.
constexpr bool faultsInOrder()
{
  for (ULONG i = 0; i < EXT_EXTENT_FAULTS; i++)
  {
    if (kFaults[i].fault != i)
    {
      return false;
    }
  }
  return true;
}
static_assert(faultsInOrder());
}  // namespace

// Returns the first failure only. The magic comes first because the other fields mean nothing
// without it; n must have room and parentDepth set for this very node.
EXT_EXTENT_FAULT qrnExtHeaderCheck(const S_EXT_EXTENT_HEADER *h, const EXT_EXTENT_NODE *n)
{
  if (h->eh_magic != EXT_EXTENT_MAGIC)
  {
    return EXT_EXTENT_BAD_MAGIC;
  }
  if (h->eh_entries > n->room)
  {
    return EXT_EXTENT_OVER_ROOM;
  }
  if (h->eh_entries > h->eh_max)
  {
    return EXT_EXTENT_OVER_MAX;
  }
  if (h->eh_depth > EXT_EXTENT_DEPTH)
  {
    return EXT_EXTENT_TOO_DEEP;
  }
  // Depth has to fall at each step down, which bounds any descent. Under a parent of depth 2 a
  // node of depth 2 fails, while 1 and 0 both pass: a skipped level is no fault here.
  if (h->eh_depth >= n->parentDepth)
  {
    return EXT_EXTENT_NOT_BELOW;
  }
  return EXT_EXTENT_SOUND;
}

EXT_EXTENT_FAULT qrnExtIndexCheck(const S_EXT_EXTENT_IDX *x, const EXT_EXTENT_NODE *n, ULN64 volumeBlocks)
{
  ULN64 child = qrnExtIndexChild(x);

  if (child >= volumeBlocks)
  {
    return EXT_EXTENT_CHILD_OUTSIDE;
  }
  // A child already on the path would lead the walk round again. Only ancestors are compared, so a
  // block reached from two separate branches is not noticed; with pathLen 0 the volume test alone
  // decides.
  for (ULONG i = 0; i < n->pathLen; i++)
  {
    if (n->path[i] == child)
    {
      return EXT_EXTENT_CHILD_CYCLE;
    }
  }
  return EXT_EXTENT_SOUND;
}

EXT_EXTENT_FAULT qrnExtExtentCheck(const S_EXT_EXTENT *e, ULN64 volumeBlocks, ULN64 mapped)
{
  // Extents must come in rising logical order without overlap. With 100 blocks mapped, a start at
  // 99 fails, 100 follows on directly and 150 leaves a hole, which is allowed.
  if (e->ee_block < mapped)
  {
    return EXT_EXTENT_BEHIND;
  }
  // The sum is the first block after the extent, so it may equal the volume's size: in 1000
  // blocks, start 990 with length 10 passes and start 991 fails.
  if (qrnExtExtentStart(e) + qrnExtExtentLength(e) > volumeBlocks)
  {
    return EXT_EXTENT_PAST_VOLUME;
  }
  return EXT_EXTENT_SOUND;
}

const char *qrnExtExtentFaultText(EXT_EXTENT_FAULT f)
{
  return (f < EXT_EXTENT_FAULTS) ? kFaults[f].name : "unknown";
}

void qrnExtExtentFaultShow(EXT_EXTENT_FAULT f, const EXT_EXTENT_NODE *n, const void *record, ULN64 volumeBlocks,
                           ULN64 mapped)
{
  // Only the address of site is used, to tell this message from others. The key beside it packs
  // place and fault: block 5 with fault 3 gives 0x503, so a fault number has to fit in 8 bits.
  static const char site = 0;
  char              where[64];
  // Extent faults get an empty kind, since the line already begins with "EXT extent"; a new fault
  // must be put into its own group of the enum or it is shown under the wrong kind.
  const char       *kind = (f <= EXT_EXTENT_NOT_BELOW) ? "header" : (f <= EXT_EXTENT_CHILD_CYCLE) ? "index" : "";
  const char       *holder = (n->at == EXT_EXTENT_IN_INODE) ? "i_block" : "block";

  // One line per place and fault in a command, however often a walk meets it.
  if ((f == EXT_EXTENT_SOUND) ||
      !OvWarnFirst(&site, ((n->at == EXT_EXTENT_IN_INODE) ? ((ULN64)n->inode << 8) : n->at << 8) | f))
  {
    return;
  }
  // Inode number 0 means that the caller has no number to give, so none is printed.
  if ((n->at == EXT_EXTENT_IN_INODE) && (n->inode == 0))
  {
    snprintf(where, sizeof(where), "in an inode's i_block");
  }
  else if (n->at == EXT_EXTENT_IN_INODE)
  {
    snprintf(where, sizeof(where), "in inode %u", (unsigned)n->inode);
  }
  else
  {
    snprintf(where, sizeof(where), "at block %llu", (unsigned long long)n->at);
  }
  OvPrint("EXT extent%s%s %s: ", *kind ? " " : "", kind, where);
  // Three views of the same record. A case may read only the view that fits its fault, as the
  // caller passes just the one kind that failed.
  const S_EXT_EXTENT_HEADER *h = (const S_EXT_EXTENT_HEADER *)record;
  const S_EXT_EXTENT_IDX    *x = (const S_EXT_EXTENT_IDX *)record;
  const S_EXT_EXTENT        *e = (const S_EXT_EXTENT *)record;

  switch (f)
  {
    case EXT_EXTENT_BAD_MAGIC:
      OvPrint("magic 0x%4.4hx, not 0x%4.4hx\n", (USHORT)h->eh_magic, EXT_EXTENT_MAGIC);
      break;
    case EXT_EXTENT_OVER_ROOM:
      OvPrint("entries %hu exceed the %s's %u\n", (USHORT)h->eh_entries, holder, (unsigned)n->room);
      break;
    case EXT_EXTENT_OVER_MAX:
      OvPrint("entries %hu exceed its max %hu\n", (USHORT)h->eh_entries, (USHORT)h->eh_max);
      break;
    case EXT_EXTENT_TOO_DEEP:
      OvPrint("depth %hu exceeds %hu\n", (USHORT)h->eh_depth, EXT_EXTENT_DEPTH);
      break;
    case EXT_EXTENT_NOT_BELOW:
      OvPrint("depth %hu not below its parent's %u\n", (USHORT)h->eh_depth, (unsigned)n->parentDepth);
      break;
    case EXT_EXTENT_CHILD_OUTSIDE:
      OvPrint("child block %llu outside the volume's %llu blocks\n", (unsigned long long)qrnExtIndexChild(x),
              (unsigned long long)volumeBlocks);
      break;
    case EXT_EXTENT_CHILD_CYCLE:
      OvPrint("child block %llu is an ancestor on its path\n", (unsigned long long)qrnExtIndexChild(x));
      break;
    case EXT_EXTENT_PAST_VOLUME:
      OvPrint("blocks %llu up to %llu past the volume's %llu\n", (unsigned long long)qrnExtExtentStart(e),
              (unsigned long long)(qrnExtExtentStart(e) + qrnExtExtentLength(e)), (unsigned long long)volumeBlocks);
      break;
    case EXT_EXTENT_BEHIND:
      OvPrint("logical block %u before the %llu already mapped\n", (unsigned)e->ee_block, (unsigned long long)mapped);
      break;
    default:
      OvPrint("%s\n", qrnExtExtentFaultText(f));
      break;
  }
}
