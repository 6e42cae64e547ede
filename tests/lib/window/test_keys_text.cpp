// Keys of entry fields, text viewers and buttons: editing, marking, the
// clipboard, history, paging and the messages buttons send their owner.
#include "tests/lib/window/popupharness.h"
#include "tests/lib/window/winharness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "lib/window/history.h"
#include "lib/window/keys_text.h"
#include "tests/support/fakeclip.h"
#include "tests/support/testutil.h"

using namespace wintest;

namespace
{
// Sends key codes straight to the handlers of entry fields, text viewers and buttons, then checks
// the control's data and what was queued for the owner window. press() chooses the handler by
// window class, and ownerChars() lists the keys passed on to the owner. Reading the queue empties
// it, so cases clear it before the keys they want to count. The entry fields made by field() share
// buf_, and insert mode is a global setting that TearDown switches on again for the next case.
class Keys : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_  = deskUp();
    owner_ = window(desk_, 1, 1, 20, 70);
    (void)queued();
    ovwa->insert = TRUE;
  }
  void TearDown() override
  {
    ovwa->insert  = TRUE;
    ovwa->desktop = 0;
    Desk::TearDown();
  }
  // An entry field of the given width over buf_, holding max characters.
  OVWHANDLE field(const char *text, int16_t max, int16_t width = 20, ULONG style = VISIBLE)
  {
    // Making another field replaces the text of the one before it, so a result in buf_ has to be
    // checked first. The zeroes behind the text also let a case see whether anything was written
    // past it.
    memset(buf_, 0, sizeof(buf_));
    strcpy(buf_, text);
    OVWHANDLE ef = window(owner_, 2, 2, 1, width, style, OVW_ENTRYFIELD, NULL);
    ovwWindowData(ef)->ef.buf       = buf_;
    ovwWindowData(ef)->ef.maxLength = max;
    return ef;
  }
  void at(OVWHANDLE ef, int16_t pos)
  {
    // Sets the column directly and leaves leftOffset alone, so it suits positions that are visible
    // without scrolling.
    ovwWindowData(ef)->ef.cursorPos = pos;
  }
  void press(OVWHANDLE hwnd, ULONG k)
  {
    ULONG wclass = ovwWindowData(hwnd)->wclass;
    void *mp2    = (void *)(uintptr_t)k;
    // Any class other than entry field and text viewer goes to the button handler.
    ULONG rc     = (wclass == OVW_ENTRYFIELD) ? ovwIkeyEntryfield(hwnd, NULL, mp2)
                 : (wclass == OVW_TEXTVIEW) ? ovwIkeyTextview(hwnd, NULL, mp2)
                                            : ovwIkeyButton(hwnd, NULL, mp2);
    EXPECT_NE(rc, 206u);
  }
  // Keys posted to the owner, as (mp1, key) pairs.
  std::vector<std::pair<uintptr_t, uintptr_t>> ownerChars()
  {
    std::vector<std::pair<uintptr_t, uintptr_t>> out;
    for (const OVWQMSG &m : queued())
    {
      if (m.hwnd == owner_ && m.msg == WM_CHAR)
      {
        out.push_back({(uintptr_t)m.mp1, (uintptr_t)m.mp2});
      }
    }
    return out;
  }
  OVWHANDLE desk_ = 0, owner_ = 0;
  char      buf_[64];
};
}

