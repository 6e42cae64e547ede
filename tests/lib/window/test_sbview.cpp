// The output window's scroll buffer: printed text and its colour and
// cursor sequences as cells, scrolling, saving and copying lines, the
// search, and the view's keys, painting, search dialog and hit list on the
// harness desktop.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/anchor.h"
#include "lib/print.h"
#include "lib/window/paint.h"
#include "lib/window/sbview.h"
#include "lib/window/scheme.h"
#include "lib/window/selist.h"
#include "tests/lib/cmdrun.h"
#include "tests/lib/window/popupharness.h"
#include "tests/lib/window/winharness.h"
#include "tests/support/fakeclip.h"
#include "tests/support/testutil.h"

using namespace wintest;

namespace
{
// Width of the connected buffer.
ULONG g_width = 0;

// Text of a logical buffer line up to its first empty cell.
std::string lineText(ULONG line)
{
  // The cells carry no length, so the loop stops at g_width, which must be the width of the
  // connected buffer. A space counts as text and only a cell with ch 0 ends the line. A line
  // without cells gives an empty string.
  const OVCELL *cells = ovwSbLineCells(line);
  std::string   text;
  for (ULONG c = 0; cells != NULL && c < g_width && cells[c].ch != 0; c++)
  {
    text += (char)cells[c].ch;
  }
  return text;
}

// Returns 0xFF for a line without cells, a value that no case here expects. The column is not
// checked, so callers pass one below the width.
BYTE attrAt(ULONG line, ULONG col)
{
  const OVCELL *cells = ovwSbLineCells(line);
  return (cells != NULL) ? cells[col].attr : 0xFF;
}

// "l" and the number.
std::string ell(int n)
{
  char text[16];
  snprintf(text, sizeof(text), "l%d", n);
  return text;
}

// The text goes through "%s", so a percent sign in it is stored as it is and not read as a format.
void out(const std::string &text)
{
  OvPrint("%s", text.c_str());
}

// A buffer of 10 lines of 12 cells, the last 6 the virtual screen (its
// rows are lines 4 to 9), connected for each case.
class SbBuffer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Counted before the buffer is connected, so that TearDown can tell whether disconnecting gave
    // back everything a case allocated.
    blocksBefore_ = ovMemoryBlocksInUse();
    sb_        = OVSCROLLBUF{};
    sb_.vsize  = 6;
    sb_.width  = 12;
    sb_.length = 10;
    // lineText stops at this width, so it has to follow the record before a case reads a line.
    g_width    = sb_.width;
    ASSERT_EQ(ovwInitPrintfSBHook(&sb_), rc_ok);
  }
  void TearDown() override
  {
    // Disconnecting comes before the count, because the cells of the buffer are themselves
    // allocated memory and would show up as a leak.
    ovwTermPrintfSBHook();
    EXPECT_EQ(sb_.cells, nullptr);
    EXPECT_EQ(ovMemoryBlocksInUse(), blocksBefore_) << "memory left allocated";
  }
  // Virtual-screen row as a buffer line.
  static ULONG row(ULONG r) { return 4 + r; }

  OVSCROLLBUF sb_ = {};
  long        blocksBefore_ = 0;
};
}

TEST(SbConnect, RejectsWhatCannotBeConnected)
{
  OVSCROLLBUF shortBuf = {};
  shortBuf.vsize  = 6;
  shortBuf.width  = 10;
  shortBuf.length = 5;
  EXPECT_EQ(ovwInitPrintfSBHook(&shortBuf), 207u) << "length below vsize";

  OVSCROLLBUF first = {};
  first.vsize = 2; first.width = 4; first.length = 4;
  ASSERT_EQ(ovwInitPrintfSBHook(&first), 0u);
  // The copy also takes over the cells pointer of the first record. It is cleared so that the
  // refusal can only come from the connection that exists, and not from the check for cells tested
  // further down.
  OVSCROLLBUF second = first;
  second.cells = NULL;
  EXPECT_EQ(ovwInitPrintfSBHook(&second), 217u) << "one buffer at a time";
  // A successful connection fills in the record: 4 lines less 2 of virtual screen gives 2.
  EXPECT_EQ(first.firstline, 2u);
  EXPECT_EQ(first.markLines, 1u);
  ovwTermPrintfSBHook();
  ovwTermPrintfSBHook();                  // nothing connected: nothing happens

  OVSCROLLBUF used = {};
  used.vsize = 2; used.width = 4; used.length = 4;
  // 4 lines of 4 cells, as the record says. The sizes fit and nothing is connected at this point,
  // so the cells pointer is the one thing left to refuse.
  OVCELL cells[16];
  used.cells = cells;
  EXPECT_EQ(ovwInitPrintfSBHook(&used), 217u) << "a record that has cells already";
}

TEST_F(SbBuffer, PlainTextCarriageReturnAndWidth)
{
  out("AB\rC\n");
  EXPECT_EQ(lineText(row(0)), "ABC") << "the carriage return does not move the cursor";
  // 18 characters for 12 cells: the last 6 are lost, and the line feed still moves to the start of
  // the next row.
  out("0123456789abcdefgh\n");
  EXPECT_EQ(lineText(row(1)), "0123456789ab") << "wrapLines clear: the rest is dropped";
  EXPECT_EQ(lineText(row(2)), "");
  out("x");
  EXPECT_EQ(lineText(row(2)), "x");
  EXPECT_EQ(attrAt(row(2), 0), 0x07);
}

