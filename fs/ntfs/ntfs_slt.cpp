// The NTFS part of the sector lookup table: the areas behind the volume,
// the spare boot sector and the non-resident attributes of every base
// record; and the allocation check of one file: are its clusters marked in
// $Bitmap the way its record's state asks (in use: allocated, deleted: free)?
#include "fs/ntfs/ntfs_slt.h"
#include "fs/ntfs/ntfs_int.h"

#include "fs/ntfs/ntfs_alloc.h"
#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "store/anchor.h"
#include "tools/slt.h"

#include <cstring>

// The allocation check and the table build both start from a record's runs. The check walks them
// cluster by cluster against $Bitmap and returns counts through its out parameters; the build
// hands them to the lookup table instead. Two walks over the MFT, one driven by a callback and one
// stepped by the caller, share a single static position, so they must not be interleaved. Problems
// found while building are stored as flags on the table entry and turned into text later, when
// that entry is displayed.
constexpr ULN64 NTFS_HUGE_CHECK = 0x40000;   // sectors; above, the status line says so
constexpr ULONG NTFS_MARK_RUN   = 32;        // equal marks shown before thinning out

// The marks of the verbose check, wrapped at the display margin and thinned
// out in long runs of one state.
class CheckMarks
{
public:
  explicit CheckMarks(BOOL on) : on_(on), margin_(qrnGetDisplayMargin()) {}

