// Clone and compare engines.  Both move whole passes (256 KiB by default,
// up to 64 MiB) with one read and one write each; sector-by-sector work is
// left to the bad-sector read and write of the store.
//
// LVM sectors renamed by -name (offsets in the 512-byte sector):
//   DLAT       0x00  8  signature sg_lvinf   0x08 4  CRC   0x24 20  disk name
//   signature  0x00  8  signature sg_lvsig   0x08 4  CRC   0x19F 20 disk name
#include "tools/clone.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/sigrename.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/arealist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG CL_PROGRESS = 53;
constexpr ULONG CL_LVM_SECTOR = 512;
constexpr ULONG CL_DLAT_NAME  = 0x24;
constexpr ULONG CL_SIG_NAME   = 0x19F;
constexpr ULONG CL_PIECE_BYTES = 4 * 1024 * 1024;

// Own buffer of a pass; freed on every way out.
struct ClBuffer
{
  BYTE *data = nullptr;
  ~ClBuffer() { OvFreeAligned(data); }
};

// The test is a range over the store types, so it depends on the order of their values: whatever
// lies from QRNST_PHYSDISK to QRNST_VDIDISK counts as a disk.
BOOL clDiskBacked(ULONG store)
{
  ULONG t = sti[store].Type;
  return (t >= QRNST_PHYSDISK) && (t <= QRNST_VDIDISK);
}

// Two disk-backed stores showing one disk: an overlapping range must run backwards.
BOOL clSameDisk(ULONG from, ULONG to)
{
  return clDiskBacked(from) && clDiskBacked(to) && (sti[from].Fsi.disknr != 0) &&
         (sti[from].Fsi.disknr == sti[to].Fsi.disknr);
}

ULONG clBps(ULONG store)
{
  // Callers divide by this value, so a store that reports 0 counts as having 512 bytes per sector.
  ULONG bps = qrntGetSectorSize(store);
  return (bps != 0) ? bps : 512;
}

// Both stores valid and of one sector size.
ULONG clStores(ULONG from, ULONG to, ULONG *bps)
{
  if ((from >= QRNT_STORES) || (to >= QRNT_STORES))
  {
    return rc_value_error;
  }
  *bps = clBps(to);
  if (clBps(from) != *bps)
  {
    OvPrint("\nError: sectorsize of 'to' and 'from' store not equal!\n");
    return rc_st_mismatch;
  }
  return rc_ok;
}

// Works in sectors: the default of 256 KiB is 512 sectors of 512 bytes, the limit of 64 MiB is
// 131072. Within one disk and without a 'b' option the pass goes straight to the limit, except in
// HPFS mode. A result of 0 falls back to the default, because a pass of 0 sectors would keep the
// loops of clone and compare from advancing.
ULONG clPassSize(ULONG bps, BOOL sameDisk)
{
  ULONG n = qrnGetBufferSize(QRN_CLONE_PASS / bps, QRN_CLONE_PASSMAX / bps);

  if (sameDisk && (OvaGetOption(OVA_SEL_CURRENT, 'b') == nullptr) && (qrna->fsMode != QRNFS_HPFS))
  {
    n = QRN_CLONE_PASSMAX / bps;
  }
  return (n != 0) ? n : QRN_CLONE_PASS / bps;
}

// In-use sectors of a chunk by the mode of the FROM store; all without a handler.
ULONG clInUse(ULN64 lsn, ULONG n)
{
  // Without a handler nothing is known to be free, so a smart run then handles everything.
  // Otherwise the handler is asked once per sector, and a nonzero answer counts as in use.
  if (qrna->FsAllocated == nullptr)
  {
    return n;
  }
  ULONG used = 0;

  for (ULONG k = 0; k < n; k++)
  {
    if (qrna->FsAllocated(lsn + k, 0, nullptr, nullptr) != 0)
    {
      used++;
    }
  }
  return used;
}

