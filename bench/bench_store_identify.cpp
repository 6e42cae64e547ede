// Identification runs for every sector that find and scan look at: a mixed
// stream of data sectors, boot records, tables, fills and signatures.
#include "partition/identify.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

// Prepares a buffer of sectors in a repeating pattern of eight, then hands them to the
// identification one per iteration, so that building the data stays outside the timing. Of 4,096
// sectors 1,536 are random data and 512 fall to each of the five other kinds.
static std::vector<BYTE> identMixedSectors(size_t count)
{
  std::vector<BYTE> area(count * 512);
  std::mt19937      gen(7);

  for (size_t i = 0; i < count; i++)
  {
    BYTE *s = area.data() + i * 512;
    switch (i % 8)
    {
      case 0: case 1: case 2:
        for (int b = 0; b < 512; b++) s[b] = (BYTE)gen();     // file data
        break;
      case 3: memset(s, 0, 512); break;
      case 4: memset(s, 0xFE, 512); break;
      case 5: memset(s, 0, 512); s[0] = 0xEB; s[510] = 0x55; s[511] = 0xAA; break;
      case 6: memset(s, 0, 512); memcpy(s, "EFI PART", 8); break;
      default:
        memset(s, 0, 512);
        // First entry of an MBR partition table: active flag, type, then the low bytes of start
        // and size; their upper bytes stay zero.
        s[446] = 0x80; s[450] = 0x07; s[454] = 63; s[458] = 100;
        s[510] = 0x55; s[511] = 0xAA;
        break;
    }
  }
  return area;
}

static void BM_IdentifyMixed(benchmark::State &state)
{
  const size_t      count = 4096;
  std::vector<BYTE> area  = identMixedSectors(count);
  size_t            i     = 0;

  qrntInitStoreInfo();
  for (auto _ : state)
  {
    // The sector number keeps growing while the data wraps: call 4,096 passes number 4,096 with
    // the bytes of sector 0.
    benchmark::DoNotOptimize(qrnIdentifySector(i, 0, area.data() + (i % count) * 512));
    i++;
  }
  state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_IdentifyMixed);
