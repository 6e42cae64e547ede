// A few directory sectors around one, so that an entry set crossing into a
// neighbouring sector is complete.  Across a cluster boundary the
// neighbours follow the directory's FAT chain: in a fragmented directory
// the next LSN belongs to something else.
#pragma once

#include "fs/exfat/exfat_ondisk.h"
#include "lib/memory.h"

struct EfatSectors
{
  BYTE *buf    = nullptr;
  ULN64 from   = 0;       // first sector held
  ULN64 asked  = 0;       // the sector asked for
  ULONG middle = 0;       // index of the sector asked for
  ULONG count  = 0;

  EfatSectors() = default;
  EfatSectors(const EfatSectors &) = delete;
  EfatSectors &operator=(const EfatSectors &) = delete;
  ~EfatSectors() { OvFreeMemory(buf); }

  // before sectors ahead of lsn (fewer near LSN 0), after behind it; at
  // most 3 of each.
  ULONG read(ULN64 lsn, ULONG before, ULONG after);
  const BYTE      *sector() const;
  const S_EFATDIR *first() const { return reinterpret_cast<const S_EFATDIR *>(buf); }
  const S_EFATDIR *end() const;
  const S_EFATDIR *entry(ULONG index) const { return reinterpret_cast<const S_EFATDIR *>(sector()) + index; }
  BOOL             isDir() const;   // the sector identifies as directory data or root
};

// For a deleted file entry: TRUE when its whole set lies before end and
// carries the set checksum it was written with (a set whose clusters went
// apart reads into whatever follows); TRUE for a live entry.
BOOL qrnEfatDeletedSetWhole(const S_EFATDIR *file, const S_EFATDIR *end);

// Nearest file entry at or before entry, at most sector size / 16 back;
// NULL when none.
const S_EFATDIR *qrnEfatFileEntryOf(const S_EFATDIR *first, const S_EFATDIR *entry);