// What the error strategy makes of an error described by text: TRUE to
// go on.  Confirming asks question, then whether to ignore from now on;
// the resume notes (NULL for none) say which way the clone goes on.
BOOL clStrategy(const char *text, ULONG helpid, const char *question, const char *noteIgnore, const char *noteGo)
{
  switch (qrna->eStrategy)
  {
    case 'c':
      if (qrna->batch)
      {
        OvPrint("%s  Aborting (batch) ...\n", text);
        return FALSE;
      }
      qrnProgressSuspend();
      // A refusal returns with the progress still suspended; clLoopEnd ends it when the caller
      // shows progress.
      if (!OvConfirm(helpid, "%s", question))
      {
        return FALSE;
      }
      if (OvConfirm(5333, "Ignore errors from now on ? [Y/N]: "))
      {
        // The answer is stored in qrna, so the next error takes the default branch and asks
        // nothing more.
        qrna->eStrategy = 'i';
        qrnProgressResume(noteIgnore);
      }
      else
      {
        qrnProgressResume(noteGo);
      }
      return TRUE;

    case 'q':
      OvPrint("%s  Aborting ...\n", text);
      return FALSE;

    default:
      OvPrint("%s  Ignore, continue ...\n", text);
      return TRUE;
  }
}

BOOL clReadError(ULONG bad, ULN64 lsn, BOOL merge)
{
  char text[128];
  char question[256];

  snprintf(text, sizeof(text), "Read  error on %5u sector(s) at sector 0x%16.16llx.", bad, (unsigned long long)lsn);
  snprintf(question, sizeof(question), "%s\nDo you want to %s to the clone destination and continue ? [Y/N]: ", text,
           merge ? "skip writing this sector(s)" : "write a fixed 0xFE pattern");
  return clStrategy(text, 5221, question, nullptr, nullptr);
}

BOOL clWriteError(ULONG n, ULN64 lsn)
{
  char text[128];
  char question[256];

  snprintf(text, sizeof(text), "Write error on %5u sector(s) at sector 0x%16.16llx.", n, (unsigned long long)lsn);
  snprintf(question, sizeof(question), "%s\nContinue the clone ? [Y/N]: ", text);
  return clStrategy(text, 5222, question, "Ignoring further errors, continue cloning", "Continue cloning");
}

// TRUE when Esc ends the clone (after the question outside batch mode).
BOOL clAbortConfirmed(ULN64 done, ULN64 size, ULONG bps, ULONG flags)
{
  char text[160];

  snprintf(text, sizeof(text), "Cloned sofar is : %4.1lf %%", (size != 0) ? (double)done * 100.0 / (double)size : 0.0);
  (void)qrntrSz64Bps(text, " = ", done, (USHORT)bps, "\n\n");
  qrnProgressSuspend();
  if (qrna->batch)
  {
    return TRUE;
  }
  // The pending Esc would answer the question itself; cleared first, an Esc
  // answering it sets it again and stops the clone like a yes.
  OvCancelAbort();
  if (OvConfirm(5223, "%sAborting a cloning operation will leave an incomplete destination area, NOT a true clone of "
                "the original!\n\n%sAre you sure you want to ABORT the cloning ? [Y/N] : ", text,
                (flags & QRN_CLONE_MOVE) ? "This clone is part of a MOVE operation with OVERLAPPING 'from' and 'to' "
                "locations. Aborting may result in a DELETED original partition!\n\n" : "") || ovk_Abort)
  {
    // OvCancelAbort has cleared the request above, so it is set again for callers that check for
    // it after the clone.
    OvSetPendingAbort();
    return TRUE;
  }
  qrnProgressResume(nullptr);
  return FALSE;
}

// Ends the progress; the end of a store ends the work without an error.
ULONG clLoopEnd(ULONG rc, ULONG verbosity, const char *lead)
{
  if (verbosity != 0)
  {
    qrnProgressTerm();
  }
  // A range that runs past the end of a store stops here as a normal end. Other codes, a user
  // abort included, pass through unchanged.
  if (rc == rc_psn_limit)
  {
    if (verbosity != 0)
    {
      OvPrint("%sEnd of disk/volume\n", lead);
    }
    return rc_ok;
  }
  return rc;
}

ULN64 clListed()
{
  return (qrna->snlist != nullptr) ? qrna->snlist[0] : 0;
}

// Buffers of the clone or compare: one or two passes.
BYTE *clAlloc(ClBuffer &own, ULONG sectors, ULONG bps, ULONG count)
{
  // The memory belongs to own, a local of the caller, so it is released on each return there. With
  // count 2 the compare gets one block and uses its halves for source and target.
  own.data = (BYTE *)OvAllocAligned((size_t)sectors * count, bps);
  if (own.data == nullptr)
  {
    OvPrint("\nNot enough memory for a buffer of %u sectors\n", sectors * count);
  }
  return own.data;
}

