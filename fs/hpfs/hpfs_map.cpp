// The HPFS allocation map: one character per group of sectors from the
// band bitmaps, the free and smart-use figures, and the size the volume
// can shrink to.
#include "fs/hpfs/hpfs_int.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocgrid.h"
#include "partition/allocmap.h"
#include "partition/allocdisp.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <algorithm>
#include <cstring>

namespace
{
// Travels through the grid's ctx pointer and outlives a single count call, so a band spread over
// several calls is loaded and inverted once. The starting band number matches no real band, which
// forces the first load.
struct HPMAP
{
  ULN64 last = 1;           // highest allocated sector outside the band bitmaps
  ULONG band = 0xFFFFFFFF;  // band whose bitmap is in used[]
  BYTE  used[HPFS_BAND_BYTES];  // that bitmap with a set bit in use
};

// One sector through the lookup, as every sector once went.
ULN64 hpMapOne(QRNMAPGRID *g, HPMAP *m, ULN64 s)
{
  // Only 1 counts as in use. Free sectors and those beyond the volume (245) both go into the grid
  // as free.
  if (qrnHpfsAllocated(s, 0, nullptr, nullptr) == 1)
  {
    qrnMapGridUsed(g, s);
    // Band bitmaps are in use but don't raise last; hpMapFooter works out separately whether the
    // final bitmap needs room.
    if (!qrnInBitMapArea((ULONG)s) && (s > m->last))
    {
      m->last = s;
    }
    return 1;
  }
  qrnMapGridFree(g, 1);
  return 0;
}

// Sectors from..to of one band, none of them in its own bitmap, 64 at a time.
ULN64 hpMapRun(QRNMAPGRID *g, HPMAP *m, ULN64 from, ULN64 to)
{
  // An empty run arrives with from one past to, as when the band's bitmap ends exactly at the last
  // sector asked for.
  if (from > to)
  {
    return 0;
  }
  // used[] covers one band, so the start bit is the offset within it: sector 20000 is bit 3616 of
  // band 1.
  ULN64 used = qrnMapGridBitmap(g, m->used, from % HPFS_BAND, to - from + 1, from);

  // lastUsed says something about this run only if the run had a used sector.
  if ((used != 0) && (g->lastUsed > m->last))
  {
    m->last = g->lastUsed;
  }
  return used;
}

// Walks first to last in pieces that never cross a band end and returns how many sectors are in
// use. Whole runs are counted from the inverted bitmap; the sectors of the bitmap itself, and
// everything when the fast path doesn't apply, go through hpMapOne.
ULN64 hpMapCount(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  HPMAP *m     = (HPMAP *)g->ctx;
  ULONG  store = qrntGetDefaultStore();
  ULN64  used  = 0;
  ULN64  count = (hpfs->super != nullptr) ? hpSuper()->Sectors : 0;  // what the lookup answers for
  // The fast path reads bmt and bmc directly, so it needs both buffers.
  BOOL   plain = (qrntAreaD2Part(store, 0) == 0) && (hpfs->bmt != nullptr) && (hpfs->bmc != nullptr);

  for (ULN64 s = first; s <= last;)
  {
    if (!plain || (s >= count))
    {
      used += hpMapOne(g, m, s++);
      continue;
    }
    ULN64 band = s / HPFS_BAND;
    // For 16000 to 40000 the pieces are 16000-16383, 16384-32767 and 32768-40000.
    ULN64 end  = std::min({last, (band + 1) * HPFS_BAND - 1, count - 1});

    if (m->band != band)
    {
      (void)qrnHpfsAllocated(s, 0, nullptr, nullptr);   // loads the band's bitmap, or clears it on a failed read
      for (ULONG i = 0; i < HPFS_BAND_BYTES; i++)
      {
        m->used[i] = (BYTE)~hpfs->bmc[i];                // HPFS sets the bits of free sectors
      }
      // Set once the copy is complete; later pieces of the same band skip the load and the
      // inversion.
      m->band = (ULONG)band;
    }
    ULONG map;

    memcpy(&map, hpfs->bmt + 4 * (size_t)band, 4);
    // Computed in 64 bits, so a damaged table entry near 0xFFFFFFFF doesn't wrap to a small end.
    ULN64 mapEnd = (ULN64)map + HPFS_DIRBLOCK - 1;

    if ((mapEnd < s) || (map > end))
    {
      used += hpMapRun(g, m, s, end);
    }
    else
    {
      // The overlap splits the piece in three. For 16384-32767 with the bitmap at 32764, a run
      // goes up to 32763, four sectors go one by one, and the last run is empty.
      ULN64 inFirst = std::max<ULN64>(s, map);
      ULN64 inLast  = std::min(end, mapEnd);

      used += hpMapRun(g, m, s, inFirst - 1);
      for (ULN64 i = inFirst; i <= inLast; i++)
      {
        used += hpMapOne(g, m, i);
      }
      used += hpMapRun(g, m, inLast + 1, end);
    }
    s = end + 1;
  }
  return used;
}

ULN64 hpMapLsn(QRNMAPGRID *, ULN64 sn)
{
  // One map item is one sector, so the item number already is the LSN.
  return sn;
}

void hpMapFooter(QRNMAPGRID *g, USHORT bps)
{
  const HPMAP *m       = (const HPMAP *)g->ctx;
  ULN64        total   = g->items;
  // last is a sector number counted from 0, so the size that still holds it is one more.
  ULN64        minimum = m->last + 1;

  qrnMapGridSummary(total, g->allocated, bps);
  qrna->lastAllocated = m->last;
  if (hpfs->bmt != nullptr)
  {
    ULONG bitmap;

    // The shift gives the band number: sector 40000 lies in band 2, whose table entry starts at
    // byte 8.
    memcpy(&bitmap, hpfs->bmt + 4 * (size_t)(m->last >> 14), 4);
    // With last at 40000 and that band's bitmap at 49148, the minimum becomes 49152 instead of
    // 40001. A bitmap below last changes nothing.
    if ((m->last < bitmap) && (bitmap < total))
    {
      minimum = (ULN64)bitmap + 4;          // the band's bitmap stays inside the volume
    }
    else if (bitmap >= total)
    {
      OvPrint("WARNING bitmap at : 0x%8.8X is in an invalid position!\n", bitmap);
    }
  }
  qrna->minSize = minimum;
  qrnSz64Bps("Minimum vol. size : ", minimum, bps, " (for  Resizing)\n");
}
}  // namespace

