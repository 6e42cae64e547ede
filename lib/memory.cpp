// Counted allocator: the count lets tests prove that every function gives
// back what it took.
#include "lib/memory.h"
#include "lib/trace.h"

#include <cstdlib>

static long ov_blocks_in_use = 0;

void *OvAllocMemory(size_t count, size_t size)
{
  if (size != 0 && count > SIZE_MAX / size)
  {
    return nullptr;
  }
  size_t bytes = count * size;
  void *p = calloc(bytes ? count : 1, bytes ? size : 1);  // count 0 still gives a freeable block
  if (p != nullptr)
  {
    ov_blocks_in_use++;
  }
  TRACES(70, "OvAllocMem:%6u items of size:%6u bytes, to: %p\n", (unsigned)count, (unsigned)size, p);
  return p;
}

void OvFreeMemory(void *ptr)
{
  if (ptr == nullptr)
  {
    TRACES(500, "OvFreeMem: NULL-POINTER!\n");
    return;
  }
  TRACES(70, "OvFreeMem: %p\n", ptr);
  ov_blocks_in_use--;
  free(ptr);
}

long ovMemoryBlocksInUse()
{
  return ov_blocks_in_use;
}