ULONG clRenameOne(BYTE *sector, ULONG nameAt, const char *oldName, const char *newName)
{
  char name[QRN_LVM_NAME];
  char fresh[QRN_LVM_NAME];

  // Both names are padded with zeros to the full field, and the whole field is compared. So "DISK"
  // does not match a field holding "DISK1", and a shorter new name leaves no tail of the old one.
  // A name that fills the field has no ending zero, hence strnlen and memcpy.
  memset(name, 0, sizeof(name));
  memset(fresh, 0, sizeof(fresh));
  memcpy(name, oldName, strnlen(oldName, sizeof(name)));
  memcpy(fresh, newName, strnlen(newName, sizeof(fresh)));
  if (memcmp(sector + nameAt, name, QRN_LVM_NAME) != 0)
  {
    return 0;
  }
  memcpy(sector + nameAt, fresh, QRN_LVM_NAME);
  // The checksum covers its own four bytes, so they must be zero while it is calculated, and the
  // new name must already be in place. It is stored low byte first: 0x11223344 becomes 44 33 22
  // 11.
  memset(sector + 8, 0, 4);
  ULONG crc = OvCalculateLvmCrc(sector, CL_LVM_SECTOR);

  for (int i = 0; i < 4; i++)
  {
    sector[8 + i] = (BYTE)(crc >> (8 * i));
  }
  return 1;
}

// A regular file for writing; a symbolic link or other kind at the name is refused.
FILE *clCreateFile(const char *path)
{
  // Opened without O_TRUNC: the file is emptied only once fstat has shown a regular file, since
  // the tests below stop at the first one that fails.
  int         fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  struct stat st;

  if (fd < 0)
  {
    return nullptr;
  }
  if ((fstat(fd, &st) != 0) || !S_ISREG(st.st_mode) || (ftruncate(fd, 0) != 0))
  {
    close(fd);
    return nullptr;
  }
  FILE *fp = fdopen(fd, "w");

  if (fp == nullptr)
  {
    // Only a successful fdopen takes over the descriptor; from then on fclose closes it.
    close(fd);
  }
  return fp;
}
// Copies a chunk in pieces that stay in the processor caches (a whole
// 64 MiB pass streams from memory and runs well below a 4 MiB copy).  A
// backward clone takes the pieces from the top, so an overlapping target
// never overwrites source data that is still to be read.
ULONG clCopy(ULONG from, ULONG to, ULN64 fLsn, ULN64 tLsn, ULONG n, ULONG bps, BYTE *buf, BOOL backward, BOOL merge,
             const char *oldName, const char *newName, ULN64 *badTotal)
{
  ULONG piece = std::max<ULONG>(1, CL_PIECE_BYTES / bps);

  for (ULONG done = 0; done < n; )
  {
    ULONG m       = std::min(piece, n - done);
    // For n = 20000 and pieces of 8192 sectors, forward takes the offsets 0, 8192 and 16384;
    // backward takes 11808, 3616 and 0. The short piece comes last both ways.
    ULONG at      = backward ? n - done - m : done;
    ULONG badHere = 0;
    ULONG r       = qrntBadSectorRead(from, fLsn + at, m, nullptr, &badHere, buf);

    if (r == rc_psn_limit)
    {
      return r;
    }
    if (r != rc_ok)
    {
      if (badHere == 0)
      {
        badHere = m;                           // the quit strategy does not retry sector by sector
      }
      *badTotal += badHere;
      if (!clReadError(badHere, fLsn + at, merge))
      {
        return r;
      }
    }
    else
    {
      // When the read succeeded, the write must get no bad count, since a merge passes that count
      // on to it.
      badHere = 0;
    }
    (void)qrnCloneLvmRename(buf, m, bps, oldName, newName);
    ULONG w = qrntBadSectorWrite(to, tLsn + at, m, merge ? badHere : 0, buf);

    // The end of the target store stops the copy without a question; other write errors go through
    // the strategy. An ignored error leaves no trace in the result, which is then rc_ok; badTotal
    // tells of unread sectors but not of failed writes.
    if ((w == rc_psn_limit) || ((w != rc_ok) && !clWriteError(m, tLsn + at)))
    {
      return w;
    }
    done += m;
  }
  return rc_ok;
}
}