// Needs a loaded superblock. A volume of zero sectors returns rc_ok before the map runs, with
// smartUse cleared.
ULONG qrnHpfsAllocMap(ULN64, ULN64, char *param, void *)
{
  ULN64      total = hpSuper()->Sectors;
  ULN64      size  = qrntGetLogicalSize(qrntGetDefaultStore());
  HPMAP      m;
  // The grid keeps a pointer to the local m, so it is usable only until this function returns.
  QRNMAPGRID g     = {.count = hpMapCount, .lsnOf = hpMapLsn, .ctx = &m};

  ENTER();
  // A damaged sector count far past the end of the area would have every
  // sector beyond it tested one by one: the map ends where the area does.
  if ((size != 0) && (total > size))
  {
    total = size;
  }
  qrna->smartUse = 0;
  if (total == 0)
  {
    RETURN(rc_ok);
  }
  QRNMAPRUN r = {.param = param, .items = total, .itemSectors = 1, .bps = 512, .brief = QRN_MAPRUN_BRIEF_ITEMS,
                 .footer = hpMapFooter};

  qrnMapGridRun(&g, &r);
  RETURN(rc_ok);
}

// The horizontal frame line, long enough for a map line.
static const char hpLine[] =
  "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
  "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
  "\304\304\304\304";

static ULONG hpBitsClear(BYTE b)
{
  // Set bits are free sectors, so the clear ones are counted: 0xF0 gives 4 in use.
  return 8 - (ULONG)__builtin_popcount(b);
}

