// APFS object checksum, type table and time text.
#include "fs/apfs/apfs_mode.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// Computes and checks the 64-bit checksum of APFS objects, and turns object types and nanosecond
// times into text. The running sums travel packed in one value, sum2 in the high half and sum1 in
// the low, so a result can be passed back as init; the block check relies on this to join two
// separate ranges. Words 1 and 2 from init 0 give sum1 3 and sum2 4, thus 0x0000000400000003.
ULN64 qrnApfsFletcher64(const ULONG *words, ULONG count, ULN64 init)
{
  ULN64 sum1 = init & 0xFFFFFFFF;
  ULN64 sum2 = init >> 32;

  // The sums are taken modulo 2^32 - 1 only at the end; reducing them
  // every 2^14 words as well gives the same result and keeps sum2 below
  // 2^61 for any length.
  for (ULONG i = 0; i < count;)
  {
    // Comparing count - i keeps i + 0x4000 from wrapping, as it is formed only when it lies below
    // count.
    ULONG end = (count - i > 0x4000) ? i + 0x4000 : count;

    for (; i < end; i++)
    {
      sum1 += words[i];
      sum2 += sum1;
    }
    sum1 %= 0xFFFFFFFF;
    sum2 %= 0xFFFFFFFF;
  }
  return (sum2 << 32) | sum1;
}

BOOL qrnApfsValidBlock(const BYTE *block, ULONG size)
{
  const S_APFS_OBJHDR *h = (const S_APFS_OBJHDR *)block;

  if ((h->checksum == 0) || (h->checksum == ~0ULL) || (size < 16) || (size % 4 != 0))
  {
    return FALSE;
  }
  ULN64 v = qrnApfsFletcher64((const ULONG *)(block + 8), size / 4 - 2, 0);

  // The body is summed first and the stored checksum last, as if it ended the block; a matching
  // checksum brings both sums to 0. A 4096-byte block feeds 1022 words, then 2.
  return qrnApfsFletcher64((const ULONG *)block, 2, v) == 0;
}

struct APFSTYPE
{
  char        letter;
  const char *name;
};

static const APFSTYPE apfsTypes[18] =
{
  {'H', "Unknown block type!"}, {'s', "Container Superblock"}, {'N', "Node"}, {'3', "Unknown purpose x03"},
  {'H', "Unknown block type!"}, {'M', "Spacemanager"}, {'H', "Unknown block type!"}, {'A', "AllocInfoFile"},
  {'H', "Unknown block type!"}, {'H', "Unknown block type!"}, {'H', "Unknown block type!"}, {'B', "B-Tree"},
  {'x', "CheckPoint"}, {'D', "Volume Superblock"}, {'H', "Unknown block type!"}, {'H', "Unknown block type!"},
  {'H', "Unknown block type!"}, {'1', "Unknown purpose x11"},
};

char qrnApfsBlock2SecType(ULONG type)
{
  // The upper 16 bits hold flags, so 0x4000000D looks up entry 13 and gives 'D'.
  type &= 0xFFFF;
  return (type < 18) ? apfsTypes[type].letter : 'H';
}

const char *qrnApfsTypeName(ULONG type)
{
  type &= 0xFFFF;
  return (type < 18) ? apfsTypes[type].name : "Unknown block type!";
}

// The text buffer needs 32 bytes. Decimals are cut, not rounded: 1500000000123456789 with 3
// decimals gives 2017-07-14 02:40:00.123, in UTC. Zero or an unconvertible time shows as hex
// digits.
char *qrnApfsTime2str(ULN64 time, int decimals, char *text)
{
  time_t    seconds = (time_t)(time / 1000000000ULL);
  struct tm tm;

  if ((time != 0) && (gmtime_r(&seconds, &tm) != nullptr))
  {
    strftime(text, 32, "%Y-%m-%d %H:%M:%S", &tm);
  }
  else
  {
    sprintf(text, "-%16.16llx--", (unsigned long long)time);
  }
  if (decimals > 0)
  {
    char nano[16];

    snprintf(nano, sizeof(nano), "%9.9llu", (unsigned long long)(time % 1000000000ULL));
    sprintf(text + strlen(text), ".%.*s", (decimals > 9) ? 9 : decimals, nano);
  }
  return text;
}
