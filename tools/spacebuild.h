// A sector space put together run by run by a module's walk (extents,
// cluster chains, run lists) and handed over as the one array that the
// space services take.  Runs that continue each other are kept as one, and
// so are holes that follow each other, so that a space has as few chunks
// as its layout allows whatever the walk's step.
#pragma once

#include "lib/ovtypes.h"
#include "tools/sspace.h"

#include <vector>

class QrnSpaceBuilder
{
public:
  // sectors at start (QRN_SPARSE_LSN: a hole) of a producer's kind: a run
  // of the same kind that goes on where the last one ends, or a hole after
  // a hole, lengthens the last chunk.  An empty run adds nothing.
  void add(LLONG start, ULN64 sectors, ULONG kind = 0);

  // The run as a chunk of its own, where the chunks are counted and shown
  // as the walk found them (directory areas, extents of a record).
  void append(const S_SPACE &run) { chunks_.push_back(run); }

  // The space ends where a volume of end sectors does: a run that reaches
  // past it is cut there, one that starts at or past it goes.  Holes have
  // no place on the volume and stay.  The sectors cut.
  ULN64 limit(ULN64 end);

  // Hands the chunks over in memory of OvAllocMemory (NULL and 0 chunks
  // for an empty space) and starts anew; trimHoles first drops the holes
  // at the end.  rc_alloc_error leaves the space empty.  Into a QRNISPACE,
  // maxchunks follows a space that has chunks.
  [[nodiscard]] ULONG store(QRNISPACE *is, BOOL trimHoles = FALSE);
  [[nodiscard]] ULONG store(ULONG *chunks, S_SPACE **space);
  // Hands the chunks over behind the space chunks, space (qrnSspaceJoin,
  // which takes that space's memory); nothing changes for an empty one.
  [[nodiscard]] ULONG joinTo(ULONG *chunks, S_SPACE **space);

  // A space of the one chunk start, sectors (as it is, even empty): the
  // stand-in where a walk gave nothing and the first run must still be
  // read.
  [[nodiscard]] static ULONG one(LLONG start, ULN64 sectors, ULONG *chunks, S_SPACE **space);

  bool                        empty() const { return chunks_.empty(); }
  const std::vector<S_SPACE> &chunks() const { return chunks_; }

private:
  std::vector<S_SPACE> chunks_;
};
