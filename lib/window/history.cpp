// Command history of entry fields.
#include "lib/window/history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lib/anchor.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"

// Keeps the last commands of an entry field in a fixed number of slots and recalls them by step,
// by prefix or as a selection list. A slot's order is its time stamp, and 0 marks it empty.
// Storing and deleting sort by falling order, so index 0 is the newest and empty slots come last;
// stepping, searching and listing rely on this. The index current remembers the slot last recalled
// and is shared by these functions, so a lookup changes where the next step starts.
static const ULONG OVH_DESC_SIZE = 128;

// FALSE after a failed initialization as well as after termination, so the functions that check it
// do nothing on such a history.
static BOOL ovhUsable(const OVHISTORY *hist)
{
  return hist != NULL && hist->entries != NULL && hist->count != 0 && hist->size != 0;
}

// Expects a history without live blocks, since the pointers are overwritten without being freed.
// Either both blocks exist afterwards or neither does. A count of 0 returns FALSE.
BOOL ovwInitializeHistory(OVHISTORY *hist, USHORT count, USHORT size)
{
  ENTER();
  hist->entries = (OVHISTENTRY *)OvAllocMemory(count, sizeof(OVHISTENTRY));
  hist->texts   = NULL;
  if (hist->entries != NULL)
  {
    hist->texts = (char *)OvAllocMemory(count, size);
    if (hist->texts == NULL)
    {
      OvFreeMemory(hist->entries);
      hist->entries = NULL;
    }
  }
  hist->current = OVH_NONE;
  if (hist->entries == NULL)
  {
    hist->count = 0;
    hist->size  = 0;
    BRETURN(FALSE);
  }
  hist->count = count;
  hist->size  = size;
  for (USHORT i = 0; i < count; i++)
  {
    hist->entries[i].order = 0;
    // The texts share one block: with a size of 80, entry 3 starts at byte 240. Sorting later
    // moves the pointers, not the texts.
    hist->entries[i].text  = hist->texts + (size_t)i * size;
  }
  BRETURN(count != 0);
}

void ovwTerminateHistory(OVHISTORY *hist)
{
  ENTER();
  if (hist != NULL)
  {
    OvFreeMemory(hist->entries);
    OvFreeMemory(hist->texts);
    hist->entries = NULL;
    hist->texts   = NULL;
    hist->current = OVH_NONE;
  }
  VRETURN();
}

// Compares instead of subtracting, because the difference of two 64-bit stamps need not fit in the
// int that qsort expects.
int ovwHistoryAscend(const void *a, const void *b)
{
  ULN64 x = ((const OVHISTENTRY *)a)->order;
  ULN64 y = ((const OVHISTENTRY *)b)->order;
  return (x < y) ? -1 : (x > y) ? 1 : 0;
}

int ovwHistoryDescend(const void *a, const void *b)
{
  return ovwHistoryAscend(b, a);
}

// Moves entries to other indexes, so current may mean another text afterwards; callers have to
// adjust it. The lookups need the descending order.
void ovwSortHistory(OVHISTORY *hist, BOOL ascending)
{
  if (ovhUsable(hist))
  {
    qsort(hist->entries, hist->count, sizeof(OVHISTENTRY),
          ascending ? ovwHistoryAscend : ovwHistoryDescend);
  }
}

void ovwPutHistory(OVHISTORY *hist, const char *text)
{
  ENTER();
  if (!ovhUsable(hist) || text == NULL || text[0] == 0)
  {
    VRETURN();
  }
  USHORT lru   = 0;
  ULN64  low   = hist->entries[0].order;
  ULN64  newest = 0;
  for (USHORT i = 0; i < hist->count; i++)
  {
    ULN64 order = hist->entries[i].order;
    TRACES(700, "i:%2hu order:%llx lru_o:%llx\n", i, (unsigned long long)order,
           (unsigned long long)low);
    // Finds the slot to overwrite. Empty slots have order 0 and are therefore used up before a
    // stored text is replaced, and then the oldest one goes.
    if (order < low)
    {
      low = order;
      lru = i;
      TRACES(700, "New low at index: %hu\n", lru);
    }
    newest = (order > newest) ? order : newest;
  }
  // Two texts stored within one tick of the clock still keep their order,
  // and no stored text may look empty.
  ULN64 stamp = OvTmrSetTimer(0);
  // For example, a clock value of 500 with the newest entry at 500 is stored as 501. In an empty
  // history a clock value of 0 becomes 1, since 0 would mark the slot empty.
  if (stamp <= newest)
  {
    stamp = newest + 1;
  }
  OVHISTENTRY *e = &hist->entries[lru];
  e->order = stamp;
  OvCopy(e->text, text, hist->size);
  TRACES(70, "put index: %hu, order: %llx str: '%s'\n", lru, (unsigned long long)e->order, e->text);
  ovwSortHistory(hist, FALSE);
  // The sort has moved the entries, so the old index is void; the next step to an older entry
  // starts at the new text.
  hist->current = OVH_NONE;
  VRETURN();
}