ULONG qrnHpfsBitCount(ULONG value)
{
  // Only the low byte counts: 0x1FF gives 8, not 9.
  return (ULONG)__builtin_popcount(value & 0xFF);
}

// Reads length bytes of bitmap and prints one character for every perChar bytes, each bit standing
// for perBit sectors. With perBit 1 and perChar 32 a character covers 256 sectors and a 2048-byte
// band bitmap fills one line. Returns 0 when the map can't be made.
ULONG qrnHpfsMapSector(ULONG lsn, ULONG length, ULONG first, ULONG perBit, ULONG perChar, ULONG flags)
{
  constexpr ULONG WIDTH = 64;
  ULONG           maxBytes = QRN_MAP_SECTORS * HPFS_SECTOR;
  ULONG           sectors;

  if (length > maxBytes - HPFS_SECTOR)
  {
    // One sector below the maximum, because the division below adds one: 511 * 512 bytes give 512
    // sectors.
    length = maxBytes - HPFS_SECTOR;          // what one read buffer holds
  }
  sectors = length / HPFS_SECTOR + 1;
  BYTE *buf = (BYTE *)OvAllocMemory(sectors, HPFS_SECTOR);

  // perChar is tested here because it divides below.
  if ((buf == nullptr) || (qrntReadLsn(qrntGetDefaultStore(), lsn, sectors, buf) != rc_ok) || (perChar == 0))
  {
    OvFreeMemory(buf);
    return 0;
  }
  const S_SPARE *spr    = (const S_SPARE *)hpfs->spr;
  ULONG          bandLo = hpSuper()->DirBandStart, bandHi = hpSuper()->DirBandEnd;
  ULONG          charSectors = perBit * perChar * 8;
  ULONG          chars = (length + perChar - 1) / perChar;
  ULONG          used  = 0;

  if (flags & 1)
  {
    OvPrint("Bitmap sector LSN : 0x%8.8X", lsn);
    qrnDec8("   Sectors per char: ", charSectors, "\n");
    OvPrint(" %16.16s = Allocation grade, empty upto fully occupied\n", mapchar);
    if (perBit == 1)
    {
      OvPrint("         %-8.8s = HPFS system sectors\n", "S");
      OvPrint("         %-8.8s = Directory band area\n", "D");
    }
    OvPrint("        %s\332%s\277%s\n", ansi[OV_ANSI_RESET], hpLine, ansi[OV_ANSI_RESET]);
  }
  for (ULONG line = 0; line * WIDTH < chars; line++)
  {
    char  text[WIDTH + 1];
    ULONG n        = std::min<ULONG>(WIDTH, chars - line * WIDTH);
    ULONG lineUsed = 0, lineBits = 0;

    for (ULONG c = 0; c < n; c++)
    {
      ULONG at  = (line * WIDTH + c) * perChar;
      ULONG u   = 0;
      // The last character may cover fewer bytes, and its grade and percentage use only those.
      ULONG top = std::min<ULONG>(at + perChar, length);

      for (ULONG b = at; b < top; b++)
      {
        u += hpBitsClear(buf[b]);
      }
      ULONG start = first + (line * WIDTH + c) * charSectors;
      ULONG end   = start + charSectors;
      // A blank means nothing in use. One used bit of 256 gives grade 0 and takes mapchar[0], 128
      // give grade 4, and all of them grade 8.
      char  ch    = (u == 0) ? ' ' : mapchar[std::min<ULONG>(8, (u * 8) / (8 * (top - at)))];

      // The area letters replace the grade but not the count, and S wins over D. They apply only
      // where a bit is a single sector.
      if ((perBit == 1) && (start < spr->CodePageInfo))
      {
        ch = 'S';
      }
      else if ((perBit == 1) && (end > bandLo) && (start < bandHi))
      {
        ch = 'D';
      }
      text[c]   = ch;
      lineUsed += u;
      lineBits += 8 * (top - at);
    }
    text[n] = 0;
    used += lineUsed;
    ULONG pct = (lineBits != 0) ? (lineUsed * 100 / lineBits) : 0;

    OvPrint("%8.8X%s\263%s%s", first + line * WIDTH * charSectors, ansi[OV_ANSI_RESET], ansi[OV_ANSI_RESET], text);
    if (n == WIDTH)
    {
      OvPrint("%s\263%s%3lu%%\n", ansi[OV_ANSI_RESET], ansi[OV_ANSI_RESET], (unsigned long)pct);
    }
    else
    {
      // n is 1 to 63 here, so the rest of the frame is 62 down to 0 characters long.
      OvPrint("%s\332%.*s\331%s%3lu%%\n", ansi[OV_ANSI_RESET], (int)(WIDTH - n - 1 > WIDTH ? 0 : WIDTH - n - 1),
              hpLine, ansi[OV_ANSI_RESET], (unsigned long)pct);
    }
  }
  if (flags & 2)
  {
    ULONG last = chars % WIDTH;

    // A remainder of 0 means the last line was full, so the closing frame takes the whole width.
    OvPrint("        %s\300%.*s\331%s\n", ansi[OV_ANSI_RESET], (int)((last == 0) ? WIDTH : last), hpLine,
            ansi[OV_ANSI_RESET]);
    qrnSz64Bps("Size 1-line:", (ULN64)WIDTH * charSectors, 512, "");
    if (flags & 1)
    {
      qrnSz64Bps(" Bitmap size:", (ULN64)length * 8 * perBit, 512, "");
      qrnSz64Bps(" Used: ", (ULN64)used * perBit, 512, "");
      OvPrint("        = %3lu%%\n", (unsigned long)((length != 0) ? (ULN64)used * 100 / ((ULN64)length * 8) : 0));
    }
    else
    {
      OvPrint("\n");
    }
  }
  OvFreeMemory(buf);
  return used;
}

