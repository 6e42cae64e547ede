// Console input of the Windows build over recorded console records: the
// key table, the wheel, mouse records, the input mode of each read and the
// wake-up record.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/coninput.h"
#include "lib/window/ovwindow.h"
#include "lib/keys.h"
#include "tests/lib/consink.h"

namespace
{
constexpr ULONG ALT   = OV_CON_LEFT_ALT;
constexpr ULONG CTRL  = OV_CON_LEFT_CTRL;
constexpr ULONG SHIFT = OV_CON_SHIFT;
constexpr ULONG ENH   = OV_CON_ENHANCED;
constexpr ULONG ALTGR = OV_CON_RIGHT_ALT | OV_CON_LEFT_CTRL;   // as Windows reports AltGr

OVCONRECORD keyRecord(BYTE ch, USHORT scan, USHORT vkey, ULONG state, BOOL down = TRUE)
{
  OVCONRECORD r = {};
  r.type = OV_CON_KEY_EVENT;
  r.key  = {down, 1, vkey, scan, ch, state};
  return r;
}

OVCONRECORD mouseRecord(int16_t x, int16_t y, ULONG buttons, ULONG state, ULONG flags)
{
  OVCONRECORD r = {};
  r.type  = OV_CON_MOUSE_EVENT;
  r.mouse = {x, y, buttons, state, flags};
  return r;
}

struct KeyCase
{
  const char *name;
  BYTE        ch;
  USHORT      scan;
  USHORT      vkey;
  ULONG       state;
  ULONG       want;
  BOOL        down = TRUE;
};

TEST(ConKeys, Translation)
{
  const KeyCase cases[] = {
    {"Ctrl+C", 3, 46, 0x43, CTRL, 3},
    {"Ctrl+A", 1, 30, 0x41, CTRL, 1},
    {"Esc", 27, 1, 0x1B, 0, 27},
    {"Esc without its character (wine)", 0, 1, 0x1B, 0, 27},
    {"Shift+Esc without its character", 0, 1, 0x1B, SHIFT, 27},
    {"a", 'a', 30, 0x41, 0, 'a'},
    {"Alt+A", 'a', 30, 0x41, ALT, 286},
    {"Alt+Shift+A", 'A', 30, 0x41, ALT | SHIFT, 65},
    {"Alt+Z", 'z', 44, 0x5A, ALT, 300},
    {"Alt+1", '1', 2, 0x31, ALT, 376},
    {"Alt+0", '0', 11, 0x30, ALT, 385},
    {"Alt+=", '=', 13, 0xBB, ALT, 387},
    {"Ctrl+=", '=', 13, 0xBB, CTRL, '='},
    {"Alt+;", ';', 39, 0xBA, ALT, 295},
    {"Ctrl+;", ';', 39, 0xBA, CTRL, ';'},
    {"Ctrl+-", '-', 12, 0xBD, CTRL, 31},
    {"Alt+-", '-', 12, 0xBD, ALT, 386},
    {"Alt+[", '[', 26, 0xDB, ALT, 282},
    {"Alt+backslash", '\\', 43, 0xDC, ALT, 299},
    {"AltGr giving the backslash", '\\', 12, 0xDB, ALTGR, 92},
    {"AltGr giving the at sign", '@', 16, 0x51, ALTGR, 64},
    {"Ctrl+2 without a character", 0, 3, 0x32, CTRL, 259},
    {"Ctrl+6 without a character", 0, 7, 0x36, CTRL, 30},
    {"Ctrl+minus without a character", 0, 12, 0xBD, CTRL, 31},
    {"Ctrl+1 without a character", 0, 2, 0x31, CTRL, 0},
    {"Shift+Tab", 9, 15, 0x09, SHIFT, 271},
    {"Alt+Backspace", 8, 14, 0x08, ALT, 270},
    {"Ctrl+Tab without a character", 0, 15, 0x09, CTRL, 404},
    {"F1", 0, 59, 0x70, 0, 315},
    {"Shift+F1", 0, 59, 0x70, SHIFT, 340},
    {"Ctrl+F1", 0, 59, 0x70, CTRL, 350},
    {"Alt+F1", 0, 59, 0x70, ALT, 360},
    {"F10", 0, 68, 0x79, 0, 324},
    {"F12", 0, 88, 0x7B, 0, 390},
    {"Shift+F11", 0, 87, 0x7A, SHIFT, 391},
    {"Up", 0, 72, 0x26, ENH, 328},
    {"Ctrl+Up", 0, 72, 0x26, ENH | CTRL, 397},
    {"Alt+Up", 0, 72, 0x26, ENH | ALT, 408},
    {"Shift+Up", 0, 72, 0x26, ENH | SHIFT, 72},
    {"Up of the keypad", 0, 72, 0x26, 0, 328},
    {"Ctrl+PgUp", 0, 73, 0x21, ENH | CTRL, 388},
    {"Delete", 0, 83, 0x2E, ENH, 339},
    {"keypad divide", '/', 53, 0x6F, ENH | SHIFT, 47},
    {"keypad Enter", 13, 28, 0x0D, ENH, 13},
    {"Enter", 13, 28, 0x0D, 0, 13},
    {"release", 'a', 30, 0x41, 0, 0, FALSE},
    {"Shift alone", 0, 42, 0x10, SHIFT, 0},
    {"Ctrl alone", 0, 29, 0x11, CTRL, 0},
    {"Alt alone", 0, 56, 0x12, ALT, 0},
  };
  for (const KeyCase &c : cases)
  {
    OVCONRECORD r = keyRecord(c.ch, c.scan, c.vkey, c.state, c.down);
    EXPECT_EQ(ovConTranslateKey(&r.key), c.want) << c.name;
  }
}

TEST(ConKeys, TableRowsNotListedHoldTheirIndex)
{
  EXPECT_EQ(ovw_winkeystate[0][0], 0);
  for (int col = 0; col < 4; col++)
  {
    EXPECT_EQ(ovw_winkeystate[33][col], 33);
    EXPECT_EQ(ovw_winkeystate[122][col], (col == 1) ? 'Z' : (col == 3) ? 300 : 'z');
  }
  // Row 65 is F7's scan code, not the character 'A': characters reach the
  // table only as digits, lower-case letters and punctuation.
  const USHORT f7[4] = {321, 346, 356, 366};
  for (int col = 0; col < 4; col++)
  {
    EXPECT_EQ(ovw_winkeystate[65][col], f7[col]);
  }
  EXPECT_EQ(ovw_winkeystate[54][2], 30);      // Ctrl+6
  EXPECT_EQ(ovw_winkeystate[50][2], 259);     // Ctrl+2
  EXPECT_EQ(ovw_winkeystate[57][3], 384);     // Alt+9
}

struct WheelCase
{
  ULONG state;
  ULONG up;
  ULONG down;
};

TEST(ConKeys, Wheel)
{
  const WheelCase cases[] = {
    {0, 328, 336},          {CTRL, 397, 401},          {SHIFT, 329, 337},
    {SHIFT | CTRL, 388, 374}, {ALT, 331, 333},         {ALT | SHIFT, 331, 333},
    {ALT | CTRL, 371, 372}, {OV_CON_RIGHT_CTRL, 397, 401},
  };
  for (const WheelCase &c : cases)
  {
    OVCONRECORD up   = mouseRecord(3, 4, 0x00780000, c.state, OV_CON_MOUSE_WHEEL);
    OVCONRECORD down = mouseRecord(3, 4, 0xFF880000, c.state, OV_CON_MOUSE_WHEEL);
    EXPECT_EQ(ovwMouseEvent2Msg(&up.mouse), c.up) << std::hex << c.state;
    EXPECT_EQ(ovwMouseEvent2Msg(&down.mouse), c.down) << std::hex << c.state;
  }
}

class ConReader : public ::testing::Test
{
protected:
  void SetUp() override
  {
    recIn      = RecordingInput{};
    previous_  = ovConSetInSink(&recInSink);
    mouse_     = ovwa->mouse;
    sysmouse_  = ovwa->sysmouse;
    ovwa->mouse = TRUE;
    ovwa->sysmouse = 0;
  }
  void TearDown() override
  {
    ovConSetInSink(previous_);
    ovwa->mouse    = mouse_;
    ovwa->sysmouse = sysmouse_;
    OvaDropParsedCommand(TRUE);
    OvCancelAbort();
  }
  void switches(const char *sw)
  {
    char  prog[] = "qrn";
    char  text[32];
    snprintf(text, sizeof(text), "%s", sw);
    char *argv[] = {prog, text, NULL};
    ASSERT_EQ(OvaParseArgcArgv(2, argv, NULL, FALSE, NULL), rc_ok);
  }
  const OVCONINSINK *previous_ = nullptr;
  BOOL               mouse_    = TRUE;
  ULONG              sysmouse_ = 0;
};

TEST_F(ConReader, SkipsWhatGivesNoKeyAndRestoresTheMode)
{
  recIn.records = {keyRecord('a', 30, 0x41, 0, FALSE), keyRecord(0, 42, 0x10, SHIFT),
                   keyRecord('A', 30, 0x41, SHIFT)};
  OVWINPUTEVENT ev = {};
  ev.row = 17;
  EXPECT_EQ(ovConGetInputEvent(&ev), (ULONG)'A');
  EXPECT_EQ(ev.key, (ULONG)'A');
  EXPECT_EQ(ev.row, 17);                   // a key leaves the position alone
  EXPECT_NE(ev.tstamp, 0u);
  // Window and mouse input, Quick Edit off, for all three reads; the
  // user's mode is back afterwards.
  EXPECT_EQ(recIn.readModes, (std::vector<ULONG>{0x98, 0x98, 0x98}));
  EXPECT_EQ(recIn.mode, 0x1F7u);
}

TEST_F(ConReader, ModeOfTheRead)
{
  EXPECT_EQ(ovConReadMode(0, FALSE), 0x98u);
  EXPECT_EQ(ovConReadMode(2, FALSE), 0x18u);
  EXPECT_EQ(ovConReadMode(2, TRUE), 0x19u);
  ovwa->sysmouse = 2;
  switches("-sigint");
  recIn.records = {keyRecord(3, 46, 0x43, CTRL)};
  EXPECT_EQ(ovConGetInputEvent(nullptr), 3u);
  EXPECT_EQ(recIn.readModes, (std::vector<ULONG>{0x19}));
  EXPECT_EQ(recIn.mode, 0x1F7u);
}

TEST_F(ConReader, EscSetsThePendingAbort)
{
  OvCancelAbort();
  recIn.records = {keyRecord(27, 1, 0x1B, 0)};
  EXPECT_EQ(ovConGetInputEvent(nullptr), 27u);
  EXPECT_NE(ovk_Abort, 0);
}

TEST_F(ConReader, RecordsOtherThanKeys)
{
  OVCONRECORD size  = {};
  OVCONRECORD focus = {};
  OVCONRECORD menu  = {};
  size.type  = OV_CON_SIZE_EVENT;
  focus.type = OV_CON_FOCUS_EVENT;
  menu.type  = OV_CON_MENU_EVENT;
  recIn.records = {menu, size, focus};
  EXPECT_EQ(ovConGetInputEvent(nullptr), 0xFFFDu);
  EXPECT_EQ(ovConGetInputEvent(nullptr), 0xFFFEu);
  // A failed read gives 0, the mode put back.
  EXPECT_EQ(ovConGetInputEvent(nullptr), 0u);
  EXPECT_EQ(recIn.mode, 0x1F7u);
}

TEST_F(ConReader, MouseRecords)
{
  OVWINPUTEVENT ev = {};
  recIn.records = {mouseRecord(5, 6, 0, 0, OV_CON_MOUSE_MOVED),
                   mouseRecord(7, 8, 0x01, SHIFT, OV_CON_MOUSE_MOVED)};
  EXPECT_EQ(ovConGetInputEvent(&ev), 0xFFFFu);
  EXPECT_EQ(ev.col, 7);
  EXPECT_EQ(ev.row, 8);
  EXPECT_EQ(ev.buttons, 0x101u);
  EXPECT_EQ(ev.kstate, SHIFT);

  recIn.records = {mouseRecord(1, 2, 0x02, 0, OV_CON_DOUBLE_CLICK)};
  EXPECT_EQ(ovConGetInputEvent(&ev), 0xFFFFu);
  EXPECT_EQ(ev.buttons, 0x02u);

  recIn.records = {mouseRecord(1, 2, 0xFF880000, SHIFT, OV_CON_MOUSE_WHEEL)};
  ev = {};
  EXPECT_EQ(ovConGetInputEvent(&ev), 337u);
  EXPECT_EQ(ev.key, 337u);
  EXPECT_EQ(ev.buttons, 0u);

  // Without an event record, or with the mouse off (-mouse-), a mouse
  // record is skipped.
  recIn.records = {mouseRecord(1, 2, 0x01, 0, 0), keyRecord('q', 16, 0x51, 0)};
  EXPECT_EQ(ovConGetInputEvent(nullptr), (ULONG)'q');
  ovwa->mouse = FALSE;
  recIn.records = {mouseRecord(1, 2, 0x01, 0, 0), keyRecord('w', 17, 0x57, 0)};
  EXPECT_EQ(ovConGetInputEvent(&ev), (ULONG)'w');
}

// The keyboard poll of a long run (kbhit): it never blocks, finds a key
// behind records that give none and leaves the key for the reader.
TEST_F(ConReader, PendingInputLooksWithoutBlocking)
{
  EXPECT_FALSE(ovConInputPending());
  recIn.records = {keyRecord('a', 30, 0x41, 0, FALSE), keyRecord(0, 42, 0x10, SHIFT),
                   mouseRecord(5, 6, 0, 0, OV_CON_MOUSE_MOVED), mouseRecord(1, 2, 0x01, 0, 0),
                   keyRecord(27, 1, 0x1B, 0)};
  EXPECT_TRUE(ovConInputPending());
  EXPECT_TRUE(ovConInputPending());
  ASSERT_EQ(recIn.records.size(), 1u);
  OvCancelAbort();
  EXPECT_EQ(ovConGetInputEvent(nullptr), 27u);
  EXPECT_NE(ovk_Abort, 0);

  recIn.records = {keyRecord('a', 30, 0x41, 0, FALSE), mouseRecord(5, 6, 0, 0, OV_CON_MOUSE_MOVED)};
  EXPECT_FALSE(ovConInputPending());
  EXPECT_TRUE(recIn.records.empty());
  OVCONRECORD focus = {};
  focus.type = OV_CON_FOCUS_EVENT;
  recIn.records = {focus};
  EXPECT_TRUE(ovConInputPending());
  EXPECT_EQ(recIn.records.size(), 1u);
}

// What the windowed entry takes ahead at an Enter: the text keys of a paste
// with Enter as a line end, up to the first key that is no text, which
// waits as a typed key ahead of what is still unread; the piece of a line
// given back goes in front of it.  A paste longer than the buffer leaves
// its rest in the console.
TEST_F(ConReader, TypeAheadTakesThePastedText)
{
  auto text = [](const std::string &t) {
    std::deque<OVCONRECORD> r;
    for (char c : t)
    {
      r.push_back((c == '\r') ? keyRecord(13, 28, 0x0D, 0) : keyRecord((BYTE)c, 0, (USHORT)toupper(c), 0));
      r.push_back(keyRecord((BYTE)c, 0, 0, 0, FALSE));
    }
    return r;
  };
  char buf[64] = {};

  ovwTypedKeysDrop();
  recIn.records = text("geo\rpa");
  recIn.records.push_back(keyRecord(0, 60, 0x71, 0));      // F2
  for (const OVCONRECORD &r : text("x\r"))
  {
    recIn.records.push_back(r);
  }
  size_t n = ovConTakeTypeAhead(buf, sizeof(buf));
  EXPECT_EQ(std::string(buf, n), "geo\rpa");
  EXPECT_EQ(ovwTypedKeysPending(), 1u) << "F2 waits as a typed key";
  EXPECT_TRUE(ovConPutBack("pa", 2));
  std::vector<ULONG> typed;
  for (OVWQMSG m = {}; ovwTypedKeysPending() != 0;)
  {
    (void)ovwGetMsg(&m);
    typed.push_back((ULONG)(uintptr_t)m.mp2);
  }
  EXPECT_EQ(typed, (std::vector<ULONG>{'p', 'a', 316}));
  EXPECT_EQ(ovConGetInputEvent(nullptr), (ULONG)'x') << "what follows the F2 stays in the console";

  recIn.records = text("abcdef");
  EXPECT_EQ(ovConTakeTypeAhead(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(ovConGetInputEvent(nullptr), (ULONG)'e');
  recIn.records.clear();
  EXPECT_EQ(ovConTakeTypeAhead(buf, sizeof(buf)), 0u);
  ovwTypedKeysDrop();
}

// The input handle is fetched by the first read: a wake-up before it does
// nothing.
bool wakeOnlyAfterTheFirstRead()
{
  ovConSetInSink(&recInSink);
  ovConNotifyAsyncInput();
  int before = recIn.wakes;
  recIn.records = {keyRecord('a', 30, 0x41, 0)};
  (void)ovConGetInputEvent(nullptr);
  ovConNotifyAsyncInput();
  return before == 0 && recIn.wakes == 1;
}

TEST_F(ConReader, WakeUpOnlyOnceTheReaderHasStarted)
{
  QRN_IN_FRESH_PROCESS(wakeOnlyAfterTheFirstRead());
}
}  // namespace
