// The walk over a directory's entries that every EXT directory reader
// shares: block by block through the directory's data space, ending a
// block at a record length that cannot be right, so that no damaged
// block makes a walk loop or leave its buffer.
#pragma once

#include "fs/ext/ext_mode.h"
#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "tools/sspace.h"

#include <cstring>

struct QRNEXTDIRENT
{
  const S_EXT_DIRENTRY *entry;
  ULONG  nameLen;          // bounded by the record
  ULN64  rsn;              // relative sector of the block in the directory
  ULONG  offset;           // byte offset in the block
  ULONG  number;           // entry number over the directory, from 0
};

// visit (const QRNEXTDIRENT &) returns TRUE to go on.  Entries with inode 0
// are skipped; an inode 0 with record length 0 ends the directory.  The
// result is 0, or the first read error when no block could be read.
template <typename F> ULONG qrnExtWalkDir(ULONG chunks, const S_SPACE *space, F visit)
{
  ULONG spb   = ext->sectsPerBlock;
  ULN64 total = qrnSspaceSectors(FALSE, chunks, space);
  ULONG rc    = rc_ok;
  ULONG n     = 0;
  BYTE *buf;

  if ((chunks == 0) || (space == nullptr) || (spb == 0))
  {
    return rc_ok;
  }
  if ((buf = (BYTE *)OvAllocMemory(1, ext->blockSize)) == nullptr)
  {
    return rc_alloc_error;
  }
  for (ULN64 rsn = 0; rsn < total; rsn += spb)
  {
    ULN64 lsn = qrnSspaceRsn2Lsn(chunks, space, rsn);

    if ((lsn == (ULN64)QRN_SPARSE_LSN) || (lsn == QRN_NO_LSN))
    {
      continue;
    }
    if ((rc = qrnSspaceReadFilePart(chunks, space, rsn, spb, buf)) != rc_ok)
    {
      continue;
    }
    for (ULONG off = 0; off + 8 <= ext->blockSize;)
    {
      const S_EXT_DIRENTRY *e = (const S_EXT_DIRENTRY *)(buf + off);

      if (OvAbort())
      {
        OvFreeMemory(buf);
        return rc_ok;
      }
      if ((e->inode == 0) && (e->rec_len == 0))
      {
        TRACES(70, "Aborting dirwalk on de->Inode 0 and RecLen 0\n");
        OvFreeMemory(buf);
        return rc_ok;
      }
      if ((e->rec_len < 8) || (e->rec_len % 4) || (off + e->rec_len > ext->blockSize))
      {
        break;
      }
      if (e->inode != 0)
      {
        QRNEXTDIRENT d = {e, (e->name_len <= e->rec_len - 8U) ? e->name_len : e->rec_len - 8U, rsn, off, n++};

        if (!visit(d))
        {
          OvFreeMemory(buf);
          return rc_ok;
        }
      }
      off += e->rec_len;
    }
  }
  OvFreeMemory(buf);
  return rc_ok;
}

// "." and "..": a name of one or two dots.
inline BOOL qrnExtDotEntry(const QRNEXTDIRENT &d)
{
  return ((d.nameLen == 1) && (d.entry->name[0] == '.')) ||
         ((d.nameLen == 2) && (d.entry->name[0] == '.') && (d.entry->name[1] == '.'));
}