TEST_F(Keys, EntryFieldTyping)
{
  // Each row gives the field, its cursor and one key, then the text and cursor expected. With the
  // cursor at 1, c_E cuts "abc" down to "a"; with it at 2, c_B removes "ab" and leaves "c" with
  // the cursor at 0. k_RIGHT behind the last character adds a space, so the cursor never stands
  // beyond the text.
  struct { const char *text; int16_t max; int16_t pos; BOOL insert; ULONG style; ULONG key;
           const char *result; int16_t cursor; } cases[] = {
    {"abc", 5, 1, TRUE, VISIBLE, 'X', "aXbc", 2},
    {"abc", 5, 1, FALSE, VISIBLE, 'X', "aXc", 2},
    {"abc", 5, 3, FALSE, VISIBLE, 'X', "abcX", 4},
    {"abcde", 5, 0, TRUE, VISIBLE, 'X', "Xbcde", 1},     // full: insert overwrites at the cursor
    {"0c", 2, 1, TRUE, VISIBLE | HEXDIGITS, '7', "07", 2},
    {"abcde", 5, 5, TRUE, VISIBLE, 'X', "abcde", 5},     // full, cursor at the end: nothing
    {"abcde", 5, 0, FALSE, VISIBLE, 'X', "Xbcde", 1},    // overwrite replaces
    {"12", 5, 2, TRUE, VISIBLE | DIGITS, 'a', "12", 2},
    {"12", 5, 2, TRUE, VISIBLE | DIGITS, '7', "127", 3},
    {"12", 5, 2, TRUE, VISIBLE | HEXDIGITS, 'f', "12f", 3},
    {"12", 5, 2, TRUE, VISIBLE | HEXDIGITS, 'g', "12", 2},
    {"ab", 5, 2, TRUE, VISIBLE, '`', "ab", 2},
    {"abc", 5, 1, TRUE, VISIBLE, k_BACKSP, "bc", 0},
    {"abc", 5, 1, TRUE, VISIBLE, k_DELETE, "ac", 1},
    {"abc", 5, 1, TRUE, VISIBLE, c_E, "a", 1},
    {"abc", 5, 2, TRUE, VISIBLE, c_B, "c", 0},
    {"abc", 5, 3, TRUE, VISIBLE, k_RIGHT, "abc ", 4},     // the cursor may stand after the text
    {"abc", 5, 1, TRUE, VISIBLE, k_END, "abc", 3},
  };
  for (const auto &c : cases)
  {
    // Each row gets a new window, so no scroll offset or mark carries over from the row before.
    OVWHANDLE ef = field(c.text, c.max, 20, c.style);
    at(ef, c.pos);
    ovwa->insert = c.insert;
    press(ef, c.key);
    EXPECT_STREQ(buf_, c.result) << c.text << " key " << c.key;
    EXPECT_EQ(ovwWindowData(ef)->ef.cursorPos, c.cursor) << c.text << " key " << c.key;
    (void)ovwDestroyWindow(ef);
  }
  // A rejected key reaches the owner.
  (void)queued();
  OVWHANDLE ef = field("12", 5, 20, VISIBLE | DIGITS);
  press(ef, 'a');
  // The digits field passes the refused letter on with mp1 0, while Enter in a dialog field,
  // tested below, carries the window id.
  std::vector<std::pair<uintptr_t, uintptr_t>> expect = {{0, 'a'}};
  EXPECT_EQ(ownerChars(), expect);
}

TEST_F(Keys, EntryFieldScrollsWhenTheCursorReachesTheEdge)
{
  OVWHANDLE ef = field("abcd", 10, 5);
  at(ef, 4);
  press(ef, 'e');                    // cursor at W - 1: the text scrolls
  EXPECT_STREQ(buf_, "abcde");
  // cursorPos is a column of the window, not an index into the text. The cursor stays in column 4
  // of 5 and leftOffset becomes 1, so the next character goes to index 4 + 1 = 5.
  EXPECT_EQ(ovwWindowData(ef)->ef.cursorPos, 4);
  EXPECT_EQ(ovwWindowData(ef)->ef.leftOffset, 1);
  press(ef, k_HOME);
  EXPECT_EQ(ovwWindowData(ef)->ef.cursorPos, 0);
  EXPECT_EQ(ovwWindowData(ef)->ef.leftOffset, 0);
}

