// Console screen of the Windows build over a recording console: the ANSI
// interpreter behind the print routine, and the drawing of the window
// system straight into the screen buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lib/anchor.h"
#include "lib/wincon.h"
#include "lib/window/ovwindow.h"
#include "tests/lib/ansicases.h"
#include "tests/lib/consink.h"

namespace
{
// Tests the console screen code by putting a recording sink in place of the platform's and reading
// back the cells, cursor, attribute and call log it keeps. The fixture swaps the sink in and
// restores it afterwards, because the sink, the colour count and the recorder are globals that
// outlive a case. A case resets the recorder, sends escape text or a drawing call, then compares
// cells, or the logged calls where the number and size of the writes matter. Attribute mapping and
// the build without a console are tested outside the fixture.
class WinCon : public ::testing::Test
{
protected:
  void SetUp() override
  {
    recCon.reset(80, 25);
    previous_ = ovWinConSetSink(&recSink);
    colors_   = ovwa->colors;
    // Sixteen colours let plain attributes through unchanged; with two, 0x1F would arrive as 0x07
    // and the attribute checks below would fail.
    ovwa->colors = 16;
  }
  void TearDown() override
  {
    ovWinConSetSink(previous_);
    ovwa->colors = colors_;
  }
  const OVWINCONSINK *previous_ = nullptr;
  ULONG               colors_   = 16;
};

TEST_F(WinCon, AnsiSequences)
{
  for (const AnsiCase &c : ansiCases)
  {
    recCon.reset(80, 25, c.attr);
    recCon.curX = c.x;
    recCon.curY = c.y;
    OvWinConAnsiWrite(c.text);
    EXPECT_EQ(recCon.attr, c.attrAfter) << c.name;
    EXPECT_EQ(recCon.curX, c.xAfter) << c.name;
    EXPECT_EQ(recCon.curY, c.yAfter) << c.name;
    // A null text means the case is about cursor and attribute alone. Otherwise the row the cursor
    // ends on is compared from column 0 over the length of the expected text.
    if (c.shown != nullptr)
    {
      std::string want = c.shown;
      EXPECT_EQ(recCon.row(c.yAfter, 0, (int)want.size()), want) << c.name;
    }
  }
}

TEST_F(WinCon, TextTakesTheAttributeInForce)
{
  // Starts grey on blue. Bold yellow keeps the blue background and gives 0x1E; the 0 before 31
  // drops the intensity but not the starting background, so red comes out as 0x14, not 0x04.
  recCon.reset(80, 25, 0x17);
  OvWinConAnsiWrite("\x1b[1;33mX\x1b[0;31mY");
  EXPECT_EQ(recCon.at(0, 0).attr, 0x1E);
  EXPECT_EQ(recCon.at(1, 0).attr, 0x14);
  // Plain text between sequences goes out in one write each.
  recCon.calls.clear();
  OvWinConAnsiWrite("plain text\x1b[0mmore");
  EXPECT_EQ(recCon.calls, (std::vector<std::string>{"write 10", "write 4"}));
}

// The saved cell lives for the whole run: before any save it is (0, 0).
bool restoreBeforeSaveGoesHome()
{
  recCon.curX = 7;
  recCon.curY = 9;
  OvWinConAnsiWrite("\x1b[u");
  return recCon.curX == 0 && recCon.curY == 0;
}

TEST_F(WinCon, RestoreBeforeAnySaveGoesHome)
{
  // Another case in this process may already have saved a cell, so the check needs a process in
  // which no save has happened.
  QRN_IN_FRESH_PROCESS(restoreBeforeSaveGoesHome());
}

TEST_F(WinCon, ClearScreenAndToEndOfLine)
{
  recCon.reset(20, 5, 0x1F);
  // Ten characters leave the cursor at column 10, four steps back make it 6, and the erase blanks
  // columns 6 to 19 without moving the cursor.
  OvWinConAnsiWrite("0123456789\x1b[4D\x1b[K");
  EXPECT_EQ(recCon.row(0), std::string("012345") + std::string(14, ' '));
  EXPECT_EQ(recCon.curX, 6);
  OvWinConAnsiWrite("\x1b[2J");
  EXPECT_EQ(recCon.row(0), std::string(20, ' '));
  EXPECT_EQ(recCon.at(19, 4).attr, 0x1F);
  EXPECT_EQ(recCon.curX, 0);
  EXPECT_EQ(recCon.curY, 0);
}

TEST_F(WinCon, LastCellOfTheScreenIsNeverWritten)
{
  std::string line(80, 'x');
  recCon.curX = 5;
  recCon.curY = 6;
  ovWinScrDrawCharStrCol(24, 0, nullptr, line.c_str(), 0x1F);
  EXPECT_EQ(recCon.row(24), std::string(79, 'x') + " ");
  EXPECT_EQ(recCon.at(0, 24).attr, 0x1F);
  EXPECT_EQ(recCon.curX, 5);        // put back
  EXPECT_EQ(recCon.curY, 6);
  EXPECT_EQ(recCon.attr, 0x1F);     // stays
  // Any other row takes the whole width.
  ovWinScrDrawCharStrCol(23, 0, nullptr, line.c_str(), 0x1F);
  EXPECT_EQ(recCon.row(23), line);
}

TEST_F(WinCon, DrawingIsRelativeToTheVisibleWindow)
{
  recCon.reset(80, 300);
  recCon.winRows = 25;
  recCon.top     = 200;           // scrolled-back buffer
  EXPECT_EQ(ovWinScrRows(), 25);
  // Row 0 on the screen is buffer row 200 here, so row 3 is 203 and the bottom row is 224. The
  // unwritten last cell belongs to the visible window, even though the buffer goes on to row 299.
  ovWinScrDrawCharString(0, 2, nullptr, "top");
  EXPECT_EQ(recCon.row(200, 2, 3), "top");
  ovWinScrSetCursorPos(3, 4);
  EXPECT_EQ(recCon.curY, 203);
  EXPECT_EQ(ovWinScrCursorRow(), 3);
  EXPECT_EQ(ovWinScrCursorCol(), 4);
  std::string line(80, 'y');
  ovWinScrDrawCharStrCol(24, 0, nullptr, line.c_str(), 0x07);
  EXPECT_EQ(recCon.at(79, 224).ch, ' ');
  EXPECT_EQ(recCon.at(78, 224).ch, 'y');
}

TEST_F(WinCon, ClippedCharacterString)
{
  // The clip's right edge is inclusive: text from column 8 puts 'c' at 10 and 'g' at 14, so five
  // characters survive and keep their own columns instead of shifting to the clip's edge.
  OVRECT clip = {10, 0, 14, 24};
  ovWinScrDrawCharString(2, 8, &clip, "abcdefghij");
  EXPECT_EQ(recCon.row(2, 8, 9), "  cdefg  ");
  ovWinScrDrawCharString(2, 20, &clip, "outside");
  EXPECT_EQ(recCon.row(2, 20, 7), std::string(7, ' '));
}

struct MapCase
{
  BYTE  attr;
  ULONG flags;
  ULONG colors;
  BYTE  want;
};

TEST(WinConAttr, CellAttributeMapping)
{
  // Flag 1 inverts (0x07 to 0x70), flag 2 brightens (0x02 to 0x0A), and flag 4 puts a black
  // background on blue (0x03 to 0x13), where blue text turns black (0x01 to 0x10). An attribute
  // that already has a background, 0x20, stays under flag 4.
  const MapCase cases[] = {
    {0x07, 1, 16, 0x70}, {0x7E, 1, 16, 0x81}, {0x1F, 1, 16, 0x60}, {0x1E, 0, 16, 0x1E},
    {0x07, 2, 16, 0x07}, {0x08, 2, 16, 0x07}, {0x02, 2, 16, 0x0A}, {0x01, 4, 16, 0x10},
    {0x20, 4, 16, 0x20}, {0x03, 4, 16, 0x13}, {0x0F, 0, 2, 0x0F},  {0x1F, 0, 2, 0x07},
    {0x4E, 0, 1, 0x07},
  };
  for (const MapCase &c : cases)
  {
    EXPECT_EQ(ovWinConMapAttr(c.attr, c.flags, c.colors), c.want)
      << std::hex << (int)c.attr << " flags " << c.flags << " colors " << std::dec << c.colors;
  }
}

TEST_F(WinCon, CellStringsWrittenAndReadBack)
{
  OVCELL cells[3] = {{'a', 0x07}, {'b', 0x7E}, {'c', 0x1E}};
  ovWinScrDrawCellString(4, 10, nullptr, cells, 3, 0);
  EXPECT_EQ(recCon.calls, (std::vector<std::string>{"writeCells 10,4 3"}));
  EXPECT_EQ(recCon.at(11, 4).attr, 0x7E);
  ovWinScrDrawCellString(5, 10, nullptr, cells, 3, OVW_DRAW_INVERT);
  EXPECT_EQ(recCon.at(10, 5).attr, 0x70);
  EXPECT_EQ(recCon.at(11, 5).attr, 0x81);
  // The inversion is applied to what is written, so reading back gives the mapped attribute and
  // not the one in the caller's cells.
  OVCELL back[3] = {};
  ovWinScrReadCellString(5, 10, back, 3);
  EXPECT_EQ(back[1].ch, 'b');
  EXPECT_EQ(back[1].attr, 0x81);
  // At most one console row of 512 cells per call.
  std::vector<OVCELL> wide(600, OVCELL{'w', 0x07});
  // The screen is made wider than the 600 cells, so that the limit of 512 and not the screen edge
  // cuts the write.
  recCon.reset(700, 5);
  recCon.calls.clear();
  ovWinScrDrawCellString(0, 0, nullptr, wide.data(), 600, 0);
  EXPECT_EQ(recCon.calls, (std::vector<std::string>{"writeCells 0,0 512"}));
}

TEST_F(WinCon, FullWidthRectangleFilledFromColumnZero)
{
  // The width is 82 - 3 + 1 = 80, the whole screen, so three rows go out as one run of 240 cells
  // from column 0. The fill value holds the attribute in its high byte and the character in its
  // low byte. A narrower rectangle needs a pair of calls per row.
  OVRECT full = {3, 2, 82, 4};      // as wide as the screen, left given as 3
  ovWinScrFillRectangle(&full, 0x1FB0);
  EXPECT_EQ(recCon.calls, (std::vector<std::string>{"fillAttr 0,2 240", "fillChar 0,2 240"}));
  EXPECT_EQ(recCon.at(0, 2).ch, 0xB0);
  EXPECT_EQ(recCon.at(79, 4).attr, 0x1F);
  EXPECT_EQ(recCon.at(0, 5).ch, ' ');

  recCon.calls.clear();
  OVRECT part = {2, 1, 5, 2};
  ovWinScrFillRectangle(&part, 0x2041);
  EXPECT_EQ(recCon.calls, (std::vector<std::string>{"fillAttr 2,1 4", "fillChar 2,1 4",
                                                    "fillAttr 2,2 4", "fillChar 2,2 4"}));
  recCon.calls.clear();
  // Right lies left of left, which would give a negative width; nothing may reach the console.
  OVRECT reversed = {5, 1, 2, 2};
  ovWinScrFillRectangle(&reversed, 0x2041);
  EXPECT_TRUE(recCon.calls.empty());
  // Two colours or fewer: grey on black whatever was asked.
  ovwa->colors = 2;
  ovWinScrFillRectangle(&part, 0x4E41);
  EXPECT_EQ(recCon.at(2, 1).attr, 0x07);
}

TEST(WinConNone, WithoutAConsoleNothingHappens)
{
  // The platform sink of a build without a console: queries fail, the
  // fallbacks of the visible size hold.
  EXPECT_EQ(ovWinScrVisibleLines(), 50);
  EXPECT_EQ(ovWinScrVisibleCols(), 80);
  OvWinConAnsiWrite("\x1b[1;33mX");
}
}  // namespace
