// Sector lookup table and allocation commands of the generic set.  The
// allocation map is the current mode's FsAllocMap handler; the command only
// checks that one exists and hands it the detail argument (the handler
// reads the options itself).  The table itself lives in tools/slt.
#include "command/gencmds.h"

#include "command/command.h"
#include "command/generic.h"
#include "lib/abort.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/trace.h"
#include "partition/objtarget.h"
#include "partition/position.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/sectortype.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/slt.h"

#if defined(_WIN32)
#include "lib/kbd.h"
#include "lib/keys.h"
#include "lib/strings.h"
#include "store/progress.h"

#include <process.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int   SLT_PAGE_MARGIN   = 12;       // screen rows not used by one page
constexpr int   SLT_DEFAULT_ROWS  = 25;       // when the screen size is not known
constexpr ULONG SLT_CHECK_LIMIT   = 200;      // error counts from here on are reported as 254
// Length of the -t text that is kept for the message; only its first character works as the
// filter.
constexpr ULONG SLT_TYPE_SIZE     = 32;

// Display defaults that last from one slt command to the next. sltDisplayCommand reads them when
// -v or -1 is absent and overwrites them unless -d- is given.
BOOL slt_verbose = TRUE;
BOOL slt_oneline = TRUE;
ULN64 sltPrevious = ~0ULL;                    // owner shown by the last id

// At least 1 in every case: a screen of 12 rows or fewer is replaced by 25, giving 13 lines, which
// also keeps the subtraction from going negative. A screen of 50 rows gives 38.
ULONG sltPage()
{
  int rows = OvScreenRows();

  if (rows <= SLT_PAGE_MARGIN)
  {
    rows = SLT_DEFAULT_ROWS;
  }
  return (ULONG)(rows - SLT_PAGE_MARGIN);
}