TEST_F(Keys, EntryFieldWordsAndEdgesToTheOwner)
{
  OVWHANDLE ef = field("one two three", 30);
  // Position 13 is just behind the text. The words start at 0, 4 and 8, so two steps left give 8
  // and then 4.
  at(ef, 13);
  press(ef, c_LEFT);
  EXPECT_EQ(ovwWindowData(ef)->ef.cursorPos, 8);
  press(ef, c_LEFT);
  EXPECT_EQ(ovwWindowData(ef)->ef.cursorPos, 4);
  press(ef, c_RIGHT);
  EXPECT_EQ(ovwWindowData(ef)->ef.cursorPos, 8);
  (void)queued();
  at(ef, 0);
  press(ef, c_LEFT);
  // Position 12 is inside the last word, so there is no next word to go to and the key is passed
  // on, as c_LEFT is at position 0.
  at(ef, 12);
  press(ef, c_RIGHT);
  std::vector<std::pair<uintptr_t, uintptr_t>> expect = {{0, c_LEFT}, {0, c_RIGHT}};
  EXPECT_EQ(ownerChars(), expect);
}

TEST_F(Keys, EnterInDialogFieldAndCommandLine)
{
  OVHISTORY hist;
  ASSERT_TRUE(ovwInitializeHistory(&hist, 8, 64));
  OVWHANDLE ef = field("dir", 30, 20, VISIBLE | DLGFIELD);
  (void)ovwSetWindowUShort(ef, WINDOW_ID, 0xFF22);
  press(ef, k_ENTER);
  std::vector<std::pair<uintptr_t, uintptr_t>> expect = {{0xFF22, k_ENTER}};
  EXPECT_EQ(ownerChars(), expect);
  EXPECT_STREQ(buf_, "dir") << "a dialog field keeps its text";
  (void)ovwDestroyWindow(ef);

  ef = field("map -all", 30);
  ovwWindowData(ef)->ef.history = &hist;
  // Without DLGFIELD the field acts as a command line: Enter stores the text as entry 0 of the
  // ring, empties the field and sends the owner no key.
  press(ef, k_ENTER);
  EXPECT_STREQ(buf_, "");
  EXPECT_STREQ(ovwGetHistory(&hist, 0), "map -all");
  EXPECT_TRUE(ownerChars().empty());
  (void)ovwDestroyWindow(ef);
  // The ring is a local variable that the field points to, so the window is destroyed before the
  // ring is released.
  ovwTerminateHistory(&hist);
}

TEST_F(Keys, HistoryRecallCompletesThePrefix)
{
  OVHISTORY hist;
  ASSERT_TRUE(ovwInitializeHistory(&hist, 8, 64));
  ovwPutHistory(&hist, "first one");
  ovwPutHistory(&hist, "second");
  ovwPutHistory(&hist, "third");
  // TearDown does not reset the history mode, so the case saves it and puts it back itself.
  USHORT mode = ovwa->historyMode;
  ovwa->historyMode = 1;                       // completion filtering
  OVWHANDLE ef = field("fi", 30);
  ovwWindowData(ef)->ef.history = &hist;
  at(ef, 2);
  // The text before the cursor, "fi", is the filter: the newer "third" and "second" are passed
  // over and "first one" is recalled.
  press(ef, k_UP);
  EXPECT_STREQ(buf_, "first one");
  // Without a ring the arrows move the focus instead.
  OVWHANDLE other = field("x", 30);
  // The field needs the focus first, or the check below could not tell that the arrow moved it.
  ASSERT_EQ(ovwSetFocus(other), 0u);
  press(other, k_UP);
  EXPECT_NE(ovwa->focus, other);
  ovwa->historyMode = mode;
  (void)ovwDestroyWindow(ef);
  (void)ovwDestroyWindow(other);
  ovwTerminateHistory(&hist);
}

