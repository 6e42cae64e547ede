// The hex object editor: the hex editor control over items of the object
// open in the default store, and what its alternate views share with it.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/hexedit.h"
#include "tools/hexedit.h"

// One call of qrnHexObjectEditor; the control's userData.
struct QRNHEXEDOBJ
{
  ULN64        startSn;      // LSN, RSN of the file, or 0 for resident data
  USHORT       startPos;     // cursor offset within the start item
  ULN64        thisSn;       // first sector of the current item
  ULONG        sectors;      // sectors per item
  ULONG        written;      // items written back
  QRNEDITFILE *file;         // NULL for sector editing
  void        *viewData;     // the open alternate view's record
  ULN64        ringSn;       // where the nine items were last read
  BOOL         ringValid;    // they still hold that data: a move reads only what is new
};

constexpr ULONG QRN_HE_NEXTVIEW = 3570;     // an alternate view asks for the other one

// Size of the object in sectors and in bytes.
ULN64 qrnHexObjSectors(const QRNHEXEDOBJ *ho);
ULN64 qrnHexObjBytes(const QRNHEXEDOBJ *ho);
// max(0, object sectors - n)
ULN64 qrnHexObjLastStart(const QRNHEXEDOBJ *ho, ULONG n);

ULONG qrnHexEdObjCallback(ULONG code, OVHEXEDIT *he);
ULONG qrnReadAllBuffers(ULN64 sn, ULONG sectors, ULN64 append, OVHEXEDIT *he);
ULONG qrnReadObjectBuffer(ULN64 sn, ULONG sectors, ULN64 append, OVHEXEDIT *he, OVHEXEDBUF *buf);
void  qrnSetBufferDescr(ULN64 sn, OVHEXEDIT *he, OVHEXEDBUF *buf);
void  qrnPositionCursorLine(USHORT offset, OVHEXEDIT *he);
ULONG qrnHexEdWriteBack(OVHEXEDIT *he);
// The view the automatic choice opens for the current item: 1, 2, or 0 none.
USHORT qrnHexEdSetAutoView(OVHEXEDIT *he);

// Where an alternate view opens: over the whole desktop when it is the
// start view, else in the desktop's bottom-right corner.
struct QRNALTVIEWPLACE
{
  int16_t row, col, rows, cols;
  ULONG   lines;          // visible lines
  ULONG   deskRows;
};
// FALSE without a desktop.
BOOL      qrnAltViewPlace(const OVHEXEDIT *he, USHORT view, QRNALTVIEWPLACE *place);
// The view's text viewer window over the lines there, with a mark of
// markSize characters at markCol of the first line (0: none); 0 when it
// cannot be made.
OVWHANDLE qrnAltViewWindow(const QRNALTVIEWPLACE *place, ULONG helpid, char *title, char *footer, char **text,
                           int16_t markCol, int16_t markSize);

// The alternate views (ui/disasm.cpp, ui/txview.cpp).
ULONG qrnDisAsmPopup(OVHEXEDIT *he);
ULONG qrnTxViewPopup(OVHEXEDIT *he);

// Edits from start (LSN, or RSN of the file) in items of the given size (0:
// 4096 bytes' worth), with a mark (size 0 and start given: one byte), the
// file or NULL, the start view, the cursor offset in the first item and the
// rows and columns (0: from the screen).  252 when no object is open, else
// the dialog's result.
ULONG qrnHexObjectEditor(ULN64 start, ULONG sectors, int32_t markStart, int32_t markSize, QRNEDITFILE *file,
                         USHORT view, USHORT cursor, USHORT rows, USHORT cols);