TEST_F(SbBuffer, LineFeedsOnTheLastRowScroll)
{
  // The cursor starts on row 0, so five line feeds bring it to row 5, the last one, and the sixth
  // is the first that must scroll.
  for (int i = 0; i < 5; i++)
  {
    out(ell(i) + "\n");
  }
  EXPECT_EQ(sb_.firstline, 4u) << "five line feeds reach the last row without scrolling";
  out("l5\n");
  EXPECT_EQ(sb_.firstline, 3u);
  EXPECT_EQ(lineText(3), "l0");
  out("l6\nl7\nl8\n");
  EXPECT_EQ(sb_.firstline, 0u);
  EXPECT_EQ(lineText(0), "l0");
  out("l9\n");
  EXPECT_EQ(sb_.firstline, 0u) << "firstline stays at 0";
  EXPECT_EQ(lineText(0), "l1") << "the oldest line is lost";
  EXPECT_EQ(lineText(8), "l9");
  EXPECT_EQ(lineText(9), "");
  // Many more than the ring holds: the order of the lines survives the wrap.
  for (int i = 10; i < 47; i++)
  {
    out(ell(i) + "\n");
  }
  for (ULONG l = 0; l < 9; l++)
  {
    EXPECT_EQ(lineText(l), ell(38 + (int)l));
  }
}

TEST_F(SbBuffer, WrapLinesStartsANewLineOnlyOnTheLastRow)
{
  sb_.wrapLines = TRUE;
  // Cursor positions count from 0, so row 4 is the last but one and row 5, used below, the last.
  out("\x1b[4;0H0123456789abcdefgh");
  EXPECT_EQ(lineText(row(4)), "0123456789ab") << "not the last row: dropped";
  EXPECT_EQ(lineText(row(5)), "");
  EXPECT_EQ(sb_.firstline, 4u);
  // Twelve letters fill row 5 and "mn" is left over. The scroll moves the full row up to row 4,
  // and the rest starts at column 0 of the new last row.
  out("\x1b[5;0HABCDEFGHIJKLmn");
  EXPECT_EQ(sb_.firstline, 3u) << "the last row was full: one scroll";
  EXPECT_EQ(lineText(row(4)), "ABCDEFGHIJKL");
  EXPECT_EQ(lineText(row(5)), "mn");
}

TEST_F(SbBuffer, ColourSequences)
{
  OvSwitchAnsiPalette(16);
  // The low four bits of an attribute are the foreground and the high four the background. Red is
  // 1 in the sequences but 4 in an attribute, so 31;41 gives 0x44. 1 adds 0x08 to the foreground
  // and 5 adds 0x80: 44 gives 0x10, 1;37 gives 0x0F, and with 5 the sum is 0x9F.
  struct Case
  {
    const char *seq;
    BYTE        attr;
  } cases[] = {
    {"\x1b[1;31m", 0x0C},                 // bright red on black
    {"\x1b[1;31m\x1b[0m", 0x07},
    {"\x1b[31;41m", 0x44},
    {"\x1b[1m", 0x0F},
    {"\x1b[0;32m", 0x02},
    {"\x1b[33m\x1b[44m", 0x16},
    {"\x1b[5;44;1;37m", 0x9F},
    {"\x1b[7;36m", 0x03},                 // 7 is ignored
    {"\x1b[1;31;0;32m", 0x02},            // 0 resets the modifiers only
    {"\x1b[31m\x1b[9m", 0x04},            // rejected, the colour stays
    {"\x1b[34;99m", 0x01},                // set before the bad number, it stays
  };
  for (const Case &c : cases)
  {
    // The colour outlives a case, so it is reset first. The clear also puts the cursor back at row
    // 0, column 0.
    out("\x1b[0m\x1b[2J");
    out(std::string(c.seq) + "x");
    // A rejected sequence is stored as text in front of the x. After ESC[9m, four cells, the x is
    // in column 4, so its place is taken from the length of the line.
    std::string shown = lineText(row(0));
    // The + 1 leaves the ESC out of the failure message, so that the terminal showing it does not
    // act on the sequence.
    EXPECT_EQ(shown.back(), 'x') << c.seq + 1;
    EXPECT_EQ(attrAt(row(0), shown.size() - 1), c.attr) << c.seq + 1;
  }
}

TEST_F(SbBuffer, ThePairOfTheColourTable)
{
  OvSwitchAnsiPalette(256);
  // The table is indexed by attribute. With 256 colours its entry is a background and a foreground
  // sequence in one, and printing it must lead back to the same attribute.
  std::string pair = ansi[0x1E];
  ASSERT_EQ(pair.rfind("\x1b[48;5;", 0), 0u);
  out(pair + "x");
  EXPECT_EQ(lineText(row(0)), "x");
  EXPECT_EQ(attrAt(row(0), 0), 0x1E);
  // The sequence is longer than the row. Its first 12 characters, ESC included, end with the 3 of
  // the 38.
  out("\n\x1b[48;5;999;38;5;998mx");
  EXPECT_EQ(lineText(row(1)), "\x1b[48;5;999;3") << "a pair not in the table is text";
  // The palette is a global setting, so the 16 colours are put back for the cases that follow.
  OvSwitchAnsiPalette(16);
}

TEST_F(SbBuffer, RejectedSequencesAreText)
{
  // Several of these differ little from accepted ones: H takes two numbers or none but not one, J
  // is known with 2 and not with 1, and K stands without a number. A rejected sequence must be
  // stored whole, from its ESC on, with no part swallowed.
  const char *cases[] = {
    "\x1b[9m", "\x1b[m", "\x1b[123456A", "\x1b[1;2A", "\x1b[3H", "\x1b[1J", "\x1b[Z", "\x1b[5;K",
    "\x1b[1;2;3;4;5;6;7;8;9;1m",
  };
  for (const char *c : cases)
  {
    out("\x1b[2J");
    out(c);
    // Cut to the 12 cells of a row; the list of ten numbers is longer than that.
    EXPECT_EQ(lineText(row(0)), std::string(c).substr(0, 12)) << c + 1;
  }
  out("\x1b[2J\x1bXy");
  EXPECT_EQ(lineText(row(0)), "\x1bXy") << "ESC without [ is a character";
}

