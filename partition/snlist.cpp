// The SN list: adding, sorting, the list file, the display and recovery.
#include "partition/snlist.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/fsprobe.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"
#include "store/uicalls.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace
{
// Multiple-file recovery counters, reset together.
ULONG qrnMrHandled   = 0;
ULONG qrnMrRecovered = 0;
ULONG qrnMrFailed    = 0;
BYTE  qrnMrStatus    = 0;
// Tested by the loop of qrnRecoverMulti at each level of a recursion, so a stop inside a subfolder
// also ends the lists of the folders above it.
BYTE  qrnMrAborted   = 0;
ULONG qrnMrResult    = 0;    // the first failure of the run, 0 while every file came back

// The directory entries a recursive recovery has entered during this run,
// so that a directory pointing at an ancestor is not walked again.  An entry
// is its (sn, info) pair: one sector holds many directory entries (a FAT
// directory sector, an inode sector, a catalog node), so the sector alone
// would take a sibling for the folder itself.
struct QRNMRVISIT
{
  ULN64 sn;
  ULN64 info;
};
QRNMRVISIT *qrnMrVisited = nullptr;
ULONG  qrnMrVisitedCount = 0;
// Zero before the first note, then a power of two, which the masking in qrnMrSeenBefore depends
// on.
ULONG  qrnMrVisitedSize  = 0;
ULONG  qrnMrDepth        = 0;

// The host folder the directory being recursed into was saved as: its
// entries go straight into it, so the tree keeps every level whatever
// path a module shows for an entry (displays shorten deep paths).
const char *qrnMrInto = nullptr;

constexpr ULONG QRN_SN_ABORT_POLL = 4096;    // entries between two looks at the abort key
constexpr ULONG QRN_SN_IOBUF      = 1 << 20; // stdio buffer of list files

// Entry 0 of the list holds the count, so an array of snSize entries has room for one less.
// Without an array the result is 0, and qrnAdd2List and qrnInitList then refuse to store anything.
ULN64 qrnListMax()
{
  return (qrna->snSize > 0) ? (ULN64)qrna->snSize - 1 : 0;
}

// Prefers the filesystem information set in the anchor and falls back to that of the default
// store. The name goes into the list header, and an import compares it with the mode in the file.
const char *qrnCurrentModeName()
{
  QRNFSINFO *fi = (qrna->fsInfo != nullptr) ? qrna->fsInfo : &sti[qrntGetDefaultStore()].Fsi;

  return fi->mode;
}

BOOL qrnInBatch()
{
  return qrna->batch || OvBatchMode();
}

// ---------------------------------------------------------------- sorting

struct QRNSNPAIR
{
  ULN64  sn;
  USHORT info;
};

// Orders by sector number and, for equal sectors, by info, so identical pairs end up next to each
// other. Removing duplicates depends on that.
bool qrnPairLess(const QRNSNPAIR &a, const QRNSNPAIR &b)
{
  return (a.sn < b.sn) || ((a.sn == b.sn) && (a.info < b.info));
}

// Swaps the arguments instead of negating the result: two equal pairs must compare false in both
// directions for std::sort.
bool qrnPairMore(const QRNSNPAIR &a, const QRNSNPAIR &b)
{
  return qrnPairLess(b, a);
}

// Heap sort of the two parallel arrays in place, for when no memory is
// left for the pair array.
void qrnSiftDown(ULN64 *sn, USHORT *info, size_t root, size_t n, bool desc)
{
  // Moves the pair at root down until neither child should come after it in the wanted order.
  // Sector number and info are swapped together, or an info would end up with another sector.
  for (;;)
  {
    size_t child = 2 * root + 1;

    if (child >= n)
    {
      return;
    }
    if (child + 1 < n)
    {
      QRNSNPAIR l = {sn[child], info[child]};
      QRNSNPAIR r = {sn[child + 1], info[child + 1]};

      if (desc ? qrnPairMore(l, r) : qrnPairLess(l, r))
      {
        child++;
      }
    }
    QRNSNPAIR p = {sn[root], info[root]};
    QRNSNPAIR c = {sn[child], info[child]};

    if (!(desc ? qrnPairMore(p, c) : qrnPairLess(p, c)))
    {
      return;
    }
    std::swap(sn[root], sn[child]);
    std::swap(info[root], info[child]);
    root = child;
  }
}

void qrnHeapSortPairs(ULN64 *sn, USHORT *info, size_t n, bool desc)
{
  // Builds the heap from the last parent upwards. For ascending order the largest pair is then at
  // index 0, for descending order the smallest.
  for (size_t i = n / 2; i-- > 0;)
  {
    qrnSiftDown(sn, info, i, n, desc);
  }
  for (size_t end = n; end-- > 1;)
  {
    // The top of the heap belongs at the end of the unsorted part; the part then shrinks by one
    // and the new top is sifted down.
    std::swap(sn[0], sn[end]);
    std::swap(info[0], info[end]);
    qrnSiftDown(sn, info, 0, end, desc);
  }
}

void qrnSortPairs(ULN64 *sn, USHORT *info, size_t n, bool desc)
{
  BOOL allZero = TRUE;

  for (size_t i = 0; (i < n) && allZero; i++)
  {
    // When no entry has an info, the numbers can be sorted alone, which saves the pair array; the
    // infos are all zero and need no move.
    allZero = (info[i] == 0);
  }
  if (allZero)
  {
    if (desc)
    {
      std::sort(sn, sn + n, [](ULN64 a, ULN64 b) { return a > b; });
    }
    else
    {
      std::sort(sn, sn + n);
    }
    return;
  }
  QRNSNPAIR *pairs = (QRNSNPAIR *)OvAllocMemory(n, sizeof(QRNSNPAIR));

  if (pairs == nullptr)
  {
    // Without memory for the pairs the list is still sorted completely, only in place and more
    // slowly.
    qrnHeapSortPairs(sn, info, n, desc);
    return;
  }
  for (size_t i = 0; i < n; i++)
  {
    pairs[i].sn = sn[i];
    pairs[i].info = info[i];
  }
  std::sort(pairs, pairs + n, desc ? qrnPairMore : qrnPairLess);
  for (size_t i = 0; i < n; i++)
  {
    sn[i] = pairs[i].sn;
    info[i] = pairs[i].info;
  }
  OvFreeMemory(pairs);
}

// ------------------------------------------------------------- list file

// "0x0" and the number in upper-case hex, a blank, "0x" and four digits.
char *qrnFormatEntry(char *at, ULN64 sn, USHORT info)
{
  // Sector 0x1A2B with info 3 becomes "0x01A2B 0x0003" and a newline. An entry takes at most 27
  // characters, which the 64 spare bytes of the export buffer cover. No terminator is written.
  static const char hex[] = "0123456789ABCDEF";
  char digits[16];
  int  n = 0;

  *at++ = '0';
  *at++ = 'x';
  *at++ = '0';
  do
  {
    // Digits come out lowest first and are written back in reverse. The do loop makes sector 0
    // give one digit.
    digits[n++] = hex[sn & 0xF];
    sn >>= 4;
  } while (sn != 0);
  while (n > 0)
  {
    *at++ = digits[--n];
  }
  *at++ = ' ';
  *at++ = '0';
  *at++ = 'x';
  for (int shift = 12; shift >= 0; shift -= 4)
  {
    *at++ = hex[(info >> shift) & 0xF];
  }
  *at++ = '\n';
  return at;
}

// A blank-separated hex word with an optional 0x; FALSE when there is no
// digit.  *text moves past what was read.
BOOL qrnReadHexWord(const char **text, ULN64 *value)
{
  const char *p = *text;
  ULN64       v = 0;
  int         digits = 0;
  int         d;

  while (*p == ' ')
  {
    p++;
  }
  // The prefix is skipped only when a hex digit follows it; otherwise the '0' is read as a number
  // and the 'x' then fails the check for the end of the word.
  if ((p[0] == '0') && ((p[1] == 'x') || (p[1] == 'X')) && (ovaDigitValue(p[2]) < 16))
  {
    p += 2;
  }
  while ((d = ovaDigitValue(*p)) < 16)
  {
    v = (v << 4) | (ULN64)d;
    p++;
    digits++;
  }
  // A word has to end at a blank or at the end of the text, so "12G" is refused as a whole. On
  // failure neither the value nor the text position changes.
  if ((digits == 0) || ((*p != 0) && (*p != ' ')))
  {
    return FALSE;
  }
  *value = v;
  *text = p;
  return TRUE;
}

BOOL qrnParseEntryText(const char *text, ULN64 *sn, ULN64 *info)
{
  *info = 0;
  // The sector number is required, the info is not: the second read leaves *info at 0 when it
  // finds no word, so "0x1A2B" alone is a valid entry.
  if (!qrnReadHexWord(&text, sn))
  {
    return FALSE;
  }
  (void)qrnReadHexWord(&text, info);
  return TRUE;
}

// A plain display line holds the number in decimal as its second word and
// in hex from the 21st character on, followed by " = " and the type.
BOOL qrnIsPlainDisplayLine(const char *line)
{
  const char *p = line + 22;

  // In this form a dot, five index digits, a blank, twelve decimal digits and a blank fill the
  // first 20 characters, so the hex number starts at offset 20.
  if ((strlen(line) < 24) || (strncmp(line + 20, "0x", 2) != 0))
  {
    return FALSE;
  }
  while (ovaDigitValue(*p) < 16)
  {
    p++;
  }
  return (p > line + 22) && (strncmp(p, " = ", 3) == 0);
}

// An entry copied from a list display: the 30th character '=', or the
// shape of the plain display line, puts the number at the 21st character;
// else it is the second word.
BOOL qrnParseDisplayLine(const char *line, ULN64 *sn, ULN64 *info)
{
  // Without this test the decimal column of a plain display line, its second word, would be read
  // as a hex number.
  if (((strlen(line) >= 30) && (line[29] == '=')) || qrnIsPlainDisplayLine(line))
  {
    return qrnParseEntryText(line + 20, sn, info);
  }
  while ((*line != 0) && (*line != ' '))
  {
    line++;
  }
  return qrnParseEntryText(line, sn, info);
}

// Compares without regard to case and returns a pointer into the line itself, so the value is
// valid only until the next line is read.
BOOL qrnHeaderValue(const char *line, const char *key, const char **value)
{
  size_t len = strlen(key);

  if (strncasecmp(line, key, len) == 0)
  {
    *value = line + len;
    return TRUE;
  }
  return FALSE;
}

// The ";;Mcmd=" command of a list file is data from whoever made the file:
// it runs only when the user says so, never in batch mode, and without
// variable substitution.  TRUE when it ran.
BOOL qrnConfirmModeCommand(const char *command)
{
  char  cmd[sizeof(qrna->snModeCmd)];
  ULN64 resolve = qrna->resolveVars;

  if ((command[0] == 0) || qrnInBatch() ||
      !OvConfirm(0, "Run the filesystem init command from the list file: '%s' ? [Y/N] : ", command))
  {
    return FALSE;
  }
  // The caller passes the command field of the anchor; a private copy keeps the running command
  // independent of that field.
  OvCopy(cmd, command, sizeof(cmd));
  // Switched off only for this one command and given back afterwards, so that variable names in
  // the file's text are not replaced by values.
  qrna->resolveVars = 0;
  (void)qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  qrna->resolveVars = resolve;
  return TRUE;
}

// Writes sector i of the data file to the sector number in entry i, so both files must come from
// the same export in the same order. With 512-byte sectors, entry 3 takes the bytes from offset
// 1024. Before the first write come the checks for an open store, the question to the user outside
// batch mode, and the check for write access.
ULONG qrnImportData(const char *lsnFile, const char *dataFile)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps = qrntGetSectorSize(store) ? qrntGetSectorSize(store) : 512;
  ULN64  count = qrna->snlist[0];
  char   size[64] = "";
  char   descr[1024] = "";
  BYTE  *sector;
  FILE  *fp;
  ULONG  rc = rc_ok;

  if ((fp = fopen(dataFile, "rb")) == nullptr)
  {
    OvPrint("\nError opening data-file : '%s' for read\n", dataFile);
    return 110;
  }
  if (sti[store].Type == QRNST_UNUSED)
  {
    OvPrint("\nNo volume, partition or disk opened in default store (%hu), use the VOL, PART\n"
            "or DISK cmd to select one before using the '-data' option on import/export!",
            (USHORT)store);
    fclose(fp);
    return rc_cmd_failed;
  }
  if (!qrnInBatch())
  {
    qrntrSz64Bps(size, "", count, bps, "");
    qrntStoreDescription1(store, descr);
    if (!OvConfirm(5007, "Write %s sectors from data-file %s\nto %s\nusing the sectornumbers from %s ? [Y/N] : ",
                   size, dataFile, descr, lsnFile))
    {
      OvPrint("\nImport from '%s' aborted, no changes made\n", dataFile);
      fclose(fp);
      return rc_ok;
    }
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    fclose(fp);
    return RC_READ_ONLY_OBJECT;
  }
  if ((sector = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    fclose(fp);
    return rc_alloc_error;
  }
  OvPrint("\nImporting    from : %s, press <Esc> to abort.\n", dataFile);
  for (ULN64 i = 1; (i <= count) && (rc == rc_ok); i++)
  {
    if (((i % QRN_SN_ABORT_POLL) == 0) && OvAbort())
    {
      break;
    }
    // A data file shorter than the list ends the import with an error. The sectors before that
    // point have been written by then and are not restored.
    if (fread(sector, 1, bps, fp) != bps)
    {
      rc = rc_invalid_data;
    }
    else
    {
      rc = qrntWriteLsn(store, qrna->snlist[i], 1, sector);
    }
  }
  OvFreeMemory(sector);
  fclose(fp);
  return rc;
}

// Writes the sectors of the list one after another, without their numbers; only the list file
// tells where each belongs. An existing data file is emptied by the open, and an error ends the
// export with the part written so far left in place.
ULONG qrnExportData(const char *dataFile)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps = qrntGetSectorSize(store) ? qrntGetSectorSize(store) : 512;
  ULN64  count = qrna->snlist[0];
  BYTE  *sector;
  FILE  *fp;
  ULONG  rc = rc_ok;

  if ((fp = fopen(dataFile, "wb")) == nullptr)
  {
    OvPrint("Error opening data-file : '%s' for write\n", dataFile);
    return 110;
  }
  if ((sector = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    fclose(fp);
    return rc_alloc_error;
  }
  OvPrint("\nExporting data to : %s, press <Esc> to abort.\n", dataFile);
  for (ULN64 i = 1; (i <= count) && (rc == rc_ok); i++)
  {
    if (((i % QRN_SN_ABORT_POLL) == 0) && OvAbort())
    {
      break;
    }
    // Reading stops at the first bad sector, since leaving one out would shift the ones behind it
    // against their entries.
    if ((rc = qrntReadLsn(store, qrna->snlist[i], 1, sector)) == rc_ok)
    {
      if (fwrite(sector, 1, bps, fp) != bps)
      {
        rc = rc_write_fault;
      }
    }
  }
  // Buffered data may reach the disk only at the close, so its failure counts as a write error
  // unless an earlier error is already reported.
  if (fclose(fp) != 0)
  {
    rc = (rc == rc_ok) ? rc_write_fault : rc;
  }
  OvFreeMemory(sector);
  return rc;
}
}