void qrnHpfsAllocBitmap(const BYTE *table, ULONG level)
{
  ULONG total  = hpSuper()->Sectors;
  ULONG bands  = (total + HPFS_BAND - 1) / HPFS_BAND;
  ULN64 size   = 0, used = 0;
  ULONG length = HPFS_BAND_BYTES;

  for (ULONG i = 0; (i < bands) && !OvAbort(); i++)
  {
    ULONG lsn;

    memcpy(&lsn, table + 4 * (size_t)i, 4);
    // A zero entry ends the table early; later bands are neither shown nor counted.
    if (lsn == 0)
    {
      break;
    }
    // Only the band where the volume ends can have a shorter bitmap; a result of 0 keeps the full
    // length.
    if (((lsn >> 14) == (total >> 14)) && (hpfsLastBandBytes(total) != 0))
    {
      length = hpfsLastBandBytes(total);
    }
    BOOL  last  = (i + 1 == bands);
    // Clearing the low 14 bits turns a bitmap LSN into the start of its band: 0x7FFC gives 0x4000.
    ULONG first = lsn & 0xFFFFC000;

    if (level > 5)
    {
      OvPrint("\n");
      used += qrnHpfsMapSector(lsn, length, first, 1, 2, 3);
    }
    else
    {
      // One line per band, so the header comes with the first band and the footer with the last.
      // The detailed form above gives each band both, at 16 sectors a character.
      used += qrnHpfsMapSector(lsn, length, first, 1, 32, ((i == 0) ? 1 : 0) | (last ? 2 : 0));
    }
    size += (ULN64)length * 8;
  }
  qrnSz64Bps("Total  size:", size, 512, "  ");
  if (size != 0)
  {
    qrnSz64Bps("Used: ", used, 512, "");
    OvPrint("        = %3lu%%\n", (unsigned long)(used * 100 / size));
  }
  else
  {
    OvPrint("\n");
  }
}

void qrnHpfsReadBitmap(ULONG level)
{
  if (hpfs->bmt != nullptr)
  {
    qrnHpfsAllocBitmap(hpfs->bmt, level);
  }
}
