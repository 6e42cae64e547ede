// Selection lists: the one record behind every menu, pulldown, list box and
// pick list.  Menus live in initialised data and own nothing; pick lists
// are built at run time and own what their status bits claim, so that
// destroying a list frees exactly that and nothing a sharer still uses.
#pragma once

#include "lib/ovtypes.h"

struct OVSELITEM;
struct OVSELSORT;                      // sort table, lib/window/selsort.h
struct OVMENUBAR;                      // menu bar of the list dialogs

// Ownership and kind bits of OVSELIST.astatus.
constexpr ULONG OVSEL_OWN_LIST  = 0x01;     // the list record itself
constexpr ULONG OVSEL_OWN_MARKS = 0x02;     // mark record and mark array
constexpr ULONG OVSEL_OWN_ARRAY = 0x04;     // the item-pointer array
constexpr ULONG OVSEL_OWN_ITEMS = 0x08;     // the item records
constexpr ULONG OVSEL_OWN_DESCS = 0x10;     // the item descriptions
constexpr ULONG OVSEL_OWN_TEXTS = 0x20;     // the item texts
constexpr ULONG OVSEL_OWN_MISC  = 0x40;     // miscInfo (only with OVSEL_MISC_DESC)
constexpr ULONG OVSEL_MISC_DESC = 0x10000;  // miscInfo is a description text
constexpr ULONG OVSEL_DYNAMIC   = 0x20000;  // submenu made by the application on opening
constexpr ULONG OVSEL_CREATE_ALL = 0xFFFF;  // status of the lists the program builds
constexpr ULONG OVSEL_OWNS_ALL  = 0x3FFFF;  // everything owned, miscInfo a description

// OVSELIST.options.
constexpr ULONG OVSEL_OPT_MATCH  = 0x01;    // typed characters accumulate into a match text
constexpr ULONG OVSEL_OPT_DELKEY = 0x10;    // Ctrl-D ends the list-box dialog with result 4

// Item flags.
constexpr BYTE OVSEL_MARKED    = 0x01;
constexpr BYTE OVSEL_ALTCOL1   = 0x02;
constexpr BYTE OVSEL_ALTCOL2   = 0x04;
constexpr BYTE OVSEL_ALTCOL3   = 0x08;
constexpr BYTE OVSEL_SUBMENU   = 0x10;
constexpr BYTE OVSEL_SEPARATOR = 0x20;
constexpr BYTE OVSEL_DISABLED  = 0x80;

// Results beside rc_ok: 207 no such list, item or position; 208 no memory.

constexpr ULONG OVSEL_MARKTEXT = 128;

// Mark information: one byte per item (tsize bytes), non-zero marks it.
struct OVSELMARK
{
  ULONG  count;                        // non-zero bytes in marks, never above tsize
  BYTE  *marks;
  char   text[OVSEL_MARKTEXT];         // "Marked:%6u" for the title bar, or empty
};

struct OVSELIST;

// Fills an item record of a list made on demand: (item, mark byte or NULL,
// absolute index, item array) -> result code.
typedef ULONG (*OVSEL_ITEM_FUNC)(OVSELITEM *item, BYTE *mark, ULONG index, OVSELITEM **items);

struct OVSELIST
{
  union
  {
    ULONG      astatus;                // ownership and kind bits, OVSEL_...
    ULONG      flags;                  // older name of astatus, still used by some builders
  };
  char        *miscInfo;               // owner's: a description (OVSEL_MISC_DESC) or a menu bar
  ULONG        options;                // OVSEL_OPT_...
  ULONG        top;                    // first visible item
  ULONG        count;                  // items in use
  ULONG        asize;                  // allocated item-pointer slots
  ULONG        vsize;                  // visible items; resident records of an on-demand list
  ULONG        tsize;                  // total items; length of the mark array
  ULONG        selected;               // current item
  BYTE         matchCol;               // offset of incremental matching in the text
  USHORT       markChar;               // first character the mark-matching keys compare
  OVSELSORT   *sortinfo;               // NULL: cannot be sorted
  OVSELMARK   *markinfo;               // NULL: no marks
  OVSEL_ITEM_FUNC itemFn;              // NULL for every resident list
  OVSELITEM  **items;
};

struct OVSELITEM
{
  ULONG   value;                       // menu code; 0 for an item that only opens a submenu
  ULONG   helpid;
  ULN64   userdata;                    // owner's; the submenu list with OVSEL_SUBMENU
  BYTE    index;                       // 1-based position of the select character, 0 none
  BYTE    clientColor;                 // colour roles of the submenu's window
  BYTE    flags;                       // OVSEL_...
  BYTE    borderColor;                 // low bits carry current/marked during a sort
  char   *desc;
  char   *text;
  char   *info;                        // why a disabled item is disabled; always owned
};

// Creation status gets OVSEL_OWN_LIST added; a failure after the list
// record was made leaves nothing and clears *list.
[[nodiscard]] ULONG OvSelCreate(ULONG vsize, ULONG tsize, ULONG asize, ULONG status, BOOL mark,
                                OVSEL_ITEM_FUNC itemFn, OVSELIST **list);
// Frees what astatus claims; clears *list when the record itself is owned.
ULONG      ovSelDestroy(OVSELIST **list);
ULONG      ovSelItemDestroy(ULONG status, OVSELITEM **item);
[[nodiscard]] ULONG OvSelistFromTxt(const char *const *texts, BOOL mark, BOOL share,
                                    OVSELIST **list);
[[nodiscard]] ULONG OvSelistDuplicate(OVSELIST *list, BOOL mark, BOOL share, OVSELIST **copy);
OVSELIST  *OvSelEmptyList(const char *text, const char *desc, BOOL selectable);
ULONG      OvSelSetItemInfo(OVSELITEM *item, const char *info);
ULONG      OvSelDeleteCurrent(OVSELIST *list);
ULONG      OvSelGetMaxLength(OVSELIST *list);
ULONG      OvSelScrollUp(OVSELIST *list);
ULONG      OvSelScrollDown(OVSELIST *list);
ULONG      OvSelSetPosition(OVSELIST *list, ULONG position);
// Action 0 clears the mask bits of the item's mark byte, 1 sets, others toggle.
ULONG      OvSelSetSelected(OVSELIST *list, ULONG index, ULONG action, BYTE mask);
typedef ULONG (*OVSEL_ITER_FUNC)(OVSELITEM *item, BYTE *mark, ULONG index);
ULONG      OvSelIterateSelected(OVSELIST *list, OVSEL_ITER_FUNC callback, BYTE mask);
ULONG      OvSetListItemFlag(ULONG depth, OVSELIST *list, ULONG id, BYTE mask, const char *info,
                             BOOL set);
ULONG      OvSetMenuItemFlag(OVMENUBAR *bar, ULONG id, BYTE mask, const char *info, BOOL set);

// Library-internal: an OvAllocMemory copy of text; NULL for NULL or no memory.
char      *ovSelDupText(const char *text);
