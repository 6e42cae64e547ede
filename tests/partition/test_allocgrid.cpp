// The map grid's word-at-a-time bitmap count against the rule it stands
// for, one item at a time: the items in use, the free run, the last item in
// use and the smart-use sum, for bitmaps of long runs, of single bits and
// of every pattern in between, from starts inside a byte and inside a word.
#include "partition/allocgrid.h"

#include "lib/args.h"
#include "store/anchor.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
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

// One map run over 1000 items of which the first 500 are in use: what the
// text, the brief mode and the legend character make of legend, lines and
// closing figures.
namespace
{
struct RunCase
{
  const char *name;
  const char *command;     // the options the map runs under
  const char *param;
  BYTE        brief;
  char        noLegend;
  const char *grades;
  const char *legend;      // NULL: none
  int         lines;       // map lines between the frame lines
  ULN64       perChar;
  BOOL        oneLine;     // characters printed as they come
};

void PrintTo(const RunCase &c, std::ostream *os)
{
  *os << c.name;
}

ULN64 firstHalf(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  ULN64 used = 0;

  for (ULN64 i = first; i <= last; i++)
  {
    if (i < 500)
    {
      qrnMapGridUsed(g, i);
      used++;
    }
    else
    {
      qrnMapGridFree(g, g->itemSectors);
    }
  }
  return used;
}

ULN64 itemLsn(QRNMAPGRID *, ULN64 item)
{
  return item;
}

struct Closing
{
  int    calls = 0;
  USHORT bps   = 0;
  ULN64  allocated = 0;
};

Closing closing;

void footer(QRNMAPGRID *g, USHORT bps)
{
  closing.calls++;
  closing.bps       = bps;
  closing.allocated = g->allocated;
}

int mapLines(const std::string &text)
{
  int    n  = 0;
  size_t at = 0;

  while ((at = text.find("\n0x", at)) != std::string::npos)
  {
    n++;
    at++;
  }
  return n;
}

class MapGridRun : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(MapGridRun, SizesLegendAndClosing)
{
  const RunCase      &c  = GetParam();
  OVA_ELEMENT        *el = nullptr;
  QRNMAPGRID          g  = {};
  QRNMAPRUN           r  = {};
  qrntest::PrintCapture cap;

  ASSERT_EQ(rc_ok, OvaParseCommandString(c.command, FALSE, &el)) << c.command;
  closing = {};
  r       = {.param = c.param, .items = 1000, .itemSectors = 2, .bps = 4096, .brief = c.brief,
             .noLegend = c.noLegend, .grades = c.grades, .footer = footer};
  g       = {.count = firstHalf, .lsnOf = itemLsn};
  qrnMapGridRun(&g, &r);
  (void)OvaDropParsedCommand(FALSE);

  const std::string &out = cap.text();
  size_t             at  = out.find(" = Allocation grade");

  if (c.legend == nullptr)
  {
    EXPECT_EQ(std::string::npos, at) << out;
  }
  else
  {
    ASSERT_NE(std::string::npos, at) << out;
    EXPECT_EQ(0U, out.compare(at + 3, strlen(c.legend), c.legend)) << out;
    EXPECT_NE(std::string::npos, out.find("Size for one line : ")) << out;
  }
  EXPECT_EQ(c.perChar, g.perChar);
  EXPECT_EQ(c.oneLine, g.oneLine);
  EXPECT_EQ(c.lines, mapLines(out)) << out;
  // The figures of the whole map, told in the map's sector size.
  EXPECT_EQ(1, closing.calls);
  EXPECT_EQ(4096, closing.bps);
  EXPECT_EQ(500U, closing.allocated);
}

constexpr char kUsual[] = "Allocation grade, empty to full.";
constexpr char kBoot[]  = "Allocation grade.  f=Free  B=Boot";

INSTANTIATE_TEST_SUITE_P(
  Params, MapGridRun,
  ::testing::Values(
    RunCase{"default", "alloc -c:50", "", QRN_MAPRUN_BRIEF_LEGEND, 0, nullptr, kUsual, 5, 4, FALSE},
    RunCase{"size_per_char", "alloc -c:50", "8", QRN_MAPRUN_BRIEF_LEGEND, 0, nullptr, kUsual, 3, 8, FALSE},
    RunCase{"brief_drops_the_legend", "alloc -c:50", "@", QRN_MAPRUN_BRIEF_LEGEND, 0, nullptr, nullptr, 1, 21, TRUE},
    // With a line count asked, "@" keeps its lines, or prints the same
    // lines as the characters come, or sizes one line from the items.
    RunCase{"brief_with_lines", "alloc -c:50 -l:21", "@", QRN_MAPRUN_BRIEF_LEGEND, 0, nullptr, nullptr, 4, 5, FALSE},
    RunCase{"brief_line_with_lines", "alloc -c:50 -l:21", "@", QRN_MAPRUN_BRIEF_LINE, 0, nullptr, nullptr, 4, 5, TRUE},
    RunCase{"brief_items_with_lines", "alloc -c:50 -l:21", "@", QRN_MAPRUN_BRIEF_ITEMS, 0, nullptr, nullptr, 1, 21, TRUE},
    RunCase{"own_legend_character", "alloc -c:50", "~", QRN_MAPRUN_BRIEF_LEGEND, '~', kBoot, nullptr, 5, 4, FALSE},
    RunCase{"own_grades_and_brief_legend", "alloc -c:50", "@", QRN_MAPRUN_BRIEF_LEGEND, '~', kBoot, kBoot, 1, 21, TRUE}));
}  // namespace
