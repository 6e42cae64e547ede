// Sorting selection lists by text, description, extension or user data,
// reversing them, and finding items by text or select character.
#include "lib/window/selsort.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "lib/trace.h"
#include "lib/window/selist.h"

// Orders the item pointers of resident lists and finds items by text, description or select
// character. OvSelSortCurrent reapplies the order remembered in the list's sort table;
// ovSelSortField turns the table's spec for a kind into three global settings that the string
// comparators read, so two such sorts must not run at once. Around each sort the marks and the
// current item travel in the items' borderColor bits, because both are otherwise kept by position.
// The lookups move selected, and the pick functions propose a free select character without
// storing it.
OVSELSORT ovfd_dir_sort = {
  1,
  {0x0001, 0x0400, 0, 0x6006, 0, 0x502B, 0x5400},
  {"none <->", "name <->", ".ext <->", "", "Time <->", "", "Name <->", ".Ext <->"},
  ""};

// Kind k uses spec entry k - 1 but name entry k, since name 0 stands for no sort. Kind 5 is
// therefore spec 0x601A and "Size <->" here, and unused in ovfd_dir_sort.
OVSELSORT ovfd_file_sort = {
  1,
  {0x0001, 0x0400, 0, 0x6006, 0x601A, 0x502B, 0x5400},
  {"none <->", "name <->", ".ext <->", "", "Time <->", "Size <->", "Name <->", ".Ext <->"},
  ""};

// One table serves all lists finished by ovSelFinishVolumeList, so the order last chosen in one
// list also applies to the next.
OVSELSORT ovfd_vol_sort = {
  4,
  {0x1017, 0, 0, 0x5007, 0x5017, 0x500A, 0x5025},
  {"unsorted   <->", "total size <->", "", "", "dr. letter <->", "filesystem <->",
   "vol. label <->", "free space <->"},
  ""};

// Takes over list and returns it sorted, or a one-line placeholder for NULL; the result is still
// NULL when there is no memory for that.
OVSELIST *ovSelFinishVolumeList(OVSELIST *list)
{
  if (list == nullptr)
  {
    list = OvSelEmptyList("- No volumes matching the criteria -",
                          "No volumes found that match the criteria for this list", FALSE);
  }
  if (list != nullptr)
  {
    list->sortinfo = &ovfd_vol_sort;
    OvSelSortCurrent(list);
    // Set after the sort, which would otherwise carry the former current item to its new place.
    list->selected = 0;
  }
  return list;
}

// Comparators receive only the two items, so ovSelSortField passes direction, case rule and start
// column through these globals before each sort.
BOOL   sortDescending  = FALSE;
BOOL   sortCaseIgnore  = FALSE;
USHORT sortAlphaColumn = 1;

// borderColor bits that carry an item's state through a sort.
static const BYTE OVSEL_RIDE_CURRENT = 0x01;
static const BYTE OVSEL_RIDE_MARKED  = 0x02;

// Kinds count from 1. The 0 returned for no table or a kind out of range makes ovSelSortField
// leave the order alone.
USHORT ovSelKindSpec(const OVSELSORT *sort, ULONG kind)
{
  if (sort == nullptr || kind == 0 || kind > (ULONG)OVSEL_KINDS)
  {
    return 0;
  }
  return sort->spec[kind - 1];
}

// ------------------------------------------------------------ comparators

BOOL ovSelCompValidateItems(const OVSELITEM *a, const OVSELITEM *b, int *result)
{
  // An item lacking text or desc counts as a separator. The result is final and bypasses
  // sortDescending, so separators come first in both directions; two of them compare equal.
  BOOL aSep = (a->text == nullptr || a->desc == nullptr);
  BOOL bSep = (b->text == nullptr || b->desc == nullptr);

  if (aSep || bSep)
  {
    *result = (aSep && bSep) ? 0 : aSep ? -1 : 1;
    return TRUE;
  }
  return FALSE;
}

