// Progress indicator and throughput.  qrnProgressShow may be called for
// every sector: the bar grows only by the characters that became due, and
// everything else waits for a timer stamp, so a call costs one clock read
// and a few compares most of the time.
#include "store/progress.h"

#include "lib/kbd.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "store/anchor.h"
#include "lib/window/paint.h"               // ovwSetSbviewStatus
#include "store/rctext.h"

#include <cstdio>
#include <cstring>

// Turns absolute positions reported by a running job into a growing bar, a timed status text or
// bare percentages, and prints throughput afterwards. qrnProgressInit sets up the shared qrnp
// state and has to run first; qrnProgressShow then measures against it, and qrnProgressTerm
// completes the bar and switches the display off. Suspend and Resume bracket other output in
// between, relying on the count of characters already drawn. All of this is one set of globals, so
// a second Init replaces the job in progress.
ULONG  qrnpFlags    = QRNP_PERCENT | QRNP_XDECIMAL;
ULONG  qrnpBarwidth = 75;
// Bar characters already drawn; Show draws just the difference to the new target, and Resume
// redraws this many.
ULONG  qrnpBardone  = 0;
// Holds the empty pattern throughout; filled blocks are drawn over it on the screen and not stored
// here.
char   qrnpBar[512];
char   qrnpLeadText[64];
char   qrnpLeadPbar[64];
char   qrnpOperText[64] = "Done";
ULN64  qrnpBaseNum;
ULN64  qrnpSizeNum;
ULN64  qrnpDoneNum;
ULN64  qrnpFastSize;
ULONG  qrnpFastFact = 1;
// Job size in units of fast work, with each slow sector counted qrnpFastFact times.
ULN64  qrnpUnifSize;
ULN64  qrnpStart;
// Smoothed seconds to go; 0.0 means that no estimate has been accepted yet.
double qrnpSecEta1;
char   qrnpStrEta[64];
ULN64  qrnpLastEta;
ULONG  qrnpItemTodo;
ULONG  qrnpItemDone;
char   qrnpItemText[64];

constexpr ULN64 PG_NSEC       = 1000000000ULL;
constexpr ULN64 PG_HALF_SEC   = PG_NSEC / 2;
constexpr BYTE  PG_EMPTY      = 0xB1;
constexpr BYTE  PG_FULL       = 0xDB;
constexpr ULONG PG_WIDE       = 86;             // screen wide enough for the long status
static const char pgEstimating[] = "  Estimating ETA";

static BOOL pgBarActive()
{
  return ((qrnpFlags & QRNP_BAR) != 0) && ((qrnpFlags & QRNP_SUSPEND) == 0);
}

// Bar output goes to standard output for a bare -G:0 bar, through the print
// function otherwise, and nowhere in standard-output mode.
static void pgBarText(const char *text)
{
  if (qrna->stdoutBar)
  {
    fputs(text, stdout);
    // Blocks carry no newline, so without the flush they could stay in the stdio buffer.
    fflush(stdout);
  }
  else if (!qrnGuiStdOut())
  {
    OvPrint("%s", text);
  }
}

static void pgBlocks(ULONG count)
{
  char block[2] = {(char)PG_FULL, 0};

  for (ULONG i = 0; i < count; i++)
  {
    pgBarText(block);
  }
}

