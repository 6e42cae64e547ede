// The memory every walk over a directory tree keeps of the directory
// clusters it entered: an entry damaged to point at an ancestor would
// otherwise be walked, or recursed into, without end.
#pragma once

#include "lib/ovtypes.h"
#include "lib/print.h"

#include <unordered_set>

// Tree levels deeper than this are not entered.
constexpr ULONG QRN_TREE_MAX_DEPTH = 255;

struct QrnTreeGuard
{
  std::unordered_set<ULONG> seen;
  BOOL                      told = FALSE;

  // FALSE (with one message per walk) for a directory met before or one
  // nested too deep; the entry that leads there is named.
  BOOL enter(ULONG cluster, ULONG level, ULN64 lsn, ULONG index)
  {
    if ((level < QRN_TREE_MAX_DEPTH) && seen.insert(cluster).second)
    {
      return TRUE;
    }
    // Once per walk, and once per command for the same entry: the
    // command's other walks meet it again.
    if (!told && OvWarnFirst(&QRN_TREE_MAX_DEPTH, (lsn << 16) ^ index))
    {
      OvPrint("\nWarning: Directory entry %u in sector 0x%llX leads to cluster 0x%X, %s; not walked again\n",
              (unsigned)index, (unsigned long long)lsn, (unsigned)cluster,
              (level < QRN_TREE_MAX_DEPTH) ? "a directory already in the tree" : "nested too deep");
      told = TRUE;
    }
    return FALSE;
  }
};