static inline int ovSelFold(unsigned char c)
{
  return (sortCaseIgnore && c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Bytes compare as unsigned, so values above 127 follow ASCII. The terminator takes part as 0,
// which puts "ab" before "abc" and ends the loop on equal strings.
static int ovSelCompBytes(const char *a, const char *b)
{
  const unsigned char *x = (const unsigned char *)a;
  const unsigned char *y = (const unsigned char *)b;
  for (;; x++, y++)
  {
    int cx = ovSelFold(*x);
    int cy = ovSelFold(*y);
    if (cx != cy || cx == 0)
    {
      return cx - cy;
    }
  }
}

// The string from the sort column on; a string shorter than the column
// compares as empty.
static const char *ovSelFromColumn(const char *s)
{
  // strnlen keeps the pointer from passing the terminator. Column 3 of "abcd" gives "cd"; columns
  // 0 and 1 both mean the whole string.
  return (sortAlphaColumn > 1) ? s + strnlen(s, (size_t)sortAlphaColumn - 1) : s;
}

// Strings with ".." at the sort column come before all others, but the final negation applies to
// them too, so a descending sort puts them last.
static int ovSelCompString(const char *a, const char *b)
{
  a = ovSelFromColumn(a);
  b = ovSelFromColumn(b);
  BOOL aUp = (a[0] == '.' && a[1] == '.');
  BOOL bUp = (b[0] == '.' && b[1] == '.');
  int  r;

  if (aUp || bUp)
  {
    r = (aUp && bUp) ? 0 : aUp ? -1 : 1;
  }
  else
  {
    r = ovSelCompBytes(a, b);
    r = (r < 0) ? -1 : (r > 0) ? 1 : 0;
  }
  return sortDescending ? -r : r;
}

// Compares from the last dot on, so "a.tar.gz" counts as ".gz"; the sort column is not used. A
// string without a dot precedes one with a dot, and two without are compared whole.
static int ovSelCompLastDot(const char *a, const char *b)
{
  const char *da = strrchr(a, '.');
  const char *db = strrchr(b, '.');
  int         r;

  if (da != nullptr && db != nullptr)
  {
    r = ovSelCompBytes(da, db);
  }
  else if (da != nullptr)
  {
    r = 1;
  }
  else if (db != nullptr)
  {
    r = -1;
  }
  else
  {
    r = ovSelCompBytes(a, b);
  }
  r = (r < 0) ? -1 : (r > 0) ? 1 : 0;
  return sortDescending ? -r : r;
}

int ovSelCompTextString(const OVSELITEM *a, const OVSELITEM *b)
{
  int r;
  return ovSelCompValidateItems(a, b, &r) ? r : ovSelCompString(a->text, b->text);
}

int ovSelCompTextLastDot(const OVSELITEM *a, const OVSELITEM *b)
{
  int r;
  return ovSelCompValidateItems(a, b, &r) ? r : ovSelCompLastDot(a->text, b->text);
}

int ovSelCompDescString(const OVSELITEM *a, const OVSELITEM *b)
{
  int r;
  return ovSelCompValidateItems(a, b, &r) ? r : ovSelCompString(a->desc, b->desc);
}

int ovSelCompDescLastDot(const OVSELITEM *a, const OVSELITEM *b)
{
  int r;
  return ovSelCompValidateItems(a, b, &r) ? r : ovSelCompLastDot(a->desc, b->desc);
}

// Compared rather than subtracted because a 64-bit difference does not fit an int. Neither
// sortDescending nor the separator rule applies here.
int ovSelCompUserData(const OVSELITEM *a, const OVSELITEM *b)
{
  return (a->userdata < b->userdata) ? -1 : (a->userdata > b->userdata) ? 1 : 0;
}

// ------------------------------------------------------- keeping the state

static BYTE *ovSelMarks(OVSELIST *list)
{
  return (list->markinfo != nullptr) ? list->markinfo->marks : nullptr;
}

// Moves marks and current position from index to item, so every slot must hold an item. The marked
// count needs no change, as the same number of marks is restored afterwards.
void ovSelSaveSelected(OVSELIST *list)
{
  BYTE *marks = ovSelMarks(list);

  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM *item = list->items[i];
    if (marks != nullptr && i < list->tsize && (marks[i] & 0x01))
    {
      item->borderColor |= OVSEL_RIDE_MARKED;
      marks[i] = 0;
    }
    item->borderColor &= (BYTE)~OVSEL_RIDE_CURRENT;
  }
  if (list->selected < list->count)
  {
    list->items[list->selected]->borderColor |= OVSEL_RIDE_CURRENT;
  }
}

// Gives each item's state to its new index and clears the carrier bits: a marked item sorted from
// 2 to 0 sets marks[0].
void ovSelRestoreSelected(OVSELIST *list)
{
  BYTE *marks = ovSelMarks(list);

  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM *item = list->items[i];
    if (item->borderColor & OVSEL_RIDE_MARKED)
    {
      item->borderColor &= (BYTE)~OVSEL_RIDE_MARKED;
      if (marks != nullptr && i < list->tsize)
      {
        marks[i] = 1;
      }
    }
    if (item->borderColor & OVSEL_RIDE_CURRENT)
    {
      item->borderColor &= (BYTE)~OVSEL_RIDE_CURRENT;
      list->selected = i;
    }
  }
}

