// The interactive hex object editor of the windowed application (ui/),
// which the edit command and the file browser open over sectors of the
// default store, the data of a file, or resident data of a metadata record.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"
#include "tools/sspace.h"

// A file to edit: its name and where its data lies (FsGetAllocSpace).
// Without a sector space the editor works on store sectors; 0 chunks with
// a space is resident data, the space then holds the bytes themselves.
struct QRNEDITFILE
{
  char      name[128];
  QRNISPACE is;
};

// Start views
constexpr USHORT QRN_HEV_HEX    = 0;
constexpr USHORT QRN_HEV_DISASM = 1;
constexpr USHORT QRN_HEV_TEXT   = 2;
constexpr USHORT QRN_HEV_AUTO   = 9;

// Edits from start (LSN, or RSN of the file) in items of the given size (0:
// 4096 bytes' worth), with a mark (size 0 and start given: one byte), the
// file or NULL, the start view, the cursor offset in the first item and the
// rows and columns (0: from the screen).  252 when no object is open, else
// the dialog's result.
ULONG qrnHexObjectEditor(ULN64 start, ULONG sectors, int32_t markStart, int32_t markSize, QRNEDITFILE *file,
                         USHORT view, USHORT cursor, USHORT rows, USHORT cols);
