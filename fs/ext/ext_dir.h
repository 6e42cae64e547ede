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
#include <vector>

struct QRNEXTDIRENT
{
  const S_EXT_DIRENTRY *entry;
  ULONG  nameLen;          // bounded by the record
  ULN64  rsn;              // relative sector of the block in the directory
  ULONG  offset;           // byte offset in the block
  ULONG  number;           // entry number over the directory, from 0
};

// The entries chained in one piece of len bytes (a block, or a part of an
// inline folder); n counts entries over the directory.  FALSE when the
// walk is to end: visit said so, an abort, or the end-of-directory mark.
template <typename F> BOOL qrnExtWalkEntries(const BYTE *buf, ULONG len, ULN64 rsn, ULONG &n, F &visit)
{
  for (ULONG off = 0; off + 8 <= len;)
  {
    const S_EXT_DIRENTRY *e = (const S_EXT_DIRENTRY *)(buf + off);

    if (OvAbort())
    {
      return FALSE;
    }
    if ((e->inode == 0) && (e->rec_len == 0))
    {
      TRACES(70, "Aborting dirwalk on de->Inode 0 and RecLen 0\n");
      return FALSE;
    }
    if ((e->rec_len < 8) || (e->rec_len % 4) || (off + e->rec_len > len))
    {
      break;
    }
    if (e->inode != 0)
    {
      QRNEXTDIRENT d = {e, (e->name_len <= e->rec_len - 8U) ? e->name_len : e->rec_len - 8U, rsn, off, n++};

      if (!visit(d))
      {
        return FALSE;
      }
    }
    off += e->rec_len;
  }
  return TRUE;
}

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
    if (!qrnExtWalkEntries(buf, ext->blockSize, rsn, n, visit))
    {
      break;
    }
  }
  OvFreeMemory(buf);
  return rc_ok;
}

// The walk of the folder whose inode is rec (number self, at lsn and index),
// its blocks in data: an inline folder's entries come from the inode, after
// a "." and a ".." made from self and the parent it records.
template <typename F>
ULONG qrnExtWalkDirInode(ULONG self, ULN64 lsn, ULONG index, const S_EXT_INODE &rec, const QRNISPACE &data, F visit)
{
  if (!qrnExtInodeInline(&rec))
  {
    return qrnExtWalkDir(data.chunks, data.space, visit);
  }
  std::vector<BYTE> held;
  ULONG             rc;
  ULONG             n = 0;

  // A damaged attribute still leaves the entries in i_block.
  if (((rc = qrnExtInlineData(lsn, index, &rec, &held)) != rc_ok) && (rc != rc_invalid_data))
  {
    return rc;
  }
  BYTE dots[24] = {};

  memcpy(dots, &self, 4);
  memcpy(dots + 12, held.data(), 4);
  dots[4]  = 12;
  dots[6]  = 1;
  dots[7]  = 2;
  dots[8]  = '.';
  dots[16] = 12;
  dots[18] = 2;
  dots[19] = 2;
  dots[20] = '.';
  dots[21] = '.';
  if (qrnExtWalkEntries(dots, sizeof(dots), 0, n, visit) && qrnExtWalkEntries(held.data() + 4, 56, 0, n, visit) &&
      (held.size() > 60))
  {
    (void)qrnExtWalkEntries(held.data() + 60, (ULONG)(held.size() - 60), 0, n, visit);
  }
  return rc_ok;
}

// The same by inode number.
template <typename F> ULONG qrnExtWalkDirInode(ULONG self, const S_EXT_INODE &rec, const QRNISPACE &data, F visit)
{
  USHORT index = 0;
  ULN64  lsn   = qrnExtInode2LsnIndex(self, &index);

  if (qrnExtInodeInline(&rec) && (lsn == QRN_NO_LSN))
  {
    return rc_invalid_data;
  }
  return qrnExtWalkDirInode(self, lsn, index, rec, data, visit);
}

// "." and "..": a name of one or two dots.
inline BOOL qrnExtDotEntry(const QRNEXTDIRENT &d)
{
  return ((d.nameLen == 1) && (d.entry->name[0] == '.')) ||
         ((d.nameLen == 2) && (d.entry->name[0] == '.') && (d.entry->name[1] == '.'));
}