TEST_F(Keys, EntryFieldMessagesAndHistoryList)
{
  ovwa->desktop = desk_;
  ovwSetInputReader(titleReader, injectedKbhit);
  OVWHANDLE ef = field("abc", 30);
  boxTitle().clear();
  // The box is opened and closed inside press(), so the key that ends it has to be queued
  // beforehand.
  key(k_ESCAPE);
  press(ef, c_X);
  EXPECT_EQ(boxTitle(), " ERROR: No mark to CUT ");
  EXPECT_STREQ(buf_, "abc");

  OVHISTORY hist;
  ASSERT_TRUE(ovwInitializeHistory(&hist, 8, 64));
  ovwWindowData(ef)->ef.history = &hist;
  // Clearing the title makes sure that the next check cannot pass on the text of the previous box.
  boxTitle().clear();
  key(k_ESCAPE);
  press(ef, k_F11);
  EXPECT_EQ(boxTitle(), " HISTORY: selection error ");

  ovwPutHistory(&hist, "first");
  ovwPutHistory(&hist, "second");
  // The history list is a popup and not a message box, so another reader has to catch its title.
  // The number in that title is the count of entries.
  ovwSetInputReader(popupTitleReader, injectedKbhit);
  popupTitle().clear();
  key(k_HOME);                      // the oldest entry is listed first,
  key(k_DOWN);                      // the newest (value 101) below it
  key(k_ENTER);
  press(ef, k_F11);
  EXPECT_EQ(popupTitle(), "History (2)");
  EXPECT_STREQ(buf_, "second") << "item 101 is entry 0, the newest";
  strcpy(buf_, "kept");
  key(k_ESCAPE);
  // c_O opens the same list as F11. The text was changed to "kept" first, so a wrongly applied
  // choice would show.
  press(ef, c_O);
  EXPECT_STREQ(buf_, "kept") << "a cancelled list leaves the text";
  (void)ovwDestroyWindow(ef);
  ovwTerminateHistory(&hist);
}

TEST_F(Keys, ClipboardCopyCutAndPaste)
{
  qrntest::FakeClipboard clipboard;
  auto                   clipText = [&]() { return clipboard.text(); };

  // With markSize 0 there is no mark, and the copy starts at the cursor. A mark from column 4 with
  // size 4 covers "ef" and two columns behind the text, which are copied as spaces. Cutting
  // columns 1 to 3 of "abcdef" leaves "aef".
  struct { const char *text; int16_t pos; int16_t markCol, markSize; ULONG key;
           const char *copied; const char *after; } cases[] = {
    {"  one two  ", 2, 0, 0, c_C, "one two", "  one two  "},   // from the cursor, stripped
    {"one two", 7, 0, 0, c_C, "one two", "one two"},           // at the end: the whole text
    {"abcdef", 0, 1, 3, c_C, "bcd", "abcdef"},
    {"abcdef", 0, 4, 4, c_C, "ef  ", "abcdef"},                // padded to the mark size
    {"abcdef", 0, 1, 3, c_X, "bcd", "aef"},
  };
  for (const auto &c : cases)
  {
    OVWHANDLE ef = field(c.text, 30);
    at(ef, c.pos);
    ovwWindowData(ef)->ef.markCol  = c.markCol;
    ovwWindowData(ef)->ef.markSize = c.markSize;
    press(ef, c.key);
    EXPECT_EQ(clipText(), c.copied) << c.text;
    EXPECT_STREQ(buf_, c.after) << c.text;
    (void)ovwDestroyWindow(ef);
  }

  // A paste into a full field is cut to maxLength - 1 characters.
  clipboard.set("XYZ");
  OVWHANDLE ef = field("abcde", 5);
  at(ef, 2);
  press(ef, c_V);
  EXPECT_STREQ(buf_, "abXY");
  EXPECT_EQ(buf_[5], 0) << "nothing written past the field's buffer";
  (void)ovwDestroyWindow(ef);
  // A paste over a mark that holds the cursor replaces the mark.
  ef = field("abcdef", 30);
  at(ef, 2);
  ovwWindowData(ef)->ef.markCol  = 1;
  // The mark covers columns 1 to 3, "bcd", and the cursor at 2 lies inside it. The clipboard still
  // holds "XYZ" from above, so the result is "a" + "XYZ" + "ef", and the mark is gone afterwards.
  ovwWindowData(ef)->ef.markSize = 3;
  press(ef, c_V);
  EXPECT_STREQ(buf_, "aXYZef");
  EXPECT_EQ(ovwWindowData(ef)->ef.markSize, 0);
}