// ------------------------------------------------------------ the list

// One past the highest info entry written since the list was last
// cleared: entries go in through the add and import paths, or below the
// count the list had.
static ULN64 snInfoUsed = ~0ULL;

// For a caller whose info array is known to be all zero, such as a new one. The start value of ~0
// makes the first qrnInitList clear the whole array; after this call it clears no further than the
// old or new count.
void qrnListInfoFresh()
{
  snInfoUsed = 0;
}

// Starts a list with count entries, clears their infos and records the descriptions and the mode.
// It does not write the sector numbers, so a caller that passes a count above 0 has to fill them
// in. Nothing is changed when updates are switched off or the count does not fit.
ULONG qrnInitList(ULN64 count, const char *compact, const char *detail)
{
  ENTER();
  if ((qrna->snlist == nullptr) || (qrna->sninfo == nullptr) || (count > qrnListMax()) ||
      (qrna->snListUpdate == 0))
  {
    RETURN(rc_cmd_failed);
  }
  qrna->listDirSn = 0;
  qrna->listDirInfo = 0;
  snprintf(qrna->snCompact, sizeof(qrna->snCompact), "%s", compact ? compact : "");
  snprintf(qrna->snVerbose, sizeof(qrna->snVerbose), "%s", detail ? detail : "");
  snprintf(qrna->snMode, sizeof(qrna->snMode), "%s", qrnCurrentModeName());
  // Only entries that may have been written are cleared (flags too): the
  // list has room for millions, and clearing all of it would touch
  // megabytes on every search and walk that starts a list.
  snInfoUsed = std::max<ULN64>(snInfoUsed, std::max<ULN64>(qrna->snlist[0], count) + 1);
  qrna->snlist[0] = count;
  memset(qrna->sninfo, 0, (size_t)std::min<ULN64>(snInfoUsed, qrna->snSize) * sizeof(USHORT));
  snInfoUsed = count + 1;
  RETURN(rc_ok);
}