ULONG qrnCloneLvmRename(BYTE *buf, ULONG sectors, ULONG bps, const char *oldName, const char *newName)
{
  ULONG renamed = 0;

  // An empty new name means no rename. A sector must hold at least 512 bytes, because both name
  // fields and the checksum lie within that range; of larger sectors just the first 512 bytes take
  // part.
  if ((bps < CL_LVM_SECTOR) || (oldName == nullptr) || (newName == nullptr) || (newName[0] == 0))
  {
    return 0;
  }
  // only a sector that starts with a signature is an LVM sector; the same
  // bytes inside user data are left alone
  for (ULONG s = 0; s < sectors; s++)
  {
    BYTE *sector = buf + (size_t)s * bps;

    if (memcmp(sector, sg_lvinf, sizeof(sg_lvinf)) == 0)
    {
      renamed += clRenameOne(sector, CL_DLAT_NAME, oldName, newName);
    }
    else if (memcmp(sector, sg_lvsig, sizeof(sg_lvsig)) == 0)
    {
      renamed += clRenameOne(sector, CL_SIG_NAME, oldName, newName);
    }
  }
  return renamed;
}

ULONG qrnMkAreaCloneScript(const char *path, const char *disks, ULN64 fromStart, ULN64 toStart)
{
  QRNAREALIST *list = qrna->cloneBadAreas;
  char         name[QRN_MAXPATH];

  ENTER();
  // Having no bad areas or no disk options is not an error: rc_ok comes back and no file is made.
  if ((list == nullptr) || (list->first == nullptr) || (disks == nullptr) || (disks[0] == 0))
  {
    RETURN(rc_ok);
  }
  // The 4 bytes held back leave room for the extension, which is added once the name has passed
  // the checks below.
  snprintf(name, sizeof(name) - 4, "%s", path);
  for (char *c = name; *c; c++)
  {
    if (*c == '\\')
    {
      *c = '/';
    }
  }
  size_t len = strlen(name);

  if ((len == 0) || (name[len - 1] == '/') || (strpbrk(name, "*?") != nullptr))
  {
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: Invalid filename ",
                         "You must specify a script base filename, not a wildcard or directory ...");
    RETURN(rc_invalid_data);
  }
  (void)OvFnameExtension(name, "qrn");
  FILE *fp = clCreateFile(name);

  if (fp == nullptr)
  {
    OvPrint("Error opening script : '%s' for write\n", name);
    RETURN(rc_file_not_found);
  }
  OvPrint("Generating script : '%s', for disk-to-disk area-retry\n", name);
  fprintf(fp, ";Script generated by CLONE -skipbads, RETRY bad areas for disks: %s\n"
              "; ~ no-parameters when run with script-file-dialog prompting~\n;\n", disks);
  // Areas are kept in source sectors, so the target start is shifted by the distance between the
  // two ranges: with fromStart 0x1000 and toStart 0x5000, an area at 0x1200 is retried at 0x5200.
  // This also holds when toStart is the lower one, as the unsigned wraparound cancels out.
  for (const QRNAREA *a = list->first; a != nullptr; a = a->next)
  {
    fprintf(fp, "clone -B -E:i -M %s -a:0x%llx,s -f:0x%llx,s -s:0x%llx,s\n", disks,
            (unsigned long long)(a->start - fromStart + toStart), (unsigned long long)a->start,
            (unsigned long long)a->size);
  }
  // Buffered output may fail only when it is flushed at the close, so that result decides the
  // return code.
  ULONG rc = (fclose(fp) == 0) ? rc_ok : rc_write_fault;

  (void)OvNamedMessage(!qrna->batch, 0, " INFO: script generated ",
                       "Retry-CLONE script '%s' generated.\n\nIt can be executed from the 'Scripts -> Run Quarn script' "
                       "menu", name);
  RETURN(rc);
}

