// The file-oriented handlers on an MFT record: the one-line information
// used by lists and the recover selection, the data space, saving to the
// host and writing an edited resident value back.
#include "fs/ntfs/ntfs_save.h"
#include "fs/ntfs/ntfs_int.h"

#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_compress.h"
#include "fs/ntfs/ntfs_damage.h"
#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_mft.h"
#include "fs/ntfs/ntfs_slt.h"
#include "lib/nametext.h"
#include "lib/filetime.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/filesel.h"

#include <cstring>
#include <ctime>

// Copies text to at as far as end (where the terminating zero goes) and
// returns where the copy ends.
static char *ntAppend(char *at, const char *end, const char *text)
{
  while ((*text != 0) && (at < end))
  {
    *at++ = *text++;
  }
  *at = 0;
  return at;
}

// The size column of a list line: the same few sizes come back for
// nearly every entry of a folder, and formatting them is most of a line.
static void ntSizeText(char *text, ULONG sectors)
{
  struct Memo
  {
    ULONG bps     = 0;
    ULONG sectors = 0;
    char  text[32];
  };
  static Memo memo[8];
  ULONG       bps = ntBps();
  Memo       &m   = memo[sectors % 8];

  if ((m.bps != bps) || (m.sectors != sectors))
  {
    m.text[0] = 0;
    (void)qrntrS4XiB(m.text, "", sectors, bps, "");
    m.bps     = bps;
    m.sectors = sectors;
  }
  strcpy(text, m.text);
}

// The sectors a record's non-resident $DATA header says are allocated,
// for a file whose runs cannot be read; 0 when the record gives none.
static ULN64 ntRecordedSectors(BYTE *rec)
{
  S_MFTATTR *a = nullptr;

  if ((qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &a) != rc_ok) || (a->NonResident == 0) ||
      ((BYTE *)a - rec) + (ULN64)sizeof(S_NONRES) > ntMftBytes())
  {
    return 0;
  }
  ULN64 bytes = ((const S_NONRES *)a)->AllocSize;

  return (bytes + ntBps() - 1) / ntBps();
}

// One of the standard-information times (0 creation, 8 modification, 24
// access) as seconds since 1970 in UTC; FALSE when the record has none.
static BOOL ntStdTime(BYTE *rec, ULONG at, time_t *t)
{
  S_MFTATTR *a = nullptr;

  *t = 0;
  if ((qrnNtfsGetMftAttrRef(rec, NTFS_A_STDINFO, NTFS_ID_ANY, nullptr, &a) != rc_ok) || (a->NonResident != 0))
  {
    return FALSE;
  }
  const S_RESIDENT *r = (const S_RESIDENT *)a;

  if (((BYTE *)a - rec) + (ULN64)r->ValueOffset + r->ValueLength > ntMftBytes() || (r->ValueLength < at + 8))
  {
    return FALSE;
  }
  const BYTE *v  = (const BYTE *)a + r->ValueOffset + at;
  OVWFTIME    ft = {qrnLe32(v), qrnLe32(v + 4)};

  if ((ft.lo == 0) && (ft.hi == 0))
  {
    return FALSE;
  }
  *t = ovWinFileTime2t(&ft, 0);
  return TRUE;
}

