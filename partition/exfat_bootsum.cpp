// The boot-region checksum of exFAT.
#include "partition/exfat_bootsum.h"

#include "partition/diskinfo.h"     // QRN_LE32

namespace
{
BOOL validShift(BYTE shift)
{
  return (shift >= 9) && (shift <= 12);
}
}

ULONG qrnEfatBootCheckSum(const BYTE *region, ULONG size)
{
  // Region byte 108 is the sector-size shift; 11 sectors at shift 9 give 5632 bytes, so the
  // checksum sector itself stays out of the sum. A shift outside 9..12 falls back to a limit of
  // 65536 bytes.
  ULONG cap = (size > 108) && validShift(region[108]) ? 11U << region[108] : 65536U;
  ULONG sum = 0;

  if (size > cap)
  {
    size = cap;
  }
  for (ULONG i = 0; i < size; i++)
  {
    if ((i == 106) || (i == 107) || (i == 112))
    {
      continue;
    }
    sum = ((sum >> 1) | (sum << 31)) + region[i];
  }
  return sum;
}

ULONG qrnEfatStoredChecksum(const BYTE *region, ULONG size)
{
  ULONG       bps;
  const BYTE *sum;
  ULONG       first;

  if ((size <= 108) || !validShift(region[108]))
  {
    return 0;
  }
  bps = 1U << region[108];
  if (size < QRNEX_REGION * bps)
  {
    return 0;
  }
  sum   = region + QRNEX_SUMSECTOR * bps;
  first = *(const QRN_LE32 *)sum;
  for (ULONG at = 4; at < bps; at += 4)
  {
    // A checksum sector repeats one 32-bit value throughout, so a single differing word makes the
    // result 0.
    if (*(const QRN_LE32 *)(sum + at) != first)
    {
      return 0;
    }
  }
  return first;
}