  // Shows the first 32 equal marks of a run, then just those whose count is a multiple of 1024.
  // Each chunk begins with its own 0xAF mark, so the count starts afresh there. A negative colour
  // prints the mark plain.
  void put(BYTE mark, int colour)
  {
    if (!on_)
    {
      return;
    }
    if ((mark == last_) && (++same_ > NTFS_MARK_RUN) && ((same_ % 1024) != 0))
    {
      return;
    }
    if (mark != last_)
    {
      last_ = mark;
      same_ = 1;
    }
    // The line is broken before the next mark, not after the last one, so a row that exactly fills
    // the margin is not followed by an empty line.
    if (column_ >= margin_)
    {
      OvPrint("\n");
      column_ = 0;
    }
    if (colour >= 0)
    {
      OvPrint("%s%c%s", ansi[colour], mark, ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("%c", mark);
    }
    column_++;
  }
  void end()
  {
    if (on_ && (column_ != 0))
    {
      OvPrint("\n");
    }
  }

private:
  BOOL  on_;
  ULONG margin_;
  ULONG column_ = 0;
  BYTE  last_   = 0;
  ULONG same_   = 0;
};

// Letters in opts: 'v' prints marks and a verdict, 'a' takes all attributes instead of $DATA, 's'
// stops after the size. A caller must read rc_invalid_data together with *errors: nonzero means
// clusters in the wrong state, zero means the check could not be made. With 8 sectors per cluster,
// a deleted file of 10 clusters, 3 of them allocated again, gives total 80 and errors 24.
ULONG qrnNtfsMftRecCheckAlloc(BYTE *rec, const char *opts, ULN64 *total, ULN64 *errors, ULN64 *first)
{
  const char *o       = (opts != nullptr) ? opts : "";
  BOOL        verbose = strchr(o, 'v') != nullptr;
  BOOL        inUse   = (((const S_MFTFILE *)rec)->Flags & NTFS_FILE_INUSE) != 0;
  QRNISPACE   s       = {};
  ULONG       rc;

  ENTER();
  *total  = 0;
  *errors = 0;
  *first  = 0;
  if (ntfs->Bm.Size == 0)
  {
    RETURN(rc_invalid_data);
  }
  rc = qrnNtfsSpAlloc(rec, (strchr(o, 'a') != nullptr) ? NTFS_ATTR_ANY : NTFS_A_DATA, NTFS_ID_ANY, nullptr, &s);
  if (rc != rc_ok)
  {
    ntFreeSpace(&s);
    RETURN(rc);
  }
  if (s.chunks == 0)
  {
    // *first stays 0 here, which qrnNtfsFileInfo shows as "resident". The size is counted in units
    // of 512 bytes plus one, so 700 bytes give 2.
    if (s.space != nullptr)              // resident data
    {
      *total = s.bytesize / 512 + 1;
    }
    ntFreeSpace(&s);
    RETURN(rc_ok);
  }
  *first = s.space[0].start;
  if (strchr(o, 's') != nullptr)
  {
    *total = qrnSspaceSectors(FALSE, s.chunks, s.space);
    ntFreeSpace(&s);
    RETURN(rc_ok);
  }
  if (qrnSspaceSectors(FALSE, s.chunks, s.space) > NTFS_HUGE_CHECK)
  {
    OvPrint("Checking allocation for a huge file ...\n");
  }
  CheckMarks marks(verbose);
  ULONG      cs      = ntfs->ClustSize;
  BOOL       tooLarge = FALSE;

  for (ULONG i = 0; (i < s.chunks) && !tooLarge && !OvAbort(); i++)
  {
    const S_SPACE &c = s.space[i];

    marks.put(0xAF, -1);
    // Sparse chunks have no clusters to look up; they add to the total but never to the errors.
    if (c.start == QRN_SPARSE_LSN)
    {
      *total += c.size;
      marks.put(0xFE, 11);
      continue;
    }
    // Counting goes by whole clusters: a chunk of 20 sectors with 8 per cluster adds 24 to the
    // total.
    for (ULN64 off = 0; off < c.size; off += cs)
    {
      ULONG a = qrnNtfsAllocated(c.start + off, 0, nullptr, nullptr);

      // This result must be tested before the next line treats every nonzero value as allocated.
      if (a == rc_psn_limit)
      {
        tooLarge = TRUE;
        break;
      }
      BOOL good = ((a != 0) == inUse);

      *total += cs;
      if (!good)
      {
        *errors += cs;
      }
      marks.put(good ? 0xFA : 0xFE, good ? 10 : 12);
      if (((off / cs) % 4096 == 4095) && OvAbort())
      {
        break;
      }
    }
  }
  marks.end();
  ntFreeSpace(&s);
  // One impossible sector number discredits the whole runlist, so the partial counts are replaced
  // by a total equal to the errors.
  if (tooLarge)
  {
    *total  = cs;
    *errors = cs;
    if (verbose)
    {
      OvPrint("Sector numbers are too large for this NTFS volume!\n");
    }
    RETURN(rc_psn_limit);
  }
  if (verbose)
  {
    if (*errors != 0)
    {
      OvPrint("Allocation error detected on %u out of %u sectors, save/undelete unreliable!\n", (ULONG)*errors,
              (ULONG)*total);
    }
    else
    {
      OvPrint("No allocation errors detected\n");
    }
  }
  RETURN((*errors != 0) ? rc_invalid_data : rc_ok);
}

ULONG qrnNtfsMftLsnCheckAlloc(ULN64 lsn, const char *opts, BYTE *stype, ULN64 *total, ULN64 *errors, ULN64 *first)
{
  BYTE *rec = nullptr;
  ULONG rc;

  ENTER();
  *total  = 0;
  *errors = 0;
  *first  = 0;
  if (qrnNtfsLsn2Mft(lsn) == (ULN64)-1)
  {
    RETURN(rc_pending);
  }
  rc = qrnNtfsReadFixMft(lsn, stype, &rec);
  if (rc == rc_ok)
  {
    rc = qrnNtfsMftRecCheckAlloc(rec, opts, total, errors, first);
  }
  OvFreeMemory(rec);
  RETURN(rc);
}

// The record the walks stand at; -1 when none is active.
static ULN64 ntWalkAt = (ULN64)-1;

// Callback for qrnNtfsMftIterator. Only running out of memory or an aborting table ends the walk;
// an unreadable record becomes a flagged entry or is skipped.
ULONG qrnNtfsAddMftFile(ULN64 lsn, ULN64, char *, void *mft)
{
  QRNISPACE s  = {};
  BYTE      st = ST_HEX;
  ULONG     rc = qrnNtfsMftLsn2Alloc(lsn, NTFS_ATTR_ANY, NTFS_ID_ANY, &st, &s);

  if (rc == rc_ok)
  {
    // Extension records are reached through their base record's list.
    if (((st == ST_MFTFILE) || (st == ST_MFTDIR)) && (s.chunks != 0))
    {
      (void)qrnSlTableSpaceAdd(s.chunks, s.space, QRN_SLT_OWNTYPE, lsn, 0, 0);
    }
  }
  else if (rc == rc_invalid_data)
  {
    switch (st)
    {
      case ST_MFTDIR: case ST_MFTSECD: case ST_MFTFILE: case ST_MFTSECF: case ST_MFTEMPT:
        qrnSlTableAdd(lsn, ntfs->MftRecSize, st, 0, 0, NTFS_SLT_DAMAGED);
        break;
      case ST_MFTDELD: case ST_MFTDELF: case ST_MFGHOST:
        break;
      default:
        // With no recognized type, the record is listed only if its number, passed through mft, is
        // mapped.
        if ((mft != nullptr) && qrnNtfsMftMapped(*(ULN64 *)mft))
        {
          qrnSlTableAdd(lsn, ntfs->MftRecSize, ST_MFTFILE, 0, 0, NTFS_SLT_UNKNOWN);
        }
        break;
    }
  }
  else if (rc != rc_alloc_error)
  {
    qrnSlTableAdd(lsn, ntfs->MftRecSize, ST_MFTFILE, 0, 0, NTFS_SLT_UNKNOWN);
  }
  ntFreeSpace(&s);
  if (rc == rc_alloc_error)
  {
    return rc;
  }
  return (qrnSlTableStatus(nullptr) == QRN_SLT_ABORTING) ? NTFS_WALK_QUIT : rc_ok;
}

ULONG qrnNtfsMftIterator(QRN_FS_FUNC cb, ULN64 first, ULN64 last)
{
  ULONG rc = rc_ok;

  ENTER();
  for (ntWalkAt = first; (ntWalkAt <= last) && (ntWalkAt < ntfs->MftRecords); ntWalkAt++)
  {
    ULN64 lsn = qrnNtfsMft2Lsn(ntWalkAt);
    // The callback gets a copy of the number, so writing to it cannot move the walk.
    ULN64 nr  = ntWalkAt;
    char  text[] = "mft";

    if ((lsn == (ULN64)-1) || ((rc = cb(lsn, 0, text, &nr)) != rc_ok))
    {
      break;
    }
  }
  ntWalkAt = (ULN64)-1;
  RETURN(rc);
}

// Apart from the special values, lsn is ignored and the walk steps on from ntWalkAt. -1, or no
// active walk, starts at record 0. -2 and -3 go to the record before *nr: 5 selects record 4,
// while 0 or a number above MftRecords ends the walk.
ULONG qrnNtfsLsnIterator(ULN64 lsn, ULN64, char *, void *mft)
{
  ULN64 *nr = (ULN64 *)mft;

  if ((lsn == (ULN64)-2) || (lsn == (ULN64)-3))
  {
    if ((nr != nullptr) && (*nr != 0) && (*nr <= ntfs->MftRecords))
    {
      ntWalkAt = *nr - 1;
      return (ULONG)qrnNtfsMft2Lsn(ntWalkAt);
    }
    ntWalkAt = (ULN64)-1;
    if (nr != nullptr)
    {
      *nr = (ULN64)-1;
    }
    return (ULONG)-1;
  }
  if ((lsn == (ULN64)-1) || (ntWalkAt == (ULN64)-1))
  {
    ntWalkAt = 0;
  }
  else if (++ntWalkAt >= ntfs->MftRecords)
  {
    ntWalkAt = (ULN64)-1;
    return (ULONG)-1;
  }
  if (nr != nullptr)
  {
    *nr = ntWalkAt;
  }
  return (ULONG)qrnNtfsMft2Lsn(ntWalkAt);
}

ULONG qrnNtfsSltBuild(ULN64, ULN64, char *, void *)
{
  ENTER();
  // The free count is subtracted from LastSector below to give the sectors in use, so it is needed
  // first.
  if (qrna->freeSectors == 0)
  {
    char param[] = "@";

    (void)qrnNtfsAllocMap(0, 0, param, nullptr);
  }
  qrnSlTableAdd(ntfs->LastSector + 1, ~0ULL, QRN_SLT_BEYOND, 0, 0, 0);
  (void)qrnSlTableFsInit((ntfs->LastSector > qrna->freeSectors) ? ntfs->LastSector - qrna->freeSectors : 0);
  ULN64 past = ntCl2Lsn(ntfs->Clusters);

  // If the clusters end at sector 1000 and LastSector is 1003, sectors 1000 to 1002 are listed
  // here and 1003 as the spare boot sector.
  if (past < ntfs->LastSector)
  {
    qrnSlTableAdd(past, ntfs->LastSector - past, ST_NTPAST, 0, 0, 0);
  }
  qrnSlTableAdd(ntfs->LastSector, 1, QRN_SLT_BOOT, 0, 0, 0);
  ULONG rc = qrnNtfsMftIterator(qrnNtfsAddMftFile, 0, (ULN64)-1);

  // A walk stopped because the table is aborting counts as success; other failures are passed on.
  RETURN((rc == NTFS_WALK_QUIT) ? rc_ok : rc);
}

ULONG qrnNtfsDispError(ULN64 flags, ULN64, char *lead, void *)
{
  const char *l = (lead != nullptr) ? lead : "";

  // Damage takes precedence: with both flags set, only this message appears.
  if (flags & NTFS_SLT_DAMAGED)
  {
    OvPrint("%sMFT record is damaged, bad fixup value in last 2 bytes\n", l);
  }
  else if (flags & NTFS_SLT_UNKNOWN)
  {
    OvPrint("%sMFT record might be damaged, unrecognized contents\n", l);
  }
  return rc_ok;
}
