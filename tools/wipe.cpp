// The wipe engines.  The pattern is laid into the transfer buffer once per
// wipe; byte i of every transfer is pattern[i mod length].
#include "tools/wipe.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/objtarget.h"
#include "partition/position.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/toolcolor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
constexpr ULONG WP_BUF_DEFAULT = 256 * 1024;          // bytes
constexpr ULONG WP_BUF_LIMIT   = 64 * 1024 * 1024;

BOOL wpTestMode()
{
  return (OvaGetOption(OVA_SEL_CURRENT, 't') != nullptr) || (OvaGetOption(OVA_SEL_CURRENT, OVA_OPT_TEST) != nullptr);
}

USHORT wpBps(ULONG store)
{
  USHORT bps = qrntGetSectorSize(store);
  return (bps != 0) ? bps : 512;
}

ULONG wpBufferSectors(USHORT bps)
{
  ULONG n = qrnGetBufferSize(WP_BUF_DEFAULT / bps, WP_BUF_LIMIT / bps);
  return (n != 0) ? n : WP_BUF_DEFAULT / bps;
}

// A transfer of N sectors is written from one block that holds a whole
// number of pattern repeats: the bytes on disk are those of an N-sector
// buffer, while the block stays small enough for the caches (a 64 MiB
// source buffer streams from memory and halves the write rate).
constexpr size_t WP_BLOCK_BYTES = 1024 * 1024;

ULONG wpBlockSectors(ULONG sectors, USHORT bps, ULONG length)
{
  size_t a = bps, b = (length != 0) ? length : 16;

  while (b != 0)
  {
    size_t t = a % b;
    a = b;
    b = t;
  }
  size_t lcm   = (size_t)bps / a * ((length != 0) ? length : 16);
  size_t block = std::max(lcm, (WP_BLOCK_BYTES / lcm) * lcm);

  return (ULONG)std::min<size_t>(sectors, block / bps);
}

// The block filled with the repeated pattern; NULL without memory.
BYTE *wpPatternBuffer(ULONG sectors, USHORT bps, const BYTE *pattern, ULONG length)
{
  size_t bytes = (size_t)sectors * bps;
  BYTE  *buf   = (BYTE *)OvAllocAligned(sectors, bps);
  static const BYTE zero[16] = {};

  if (buf == nullptr)
  {
    return nullptr;
  }
  if ((pattern == nullptr) || (length == 0))
  {
    pattern = zero;
    length  = sizeof(zero);
  }
  size_t fill = std::min<size_t>(length, bytes);

  memcpy(buf, pattern, fill);
  while (fill < bytes)                      // doubling keeps the phase: every copy starts at a multiple of length
  {
    size_t piece = std::min(fill - (fill % length), bytes - fill);

    memcpy(buf + fill, buf, piece);
    fill += piece;
  }
  return buf;
}

// What the error strategy makes of a write error: TRUE to go on.
BOOL wpWriteError(ULONG rc, ULN64 lsn, ULONG count)
{
  char text[128];

  snprintf(text, sizeof(text), "Write error on %5u sector(s) at sector 0x%16.16llx.", count, (unsigned long long)lsn);
  (void)rc;
  switch (qrna->eStrategy)
  {
    case 'i':
      OvPrint("%s  Ignore, continue ...\n", text);
      return TRUE;

    case 'q':
      OvPrint("%s  Aborting ...\n", text);
      return FALSE;

    default:
      if (qrna->batch)
      {
        OvPrint("%s  Aborting (batch) ...\n", text);
        return FALSE;
      }
      qrnProgressSuspend();
      if (!OvConfirm(0, "%s\n\nContinue the wipe ? [Y/N]: ", text))
      {
        return FALSE;
      }
      if (OvConfirm(0, "Ignore errors from now on ? [Y/N]: "))
      {
        qrna->eStrategy = 'i';
        qrnProgressResume("Ignoring further errors, continue wiping");
      }
      else
      {
        qrnProgressResume("Continue wiping");
      }
      return TRUE;
  }
}