// Adds one entry at the end, whose index is the count plus one because entry 0 is the count. Only
// the low 16 bits of info are kept. The two unnamed arguments have no effect here.
ULONG qrnAdd2List(ULN64 sn, ULN64 info, char *, void *)
{
  ULN64 count;

  if ((qrna->snlist == nullptr) || (qrna->snListUpdate == 0) ||
      ((count = qrna->snlist[0]) >= qrnListMax()))
  {
    return rc_cmd_failed;
  }
  // The count in entry 0 is raised after the entry and its info are stored.
  qrna->snlist[count + 1] = sn;
  qrna->sninfo[count + 1] = (USHORT)info;
  qrna->snlist[0] = count + 1;
  // One past the entry just written: the first entry of an empty list goes to index 1 and makes
  // this at least 2.
  snInfoUsed = std::max<ULN64>(snInfoUsed, count + 2);
  return rc_ok;
}

// Compares instead of subtracting, because the difference of two 64-bit numbers does not fit the
// int result.
int qrnLsnCompare(const void *a, const void *b)
{
  ULN64 x = *static_cast<const ULN64 *>(a);
  ULN64 y = *static_cast<const ULN64 *>(b);

  return (x < y) ? -1 : (x > y) ? 1 : 0;
}

int qrnLsnCompDes(const void *a, const void *b)
{
  return qrnLsnCompare(b, a);
}

// Sorts the entries behind the count, descending with '-' in the options and without duplicates
// with 'u'. The anchor's own list brings its info array along even when none is passed; any other
// list without infos is sorted as bare numbers.
void qrnSortSectorList(ULN64 *list, const char *options, USHORT *info)
{
  ULN64  count;
  ULN64  first = 1;
  bool   desc = (options != nullptr) && (strchr(options, '-') != nullptr);
  bool   unique = (options != nullptr) && (strchr(options, 'u') != nullptr);
  USHORT zero = 0;

  ENTER();
  if ((list == nullptr) || ((count = list[0]) == 0))
  {
    VRETURN();
  }
  if ((info == nullptr) && (list == qrna->snlist))
  {
    info = qrna->sninfo;
  }
  if (info == nullptr)
  {
    // a bare number list: nothing to keep in step
    std::sort(list + 1, list + 1 + count);
    if (desc)
    {
      std::reverse(list + 1, list + 1 + count);
    }
    if (unique)
    {
      list[0] = (ULN64)(std::unique(list + 1, list + 1 + count) - (list + 1));
    }
    VRETURN();
  }
  if ((info[0] & QRN_SNF_1ST_PARENT) && (count > 0))
  {
    first = 2;                          // ".." stays the first entry
  }
  // With only the parent entry in the list, first is 2 and count 1; the size passed to the sort
  // would then wrap around without this test.
  if (count >= first)
  {
    qrnSortPairs(list + first, info + first, (size_t)(count - first + 1), desc);
  }
  if (unique && (count > first))
  {
    ULN64 kept = first;                 // index of the last entry kept

    for (ULN64 i = first + 1; i <= count; i++)
    {
      // An entry is a duplicate only when sector and info both match: (5,1), (5,1), (5,2) leaves
      // (5,1), (5,2), since one directory sector may hold several wanted entries.
      if ((list[i] != list[kept]) || (info[i] != info[kept]))
      {
        kept++;
        list[kept] = list[i];
        info[kept] = info[i];
      }
    }
    // Clears the infos behind the shortened list, so that they do not stay behind beyond the new
    // count.
    for (ULN64 i = kept + 1; i <= count; i++)
    {
      info[i] = zero;
    }
    list[0] = kept;
  }
  TRACES(70, "sorted %llu entries into %llu\n", (unsigned long long)count, (unsigned long long)list[0]);
  VRETURN();
}

// Writes a text file with ";;" header lines and one line per entry, then the sector contents too
// if a data file is named. Entries are collected in a large buffer instead of going through
// fprintf one by one.
ULONG qrnExportSectorList(const char *lsnFile, const char *dataFile)
{
  ULONG  store = qrntGetDefaultStore();
  FILE  *fp;
  char  *buf;
  char  *at;
  ULN64  count;
  ULONG  rc = rc_ok;

  ENTER();
  if ((qrna->snlist == nullptr) || ((fp = fopen(lsnFile, "w")) == nullptr))
  {
    OvPrint("Error opening lsn-file : '%s' for write\n", lsnFile);
    RETURN(110);
  }
  if ((buf = (char *)OvAllocMemory(1, QRN_SN_IOBUF + 64)) == nullptr)
  {
    fclose(fp);
    RETURN(rc_alloc_error);
  }
  OvPrint("Writing LSNs  to  : %s, press <Esc> to abort.\n", lsnFile);
  // The mode line must stay ahead of the command line, because an import decides about the command
  // by the mode it has read until then.
  fprintf(fp, ";;Mode=%s\n", qrna->snMode);
  if (qrna->snModeCmd[0] != 0)
  {
    fprintf(fp, ";;Mcmd=%s\n", qrna->snModeCmd);
  }
  fprintf(fp, ";;Lcompact=%s\n;;Ldetail=%s\n;;Ldrive=%s\n;;Ldisk=%hu\n;;Lpart=%hu\n",
          qrna->snCompact, qrna->snVerbose, sti[store].Fsi.drive, sti[store].Fsi.disknr,
          sti[store].Fsi.partid);
  count = qrna->snlist[0];
  at = buf;
  for (ULN64 i = 1; i <= count; i++)
  {
    if (((i % QRN_SN_ABORT_POLL) == 0) && OvAbort())
    {
      break;
    }
    at = qrnFormatEntry(at, qrna->snlist[i], qrna->sninfo[i]);
    // The check comes after an entry is added, so the buffer may run past its nominal size by one
    // entry; the extra 64 bytes are for that.
    if (at - buf >= (ptrdiff_t)QRN_SN_IOBUF)
    {
      if (fwrite(buf, 1, (size_t)(at - buf), fp) != (size_t)(at - buf))
      {
        rc = rc_write_fault;
        break;
      }
      at = buf;
    }
  }
  if ((rc == rc_ok) && (at > buf) && (fwrite(buf, 1, (size_t)(at - buf), fp) != (size_t)(at - buf)))
  {
    rc = rc_write_fault;
  }
  if ((fclose(fp) != 0) && (rc == rc_ok))
  {
    rc = rc_write_fault;
  }
  OvFreeMemory(buf);
  if (rc != rc_ok)
  {
    OvPrint("\nError writing to lsn-file : '%s'\n", lsnFile);
    RETURN(rc);
  }
  OvPrint("\nFinished writing %u LSN(s) to %s\n", (unsigned)count, lsnFile);
  if ((dataFile != nullptr) && (dataFile[0] != 0))
  {
    rc = qrnExportData(dataFile);
  }
  RETURN(rc);
}

