// Drives the windowed application's dialogs on the virtual screen: keys,
// clicks on a label found on the screen, the titles of the boxes that
// waited for input, and the commands the dialogs would have run.
#pragma once

#include "tests/lib/window/winharness.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "lib/keys.h"
#include "store/anchor.h"
#include "ui/dlgconv.h"

namespace dlgtest
{
using namespace wintest;

constexpr ULONG CLICK_MARK = 0xFFF0;
constexpr ULONG CALL_MARK  = 0xFFF2;

inline std::deque<std::function<void()>> &calls()
{
  static std::deque<std::function<void()>> c;
  return c;
}

// Runs a check at that point of the input, while the dialog waits.
inline void atThisPoint(std::function<void()> f)
{
  calls().push_back(std::move(f));
  OVWINPUTEVENT ev = {};
  ev.key = CALL_MARK;
  events().push_back(ev);
}

struct Click
{
  std::string text;
  int         rows;             // below the text
};

inline std::deque<Click> &clickTexts()
{
  static std::deque<Click> t;
  return t;
}

inline std::vector<std::string> &titles()
{
  static std::vector<std::string> t;
  return t;
}

inline std::vector<std::string> &commands()
{
  static std::vector<std::string> c;
  return c;
}

inline std::vector<ULONG> &levels()
{
  static std::vector<ULONG> l;
  return l;
}

inline std::string screenText()
{
  std::string all;
  for (int r = 0; r < virtualScreen.rows; r++)
  {
    all += screenRow(r) + "\n";
  }
  return all;
}

// A mouse click on the first place the text shows on the screen, or rows
// below it.
inline void clickOn(const std::string &text, int rows = 0)
{
  clickTexts().push_back({text, rows});
  key(CLICK_MARK);
}

inline void type(const std::string &text)
{
  for (char c : text)
  {
    key((ULONG)(unsigned char)c);
  }
}

inline ULONG dialogReader(BOOL echo, OVWINPUTEVENT *event)
{
  OVWINDOW *f = ovwWindowData(ovwa->modality);
  if (f != NULL && ovwa->modality > OVW_DESKTOP4 && f->title != NULL && f->title[0] != 0 &&
      (titles().empty() || titles().back() != f->title))
  {
    titles().push_back(f->title);
  }
  while (!events().empty() && events().front().key == CALL_MARK)
  {
    events().pop_front();
    std::function<void()> f = calls().front();
    calls().pop_front();
    f();
  }
  if (!events().empty() && events().front().key == CLICK_MARK)
  {
    events().pop_front();
    std::string text = clickTexts().front().text;
    int         below = clickTexts().front().rows;
    clickTexts().pop_front();
    int row = -1, col = -1;
    for (int r = 0; r < virtualScreen.rows && row < 0; r++)
    {
      size_t at = screenRow(r).find(text);
      if (at != std::string::npos)
      {
        row = r;
        col = (int)at;
      }
    }
    EXPECT_GE(row, 0) << "'" << text << "' is not on the screen:\n" << screenText();
    OVWINPUTEVENT up = {};
    up.row = (int16_t)(row + below);
    up.col = (int16_t)col;
    up.key = OV_KEY_MOUSE;
    events().push_front(up);
    OVWINPUTEVENT down = up;
    down.buttons = 1;
    events().push_front(down);
  }
  return injectedReader(echo, event);
}

// Presses the step key (Tab or Shift+Tab) while the dialog waits until the
// control with that id has the focus, at most `left` times.
inline void tabTo(USHORT id, ULONG step = s_TAB, int left = 40)
{
  if (ovwQueryWindowUShort(ovwa->focus, WINDOW_ID) == id)
  {
    return;
  }
  ASSERT_GT(left, 0) << "no control " << id << " takes the focus";
  calls().push_front([id, step, left] { tabTo(id, step, left - 1); });
  OVWINPUTEVENT ev = {};
  ev.key = CALL_MARK;
  events().push_front(ev);
  ev.key = step;
  events().push_front(ev);
}

// Queues the focus move to that control at this point of the input.
inline void focusOn(USHORT id, ULONG step = s_TAB, int left = 40)
{
  atThisPoint([id, step, left] { tabTo(id, step, left); });
}

// Replaces what the focused entry field holds, up to `width` characters.
inline void typeOver(const std::string &text, int width = 64)
{
  key(k_END);
  for (int i = 0; i < width; i++)
  {
    key(k_BACKSP);
  }
  type(text);
}

// Into a file dialog's name field (below its title: a click there also
// leaves the option widgets), the name typed over the wildcard.
inline void pickFile(const std::string &name, ULONG end = k_ENTER)
{
  clickOn("Filename or wildcard", 1);
  key(c_BACKSP);
  type(name);
  key(end);
}

// The text with every "@" replaced by the folder.
inline std::string inFolder(std::string text, const std::string &dir)
{
  for (size_t at; (at = text.find('@')) != std::string::npos;)
  {
    text.replace(at, 1, dir);
  }
  return text;
}

// After a dialog ran: every key read, one command, the expected one, run
// at the given work level.
inline void expectOneCommand(const std::string &what, const std::string &want, ULONG level = 1)
{
  EXPECT_TRUE(events().empty()) << what << ": keys left\n" << screenText();
  events().clear();
  ASSERT_EQ(commands().size(), 1u) << what << "\n" << screenText();
  EXPECT_EQ(commands()[0], want) << what;
  EXPECT_EQ(levels()[0], level) << what;
}

inline ULONG captureRunner(char *cmd, BOOL quiet)
{
  commands().push_back(std::string(quiet ? "Q:" : "") + cmd);
  levels().push_back(qrna->worklevel);
  return 0;
}

// A desktop, the dialogs' commands captured instead of run.
class Dialogs : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    ovwa->desktop = desk_;
    (void)queued();
    ovwSetInputReader(dialogReader, injectedKbhit);
    clickTexts().clear();
    calls().clear();
    titles().clear();
    commands().clear();
    levels().clear();
    qrnDlgRunner     = captureRunner;
    qrna->worklevel  = 0;
    qrna->promptMode = 1;
    qrna->expertUi   = 1;
  }
  void TearDown() override
  {
    qrnDlgRunner = qrnDlgRunDefault;
    EXPECT_EQ(qrna->worklevel, 0u) << "the work level is back at its value on entry";
    qrna->worklevel = 0;
    (void)queued();
    Desk::TearDown();
  }
  OVWHANDLE desk_ = 0;
};
}
