/*
 * Packs NUL-terminated copies one behind the other; used_ counts only the last block of blocks_,
 * so that block must stay the one being filled.
 */
#include "tools/namearena.h"

#include "lib/memory.h"

#include <cstring>

char *QrnNameArena::keep(const char *name, size_t len)
{
  size_t need = len + 1;
  char  *at;

  if (need > BLOCK / 4)
  {
    // before the block being filled, which stays the last
    if ((at = (char *)OvAllocMemory(1, need)) == nullptr)
    {
      return nullptr;
    }
    blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, at);
  }
  else
  {
    // With 65530 bytes used, a name needing 11 opens a new block and the tail stays unused.
    if (used_ + need > BLOCK)
    {
      char *block = (char *)OvAllocMemory(1, BLOCK);

      if (block == nullptr)
      {
        return nullptr;
      }
      blocks_.push_back(block);
      used_ = 0;
    }
    at     = blocks_.back() + used_;
    used_ += need;
  }
  memcpy(at, name, len);
  at[len] = 0;
  return at;
}

void QrnNameArena::freeAll()
{
  for (char *block : blocks_)
  {
    OvFreeMemory(block);
  }
  blocks_.clear();
  blocks_.shrink_to_fit();
  // Makes the next short name allocate, as no block is left.
  used_ = BLOCK;
}
