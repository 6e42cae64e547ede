// The file browser over the sector list and the actions on its entries.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"

constexpr ULONG QRN_BRF_FREELIST = 0x01;    // free the browse list when the dialog ends
constexpr ULONG QRN_BRF_MOVEABLE = 0x10;
constexpr ULONG QRN_BRF_PERCENT  = 0x100;   // start in percentage (recovery) mode

constexpr ULONG QRN_BR_REBUILD = WM_USER + 20;   // rebuild the list from the sector list
constexpr ULONG QRN_BR_SHOW    = WM_USER + 22;   // mp1 item to select, mp2 top line

// Browse action codes (WM_COMMAND mp1)
enum : ULONG
{
  QRN_BRA_MENU = 10, QRN_BRA_TEXT = 20, QRN_BRA_DISASM = 22, QRN_BRA_HEX = 25, QRN_BRA_AUTO = 30,
  QRN_BRA_XATTR = 35, QRN_BRA_DATA = 40, QRN_BRA_META = 50, QRN_BRA_SHOWMETA = 55, QRN_BRA_RENAME = 60,
  QRN_BRA_COMMAND = 65, QRN_BRA_COPY = 70, QRN_BRA_REDUCE = 80,
};

constexpr int QRN_BR_NAMECOL = 35;          // item text: the name starts here
constexpr int QRN_BR_TEXTLEN = 512;

// One call of qrnBrowseSectorList; the dialog's window pointer 0.
struct QRNBROWSEDATA
{
  ULONG     flags;
  ULONG     result;
  USHORT    sort;
  ULN64     percent;                 // entries built with the allocation check
  char      filter[QRN_BR_TEXTLEN];
  char      listTitle[QRN_BR_TEXTLEN];
  char     *dlgTitle;
  char      footer[QRN_BR_TEXTLEN];
  OVSELIST *list;
  OVSELIST *orgList;                 // saved at the first directory change or reduction
  ULN64    *orgSnlist;
  USHORT   *orgInfo;
  ULN64     orgDirSn;
  ULN64     orgDirInfo;
  char      orgDesc[QRN_BR_TEXTLEN];
  char      command[QRN_BR_TEXTLEN];
  OVWHANDLE listWin;
  char      listFooter[64];      // the list window counts its items here
};

void  qrnBrowseInitHelp();
ULONG qrnBrowseSectorList(const char *filter, ULONG flags, USHORT sort);
ULONG qrnBrowseDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnBrowseSaveOriginal(QRNBROWSEDATA *brd);
// Whether the entry of that list text may be copied: fast-mode entries and
// complete ones always, others after asking (the answer may be remembered).
BOOL  qrnBrowseAuthorizeCopy(const char *text);

// The entry behind a list item: sector-list index (0 for none), LSN and info.
BOOL  qrnBrowseEntry(const OVSELITEM *item, ULONG *index, ULN64 *lsn, ULN64 *info);
// Runs one action of the browser on the current or the marked entries.
ULONG qrnBrowseAction(OVWHANDLE hwnd, QRNBROWSEDATA *brd, ULONG code);