// Given with the value NO ("-x-").
BOOL sltGivenNo(ULONG code)
{
  // Both tests are needed to tell an option switched off from one not given at all. An absent -d
  // therefore counts as yes in sltDisplayCommand.
  return qrnGenOption(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// Option value as a number, the default when absent or without a value.
ULN64 sltOptNumber(ULONG code, ULN64 def)
{
  OVA_OPTION *o = OvaGetOption(OVA_SEL_CURRENT, code);

  // Only a numeric value is used; a text value falls back to the default just as a missing one
  // does.
  return ((o != nullptr) && (o->type == OVA_NUMBER)) ? o->value.number : def;
}

// FALSE, with a message, when -t: names no sector type of the mode: the
// filter would show an empty table as if the volume had no such areas.
BOOL sltTypeLetter(char *letter)
{
  char        types[SLT_TYPE_SIZE + 1];
  const char *t = OvaOptionStr(OVA_SEL_CURRENT, 't', nullptr, "*");

  // A null or empty text becomes '*'. '*' and '+' are not letters of a mode, so they pass without
  // the lookup; anything else must be known to the current mode.
  snprintf(types, sizeof(types), "%s", (t != nullptr) ? t : "*");
  *letter = (types[0] != 0) ? types[0] : '*';
  if ((*letter != '*') && (*letter != '+') && !qrnSectorTypeKnown((BYTE)*letter))
  {
    // The question marks are escaped because two of them followed by a quote form a trigraph,
    // which some compilers would replace by another character.
    OvPrint("\nSector type '%c' of -t:%s is no type of filesystem %s%s%s, '\?\?\?' lists them\n", *letter, types,
            ansi[QRN_ST_COLOR], sti[qrntGetDefaultStore()].Fsi.mode, ansi[OV_ANSI_RESET]);
    return FALSE;
  }
  return TRUE;
}

// Builds the table when it is not ready: the command text runs with echo
// and without output, as from a dialog.
void sltEnsureBuilt()
{
  // The table may still be missing on return, since the nested command stops early without a mode
  // record and on Windows the wait can be ended with Esc. Its result is not looked at.
  if (qrnSlTableStatus(nullptr) != QRN_SLT_READY)
  {
    // Start 0 and size 1 keep the display part to a single entry, because only the build that
    // precedes it is wanted.
    char cmd[] = "slt 0 1 -v-";

    OvPrint("\nBuilding sector lookup table, please wait ...\n");
    (void)qrnMultiCommand(cmd, 0, TRUE, FALSE, FALSE);
  }
}

// Printed line by line up to the null pointer, which must stay last. The lines go through "%s", so
// percent signs in them need no doubling.
const char *sltUsage[] =
{
  "",
  "Display Sector Lookup Table at specified position and size",
  "",
  "usage: SLT   [pos  [size]]   [options]",
  "",
  "   pos      = n      : start at index n in the table",
  "              +[n]   : forward n lines from the previous display",
  "              -[n]   : backward n lines from the previous display",
  "              'a'    : the whole table from the start",
  "              'e'    : the last part of the table",
  "   size     = number of lines to show, '*' for all",
  "",
  "   -1       = One-line display, path on the same line (default)",
  "   -1-      = Multi-line display, path on separate lines",
  "   -a[:lsn] = Start at the area holding the sector, default 'this'",
  "   -c       = Check allocation of all areas (implies -r)",
  "   -d       = Make the display options the new default (default)",
  "   -d-      = Do not change the default display options",
  "   -e[:size]= Show the last size lines of the table",
  "   -lfn     = Use long FAT names in the display (default)",
  "   -lfn-    = Use short FAT names in the display",
  "   -m[:mask]= Show only areas with errors matching the mask (default all)",
  "   -M       = Force creation of 'magic' recovery names (JFS only)",
  "   -r       = Rebuild the table, discarding the one present",
  "   -t:type  = Show only areas of that sector type",
  "   -v       = Verbose display, with file information (default)",
  "   -v-      = Compact display, one line per area",
#if defined(_WIN32)
  "   -x       = Stop building SLT in background, discard collected info",
#else
  "   -x       = Discard the table",
#endif
  "   -P       = Use the SLT display dialog",
  "",
  nullptr
};

#if defined(_WIN32)
// The Windows build makes the table in a background thread; the command
// thread only reads the status, may ask for a reset, and never writes it.
constexpr unsigned SLT_THREAD_STACK = 61440;
constexpr ULONG    SLT_POLL_MSEC    = 500;
constexpr ULONG    SLT_SETTLE_MSEC  = 200;

// Has the signature and calling convention that _beginthread requires; the thread ends when the
// build returns.
void __cdecl sltThread(void *record)
{
  qrnSlTableCreate(record);
}

// Starts or resumes the background build and, unless the dialog takes
// over, waits for it; Esc stops the waiting, not the build.
void sltWindowsBuild(BOOL dialog)
{
  // Set before the thread can start. It is cleared again once the waiting ends, whether by
  // completion or Esc, but stays set when the dialog takes over.
  qrna->sltCheck = 1;
  OvPrint("\nBuilding SLT in the background, use <Esc> to cancel waiting (but keep building)\n");
  // Only the state without a table starts a thread. In other states a build already exists, so it
  // is resumed and no second thread gets to write the same table.
  if (qrnSlTableStatus(nullptr) == QRN_SLT_NONE)
  {
    // _beginthread reports failure as -1, not 0. The pending abort then stops what would follow.
    if (_beginthread(sltThread, SLT_THREAD_STACK, qrna->modeRecord) == (uintptr_t)-1L)
    {
      OvPrint("\nFailed to start the SLT thread in the background, aborting ...\n");
      OvSetPendingAbort();
      return;
    }
  }
  else
  {
    qrnProgressResume(nullptr);
  }
  if (!dialog)
  {
    while (qrnSlTableStatus(nullptr) != QRN_SLT_READY)
    {
      // The key through the event reader, as the abort poll takes it: a
      // byte read from the console would wait for a whole line.
      if (kbhit() && (ovwGetInputEvent(FALSE, nullptr) == k_ESCAPE))
      {
        // Balances the resume above: a later slt command that finds the build under way calls
        // qrnProgressResume before it waits again.
        qrnProgressSuspend();
        OvPrint("Waiting for SLT canceled. Continue building in background ...\n");
        break;
      }
      (void)OvSleepMsec(SLT_POLL_MSEC);
    }
    qrna->sltCheck = 0;
    (void)OvSleepMsec(SLT_SETTLE_MSEC);
    OvPrint("\n");
  }
}

// After a cancelled dialog: keep building in the background, or stop.
void sltWindowsCancelled()
{
  // The build may have finished while the dialog was open; then there is nothing left to decide.
  if (qrnSlTableStatus(nullptr) == QRN_SLT_READY)
  {
    return;
  }
  if (OvConfirm(5557, "        The Sector Lookup Table is not ready yet.\n\nYou can choose to continue building it in the background\n"
                      "while working on the same object (partition / volume),\nor you can cancel the build now, discarding results.\n\n"
                      "        Continue SLT build in the background ? [Y/N]: "))
  {
    OvPrint("\nWaiting for SLT canceled. Continue building in background ...\n");
    qrnProgressSuspend();
  }
  else
  {
    qrnSlTableReset();
    OvPrint("\nWaiting for SLT canceled. Building is stopped.\n");
  }
}
#endif

// Settles options, makes sure of a table, works out the range and shows it. For the range, later
// steps win: the position argument, then -a, then -e. nav.sltPos carries the place reached to the
// next call, which starts there when no position is given.
ULONG sltDisplayCommand(const char *word)
{
  ULONG  status;
  ULONG  count = 0;
  ULONG  page  = sltPage();
  ULONG  start = nav.sltPos;
  ULONG  size  = page;
  ULONG  mask  = 0;
  ULONG  listed = 0;
  ULONG  next;
  char   letter;
  BOOL   verbose;
  BOOL   oneline;

  ENTER();
  if (qrnGenOption('?'))
  {
    for (int i = 0; sltUsage[i] != nullptr; i++)
    {
      OvPrint("%s\n", sltUsage[i]);
    }
    RETURN(rc_ok);
  }
  // Comes before the mode record test and the defaults, so the table can be dropped in any mode
  // and the display settings stay as they were.
  if (qrnGenOption('x'))
  {
    qrnSlTableReset();
    OvPrint("\nSLT build stopped\n");
    RETURN(rc_ok);
  }
  verbose = qrnGenOption('v') ? OvaOptionYes(OVA_SEL_CURRENT, 'v') : slt_verbose;
  oneline = qrnGenOption('1') ? OvaOptionYes(OVA_SEL_CURRENT, '1') : slt_oneline;
  // Remembering is the default: a single "slt -v-" makes the compact form apply to later calls
  // too, unless -d- goes with it.
  if (!sltGivenNo('d'))
  {
    slt_verbose = verbose;
    slt_oneline = oneline;
  }
  if (qrna->modeRecord == nullptr)
  {
    qrnGenNotSupported(word);
    RETURN(rc_ok);
  }
  if (!sltTypeLetter(&letter))                 // before a build that may take long
  {
    RETURN(rc_value_error);
  }
  // Recovery names (-M) are written while the build walks the tree: a table
  // that is ready already would be shown without them.
  if (OvaOptionYes(OVA_SEL_CURRENT, 'r') || OvaOptionYes(OVA_SEL_CURRENT, 'c') || qrnGenOption('M'))
  {
    // The reset makes the status test below fail, and that is what triggers the rebuild.
    qrnSlTableReset();
  }
  if (qrnSlTableStatus(nullptr) != QRN_SLT_READY)
  {
#if defined(_WIN32)
    sltWindowsBuild(qrnGenOption('P'));
#else
    qrna->sltCheck = 1;
    // Here the build runs within this call, while the Windows branch hands it to a thread and may
    // come back before it is complete.
    qrnSlTableCreate(qrna->modeRecord);
#endif
  }
  if (qrnGenOption('P'))
  {
    // rc_no_change means the dialog was left without taking over the display, so the command goes
    // on with the text listing; any other result ends it here.
    if (qrntUi.sltDisplayDialog() != rc_no_change)
    {
      RETURN(rc_ok);
    }
#if defined(_WIN32)
    sltWindowsCancelled();
#endif
  }
  status = qrnSlTableStatus(&count);
  // Checked again because the build can have failed, been stopped or still be running; count and
  // the table are used only beyond this point.
  if (status != QRN_SLT_READY)
  {
    OvPrint("SLT is not ready yet, no info available.\n");
    RETURN(rc_ok);
  }
  if (qrnGenOption('m'))
  {
    // -m without a number selects on all error bits. When the option is absent the mask stays 0.
    mask = (ULONG)sltOptNumber('m', 0xFFFFFFFF);
  }
  if (qrnGenArgc() > 1)
  {
    const char *pos = qrnGenArg(1);

    if (qrnGenArgc() > 2)
    {
      const char *n = qrnGenArg(2);

      // "*" takes the number of entries in the table. A zero or text that is no number falls back
      // to one page below.
      size = (strcmp(n, "*") == 0) ? count : (ULONG)strtoul(n, nullptr, 10);
      if (size == 0)
      {
        size = page;
      }
    }
    switch (pos[0])
    {
      case '+':
      case '-':
      {
        LLONG n    = strtoll(pos + 1, nullptr, 10);
        // nav.sltPos is where the last display ended, so one page is taken off to count from its
        // start. With sltPos 138 and a page of 38, "+10" gives 110 and "-10" gives 90. The sum is
        // signed so that a step before the table can be recognised and set to 0.
        LLONG from = (LLONG)nav.sltPos + ((pos[0] == '+') ? n : -n) - (LLONG)page;

        start = (from > 0) ? (ULONG)from : 0;
        break;
      }
      case '.':
        start = nav.sltPos;
        break;
      case 'a': case 'A':
        start = 0;
        // Replaces a size given as second argument, because 'a' asks for the whole table.
        size  = count;
        break;
      case 'e': case 'E':
        // With 500 entries and a size of 38 the listing starts at 462; a size larger than the
        // table starts at 0 instead of wrapping below it.
        start = (count > size) ? count - size : 0;
        break;
      default:
        start = (ULONG)strtoul(pos, nullptr, 10);
        break;
    }
  }
  if (qrnGenOption('a'))
  {
    OVA_OPTION *a   = OvaGetOption(OVA_SEL_CURRENT, 'a');
    // A text is resolved as a symbolic sector number and a number is used directly. Without a
    // value the current sector is looked up.
    ULN64       lsn = (a->type == OVA_STRING) ? qrnGetSymbolicSN(a->value.string, nav.this_)
                    : (a->type == OVA_NUMBER) ? a->value.number : nav.this_;
    ULONG       at  = 0;

    if (qrnSlTableFind(lsn, nullptr, nullptr, nullptr, &at))
    {
      // Leaves a third of a page before the area as context: with a page of 38 and the area at
      // index 100 the display starts at 88. Areas near the top start at 0.
      start = (at > page / 3) ? at - page / 3 : 0;
    }
    else
    {
      OvPrint("\nSpecified sector 0x%8.8llx not found in SLT!\n", (unsigned long long)lsn);
      start = (count > page) ? count - page : 0;
    }
  }
  if (qrnGenOption('e'))
  {
    // The value is the number of lines; without one, the size found so far is kept. The start
    // derived from it cannot pass the end, so only the other branch needs the range test.
    size  = (ULONG)sltOptNumber('e', size);
    start = (count > size) ? count - size : 0;
  }
  else if (start > count)
  {
    start = 0;
  }
  // A result other than 0 is the position to continue from, and 0 means that the listing is
  // complete. Only in the complete case is the number of listed areas put in qrn_number, where
  // sltCheckCommand picks it up.
  next = qrnSlTableDisplay(start, size, letter, mask, verbose, oneline, &listed);
  nav.sltPos = next;
  if (next != 0)
  {
    nav.down = ~0ULL;                          // Enter continues the listing
  }
  else
  {
    qrna->qrn_number = listed;
    nav.down         = nav.this_;
  }
  RETURN(rc_ok);
}

ULONG sltIdCommand(const char *word)
{
  ULN64 lsn;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nIdentify specified or current sector using the SLT\n");
    OvPrint("\n Usage:  %s  [ssn  |  -L]\n\n", word);
    OvPrint("   ssn      = symbolic sector number to identify\n   -L       = Use LSN of LAST used sector in FS\n"
            "   -v       = Verbose, display of contents for sector (default)\n"
            "   -v-      = Suppress display of contents for sector\n\n");
    RETURN(rc_ok);
  }
  sltEnsureBuilt();
  if (qrnGenOption('L'))
  {
    // The last used sector is found by the allocation command, so when it is still 0 that command
    // is run first with a one-line map, and the field is read again afterwards.
    if (qrna->lastAllocated == 0)
    {
      char cmd[] = "alloc -l:1";

      (void)qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
    }
    lsn = qrna->lastAllocated;
  }
  else
  {
    lsn = qrnGetSymbolicSN((qrnGenArgc() > 1) ? qrnGenArg(1) : "this", nav.this_);
  }
  // The owner shown last is kept in sltPrevious between calls and handed in by address.
  RETURN(qrnDisplaySltIdInfo(lsn, &sltPrevious));
}

ULONG sltCheckCommand(const char *word)
{
  char  cmd[QRN_CMD_SIZE];
  ULONG errors;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nCheck current filesystem for problems, using the SLT command\n");
    OvPrint("\n Usage:  %s  [-r]\n", word);
    OvPrint("\n   -M        = Force creation of 'magic' recovery names (JFS only)\n");
    OvPrint("\n   -r        = Force rebuilt of an already present SLT\n\n");
    RETURN(rc_ok);
  }
  // The selection has to come first, since the nested slt command works on whatever object is
  // current.
  if (qrnGenArgc() > 1)
  {
    (void)qrnSelectPartVol(qrnGenArg(1), "-q");
  }
  // Lists the whole table from index 0, limited by -m to areas with errors, in the multi-line
  // form. -d- keeps this form from becoming the user's display default; -r and -M are passed on
  // when given.
  snprintf(cmd, sizeof(cmd), "slt 0 * -m -1- -d-%s%s", qrnGenOption('r') ? " -r" : "",
           qrnGenOption('M') ? " -M" : "");
  (void)qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  qrna->explainRc = 0;
  // The count of areas listed by the nested command, which with -m is the number of areas with
  // errors: 199 is returned as 199, while 200 gives the warning code.
  errors = qrna->qrn_number;
  // a count must not read as a code the runner acts on (217 new pass, 222
  // external command, 228 interface switch, the quit bit)
  RETURN((errors < SLT_CHECK_LIMIT) ? errors : rc_cmd_warning);
}