// Replaces the list with the entries of a file. Lines that start with '0' are entries as exported,
// those with '.' are copied from a display, and known ";;" headers restore descriptions or are
// shown; other lines are ignored. The count is stored at the end, from the entries accepted.
ULONG qrnImportSectorList(const char *lsnFile, const char *dataFile)
{
  FILE       *fp;
  char        line[QRN_SN_LINE];
  ULN64       count = 0;
  ULN64       max = qrnListMax();
  BOOL        full = FALSE;
  ULN64       lines = 0;
  ULONG       rc = rc_ok;
  const char *value;

  ENTER();
  if ((qrna->snlist == nullptr) || ((fp = fopen(lsnFile, "r")) == nullptr))
  {
    OvPrint("Error opening lsn-file : '%s' for read\n", lsnFile);
    RETURN(110);
  }
  setvbuf(fp, nullptr, _IOFBF, QRN_SN_IOBUF);
  OvPrint("Reading LSNs from : %s, press <Esc> to abort.\n", lsnFile);
  while (fgets(line, sizeof(line), fp) != nullptr)
  {
    size_t len = strlen(line);
    ULN64  sn;
    ULN64  info;

    if ((len > 0) && (line[len - 1] == '\n'))
    {
      line[--len] = 0;
    }
    if (((++lines % QRN_SN_ABORT_POLL) == 0) && OvAbort())
    {
      break;
    }
    if ((line[0] == '0') || (line[0] == '.'))
    {
      BOOL ok = (line[0] == '0') ? qrnParseEntryText(line, &sn, &info)
                                 : qrnParseDisplayLine(line, &sn, &info);
      if (ok)
      {
        // Tested before storing, so the list stops exactly at its room and keeps the entries read
        // so far.
        if (count >= max)
        {
          full = TRUE;
          break;
        }
        count++;
        qrna->snlist[count] = sn;
        qrna->sninfo[count] = (USHORT)info;
      }
    }
    else if (qrnHeaderValue(line, ";;Mode=", &value))
    {
      OvCopy(qrna->snMode, value, sizeof(qrna->snMode));
      OvPrint("Original Filesystem mode : %s\n", qrna->snMode);
    }
    else if (qrnHeaderValue(line, ";;Mcmd=", &value))
    {
      BOOL ran = FALSE;

      OvCopy(qrna->snModeCmd, value, sizeof(qrna->snModeCmd));
      // The command is offered only when the file's mode equals the current one, as it is meant
      // for that filesystem. The text is kept either way, so a later export writes it again.
      if (strcasecmp(qrna->snMode, qrnCurrentModeName()) == 0)
      {
        ran = qrnConfirmModeCommand(qrna->snModeCmd);
      }
      OvPrint("Filesystem init command  : %s%s\n", qrna->snModeCmd, ran ? "    (auto executed now)" : "");
    }
    else if (qrnHeaderValue(line, ";;Lcompact=", &value))
    {
      OvCopy(qrna->snCompact, value, sizeof(qrna->snCompact));
    }
    else if (qrnHeaderValue(line, ";;Ldetail=", &value))
    {
      OvCopy(qrna->snVerbose, value, sizeof(qrna->snVerbose));
    }
    else if (qrnHeaderValue(line, ";;Ldrive=", &value))
    {
      OvPrint("Original IMG/driveletter : %s\n", value);
    }
    else if (qrnHeaderValue(line, ";;Ldisk=", &value))
    {
      OvPrint("Original selected disknr : %s\n", value);
    }
    else if (qrnHeaderValue(line, ";;Lpart=", &value))
    {
      OvPrint("Original partition (PID) : %s\n", value);
    }
  }
  qrna->snlist[0] = count;
  qrna->sninfo[0] = 0;                  // an imported list has no parent entry
  snInfoUsed      = std::max<ULN64>(snInfoUsed, count + 1);
  fclose(fp);
  OvPrint("\nFinished reading %u LSN(s) from %s\n", (unsigned)count, lsnFile);
  if (full)
  {
    OvPrint("Import aborted, size of internal list exceeded\n");
  }
  if ((dataFile != nullptr) && (dataFile[0] != 0))
  {
    rc = qrnImportData(lsnFile, dataFile);
  }
  RETURN(rc);
}

// ------------------------------------------------------------ the display

namespace
{
OVA_OPTION *qrnOpt(char letter)
{
  return OvaGetOption(OVA_SEL_CURRENT, (ULONG)(BYTE)letter);
}

// TRUE only for an option that was given with a string containing c; the option without a string
// value gives FALSE.
BOOL qrnOptStrHas(char letter, char c)
{
  OVA_OPTION *o = qrnOpt(letter);

  return (o != nullptr) && (o->type == OVA_STRING) && (strchr(o->value.string, c) != nullptr);
}

// Fills exactly four characters, the entry index in hex or blanks, so that the display columns
// stay aligned. The buffer needs five bytes.
void qrnInfoText(USHORT info, char *text)
{
  if (info & QRN_SNI_DIRENTRY)
  {
    snprintf(text, 5, "%4.4hx", (USHORT)(info & QRN_SNI_INDEX));
  }
  else
  {
    strcpy(text, "    ");
  }
}

// One closed range of the -r form.
void qrnShowRange(ULN64 first, ULN64 last, ULONG store)
{
  USHORT cl = qrntGetClusterSize(store);
  USHORT bps = qrntGetSectorSize(store) ? qrntGetSectorSize(store) : 512;
  char   lead[160];

  if (cl < 2)
  {
    snprintf(lead, sizeof(lead), " Range of sectornumbers: 0x%12.12llX .. 0x%12.12llX, size is:",
             (unsigned long long)first, (unsigned long long)last);
  }
  else
  {
    ULN64 sfirst = (qrna->FsCl2Lsn != nullptr) ? qrna->FsCl2Lsn(first, 0, nullptr, nullptr) : first * cl;
    // The range ends with the last sector of its last cluster. With 8 sectors per cluster and no
    // translation function, clusters 10 to 12 are sectors 80 to 103.
    ULN64 slast  = ((qrna->FsCl2Lsn != nullptr) ? qrna->FsCl2Lsn(last, 0, nullptr, nullptr) : last * cl) + cl - 1;

    snprintf(lead, sizeof(lead), " Range Cl/Block: %12.12llX .. %12.12llX = sect: %12.12llX .. %12.12llX =",
             (unsigned long long)first, (unsigned long long)last, (unsigned long long)sfirst,
             (unsigned long long)slast);
  }
  // The size comes from the clusters, 3 * 8 = 24 sectors in that case; a cluster size of 0 counts
  // as 1.
  qrnSz64XiB(lead, (last - first + 1) * (cl ? cl : 1), bps, "\n");
}

// Part of a sector in hex for the -b form, by its type.
void qrnShowSectorPart(ULN64 sn, USHORT info, BYTE type, ULONG store)
{
  BYTE *sector;

  // A buffer of fixed size that takes one sector of up to 4096 bytes. Without memory this part of
  // the display is simply left out.
  if ((sector = (BYTE *)OvAllocMemory(1, 4096)) == nullptr)
  {
    return;
  }
  if (qrntReadLsn(store, sn, 1, sector) == rc_ok)
  {
    if (strchr("CLPQlpq", type) != nullptr)
    {
      OvPrint("\nHex-dump of first part of the sector:\n");
      OvDisplayHex("", sector, 336, 0);
    }
    else if (type == 'H')
    {
      if (info & QRN_SNI_DIRENTRY)
      {
        qrnDisplaySnType("\nFS superblock  at : ", sn, info, type);
        (void)qrnFsDisplaySuperBlock(info & QRN_SNI_INDEX, sector);
      }
    }
    else
    {
      OvPrint("\nHex-dump of last part of the sector:\n");
      OvDisplayHex("", sector + 256, 256, 256);
    }
  }
  OvFreeMemory(sector);
}
}

