// STAND-IN declaration of the interactive hex object editor, which comes
// with the windowed application.  Contract: edits the current object from
// start in a window with the given item size, mark, start view (0 hex,
// 1 instruction decoding, 2 ASCII, 9 automatic), edit position, rows and
// columns (0 for the defaults); 0, or the result that ended it.
#pragma once

#include "lib/ovtypes.h"

struct QRNHEXEDIT
{
  ULN64 start;       // first sector
  ULONG itemSize;    // sectors per item
  ULONG markPos;     // byte position of the marked area
  ULONG markSize;    // its size in bytes, 0 for none
  ULONG view;
  ULONG editPos;     // byte position of the cursor
  ULONG rows;
  ULONG cols;
};

ULONG qrnHexObjectEditor(const QRNHEXEDIT *edit);