ULONG qrnCloneStoreArea(ULN64 toStart, ULN64 size, ULONG from, ULONG to, ULN64 fromStart, ULONG flags,
                        ULONG skipBads, ULONG verbosity, const char *oldName, const char *newName)
{
  ULONG bps = 0;
  ULONG rc  = rc_ok;

  ENTER();
  if ((rc = clStores(from, to, &bps)) != rc_ok)
  {
    RETURN(rc);
  }
  BOOL same = clSameDisk(from, to);
  char disks[64] = "";

  // The options stay empty unless the stores are on different disks and the target is a whole
  // disk. An empty string later means that no retry script is written.
  if (clDiskBacked(to) && clDiskBacked(from) && !same && (sti[to].Fsi.partid == 0))
  {
    snprintf(disks, sizeof(disks), " -d:%hu -D:%hu", sti[from].Fsi.disknr, sti[to].Fsi.disknr);
  }
  if ((sti[to].Type == QRNST_PHYSDISK) && (sti[to].Fsi.partid == 0) &&
      ((sti[from].Type != QRNST_PHYSDISK) || (sti[from].Fsi.partid != 0)) && !qrna->batch)
  {
    if (!OvConfirm(5009, "The TARGET for 'clone' is a (whole) physical disk while the SOURCE is not, this could be "
                   "dangerous! The TARGET must be selected BEFORE using 'clone' by using a 'part', 'vol' or 'disk' "
                   "command\n\nAre you sure you selected the right TARGET ? [Y/N] : "))
    {
      OvPrint("\nClone operation aborted, no changes made\n");
      RETURN(rc_no_change);
    }
  }
  ULONG    pass = clPassSize(bps, same);
  ClBuffer own;
  BYTE    *buf  = clAlloc(own, pass, bps, 1);

  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Sector numbers count from the start of each store, so the bases are added before the two
  // places on a disk can be compared.
  ULN64 sPsn     = sti[from].BasePsn + fromStart;
  ULN64 tPsn     = sti[to].BasePsn + toStart;
  // With the source at 1000, size 500 and the target at 1200, a forward copy could overwrite
  // sectors from 1200 up before they are read, so it runs backward. A target at 1500 or beyond
  // goes forward, unless QRN_CLONE_REVERSE is set.
  BOOL  backward = (same && (tPsn >= sPsn) && (tPsn - sPsn < size)) || ((flags & QRN_CLONE_REVERSE) != 0);

  if (same && (tPsn < sPsn))
  {
    backward = FALSE;                          // target first: forward never overwrites unread source
  }
  BOOL  smart  = (flags & QRN_CLONE_SMART) != 0;
  BOOL  merge  = (flags & QRN_CLONE_MERGE) != 0;
  ULONG extra  = 0;

  if (skipBads != 0)
  {
    char name[128];
    char desc[512];

    // These are the sectors to give up beyond a failed pass: skipBads 1000 with a pass of 512
    // gives 488, and a value up to the pass size still gives 1.
    extra = (skipBads > pass) ? skipBads - pass : 1;
    (void)qrntStoreDescription1(to, desc);
    snprintf(name, sizeof(name), "Skipped on CLONE  : %.100s", (strlen(desc) > 10) ? desc + 10 : desc);
    // The list of an earlier run is dropped here; the new one stays in qrna after the return and
    // is not freed at the end.
    qrnFreeAreaList(&qrna->cloneBadAreas);
    qrna->cloneBadAreas = qrnNewAreaList(name);
  }
  OvPrint("Copy direction SN : %s %s disk, %s-clone, buffer%6u sect", backward ? "Backward," : "Forward, ",
          same ? " same" : "other", smart ? "Smart" : "Full ", pass);
  qrnSize(" = ", pass, "\n");
  if (verbosity != 0)
  {
    qrnX10("First sector todo : ", backward ? fromStart + size - 1 : fromStart, nullptr, "\n");
    qrnProgressInit(fromStart, size, smart ? qrna->smartUse : 0, "Sector:", "cloned", CL_PROGRESS, 1);
  }
  ULN64 done = 0, skipped = 0, bad = 0, lastChunk = fromStart;
  rc = rc_ok;
  // a signal that ends the program in the middle leaves a file target
  // marked by its name
  BOOL toFile = (sti[to].Type == QRNST_RAWFILE) || ((sti[to].Type == QRNST_RAWDISK) && sti[to].RegularFile);

  if (toFile)
  {
    OvSignalRenameSet(0, sti[to].Name, ".incomplete", "Incomplete clone  ");  // as an image is kept
  }

  while ((done < size) && (rc == rc_ok))
  {
    ULONG n      = (ULONG)std::min<ULN64>(pass, size - done);
    // Going backward, done counts from the top: 1000 sectors in passes of 300 give the offsets
    // 700, 400, 100 and then 0 with n = 100. Source and target share the offset.
    ULN64 offset = backward ? size - done - n : done;
    ULN64 fLsn   = fromStart + offset;
    ULN64 tLsn   = toStart + offset;
    ULN64 step   = n;

    lastChunk = fLsn;
    // A pass is left out only when none of its sectors is in use; a single used sector gets the
    // whole pass copied. Skipped passes still count into done.
    if (smart && (clInUse(fLsn, n) == 0))
    {
      skipped += n;
    }
    else if (skipBads == 0)
    {
      rc = clCopy(from, to, fLsn, tLsn, n, bps, buf, backward, merge, oldName, newName, &bad);
      if (rc != rc_ok)
      {
        break;
      }
    }
    else
    {
      // With skipBads the pass is read in one go: an error gives up the whole pass plus the extra
      // sectors, and the error strategy is not asked.
      ULONG r = qrntReadLsn(from, fLsn, n, buf);

      if (r == rc_psn_limit)
      {
        rc = r;
        break;
      }
      if (r != rc_ok)
      {
        // every sector not copied is recorded, and no area reaches past the range
        ULN64 first = fLsn, count = (ULN64)n + extra;

        // The extra sectors lie in the direction of travel and are cut at the edge of the range.
        // With extra 488, backward at offset 100 takes just the 100 sectors below; forward at
        // offset 1536 of 2000, with 464 sectors left, the count of 952 is cut to 464. Going
        // backward, each failed range lies below the one before it, so the areas do not join in
        // the list.
        if (backward)
        {
          ULN64 below = std::min<ULN64>(extra, offset);

          first = fLsn - below;
          count = (ULN64)n + below;
        }
        else if (offset + count > size)
        {
          count = size - offset;
        }
        (void)qrnAddListArea(qrna->cloneBadAreas, first, count);
        bad  += count;
        step  = count;
      }
      else
      {
        (void)qrnCloneLvmRename(buf, n, bps, oldName, newName);
        if ((rc = qrntWriteLsn(to, tLsn, n, buf)) != rc_ok)
        {
          break;
        }
      }
    }
    done = std::min<ULN64>(size, done + step);
    if (verbosity != 0)
    {
      qrnProgressShow(fromStart + (backward ? size - done : done), 0, bad, "Bad:");
    }
    if (OvAbort() && clAbortConfirmed(done, size, bps, flags))
    {
      rc = rc_user_abort;
    }
  }
  if (toFile)
  {
    // The loop is left by its condition or by break, never by a return, so the renaming on a
    // signal is called off after success, error and abort alike.
    OvSignalRenameClear(0);
  }
  rc = clLoopEnd(rc, verbosity, "\n");
  qrnX10("Last sector done  : ", (!backward && (fromStart == 0)) ? ((done != 0) ? done - 1 : 0) : lastChunk, nullptr, " ");
  qrnSz64Bps("size ", done, (USHORT)bps, "\n");
  if (smart && (skipped != 0))
  {
    OvPrint("SmartUse optimize : %4.1lf %%   ", (done != 0) ? (double)skipped * 100.0 / (double)done : 0.0);
    qrnSz64Bps("  skipped ", skipped, (USHORT)bps, "\n");
  }
  if (bad != 0)
  {
    qrnSz64Bps("Read failures  on : ", bad, (USHORT)bps, "");
    OvPrint(" sectors, %s in resulting clone:\n", (merge || (skipBads != 0)) ? "not touched" : "0xFE pattern");
  }
  if (skipBads != 0)
  {
    qrnDisplayAreaList(qrna->cloneBadAreas);
    OvPrint("\nYou can retry cloning the affected bad areas, without a '-skipbads' option and\nwith the '-M' sector merge "
            "option (by running the script, generated just now)\n");
    if ((disks[0] != 0) && (qrna->cloneBadAreas != nullptr) && (qrna->cloneBadAreas->first != nullptr))
    {
      char path[QRN_MAXPATH + 16];

      // without the desktop's save-as dialog the script gets its default name
      snprintf(path, sizeof(path), "%s/%s", qrna->dirPath, QRN_RETRY_SCRIPT);
      (void)qrnMkAreaCloneScript(path, disks, fromStart, toStart);
    }
  }
  (void)qrnProgressThroughput(bps);
  RETURN(rc);
}