ULONG sltToListCommand(const char *word)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 logical = qrntGetLogicalSize(store);
  ULONG mask;
  ULN64 from = 0;
  ULN64 size;
  char  letter;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nAdd (selected) sectors from the SLT to the Sectorlist\n");
    OvPrint("\n Usage:  %s  [cl] [-m:mask] [-s:size] [-F:from]\n\n", word);
    OvPrint("   cl       = Number of sectors to add per area, default 1\n"
            "   -a       = Add to the list, do not empty it first\n"
            "   -F:from  = Start sector of the range, default 0\n"
            "   -m:mask  = Error mask, default all bits except bit 0: only lost-cluster areas\n"
            "   -m:0     = Every area, no error selection\n"
            "   -r       = Add the reference sectors only\n"
            "   -s:size  = Size of the range, default all\n");
    RETURN(rc_ok);
  }
  mask = (ULONG)sltOptNumber('m', 0xFFFFFFFE);
  // An unknown type is refused before the table is built and before the list is emptied.
  if (!sltTypeLetter(&letter))
  {
    RETURN(rc_value_error);
  }
  sltEnsureBuilt();
  if (!qrnOptionSizeSectors('F', store, 's', 0, &from))
  {
    RETURN(rc_ok);
  }
  // The default size runs from the start sector to the end: 1000 sectors with a start of 200 leave
  // 800. A start at or past the end would make the unsigned difference wrap, so the full size is
  // used instead.
  size = (from < logical) ? logical - from : logical;
  if (!qrnOptionSizeSectors('s', store, 's', size, &size))
  {
    RETURN(rc_ok);
  }
  OVA_OPTION *f = OvaGetOption(OVA_SEL_CURRENT, 'F');
  OVA_OPTION *s = OvaGetOption(OVA_SEL_CURRENT, 's');

  // An -F or -s without a value ends the command here, while the present sector list is still
  // intact.
  if (((f != nullptr) && (f->type == OVA_NO_VAL)) || ((s != nullptr) && (s->type == OVA_NO_VAL)))
  {
    RETURN(rc_ok);
  }
  // Emptying waits until all options have been accepted; with -a the new sectors are added to what
  // is there.
  if (!qrnGenOption('a'))
  {
    (void)qrnInitList(0, "-w", "-d");
  }
  ULONG per = (ULONG)qrnGetMcsNumber((qrnGenArgc() > 1) ? qrnGenArg(1) : "1", 1);

  RETURN(qrnSltRange2List(per, from, size, mask, qrnGenOption('r'), letter));
}