ULONG qrnNtfsFileInfo(ULN64 lsn, ULN64 info, char *selection, void *leadBuffer)
{
  char *lead    = (char *)leadBuffer;
  BOOL  verbose = strcmp(lead, ":") != 0;
  BOOL  full    = TRUE;
  BOOL  output;
  BYTE  st      = ST_HEX;
  BYTE *rec     = nullptr;
  ULONG rc;

  ENTER();
  if (strcmp(lead, "!") == 0)
  {
    lead[0] = 0;
    full    = FALSE;
  }
  output = (lead[0] != 0) && full;
  if (qrnNtfsLsn2Mft(lsn) == (ULN64)-1)
  {
    RETURN(rc_pending);
  }
  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    RETURN(rc);
  }
  QrnFileSelection sel;

  (void)sel.parse(selection);
  ULN64 total = 0, errors = 0, first = 0;
  BOOL  failed = FALSE;
  ULONG spaceRc = rc_ok;

  if (verbose)
  {
    ULONG checked = qrnNtfsMftRecCheckAlloc(rec, full ? "" : "s", &total, &errors, &first);

    failed = (checked != rc_ok) && (errors != 0);
    if ((checked != rc_ok) && (checked != rc_psn_limit) && (errors == 0) && (ntfs->Bm.Size != 0))
    {
      // The runs could not be read: no sector of the file is known to be
      // sound, whatever size its record claims.
      spaceRc = checked;
      failed  = TRUE;
      total   = ntRecordedSectors(rec);
      errors  = (total != 0) ? total : 1;
    }
  }
  else
  {
    sel.clear(QRN_FSEL_PERCENT | QRN_FSEL_SIZE);
  }
  BOOL isDir;

  switch (st)
  {
    case ST_MFTDIR: case ST_MFTDELD:                 isDir = TRUE;  break;
    case ST_MFTFILE: case ST_MFTDELF: case ST_MFGHOST: isDir = FALSE; break;
    default:
      OvFreeMemory(rec);
      RETURN(rc_pending);
  }
  // The records of deleted folders are among these: 'D' keeps folders.
  if (!sel.entry(isDir, "F"))
  {
    OvFreeMemory(rec);
    RETURN(rc_st_mismatch);
  }
  ULN64 wanted = qrnNtfsInfo2Wanted(info);
  char  path[QRN_MAXPATH];

  path[0] = 0;
  (void)qrnNtfsFindRootMftOf(lsn, st, rec, FALSE, lead[0] == '~', wanted, path, nullptr);
  time_t modified = 0;

  (void)ntStdTime(rec, 8, &modified);
  OvFreeMemory(rec);
  ULONG pct = qrnAllocationReliability(total, errors);
  BOOL  selected = sel.match(path, pct, total, (LLONG)modified, TRUE);

  if (!selected)
  {
    OvCopy(lead, path, QRN_MAXPATH);
    RETURN(rc_st_mismatch);
  }
  char columns[256] = "";
  char plain[96]    = "";

  if (verbose)
  {
    char lsnCol[24];
    char size[32] = "";
    char zero[32] = "";

    if (spaceRc != rc_ok)
    {
      strcpy(lsnCol, "           ");   // the runs could not be read: no place to show
    }
    else if (first == (ULN64)QRN_SPARSE_LSN)
    {
      strcpy(lsnCol, "    sparse ");
    }
    else if (first == 0)
    {
      strcpy(lsnCol, "  resident ");
    }
    else
    {
      snprintf(lsnCol, sizeof(lsnCol), "%10llX ", (unsigned long long)first);
    }
    ntSizeText(size, (ULONG)((total > 0xFFFFFFFFULL) ? 0xFFFFFFFFULL : total));
    ntSizeText(zero, 0);
    char typeLetter = isDir ? 'D' : 'F';

    if (full)
    {
      char        pctText[16];
      char        type[3] = {typeLetter, ' ', 0};
      const char *end     = columns + sizeof(columns) - 1;
      char       *at      = columns;

      if (pct < 1000)
      {
        pctText[0] = (pct >= 100) ? (char)('0' + pct / 100) : ' ';
        pctText[1] = (pct >= 10) ? (char)('0' + pct / 10 % 10) : ' ';
        pctText[2] = (char)('0' + pct % 10);
        pctText[3] = '%';
        pctText[4] = 0;
      }
      else
      {
        snprintf(pctText, sizeof(pctText), "%u%%", pct);
      }
      // the same as one snprintf of all the parts, that costs most of a line
      for (const char *part : {(const char *)ansi[13], (const char *)type, (const char *)ansi[failed ? 12 : 10],
                               (const char *)pctText, (const char *)ansi[OV_ANSI_RESET], " ", (const char *)lsnCol,
                               (const char *)ansi[11], (const char *)size, (const char *)ansi[OV_ANSI_RESET], " ",
                               (const char *)ansi[8], (const char *)zero, (const char *)ansi[OV_ANSI_RESET]})
      {
        at = ntAppend(at, end, part);
      }
      if (!output)
      {
        snprintf(plain, sizeof(plain), "%c %3u%% %s%s %s", typeLetter, pct, lsnCol, size, zero);
      }
    }
    else
    {
      snprintf(columns, sizeof(columns), "%s%c     %s %s%s%s%s %s%s%s", ansi[13], typeLetter, ansi[OV_ANSI_RESET],
               lsnCol, ansi[11], size, ansi[OV_ANSI_RESET], ansi[8], zero, ansi[OV_ANSI_RESET]);
      if (!output)
      {
        snprintf(plain, sizeof(plain), "%c      %s%s %s", typeLetter, lsnCol, size, zero);
      }
    }
  }
  if (output)
  {
    size_t used = strlen(lead);
    char   line[2 * QRN_MAXPATH + 4 * OV_ANSI_SIZE];
    char  *at   = line;

    if (used < QRN_MAXPATH)
    {
      (void)ntAppend(lead + used, lead + QRN_MAXPATH - 1, columns);
    }
    char shown[2 * QRN_MAXPATH];

    (void)OvShownText(shown, sizeof(shown), path);
    for (const char *part : {(const char *)lead, (const char *)ansi[14], (const char *)shown,
                             (const char *)ansi[OV_ANSI_RESET], (const char *)ansi[OV_ANSI_CLREOL], "\n"})
    {
      at = ntAppend(at, line + sizeof(line) - 1, part);
    }
    OvPrint("%s", line);
  }
  else
  {
    char        when[32] = "-no-date- -no-time-";
    struct tm   tm;
    QRNFINDINFO found = {};
    char        bytes[40] = "";

    if ((modified != 0) && (gmtime_r(&modified, &tm) != nullptr))
    {
      strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &tm);
    }
    if ((path[0] != 0) && (qrnNtfsFindPath(0, 0, path + 1, &found) == rc_ok))
    {
      (void)qrntrUllDot20(bytes, "", found.size, "");
    }
    else
    {
      (void)qrntrUllDot20(bytes, "", 0, "");
    }
    snprintf(selection, NTFS_FI_SELECTION, "%.64s %.19s %.40s", plain, when, bytes);
  }
  OvCopy(lead, path, QRN_MAXPATH);
  // A printed line is the command's answer about this file; a browse or a
  // selection still lists the file, with its 0%.
  RETURN(output ? spaceRc : rc_ok);
}

