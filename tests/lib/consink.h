// A recording console for the console-screen and console-input tests: a
// cell grid with cursor and attribute that the console calls act on, and a
// list of the calls made.  Built into the Linux tests and, unchanged, into
// the Windows tests that run under wine.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "lib/coninput.h"
#include "lib/wincon.h"

struct RecordingConsole
{
  int cols = 80, rows = 25;
  int left = 0, top = 0;              // visible window inside the buffer
  int winCols = 80, winRows = 25;
  int curX = 0, curY = 0;
  USHORT attr = 0x07;
  std::vector<OVCELL> cells;
  std::vector<std::string> calls;     // "fillChar 0,3 240", "write 5", ...

  void reset(int c, int r, USHORT a = 0x07)
  {
    cols = winCols = c;
    rows = winRows = r;
    left = top = curX = curY = 0;
    attr = a;
    cells.assign((size_t)(c * r), OVCELL{' ', 0x07});
    calls.clear();
  }
  OVCELL &at(int x, int y) { return cells[(size_t)(y * cols + x)]; }
  std::string row(int y, int x = 0, int n = -1)
  {
    std::string s;
    for (int i = x; i < cols && (n < 0 || i < x + n); i++)
    {
      s += (char)at(i, y).ch;
    }
    return s;
  }
  void put(char ch)
  {
    if (ch == '\n')
    {
      curX = 0;
      curY = (curY + 1 < rows) ? curY + 1 : curY;
      return;
    }
    if (ch == '\r')
    {
      curX = 0;
      return;
    }
    at(curX, curY) = OVCELL{(BYTE)ch, (BYTE)attr};
    if (++curX == cols)
    {
      curX = 0;
      curY = (curY + 1 < rows) ? curY + 1 : curY;
    }
  }
};

inline RecordingConsole recCon;

inline const OVWINCONSINK recSink = {
  [](OVWINCONINFO *i) -> BOOL {
    RecordingConsole &c = recCon;
    *i = {(int16_t)c.cols, (int16_t)c.rows, (int16_t)c.curX, (int16_t)c.curY, c.attr,
          (int16_t)c.left, (int16_t)c.top, (int16_t)(c.left + c.winCols - 1),
          (int16_t)(c.top + c.winRows - 1), (int16_t)c.winCols, (int16_t)c.winRows};
    return TRUE;
  },
  [](int16_t x, int16_t y) { recCon.curX = x; recCon.curY = y; },
  [](USHORT a) { recCon.attr = a; },
  [](const char *t, ULONG n) {
    recCon.calls.push_back("write " + std::to_string(n));
    for (ULONG i = 0; i < n; i++)
    {
      recCon.put(t[i]);
    }
  },
  [](int16_t x, int16_t y, const char *t, ULONG n) {
    recCon.calls.push_back("writeChars " + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(n));
    for (ULONG i = 0; i < n && x + (int)i < recCon.cols; i++)
    {
      recCon.at(x + (int)i, y).ch = (BYTE)t[i];
    }
  },
  [](int16_t x, int16_t y, const OVCELL *cells, ULONG n) {
    recCon.calls.push_back("writeCells " + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(n));
    for (ULONG i = 0; i < n && x + (int)i < recCon.cols; i++)
    {
      recCon.at(x + (int)i, y) = cells[i];
    }
  },
  [](int16_t x, int16_t y, OVCELL *cells, ULONG n) {
    for (ULONG i = 0; i < n && x + (int)i < recCon.cols; i++)
    {
      cells[i] = recCon.at(x + (int)i, y);
    }
  },
  [](int16_t x, int16_t y, ULONG n, char ch) {
    recCon.calls.push_back("fillChar " + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(n));
    for (ULONG i = 0, p = (ULONG)(y * recCon.cols + x); i < n && p < recCon.cells.size(); i++, p++)
    {
      recCon.cells[p].ch = (BYTE)ch;
    }
  },
  [](int16_t x, int16_t y, ULONG n, USHORT a) {
    recCon.calls.push_back("fillAttr " + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(n));
    for (ULONG i = 0, p = (ULONG)(y * recCon.cols + x); i < n && p < recCon.cells.size(); i++, p++)
    {
      recCon.cells[p].attr = (BYTE)a;
    }
  },
  [](BOOL, ULONG) {},
};

// Console input records handed out in order; the mode set for each read
// and the mode found after it are kept.
struct RecordingInput
{
  std::deque<OVCONRECORD> records;
  ULONG mode = 0x1F7;                 // the user's own console mode
  std::vector<ULONG> readModes;       // mode while each read ran
  int wakes = 0;
};

inline RecordingInput recIn;

inline const OVCONINSINK recInSink = {
  [](ULONG *m) -> BOOL { *m = recIn.mode; return TRUE; },
  [](ULONG m) -> BOOL { recIn.mode = m; return TRUE; },
  [](OVCONRECORD *r) -> BOOL {
    recIn.readModes.push_back(recIn.mode);
    if (recIn.records.empty())
    {
      return FALSE;
    }
    *r = recIn.records.front();
    recIn.records.pop_front();
    return TRUE;
  },
  []() -> ULONG { recIn.wakes++; return 0; },
  [](OVCONRECORD *r) -> BOOL {
    if (recIn.records.empty())
    {
      return FALSE;
    }
    *r = recIn.records.front();
    return TRUE;
  },
};

// Runs a check that needs the process's first use of some run-long state.
// On Linux a death test re-runs the program for it; under wine that re-run
// fails, and every CTest case there is a process of its own already.
#ifdef _WIN32
#define QRN_IN_FRESH_PROCESS(check) EXPECT_TRUE(check)
#else
#define QRN_IN_FRESH_PROCESS(check)                                  \
  do                                                                 \
  {                                                                  \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                  \
    EXPECT_EXIT(exit((check) ? 0 : 1), ::testing::ExitedWithCode(0), ""); \
  } while (0)
#endif
