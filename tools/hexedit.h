// What the interactive hex object editor of the windowed application (ui/)
// is given: the edit command, FDISK's LVM views and the file browser open
// it over sectors of the default store, the data of a file, or resident
// data of a metadata record (ui/hexobjedit.h; below the windowed
// application through store/uicalls.h).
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