ULONG sltAlCommand(const char *word)
{
  ULONG store = qrntGetDefaultStore();
  BOOL  write = qrnGenOption('w');
  // -w without a number means 1, so a bare -w marks sectors as allocated; only -w:0 frees them.
  ULONG bit   = (ULONG)sltOptNumber('w', 1);
  ULN64 loc;
  ULN64 count;
  ULONG rc = rc_ok;

  ENTER();
  // With -c alone the command goes ahead and uses the current position and a size of 1.
  if ((qrnGenArgc() < 2) && !qrnGenOption('c'))
  {
    OvPrint("\nDisplay or write allocation bit for (range of) sectors/clusters/blocks\n");
    OvPrint("\nUsage '%s'  [location  [size]]  [-c]  [-w:0|1]\n\n     location = location, sector or cluster/block number\n"
            "     size     = size, either in sectors or clusters/blocks\n\n"
            "     -w:0|1   = write allocation: 0=free, 1=allocated\n"
            "     -c       = loc and size are clusters/blocks\n", word);
    RETURN(rc_ok);
  }
  loc   = qrnGetSymbolicSN((qrnGenArgc() > 1) ? qrnGenArg(1) : "this", nav.this_);
  count = qrnGetSymbolicSize((qrnGenArgc() > 2) ? qrnGenArg(2) : "", 1, store, loc);
  OvPrint("\n");
  for (ULN64 i = 0; (i < count) && !OvAbort(); i++)
  {
    ULN64 sn = loc + i;
    BOOL  allocated;

    if (qrnGenOption('c') && (qrna->FsCl2Lsn != nullptr))
    {
      // With -c, loc + i is a cluster or block number and is translated for each step. If the mode
      // has no translation, the number is used as a sector number.
      sn = qrna->FsCl2Lsn(loc + i, 0, nullptr, nullptr);
    }
    if (write)
    {
      if ((qrna->modeRecord == nullptr) || (qrna->FsSetAlloc == nullptr))
      {
        OvPrint("'%s -w' command (write) not supported for filesystem %s%s%s\n", word, ansi[13],
                sti[store].Fsi.mode, ansi[OV_ANSI_RESET]);
        RETURN(rc_ok);
      }
      // The handler gets its choice as text: a non-null pointer marks the sector allocated, a null
      // pointer frees it. An array is used because a string literal cannot be passed as a writable
      // char pointer.
      static char set[] = "s";

      rc = qrna->FsSetAlloc(sn, 0, (bit != 0) ? set : nullptr, nullptr);
      allocated = (bit != 0);
    }
    else
    {
      if ((qrna->modeRecord == nullptr) || (qrna->FsAllocated == nullptr))
      {
        OvPrint("'%s' command (display) not supported for filesystem %s%s%s\n", word, ansi[13],
                sti[store].Fsi.mode, ansi[OV_ANSI_RESET]);
        RETURN(rc_ok);
      }
      allocated = (qrna->FsAllocated(sn, 0, nullptr, nullptr) != 0);
    }
    if (rc == rc_ok)
    {
      // Worked back from the sector for display, so both numbers appear whichever one was entered.
      // Without a mapping the sector number is shown twice.
      ULN64 cl = (qrna->FsLsn2Cl != nullptr) ? qrna->FsLsn2Cl(sn, 0, nullptr, nullptr) : sn;

      OvPrint(" %s alloc-bit for cl/block: 0x0%llx = LSN: 0x0%llX,  Status: %s\n", write ? "Write" : "Read ",
              (unsigned long long)cl, (unsigned long long)sn, allocated ? "Allocated" : "Free");
    }
  }
  RETURN(rc);
}