// Prints the list in one of several forms. When several options are given, the order of the tests
// in the loop decides: -w, -r, -d, -b, -c, -g, -s or -t, -S, and last the plain form, with file
// details under -f. The argument is a file selection and, under -c, also the command run for each
// entry.
ULONG qrnDisplaySectorList(char *argument)
{
  ULONG       store = qrntGetDefaultStore();
  USHORT      bps = qrntGetSectorSize(store) ? qrntGetSectorSize(store) : 512;
  ULN64       count;
  BOOL        optW = qrnOpt('w') != nullptr;
  BOOL        optR = qrnOpt('r') != nullptr;
  BOOL        optF = qrnOpt('f') != nullptr;
  BOOL        optG = qrnOpt('g') != nullptr;
  BOOL        optS = qrnOpt('s') != nullptr;
  BOOL        optT = qrnOpt('t') != nullptr;
  BOOL        optB = qrnOpt('b') != nullptr;
  BOOL        optC = qrnOpt('c') != nullptr;
  BOOL        optD = OvaOptionYes(OVA_SEL_CURRENT, 'd');    // -d- only drops the entry line of -c
  BOOL        optBigS = qrnOpt('S') != nullptr;
  const char *heading = nullptr;
  const char *rule = nullptr;
  char        headbuf[160];
  char        selection[128] = "";
  char        line[160] = "";
  ULONG       matches = 0;
  ULONG       ranges = 0;
  ULN64       rangeFirst = 0;
  ULN64       rangeLast = 0;
  ULN64       reference = 0;
  ULONG       rc = rc_ok;

  ENTER();
  if (qrna->snlist == nullptr)
  {
    RETURN(rc_list_empty);
  }
  if (argument != nullptr)
  {
    OvCopy(selection, argument, sizeof(selection));
  }
  if ((optF || optBigS) && (qrnOpt('P') != nullptr))
  {
    if (qrntUi.fileListDialog(" Specify selection critera for files to be LISTed ", qrna->snlist[0], 0,
                          selection) != rc_ok)
    {
      // Leaving the dialog is the user's choice and not an error, so nothing is listed and the
      // result is good.
      RETURN(rc_ok);
    }
  }
  count = qrna->snlist[0];
  if (!optW && !optR)
  {
    OvPrint("\n");
    if (optF)
    {
      const char *where = "  Location";

      if ((qrna->fsMode == QRNFS_FAT) || (qrna->fsMode == QRNFS_EFAT))
      {
        BOOL i = qrnOpt('I') != nullptr;
        BOOL c = qrnOpt('C') != nullptr;

        where = (i && c) ? "RelCluster" : i ? "  EA-index" : c ? " ClusterNr" : "  SectorNr";
      }
      snprintf(headbuf, sizeof(headbuf),
               " Index Value        Info T Perc %s Size     EA/Xattr Path + Filename ...", where);
      heading = headbuf;
      rule = " ===== ============ ==== = ==== ========== ======== ======== ==========================";
    }
    else if (optG)
    {
      heading = " Index Translation   Value       24-Bit C-H-S      Cylinder Head Sec          PSN";
      rule    = " ===== ===========   ==========  ============   ============ === ===   ==========";
    }
    else if (optS || optT)
    {
      heading = " Index Delta-Size   Value        Sector-type        Cylinder Head Sec        PSN";
      rule    = " ===== ===========  ==========   ================= ========== === === ==========";
    }
    else if (!optB && !optC && !optD && !optBigS)
    {
      heading = " Index DecimalValue   HexValue   Sector-type        Cylinder Head Sec        PSN";
      rule    = " ===== ============ ==========   ================= ========== === === ==========";
    }
    if (heading != nullptr)
    {
      OvPrint("%s\n%s\n", heading, rule);
    }
  }
  for (ULN64 i = 1; i <= count; i++)
  {
    ULN64  sn = qrna->snlist[i];
    USHORT info = qrna->sninfo[i];
    char   itext[8];
    char   lead[QRN_MAXPATH * 2];

    if (OvAbort())
    {
      break;
    }
    qrnInfoText(info, itext);
    if (optW)
    {
      size_t used = strlen(line);

      // Four entries make a row. The row is printed when the next one starts, which gives an empty
      // line at first, and the last row is printed after the loop.
      if (((i - 1) % 4) == 0)
      {
        OvPrint("%s\n", line);
        line[0] = 0;
        used = 0;
      }
      if (info & QRN_SNI_DIRENTRY)
      {
        snprintf(line + used, sizeof(line) - used, "   %12.12llX.%4.4hx", (unsigned long long)sn,
                 (USHORT)(info & QRN_SNI_INDEX));
      }
      else
      {
        snprintf(line + used, sizeof(line) - used, "   %12.12llX     ", (unsigned long long)sn);
      }
    }
    else if (optR)
    {
      ULN64 value = (qrna->FsLsn2Cl != nullptr) ? qrna->FsLsn2Cl(sn, 0, nullptr, nullptr) : sn;

      if (i == 1)
      {
        rangeFirst = rangeLast = value;
      }
      else if ((value < rangeLast) || (value > rangeLast + 1))
      {
        qrnShowRange(rangeFirst, rangeLast, store);
        ranges++;
        rangeFirst = rangeLast = value;
      }
      else
      {
        rangeLast = value;
      }
    }
    else if (optD)
    {
      BYTE type = 0;

      (void)OvaSetItem(OVA_SEL_CURRENT, "-l-");
      rc = qrnReadAnDisplay(sn, info, &type);
      if (qrnOptStrHas('d', 'h') && (type != 'H'))
      {
        BYTE *sector = (BYTE *)OvAllocMemory(1, bps);

        if ((sector != nullptr) && (qrntReadLsn(store, sn, 1, sector) == rc_ok))
        {
          OvPrint("Hex-dump of sector:\n");
          OvDisplayHex("", sector, bps, 0);
        }
        OvFreeMemory(sector);
      }
      OvPrint("\n");
    }
    else if (optB)
    {
      BYTE type = 0;

      OvPrint("\f\n");
      (void)OvaSetItem(OVA_SEL_CURRENT, "-l-");
      rc = qrnReadAnDisplay(sn, info, &type);
      qrnShowSectorPart(sn, info, type, store);
      OvPrint("\n");
    }
    else if (optC)
    {
      OVA_OPTION *d = qrnOpt('d');
      BOOL        noLine = (d != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, 'd');

      if (!noLine)
      {
        ULONG hrc = rc_pending;

        if (optF && (qrna->FsFileInfo != nullptr))
        {
          snprintf(lead, sizeof(lead), "\n.%5.5u %12.12llX %4.4s ", (unsigned)i,
                   (unsigned long long)sn, itext);
          hrc = qrna->FsFileInfo(sn, info, selection, lead);
        }
        // rc_pending means that no file information was shown, either because no function is set
        // or because it declined, so the plain sector line takes its place.
        if (hrc == rc_pending)
        {
          snprintf(lead, sizeof(lead), "\n.%5.5u %12.12llX     ", (unsigned)i, (unsigned long long)sn);
          qrnDisplayLsnTypeChsPsn(lead, sn, info);
        }
      }
      // An argument starting with a dot is not run as a command. For others the current sector is
      // set first, so that the command can work on this entry.
      if ((argument != nullptr) && (argument[0] != '.') && (argument[0] != 0))
      {
        char cmd[QRN_MAXPATH + 32];

        nav.this_ = sn;
        nav.thisInfo = info;
        // The -v and -t settings are passed on in the command text as given, since the command is
        // run with options of its own.
        snprintf(cmd, sizeof(cmd), "%s -l-%s%s", argument,
                 (qrnOpt('v') != nullptr) ? (OvaOptionYes(OVA_SEL_CURRENT, 'v') ? " -v" : " -v-") : "",
                 (qrnOpt('t') != nullptr) ? (OvaOptionYes(OVA_SEL_CURRENT, 't') ? " -t" : " -t-") : "");
        rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
      }
    }
    else if (optG)
    {
      snprintf(lead, sizeof(lead), ".%5.5u %s", (unsigned)i,
               qrnOptStrHas('g', 's') ? "System GEO : " : "Normal GEO : ");
      if (qrnOptStrHas('g', 's'))
      {
        qrnGeoDispTransLsn(lead, qrntSysHeads(store), qrntSysSectors(store), sn);
      }
      else
      {
        qrnDisplayTransLsn(lead, sn);
      }
    }
    else if (optS || optT)
    {
      ULN64 distance;
      char  size[32] = "";

      if (i == 1)
      {
        reference = sn;
      }
      distance = (sn > reference) ? sn - reference : reference - sn;
      // The reference moves only when a gap is shown, so small steps add up. For sectors 1000,
      // 1100, 1300 the second shows no size, and the third is measured from 1000 and shows 300
      // sectors.
      if (distance > 205)
      {
        qrntrSz64XiB(size, "", distance, bps, "");
        reference = sn;
      }
      snprintf(lead, sizeof(lead), ".%5.5u%12.12s: ", (unsigned)i, size);
      qrnDisplayLsnTypeChsPsn(lead, sn, info);
    }
    else if (optBigS)
    {
      if (qrna->FsFileInfo != nullptr)
      {
        char sel[128];

        // The filter gets a copy, because the line below prints the selection as it was entered.
        OvCopy(sel, selection, sizeof(sel));
        lead[0] = 0;
        if (qrna->FsFileInfo(sn, info, sel, lead) == rc_ok)
        {
          OvPrint(".%5.5u: '%s' '%s'\n", (unsigned)i, selection, lead);
          matches++;
        }
      }
    }
    else
    {
      ULONG hrc = rc_pending;

      if (optF && (qrna->FsFileInfo != nullptr))
      {
        snprintf(lead, sizeof(lead), "%c%5.5u %12.12llX %4.4s ", qrnOptStrHas('f', '8') ? '~' : '.',
                 (unsigned)i, (unsigned long long)sn, itext);
        hrc = qrna->FsFileInfo(sn, info, selection, lead);
        if (hrc == rc_ok)
        {
          matches++;
        }
      }
      if (hrc == rc_pending)
      {
        snprintf(lead, sizeof(lead), ".%5.5u %12.12llu ", (unsigned)i, (unsigned long long)sn);
        qrnDisplayLsnTypeChsPsn(lead, sn, info);
      }
    }
  }
  if (optW)
  {
    OvPrint("%s\n", line);
  }
  // The range still open when the loop ends has not been shown yet.
  if (optR && (count > 0))
  {
    qrnShowRange(rangeFirst, rangeLast, store);
    ranges++;
  }
  if ((optS) && (count > 0))
  {
    ULN64 last = qrntGetLogicalSize(store);

    // Under -s a last line shows the distance from the reference to the end of the store if the
    // list ran upwards, otherwise the distance back to sector 0.
    if ((reference > qrna->snlist[1]) && (last > 0) && (reference < last - 1))
    {
      char lead[64];

      snprintf(lead, sizeof(lead), " toEnd%9.1lf Mb: ", (double)(last - 1 - reference) * bps / 1048576.0);
      qrnDisplayLsnTypeChsPsn(lead, last - 1, 0);
    }
    else if (reference != 0)
    {
      char lead[64];

      snprintf(lead, sizeof(lead), " Begin%9.1lf Mb: ", (double)reference * bps / 1048576.0);
      qrnDisplayLsnTypeChsPsn(lead, 0, 0);
    }
  }
  // A long list repeats the heading at its foot, in reverse order so that the rule is next to the
  // entries.
  if ((heading != nullptr) && (count > 20))
  {
    OvPrint("%s\n%s\n", rule, heading);
  }
  OvPrint("\nSN list contains  : %u entries", (unsigned)count);
  if (optF && (selection[0] != 0) && (matches > 0))
  {
    OvPrint(" with %u matching %s%s%s", (unsigned)matches, ansi[14], selection, ansi[OV_ANSI_RESET]);
  }
  else if (optR)
  {
    OvPrint(" in %u %s ranges", (unsigned)ranges, (qrntGetClusterSize(store) < 2) ? "sectornumber" : "Cl/Block");
  }
  OvPrint("\n");
  RETURN(rc);
}