namespace
{
std::vector<std::string> &textStore()
{
  static std::vector<std::string> s;
  return s;
}
// The pointers lead into the static store, so they outlive the caller's vector but become invalid
// at the next call, which replaces the stored strings.
std::vector<char *> linesOf(const std::vector<std::string> &text)
{
  textStore() = text;
  std::vector<char *> out;
  for (std::string &s : textStore())
  {
    out.push_back(s.data());
  }
  // The viewer gets no line count; the NULL marks the end of the text.
  out.push_back(NULL);
  return out;
}
}

TEST_F(Keys, TextViewerMarksAllOrAParagraph)
{
  struct { int count; int16_t marked; int16_t width; } cases[] = {{23, 23, 7}, {24, 5, 6}};
  for (const auto &c : cases)
  {
    std::vector<std::string> text;
    for (int i = 0; i < c.count; i++)
    {
      // Five lines, three empty ones, and so on.
      text.push_back((i % 8 < 5) ? "line " + std::to_string(i) : "");
    }
    std::vector<char *> lines = linesOf(text);
    OVWHANDLE tv = window(owner_, 1, 1, 10, 40, VISIBLE, OVW_TEXTVIEW, NULL);
    // The window keeps a pointer into lines, so the vector has to live until the window is
    // destroyed.
    ovwWindowData(tv)->tv.lines = lines.data();
    press(tv, c_A);
    EXPECT_EQ(ovwWindowData(tv)->tv.markLines, c.marked) << c.count << " lines";
    EXPECT_EQ(ovwWindowData(tv)->tv.markLine, 0u);
    EXPECT_EQ(ovwWindowData(tv)->tv.markSize, c.width) << "the longest marked line";
    (void)ovwDestroyWindow(tv);
  }
}

TEST_F(Keys, TextViewerPaging)
{
  // 10 rows; lines 10 to 12 empty, so page down from 0 starts at 13.
  std::vector<std::string> text;
  for (int i = 0; i < 40; i++)
  {
    text.push_back((i >= 10 && i <= 12) ? "" : "text " + std::to_string(i));
  }
  std::vector<char *> lines = linesOf(text);
  OVWHANDLE tv = window(owner_, 1, 1, 10, 40, VISIBLE, OVW_TEXTVIEW, NULL);
  OVWINDOW *w  = ovwWindowData(tv);
  w->tv.lines  = lines.data();
  struct { ULONG key; ULONG top; } steps[] = {
    {k_PGDN, 13}, {k_PGDN, 23}, {k_PGDN, 31},  // maxTop = 40 - 10 + 1
    {k_DOWN, 31}, {k_PGUP, 21}, {k_UP, 20}, {k_PGUP, 10}, {k_PGUP, 0}, {k_UP, 0},
    {c_END, 31}, {c_HOME, 0},
  };
  for (const auto &s : steps)
  {
    press(tv, s.key);
    EXPECT_EQ(w->tv.topLine, s.top) << "key " << s.key;
  }
  // Keys that could not move the text, such as k_DOWN at 31 and k_UP at 0, still count as handled
  // and are not passed on.
  EXPECT_TRUE(ownerChars().empty());
  press(tv, 'q');
  std::vector<std::pair<uintptr_t, uintptr_t>> expect = {{0, 'q'}};
  EXPECT_EQ(ownerChars(), expect);
}

TEST_F(Keys, HelpTextPageUpKeepsItemLinesVisible)
{
  // A help text: item lines begin with "#"; line 24 is the line above the
  // top (25) and is empty, and the candidate 15 is no item line.
  std::vector<std::string> text;
  for (int i = 0; i < 60; i++)
  {
    text.push_back(i == 0 ? "#000 Intro" : (i == 24 || i == 23) ? "" : "text " + std::to_string(i));
  }
  std::vector<char *> lines = linesOf(text);
  OVWHANDLE tv = window(owner_, 1, 1, 10, 40, VISIBLE, OVW_TEXTVIEW, NULL);
  OVWINDOW *w  = ovwWindowData(tv);
  w->tv.lines   = lines.data();
  w->tv.topLine = 25;
  press(tv, k_PGUP);
  EXPECT_EQ(w->tv.topLine, 13u) << "moved up one line per empty line above the old top";
}