TEST_F(SbBuffer, CursorSequences)
{
  // Rows and columns count from 0. The edges are not treated alike: 3 up from row 2 passes the top
  // and ends on row 5, while 9 down from row 1 stops on row 5 and 9 left from column 2 stops at
  // column 0. The column is kept when moving up or down.
  struct Case
  {
    const char *text;
    ULONG       row;
    ULONG       col;
  } cases[] = {
    {"\x1b[5;2Hx", 5, 2},
    {"\x1b[9;3Hx", 5, 3},                 // beyond the virtual screen: its last row
    {"\x1b[Hx", 0, 0},
    {"\x1b[Ax", 5, 0},                    // up from row 0: the last row
    {"\x1b[2;1H\x1b[Ax", 1, 1},
    {"\x1b[2;1H\x1b[3Ax", 5, 1},
    {"\x1b[1;1H\x1b[3Bx", 4, 1},
    {"\x1b[1;1H\x1b[9Bx", 5, 1},
    {"\x1b[1;1H\x1b[Cx", 1, 2},
    {"\x1b[1;1H\x1b[4Cx", 1, 5},
    {"\x1b[1;5H\x1b[Dx", 1, 4},
    {"\x1b[1;5H\x1b[3Dx", 1, 2},
    {"\x1b[1;2H\x1b[9Dx", 1, 0},
    {"\x1b[3;4H\x1b[s\x1b[H\x1b[ux", 3, 4},
  };
  for (const Case &c : cases)
  {
    // Brings the cursor to row 0, column 0, from where the cases without a position of their own
    // start.
    out("\x1b[2J");
    out(c.text);
    const OVCELL *cells = ovwSbLineCells(row(c.row));
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells[c.col].ch, 'x') << c.text + 1;
  }
  out("\x1b[2J\x1b[1;20Hx");
  for (ULONG l = 0; l < 10; l++)
  {
    EXPECT_EQ(lineText(l), "") << "a column beyond the width stores nothing";
  }
}

TEST_F(SbBuffer, ClearToLineEndAndClearAll)
{
  // Eight letters leave the cursor in column 8, and three to the left is column 5. The clear fills
  // columns 5 to 11 with spaces in the current colour, 0x07 with a blue background, which is 0x17.
  // They are real cells, so lineText returns seven spaces after "abcde".
  out("abcdefgh\x1b[3D\x1b[44m\x1b[K");
  const OVCELL *cells = ovwSbLineCells(row(0));
  EXPECT_EQ(lineText(row(0)), "abcde       ");
  EXPECT_EQ(cells[4].attr, 0x07);
  EXPECT_EQ(cells[5].attr, 0x17);
  EXPECT_EQ(cells[11].attr, 0x17);
  out("z");
  EXPECT_EQ(cells[5].ch, 'z') << "the cursor stays where it was";

  // Seven line feeds scroll twice, so there is text above the virtual screen too. The clear has to
  // empty those lines as well, although firstline still counts them as in use.
  for (int i = 0; i < 7; i++)
  {
    out("line\n");
  }
  ULONG first = sb_.firstline;
  out("\x1b[2Jq");
  EXPECT_EQ(sb_.firstline, first) << "firstline keeps its value";
  EXPECT_EQ(lineText(row(0)), "q");
  for (ULONG l = 0; l < 10; l++)
  {
    if (l != row(0))
    {
      EXPECT_EQ(lineText(l), "") << l;
    }
  }
}

TEST_F(SbBuffer, ScreenOffKeepsTheBufferAsItIs)
{
  out("a\n");
  (void)OvScreenState(1);
  out("hidden\n");
  (void)OvScreenState(0);
  out("b\n");
  EXPECT_EQ(lineText(row(0)), "a");
  // "b" directly below "a" shows that the hidden line feed did not move the cursor either.
  EXPECT_EQ(lineText(row(1)), "b");
}

// --- saving and copying -----------------------------------------------------

TEST(SbSave, NothingConnected)
{
  qrntest::TempDir dir;
  // Not NULL on purpose: the check below then proves that the call itself sets the pointer when
  // there is nothing to copy.
  char            *text = (char *)1;
  EXPECT_EQ(ovwSavePrintfSB(dir.file("s.log").c_str(), 0, TRUE), 0u);
  EXPECT_FALSE(qrntest::run("test -e " + qrntest::shellQuote(dir.file("s.log"))).exitCode == 0);
  EXPECT_EQ(ovwSaveToMemSB(3, 1, &text), 0u);
  EXPECT_EQ(text, nullptr);
}

TEST_F(SbBuffer, SaveToFile)
{
  qrntest::TempDir dir;
  out("one  \ntwo\n\x1b[31mthree\x1b[0m\nfour\n");       // lines 4..7 (and the empty 8, 9)
  struct Case
  {
    ULONG       lines;
    BOOL        fromEnd;
    ULONG       written;
    const char *content;
  } cases[] = {
    {0, TRUE, 6, "one\ntwo\nthree\nfour\n\n\n"},
    {3, TRUE, 3, "four\n\n\n"},
    {3, FALSE, 3, "one\ntwo\nthree\n"},
    {50, TRUE, 6, "one\ntwo\nthree\nfour\n\n\n"},
  };
  for (const Case &c : cases)
  {
    // The same name serves every case, so the exact comparison also shows that a shorter save
    // replaces the longer one before it.
    std::string name = dir.file("out.log");
    EXPECT_EQ(ovwSavePrintfSB(name.c_str(), c.lines, c.fromEnd), c.written) << c.lines;
    EXPECT_EQ(qrntest::readFile(name), c.content) << c.lines;
  }
}

