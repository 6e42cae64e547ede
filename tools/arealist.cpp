/*
 * Keeps sector ranges in a singly linked list that also remembers its tail, so adding needs no
 * walk. A range that starts exactly where the last one ends lengthens that area; nothing is sorted
 * or checked for overlap. Freeing follows the links and then releases the list itself. Display
 * adds up the sizes and shows them in the sector size of the default store, whichever store the
 * areas came from.
 */
#include "tools/arealist.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "store/geometry.h"

#include <cstdio>

QRNAREALIST *qrnNewAreaList(const char *name)
{
  QRNAREALIST *list = (QRNAREALIST *)OvAllocMemory(1, sizeof(QRNAREALIST));

  ENTER();
  if (list != nullptr)
  {
    snprintf(list->name, sizeof(list->name), "%s", (name != nullptr) ? name : "");
  }
  RETPTR(list);
}

QRNAREA *qrnAddListArea(QRNAREALIST *list, ULN64 start, ULN64 size)
{
  QRNAREA *area;

  ENTER();
  if (list == nullptr)
  {
    RETPTR((QRNAREA *)nullptr);
  }
  // After an area of start 100 and size 50, a range at 150 makes that area longer, while one at
  // 140 or 160 gets its own.
  if ((list->last != nullptr) && (list->last->start + list->last->size == start))
  {
    list->last->size += size;
    RETPTR(list->last);
  }
  if ((area = (QRNAREA *)OvAllocMemory(1, sizeof(QRNAREA))) == nullptr)
  {
    RETPTR((QRNAREA *)nullptr);
  }
  area->start = start;
  area->size  = size;
  if (list->last != nullptr)
  {
    list->last->next = area;
  }
  else
  {
    list->first = area;
  }
  list->last = area;
  RETPTR(area);
}

void qrnFreeAreaList(QRNAREALIST **list)
{
  ENTER();
  if ((list != nullptr) && (*list != nullptr))
  {
    QRNAREA *area = (*list)->first;

    while (area != nullptr)
    {
      QRNAREA *next = area->next;

      OvFreeMemory(area);
      area = next;
    }
    OvFreeMemory(*list);
    *list = nullptr;
  }
  VRETURN();
}

void qrnDisplayAreaList(const QRNAREALIST *list)
{
  USHORT bps   = qrntGetSectorSize(qrntGetDefaultStore());
  ULN64  total = 0;

  ENTER();
  if (list != nullptr)
  {
    OvPrint("\n%s\n", list->name);
    for (const QRNAREA *a = list->first; a != nullptr; a = a->next)
    {
      qrnX10("Area at sector nr : ", a->start, "", "  ");
      qrnSz64Bps("size : ", a->size, bps, "\n");
      total += a->size;
    }
  }
  qrnSz64Bps("\nArea list size is : ", total, bps, "\n");
  VRETURN();
}
