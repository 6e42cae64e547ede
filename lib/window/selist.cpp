// Selection lists: create, copy, destroy, scroll, mark, iterate and flag.
// What a list frees follows its astatus bits alone; menus in initialised
// data have astatus 0 and are never touched by a destroy.
#include "lib/window/selist.h"

#include <cstring>

#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/menubar.h"

// Deepest submenu level that is still searched for its own submenus.
static const ULONG OVSEL_MAX_DEPTH = 98;

// The copy is released with OvFreeMemory. Callers that must tell a missing text from missing
// memory test the source as well, as OvSelEmptyList does.
char *ovSelDupText(const char *text)
{
  if (text == nullptr)
  {
    return nullptr;
  }
  size_t len  = strlen(text) + 1;
  char  *copy = (char *)OvAllocMemory(1, len);
  if (copy != nullptr)
  {
    memcpy(copy, text, len);
  }
  return copy;
}

// Records resident in items: every item of a resident list, the visible
// window of a list made on demand.
static ULONG ovSelResident(const OVSELIST *list)
{
  return (list->itemFn != nullptr) ? list->vsize : list->count;
}

// Gives NULL for a list without marks or an index at or beyond tsize; the scroll functions hand
// that NULL on to itemFn.
static BYTE *ovSelMarkByte(OVSELIST *list, ULONG index)
{
  if (list->markinfo != nullptr && list->markinfo->marks != nullptr && index < list->tsize)
  {
    return list->markinfo->marks + index;
  }
  return nullptr;
}

// Empties a resident record of a list made on demand before it is filled again.
static void ovSelRecycle(ULONG status, OVSELITEM *item)
{
  OvFreeMemory(item->info);
  item->info = nullptr;
  if (status & OVSEL_OWN_DESCS)
  {
    OvFreeMemory(item->desc);
    item->desc = nullptr;
  }
  if (status & OVSEL_OWN_TEXTS)
  {
    OvFreeMemory(item->text);
    item->text = nullptr;
  }
}

