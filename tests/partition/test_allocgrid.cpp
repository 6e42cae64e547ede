// The map grid's word-at-a-time bitmap count against the rule it stands
// for, one item at a time: the items in use, the free run, the last item in
// use and the smart-use sum, for bitmaps of long runs, of single bits and
// of every pattern in between, from starts inside a byte and inside a word.
#include "partition/allocgrid.h"

#include "store/anchor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
struct Outcome
{
  ULN64 used, freeRun, lastUsed, smartUse;
  BOOL  anyUsed;

  bool operator==(const Outcome &o) const
  {
    return (used == o.used) && (freeRun == o.freeRun) && (lastUsed == o.lastUsed) && (smartUse == o.smartUse) &&
           (anyUsed == o.anyUsed);
  }
};

QRNMAPGRID grid(ULN64 itemSectors, ULN64 buffer, ULN64 freeRun)
{
  QRNMAPGRID g  = {};
  g.itemSectors = itemSectors;
  g.buffer      = buffer;
  g.freeRun     = freeRun;
  return g;
}

Outcome outcome(const QRNMAPGRID &g, ULN64 used)
{
  return {used, g.freeRun, g.lastUsed, qrna->smartUse, g.anyUsed};
}

Outcome oneByOne(const std::vector<BYTE> &map, ULN64 bit, ULN64 count, ULN64 item, ULN64 itemSectors, ULN64 buffer,
                 ULN64 freeRun)
{
  QRNMAPGRID g    = grid(itemSectors, buffer, freeRun);
  ULN64      used = 0;

  qrna->smartUse = 0;
  for (ULN64 i = 0; i < count; i++)
  {
    ULN64 b = bit + i;

    if ((map[b / 8] >> (b % 8)) & 1)
    {
      qrnMapGridUsed(&g, item + i);
      used++;
    }
    else
    {
      qrnMapGridFree(&g, itemSectors);
    }
  }
  return outcome(g, used);
}

Outcome byWords(const std::vector<BYTE> &map, ULN64 bit, ULN64 count, ULN64 item, ULN64 itemSectors, ULN64 buffer,
                ULN64 freeRun)
{
  QRNMAPGRID g = grid(itemSectors, buffer, freeRun);

  qrna->smartUse = 0;
  ULN64 used     = qrnMapGridBitmap(&g, map.data(), bit, count, item);
  return outcome(g, used);
}
}  // namespace

TEST(MapGridBitmap, CountsAsTheItemRuleDoes)
{
  std::mt19937 rng(67);
  // run length scale: single bits, short runs, runs longer than a word
  const unsigned scales[] = {1, 3, 40, 300, 5000};

  for (unsigned scale : scales)
  {
    for (int round = 0; round < 40; round++)
    {
      std::vector<BYTE> map(2048);
      ULN64             bits = map.size() * 8;
      bool              set  = (rng() & 1) != 0;

      for (ULN64 b = 0; b < bits;)
      {
        ULN64 run = 1 + rng() % scale;

        for (ULN64 i = 0; (i < run) && (b < bits); i++, b++)
        {
          if (set)
          {
            map[b / 8] |= (BYTE)(1u << (b % 8));
          }
        }
        set = !set;
      }
      ULN64 bit         = rng() % 200;
      ULN64 count       = rng() % (bits - bit + 1);
      ULN64 itemSectors = 1 + rng() % 16;
      ULN64 buffer      = (round % 5 == 0) ? 0 : 1 + rng() % 4096;
      ULN64 freeRun     = rng() % 3000;
      ULN64 item        = 1000 + rng() % 100;

      SCOPED_TRACE(testing::Message() << "scale " << scale << " bit " << bit << " count " << count);
      EXPECT_EQ(byWords(map, bit, count, item, itemSectors, buffer, freeRun),
                oneByOne(map, bit, count, item, itemSectors, buffer, freeRun));
    }
  }
}

TEST(MapGridBitmap, AllSetAllClearAndNothing)
{
  std::vector<BYTE> full(64, 0xFF), empty(64, 0);

  for (ULN64 bit : {0u, 1u, 7u, 63u, 64u, 65u})
  {
    for (ULN64 count : {0u, 1u, 63u, 64u, 65u, 300u})
    {
      EXPECT_EQ(byWords(full, bit, count, 5, 8, 64, 1000), oneByOne(full, bit, count, 5, 8, 64, 1000));
      EXPECT_EQ(byWords(empty, bit, count, 5, 8, 64, 1000), oneByOne(empty, bit, count, 5, 8, 64, 1000));
    }
  }
}