// ------------------------------------------------------------------ sorts

typedef int (*OVSEL_COMPARE)(const OVSELITEM *, const OVSELITEM *);

// Lists whose items are all present can be sorted; a hole would be a list
// made on demand or a broken one.
static BOOL ovSelSortable(const OVSELIST *list)
{
  if (list->items == nullptr || list->itemFn != nullptr)
  {
    return FALSE;
  }
  for (ULONG i = 0; i < list->count; i++)
  {
    if (list->items[i] == nullptr)
    {
      return FALSE;
    }
  }
  return TRUE;
}

static void ovSelSortWith(OVSELIST *list, OVSEL_COMPARE compare)
{
  ovSelSaveSelected(list);
  // std::sort needs a strict less-than, hence the test for below 0. It is not stable, so items
  // that compare equal may change places.
  std::sort(list->items, list->items + list->count,
            [compare](const OVSELITEM *a, const OVSELITEM *b) { return compare(a, b) < 0; });
  ovSelRestoreSelected(list);
}

static BOOL ovSelSortField(OVSELIST *list, ULONG kind, BOOL descriptions)
{
  USHORT spec   = ovSelKindSpec(list->sortinfo, kind);
  BOOL   sorted = FALSE;

  TRACES(70, "kind:%u spec:%4.4hx count:%u\n", (unsigned)kind, spec, (unsigned)list->count);
  if (spec != 0 && list->count > 1 && ovSelSortable(list))
  {
    sortDescending  = (spec & OVSEL_SPEC_DESCEND) ? TRUE : FALSE;
    sortCaseIgnore  = (spec & OVSEL_SPEC_NOCASE) ? TRUE : FALSE;
    sortAlphaColumn = (USHORT)(spec & OVSEL_SPEC_COLUMN);
    if (spec & OVSEL_SPEC_LASTDOT)
    {
      ovSelSortWith(list, descriptions ? ovSelCompDescLastDot : ovSelCompTextLastDot);
    }
    else
    {
      ovSelSortWith(list, descriptions ? ovSelCompDescString : ovSelCompTextString);
    }
    sorted = TRUE;
  }
  // Recorded even when nothing was sorted. The plain assignment also drops OVSEL_SORT_REVERSED,
  // since a fresh sort is not reversed.
  list->sortinfo->sorting = (USHORT)kind;
  return sorted;
}

BOOL OvSelSortText(OVSELIST *list, ULONG kind)
{
  ENTER();
  if (list == nullptr || list->sortinfo == nullptr)
  {
    BRETURN(FALSE);
  }
  BRETURN(ovSelSortField(list, kind, FALSE));
}

