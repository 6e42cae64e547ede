// Command history of an entry field: a ring of texts ordered by when they
// were stored, newest first, with stepping, prefix searches in both
// directions, deletion and a selection list for a popup.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

struct OVSELIST;

constexpr USHORT OVH_NONE = 0xFFFF;          // no current entry

// History-mode bits in the library anchor.
constexpr USHORT OVH_MODE_FILTER = 0x1;      // completion filtering by the text before the cursor
constexpr USHORT OVH_MODE_UNIQUE = 0x2;      // a text already newest is not stored again

// Selects of ovwGetHistory.
constexpr ULONG OVH_GET_CURRENT = 0;
constexpr ULONG OVH_GET_OLDER   = 1;
constexpr ULONG OVH_GET_NEWER   = 2;

// Value of a history list item: entry index + this.
constexpr ULONG OVH_ITEM_BASE = 101;

struct OVHISTENTRY
{
  ULN64  order;                              // timer stamp when stored, 0 = empty
  char  *text;                               // slice of the text block
};

struct OVHISTORY
{
  USHORT        count;                       // entries
  USHORT        size;                        // characters per text, terminator included
  USHORT        current;                     // entry last recalled or found, OVH_NONE
  OVHISTENTRY  *entries;                     // sorted newest first; empty ones last
  char         *texts;                       // count * size characters
};

BOOL        ovwInitializeHistory(OVHISTORY *hist, USHORT count, USHORT size);
void        ovwTerminateHistory(OVHISTORY *hist);
// Stores the text in the history of an entry-field window, honouring the
// duplicate-removal mode; other windows are ignored.
ULONG       ovwAdd2History(OVWHANDLE hwnd, const char *text);
// Stores unconditionally; a text longer than the entry size is cut to it.
void        ovwPutHistory(OVHISTORY *hist, const char *text);
// The returned texts are the entries' own buffers.
const char *ovwGetHistory(OVHISTORY *hist, ULONG select);
const char *ovwFindHistory(OVHISTORY *hist, const char *prefix, BOOL next);
const char *ovwRfndHistory(OVHISTORY *hist, const char *prefix, BOOL next);
BOOL        ovwDelCurrentHistory(OVHISTORY *hist);
void        ovwSortHistory(OVHISTORY *hist, BOOL ascending);
int         ovwHistoryAscend(const void *a, const void *b);
int         ovwHistoryDescend(const void *a, const void *b);
// A list of the texts starting with prefix (all for NULL or ""), oldest
// first; 218 when none matches, 208 without memory.
ULONG       OvSelistHistory(OVHISTORY *hist, const char *prefix, OVSELIST **list);