// Returns 0 whether or not the text was stored. In unique mode a text already present, ignoring
// case, is not stored again.
ULONG ovwAdd2History(OVWHANDLE hwnd, const char *text)
{
  OVWINDOW *data = NULL;

  ENTER();
  if (ovwValidateHandle(hwnd, &data) == 0 || data == NULL || data->wclass != OVW_ENTRYFIELD ||
      data->ef.history == NULL || text == NULL)
  {
    RETURN(0);
  }
  OVHISTORY *hist = data->ef.history;
  if (!(ovwa->historyMode & OVH_MODE_UNIQUE) || !ovhUsable(hist))
  {
    ovwPutHistory(hist, text);
    RETURN(0);
  }
  // Compare what would be stored: a text longer than an entry is kept cut.
  char  *cut = NULL;
  size_t len = strlen(text);
  // A text needs one byte for its end, so from size characters on it would be cut. Comparing the
  // full text would not find its own shortened copy.
  if (len >= hist->size)
  {
    cut = (char *)OvAllocMemory(1, hist->size);
    if (cut == NULL)
    {
      ovwPutHistory(hist, text);
      RETURN(0);
    }
    OvCopy(cut, text, hist->size);
    text = cut;
    len  = strlen(cut);
  }
  const char *found = ovwFindHistory(hist, text, FALSE);
  // The search matches beginnings, so the length shows whether it is the same text: for "dir", a
  // found "DIR" counts as present, but "dir /w" is longer and "dir" is stored.
  if (found != NULL && strlen(found) <= len)
  {
    // Already the newest of its kind: recall it by the next step to an older entry.
    hist->current = (hist->current == 0) ? OVH_NONE : (USHORT)(hist->current - 1);
  }
  else
  {
    ovwPutHistory(hist, text);
  }
  OvFreeMemory(cut);
  RETURN(0);
}

// Makes the chosen entry current and returns a pointer into the history, whose text changes when
// that slot is reused or deleted.
const char *ovwGetHistory(OVHISTORY *hist, ULONG select)
{
  ENTER();
  if (!ovhUsable(hist))
  {
    RETPTR((const char *)NULL);
  }
  USHORT cur = hist->current;
  USHORT idx;
  switch (select)
  {
    case OVH_GET_OLDER:
      // After the last slot the step wraps to the newest entry. This test also keeps cur + 1 below
      // inside the array.
      if (cur == OVH_NONE || cur >= hist->count - 1)
      {
        idx = 0;
      }
      else
      {
        // Stays on the oldest stored text if the next slot is empty: with 3 of 10 slots used,
        // index 2 remains 2.
        idx = (hist->entries[cur + 1].order != 0) ? (USHORT)(cur + 1) : cur;
      }
      break;
    case OVH_GET_NEWER:
      // Stepping to newer entries stops at index 0 and does not wrap.
      idx = (cur == OVH_NONE || cur == 0 || cur >= hist->count) ? 0 : (USHORT)(cur - 1);
      break;
    default:
      idx = (cur == OVH_NONE || cur >= hist->count) ? 0 : cur;
      break;
  }
  TRACES(70, "get index: %hu select: %u\n", idx, (unsigned)select);
  hist->current = idx;
  TRACES(70, "get str: '%s'\n", hist->entries[idx].text);
  RETPTR((const char *)hist->entries[idx].text);
}

static BOOL ovhStartsWith(const OVHISTENTRY *e, const char *prefix, size_t len)
{
  return e->order != 0 && strncasecmp(e->text, prefix, len) == 0;
}

// Searches from the newest to older entries. With next set it continues behind current, so
// repeated calls go through the matches; a failed search leaves current alone.
const char *ovwFindHistory(OVHISTORY *hist, const char *prefix, BOOL next)
{
  ENTER();
  if (!ovhUsable(hist) || prefix == NULL || prefix[0] == 0)
  {
    RETPTR((const char *)NULL);
  }
  size_t len   = strlen(prefix);
  ULONG  start = 0;
  if (next && hist->current != OVH_NONE)
  {
    start = (ULONG)hist->current + 1;
  }
  for (ULONG i = start; i < hist->count; i++)
  {
    if (ovhStartsWith(&hist->entries[i], prefix, len))
    {
      hist->current = (USHORT)i;
      TRACES(70, "found index: %hu, order: %llx str: '%s'\n", hist->current,
             (unsigned long long)hist->entries[i].order, hist->entries[i].text);
      RETPTR((const char *)hist->entries[i].text);
    }
  }
  RETPTR((const char *)NULL);
}

