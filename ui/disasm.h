// The disassembler view of the hex object editor.
#pragma once

#include <distorm.h>

#include "lib/ovtypes.h"
#include "lib/window/hexedit.h"
#include "lib/window/ovwindow.h"

struct QRNHEXEDOBJ;

constexpr ULONG QRN_DA_STACK = 99;       // entries of the location stack
constexpr ULONG QRN_DA_TITLE = 128;

// Lives while the view is open; the object context's viewData.
struct QRNDISASMDATA
{
  ULONG         position;   // offset in the current item of the top line's instruction
  ULONG         halfSize;   // bytes in one item
  BYTE         *data;       // the current item followed by the next one
  ULONG         maxLines;   // instructions decoded for the display
  ULONG         lines;      // visible lines
  _DecodedInst *instr;      // halfSize records
  ULONG         depth;      // entries on the location stack
  ULN64        *stack;
  char        **text;       // halfSize + 1 line pointers into block; the text viewer's lines
  char         *block;      // halfSize lines of 512 characters
  char          title[QRN_DA_TITLE];
  char          footer[QRN_DA_TITLE];
};

// Decodes count instructions from the top line into the lines; the first
// instruction's hex-dump length out (may be NULL), the title rewritten
// when given.  0, or 207 when nothing could be decoded.
ULONG qrnDisAssemble(OVHEXEDIT *he, ULONG count, USHORT *hexLength, char *title);
// The same after copying the current and next item, read again at thisSn
// first when asked; a failing read's result.
ULONG qrnReadDisAsm(OVHEXEDIT *he, BOOL reread, USHORT *hexLength, char *title);
void  qrnDisAsmTitle(const QRNHEXEDOBJ *ho, char *title);
void  qrnDisasmSetMarkRepaint(OVWHANDLE hwnd, USHORT hexLength);
ULONG qrnDisAsmDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