ULONG qrnNtfsGetAllocSpace(ULN64 lsn, ULN64, char *, void *space)
{
  return qrnNtfsMftLsn2Alloc(lsn, NTFS_A_DATA, NTFS_ID_ANY, nullptr, (QRNISPACE *)space);
}

ULONG qrnNtfsFileSaveAs(ULN64 lsn, ULN64 parent, char *destination, void *optsIn)
{
  QRNRECOVOPTS *opts = (QRNRECOVOPTS *)optsIn;
  BYTE          st   = ST_HEX;
  BYTE         *rec  = nullptr;
  QRNISPACE     s    = {};
  ULONG         rc;

  NtfsDamageRecord named(lsn);

  ENTER();
  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    RETURN(rc);
  }
  s.meta = lsn;
  if ((rc = qrnNtfsSpAlloc(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &s)) != rc_ok)
  {
    ntFreeSpace(&s);
    OvFreeMemory(rec);
    RETURN(rc);
  }
  // A compressed file is saved as its bytes, its units expanded; a unit
  // that does not expand is reported and makes the result.
  ULONG unit   = qrnNtfsCompUnitClusters(rec);
  ULONG expand = (unit != 0) ? qrnNtfsExpandSpace(&s, unit) : rc_ok;

  if (expand == rc_alloc_error)
  {
    ntFreeSpace(&s);
    OvFreeMemory(rec);
    RETURN(expand);
  }
  char  name[NTFS_NAME_UTF8];
  char  full[QRN_MAXPATH];
  ULN64 wanted = qrnNtfsInfo2Wanted(parent);

  name[0] = 0;
  if ((qrnNtfsMft2NameInfo(rec, FALSE, &wanted, nullptr, name) != rc_ok) || (name[0] == 0))
  {
    snprintf(name, sizeof(name), "-mft-%12.12llx-at-%12.12llx-", (unsigned long long)qrnNtfsLsn2Mft(lsn),
             (unsigned long long)lsn);
  }
  if ((opts != nullptr) && (opts->newName != nullptr) && (opts->newName[0] != 0))
  {
    OvCopy(name, opts->newName, sizeof(name));
  }
  if ((opts != nullptr) && opts->unique)
  {
    char plain[QRN_MAXPATH - 16];

    OvCopy(plain, name, sizeof(plain));
    snprintf(name, sizeof(name), "%12.12llX_%s", (unsigned long long)lsn, plain);
  }
  if ((opts != nullptr) && (opts->savedPath != nullptr))
  {
    OvCopy(opts->savedPath, name, QRN_MAXPATH);
  }
  USHORT flags = ((const S_MFTFILE *)rec)->Flags;
  // The runs map every cluster up to the allocated size, a sparse run
  // among them: a data size past them is a damaged attribute, not a hole.
  ULN64 entrySize = ((flags & NTFS_FILE_DIR) == 0) ? qrnSspaceFitAllocation(&s, ntBps()) : 0;

  full[0] = 0;
  rc = qrnSspaceFileSaveAs(&s, (flags & NTFS_FILE_DIR) != 0, (flags & NTFS_FILE_INUSE) == 0,
                           (opts != nullptr) && opts->noAllocCheck, (opts != nullptr) && opts->name83, destination,
                           name, full);
  time_t created, modified, accessed;

  if ((rc == rc_ok) && ntStdTime(rec, 8, &modified))
  {
    (void)ntStdTime(rec, 0, &created);
    (void)ntStdTime(rec, 24, &accessed);
    (void)OvSetFileTime(full, &created, &accessed, &modified);
    if ((opts != nullptr) && (opts->savedPath != nullptr))
    {
      OvCopy(opts->savedPath, full, QRN_MAXPATH);
    }
  }
  if ((rc == rc_ok) && (entrySize != 0))
  {
    rc = qrnSspaceReportFitted(entrySize, s.bytesize);
  }
  ntFreeSpace(&s);
  OvFreeMemory(rec);
  RETURN((rc == rc_ok) ? expand : rc);
}

ULONG qrnNtfsWriteMetaSpace(ULN64, ULN64, char *, void *space)
{
  const QRNISPACE *s   = (const QRNISPACE *)space;
  BYTE             st  = ST_HEX;
  BYTE            *rec = nullptr;
  ULONG            rc;

  ENTER();
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // The value keeps its length; the record's end marker and the last
  // sector's fixup word stay clear of it.
  if ((s == nullptr) || (s->chunks != 0) || (s->space == nullptr) ||
      ((ULN64)s->bytesize + s->offset + 8 >= ntMftBytes()))
  {
    RETURN(rc_st_mismatch);
  }
  if ((rc = qrnNtfsReadFixMft(s->meta, &st, &rec)) != rc_ok)
  {
    RETURN(rc);
  }
  memcpy(rec + s->offset, s->space, (size_t)s->bytesize);
  rc = qrnNtfsFixWriteMft(s->meta, rec);
  OvFreeMemory(rec);
  RETURN(rc);
}