ULONG qrnCompareStoreArea(ULN64 toStart, ULN64 size, ULONG from, ULONG to, ULN64 fromStart, ULONG flags,
                          ULONG verbosity, BOOL list)
{
  ULONG bps = 0;
  ULONG rc  = rc_ok;

  ENTER();
  if ((rc = clStores(from, to, &bps)) != rc_ok)
  {
    RETURN(rc);
  }
  BOOL     same  = clSameDisk(from, to);
  BOOL     smart = (flags & QRN_CLONE_SMART) != 0;
  ULONG    pass  = clPassSize(bps, same);
  ClBuffer own;
  BYTE    *fbuf  = clAlloc(own, pass, bps, 2);

  if (fbuf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  BYTE *tbuf = fbuf + (size_t)pass * bps;

  OvPrint("Compare to area on: %s disk, %s-compare, buffer%6u sect", same ? "same" : "other", smart ? "Smart" : "Full",
          pass);
  qrnSize(" = ", pass, "\n");
  (void)qrnInitList(0, nullptr, nullptr);
  if (verbosity != 0)
  {
    qrnX10("First sector todo : ", fromStart, nullptr, "\n");
    qrnProgressInit(fromStart, size, 0, "Sector:", "compared", CL_PROGRESS, 1);
  }
  ULN64 done = 0, used = 0, differ = 0, firstDiff = 0;
  rc = rc_ok;
  BOOL  stop = FALSE;

  while ((done < size) && (rc == rc_ok) && !stop)
  {
    ULONG n = (ULONG)std::min<ULN64>(pass, size - done);

    if (OvAbort())
    {
      break;
    }
    // A smart compare leaves a pass without used sectors unread; with one used sector the whole
    // pass is compared, free sectors included.
    ULONG inUse = smart ? clInUse(fromStart + done, n) : n;

    used += inUse;
    if (inUse != 0)
    {
      if (((rc = qrntReadLsn(from, fromStart + done, n, fbuf)) != rc_ok) ||
          ((rc = qrntReadLsn(to, toStart + done, n, tbuf)) != rc_ok))
      {
        break;
      }
      if (memcmp(fbuf, tbuf, (size_t)n * bps) != 0)
      {
        for (ULONG k = 0; k < n; k++)
        {
          if (memcmp(fbuf + (size_t)k * bps, tbuf + (size_t)k * bps, bps) != 0)
          {
            // firstDiff is a sector number of the source, while the list below takes sector
            // numbers of the target.
            if (differ++ == 0)
            {
              firstDiff = fromStart + done + k;
            }
            if (list)
            {
              (void)qrnAdd2List(toStart + done + k, 0);
            }
          }
        }
        // Without a list, one differing pass settles the answer and ends the loop. differ then
        // counts the mismatches of that pass alone: 3 differing sectors in it are reported as 3,
        // whatever follows.
        stop = !list;
      }
    }
    done += n;
    if ((verbosity != 0) && !stop)
    {
      qrnProgressShow(fromStart + done, 0, clListed(), "Mismatches:");
    }
  }
  rc = clLoopEnd(rc, verbosity, "");
  qrnX10("Last sector done  : ", fromStart + ((done != 0) ? done - 1 : 0), nullptr, " ");
  qrnSz64Bps("size ", done, (USHORT)bps, "\n");
  if (smart && (done > 1) && (used < done - 1))
  {
    OvPrint("SmartUse optimize : %4.1lf %%   ", 100.0 - (double)used * 100.0 / (double)(done - 1));
    qrnSz64Bps("  used ", used, (USHORT)bps, "\n");
  }
  (void)qrnProgressThroughput(bps);
  if (differ != 0)
  {
    OvPrint("\nDifferent sectors : %llu", (unsigned long long)differ);
    if (list)
    {
      // Slot 0 of the list holds the count, so n entries need n + 1 slots. With snSize 1000, 998
      // entries are reported as complete and 999 as a full list.
      OvPrint("\nThe sector list %s\n", (clListed() + 1 < (ULN64)qrna->snSize)
              ? "holds all differences, use the 'list' command to\nshow, or 'export' to save the list to a file\n"
              : "is full, not all differences are listed!");
    }
    else
    {
      qrnX10("\nFirst difference  : ", firstDiff, nullptr, "\n");
    }
    // A failure such as a read error keeps its own code; the mismatch is returned only when the
    // loop ended without one.
    if (rc == rc_ok)
    {
      rc = rc_st_mismatch;
      // the count is the answer: the text of 246 names no difference
      qrna->explainRc = 0;
    }
  }
  OvPrint("\nThe compared areas are %s%sidentical%s\n", (differ != 0) ? ansi[12] : ansi[10], (differ != 0) ? "NOT " : "",
          ansi[OV_ANSI_RESET]);
  RETURN(rc);
}
