// Counted allocator: the count lets tests prove that every function gives
// back what it took.
#include "lib/memory.h"
#include "lib/trace.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

static long ov_blocks_in_use = 0;

// Run-long buffers are few; they are named so a test can tell them apart
// from a leak.
constexpr int OV_KEPT_MAX = 16;
struct OV_KEPT
{
  const void *ptr;
  const char *name;
};
OV_STARTUP_DATA static OV_KEPT ov_kept[OV_KEPT_MAX];
static int     ov_kept_count = 0;

// The block from calloc sits just past the alignment gap; its own address
// is kept in the word before the aligned start.  calloc maps a large block
// afresh, so its pages are zero without being cleared.
constexpr size_t OV_ALIGN = 4096;

// Blocks this large are the sector buffers of bulk reads and writes: they
// are handed out page-aligned, as the host copies to and from a block that
// starts just past a page (where the heap puts large blocks) several times
// slower.  Such a block is known by its address, so that OvFreeMemory gives
// back the block calloc made; the image writer's threads allocate too.
constexpr size_t OV_BULK = 64 * 1024;

OV_STARTUP_DATA static std::mutex ov_bulk_lock;

// Made on first use and never destroyed: blocks are taken during static
// set-up and given back at exit, before and after any destructor order.
static std::unordered_set<void *> &ovBulk()
{
  static auto *blocks = new std::unordered_set<void *>;

  return *blocks;
}

static void *ovAlignedBlock(size_t bytes)
{
  if (bytes > SIZE_MAX - OV_ALIGN - sizeof(void *))
  {
    return nullptr;
  }
  BYTE *raw = (BYTE *)calloc(1, bytes + OV_ALIGN + sizeof(void *));

  if (raw == nullptr)
  {
    return nullptr;
  }
  uintptr_t at = ((uintptr_t)raw + sizeof(void *) + OV_ALIGN - 1) & ~(uintptr_t)(OV_ALIGN - 1);
  void    **p  = (void **)at;

  p[-1] = raw;
  return p;
}

// Not traced on entry: the print routine allocates its buffer through here.
void *OvAllocMemory(size_t count, size_t size)
{
  if (size != 0 && count > SIZE_MAX / size)
  {
    return nullptr;
  }
  size_t bytes = count * size;
  void  *p     = nullptr;

  if (bytes >= OV_BULK)
  {
    if ((p = ovAlignedBlock(bytes)) != nullptr)
    {
      std::lock_guard<std::mutex> hold(ov_bulk_lock);

      try
      {
        ovBulk().insert(p);
      }
      catch (const std::bad_alloc &)
      {
        free(((void **)p)[-1]);
        p = nullptr;
      }
    }
  }
  else
  {
    p = calloc(bytes ? count : 1, bytes ? size : 1);  // count 0 still gives a freeable block
  }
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
  for (int i = 0; i < ov_kept_count; i++)
  {
    if (ov_kept[i].ptr == ptr)           // a kept block given back after all
    {
      ov_kept[i] = ov_kept[--ov_kept_count];
      ov_blocks_in_use++;
      break;
    }
  }
  ov_blocks_in_use--;
  if (((uintptr_t)ptr & (OV_ALIGN - 1)) == 0)
  {
    std::lock_guard<std::mutex> hold(ov_bulk_lock);

    if (ovBulk().erase(ptr) != 0)
    {
      free(((void **)ptr)[-1]);
      return;
    }
  }
  free(ptr);
}

void *OvAllocAligned(size_t count, size_t size)
{
  if (size != 0 && count > SIZE_MAX / size)
  {
    return nullptr;
  }
  size_t bytes = count * size;

  void *p = ovAlignedBlock(bytes);

  if (p == nullptr)
  {
    return nullptr;
  }
  ov_blocks_in_use++;
  TRACES(70, "OvAllocAligned: %u bytes, to: %p\n", (unsigned)bytes, p);
  return p;
}

void OvFreeAligned(void *ptr)
{
  if (ptr == nullptr)
  {
    return;
  }
  TRACES(70, "OvFreeAligned: %p\n", ptr);
  ov_blocks_in_use--;
  free(((void **)ptr)[-1]);
}

void OvAdviseHugePages(void *ptr, size_t bytes)
{
#if !defined(_WIN32) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t huge  = 2u << 20;
  uintptr_t           from  = ((uintptr_t)ptr + huge - 1) & ~(huge - 1);
  uintptr_t           until = ((uintptr_t)ptr + bytes) & ~(huge - 1);

  if ((ptr != nullptr) && (until > from))
  {
    (void)madvise((void *)from, until - from, MADV_HUGEPAGE);
  }
#else
  (void)ptr;
  (void)bytes;
#endif
}

long ovMemoryBlocksInUse()
{
  return ov_blocks_in_use;
}

BOOL ovMemoryKeptForRun(const void *ptr, const char *name)
{
  if (ptr == nullptr || ov_kept_count >= OV_KEPT_MAX)
  {
    return FALSE;
  }
  for (int i = 0; i < ov_kept_count; i++)
  {
    if (ov_kept[i].ptr == ptr)
    {
      return TRUE;
    }
  }
  ov_kept[ov_kept_count].ptr  = ptr;
  ov_kept[ov_kept_count].name = name;
  ov_kept_count++;
  ov_blocks_in_use--;
  return TRUE;
}

const char *ovMemoryKeptName(int index)
{
  return (index >= 0 && index < ov_kept_count) ? ov_kept[index].name : nullptr;
}