// Resets the job state and draws the empty bar if QRNP_BAR is set. The flags are replaced as a
// whole, which also ends an earlier suspension.
void qrnProgressInit(ULN64 base, ULN64 size, ULN64 fastSize, const char *lead,
                     const char *oper, ULONG flags, ULONG slowFactor)
{
  ULN64  now = OvTmrSetTimer(0);
  size_t n;
  char   text[1024];

  ENTER();
  ovKbdHideTyping(TRUE);                  // keys typed now are for the abort poll
  qrnpFlags = flags;
  qrnpStart = now;
  snprintf(qrnpLeadText, sizeof(qrnpLeadText), "%s", (lead != NULL) ? lead : "");
  snprintf(qrnpLeadPbar, sizeof(qrnpLeadPbar), "%s", qrnpLeadText);
  n = strlen(qrnpLeadPbar);
  // The bar's heading uses a plural instead of the colon: "Sector:" becomes "Sectors".
  if ((n != 0) && (qrnpLeadPbar[n - 1] == ':'))
  {
    qrnpLeadPbar[n - 1] = 's';
  }
  // Each Init moves on to the next announced item. After qrnProgressItemsTodo(3, ...) three Inits
  // give 1, 2 and 3 of 3; a fourth clears the counter.
  if ((qrnpItemTodo == 0) || (qrnpItemDone >= qrnpItemTodo))
  {
    qrnpItemTodo = 0;
    qrnpItemDone = 0;
  }
  else
  {
    qrnpItemDone++;
  }
  snprintf(qrnpOperText, sizeof(qrnpOperText), "%s", (oper != NULL) ? oper : "Done");

  if (flags & QRNP_BAR)
  {
    ULONG margin = qrnGetDisplayMargin();

    // The empty bar is a 512-character text; narrow screens still get one.
    qrnpBarwidth = (margin > 2) ? margin - 2 : 1;
    if (qrnpBarwidth > sizeof(qrnpBar) - 1)
    {
      qrnpBarwidth = sizeof(qrnpBar) - 1;
    }
    qrnpBardone = 0;
    memset(qrnpBar, PG_EMPTY, qrnpBarwidth);
    qrnpBar[qrnpBarwidth] = 0;
    // The closing newline, space and cursor-up leave the cursor on the first bar character, so the
    // blocks overwrite the empty pattern from there.
    snprintf(text, sizeof(text), "\n %s %s\n %s\n %s", qrnpLeadPbar, qrnpOperText, qrnpBar,
             ansi[OV_ANSI_UP1]);
    pgBarText(text);
  }
  if (qrnGuiStdOut())
  {
    fputs("\n", stdout);
    fflush(stdout);
  }
  qrnpBaseNum  = base;
  qrnpSizeNum  = size;
  qrnpDoneNum  = 0;
  qrnpFastSize = (fastSize < size) ? fastSize : 0;
  qrnpFastFact = (slowFactor != 0) ? slowFactor : 1;
  // With size 1000, a fast part of 200 and factor 4 this is 200 + 4 * 800 = 3400.
  qrnpUnifSize = qrnpFastSize + (ULN64)qrnpFastFact * (size - qrnpFastSize);
  qrnpLastEta  = 0;
  qrnpSecEta1  = 0.0;
  // Holds back the first timed output for half a second.
  qrna->statusTimer = now + PG_HALF_SEC;
  snprintf(qrnpStrEta, sizeof(qrnpStrEta), "%s", (flags & QRNP_NO_ETA) ? "" : pgEstimating);
  ovwDefaultStatusShow(FALSE);
  VRETURN();
}

// Characters of the bar that are due at done (all of them for an empty job).
static ULONG pgBarTarget(ULN64 done)
{
  double target;

  if (qrnpSizeNum == 0)
  {
    return qrnpBarwidth;
  }
  // Width 75 at 500 of 1000 gives 37.5 - 0.5 = 37 characters. At 1000 of 1000 it gives 74, and
  // qrnProgressTerm draws the last one.
  target = (double)qrnpBarwidth * (double)done / (double)qrnpSizeNum - 0.5;
  if (target <= 0.0)
  {
    return 0;
  }
  return (target >= (double)qrnpBarwidth) ? qrnpBarwidth : (ULONG)target;
}

// Refreshes the ETA text from the pace so far, at most every two seconds and not in the first six.
// u is the weighted work done and must not be 0, as it is a divisor.
static void pgEstimate(ULN64 now, ULN64 u)
{
  ULN64 secsDone = (now - qrnpStart) / PG_NSEC;
  ULN64 toGo;
  char  text[64];

  if ((secsDone < 6) || ((now - qrnpLastEta) < 2 * PG_NSEC))
  {
    return;
  }
  qrnpLastEta = now;
  // 10 seconds for 1000 of 5000 units leave 10 * 4000 / 1000 = 40 seconds.
  toGo = (u < qrnpUnifSize) ? (ULN64)((double)secsDone * (double)(qrnpUnifSize - u) / (double)u) : 1;
  if ((toGo < 3) && (qrnpSecEta1 == 0.0))
  {
    return;                                 // too early to trust
  }
  // Averaging damps jumps: an old 40 and a new 30 give 36. The added second also keeps the value
  // from returning to 0.0, the mark for no estimate.
  qrnpSecEta1 = (qrnpSecEta1 == 0.0) ? (double)toGo : (qrnpSecEta1 + (double)toGo) * 0.5 + 1.0;
  text[0] = 0;
  ovStrSec2hms(text, "  ETA ", (ULONG)qrnpSecEta1, " ");
  if (qrna->displayWidth >= PG_WIDE)
  {
    ovStrSec2hms(text, "done:", (ULONG)secsDone, " ");
  }
  snprintf(qrnpStrEta, sizeof(qrnpStrEta), "%s", text);
}