// Writes count sectors from first in transfers of sectors, each from the
// pattern block of blockSectors; *last gets the last sector written.
// Verify reads every piece back.
ULONG wpTransfers(ULONG store, ULN64 first, ULN64 count, ULONG sectors, ULONG blockSectors, const BYTE *buf,
                  BYTE *check, BOOL test, ULONG progress, ULN64 progressBase, ULN64 *last, ULN64 *wiped)
{
  USHORT bps  = wpBps(store);
  ULN64  size = qrntGetLogicalSize(store);
  BOOL   grows = (sti[store].Type == QRNST_RAWFILE);
  ULONG  rc   = rc_ok;

  for (ULN64 done = 0; (done < count) && (rc == rc_ok); )
  {
    ULONG n   = (ULONG)std::min<ULN64>(count - done, sectors);
    ULN64 lsn = first + done;
    BOOL  end = FALSE;
    BOOL  writeFailed = FALSE;

    if (OvAbort())
    {
      rc = rc_user_abort;               // a stopped wipe is not a finished one
      break;
    }
    for (ULONG off = 0; !test && (off < n) && (rc == rc_ok); off += blockSectors)
    {
      ULONG piece = std::min(n - off, blockSectors);

      rc = qrntWriteLsn(store, lsn + off, piece, buf);
      writeFailed = (rc != rc_ok) && (rc != rc_psn_limit);
      if ((rc == rc_ok) && (check != nullptr))
      {
        // a read clipped at the end of the store keeps the fill past it
        ULONG have = grows ? piece : (lsn + off >= size) ? 0 : (ULONG)std::min<ULN64>(piece, size - lsn - off);

        if ((rc = qrntReadLsn(store, lsn + off, piece, check)) == rc_ok)
        {
          if (memcmp(check, buf, (size_t)have * bps) != 0)
          {
            rc = rc_st_mismatch;
          }
        }
      }
      if ((rc == rc_psn_limit) && (off != 0))
      {
        end = TRUE;                            // the end of the store within the transfer
        rc  = rc_ok;
        break;
      }
    }
    if (rc == rc_psn_limit)
    {
      break;
    }
    if (writeFailed && wpWriteError(rc, lsn, n))
    {
      rc = rc_ok;
    }
    else if (rc == rc_ok)
    {
      // a store that cannot grow took only what lies before its end
      ULONG took = (!grows && (lsn < size)) ? (ULONG)std::min<ULN64>(n, size - lsn) : n;

      *last   = lsn + took - 1;
      *wiped += took;
    }
    done += n;
    if (progress != 0)
    {
      qrnProgressShow(progressBase + done, 0, 0, nullptr);
    }
    if (end)
    {
      rc = rc_psn_limit;
    }
  }
  return rc;
}

// The pattern argument is a mixed string, whose quotes tell hex ('c3c3')
// and Unicode ("abc") from ASCII, but the command parser drops one level
// of quotes: take the argument as typed.  A stored form that still holds
// a quote was quoted twice on purpose, and escapes cannot be told from
// quotes by the mixed string, so both keep the stored form.
const char *wpMixedPattern(const char *patternText)
{
  const char *typed = OvaGetArgTyped(OVA_SEL_CURRENT, 1);

  if ((patternText == nullptr) || (*patternText == 0))
  {
    return "";
  }
  if ((OvaGetArgc(OVA_SEL_CURRENT) > 1) && (strcmp(OvaGetArgv(OVA_SEL_CURRENT, 1), patternText) == 0) &&
      (strpbrk(patternText, "'\"") == nullptr) && (strchr(typed, '\\') == nullptr))
  {
    return typed;
  }
  return patternText;
}

void wpPatternDump(const BYTE *pattern, ULONG length)
{
  OvDisplHexDump(pattern, length);
}
}