ULONG sltSmartCommand(const char *word)
{
  ULN64 lsn;
  // Starts empty so that a blank is printed as the area when the handler writes nothing here or
  // the mode has no handler; in the latter case the status reads Allocated.
  char  area[32] = "";
  BOOL  allocated = TRUE;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nShow allocation status (FDISK mode)\n");
    OvPrint("\n Usage:  %s  [ssn]\n\n", word);
    OvPrint("   ssn      = symbolic sector number to test\n");
    RETURN(rc_ok);
  }
  lsn = qrnGetSymbolicSN((qrnGenArgc() > 1) ? qrnGenArg(1) : "this", nav.this_);
  if (qrna->FsAllocated != nullptr)
  {
    allocated = (qrna->FsAllocated(lsn, 0, area, nullptr) != 0);
  }
  OvPrint("Allocation area   : '%c'   LSN: 0x%8.8llx status: %s\n", (area[0] != 0) ? area[0] : ' ',
          (unsigned long long)lsn, allocated ? "Allocated" : "Free");
  RETURN(rc_ok);
}
}

// These lines are used as format strings with the command word as argument, unlike sltUsage, so a
// literal percent sign must be doubled. The null pointer ends the list.
static const char *sltAllocUsage[] =
{
  "",
  "Show disk/filesystem data distribution, RESIZE limits",
  "",
  " Usage:  %s  [~ | - | + | * | $ | spc | -l:x]",
  "",
  "   @        = exactly 1 line, no map shown (compute the figures only)",
  "   ~        = 2 to 4 lines",
  "   -        = 8 to 16 lines",
  "   +        = 32 to 64 lines",
  "   *        = 128 to 256 lines",
  "   $        = 512 to 1024 lines",
  "   spc      = size per character, as mcs number: clusters, KiB, MiB or GiB",
  "   -l:x     = number of lines for the map",
  "   -c:x     = number of characters per line",
  "   -f       = show the FAT area instead of the bitmap (exFAT only)",
  "",
  nullptr
};

