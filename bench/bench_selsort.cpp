// Sorting a pick list of 50,000 files: by name, by extension, and by a
// description column ignoring case, each from the same shuffled order;
// the current item and 1,000 marked items ride along.
#include "lib/memory.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

// Builds one list of generated items per benchmark, keeps a shuffled copy of its item pointers,
// and times the sort by putting that copy back before each run. A fixed seed feeds both the names
// and the shuffle. The three benchmarks differ only in the sort kind they pass on.
static const ULONG ITEMS = 50000;

static OVSELIST *makeFileList(std::vector<OVSELITEM *> &shuffled)
{
  static const char *const ext[] = {"txt", "c", "h", "cpp", "TXT", "img", "log", ""};
  std::mt19937 rng(12345);
  OVSELIST    *list = nullptr;
  if (OvSelCreate(ITEMS, ITEMS, ITEMS, OVSEL_CREATE_ALL, TRUE, nullptr, &list) != rc_ok)
  {
    return nullptr;
  }
  for (ULONG i = 0; i < ITEMS; i++)
  {
    char name[64], desc[160];
    const char *e = ext[rng() % 8];
    // An empty extension drops the dot as well. Every fifth name starts with a capital, so upper
    // and lower case are mixed in the input.
    snprintf(name, sizeof(name), "%s%08x%s%s", (i % 5) ? "file" : "File", (unsigned)rng(),
             e[0] ? "." : "", e);
    snprintf(desc, sizeof(desc), "-a--- 20%02u-%02u-%02u 10:00:00 %15u %-56s",
             (unsigned)(rng() % 30), (unsigned)(rng() % 12 + 1), (unsigned)(rng() % 28 + 1),
             (unsigned)rng(), name);
    OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
    item->text = ovSelDupText(name);
    item->desc = ovSelDupText(desc);
    list->items[list->count++] = item;
  }
  // The step is 50,000 / 1000 = 50, which marks items 0, 50, up to 49,950.
  for (ULONG i = 0; i < ITEMS; i += ITEMS / 1000)
  {
    (void)OvSelSetSelected(list, i, 1, 1);
  }
  // Only pointers are copied: the items still belong to the list, and the copy must not be used
  // once the list is destroyed.
  shuffled.assign(list->items, list->items + list->count);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  return list;
}

static void sortKind(benchmark::State &state, ULONG kind)
{
  std::vector<OVSELITEM *> shuffled;
  OVSELIST *list = makeFileList(shuffled);
  if (list == nullptr)
  {
    state.SkipWithError("no memory");
    return;
  }
  // The list keeps the address of this local, so the list must be destroyed before the function
  // returns.
  OVSELSORT sort = ovfd_file_sort;
  list->sortinfo = &sort;
  for (auto _ : state)
  {
    // The sort reorders the pointers in place; without this copy later iterations would get sorted
    // input. The copy is part of the measured time.
    memcpy(list->items, shuffled.data(), ITEMS * sizeof(OVSELITEM *));
    list->selected = ITEMS / 2;
    benchmark::DoNotOptimize(OvSelSortString(list, kind));
  }
  state.SetItemsProcessed(state.iterations() * ITEMS);
  (void)ovSelDestroy(&list);
}

static void BM_SortByName(benchmark::State &state) { sortKind(state, 1); }
static void BM_SortByExtension(benchmark::State &state) { sortKind(state, 2); }
static void BM_SortByDescriptionName(benchmark::State &state) { sortKind(state, 6); }

BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByExtension)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByDescriptionName)->Unit(benchmark::kMillisecond);