BOOL OvSelSortDesc(OVSELIST *list, ULONG kind)
{
  ENTER();
  if (list == nullptr || list->sortinfo == nullptr)
  {
    BRETURN(FALSE);
  }
  BRETURN(ovSelSortField(list, kind, TRUE));
}

BOOL OvSelSortString(OVSELIST *list, ULONG kind)
{
  if (list == nullptr || list->sortinfo == nullptr)
  {
    return FALSE;
  }
  if (ovSelKindSpec(list->sortinfo, kind) & OVSEL_SPEC_DESC)
  {
    return OvSelSortDesc(list, kind);
  }
  return OvSelSortText(list, kind);
}

BOOL OvSelSortUserData(OVSELIST *list)
{
  BOOL sorted = FALSE;

  ENTER();
  if (list == nullptr || list->sortinfo == nullptr)
  {
    BRETURN(FALSE);
  }
  if (list->count > 1 && ovSelSortable(list))
  {
    ovSelSortWith(list, ovSelCompUserData);
    sorted = TRUE;
  }
  list->sortinfo->sorting = OVSEL_SORT_USERDATA;
  BRETURN(sorted);
}

BOOL OvSelReverseOrder(OVSELIST *list)
{
  ENTER();
  if (list == nullptr)
  {
    BRETURN(FALSE);
  }
  BYTE *marks = ovSelMarks(list);
  ULONG n     = list->count;
  if (list->items != nullptr)
  {
    // Swaps from both ends: with 5 items 0 and 4, then 1 and 3, while the middle stays. As i is
    // below j, checking j against tsize covers both mark bytes.
    for (ULONG i = 0; i < n / 2; i++)
    {
      ULONG j = n - 1 - i;
      std::swap(list->items[i], list->items[j]);
      if (marks != nullptr && j < list->tsize)
      {
        std::swap(marks[i], marks[j]);
      }
    }
  }
  if (list->selected < n)
  {
    list->selected = n - 1 - list->selected;
  }
  if (list->sortinfo != nullptr)
  {
    list->sortinfo->sorting ^= OVSEL_SORT_REVERSED;
  }
  BRETURN(TRUE);
}

void OvSelSortCurrent(OVSELIST *list)
{
  ENTER();
  if (list == nullptr || list->sortinfo == nullptr)
  {
    VRETURN();
  }
  // Copied first because the sort overwrites the field without the reversed bit. OvSelReverseOrder
  // then toggles that bit back on, so the remembered state survives.
  USHORT sorting = list->sortinfo->sorting;
  if ((sorting & OVSEL_SORT_KIND) != 0)
  {
    (void)OvSelSortString(list, sorting & OVSEL_SORT_KIND);
  }
  if (sorting & OVSEL_SORT_REVERSED)
  {
    (void)OvSelReverseOrder(list);
  }
  VRETURN();
}

// ----------------------------------------------------------------- lookup

// The select character of an item, 0 when it has none.
static char ovSelSelectChar(const OVSELITEM *item)
{
  if (item == nullptr || item->index == 0 || item->text == nullptr)
  {
    return 0;
  }
  // Steps byte by byte so as not to read beyond the terminator: index 3 in "ab" yields 0.
  for (ULONG i = 0; i < item->index; i++)
  {
    if (item->text[i] == 0)
    {
      return 0;                     // index beyond the text
    }
  }
  return item->text[item->index - 1];
}

// The comparison is case-sensitive and the first match wins. Without a match selected stays as it
// was and is returned all the same.
ULONG OvSelCharSelect(OVSELIST *list, char ch)
{
  if (list == nullptr)
  {
    return 0;
  }
  for (ULONG i = 0; i < list->count && list->items != nullptr; i++)
  {
    char sel = ovSelSelectChar(list->items[i]);
    if (sel != 0 && sel == ch)
    {
      list->selected = i;
      break;
    }
  }
  return list->selected;
}