static ULONG sltAlloc(const char *word)
{
  char  detail[QRN_CMD_SIZE];
  ULONG rc;

  ENTER();
  if (qrnGenOption('?'))
  {
    for (int i = 0; sltAllocUsage[i] != nullptr; i++)
    {
      OvPrint(sltAllocUsage[i], word);
      OvPrint("\n");
    }
    RETURN(rc_ok);
  }
  if (qrna->FsAllocMap == nullptr)
  {
    qrnGenNotImplemented(word);
    RETURN(rc_ok);
  }
  // The handler receives a writable copy, cut to the buffer size, or an empty text when no
  // argument was given.
  snprintf(detail, sizeof(detail), "%s", (qrnGenArgc() > 1) ? qrnGenArg(1) : "");
  rc = qrna->FsAllocMap(0, 0, detail, nullptr);
  // A handler can exist and still decline by returning rc_pending. That gets the same message and
  // result as a mode with no handler, so the pending code does not reach the caller.
  if (rc == rc_pending)
  {
    qrnGenNotImplemented(word);
    rc = rc_ok;
  }
  RETURN(rc);
}

// Entry point of this command family: the code picks the function, and word, the name as typed, is
// passed on for the usage and error texts. The chosen function's result is returned unchanged.
ULONG qrnGenSltCommand(ULONG code, const char *word)
{
  ULONG rc = rc_ok;

  ENTER();
  switch (code)
  {
    case QRNG_ALLOC:
      rc = sltAlloc(word);
      break;

    case QRNG_SLT:      rc = sltDisplayCommand(word); break;
    case QRNG_ID:       rc = sltIdCommand(word);      break;
    case QRNG_CHECK:    rc = sltCheckCommand(word);   break;
    case QRNG_SLT2LIST: rc = sltToListCommand(word);  break;
    case QRNG_AL:       rc = sltAlCommand(word);      break;
    case QRNG_SMART:    rc = sltSmartCommand(word);   break;

    default:
      rc = qrnGenNotBuilt(word);             // a code of this family without a body
      break;
  }
  RETURN(rc);
}
