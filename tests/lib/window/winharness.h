// Test harness of the window system: an 80 x 25 virtual cell screen whose
// terminal output goes nowhere, input events injected from a list, and a
// window procedure that records every message it is given.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/screen.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/sbview.h"

namespace wintest
{
struct Seen
{
  OVWHANDLE hwnd;
  ULONG     msg;
  void     *mp1;
  void     *mp2;
};

// Everything the recording procedures were given, in order.
inline std::vector<Seen> &seen()
{
  static std::vector<Seen> list;
  return list;
}

inline ULONG recordProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  seen().push_back({hwnd, msg, mp1, mp2});
  return 0;
}

// Messages of one number the procedures were given, in order.
inline std::vector<Seen> seenOf(ULONG msg)
{
  std::vector<Seen> out;
  for (const Seen &s : seen())
  {
    if (s.msg == msg)
    {
      out.push_back(s);
    }
  }
  return out;
}

// Injected input: the reader hands these out one by one.
inline std::deque<OVWINPUTEVENT> &events()
{
  static std::deque<OVWINPUTEVENT> list;
  return list;
}

inline ULONG injectedReader(BOOL, OVWINPUTEVENT *event)
{
  if (events().empty())
  {
    // A test that reads more than it injected would wait for ever on a terminal.
    ADD_FAILURE() << "the message loop asked for input that the test did not inject";
    return 0xFFFD;                      // ends the caller's loop
  }
  OVWINPUTEVENT ev = events().front();
  events().pop_front();
  if (event != NULL)
  {
    *event = ev;
  }
  return ev.key;
}

// Events that count as typed after the reader starts waiting: kbhit does
// not report them (the last ones of the list).
inline size_t &typedLater()
{
  static size_t count = 0;
  return count;
}

inline BOOL injectedKbhit()
{
  return (events().size() > typedLater()) ? TRUE : FALSE;
}

inline void key(ULONG code)
{
  OVWINPUTEVENT ev = {};
  ev.key = code;
  events().push_back(ev);
}

inline void mouse(int16_t row, int16_t col, ULONG buttons, ULONG kstate = 0)
{
  OVWINPUTEVENT ev = {};
  ev.row     = row;
  ev.col     = col;
  ev.buttons = buttons;
  ev.kstate  = kstate;
  ev.key     = OV_KEY_MOUSE;
  events().push_back(ev);
}

// A window of the given class in screen or parent coordinates.
inline OVWHANDLE window(OVWHANDLE parent, int16_t row, int16_t col, int16_t rows, int16_t cols,
                        ULONG style = VISIBLE, ULONG wclass = OVW_FRAME,
                        OVWINPROC proc = recordProc, OVWHANDLE after = 0)
{
  OVWINDOW setup;
  ovwSetupWindowData(row, col, rows, cols, style, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  return ovwCreateWindow(parent, wclass, parent, after, &setup, proc);
}

// The screen rows as text.
inline std::string screenRow(int row)
{
  std::string text;
  for (int c = 0; c < virtualScreen.cols; c++)
  {
    BYTE ch = virtualScreen.cells[row * virtualScreen.cols + c].ch;
    text += (ch == 0) ? ' ' : (char)ch;
  }
  return text;
}

// An 80 x 25 screen and a desktop whose procedure records; the desktop is
// made by the test cases that need one (deskUp).
// An output window over sb as the output view of the desktop: rows 2..13
// of the screen, 11 rows of text and the status line; 0 when it cannot be
// made.
inline OVWHANDLE outputView(OVWHANDLE desk, OVSCROLLBUF &sb)
{
  OVWINDOW setup;

  sb           = OVSCROLLBUF{};
  sb.vsize     = 20;
  sb.width     = 100;
  sb.length    = 60;
  sb.viewFixed = TRUE;
  if (ovwInitPrintfSBHook(&sb) != rc_ok)
  {
    return 0;
  }
  ovwSetupWindowData(2, 0, 12, 80, VISIBLE, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  setup.sb.sbuf = &sb;
  setup.sb.top  = sb.firstline;
  OVWHANDLE view = ovwCreateWindow(desk, OVW_SBVIEW, desk, 0, &setup, NULL);
  sb.view      = view;
  ovwa->sbview = view;
  return view;
}

class Desk : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvTmrInitializeBase();
    blocksBefore_ = ovMemoryBlocksInUse();
    null_ = open("/dev/null", O_WRONLY);
    savedFd_ = ovUxSetOutputFd(null_);
    ASSERT_EQ(OvUnixAllocScrBuffers(80, 25), rc_ok);
    ovwSetInputReader(injectedReader, injectedKbhit);
    events().clear();
    typedLater() = 0;
    seen().clear();
    ovwEmptyMsgQueue();
    ovwa->typeahead = TRUE;
  }
  void TearDown() override
  {
    ovwTerminateDesktop();
    ovwSetInputReader(NULL, NULL);
    OvScreenTerminate();
    ovUxSetOutputFd(savedFd_);
    close(null_);
    OvTrLevel = 0;
    EXPECT_EQ(ovMemoryBlocksInUse(), blocksBefore_) << "memory left allocated";
    EXPECT_TRUE(events().empty()) << events().size() << " injected events were not read";
  }
  OVWHANDLE deskUp()
  {
    OVWHANDLE d = ovwInitializeDesktop(NULL, recordProc);
    EXPECT_NE(d, (OVWHANDLE)0);
    return d;
  }
  // Takes every queued message out without reading input: a marker posted
  // last tells where the queue ends.
  std::vector<OVWQMSG> queued()
  {
    const ULONG MARK = WM_USER + 4242;
    std::vector<OVWQMSG> out;
    OVWQMSG m;
    while (!ovwPostMsg(0, MARK, NULL, NULL))
    {
      (void)ovwGetMsg(&m);          // full: make room for the marker
      out.push_back(m);
    }
    for (;;)
    {
      (void)ovwGetMsg(&m);
      if (m.msg == MARK && m.hwnd == 0)
      {
        break;
      }
      out.push_back(m);
    }
    return out;
  }

  long blocksBefore_ = 0;
  int  null_ = -1;
  int  savedFd_ = 1;
};

// The title of the last message box that waited for input.
inline std::string &boxTitle()
{
  static std::string t;
  return t;
}

// Notes the title of a message box the moment it waits for input.
inline ULONG titleReader(BOOL echo, OVWINPUTEVENT *event)
{
  OVWINDOW *f = ovwWindowData(ovwa->modality);
  if (f != NULL && ovwa->modality > OVW_DESKTOP4 && f->title != NULL)
  {
    boxTitle() = f->title;
  }
  return injectedReader(echo, event);
}
}