ULONG qrnWipeArea(ULN64 first, ULN64 count, ULONG progress, const char *text, BOOL verify,
                  const BYTE *pattern, ULONG length)
{
  ULONG  store   = qrntGetDefaultStore();
  USHORT bps     = wpBps(store);
  ULONG  sectors = wpBufferSectors(bps);
  ULONG  block   = wpBlockSectors(sectors, bps, length);
  BOOL   test    = wpTestMode();
  BYTE  *buf;
  BYTE  *check   = nullptr;
  ULN64  last    = first;
  ULN64  wiped   = 0;
  ULN64  start   = OvTmrGetNanoSecStamp();
  ULONG  rc;

  ENTER();
  if ((buf = wpPatternBuffer(block, bps, pattern, length)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (verify && ((check = (BYTE *)OvAllocAligned(block, bps)) == nullptr))
  {
    OvFreeAligned(buf);
    RETURN(rc_alloc_error);
  }
  if (progress & QRN_WIPE_SUMMARY)
  {
    OvPrint("Wipe method used  : %s whole area%s, buffer%6u sect", test ? "TEST only" : "REAL wipe",
            verify ? " + VERIFY" : "", sectors);
    qrnSz64Bps(" = ", sectors, bps, "\n");
  }
  if (progress != 0)
  {
    qrnProgressInit(first, count, 0, "Sector:", text, progress, 1);
  }
  rc = wpTransfers(store, first, count, sectors, block, buf, check, test, progress, first, &last, &wiped);
  if (progress != 0)
  {
    qrnProgressTerm();
  }
  if (rc == rc_psn_limit)
  {
    rc = rc_ok;
    if (progress & QRN_WIPE_SUMMARY)
    {
      OvPrint("End of disk/volume\n");
    }
  }
  if ((progress & QRN_WIPE_SUMMARY) && (wiped != 0))
  {
    qrnX10("Last wiped sector : ", last, "", "");
    qrnSz64Bps(" size ", last - first + 1, bps, "\n");
    qrnDisByteThroughput((last - first + 1) * bps, "Wiped",
                         (double)(OvTmrGetNanoSecStamp() - start) / 1e9);
  }
  OvFreeAligned(check);
  OvFreeAligned(buf);
  RETURN(rc);
}

ULONG qrnWipeFree(ULN64 first, ULN64 count, ULONG progress, const BYTE *pattern, ULONG length)
{
  ULONG  store   = qrntGetDefaultStore();
  USHORT bps     = wpBps(store);
  ULONG  sectors = wpBufferSectors(bps);
  ULONG  block   = wpBlockSectors(sectors, bps, length);
  ULONG  cl      = qrntGetClusterSize(store);
  BOOL   test    = wpTestMode();
  ULN64  aligned = first;
  ULN64  last    = first;
  ULN64  wiped   = 0;
  ULN64  start   = OvTmrGetNanoSecStamp();
  BYTE  *buf;
  ULONG  rc = rc_ok;

  ENTER();
  if (cl == 0)
  {
    cl = 1;
  }
  if ((buf = wpPatternBuffer(block, bps, pattern, length)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (qrna->FsLsn2Cl != nullptr)
  {
    aligned = qrna->FsLsn2Cl(aligned, 0, nullptr, nullptr);
  }
  if (qrna->FsCl2Lsn != nullptr)
  {
    aligned = qrna->FsCl2Lsn(aligned, 0, nullptr, nullptr);
  }
  if (aligned > first)
  {
    count = (count > aligned - first) ? count - (aligned - first) : 0;
  }
  first = aligned;
  OvPrint("Wipe method used  : %s freespace, buffer%6u sect", test ? "TEST only" : "REAL wipe", sectors);
  qrnSz64Bps(" = ", sectors, bps, "\n");
  if (progress != 0)
  {
    qrnProgressInit(first, count, 0, "Sector:", "wiped (Free)", 0x35, 1);
  }
  ULN64 runStart = 0;
  ULN64 runSize  = 0;

  for (ULN64 off = 0; (rc == rc_ok); off += cl)
  {
    if (OvAbort())
    {
      rc = rc_user_abort;
      break;
    }
    BOOL past = (off >= count);
    BOOL used = past || ((qrna->FsAllocated != nullptr) && (qrna->FsAllocated(first + off, 0, nullptr, nullptr) != 0));

    if (!used)
    {
      if (runSize == 0)
      {
        runStart = first + off;
      }
      runSize += std::min<ULN64>(cl, count - off);
      continue;
    }
    if (runSize != 0)
    {
      rc = wpTransfers(store, runStart, runSize, sectors, block, buf, nullptr, test, progress, runStart, &last, &wiped);
      runSize = 0;
    }
    if (past)
    {
      break;
    }
  }
  if (progress != 0)
  {
    qrnProgressTerm();
  }
  if (rc == rc_psn_limit)
  {
    rc = rc_ok;
    if (progress != 0)
    {
      OvPrint("End of disk/volume\n");
    }
  }
  if ((progress != 0) || (qrna->Verbosity > 0))
  {
    qrnSz64Bps("Cleared freespace : ", wiped, bps, "  ");
    qrnSz64Bps("out of : ", (wiped != 0) ? last - first + 1 : 0, bps, "\n");
    qrnDisByteThroughput(wiped * bps, "Wiped", (double)(OvTmrGetNanoSecStamp() - start) / 1e9);
  }
  OvFreeAligned(buf);
  RETURN(rc);
}

ULONG qrnDelWipeSingle(ULN64 lsn, const BYTE *pattern, ULONG length, const char *select)
{
  ULONG rc;

  ENTER();
  if ((select != nullptr) && (select[0] == '!'))
  {
    OvPrint(".");
    RETURN(qrnWipeArea(lsn, 1, 0, "", FALSE, pattern, length));
  }
  if (qrna->FsFileInfo == nullptr)
  {
    RETURN(rc_ok);
  }
  char lead[QRN_MAXPATH];                // receives the file's path

  snprintf(lead, sizeof(lead), "Wipe sec 0x%12.12llX : ", (unsigned long long)lsn);
  rc = qrna->FsFileInfo(lsn, 0, (char *)((select != nullptr) ? select : ""), lead);
  if (rc == rc_ok)
  {
    RETURN(qrnWipeArea(lsn, 1, 0, "", FALSE, pattern, length));
  }
  if ((rc == rc_pending) || (rc == rc_st_mismatch))
  {
    RETURN(rc_ok);
  }
  OvPrint("Abort on 0x%12.12llX : error %u\n", (unsigned long long)lsn, rc);
  RETURN(rc);
}

ULONG qrnDelWipeList(const ULN64 *list, const BYTE *pattern, ULONG length, const char *select)
{
  BOOL  all = (select != nullptr) && (select[0] == '!');
  ULONG rc  = rc_ok;

  ENTER();
  if (list == nullptr)
  {
    RETURN(rc_ok);
  }
  if (all)
  {
    OvPrint("Wiping using list : ");
  }
  for (ULN64 i = 1; (i <= list[0]) && (rc == rc_ok); i++)
  {
    rc = OvAbort() ? (ULONG)rc_user_abort : qrnDelWipeSingle(list[i], pattern, length, select);
  }
  if (all)
  {
    OvPrint("\nFinished wiping   : %u sectors\n", (ULONG)list[0]);
  }
  RETURN(rc);
}

ULONG qrnWipeCommand(int argc, const char *patternText, const char *firstText, const char *sizeText)
{
  ULONG       store;
  USHORT      bps;
  ULN64       first = 0;
  ULN64       size  = 0;
  ULN64       logical;
  BYTE        pattern[2 * QRN_WIPE_PATTERN + 4] = {};
  ULONG       length = 0;
  BOOL        random = FALSE;
  BOOL        test   = wpTestMode();
  BOOL        valid;
  ULONG       progress = QRN_WIPE_PROGRESS;
  char        sizeStr[64] = "";
  char        startStr[96] = "";
  char        desc1[256];
  char        desc2[256];
  ULONG       rc;

  ENTER();
  // a lone '?' asks for help as it does after the other words; taken as a
  // one-byte pattern it would overwrite the whole object
  if ((OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr) || ((patternText != nullptr) && (strcmp(patternText, "?") == 0)))
  {
    OvPrint("\nWipe contents of selected item with a pattern (clear)\n\n"
            " Usage:  wipe  z | r | pattern    [. | First [size]] [options]\n\n"
            "    or:  wipe  -h:'xx' | -a:'str'  -F:n   -s:s\n\n"
            "    'z' is zeroes, 'r' is random pattern and '.' is current sector\n"
            "    Firstsector default is 0, size default is ALL sectors!\n\n"
            "   -a:'asc'   = ASCII wipe-pattern value, string\n"
            "   -b:sectors = Use a user-defined buffer size, in SECTORS\n"
            "   -f         = Wipe ONLY freespace within a filesystem\n"
            "   -F:n       = First sector as mcs-number, default 0\n"
            "   -h:'hex'   = HEX wipe-pattern value, sequence of hex pairs\n"
            "   -m:'mix'   = Mixed ASCII/HEX/UNICODE wipe-pattern\n"
            "   -O:q or -O-= Minimal progress reporting (no dots),\n"
            "   -P         = Prompt, allowing editing of the specified value\n"
            "                (with one of the -a, -h, -u or -m options)\n"
            "   -s:n       = Size to be wiped, as mcs-number, default ALL\n"
            "   -t         = Test only, no real wipe will be performed\n"
            "   -u:'uni'   = UNICODE wipe-pattern value, string\n"
            "   -V         = Verify each sector wiped by reading it back,\n"
            "                this can slow the process down considerably!\n");
    RETURN(rc_ok);
  }
  rc = qrnSetObjectCurrent("DPVI", FALSE);
  if ((rc != rc_ok) && (rc != rc_invalid_data))
  {
    RETURN(rc);
  }
  store   = qrntGetDefaultStore();
  bps     = wpBps(store);
  logical = qrntGetLogicalSize(store);
  if (sti[store].Fsi.object == QRNOBJ_NONE)
  {
    OvPrint("\nNo volume, partition or disk opened in default store (%hu), use the VOL, PART\n"
            "or DISK cmd to select one before using the 'wipe' command.!\n", (USHORT)store);
    RETURN(rc_cmd_failed);
  }
  valid = OvaMutualX(OVA_SEL_CURRENT, (argc > 2), "F", "if 'First' is specified!", nullptr) &&
          OvaMutualX(OVA_SEL_CURRENT, (argc > 3), "sS", "if 'size'  is specified!", nullptr);
  valid = valid && qrnOptionSizeSectors('F', store, 'm', 0, &first);
  valid = valid && qrnOptionSizeSectors(OvaGetOption(OVA_SEL_CURRENT, 'S') ? 'S' : 's', store, 'm', 0, &size);
  if (!valid)
  {
    RETURN(rc_value_error);
  }
  // a pattern argument next to a pattern option is refused before anything
  // else: the refusal used to leave a zero pattern that was then written
  if ((patternText != nullptr) && (*patternText != 0) && (strcasecmp(patternText, "z") != 0) &&
      (strcasecmp(patternText, "r") != 0) && !OvaMutualX(OVA_SEL_CURRENT, TRUE, "ahum", "if a value is specified!", nullptr))
  {
    RETURN(rc_value_error);
  }
  if (argc > 2)
  {
    first = qrnGetSymbolicSN(firstText, 0);
  }
  if (argc > 3)
  {
    size = qrnGetSymbolicSize(sizeText, 0, store, first);
  }
  else if ((OvaGetOption(OVA_SEL_CURRENT, 's') == nullptr) && (OvaGetOption(OVA_SEL_CURRENT, 'S') == nullptr))
  {
    size = qrnGetSymbolicSize("$", 0, store, first);
  }
  // a wipe ends at the end of the object: an image file must not grow, and
  // a start outside it is a mistake, not an empty wipe
  if (first >= logical)
  {
    OvPrint("\nFirst sector 0x%llx lies past the end of the object (0x%llx sectors), nothing wiped\n",
            (unsigned long long)first, (unsigned long long)logical);
    sti[store].LastPsn = qrntLSN2Psn(store, first);    // the result's line names the sector asked for
    RETURN(rc_psn_limit);
  }
  if (size > logical - first)
  {
    size = logical - first;
  }
  QRNPARTINFO *p = sti[store].Fsi.p;

  if ((OvaGetOption(OVA_SEL_CURRENT, 'L') != nullptr) && (p != nullptr) && (size > p->lvmSize))
  {
    size -= p->lvmSize;
  }
  if (OvaOutputVerbosity('O') == OVA_QUIET)
  {
    progress = 0;
  }
  if ((patternText != nullptr) && ((strcasecmp(patternText, "z") == 0)) ) length = 16;
  else if (OvaGetOption(OVA_SEL_CURRENT, 'z') != nullptr)                  length = 16;
  else if (((patternText != nullptr) && (strcasecmp(patternText, "r") == 0)) ||
           (OvaGetOption(OVA_SEL_CURRENT, 'r') != nullptr))
  {
    random = TRUE;
    srand((unsigned)clock());
    for (ULONG i = 0; i < QRN_WIPE_PATTERN; i++)
    {
      pattern[i] = (BYTE)(rand() % 255);
    }
    length = QRN_WIPE_PATTERN;
  }
  else
  {
    length = qrnGetMixedString(wpMixedPattern(patternText), "wipe-pattern", FALSE, FALSE, (char *)pattern);
    if (length == 0)
    {
      length = 16;
    }
    length = std::min<ULONG>(length, QRN_WIPE_PATTERN);
  }
  (void)qrntrSz64Bps(sizeStr, "", size, bps, "");
  if (first == 0)
  {
    snprintf(startStr, sizeof(startStr), "start of selected area");
  }
  else
  {
    (void)qrntrSz64Bps(startStr, "", first, bps, " from the start");
  }
  (void)qrntStoreDescription1(store, desc1);
  (void)qrntStoreDescription2(store, desc2);
  if (OvaGetOption(OVA_SEL_CURRENT, 'f') != nullptr)
  {
    if (qrna->FsAllocated == nullptr)
    {
      (void)OvNamedMessage(!qrna->batch, 0, " INFO: Not implemented ",
                           "Freespace wipe not supported for filesystem/mode %s%s%s\n", ansi[QRN_TC_MAGENTA],
                           sti[store].Fsi.mode, ansi[OV_ANSI_RESET]);
      RETURN(rc_cmd_failed);
    }
    if (!qrntCheckWriteAccess(store, FALSE))
    {
      RETURN(RC_READ_ONLY_OBJECT);
    }
    (void)OvNamedMessage(!qrna->batch, 0, " WARNING: about to WIPE sectors ",
                         "Wiping all FREE sectors should only be done when the filesystem is not in use and CLEAN "
                         "(chkdsk). It will also make UNDELETE of files impossible!");
    OvPrint("\nwipefree / 'wipe -f' will use a pattern with length %u:\n", length);
    wpPatternDump(pattern, length);
    if (!qrna->batch &&
        !OvConfirm(0, "%sWipe FREE sectors on store:\n%s\n%s\n\nWipe size is  : %s,\nStarting at: %s ? [Y/N] : ",
                   test ? "TEST " : "", desc1, desc2, sizeStr, startStr))
    {
      RETURN(rc_no_change);
    }
    RETURN(qrnWipeFree(first, size, progress, pattern, length));
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (random)
  {
    OvPrint("\nWipe uses a RANDOM pattern, repeated in every sector, pattern start:\n");
    wpPatternDump(pattern, 32);
  }
  else
  {
    OvPrint("\nWipe uses the repeated pattern with length %u:\n", length);
    wpPatternDump(pattern, length);
  }
  const char *note = "";

  if ((first == 0) && (size < logical))
  {
    note = (sti[store].Fsi.p != nullptr)
           ? "NOTE: Wipe starting at 0 includes CLEARING the bootsector,\neffectively deleting most filesystems present, if any!\n\n"
           : "NOTE: Wipe starting at 0 includes CLEARING the partition-tables,\neffectively removing ALL the existing partitions, if any!\n\n";
  }
  if (!qrna->batch &&
      !OvConfirm(0, "%sWipe sectors on store:\n%s\n%s\n\n%sWipe size  : %s,\nStarting at: %s ? [Y/N] : ",
                 test ? "TEST " : "", desc1, desc2, note, sizeStr, startStr))
  {
    RETURN(rc_no_change);
  }
  RETURN(qrnWipeArea(first, size, progress, "Wiped (area)", OvaGetOption(OVA_SEL_CURRENT, 'V') != nullptr,
                     pattern, length));
}