// Matches the first length characters regardless of case; length 0 therefore picks the first item
// that has the string. Without a match selected is unchanged.
static ULONG ovSelMatchSelect(OVSELIST *list, const char *text, ULONG length, BOOL desc)
{
  if (list == nullptr)
  {
    return 0;
  }
  for (ULONG i = 0; text != nullptr && list->items != nullptr && i < list->count; i++)
  {
    const OVSELITEM *item = list->items[i];
    const char      *s    = (item == nullptr) ? nullptr : desc ? item->desc : item->text;
    if (s != nullptr && strncasecmp(s, text, length) == 0)
    {
      list->selected = i;
      break;
    }
  }
  return list->selected;
}

ULONG OvSelStringSelect(OVSELIST *list, const char *text, ULONG length)
{
  return ovSelMatchSelect(list, text, length, FALSE);
}

ULONG OvSelDescriptionSelect(OVSELIST *list, const char *text, ULONG length)
{
  return ovSelMatchSelect(list, text, length, TRUE);
}

// Once this many select characters are collected, those of further items are no longer treated as
// taken.
static const ULONG OVSEL_MAX_USED = 511;

// First letter or digit of text from offset on that no other item selects.
static ULONG ovSelFreeChar(const char *text, ULONG offset, const BOOL *used)
{
  size_t len = strlen(text);
  // An item's index is one byte: later characters cannot be its select character.
  // The program runs in the C locale: only ASCII letters and digits qualify,
  // tested inline because this runs for every character of every item.
  for (size_t pos = offset; pos < len && pos < 255; pos++)
  {
    int up = (unsigned char)text[pos];
    if (up >= 'a' && up <= 'z')
    {
      up -= 'a' - 'A';
    }
    if (((up >= 'A' && up <= 'Z') || (up >= '0' && up <= '9')) && !used[up])
    {
      // Counted from 1, as in the item's index field: for "Open" with O taken, P at offset 1 gives
      // 2.
      return (ULONG)(pos + 1);
    }
  }
  return 0;
}

ULONG OvSelGetCharSelect(OVSELIST *list, ULONG index, ULONG offset)
{
  BOOL  used[256] = {};
  ULONG collected = 0;

  if (list == nullptr || list->items == nullptr || index >= list->count ||
      list->items[index] == nullptr || list->items[index]->text == nullptr)
  {
    return 0;
  }
  for (ULONG i = 0; i < list->count && collected < OVSEL_MAX_USED; i++)
  {
    // The item's own select character is left out, so it can be proposed again.
    char sel = (i == index) ? 0 : ovSelSelectChar(list->items[i]);
    if (sel != 0)
    {
      used[toupper((unsigned char)sel)] = TRUE;
      collected++;
    }
  }
  return ovSelFreeChar(list->items[index]->text, offset, used);
}

// The earlier items are taken in once each: a list of n items built this way
// costs n scans of one item instead of n scans of the whole list.
ULONG OvSelPickLast(OVSELPICK *pick, OVSELIST *list, ULONG offset)
{
  if (list == nullptr || list->items == nullptr || list->count == 0)
  {
    return 0;
  }
  ULONG index = list->count - 1;

  // Takes in the items added since the last call, but not the last one itself. pick must start
  // zeroed and stay with one list, and an item's index must be set before the next item is added,
  // as items already seen are not read again.
  for (; pick->seen < index; pick->seen++)
  {
    char sel = ovSelSelectChar(list->items[pick->seen]);
    if (sel != 0 && pick->collected < OVSEL_MAX_USED)
    {
      pick->used[toupper((unsigned char)sel)] = TRUE;
      pick->collected++;
    }
  }
  if (list->items[index] == nullptr || list->items[index]->text == nullptr)
  {
    return 0;
  }
  return ovSelFreeChar(list->items[index]->text, offset, pick->used);
}