TEST_F(SbBuffer, SaveFailuresAreReported)
{
  qrntest::TempDir dir;
  std::string bad = dir.file("no/such/dir.log");
  EXPECT_EQ(ovwSavePrintfSB(bad.c_str(), 0, TRUE), 0u);
  // The message went into the buffer itself; the last line before the cursor.
  std::string all;
  // The lines are joined so that the check does not depend on the row the message landed on. A row
  // has 12 cells, so only a short piece of the message is looked for.
  for (ULONG l = 0; l < 10; l++)
  {
    all += lineText(l);
  }
  EXPECT_NE(all.find("Destinatio"), std::string::npos) << all;

  out("\x1b[2J");
  for (int i = 0; i < 5; i++)
  {
    out("x\n");
  }
  // This device can be opened, but writing to it fails for lack of space. How many lines are
  // counted before the failure shows is left open; it must not be all 6.
  EXPECT_LT(ovwSavePrintfSB("/dev/full", 0, TRUE), 6u) << "a full disk is not a success";
  all.clear();
  for (ULONG l = 0; l < 10; l++)
  {
    all += lineText(l);
  }
  EXPECT_NE(all.find("Error writi"), std::string::npos) << all;
}

TEST_F(SbBuffer, CopyLastLinesAndTheMark)
{
  for (int i = 1; i <= 9; i++)
  {
    out("line " + std::to_string(i) + "\n");
  }
  // Lines 0..8 hold line 1 .. line 9, 9 is the empty cursor line; 10 in use.
  ASSERT_EQ(sb_.firstline, 0u);
  struct Case
  {
    ULONG       lines;
    ULONG       distance;
    ULONG       copied;
    const char *text;
  } cases[] = {
    {2, 1, 2, "line 8\nline 9\n"},
    {2, 0, 2, "line 6\nline 7\n"},        // distance 0 means 3
    {3, 4, 3, "line 4\nline 5\nline 6\n"},
    {8, 2, 10, "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\n\n"},
  };
  for (const Case &c : cases)
  {
    char *text = NULL;
    EXPECT_EQ(ovwSaveToMemSB(c.lines, c.distance, &text), c.copied) << c.lines << "," << c.distance;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text) << c.lines << "," << c.distance;
    // The copy belongs to the caller. One that is not freed would fail the block count in
    // TearDown.
    OvFreeMemory(text);
  }

  char *text = NULL;
  EXPECT_EQ(ovwSaveToMemMarkedSB(&text), 0u) << "no mark";
  EXPECT_EQ(text, nullptr);
  sb_.markRel   = 1;
  sb_.markCol   = 2;
  sb_.markCols  = 3;
  sb_.markLines = 2;
  EXPECT_EQ(ovwSaveToMemMarkedSB(&text), 2u);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "ne \nne \n") << "the columns of the mark, as they are";
  OvFreeMemory(text);
  // Columns 5 to 13 reach past both the text and the 12 cells of the line; only the digit in
  // column 5 is left.
  sb_.markCol  = 5;
  sb_.markCols = 9;
  EXPECT_EQ(ovwSaveToMemMarkedSB(&text), 2u);
  EXPECT_STREQ(text, "2\n3\n") << "cut at the end of the text";
  OvFreeMemory(text);
}

TEST_F(SbBuffer, TheSaveCommandWritesTheBuffer)
{
  qrntest::TempDir dir;
  out("alpha\nbeta  \ngamma\n");       // lines 4..6 of the 6 in use
  // The command adds ".log" to the name. Without numbers it saves the 6 lines in use; "2 x" gives
  // the first two lines.
  struct Case
  {
    std::string command;
    std::string file;
    std::string content;
  } cases[] = {
    {"scrfile " + dir.file("all"), "all.log", "alpha\nbeta\ngamma\n\n\n\n"},
    {"scrfile " + dir.file("first") + " 2 x", "first.log", "alpha\nbeta\n"},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(runStdCommand(c.command.c_str()), 0u) << c.command;
    EXPECT_EQ(qrntest::readFile(dir.file(c.file)), c.content) << c.command;
    // Restores the three lines, so that the next case saves the same text and not the report.
    out("\x1b[2J\x1b[Halpha\nbeta  \ngamma\n");  // the command's report went in too
  }
  (void)OvaDropParsedCommand(TRUE);     // the program record the commands were parsed under
}

// --- searching ----------------------------------------------------------------

TEST_F(SbBuffer, Search)
{
  // Lines in use 0..5 (firstline 4): rows of the virtual screen.
  out("a disk\nxdisk disk\ndisks\nthe end disk\nDisk Two\n");
  struct Case
  {
    const char *arg;
    BOOL        caseSens;
    BOOL        word;
    BOOL        back;
    ULONG       start;
    long        line;                   // -1: not found
    USHORT      col;
  } cases[] = {
    {"disk", FALSE, TRUE, FALSE, 6, 0, 2},    // from the top when the start is past the end
    {"disk", FALSE, TRUE, FALSE, 0, 3, 8},    // "xdisk disk": only the first occurrence counts
    {"disk", FALSE, TRUE, FALSE, 3, 4, 0},
    {"disk", TRUE, TRUE, FALSE, 3, -1, 0},    // case-sensitive: "Disk" does not match
    {"disk", FALSE, FALSE, FALSE, 0, 1, 1},
    {"disk", FALSE, FALSE, FALSE, 4, -1, 0},  // no wrap-around
    {"disk", FALSE, TRUE, TRUE, 6, 4, 0},     // backward from past the end: the last line
    {"disk", FALSE, TRUE, TRUE, 3, 0, 2},
    {"disk", FALSE, TRUE, TRUE, 0, -1, 0},    // backward from the first line finds nothing
    {"DISKS", FALSE, FALSE, FALSE, 6, 2, 0},
    {"end disk", FALSE, TRUE, FALSE, 6, 3, 4},
    {"", FALSE, FALSE, FALSE, 6, -1, 0},
  };
  for (const Case &c : cases)
  {
    snprintf(sbEntrySearchArgument, sizeof(sbEntrySearchArgument), "%s", c.arg);
    ULONG  line = c.start;
    // A column no case expects, so a hit that does not set it is noticed.
    USHORT col  = 99;
    char  *hit  = ovwSbSearch(c.caseSens, c.word, c.back, &line, &col);
    std::string what = std::string(c.arg) + (c.word ? " word" : "") + (c.back ? " back" : "") +
                       " from " + std::to_string(c.start);
    if (c.line < 0)
    {
      EXPECT_EQ(hit, nullptr) << what;
      continue;
    }
    ASSERT_NE(hit, nullptr) << what;
    EXPECT_EQ(line, (ULONG)c.line) << what;
    EXPECT_EQ(col, c.col) << what;
    EXPECT_EQ(std::string(hit), lineText(sb_.firstline + line)) << "the line in its own case";
  }
  sbEntrySearchArgument[0] = 0;
}

