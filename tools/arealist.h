// Named lists of sector areas in the order they were added; the clone keeps
// the areas it had to skip in one.  A list owns its areas.
#pragma once

#include "lib/ovtypes.h"

struct QRNAREA
{
  ULN64    start;
  ULN64    size;
  QRNAREA *next;
};

struct QRNAREALIST
{
  QRNAREA *first;
  QRNAREA *last;
  char     name[128];
};

// A new empty list; NULL when memory runs out.
QRNAREALIST *qrnNewAreaList(const char *name);

// Grows the last area when the range follows it, else appends a new one;
// the area that now holds the range, NULL without memory.
QRNAREA     *qrnAddListArea(QRNAREALIST *list, ULN64 start, ULN64 size);

// Frees the list and its areas and clears the caller's pointer; NULL is fine.
void         qrnFreeAreaList(QRNAREALIST **list);

// The name, one line per area and the total; a NULL list shows a total of 0.
void         qrnDisplayAreaList(const QRNAREALIST *list);