// Records the position, extends the bar, then passes the timer check before any text is formatted.
// The bar is therefore not held back by the timer.
void qrnProgressShow(ULN64 position, ULN64 fast, ULN64 extra, const char *label)
{
  ULN64  now;
  ULN64  done = ((position == 0) && (extra == 0)) ? 0 : position - qrnpBaseNum;
  ULN64  u;
  BOOL   stdMode = qrnGuiStdOut();
  BOOL   complete;
  double percent;
  char   item[128];
  char   figure[32];
  char   status[512];

  qrnpDoneNum = done;
  complete    = (done >= qrnpSizeNum);
  if (pgBarActive() && (qrna->stdoutBar || !stdMode))
  {
    ULONG target = pgBarTarget(done);

    if (qrnpBardone < target)
    {
      pgBlocks(target - qrnpBardone);
      qrnpBardone = target;
    }
  }
  if ((qrnpFlags & QRNP_PERCENT) == 0)
  {
    return;
  }
  now = OvTmrSetTimer(0);
  // In standard-output mode the completing call passes regardless of the timer, so the last figure
  // is not lost.
  if (!(stdMode && complete) && (now < qrna->statusTimer))
  {
    return;
  }

  // Same weighting as in Init: 600 done with 200 fast and factor 4 is 200 + 4 * 400 = 1800, or
  // 52.9% of 3400.
  u = (fast < done) ? fast + (ULN64)qrnpFastFact * (done - fast) : fast;
  // The cap at 99.9 also catches an empty job, where the division would be by zero.
  percent = (u >= qrnpUnifSize) ? 99.9 : 100.0 * (double)u / (double)qrnpUnifSize;

  item[0] = 0;
  // A running item counter takes the place of the caller's label and extra number.
  if (qrnpItemTodo != 0)
  {
    snprintf(item, sizeof(item), " %s %u of %u", qrnpItemText, qrnpItemDone, qrnpItemTodo);
  }
  else if ((extra != 0) && (label != NULL))
  {
    if (extra == QRNP_LABEL_ONLY)
    {
      snprintf(item, sizeof(item), ", %s", label);
    }
    else if (qrnpFlags & QRNP_XDECIMAL)
    {
      snprintf(item, sizeof(item), ", %s %3llu", label, (unsigned long long)extra);
    }
    else
    {
      snprintf(item, sizeof(item), ", %s 0x%10.10llx", label, (unsigned long long)extra);
    }
  }

  if (stdMode)
  {
    snprintf(figure, sizeof(figure), "%.1lf%%", percent);
    // Values above 10 move the cursor up first, so each figure overwrites the previous one; the
    // fixed width covers a longer predecessor.
    printf("%s%-6.6s%s\n", (qrna->stdoutProgress > 10) ? ansi[OV_ANSI_UP1] : "", figure, item);
    fflush(stdout);
    // The last digit is the interval in half seconds: 14 overwrites its line every 2 seconds,
    // while 10 waits for no interval.
    qrna->statusTimer = now + (ULN64)(qrna->stdoutProgress % 10) * PG_HALF_SEC;
    return;
  }
  if (!ovwIsWindow(OVW_DESKTOP))
  {
    return;
  }
  if ((done > 0) && (done < qrnpSizeNum) && !(qrnpFlags & QRNP_NO_ETA) && (u != 0))
  {
    pgEstimate(now, u);
  }
  if (qrna->displayWidth >= PG_WIDE)
  {
    // Both formats must take the same arguments in the same order, since the flag picks only the
    // number base.
    snprintf(status, sizeof(status),
             (qrnpFlags & QRNP_DECIMAL) ? "%s%12llu of%12llu %s |%5.1lf%%%s%s"
                                        : "%s%10.10llx of %10.10llx %s |%5.1lf%%%s%s",
             qrnpLeadText, (unsigned long long)done, (unsigned long long)qrnpSizeNum,
             qrnpOperText, percent, item, qrnpStrEta);
  }
  else
  {
    snprintf(status, sizeof(status),
             (qrnpFlags & QRNP_DECIMAL) ? "%9llu of%9llu %s |%5.1lf%%%s%s"
                                        : "%9.9llx of %9.9llx %s |%5.1lf%%%s%s",
             (unsigned long long)done, (unsigned long long)qrnpSizeNum, qrnpOperText,
             percent, item, qrnpStrEta);
  }
  ovwSetSbviewStatus(status, 0);
  qrna->statusTimer = now + PG_HALF_SEC;
}

// Moves the output below the bar and stops drawing. Status texts continue, and qrnpBardone keeps
// its value for the redraw.
void qrnProgressSuspend()
{
  ENTER();
  ovKbdHideTyping(FALSE);
  if (pgBarActive())
  {
    qrnpFlags |= QRNP_SUSPEND;
    if (qrna->stdoutBar)
    {
      puts("");
      fflush(stdout);
    }
    else if (!qrnGuiStdOut())
    {
      OvPrint("\n\n");
    }
  }
  VRETURN();
}