// --- the view on the harness desktop --------------------------------------------

namespace
{
// Screens the reader saw while a dialog waited for input.
std::vector<std::string> &dialogScreens()
{
  static std::vector<std::string> list;
  return list;
}

ULONG screenReader(BOOL echo, OVWINPUTEVENT *event)
{
  std::string all;
  for (int r = 0; r < 25; r++)
  {
    all += screenRow(r) + "\n";
  }
  // The screen is taken before the next key is handed over, so it shows the dialog as it stood
  // when it asked for input.
  dialogScreens().push_back(all);
  return injectedReader(echo, event);
}

class SbView : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    // The desktop has to be known before the output view is created on it.
    ovwa->desktop = desk_;
    view_ = outputView(desk_, sb_);
    ASSERT_NE(view_, (OVWHANDLE)0);
    g_width = sb_.width;
    dialogScreens().clear();
  }
  void TearDown() override
  {
    (void)ovSelDestroy(&sbg_list);
    // The search argument, the two check boxes and the hit list are globals that outlive a case;
    // without this the next one would start with them.
    sbEntrySearchArgument[0] = 0;
    sbCheckList = FALSE;
    sbCheckBack = TRUE;
    ovwa->sbview = 0;
    // The connected record is a member of this fixture and must not stay connected after it is
    // gone.
    ovwTermPrintfSBHook();
    ovwa->desktop = 0;
    Desk::TearDown();
  }
  OVWINDOW *w() { return ovwWindowData(view_); }
  // The key itself travels in mp2, as a value and not as a pointer. The message is sent, so it has
  // been handled when this returns.
  ULONG press(ULONG key) { return ovwSendMsg(view_, WM_CHAR, NULL, (void *)(uintptr_t)key); }
  // The status line of the view (its last client row).
  std::string status() { return screenRow(13); }
  void lines(int from, int to)
  {
    for (int i = from; i <= to; i++)
    {
      OvPrint("line %d\n", i);
    }
  }
  // Runs what the view posted to itself until the queue is empty.
  void settle()
  {
    for (const OVWQMSG &m : queued())
    {
      // Messages for other windows, such as keys passed on to the owner, are left out.
      if (m.hwnd == view_)
      {
        (void)ovwSendMsg(m.hwnd, m.msg, m.mp1, m.mp2);
      }
    }
  }

  qrntest::FakeClipboard clip_;
  OVWHANDLE        desk_ = 0;
  OVWHANDLE        view_ = 0;
  OVSCROLLBUF      sb_   = {};
};
}

TEST_F(SbView, PrintingPaintsThePageWithColours)
{
  w()->sb.colorStyle = 0;
  OvPrint("plain \x1b[1;31mred\x1b[0m\n");
  EXPECT_EQ(w()->sb.top, 40u);
  EXPECT_EQ(screenRow(2).substr(0, 12), "plain red   ");
  // Cells are stored row by row, 80 to a row. Screen row 2 is the first row of the page, and
  // column 6 is the "r" of "red".
  EXPECT_EQ(virtualScreen.cells[2 * 80 + 6].attr, 0x0C);
  EXPECT_EQ(virtualScreen.cells[2 * 80 + 0].attr, 0x07);
  w()->sb.colorStyle = OVW_DRAW_BLUEBG;
  ovwPaintSbView(view_);
  EXPECT_EQ(virtualScreen.cells[2 * 80 + 0].attr, 0x17) << "drawn in the window's colour style";
  w()->sb.colorStyle = 0;
  ovwPaintSbView(view_);
  // A window above the view keeps its cells.
  OVWHANDLE over = window(desk_, 2, 3, 3, 5, VISIBLE);
  ASSERT_NE(over, (OVWHANDLE)0);
  std::string before = screenRow(3);
  OvPrint("0123456789\n");
  // The window covers columns 3 to 7 of this row. The ten digits must show on both sides of it, in
  // their own columns.
  EXPECT_EQ(screenRow(3).substr(0, 3), "012");
  EXPECT_EQ(screenRow(3).substr(3, 5), before.substr(3, 5)) << "covered by the frame";
  EXPECT_EQ(screenRow(3).substr(8, 2), "89");
  (void)ovwDestroyWindow(over);
}

