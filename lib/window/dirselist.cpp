// The directory entries as selection lists for the file dialogs.
#include "lib/window/dirselist.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "lib/abort.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"

// Builds selection lists from a directory scan. OvFileDirSelist creates the list and passes it as
// the user pointer of the scan, whose callback ovFileDirAdd2List appends one item per entry, each
// with its own copies of name and description. The scan's return code is dropped, so entries added
// before a failure are still shown.
static char *ovDupText(const char *text)
{
  char *copy = (char *)OvAllocMemory(1, strlen(text) + 1);
  if (copy != nullptr)
  {
    strcpy(copy, text);
  }
  return copy;
}

ULONG ovFileDirAdd2List(const char *, OVFINDDATA *fd, void *user)
{
  OVSELIST *list = (OVSELIST *)user;

  if (list->count >= list->asize)
  {
    // Doubling plus 100 also works from size 0: 0 becomes 100, 500 becomes 1100. If the allocation
    // fails, the old array stays in place.
    ULONG       asize = list->asize * 2 + 100;
    OVSELITEM **items = (OVSELITEM **)OvAllocMemory(asize, sizeof(OVSELITEM *));
    if (items == nullptr)
    {
      return rc_alloc_error;
    }
    if (list->items != nullptr)
    {
      memcpy(items, list->items, list->count * sizeof(OVSELITEM *));
      OvFreeMemory(list->items);
    }
    list->items = items;
    list->asize = asize;
    list->tsize = asize;
  }
  char stamp[32], attr[8], desc[OV_FIND_NAME_SIZE + 96], size[24];
  ovFileAttr2String(fd->attr, attr);
  time_t    wrtime = (time_t)fd->wrtime;
  struct tm tm;
  gmtime_r(&wrtime, &tm);
  strftime(stamp, sizeof(stamp), " %Y-%m-%d %H:%M:%S ", &tm);
  if (fd->attr & OV_FA_DIRECTORY)
  {
    // Fifteen characters, as wide as the number format below, so the name column lines up.
    strcpy(size, "    <directory>");
  }
  else
  {
    snprintf(size, sizeof(size), "%15llu", (unsigned long long)fd->size);
  }
  snprintf(desc, sizeof(desc), "%s%s%s %-*.*s", attr, stamp, size, 56, OV_FIND_NAME_SIZE,
           fd->name);

  OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
  if (item == nullptr)
  {
    return rc_alloc_error;
  }
  item->text = ovDupText(fd->name);
  item->desc = ovDupText(desc);
  // The item joins the list only when both texts exist; otherwise its parts are released here.
  if (item->text == nullptr || item->desc == nullptr)
  {
    OvFreeMemory(item->text);
    OvFreeMemory(item->desc);
    OvFreeMemory(item);
    return rc_alloc_error;
  }
  // Keeps the scan position, which sorting the pointers does not alter.
  item->value = list->count;
  list->items[list->count++] = item;
  return 0;
}

OVSELIST *OvFileDirSelist(const char *spec, const char *options, const char *attrs,
                          char **filter)
{
  OVSELIST *list = nullptr;
  BOOL      dirs = (options != nullptr && strpbrk(options, "dD") != nullptr);

  ENTER();
  OvCancelAbort();
  if (OvSelCreate(500, 500, 500, 0xFFFF, FALSE, nullptr, &list) != 0)
  {
    RETPTR((OVSELIST *)nullptr);
  }
  (void)OvFileTree(spec, options, attrs, filter, ovFileDirAdd2List, list);
  if (list->count == 0 && dirs)
  {
    size_t len = strlen(spec);
    // Matches a bare drive or its root, such as "C:" or "C:/".
    BOOL   root = (len >= 2 && len <= 3 && spec[1] == ':');

    ovSelDestroy(&list);
    if (root)
    {
      list = OvSelEmptyList("ROOT, no subdirectories!",
                            "ROOT-directory without subdirectories, nothing to select!", FALSE);
    }
    else
    {
      list = OvSelEmptyList("..", "Directory is not accessible, contents unknown!", TRUE);
    }
  }
  else
  {
    // The list points at a global sort record, so lists of the same kind share its sort choice and
    // footer text.
    list->sortinfo = dirs ? &ovfd_dir_sort : &ovfd_file_sort;
    OvSelSortCurrent(list);
    // Set after sorting, so it means the first row in sorted order.
    list->selected = 0;
  }
  RETPTR(list);
}