// Draws heading and empty bar afresh, then the blocks reached before the suspension; the next Show
// adds what became due meanwhile. Without a suspended bar it does nothing.
void qrnProgressResume(const char *note)
{
  char text[1024];

  ENTER();
  if ((qrnpFlags & QRNP_BAR) && (qrnpFlags & QRNP_SUSPEND))
  {
    ovKbdHideTyping(TRUE);
    qrnpFlags &= ~QRNP_SUSPEND;
    if (note == NULL)
    {
      note = (qrnpFlags & QRNP_RESUMING) ? "resuming ..." : "";
    }
    snprintf(text, sizeof(text), " %s %s  %s\n %s\n %s", qrnpLeadPbar, qrnpOperText, note,
             qrnpBar, ansi[OV_ANSI_UP1]);
    pgBarText(text);
    pgBlocks(qrnpBardone);
  }
  VRETURN();
}

void qrnProgressTerm()
{
  ENTER();
  ovKbdHideTyping(FALSE);
  if (pgBarActive())
  {
    // Fills the remainder even if the job stopped early; a suspended bar is left as it is.
    if (qrnpBardone < qrnpBarwidth)
    {
      pgBlocks(qrnpBarwidth - qrnpBardone);
      qrnpBardone = qrnpBarwidth;
    }
    pgBarText("\n\n");
  }
  // Later Show calls now draw nothing. Start time and done count survive, so throughput can still
  // be printed.
  qrnpFlags = 0;
  ovwDefaultStatusShow(TRUE);
  VRETURN();
}

void qrnProgressItemsTodo(ULONG count, const char *name)
{
  ENTER();
  qrnpItemTodo = count;
  qrnpItemDone = 0;
  snprintf(qrnpItemText, sizeof(qrnpItemText), "%s", (name != NULL) ? name : "");
  VRETURN();
}

void qrnProgressItemsNext()
{
  ENTER();
  qrnpItemDone++;
  VRETURN();
}

double qrnProgressElapsed(const char *lead, const char *trailer)
{
  double seconds = (double)(OvTmrSetTimer(0) - qrnpStart) / (double)PG_NSEC;
  char   text[128];

  ENTER();
  if (seconds >= 60.0)
  {
    text[0] = 0;
    OvPrint("%s", ovStrSec2hms(text, lead, (ULONG)seconds, " (h:m:sec)"));
  }
  else
  {
    OvPrint("%s%8.3lf (seconds)", lead, seconds);
  }
  OvPrint("%s", (trailer != NULL) ? trailer : "");
  DRETURN((seconds >= 60.0) ? 1.0 : 0.0);
}

// Durations up to a millisecond print nothing and return 0, which keeps the division meaningful. A
// bps of 0 counts as 512.
ULONG qrnDisplayThroughput(ULN64 start, ULN64 sectors, ULONG bps)
{
  double      seconds = (double)(OvTmrSetTimer(0) - start) / (double)PG_NSEC;
  double      rate;
  const char *unit = "MiB/sec";
  char        text[128];

  ENTER();
  if (seconds <= 0.001)
  {
    RETURN(0);
  }
  rate = (double)((bps != 0) ? bps : 512) * (double)sectors / 1048576.0 / seconds;
  // 204800 sectors of 512 bytes in 200 seconds are 0.5 MiB/sec, printed and returned as 512
  // KiB/sec; the return value alone does not tell the unit.
  if (rate < 1.0)
  {
    rate *= 1024.0;
    unit  = "KiB/sec";
  }
  text[0] = 0;
  if (seconds >= 60.0)
  {
    ovStrSec2hms(text, "Duration  (H:M:S) : ", (ULONG)seconds, "");
  }
  else
  {
    snprintf(text, sizeof(text), "%7.3lf (seconds) : ", seconds);
  }
  OvPrint("%s  Disk-sector throughput = %8.2lf %s\n", text, rate, unit);
  RETURN((ULONG)rate);
}

// Uses the count from the last Show, so call it before the next Init resets it.
ULONG qrnProgressThroughput(ULONG bps)
{
  ENTER();
  RETURN(qrnDisplayThroughput(qrnpStart, qrnpDoneNum, bps));
}

void qrnDisByteThroughput(ULN64 bytes, const char *text, double seconds)
{
  double      rate;
  const char *unit = "KiB/sec";

  ENTER();
  if (seconds > 0.1)
  {
    rate = (double)bytes / seconds / 1024.0;
    if (rate > 1024.0)
    {
      rate /= 1024.0;
      unit  = "MiB/sec";
    }
    OvPrint("Elapsed # seconds :%10.1lf %23.23s = %8.2lf %s\n", seconds, text, rate, unit);
  }
  VRETURN();
}