TEST_F(SbView, ScrollKeys)
{
  lines(1, 70);                         // the buffer is full: firstline 0
  ASSERT_EQ(sb_.firstline, 0u);
  ovwSbViewWinProc(view_, WM_USER, NULL, NULL);
  // The page has 11 rows, screen rows 2 to 12, above the status line on row 13. The last top that
  // still fills it is 60 - 11 = 49.
  EXPECT_EQ(w()->sb.maxTop, 60u - 11u);
  w()->sb.top = 30;
  // Starting from 30, a line key moves by 1 and a page key by the 11 rows of the page, to 19 or
  // 41. The Ctrl and Alt forms lead to the same places.
  struct Case
  {
    ULONG key;
    ULONG top;
  } cases[] = {
    {k_UP, 29}, {k_DOWN, 31}, {k_PGUP, 19}, {k_PGDN, 41}, {c_END, 49}, {c_HOME, 0},
    {s_UP, 29}, {a_DOWN, 31}, {c_PGDN, 41}, {a_PGUP, 19},
  };
  for (const Case &c : cases)
  {
    w()->sb.top = 30;
    (void)press(c.key);
    EXPECT_EQ(w()->sb.top, c.top) << ovwKeyDescription(c.key);
  }
  w()->sb.top = 45;
  (void)press(k_PGDN);
  EXPECT_EQ(w()->sb.top, 49u) << "not beyond maxTop";
  w()->sb.top = 3;
  (void)press(k_PGUP);
  EXPECT_EQ(w()->sb.top, 0u) << "not above firstline";
  // The page shows the lines from top.
  w()->sb.top = 10;
  ovwPaintSbView(view_);
  EXPECT_EQ(screenRow(2).substr(0, 8), "line 22 ");

  // Sideways: the buffer is 100 wide, the client 80.
  struct Side
  {
    // The furthest left can go is 100 - 80 = 20. The full stop moves right and the comma left, and
    // both ends hold: 20 stays 20 and 0 stays 0.
    ULONG  key;
    USHORT from;
    USHORT left;
  } sides[] = {
    {k_RIGHT, 0, 1}, {'.', 20, 20}, {k_LEFT, 0, 0}, {',', 5, 4}, {k_END, 0, 20}, {k_HOME, 15, 0},
  };
  for (const Side &s : sides)
  {
    w()->sb.left = s.from;
    (void)press(s.key);
    EXPECT_EQ(w()->sb.left, s.left) << ovwKeyDescription(s.key);
  }
}

TEST_F(SbView, ScrollingOutputMovesAViewThatIsNotFixed)
{
  // 45 lines scroll the buffer but do not fill it: firstline is 14, so the next line feeds still
  // move text to a lower line number.
  lines(1, 45);
  sb_.viewFixed = FALSE;
  w()->sb.top = 20;
  lines(46, 46);
  EXPECT_EQ(w()->sb.top, 19u) << "the view follows its text";
  // With a fixed view top keeps its number and the text moves up beneath it.
  sb_.viewFixed = TRUE;
  lines(47, 47);
  EXPECT_EQ(w()->sb.top, 19u);
}

TEST_F(SbView, OtherKeysGoToTheOwnerAndFocusPostsTheFooter)
{
  (void)queued();
  (void)press('x');
  std::vector<OVWQMSG> q = queued();
  // An unknown key is posted to the desktop with its value unchanged, and the view does nothing
  // else with it.
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].hwnd, desk_);
  EXPECT_EQ(q[0].msg, (ULONG)WM_CHAR);
  EXPECT_EQ((ULONG)(uintptr_t)q[0].mp2, (ULONG)'x');

  (void)ovwSbViewWinProc(view_, WM_SETFOCUS, (void *)1, NULL);
  q = queued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].msg, (ULONG)WM_SETFOOTER);
  EXPECT_STREQ((const char *)q[0].mp1,
               "Use arrow keys to SCROLL Output-window;  Alt+C=Copy2Clip Alt+V=Paste");
  EXPECT_EQ(ovwSbViewWinProc(desk_, WM_CHAR, NULL, NULL), 206u) << "not a scroll-buffer view";
}

TEST_F(SbView, CopyToTheClipboard)
{
  lines(1, 8);                          // lines 40..47, the virtual cursor on row 8
  (void)press(c_C);
  EXPECT_NE(status().find("Copied 20 Output-window lines to the clipboard"), std::string::npos) << status();
  EXPECT_EQ(clip_.text().substr(0, 14), "line 1\nline 2\n");

  (void)press(c_A);
  EXPECT_EQ(sb_.markRel, 0u);
  EXPECT_EQ(sb_.markLines, 8u) << "top equals firstline: up to the cursor row";
  EXPECT_EQ(sb_.markCols, 6u);
  (void)press(a_C);
  EXPECT_NE(status().find("Copied 8 Marked-area lines to the clipboard"), std::string::npos) << status();
  EXPECT_EQ(clip_.text(),
            "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\n");

  // With a single marked line the report counts bytes instead of lines. The line feed on the
  // clipboard is not among the 4.
  sb_.markLines = 1;
  sb_.markCols  = 4;
  (void)press(c_INSERT);
  EXPECT_NE(status().find("Copied 4 Marked-area bytes to the clipboard"), std::string::npos) << status();
  EXPECT_EQ(clip_.text(), "line\n");
  (void)press(a_U);
  EXPECT_EQ(sb_.markCols, 0u);
}

TEST_F(SbView, TheCopyCommandTakesTheLastLines)
{
  lines(1, 30);                         // line 30 is buffer line 58, the cursor on 59
  EXPECT_EQ(runStdCommand("cc 3 1"), 0u);
  EXPECT_EQ(clip_.text(), "line 28\nline 29\nline 30\n");
  EXPECT_EQ(lineText(58), "Copied 3 lines to the clipboard ...");
  (void)OvaDropParsedCommand(TRUE);
}