// ------------------------------------------------------------- recovery

#if defined(_WIN32)
// A name whose part before the first dot (blanks after it do not count)
// is a device: Windows opens the device, whatever the folder.
static BOOL snWinDeviceName(const char *name)
{
  static const char *devices[] = {"CON", "PRN", "AUX", "NUL"};
  size_t             len = strcspn(name, ".");

  // Blanks before the dot are dropped first, so "con .txt" is found to be the device CON.
  while ((len > 0) && (name[len - 1] == ' '))
  {
    len--;
  }
  for (const char *d : devices)
  {
    if ((len == 3) && (strncasecmp(name, d, 3) == 0))
    {
      return TRUE;
    }
  }
  return (len == 4) && ((strncasecmp(name, "COM", 3) == 0) || (strncasecmp(name, "LPT", 3) == 0)) &&
         (name[3] >= '1') && (name[3] <= '9');
}
#endif

// Makes one path component usable as a host name: control characters and both slashes become '_',
// so it cannot lead into another folder. "a/b" gives "a_b" and ".." gives "_..". Names are cut to
// size - 1 characters. The result is TRUE only when a rule for Windows changed the name.
BOOL qrnSafeNameComponent(const char *in, char *out, ULONG size)
{
  ULONG n      = 0;
  BOOL  mapped = FALSE;

  if (size == 0)
  {
    return FALSE;
  }
  // An empty name and the two dot names would refer to a folder instead of a new entry, so they
  // get a leading '_'.
  if ((in[0] == 0) || (strcmp(in, ".") == 0) || (strcmp(in, "..") == 0))
  {
    snprintf(out, size, "_%s", in);
    return FALSE;
  }
#if defined(_WIN32)
  if (snWinDeviceName(in) && (size > 1))
  {
    out[n++] = '_';
    mapped   = TRUE;
  }
#endif
  for (; (*in != 0) && (n + 1 < size); in++)
  {
    unsigned char c = (unsigned char)*in;
    BOOL bad = (c < 0x20) || (c == 0x7F) || (c == '/') || (c == '\\');
#if defined(_WIN32)
    if (!bad && (strchr("<>:\"|?*", c) != nullptr))
    {
      bad    = TRUE;
      mapped = TRUE;
    }
#endif
    out[n++] = bad ? '_' : (char)c;
  }
  out[n] = 0;
#if defined(_WIN32)
  // Works backwards from the end and stops at the first other character: "a. " becomes "a__",
  // while dots inside the name stay.
  for (ULONG i = n; (i > 0) && ((out[i - 1] == '.') || (out[i - 1] == ' ')); i--)
  {
    out[i - 1] = '_';
    mapped     = TRUE;
  }
#endif
  return mapped;
}

// Joins a path from the disk to the destination, component by component through
// qrnSafeNameComponent, so that the result stays below the destination. The destination itself is
// taken as given, apart from slashes at its end. "out/" and "a//../b" give "out/a/_../b".
ULONG qrnRecoverSafePath(const char *destination, const char *relative, char *out, ULONG size)
{
  size_t len;

  if (snprintf(out, size, "%s", destination) >= (int)size)
  {
    return RC_BAD_FILENAME;
  }
  len = strlen(out);
  while ((len > 1) && ((out[len - 1] == '/') || (out[len - 1] == '\\')))
  {
    out[--len] = 0;
  }
  while (*relative != 0)
  {
    char   raw[256];
    char   safe[260];
    size_t n = 0;

    while ((*relative == '/') || (*relative == '\\'))
    {
      relative++;
    }
    while ((*relative != 0) && (*relative != '/') && (*relative != '\\'))
    {
      // A component longer than the buffer is cut, but its characters are still consumed, so the
      // rest does not turn up as another component.
      if (n + 1 < sizeof(raw))
      {
        raw[n++] = *relative;
      }
      relative++;
    }
    raw[n] = 0;
    if (n == 0)
    {
      continue;                         // empty components vanish
    }
    qrnSafeNameComponent(raw, safe, sizeof(safe));
    // Counts the slash and the terminator, so a path that does not fit is refused before anything
    // is written past the buffer.
    if (len + 1 + strlen(safe) + 1 > size)
    {
      return RC_BAD_FILENAME;
    }
    out[len++] = '/';
    strcpy(out + len, safe);
    len += strlen(safe);
  }
  return rc_ok;
}

// Creates a folder and any missing parents. For "a/b/c" the walk tries "a", "a/b" and "a/b/c", and
// a level that exists is no error. An empty path creates nothing and succeeds.
ULONG qrnRecoverMakeFolder(const char *path)
{
  char   work[QRN_MAXPATH];
  size_t len;

  if (snprintf(work, sizeof(work), "%s", path) >= (int)sizeof(work))
  {
    return RC_BAD_FILENAME;
  }
  // the folder itself first: only a missing parent needs the walk down
  if ((work[0] != 0) && ((mkdir(work, 0755) == 0) || (errno == EEXIST)))
  {
    return rc_ok;
  }
  len = strlen(work);
  // Starts at 1 so that a leading slash is not cut down to an empty name.
  for (size_t i = 1; i <= len; i++)
  {
    if ((work[i] == '/') || (work[i] == 0))
    {
      char keep = work[i];

      work[i] = 0;
      if ((mkdir(work, 0755) != 0) && (errno != EEXIST))
      {
        return OvRcFromErrno();
      }
      work[i] = keep;
    }
  }
  return rc_ok;
}

