// The partition-table editors of the pte command: the MBR/EBR table
// dialog with its field handling, and the GPT entry dialog.  Both edit the
// caller's copy (the table sector, the 128-byte entry); the caller asks
// and writes.
#pragma once

#include "fdisk/fdisk.h"
#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

struct QRNCBINFO;
struct OVSELIST;
struct OVWIDGET;

// Private messages of the MBR/EBR editor's fields.
constexpr ULONG QRN_PTE_DESCRIBE = WM_USER + 650;   // to the description line: mp1 the entry
constexpr ULONG QRN_PTE_COMMIT   = WM_USER + 651;   // to a grid field: its text into its value
constexpr ULONG QRN_PTE_SHOW     = WM_USER + 652;   // mp1 changed, mp2 the field that caused it

// Window ids: the grid field n of entry e is 600 + 100 e + n.
constexpr USHORT QRN_PTE_FRAME    = 600;
constexpr USHORT QRN_PTE_SMART    = 601;
constexpr USHORT QRN_PTE_HEXPOS   = 602;
constexpr USHORT QRN_PTE_HEXCHS   = 603;
constexpr USHORT QRN_PTE_STRING   = 604;
constexpr USHORT QRN_PTE_DESC     = 606;
constexpr USHORT QRN_PTE_SORTSTART = 607;
constexpr USHORT QRN_PTE_SORTNR   = 608;
constexpr USHORT QRN_PTE_NEXT     = 101;
constexpr USHORT QRN_PTE_PREV     = 102;

// Grid field numbers.
enum : USHORT
{
  PTF_DESCR = 61, PTF_ABS = 62, PTF_MIB = 63, PTF_CBCYL = 64, PTF_CBHEAD = 65, PTF_CBSEC = 66,
  PTF_CECYL = 67, PTF_CEHEAD = 68, PTF_CESEC = 69, PTF_SORT = 70, PTF_ACTIVE = 71, PTF_HIDDEN = 72,
  PTF_TYPE = 73, PTF_REL = 74, PTF_SIZE = 75, PTF_BCYL = 84, PTF_BHEAD = 85, PTF_BSEC = 86,
  PTF_ECYL = 87, PTF_EHEAD = 88, PTF_ESEC = 89,
};

inline USHORT qrnPteFieldId(int entry, USHORT field) { return (USHORT)(600 + 100 * entry + field); }

// A number the editor shows: its window, its text and its value.
struct PTEFIELD
{
  OVWHANDLE hwnd;
  char      text[32];
  ULONG     value;
};

struct PTETEXT
{
  OVWHANDLE hwnd;
  char      text[32];
};

// One table entry in display order.  The window handles belong to the
// row, not to the entry: sorting moves everything else.
struct PTEENTRY
{
  PTETEXT   descr;
  PTEFIELD  absStart;
  PTETEXT   sizeMiB;
  PTEFIELD  cBegCyl, cBegHead, cBegSec;        // computed from the LBA values, no 1023 limit
  PTEFIELD  cEndCyl, cEndHead, cEndSec;
  PTETEXT   sortNr;
  OVWHANDLE activeHwnd;
  BOOL      active;
  OVWHANDLE hiddenHwnd;
  BOOL      hidden;
  OVWHANDLE typeHwnd;
  char      typeText[32];
  USHORT    type;
  PTEFIELD  relStart;
  PTEFIELD  size;
  PTEFIELD  tBegCyl, tBegHead, tBegSec;        // as the entry stores them
  PTEFIELD  tEndCyl, tEndHead, tEndSec;
  BYTE      status;                            // the entry's status byte as read
  BOOL      used;
};

// The MBR form of the editing record.
struct PTINFO
{
  OVWHANDLE pdesc;
  USHORT    disk;
  USHORT    entry;
  ULONG     target;
  ULONG     tablePsn;
  ULONG     ebrBase;
  PTEENTRY  e[4];
  char      descLine[64];
};

// The smart-fields switch of the MBR/EBR editor, for the run.
extern BOOL pteSmart;

ULONG qrnEditMbrDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnFdskPteMbrWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
// The keys that end either editor's dialog, and the value each dismisses it
// with; FALSE for any other key.
BOOL  qrnPteDismissKey(ULONG key, ULONG *result);
// qrnWgBase with the id, help and window procedure of both editors' widgets.
OVWIDGET *qrnPteWidget(OVWIDGET *x, int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG wclass, ULONG style,
                       USHORT id, ULONG helpid, OVWINPROC proc);
int   qrnComparePteEntry(const void *a, const void *b);
int   qrnComparePteCustom(const void *a, const void *b);
void  qrnFdskPteLinear2Chs(PTINFO *pi, int entry, USHORT origin);
void  qrnFdskPteChs2Linear(PTINFO *pi, int entry, USHORT origin);
ULONG qrnEditGptDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnFdskPteGptWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// The table editors of the pte command, which FDISK opens through
// store/uicalls.h: the 512-byte table sector or the 128-byte GPT entry
// edited in place; 0 ended, 2 cancelled, 208.
ULONG qrnFdskPteMbrDialog(QRNCBINFO *cbi, BYTE *sector);
ULONG qrnFdskPteGptDialog(QRNCBINFO *cbi, BYTE *entry);

// Help texts of the editors, registered at start-up.
void  qrnFdskPteMbrInitHelp();
void  qrnFdskPteGptInitHelp();