TEST_F(SbView, MarkPageSkipsRulersAndPaintsTheMark)
{
  lines(1, 15);
  OvPrint("%s\n", std::string(75, '_').c_str());
  lines(16, 40);                        // the page from line 30 shows line 13 .. line 22
  w()->sb.top = 30;
  (void)press(c_A);
  // 41 lines were printed. 19 line feeds reach the last row and the other 22 scroll, so firstline
  // is 40 - 22 = 18 and markRel is 12.
  EXPECT_EQ(sb_.markRel, 30u - sb_.firstline);
  EXPECT_EQ(sb_.markLines, 11u);
  EXPECT_EQ(sb_.markCols, 7u) << "the ruler line does not count";
  ovwPaintSbView(view_);
  EXPECT_EQ(virtualScreen.cells[2 * 80 + 0].attr, ovwRoleAttr(67));
  EXPECT_EQ(virtualScreen.cells[2 * 80 + 6].attr, ovwRoleAttr(67));
  EXPECT_NE(virtualScreen.cells[2 * 80 + 7].attr, ovwRoleAttr(67));
}

TEST_F(SbView, SearchHitAndNotFound)
{
  lines(1, 59);
  OvPrint("the disk\n");
  lines(61, 70);
  snprintf(sbEntrySearchArgument, sizeof(sbEntrySearchArgument), "disk");
  sbCheckBack = FALSE;
  w()->sb.top = 0;
  (void)ovwSendMsg(view_, WM_PERFORM_SEARCH, NULL, NULL);
  // The hit is buffer line 48, out of the page: shown 3 rows down.
  EXPECT_EQ(sb_.markCols, 4u);
  EXPECT_EQ(sb_.markCol, 4u);
  EXPECT_EQ(sb_.markLines, 1u);
  EXPECT_EQ(lineText(sb_.firstline + sb_.markRel), "the disk");
  EXPECT_EQ(w()->sb.top, 45u);

  snprintf(sbEntrySearchArgument, sizeof(sbEntrySearchArgument), "x");
  (void)ovwSendMsg(view_, WM_PERFORM_SEARCH, NULL, NULL);
  EXPECT_NE(status().find(" Search argument 'x' not found. "), std::string::npos) << status();
}

TEST_F(SbView, SearchAgainContinuesFromTheMark)
{
  // Three hits, all on the first page.
  lines(1, 3);
  OvPrint("disk one\n");
  lines(5, 5);
  OvPrint("disk two\n");
  lines(7, 7);
  OvPrint("disk three\n");
  lines(9, 20);
  snprintf(sbEntrySearchArgument, sizeof(sbEntrySearchArgument), "disk");
  w()->sb.top = sb_.firstline;
  sbCheckBack = FALSE;
  (void)ovwSendMsg(view_, WM_PERFORM_SEARCH, NULL, NULL);
  ASSERT_EQ(lineText(sb_.firstline + sb_.markRel), "disk one");
  struct Case
  {
    ULONG       key;
    const char *line;                   // the marked line after the key
  } cases[] = {
    {'n', "disk two"}, {'n', "disk three"}, {'b', "disk two"}, {'b', "disk one"}, {'f', "disk two"},
  };
  for (const Case &c : cases)
  {
    (void)press(c.key);
    // The key only posts the search, so the mark moves when the posted message is delivered here.
    settle();
    ASSERT_NE(sb_.markCols, 0) << ovwKeyDescription(c.key) << " " << c.line;
    EXPECT_EQ(lineText(sb_.firstline + sb_.markRel), c.line) << ovwKeyDescription(c.key);
  }
}

TEST_F(SbView, FindKeyOpensTheSearchDialog)
{
  lines(1, 3);
  OvPrint("a disk here\n");
  ovwSetInputReader(screenReader, injectedKbhit);
  // The keys must be waiting before the dialog opens, because the press below returns only when
  // the dialog is closed.
  for (ULONG k : {(ULONG)'d', (ULONG)'i', (ULONG)'s', (ULONG)'k', (ULONG)k_ENTER})
  {
    key(k);
  }
  (void)queued();
  (void)press(k_F7);
  ASSERT_FALSE(dialogScreens().empty());
  EXPECT_NE(dialogScreens()[0].find(" Specify OUTPUT search string and options "), std::string::npos)
    << dialogScreens()[0];
  EXPECT_NE(dialogScreens()[0].find("Match on whole-word only"), std::string::npos);
  EXPECT_STREQ(sbEntrySearchArgument, "disk");
  std::vector<OVWQMSG> q = queued();
  bool searched = false;
  for (const OVWQMSG &m : q)
  {
    searched = searched || (m.hwnd == view_ && m.msg == WM_PERFORM_SEARCH);
  }
  EXPECT_TRUE(searched);

  // An empty argument: the message, then the dialog again, cancelled.
  dialogScreens().clear();
  // One Enter confirms the empty field, the next closes the message, and Escape then leaves the
  // dialog that came back.
  sbEntrySearchArgument[0] = 0;
  key(k_ENTER);
  key(k_ENTER);
  key(k_ESCAPE);
  (void)press(k_F7);
  bool told = false;
  for (const std::string &s : dialogScreens())
  {
    told = told || s.find(" SEARCH: missing argument ") != std::string::npos;
  }
  EXPECT_TRUE(told);
  EXPECT_TRUE(queued().empty()) << "cancelled: no search";
}