// Has to run before a new recovery, since the counters, the abort flag and the first failure
// otherwise carry over from the run before. qrnRecoverList calls it before its first file.
void qrnInitMultiRecover()
{
  qrnMrHandled = 0;
  qrnMrRecovered = 0;
  qrnMrFailed = 0;
  qrnMrStatus = 0;
  qrnMrAborted = 0;
  qrnMrResult = 0;
  OvFreeMemory(qrnMrVisited);           // the notes of an earlier run are no loop of this one
  qrnMrVisited = nullptr;
  qrnMrVisitedSize = 0;
  qrnMrVisitedCount = 0;
  qrnMrDepth = 0;
}

// The counts stay readable after a run has ended, until the next qrnInitMultiRecover.
ULONG qrnGetMrHandled()   { return qrnMrHandled; }
ULONG qrnGetMrRecovered() { return qrnMrRecovered; }
ULONG qrnGetMrFailed()    { return qrnMrFailed; }
ULONG qrnGetMrResult()    { return qrnMrResult; }

namespace
{
// A file or folder that did not come back: counted, and the run's result
// keeps the first such code, so no later success can hide it.
void qrnMrFailure(ULONG rc)
{
  qrnMrFailed++;
  if (qrnMrResult == rc_ok)
  {
    qrnMrResult = rc;
  }
}

// TRUE when the directory entry was entered before in this recovery; else
// it is noted (FALSE also when the note cannot be kept: the depth limit
// still holds).  The notes are an open-addressed hash table (a slot's
// info is stored plus one, 0 marks it empty), so a disk with hundreds of
// thousands of folders costs no quadratic search.
BOOL qrnMrSeenBefore(ULN64 dirSn, ULN64 info)
{
  auto slot = [](ULN64 sn, ULN64 in, ULONG size) -> ULONG {
    // Both numbers go into the hash, as many folders share one sector and would otherwise start at
    // the same slot. The mask works because size is a power of two.
    ULN64 h = (sn * 0x9E3779B97F4A7C15ULL) ^ (in * 0xC2B2AE3D27D4EB4FULL);

    return (ULONG)((h ^ (h >> 29)) & (size - 1));
  };

  if (qrnMrVisitedSize != 0)
  {
    for (ULONG i = slot(dirSn, info, qrnMrVisitedSize); qrnMrVisited[i].info != 0; i = (i + 1) & (qrnMrVisitedSize - 1))
    {
      if ((qrnMrVisited[i].sn == dirSn) && (qrnMrVisited[i].info == info + 1))
      {
        return TRUE;
      }
    }
  }
  // Keeps the table at most half full, so the searches above and below always reach an empty slot
  // and end. With 256 slots, the 129th note doubles the table.
  if ((qrnMrVisitedCount + 1) * 2 > qrnMrVisitedSize)
  {
    ULONG       size  = qrnMrVisitedSize ? qrnMrVisitedSize * 2 : 256;
    QRNMRVISIT *grown = (QRNMRVISIT *)OvAllocMemory(size, sizeof(QRNMRVISIT));

    if (grown == nullptr)
    {
      return FALSE;
    }
    for (ULONG i = 0; i < qrnMrVisitedSize; i++)
    {
      if (qrnMrVisited[i].info != 0)
      {
        // A slot depends on the table size, so each note is placed anew. The stored info is one
        // too high and is reduced before hashing. Empty slots are known by a zero info, so the new
        // memory has to come back cleared.
        ULONG j = slot(qrnMrVisited[i].sn, qrnMrVisited[i].info - 1, size);

        while (grown[j].info != 0)
        {
          j = (j + 1) & (size - 1);
        }
        grown[j] = qrnMrVisited[i];
      }
    }
    OvFreeMemory(qrnMrVisited);
    qrnMrVisited = grown;
    qrnMrVisitedSize = size;
  }
  ULONG i = slot(dirSn, info, qrnMrVisitedSize);

  while (qrnMrVisited[i].info != 0)
  {
    i = (i + 1) & (qrnMrVisitedSize - 1);
  }
  qrnMrVisited[i].sn = dirSn;
  qrnMrVisited[i].info = info + 1;
  qrnMrVisitedCount++;
  return FALSE;
}

// Recovers the entries of a directory that was just saved (path: its name
// as the messages show it), with the list itself saved and given back
// afterwards.  What fails inside was handled and counted there; only a
// directory that cannot be read or entered ends with its own code.
ULONG qrnRecoverDirectory(ULN64 sn, ULN64 info, const char *path, const char *destination, QRNRECOVOPTS *options)
{
  // One more than the count, so that entry 0 is saved as well: it holds the count, and in the info
  // array the parent flag.
  ULN64  entries = qrna->snlist[0] + 1;
  ULN64 *savedSn;
  USHORT *savedInfo;
  ULONG  rc;

  if (qrna->FsMakeBrowseList == nullptr)
  {
    return rc_pending;
  }
  if (qrnMrDepth >= QRN_RECOVER_DEPTH)
  {
    OvPrint("Directory '%s' at 0x%llX not entered: more than %u levels deep\n", path, (unsigned long long)sn,
            (unsigned)QRN_RECOVER_DEPTH);
    qrnMrFailure(rc_cmd_failed);
    return rc_cmd_failed;
  }
  // The note is made before the folder is read, so a folder that contains itself is recognised on
  // the next level.
  if (qrnMrSeenBefore(sn, info))
  {
    OvPrint("Directory at 0x%llX not entered again: it was recovered before (loop)\n",
            (unsigned long long)sn);
    return rc_ok;
  }
  savedSn = (ULN64 *)OvAllocMemory(entries, sizeof(ULN64));
  savedInfo = (USHORT *)OvAllocMemory(entries, sizeof(USHORT));
  if ((savedSn == nullptr) || (savedInfo == nullptr))
  {
    OvFreeMemory(savedSn);
    OvFreeMemory(savedInfo);
    return rc_alloc_error;
  }
  memcpy(savedSn, qrna->snlist, entries * sizeof(ULN64));
  memcpy(savedInfo, qrna->sninfo, entries * sizeof(USHORT));
  char empty[1] = "";
  char *into = nullptr;
  const char *outer = qrnMrInto;

  if ((options->savedPath != nullptr) && (options->savedPath[0] != 0) &&
      ((into = (char *)OvAllocMemory(QRN_MAXPATH, 1)) != nullptr))
  {
    // Copied because the recovery of the entries inside overwrites the same savedPath buffer.
    // Without a saved folder into stays NULL, and the entries then go by their shown path below
    // the destination.
    OvCopy(into, options->savedPath, QRN_MAXPATH);
  }
  // Replaces the global list with the entries of the folder, which is why both arrays were saved
  // above. Each level of the recursion keeps its own copy.
  if ((rc = qrna->FsMakeBrowseList(sn, info, empty, nullptr)) == rc_ok)
  {
    qrnMrDepth++;
    qrnMrInto = into;
    (void)qrnRecoverMulti(destination, options);
    qrnMrInto = outer;
    qrnMrDepth--;
  }
  else
  {
    OvPrint("Directory '%s' at 0x%llX could not be read, error %u\n", path, (unsigned long long)sn, (unsigned)rc);
    qrnMrFailure(rc);
  }
  // Reached after success and failure alike, so the loop of the calling qrnRecoverMulti finds its
  // list unchanged and can go on with the next index.
  memcpy(qrna->snlist, savedSn, entries * sizeof(ULN64));
  memcpy(qrna->sninfo, savedInfo, entries * sizeof(USHORT));
  OvFreeMemory(savedSn);
  OvFreeMemory(savedInfo);
  OvFreeMemory(into);
  return rc;
}
}

