// Allocation-display and alignment helpers.
#include "partition/allocdisp.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "partition/diskinfo.h"
#include "partition/snnumber.h"             // qrnGetSymbolicSize
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Rows of the screen that an allocation map may fill: what is left beside
// the headings and the status line, at least one.
static LLONG adMapRows(LLONG rows)
{
  LLONG usable = rows - 16;
  return (usable < 1) ? 1 : usable;
}

// The first row whose limit the margin exceeds wins, so the rows must stay in descending order.
// The comparison is strict: a margin of 100 keeps the starting 64 characters, 101 gives 80 and 140
// gives 112.
ULONG qrnAllocCharsPerLine(char option)
{
  static const ULONG steps[][2] =
  {
    {724, 704}, {660, 640}, {596, 576}, {532, 512}, {468, 448}, {404, 384},
    {340, 320}, {276, 256}, {212, 192}, {180, 160}, {156, 128}, {132, 112},
    {116, 96},  {100, 80},
  };
  ULONG margin = qrnGetDisplayMargin();
  ULONG chars  = 64;
  ULN64 value;

  ENTER();
  for (const auto &step : steps)
  {
    if (margin > step[0])
    {
      chars = step[1];
      break;
    }
  }
  value = OvaOptionNum(OVA_SEL_CURRENT, (BYTE)option, NULL, chars);
  // The width taken from the margin is just the option's default; a value outside 1 to 750 becomes
  // 64, not that width.
  if ((value < 1) || (value > 750))
  {
    value = 64;
  }
  RETURN((ULONG)value);
}

// A given option outranks param. After that the first character of param decides: '@' spreads the
// items over one line, an empty param over the screen's rows, a hex digit reads a size, and any
// other character picks a power-of-two scale.
ULONG qrnAllocItemsPerChar(char option, const char *param, ULONG items, ULONG chars)
{
  OVA_OPTION *opt   = OvaGetOption(OVA_SEL_CURRENT, (BYTE)option);
  LLONG       lines = adMapRows(qrna->displayLines);
  ULN64       result;

  ENTER();
  if (chars == 0)
  {
    chars = 1;
  }
  if ((opt != NULL) && (opt->type != OVA_NOT_GIVEN))
  {
    lines  = adMapRows((LLONG)OvaOptionNum(OVA_SEL_CURRENT, (BYTE)option, NULL,
                                           (ULN64)(LLONG)qrna->displayLines - 16));
    result = items / ((ULN64)chars * (ULN64)lines) + 1;
  }
  else if ((param != NULL) && (param[0] == '@'))
  {
    result = items / chars + 1;
  }
  else if ((param == NULL) || (param[0] == 0))
  {
    // Adding 1 after the division makes the map fit: 1000000 items, 64 characters and 34 rows give
    // 459 + 1 = 460, and 460 * 2176 covers them all.
    result = items / ((ULN64)chars * (ULN64)lines) + 1;
  }
  else if (isxdigit((unsigned char)param[0]))
  {
    result = qrnGetSymbolicSize(param, 0, qrntGetDefaultStore(), 0);
  }
  else
  {
    ULN64 power = 1;
    ULONG shift;

    // Stops at the first power of two above items. For 1000000 items that is 1048576, so '+' gives
    // 256 items per character and '$' gives 16.
    while ((power <= items) && (power < (1ULL << 32)))
    {
      power <<= 1;
    }
    switch (param[0])
    {
      case '$': shift = 16; break;
      case '*': shift = 14; break;
      case '+': shift = 12; break;
      case '~': shift = 8;  break;
      default:  shift = 10; break;
    }
    result = power >> shift;
  }
  if (result == 0)
  {
    result = 1;
  }
  RETURN((result > 0xFFFFFFFFULL) ? 0xFFFFFFFFUL : (ULONG)result);
}

ULONG qrnAllocationReliability(ULN64 total, ULN64 failing)
{
  ULN64 percent;

  ENTER();
  if ((total == 0) || (failing == 0))
  {
    RETURN(100);
  }
  if (failing >= total)
  {
    RETURN(0);
  }
  // Done in two steps so that huge totals do not overflow the product.
  percent = ((total - failing) > (~0ULL / 100)) ? (total - failing) / (total / 100)
                                                 : (total - failing) * 100 / total;
  // Rounding down must not report a partly good file as lost: 999 failing of 1000 computes to 0
  // and returns 1.
  RETURN((percent == 0) ? 1 : (ULONG)percent);
}

char *qrnDriveDescription(char *buffer)
{
  ULONG      store = qrntGetDefaultStore();
  QRNFSINFO *fsi   = &sti[store].Fsi;
  char       line[512];
  char       name[40] = "????";
  char       padded[48];
  size_t     length;

  ENTER();
  qrntStoreDescription1(store, line);
  length = strlen(line);
  snprintf(buffer, 512, "%s", (length > 10) ? line + 10 : "");
  if ((buffer[0] == 'P') && (fsi->p != NULL))
  {
    snprintf(name, sizeof(name), "%s", fsi->p->fsform);
  }
  else if ((buffer[0] == 'V') && (strcmp(fsi->drive, "--") != 0))
  {
    char fsname[32] = "";

    if (OvFsType(fsi->drive, fsname, NULL))
    {
      snprintf(name, sizeof(name), "%s", fsname);
    }
  }
  snprintf(padded, sizeof(padded), "%s      ", name);
  length = strlen(buffer);
  // Columns 24 to 29 must exist before the name is copied over them. The copy writes no
  // terminator, so a longer description keeps its tail.
  if (length < 30)
  {
    memset(buffer + length, ' ', 30 - length);
    buffer[30] = 0;
  }
  memcpy(buffer + 24, padded, 6);
  RETPTR(buffer);
}

ULONG qrnUlMapBitCount(const ULONG *map, ULONG words)
{
  ULONG count = 0;

  ENTER();
  for (ULONG i = 0; i < words; i++)
  {
    count += (ULONG)__builtin_popcount(map[i]);
  }
  RETURN(count);
}

ULONG qrnAlignmentSectors(char style, const QRNPARTINFO *p)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  cylsize;
  USHORT bps;

  ENTER();
  if (p != NULL)
  {
    cylsize = p->cylsize;
    bps     = p->bpsector;
  }
  else
  {
    cylsize = qrntGeoHeads(store) * qrntGeoSectors(store);
    bps     = qrntGetSectorSize(store);
  }
  if (bps == 0)
  {
    bps = 512;
  }
  // Setting 1 means cylinders for both styles, 0 means cylinders except for GPT, and other values
  // mean 1 MiB, which is 2048 sectors of 512 bytes or 256 of 4096.
  if ((qrna->alignment != 1) && !((qrna->alignment == 0) && (style != 'G')))
  {
    RETURN(1048576 / bps);
  }
  RETURN(cylsize);
}

ULONG qrnDefaultGapSectors(char style, const QRNPARTINFO *p)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  track = (p != NULL) ? p->geosect : qrntGeoSectors(store);

  ENTER();
  switch (qrna->alignment)
  {
    case 1:
      RETURN(track);
    case 0:
      RETURN((style == 'G') ? 1 : track);
    default:
      // From 2 to 64 the setting is itself the gap in sectors; from 65 on it just selects the
      // alignment unit.
      if (qrna->alignment < 65)
      {
        RETURN(qrna->alignment);
      }
      // a logical one whole unit after its EBR, as sfdisk puts it; the
      // primaries are moved to the unit by the position parser
      RETURN(qrnAlignmentSectors(style, p));
  }
}