// The same search from the oldest entry towards the newest. With next set and current 0 it tests
// entry 0 again, so that match can be returned repeatedly.
const char *ovwRfndHistory(OVHISTORY *hist, const char *prefix, BOOL next)
{
  ENTER();
  if (!ovhUsable(hist) || prefix == NULL || prefix[0] == 0)
  {
    RETPTR((const char *)NULL);
  }
  size_t len   = strlen(prefix);
  // A signed index is needed, because the loop ends when it drops below 0.
  long   start = (long)hist->count - 1;
  if (next && hist->current != OVH_NONE && hist->current < hist->count)
  {
    start = (hist->current == 0) ? 0 : (long)hist->current - 1;
  }
  for (long i = start; i >= 0; i--)
  {
    if (ovhStartsWith(&hist->entries[i], prefix, len))
    {
      hist->current = (USHORT)i;
      TRACES(70, "found index: %hu, order: %llx str: '%s'\n", hist->current,
             (unsigned long long)hist->entries[i].order, hist->entries[i].text);
      RETPTR((const char *)hist->entries[i].text);
    }
  }
  RETPTR((const char *)NULL);
}

BOOL ovwDelCurrentHistory(OVHISTORY *hist)
{
  ENTER();
  if (!ovhUsable(hist) || hist->current == OVH_NONE || hist->current >= hist->count)
  {
    BRETURN(FALSE);
  }
  OVHISTENTRY *e = &hist->entries[hist->current];
  TRACES(70, "del index: %hu, order: %llx str: '%s'\n", hist->current,
         (unsigned long long)e->order, e->text);
  // Order 0 lets the sort below move the slot behind the stored texts, where it is free for the
  // next one.
  e->order   = 0;
  e->text[0] = 0;
  if (hist->current > 0)
  {
    // Deleting index 3 leaves current at 2; the former entry 4 moves up to 3, so the next older
    // step shows it and skips nothing.
    hist->current--;
  }
  ovwSortHistory(hist, FALSE);
  BRETURN(TRUE);
}

// On success the caller gets a list of the matching entries. A history that can't be used gives 0
// with a NULL list, so the list must be checked too; no match gives rc_failed.
ULONG OvSelistHistory(OVHISTORY *hist, const char *prefix, OVSELIST **list)
{
  ENTER();
  *list = NULL;
  if (!ovhUsable(hist))
  {
    RETURN(0);
  }
  size_t len = (prefix != NULL) ? strlen(prefix) : 0;
  ULONG  n   = 0;
  USHORT used;
  // Empty slots are last, so the first order of 0 ends the stored texts, and used limits the
  // second pass as well.
  for (used = 0; used < hist->count && hist->entries[used].order != 0; used++)
  {
    if (len == 0 || strncasecmp(hist->entries[used].text, prefix, len) == 0)
    {
      n++;
    }
  }
  if (n == 0)
  {
    RETURN(rc_failed);
  }
  OVSELIST *l  = NULL;
  ULONG     rc = OvSelCreate(n, n, n, OVSEL_CREATE_ALL, FALSE, NULL, &l);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  l->astatus  = OVSEL_OWNS_ALL;
  l->miscInfo = (char *)OvAllocMemory(1, OVH_DESC_SIZE);
  rc = (l->miscInfo != NULL) ? rc_ok : rc_alloc_error;
  if (rc == rc_ok)
  {
    OvCopy(l->miscInfo, "command (from history) to be used", OVH_DESC_SIZE);
  }
  for (USHORT i = 0; i < used && rc == rc_ok; i++)
  {
    const OVHISTENTRY *e = &hist->entries[i];
    if (len != 0 && strncasecmp(e->text, prefix, len) != 0)
    {
      continue;
    }
    TRACES(70, "Matching:'%s', count:%2d order:%llx string:'%s'\n", prefix ? prefix : "",
           (int)l->count, (unsigned long long)e->order, e->text);
    OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
    if (item == NULL)
    {
      rc = rc_alloc_error;
      break;
    }
    // Tested before count is raised, so selected is the list index this item is about to get.
    if (i == hist->current)
    {
      l->selected = l->count;
    }
    // The item is hung into the list before its texts are allocated, so that destroying the list
    // on failure also reaches a half-built item.
    l->items[l->count++] = item;
    // Carries the history index, which differs from the place in the list once a prefix filters
    // entries or the order is reversed.
    item->value  = (ULONG)i + OVH_ITEM_BASE;
    item->helpid = 2;
    item->text   = (char *)OvAllocMemory(1, hist->size);
    item->desc   = (char *)OvAllocMemory(1, OVH_DESC_SIZE);
    if (item->text == NULL || item->desc == NULL)
    {
      rc = rc_alloc_error;
      break;
    }
    OvCopy(item->text, e->text, hist->size);
    // The stamp is divided down from nanoseconds: 2500000000 is shown as 2.500000.
    snprintf(item->desc, OVH_DESC_SIZE, "History item, time since program-start in seconds:%15.6lf",
             (double)e->order / 1e9);
  }
  if (rc != rc_ok)
  {
    (void)ovSelDestroy(&l);
    RETURN(rc_alloc_error);
  }
  TRACES(70, "Selected item: %u of %u\n", (unsigned)l->selected, (unsigned)l->count);
  (void)OvSelReverseOrder(l);
  *list = l;
  RETURN(rc_ok);
}