TEST_F(SbView, HitListAndF8)
{
  for (int i = 0; i < 12; i++)
  {
    // i = 0, 3, 6 and 9 give four hits. The fifth is the line of dashes printed after the loop,
    // with "disk" in column 46.
    OvPrint(i % 3 == 0 ? "%d disk found\n" : "%d nothing\n", i);
  }
  OvPrint("%s disk\n", std::string(45, '-').c_str());
  snprintf(sbEntrySearchArgument, sizeof(sbEntrySearchArgument), "disk");
  (void)queued();
  (void)ovwSendMsg(view_, WM_PERFORM_GREP, NULL, NULL);
  ASSERT_NE(sbg_list, nullptr);
  ASSERT_EQ(sbg_list->count, 5u);
  // The items are numbered from 100. helpid holds the column of the hit: 2 in "3 disk found". The
  // text starts with the line number, counted from firstline, and the description with line and
  // column.
  EXPECT_EQ(sbg_list->items[0]->value, 100u);
  EXPECT_EQ(sbg_list->items[1]->value, 101u);
  EXPECT_EQ(sbg_list->items[1]->helpid, 2u);
  EXPECT_EQ(std::string(sbg_list->items[1]->text).substr(0, 16), "3     : 3 disk f");
  EXPECT_EQ(std::string(sbg_list->items[4]->text).substr(0, 13), "12    : ...--") << "hit column above 39";
  EXPECT_EQ(std::string(sbg_list->items[1]->desc).substr(0, 17), "00000003 002 3 di");

  std::vector<OVWQMSG> q = queued();
  ASSERT_EQ(q.size(), 1u);
  // The list is not opened by the search itself. The view posts F8 to itself, and the case
  // delivers that message once the keys are ready.
  EXPECT_EQ((ULONG)(uintptr_t)q[0].mp2, (ULONG)k_F8);
  ovwSetInputReader(popupTitleReader, injectedKbhit);
  popupTitle().clear();
  key(k_DOWN);                       // from the first hit to the second, value 101
  key(k_ENTER);
  (void)ovwSendMsg(view_, WM_CHAR, q[0].mp1, q[0].mp2);
  EXPECT_EQ(popupTitle(), " 5 search hits, select with <F8> to view in context ");
  EXPECT_EQ(sb_.markRel, 3u);
  EXPECT_EQ(sb_.markCol, 2u);
  // The second hit has index 1, and the index kept is the one after it, where the next F8 opens
  // the list.
  EXPECT_EQ(sbg_index, 2u);
  key(k_DOWN);                       // the list opens on hit 2: two down is the last
  key(k_DOWN);
  key(k_ENTER);
  (void)press(k_F8);
  EXPECT_EQ(sb_.markRel, 12u) << "the last hit is shown";
  EXPECT_EQ(sbg_index, 0u) << "after the last hit the first";
  popupTitle().clear();
  key(k_ESCAPE);
  (void)press(k_F8);
  EXPECT_EQ(popupTitle(), " 5 search hits, select with <F8> to view in context ");
  EXPECT_EQ(sb_.markRel, 12u) << "a cancelled list leaves the mark";
  (void)queued();

  snprintf(sbEntrySearchArgument, sizeof(sbEntrySearchArgument), "nowhere");
  (void)ovwSendMsg(view_, WM_PERFORM_GREP, NULL, NULL);
  // A search without hits also removes the list of the search before it.
  EXPECT_EQ(sbg_list, nullptr);
  EXPECT_NE(status().find(" Search argument 'nowhere' not found. "), std::string::npos) << status();
}

TEST_F(SbView, HitListIsCapped)
{
  // The larger buffer can only be connected after the old one is released. Resetting the record
  // also cleared its link to the view, which is set again below.
  ovwTermPrintfSBHook();
  sb_           = OVSCROLLBUF{};
  sb_.vsize     = 20;
  sb_.width     = 100;
  sb_.length    = 1200;
  sb_.viewFixed = TRUE;
  ASSERT_EQ(ovwInitPrintfSBHook(&sb_), rc_ok);
  sb_.view        = view_;
  w()->sb.top     = sb_.firstline;
  // All 1,100 lines fit into the 1,200, so the limit on the list and not the buffer decides the
  // count. "hit" occurs twice in a line, which would show if occurrences were counted.
  for (int i = 0; i < 1100; i++)
  {
    OvPrint("hit %d hit\n", i);
  }
  snprintf(sbEntrySearchArgument, sizeof(sbEntrySearchArgument), "hit");
  (void)ovwSendMsg(view_, WM_PERFORM_GREP, NULL, NULL);
  ASSERT_NE(sbg_list, nullptr);
  EXPECT_EQ(sbg_list->count, 1024u) << "one hit per line, at most 1,024";
  (void)queued();
}

TEST_F(SbView, FindRequestsFromOutside)
{
  lines(1, 5);
  // A mark left from earlier, to show that a request removes it.
  sb_.markCols = 3;
  (void)queued();
  // 2 posts the search and 5 the hit list. 3 and 4 post F7, the key of the search dialog, and 4
  // also sets its list check box.
  struct Case
  {
    ULONG request;
    ULONG msg;
    BOOL  list;
  } cases[] = {
    {2, WM_PERFORM_SEARCH, FALSE}, {3, WM_CHAR, FALSE}, {4, WM_CHAR, TRUE}, {5, WM_PERFORM_GREP, FALSE},
  };
  for (const Case &c : cases)
  {
    // Both boxes are cleared for each case, so a value found afterwards was set by that request.
    sbCheckList = FALSE;
    sbCheckBack = FALSE;
    EXPECT_EQ(ovwSbViewFindRequest(c.request, "line 3"), 0u);
    EXPECT_EQ(sb_.markCols, 0u);
    EXPECT_STREQ(sbEntrySearchArgument, "line 3");
    std::vector<OVWQMSG> q = queued();
    ASSERT_EQ(q.size(), 1u) << c.request;
    EXPECT_EQ(q[0].hwnd, view_);
    EXPECT_EQ(q[0].msg, c.msg) << c.request;
    if (c.msg == WM_CHAR)
    {
      EXPECT_EQ((ULONG)(uintptr_t)q[0].mp2, (ULONG)k_F7);
      EXPECT_EQ(sbCheckList, c.list);
    }
    if (c.request != 5)
    {
      EXPECT_TRUE(sbCheckBack) << c.request;
    }
  }
}
