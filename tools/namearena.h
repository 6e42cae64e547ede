// The names of a module's name cache, kept in large blocks: a volume of
// 100,000 files takes a few dozen allocations instead of one a name, and
// they all go back together when the cache goes.  A name is never moved
// or freed on its own, so a pointer to it holds until freeAll.
#pragma once

#include <cstddef>
#include <vector>

class QrnNameArena
{
public:
  static constexpr size_t BLOCK = 65536;

  QrnNameArena() = default;
  // Not freed here: an arena of a module lives for the run, and its
  // blocks go back with the module's cache.
  ~QrnNameArena() = default;
  QrnNameArena(const QrnNameArena &)            = delete;
  QrnNameArena &operator=(const QrnNameArena &) = delete;

  // A copy of the len bytes at name with a NUL after them; NULL when no
  // memory is left.  A name longer than a quarter block (only a damaged
  // entry) takes a block of its own, and the block being filled stays
  // the one filled.
  [[nodiscard]] char *keep(const char *name, size_t len);

  // Gives back every block: all names kept so far are gone.
  void freeAll();

  // Blocks held, those of the long names included.
  size_t blocks() const { return blocks_.size(); }

private:
  std::vector<char *> blocks_;
  size_t              used_ = BLOCK;   // in the last block
};
