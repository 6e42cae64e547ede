// Sorting selection lists and finding items in them by text or by select
// character.  A list sorts through the table its sortinfo points at; the
// current and the marked items stay current and marked across every sort.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/selist.h"

constexpr int    OVSEL_KINDS      = 7;         // sort kinds 1..7 besides 0, the initial order
constexpr ULONG  OVSEL_SORTTEXT   = 128;

// Bits of OVSELSORT.sorting.
constexpr USHORT OVSEL_SORT_KIND     = 0x03FF;
constexpr USHORT OVSEL_SORT_USERDATA = 0x0800;  // after a sort on user data
constexpr USHORT OVSEL_SORT_REVERSED = 0x8000;

// Bits of a kind's sort-kind word; 0 = the kind is not available.
constexpr USHORT OVSEL_SPEC_COLUMN  = 0x03FF;  // 1-based column where comparing starts
constexpr USHORT OVSEL_SPEC_LASTDOT = 0x0400;  // compare from the last '.' (extension)
constexpr USHORT OVSEL_SPEC_NOCASE  = 0x1000;
constexpr USHORT OVSEL_SPEC_DESCEND = 0x2000;
constexpr USHORT OVSEL_SPEC_DESC    = 0x4000;  // compare the descriptions, not the texts

struct OVSELSORT
{
  USHORT sorting;                              // current kind, OVSEL_SORT_... bits
  USHORT spec[OVSEL_KINDS];                    // kinds 1..7 at index kind - 1
  char   kindText[OVSEL_KINDS + 1][OVSEL_SORTTEXT];   // names of kinds 0..7, "" if absent
  char   footer[OVSEL_SORTTEXT];               // the current kind's name for the footer
};

// Sort tables of the directory, file and volume pick lists.
extern OVSELSORT ovfd_dir_sort;
extern OVSELSORT ovfd_file_sort;
extern OVSELSORT ovfd_vol_sort;

// Finishes a platform's volume pick list: without a list the one-line
// "no volumes" list stands in; sorted by ovfd_vol_sort, first item selected.
OVSELIST *ovSelFinishVolumeList(OVSELIST *list);

// Parameters of the sort that is running, for the comparators (so sorting
// is not re-entrant).
extern BOOL   sortDescending;
extern BOOL   sortCaseIgnore;
extern USHORT sortAlphaColumn;

// The sort-kind word of a kind in a table, 0 for kind 0 or one beyond the table.
USHORT ovSelKindSpec(const OVSELSORT *sort, ULONG kind);

BOOL  OvSelSortString(OVSELIST *list, ULONG kind);
BOOL  OvSelSortText(OVSELIST *list, ULONG kind);
BOOL  OvSelSortDesc(OVSELIST *list, ULONG kind);
BOOL  OvSelSortUserData(OVSELIST *list);
BOOL  OvSelReverseOrder(OVSELIST *list);
void  OvSelSortCurrent(OVSELIST *list);

ULONG OvSelCharSelect(OVSELIST *list, char ch);
ULONG OvSelStringSelect(OVSELIST *list, const char *text, ULONG length);
ULONG OvSelDescriptionSelect(OVSELIST *list, const char *text, ULONG length);
ULONG OvSelGetCharSelect(OVSELIST *list, ULONG index, ULONG offset);

// OvSelGetCharSelect of the last item of a list filled in order, for a list
// whose items keep their select characters once picked; start from {}.
struct OVSELPICK
{
  BOOL  used[256];
  ULONG collected;
  ULONG seen;
};
ULONG OvSelPickLast(OVSELPICK *pick, OVSELIST *list, ULONG offset);

// Before and after a sort: the current and the marked items ride on their
// items' borderColor bits while the order changes.
void  ovSelSaveSelected(OVSELIST *list);
void  ovSelRestoreSelected(OVSELIST *list);

// Comparators: negative, zero or positive (the validation answers TRUE when
// it decided, with the result in *result).  Separators (items without text
// or description) gather first in either direction; ".." sorts first
// ascending and last descending.  Equal items compare 0, so the order is
// consistent for any sort routine.
BOOL  ovSelCompValidateItems(const OVSELITEM *a, const OVSELITEM *b, int *result);
int   ovSelCompTextString(const OVSELITEM *a, const OVSELITEM *b);
int   ovSelCompTextLastDot(const OVSELITEM *a, const OVSELITEM *b);
int   ovSelCompDescString(const OVSELITEM *a, const OVSELITEM *b);
int   ovSelCompDescLastDot(const OVSELITEM *a, const OVSELITEM *b);
int   ovSelCompUserData(const OVSELITEM *a, const OVSELITEM *b);