// Fields not assigned here, such as count and markinfo, are taken as zero by the callers, so the
// record has to come zeroed from OvAllocMemory. An asize of 0 leaves items NULL; marks need both
// mark and a tsize above 0.
ULONG OvSelCreate(ULONG vsize, ULONG tsize, ULONG asize, ULONG status, BOOL mark,
                  OVSEL_ITEM_FUNC itemFn, OVSELIST **list)
{
  ENTER();
  TRACES(30, "vsize:%u tsize:%u asize:%u status:%x mark:%d\n", (unsigned)vsize, (unsigned)tsize,
         (unsigned)asize, (unsigned)status, mark);
  OVSELIST *l = (OVSELIST *)OvAllocMemory(1, sizeof(OVSELIST));
  if (l == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  l->astatus = status | OVSEL_OWN_LIST;
  l->itemFn  = itemFn;
  l->asize   = asize;
  l->vsize   = vsize;
  l->tsize   = tsize;
  *list = l;
  if (asize != 0)
  {
    l->items = (OVSELITEM **)OvAllocMemory(asize, sizeof(OVSELITEM *));
    if (l->items == nullptr)
    {
      (void)ovSelDestroy(list);
      *list = nullptr;
      RETURN(rc_alloc_error);
    }
    l->astatus |= OVSEL_OWN_ARRAY;
  }
  if (tsize != 0 && mark)
  {
    l->markinfo = (OVSELMARK *)OvAllocMemory(1, sizeof(OVSELMARK));
    if (l->markinfo != nullptr)
    {
      l->markinfo->marks = (BYTE *)OvAllocMemory(tsize, 1);
    }
    // Set before the check so that ovSelDestroy also frees a mark record whose array could not be
    // allocated; it skips a NULL markinfo.
    l->astatus |= OVSEL_OWN_MARKS;
    if (l->markinfo == nullptr || l->markinfo->marks == nullptr)
    {
      (void)ovSelDestroy(list);
      *list = nullptr;
      RETURN(rc_alloc_error);
    }
  }
  RETURN(rc_ok);
}

// Takes the address of the slot because the slot is cleared when the record goes. Without
// OVSEL_OWN_ITEMS the record stays, with the pointers to its freed texts set to NULL.
ULONG ovSelItemDestroy(ULONG status, OVSELITEM **item)
{
  if (item == nullptr || *item == nullptr)
  {
    return rc_invalid_data;
  }
  OVSELITEM *it = *item;
  OvFreeMemory(it->info);
  it->info = nullptr;
  if (status & OVSEL_OWN_DESCS)
  {
    OvFreeMemory(it->desc);
    it->desc = nullptr;
  }
  if (status & OVSEL_OWN_TEXTS)
  {
    OvFreeMemory(it->text);
    it->text = nullptr;
  }
  if (status & OVSEL_OWN_ITEMS)
  {
    OvFreeMemory(it);
    *item = nullptr;
  }
  return rc_ok;
}

ULONG ovSelDestroy(OVSELIST **list)
{
  ENTER();
  if (list == nullptr || *list == nullptr)
  {
    RETURN(rc_invalid_data);
  }
  OVSELIST *l = *list;
  ULONG     status = l->astatus;
  TRACES(30, "list:%p status:%x count:%u\n", (void *)l, (unsigned)status, (unsigned)l->count);
  // With none of the three item bits set, the items are not visited at all. This protects the info
  // texts of borrowed items, which ovSelItemDestroy frees whatever the status says.
  if ((status & (OVSEL_OWN_ITEMS | OVSEL_OWN_DESCS | OVSEL_OWN_TEXTS)) && l->items != nullptr)
  {
    ULONG n = ovSelResident(l);
    for (ULONG i = 0; i < n; i++)
    {
      (void)ovSelItemDestroy(status, &l->items[i]);
    }
  }
  if (status & OVSEL_OWN_ARRAY)
  {
    OvFreeMemory(l->items);
    l->items = nullptr;
  }
  // Both bits are needed because miscInfo can also be a menu bar. OVSEL_CREATE_ALL, 0xFFFF, holds
  // the ownership bit but not 0x10000, so it leaves miscInfo alone.
  if ((status & OVSEL_OWN_MISC) && (status & OVSEL_MISC_DESC))
  {
    OvFreeMemory(l->miscInfo);
    l->miscInfo = nullptr;
  }
  if ((status & OVSEL_OWN_MARKS) && l->markinfo != nullptr)
  {
    OvFreeMemory(l->markinfo->marks);
    OvFreeMemory(l->markinfo);
    l->markinfo = nullptr;
  }
  if (status & OVSEL_OWN_LIST)
  {
    OvFreeMemory(l);
    *list = nullptr;
  }
  RETURN(rc_ok);
}

// The number of strings before the closing NULL becomes vsize, tsize and asize. With share the
// items point at the caller's strings, which must outlive the list. An empty array gives a valid
// list with no item array.
ULONG OvSelistFromTxt(const char *const *texts, BOOL mark, BOOL share, OVSELIST **list)
{
  ENTER();
  if (texts == nullptr)
  {
    RETURN(rc_invalid_data);
  }
  ULONG n = 0;
  while (texts[n] != nullptr)
  {
    n++;
  }
  OVSELIST *l  = nullptr;
  ULONG     rc = OvSelCreate(n, n, n, 0x0F, mark, nullptr, &l);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if (!share)
  {
    l->astatus |= OVSEL_OWN_TEXTS;
  }
  for (ULONG i = 0; i < n; i++)
  {
    OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
    if (item == nullptr)
    {
      rc = rc_alloc_error;
      break;
    }
    // Counted before its text is made, so that a failed copy leaves the record within reach of
    // ovSelDestroy.
    l->items[l->count++] = item;
    item->text = share ? (char *)texts[i] : ovSelDupText(texts[i]);
    if (item->text == nullptr)
    {
      rc = rc_alloc_error;
      break;
    }
  }
  if (rc != rc_ok)
  {
    (void)ovSelDestroy(&l);
    *list = nullptr;
    RETURN(rc);
  }
  *list = l;
  RETURN(rc_ok);
}

// The copy is a resident list. With share it has its own record and marks but borrows the item
// array, so the source must outlive it. Without share each item is a new record with copies of
// text and desc; value, helpid, flags and userdata are not carried over.
ULONG OvSelistDuplicate(OVSELIST *src, BOOL mark, BOOL share, OVSELIST **copy)
{
  ENTER();
  if (src == nullptr)
  {
    RETURN(rc_invalid_data);
  }
  BOOL  marks = mark && src->markinfo != nullptr && src->markinfo->marks != nullptr;
  // A copy needs a slot per item even when the source shares its array.
  ULONG asize = share ? 0 : ((src->asize > src->count) ? src->asize : src->count);
  OVSELIST *l  = nullptr;
  ULONG     rc = OvSelCreate(src->vsize, src->tsize, asize, 0, marks, nullptr, &l);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if (share)
  {
    // With asize 0 OvSelCreate made no array and set no item bits, so destroying the copy leaves
    // these items to the source.
    l->items = src->items;
    l->count = src->count;
    if (src->astatus & OVSEL_MISC_DESC)
    {
      l->miscInfo = src->miscInfo;
      l->astatus |= OVSEL_MISC_DESC;
    }
  }
  else
  {
    l->astatus |= OVSEL_OWN_ITEMS | OVSEL_OWN_DESCS | OVSEL_OWN_TEXTS;
    for (ULONG i = 0; i < src->count && rc == rc_ok; i++)
    {
      const OVSELITEM *from = src->items[i];
      OVSELITEM       *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
      if (item == nullptr)
      {
        rc = rc_alloc_error;
        break;
      }
      l->items[l->count++] = item;
      // An empty source slot still gets a blank record, which keeps item indexes and mark bytes in
      // step.
      if (from == nullptr)
      {
        continue;
      }
      item->text = ovSelDupText(from->text);
      item->desc = ovSelDupText(from->desc);
      if ((from->text != nullptr && item->text == nullptr) ||
          (from->desc != nullptr && item->desc == nullptr))
      {
        rc = rc_alloc_error;
      }
    }
    if (rc == rc_ok && (src->astatus & OVSEL_MISC_DESC) && src->miscInfo != nullptr)
    {
      l->miscInfo = ovSelDupText(src->miscInfo);
      l->astatus |= OVSEL_MISC_DESC | OVSEL_OWN_MISC;
      if (l->miscInfo == nullptr)
      {
        rc = rc_alloc_error;
      }
    }
  }
  if (rc != rc_ok)
  {
    (void)ovSelDestroy(&l);
    *copy = nullptr;
    RETURN(rc);
  }
  if (marks)
  {
    memcpy(l->markinfo->marks, src->markinfo->marks, src->tsize);
    l->markinfo->count = src->markinfo->count;
  }
  *copy = l;
  RETURN(rc_ok);
}

OVSELIST *OvSelEmptyList(const char *text, const char *desc, BOOL selectable)
{
  OVSELIST *list = nullptr;

  ENTER();
  if (OvSelCreate(1, 1, 1, OVSEL_CREATE_ALL, FALSE, nullptr, &list) != rc_ok)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
  if (item != nullptr)
  {
    list->items[0] = item;
    list->count    = 1;
    item->helpid   = 2;
    item->flags    = selectable ? 0 : OVSEL_DISABLED;
    item->text     = ovSelDupText(text);
    item->desc     = ovSelDupText(desc);
  }
  if (item == nullptr || (text != nullptr && item->text == nullptr) ||
      (desc != nullptr && item->desc == nullptr))
  {
    (void)ovSelDestroy(&list);
    RETPTR((OVSELIST *)nullptr);
  }
  RETPTR(list);
}

// The old text is freed before the new one is copied, so info must not point into the item's
// present info. After a failed copy the item has none.
ULONG OvSelSetItemInfo(OVSELITEM *item, const char *info)
{
  if (item == nullptr)
  {
    return rc_invalid_data;
  }
  OvFreeMemory(item->info);
  item->info = nullptr;
  if (info != nullptr)
  {
    item->info = ovSelDupText(info);
    if (item->info == nullptr)
    {
      return rc_alloc_error;
    }
  }
  return rc_ok;
}

// Frees the item as far as astatus claims it and returns the new current index: the item that
// followed, or the new last one when the end was deleted. tsize stays unchanged.
ULONG OvSelDeleteCurrent(OVSELIST *list)
{
  ENTER();
  if (list == nullptr)
  {
    RETURN(0);
  }
  ULONG sel = list->selected;
  if (list->items != nullptr && sel < list->count)
  {
    BYTE *mark = ovSelMarkByte(list, sel);
    if (mark != nullptr && *mark != 0 && list->markinfo->count != 0)
    {
      list->markinfo->count--;
    }
    (void)ovSelItemDestroy(list->astatus, &list->items[sel]);
    // Lowered first so that count - sel is the number of items behind the deleted one: of 5 items
    // with sel 1, 3 pointers move down and slot 4 is cleared.
    list->count--;
    memmove(list->items + sel, list->items + sel + 1,
            (size_t)(list->count - sel) * sizeof(OVSELITEM *));
    list->items[list->count] = nullptr;
    if (mark != nullptr)
    {
      BYTE *marks = list->markinfo->marks;
      // The marks shift with their items over the whole of tsize; the last byte is then zeroed
      // because the move leaves its old value behind.
      memmove(marks + sel, marks + sel + 1, list->tsize - sel - 1);
      marks[list->tsize - 1] = 0;
    }
  }
  if (list->selected >= list->count)
  {
    list->selected = (list->count != 0) ? list->count - 1 : 0;
  }
  RETURN(list->selected);
}

ULONG OvSelGetMaxLength(OVSELIST *list)
{
  ULONG longest = 0;

  if (list == nullptr || list->items == nullptr)
  {
    return 0;
  }
  ULONG n = ovSelResident(list);
  for (ULONG i = 0; i < n; i++)
  {
    const OVSELITEM *item = list->items[i];
    if (item != nullptr && item->text != nullptr)
    {
      ULONG len = (ULONG)strlen(item->text);
      longest = (len > longest) ? len : longest;
    }
  }
  return longest;
}

// A resident record of a list made on demand, taken for refilling; a slot
// without one gets a new record, which the list then owns.
static OVSELITEM *ovSelTakeRecord(OVSELIST *list, OVSELITEM *item)
{
  if (item != nullptr)
  {
    ovSelRecycle(list->astatus, item);
    return item;
  }
  item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
  if (item != nullptr)
  {
    // From here on ovSelRecycle and ovSelDestroy free the texts of all records in this list, so
    // itemFn has to store text and desc obtained from OvAllocMemory.
    list->astatus |= OVSEL_OWN_ITEMS | OVSEL_OWN_DESCS | OVSEL_OWN_TEXTS;
  }
  return item;
}

// A resident list only moves top. An on-demand list reuses the record leaving at the bottom for
// the row appearing at the top; itemFn's result is returned after the list has already moved.
ULONG OvSelScrollUp(OVSELIST *list)
{
  ENTER();
  if (list == nullptr || list->vsize < 2 || list->top == 0)
  {
    RETURN(rc_invalid_data);
  }
  if (list->itemFn == nullptr)
  {
    list->top--;
    RETURN(rc_ok);
  }
  if (list->items == nullptr || list->asize < list->vsize)
  {
    RETURN(rc_invalid_data);
  }
  // Taken before the array is touched, so that running out of memory leaves order and top
  // unchanged.
  OVSELITEM *rec = ovSelTakeRecord(list, list->items[list->vsize - 1]);
  if (rec == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  memmove(list->items + 1, list->items, (size_t)(list->vsize - 1) * sizeof(OVSELITEM *));
  list->items[0] = rec;
  list->top--;
  RETURN(list->itemFn(rec, ovSelMarkByte(list, list->top), list->top, list->items));
}

ULONG OvSelScrollDown(OVSELIST *list)
{
  ENTER();
  // Summed in 64 bits so that it cannot wrap. Top 6 with vsize 4 and count 10 already shows the
  // last item and is refused.
  if (list == nullptr || list->vsize < 2 || (ULN64)list->top + list->vsize >= list->count)
  {
    RETURN(rc_invalid_data);
  }
  if (list->itemFn == nullptr)
  {
    list->top++;
    RETURN(rc_ok);
  }
  if (list->items == nullptr || list->asize < list->vsize)
  {
    RETURN(rc_invalid_data);
  }
  OVSELITEM *rec = ovSelTakeRecord(list, list->items[0]);
  if (rec == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  memmove(list->items, list->items + 1, (size_t)(list->vsize - 1) * sizeof(OVSELITEM *));
  list->items[list->vsize - 1] = rec;
  // Computed before top moves: from top 2 with vsize 4 the window was 2 to 5, and item 6 appears.
  ULONG index = list->top + list->vsize;
  list->top++;
  RETURN(list->itemFn(rec, ovSelMarkByte(list, index), index, list->items));
}

ULONG OvSelSetPosition(OVSELIST *list, ULONG position)
{
  ENTER();
  if (list == nullptr)
  {
    RETURN(0);
  }
  if ((ULN64)position + list->vsize > list->count)
  {
    // Held back so that the last window is full: position 8 of 10 items with vsize 4 becomes 6.
    position = (list->vsize >= list->count) ? 0 : list->count - list->vsize;
  }
  if (list->itemFn != nullptr && list->items != nullptr)
  {
    ULONG n = (list->vsize < list->asize) ? list->vsize : list->asize;
    for (ULONG i = 0; i < n; i++)
    {
      OVSELITEM *rec = ovSelTakeRecord(list, list->items[i]);
      list->items[i] = rec;
      if (rec != nullptr)
      {
        (void)list->itemFn(rec, ovSelMarkByte(list, position + i), position + i, list->items);
      }
    }
  }
  list->top = position;
  RETURN(position);
}

// Without marks this only sets the current item, and action 0 sets it to 0 whatever the index.
ULONG OvSelSetSelected(OVSELIST *list, ULONG index, ULONG action, BYTE mask)
{
  ENTER();
  if (list == nullptr || index >= list->tsize)
  {
    RETURN(rc_invalid_data);
  }
  BYTE *mark = ovSelMarkByte(list, index);
  if (mark != nullptr)
  {
    BYTE old = *mark;
    BYTE now = (action == 0) ? (BYTE)(old & ~mask) : (action == 1) ? (BYTE)(old | mask)
                                                                    : (BYTE)(old ^ mask);
    OVSELMARK *mi = list->markinfo;
    // The count follows non-zero bytes, so only a change between zero and non-zero alters it:
    // setting mask 0x02 on 0x01 gives 0x03 and leaves it alone.
    if (old == 0 && now != 0 && mi->count < list->tsize)
    {
      mi->count++;
    }
    else if (old != 0 && now == 0 && mi->count != 0)
    {
      mi->count--;
    }
    *mark = now;
  }
  list->selected = (action == 0) ? 0 : index;
  RETURN(rc_ok);
}

// Without mark information the callback runs once, for the current item; with marks but none set
// the result is rc_invalid_data. The callback's own result is ignored, so it cannot end the walk
// early.
ULONG OvSelIterateSelected(OVSELIST *list, OVSEL_ITER_FUNC callback, BYTE mask)
{
  ENTER();
  if (list == nullptr || callback == nullptr)
  {
    RETURN(rc_invalid_data);
  }
  if (list->markinfo == nullptr || list->markinfo->marks == nullptr)
  {
    OVSELITEM *item = (list->itemFn == nullptr && list->items != nullptr &&
                       list->selected < list->count) ? list->items[list->selected] : nullptr;
    (void)callback(item, nullptr, list->selected);
    RETURN(rc_ok);
  }
  if (list->markinfo->count == 0)
  {
    RETURN(rc_invalid_data);
  }
  const BYTE *marks = list->markinfo->marks;
  for (ULONG i = 0; i < list->tsize; i++)
  {
    // All bits of mask must be present: a mark of 0x01 fails mask 0x03, while mask 0 accepts every
    // item.
    if ((marks[i] & mask) != mask)
    {
      continue;
    }
    if (list->itemFn != nullptr)
    {
      // The item may lie outside the resident window, so it is built in a local record. Its info
      // and owned texts are freed after the callback, which must not keep pointers to them.
      OVSELITEM temp = {};
      (void)list->itemFn(&temp, list->markinfo->marks + i, i, list->items);
      (void)callback(&temp, nullptr, i);
      ovSelRecycle(list->astatus, &temp);
    }
    else if (list->items != nullptr && i < list->count)
    {
      (void)callback(list->items[i], list->markinfo->marks + i, i);
    }
    else
    {
      (void)callback(nullptr, nullptr, i);
    }
  }
  RETURN(rc_ok);
}

ULONG OvSetListItemFlag(ULONG depth, OVSELIST *list, ULONG id, BYTE mask, const char *info,
                        BOOL set)
{
  ULONG changed = 0;

  if (list == nullptr || list->items == nullptr)
  {
    return 0;
  }
  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM *item = list->items[i];
    if (item == nullptr)
    {
      continue;
    }
    // helpid counts only when value is 0: id 300 finds value 0 with helpid 300, but not value 5
    // with helpid 300.
    if (item->value == id || (item->value == 0 && item->helpid == id))
    {
      if (set)
      {
        (void)OvSelSetItemInfo(item, info);
        item->flags |= mask;
      }
      else
      {
        item->flags &= (BYTE)~mask;
      }
      changed++;
    }
    if ((item->flags & OVSEL_SUBMENU) && item->userdata != 0)
    {
      // Called with depth 1, the recursion gets to depth 99 at most, where the first submenu item
      // ends the scan of that list.
      if (depth > OVSEL_MAX_DEPTH)
      {
        break;                      // a chain this deep is a loop or a mistake
      }
      changed += OvSetListItemFlag(depth + 1, (OVSELIST *)(uintptr_t)item->userdata, id, mask,
                                   info, set);
    }
  }
  return changed;
}

ULONG OvSetMenuItemFlag(OVMENUBAR *bar, ULONG id, BYTE mask, const char *info, BOOL set)
{
  ULONG changed = 0;

  if (bar == nullptr)
  {
    return 0;
  }
  // Capped so that a larger count cannot lead the loop past OVMENU_PULLDOWNS entries.
  ULONG n = (bar->count < OVMENU_PULLDOWNS) ? bar->count : OVMENU_PULLDOWNS;
  for (ULONG i = 0; i < n; i++)
  {
    if (bar->pulldown[i] != nullptr)
    {
      changed += OvSetListItemFlag(1, bar->pulldown[i]->items, id, mask, info, set);
    }
  }
  return changed;
}