TEST_F(Keys, ButtonsTellTheirOwner)
{
  BOOL a = 1, b = 0, check = 0;
  OVWHANDLE ra = window(owner_, 1, 1, 1, 10, VISIBLE | (OVW_BK_AUTORADIO << OVWS_BTNSHIFT), OVW_BUTTON, NULL);
  OVWHANDLE rb = window(owner_, 2, 1, 1, 10, VISIBLE | (OVW_BK_AUTORADIO << OVWS_BTNSHIFT), OVW_BUTTON, NULL);
  OVWHANDLE ck = window(owner_, 3, 1, 1, 10, VISIBLE | (OVW_BK_AUTOCHECK << OVWS_BTNSHIFT), OVW_BUTTON, NULL);
  OVWHANDLE ds = window(owner_, 4, 1, 3, 10, VISIBLE | DISMISS, OVW_BUTTON, NULL);
  OVWHANDLE hp = window(owner_, 4, 20, 3, 10, VISIBLE | HELPBUTTON, OVW_BUTTON, NULL);
  // The buttons work directly on these variables, so the values can be checked without asking the
  // windows.
  ovwWindowData(ra)->bt.value = &a;
  ovwWindowData(rb)->bt.value = &b;
  ovwWindowData(ck)->bt.value = &check;
  USHORT id = 21;
  for (OVWHANDLE h : {ra, rb, ck, ds, hp})
  {
    (void)ovwSetWindowUShort(h, WINDOW_ID, id++);
    (void)ovwSetWindowUShort(h, GROUP_ID, 3);
  }
  (void)queued();
  struct Step { OVWHANDLE button; ULONG key; ULONG msg; OVWHANDLE to; uintptr_t mp1, mp2; };
  // The order matters: ra has to be tested while it is still on, before rb switches it off. The
  // help button sends WM_HELP to itself and not to the owner, and Enter on a radio button is
  // passed on as a key with the button's id.
  std::vector<Step> steps = {
    {ra, ' ', WM_COMMAND, owner_, 21, 8},     // already on: only the command
    {rb, ' ', WM_COMMAND, owner_, 22, 8},
    {ck, 'x', WM_COMMAND, owner_, 23, 9},
    {ds, k_ENTER, WM_COMMAND, owner_, 24, 1},
    {hp, k_ENTER, WM_HELP, hp, 0, 0},
    {ra, k_ENTER, WM_CHAR, owner_, 21, k_ENTER},
  };
  for (const Step &s : steps)
  {
    press(s.button, s.key);
    std::vector<OVWQMSG> q = queued();
    std::vector<OVWQMSG> mine;
    // A key may queue messages of other kinds too, so only the expected kind is counted, and it
    // has to occur exactly once.
    for (const OVWQMSG &m : q)
    {
      if (m.msg == s.msg)
      {
        mine.push_back(m);
      }
    }
    ASSERT_EQ(mine.size(), 1u) << "button " << ovwQueryWindowUShort(s.button, WINDOW_ID);
    EXPECT_EQ(mine[0].hwnd, s.to);
    EXPECT_EQ((uintptr_t)mine[0].mp1, s.mp1);
    EXPECT_EQ((uintptr_t)mine[0].mp2, s.mp2);
    if (s.button == ra && s.key == ' ')
    {
      EXPECT_EQ(a, 1);
      EXPECT_EQ(b, 0) << "a radio button already on resets nobody";
    }
    if (s.button == rb)
    {
      // Both radio buttons have group id 3, so switching rb on clears the value of ra.
      EXPECT_EQ(a, 0);
      EXPECT_EQ(b, 1);
    }
  }
  EXPECT_EQ(check, 1);
}
