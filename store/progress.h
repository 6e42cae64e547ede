// The one progress display of the system (one operation at a time): a bar of
// block characters in the output, a status text with counts, percentage and
// time to go in the output window, and a bare percentage on standard output
// for a graphical front end (-G).  Also an item counter and throughput lines.
#pragma once

#include "lib/ovtypes.h"

// qrnpFlags bits
constexpr ULONG QRNP_PERCENT  = 0x1;       // percentage and status text
constexpr ULONG QRNP_DECIMAL  = 0x2;       // decimal numbers in the status text
constexpr ULONG QRNP_XDECIMAL = 0x4;       // the extra number in decimal
constexpr ULONG QRNP_BAR      = 0x10;      // draw a bar
constexpr ULONG QRNP_RESUMING = 0x20;      // a resumed bar says "resuming ..."
constexpr ULONG QRNP_NO_ETA   = 0x800;     // no time estimate
constexpr ULONG QRNP_SUSPEND  = 0x80000;   // the bar is suspended

constexpr ULN64 QRNP_LABEL_ONLY = 0xFFFFFACE;  // extra number that prints only its label

extern ULONG  qrnpFlags;
extern ULONG  qrnpBarwidth;
extern ULONG  qrnpBardone;
extern char   qrnpBar[512];
extern char   qrnpLeadText[64];
extern char   qrnpLeadPbar[64];
extern char   qrnpOperText[64];
extern ULN64  qrnpBaseNum;
extern ULN64  qrnpSizeNum;
extern ULN64  qrnpDoneNum;
extern ULN64  qrnpFastSize;
extern ULONG  qrnpFastFact;
extern ULN64  qrnpUnifSize;
extern ULN64  qrnpStart;
extern double qrnpSecEta1;
extern char   qrnpStrEta[64];
extern ULN64  qrnpLastEta;
extern ULONG  qrnpItemTodo;
extern ULONG  qrnpItemDone;
extern char   qrnpItemText[64];

void   qrnProgressInit(ULN64 base, ULN64 size, ULN64 fastSize, const char *lead,
                       const char *oper, ULONG flags, ULONG slowFactor);
// position is absolute; fast is how far the fast part has come.
void   qrnProgressShow(ULN64 position, ULN64 fast, ULN64 extra, const char *label);
void   qrnProgressSuspend();
void   qrnProgressResume(const char *note);
void   qrnProgressTerm();
void   qrnProgressItemsTodo(ULONG count, const char *name);
void   qrnProgressItemsNext();

// Prints the time since the start; 1.0 from 60 seconds on, else 0.0.
double qrnProgressElapsed(const char *lead, const char *trailer);

// Prints the duration and the sector throughput since start; the rate as a
// whole number in the unit printed.
ULONG  qrnDisplayThroughput(ULN64 start, ULN64 sectors, ULONG bps);
ULONG  qrnProgressThroughput(ULONG bps);
void   qrnDisByteThroughput(ULN64 bytes, const char *text, double seconds);