// Recovers one entry in three steps: the filesystem module checks it against the selection and
// gives its path, a target folder is worked out from that path, and the module saves the file
// there. A saved directory is then entered if recursion is wanted. An entry that is no file or
// does not match counts as handled but not as failed.
ULONG qrnRecoverSingle(ULN64 sn, ULN64 info, const char *destination, QRNRECOVOPTS *options)
{
  char   lead[QRN_MAXPATH * 2];
  char   target[QRN_MAXPATH];
  char   reason[QRN_MAXPATH * 2];
  char   sel[256] = "";
  char   folder[QRN_MAXPATH * 2] = "";
  BOOL   isDir = FALSE;
  ULONG  rc;

  ENTER();
  qrnMrHandled++;
  if (options->noAllocCheck)
  {
    strcpy(lead, "!");
  }
  else if (qrna->Verbosity < 2)
  {
    lead[0] = 0;
  }
  else
  {
    snprintf(lead, sizeof(lead), "Rec  %12.12llX : ", (unsigned long long)sn);
  }
  OvCopy(sel, options->selection ? options->selection : "", sizeof(sel));
  // Keeps the text as it went in, so the error branch can tell whether the module put a reason of
  // its own into lead.
  OvCopy(reason, lead, sizeof(reason));
  rc = (qrna->FsFileInfo != nullptr) ? qrna->FsFileInfo(sn, info, sel, lead) : rc_pending;
  if ((rc == rc_pending) || (rc == rc_st_mismatch))
  {
    OvCopy(reason, (rc == rc_pending) ? "Not a valid sector" : lead, sizeof(reason));
    if (qrna->Verbosity >= 4)
    {
      qrnX10("Skipping ", sn, nullptr, " : ");
      OvPrint("%s\n", reason);
    }
    RETURN(rc);
  }
  if (rc != rc_ok)
  {
    // listed but not saved: a failure, with the module's reason where it gave one
    qrnX10("Abort on ", sn, nullptr, " : error ");
    OvPrint("%u\n", (unsigned)rc);
    if ((lead[0] != 0) && (strcmp(lead, reason) != 0))
    {
      OvPrint("%s\n", lead);
    }
    qrnMrFailure(rc);
    RETURN(rc);
  }
  if (options->discardPath)
  {
    // Without paths everything goes straight into the destination, and isDir stays FALSE, so
    // directories are not entered.
    rc = qrnRecoverSafePath(destination, "", target, sizeof(target));
  }
  else if (qrnMrInto != nullptr)
  {
    size_t len = strlen(lead);

    // A slash at the end of the path marks a directory. It is removed, and the full name is kept
    // for the messages of qrnRecoverDirectory.
    if ((len > 0) && (lead[len - 1] == '/'))
    {
      lead[len - 1] = 0;
      isDir = TRUE;
      OvCopy(folder, lead, sizeof(folder));
    }
    rc = (strlen(qrnMrInto) < sizeof(target)) ? (ULONG)rc_ok : (ULONG)RC_BAD_FILENAME;
    OvCopy(target, qrnMrInto, sizeof(target));
  }
  else
  {
    size_t len = strlen(lead);
    char  *slash;

    if ((len > 0) && (lead[len - 1] == '/'))
    {
      lead[len - 1] = 0;
      isDir = TRUE;
      OvCopy(folder, lead, sizeof(folder));
    }
    // Only the folder part goes into the target, as the module is given a folder and not a file
    // name: "docs/old/a.txt" is saved in docs/old below the destination, and the directory
    // "docs/old/" in docs.
    slash = strrchr(lead, '/');
    if (slash != nullptr)
    {
      *slash = 0;
    }
    else
    {
      lead[0] = 0;
    }
    rc = qrnRecoverSafePath(destination, lead, target, sizeof(target));
  }
  if (rc == rc_ok)
  {
    if (options->savedPath != nullptr)
    {
      options->savedPath[0] = 0;         // a module that names no saved folder gets no stale one
    }
    rc = (qrna->FsFileSaveAs != nullptr) ? qrna->FsFileSaveAs(sn, info, target, options) : rc_pending;
  }
  if (qrna->Verbosity == 1)
  {
    if (rc == rc_ok)
    {
      OvPrint(" %sOK%s\n", ansi[10], ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint(" %sFAIL!%s rc: %u\n", ansi[12], ansi[OV_ANSI_RESET], (unsigned)rc);
    }
  }
  if (rc != rc_ok)
  {
    qrnMrFailure(rc);
    RETURN(rc);
  }
  // Counted before the recursion, so a directory that was saved but cannot be read afterwards
  // appears under both recovered and failed.
  qrnMrRecovered++;
  if (isDir && options->recurse && !options->discardPath)
  {
    rc = qrnRecoverDirectory(sn, info, folder, destination, options);
  }
  RETURN(rc);
}

// Recovers the entries of the current list and returns the first failure among them, while the
// later files are still tried where the error strategy allows it. For subfolders it is called
// again through qrnRecoverDirectory, on the list of that folder.
ULONG qrnRecoverMulti(const char *destination, QRNRECOVOPTS *options)
{
  ULN64 count = qrna->snlist[0];
  // The parent entry is left out; recovering it would lead back up the tree.
  ULN64 first = (qrna->sninfo[0] & QRN_SNF_1ST_PARENT) ? 2 : 1;
  ULONG rc = rc_ok;
  ULONG result = rc_ok;                  // the first failure in this list

  ENTER();
  for (ULN64 i = first; (i <= count) && !qrnMrAborted; i++)
  {
    if (OvAbort())
    {
      break;
    }
    rc = qrnRecoverSingle(qrna->snlist[i], qrna->sninfo[i], destination, options);
    if (rc == rc_ok)
    {
      qrnMrStatus = 1;
    }
    else if ((rc == rc_pending) || (rc == rc_st_mismatch))
    {
      // An entry that was skipped is no failure and leaves the result alone.
      rc = rc_ok;
    }
    else
    {
      if (result == rc_ok)
      {
        result = rc;
      }
      // 'c' asks whether to go on and stops in batch mode, where nobody can answer; 'q' stops at
      // once; any other value goes on.
      switch (qrna->eStrategy)
      {
        case 'c':
          if (rc == RC_BAD_FILENAME)
          {
            break;                       // a name the destination cannot take fails that file alone
          }
          if (!qrnInBatch() &&
              OvConfirm(5201, "Recovery of the last file failed. Do you want to continue with the rest of the files ? [Y/N]: "))
          {
            if (OvConfirm(5333, "Ignore errors from now on ? [Y/N]: "))
            {
              // From here on errors no longer lead to a question, also in the folders still to
              // come.
              qrna->eStrategy = 'i';
            }
            OvPrint("\nContinue recovering more files ...\n");
            OvCancelAbort();
          }
          else
          {
            qrnMrAborted = 1;
          }
          break;
        case 'q':
          qrnMrAborted = 1;
          break;
        default:
          break;
      }
    }
  }
  RETURN(result);
}

ULONG qrnRecoverList(const char *destination, QRNRECOVOPTS *options)
{
  // Static because options->selection points to it and is still set after the return. Each call
  // overwrites it, so a caller that needs the text longer has to copy it.
  static char selection[128];
  // a folder that was browsed and found empty lists its parent: that
  // is a listing, and its recovery saved all there was
  BOOL        listed = (qrna->snlist[0] != 0);
  ULONG       rc;

  ENTER();
  OvCopy(selection, options->selection ? options->selection : "", sizeof(selection));
  // A batch run has nobody to ask: no selection is the whole list.
  if (listed && !qrnInBatch() && ((selection[0] == 0) || (OvaGetOption(OVA_SEL_CURRENT, 'P') != nullptr)))
  {
    if ((rc = qrntUi.fileListDialog(" Specify selection critera for files to be RECOVERed ", qrna->snlist[0], 0,
                                selection)) != rc_ok)
    {
      RETURN(rc);
    }
  }
  options->selection = selection;
  OvPrint("\nStart recovery for a maximum of %llu files to %s\nusing selection: '%s'\n\n",
          (unsigned long long)qrna->snlist[0], destination, selection[0] ? selection : "*");
  qrnInitMultiRecover();
  rc = qrnRecoverMulti(destination, options);
  if (rc == rc_ok)
  {
    // A failure inside a subfolder does not show in the result of the outer list, so the first
    // failure of the whole run is taken instead.
    rc = qrnMrResult;
  }
  if (qrnMrAborted)
  {
    OvPrint("\nRecovery aborted after a failure\n");
  }
  OvPrint("\n%u files recovered, %u failed out of a total of %u.\n", (unsigned)qrnMrRecovered,
          (unsigned)qrnMrFailed, (unsigned)qrnMrHandled);
  // An empty list is what a failed open, find or browse leaves: a script
  // must not take it for a recovery that saved everything.
  if (!listed && (rc == rc_ok))
  {
    OvPrint("\nThe SN list holds no files: nothing to recover\n");
    rc = rc_not_found;
  }
  // Only the loop notes are released here; the counters stay for the caller to read.
  OvFreeMemory(qrnMrVisited);
  qrnMrVisited = nullptr;
  qrnMrVisitedSize = 0;
  qrnMrVisitedCount = 0;
  RETURN(rc);
}
