// Message and prompt boxes: size, placement, buttons, letter keys, the
// entry field of the prompt, and the library questions in windowed mode.
#include "tests/lib/window/winharness.h"

#include <map>

#include "lib/abort.h"
#include "lib/window/dialog.h"
#include "lib/window/helpmgr.h"
#include "lib/window/msgbox.h"

using namespace wintest;

namespace
{
// What the open box looked like when the loop first asked for input.
struct Control
{
  ULONG       wclass;
  int16_t     col;           // relative to the frame's client area
  int16_t     row;
  int16_t     width;
  ULONG       style;
  std::string label;
};
struct Shot
{
  bool                       taken = false;
  OVRECT                     frame = {};       // left, top relative to the desktop client; size
  std::string                title;
  ULONG                      helpid = 0;
  USHORT                     focusId = 0;
  std::map<USHORT, Control>  controls;
};

Shot &shot()
{
  static Shot s;
  return s;
}

void takeShot()
{
  Shot &s = shot();
  OVWINDOW *f = ovwWindowData(ovwa->modality);
  OVWINDOW *d = ovwWindowData(OVW_DESKTOP);
  if (s.taken || f == NULL || d == NULL || ovwa->modality <= OVW_DESKTOP4)
  {
    return;
  }
  s.taken   = true;
  s.frame   = {(int16_t)(f->border.left - d->client.left), (int16_t)(f->border.top - d->client.top),
               (int16_t)(f->border.right - f->border.left + 1),
               (int16_t)(f->border.bottom - f->border.top + 1)};
  s.title   = (f->title != NULL) ? f->title : "";
  s.helpid  = f->helpid;
  s.focusId = ovwQueryWindowUShort(ovwa->focus, WINDOW_ID);
  OVWHENUM e = ovwBeginEnumWindows(ovwa->modality);
  for (OVWHANDLE c = ovwGetNextWindow(e); c != 0; c = ovwGetNextWindow(e))
  {
    OVWINDOW *w = ovwWindowData(c);
    Control   k = {w->wclass, (int16_t)(w->border.left - f->client.left),
                   (int16_t)(w->border.top - f->client.top),
                   (int16_t)(w->border.right - w->border.left + 1), w->style, ""};
    if (w->wclass == OVW_BUTTON && w->bt.text != NULL)
    {
      k.label = w->bt.text;
    }
    s.controls[ovwQueryWindowUShort(c, WINDOW_ID)] = k;
  }
  (void)ovwEndEnumWindows(e);
}

ULONG shootingReader(BOOL echo, OVWINPUTEVENT *event)
{
  takeShot();
  return injectedReader(echo, event);
}

class Boxes : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    (void)queued();
    ovwSetInputReader(shootingReader, injectedKbhit);
    shot() = Shot();
    OVWINDOW *d = ovwWindowData(desk_);
    pw_ = d->client.right - d->client.left + 1;
    ph_ = d->client.bottom - d->client.top + 1;
  }
  void TearDown() override
  {
    ovwTerminateHelpManager();
    Desk::TearDown();
  }
  ULONG box(ULONG flags, const char *text = "A forty character long text for the box.")
  {
    shot() = Shot();
    return ovwMessageBoxWidgets(desk_, desk_, NULL, text, " Box ", 0, flags);
  }
  OVWHANDLE desk_ = 0;
  int       pw_ = 0;
  int       ph_ = 0;
};
}

TEST_F(Boxes, SizeAndPlacement)
{
  struct { ULONG flags; int width; bool centred; } cases[] = {
    {1, 52, false},
    {1 | 0x4000, 52, true},
    {1 | 0x1000, 64, false},
    {1 | 0x10, 78, false},             // wide box
  };
  for (const auto &c : cases)
  {
    key(k_ESCAPE);
    EXPECT_EQ(box(c.flags), 2u);
    ASSERT_TRUE(shot().taken);
    EXPECT_EQ(shot().frame.right, c.width) << std::hex << c.flags;
    EXPECT_EQ(shot().frame.left, c.centred ? (pw_ - c.width) / 2 : pw_ - c.width) << std::hex << c.flags;
    EXPECT_EQ(shot().frame.bottom, 1 + 8) << "one text line";
    EXPECT_EQ(shot().helpid, 900100u);
  }
  // A text of 50 characters or more widens the box.
  key(k_ESCAPE);
  (void)box(1, "This text is long enough to need the wide box form.");
  EXPECT_EQ(shot().frame.right, 78);
}

TEST_F(Boxes, ButtonRows)
{
  struct Btn { USHORT id; int16_t col; };
  struct { ULONG flags; std::vector<Btn> buttons; USHORT focus; } cases[] = {
    {1 | 0x1000, {{1, 1}, {2, 29}, {8, 53}}, 1},
    {1 | 0x1000 | 0x100, {{1, 1}, {2, 29}, {8, 53}}, 2},
    {6, {{2, 20}}, 2},                            // lone Cancel, centred: (52 - 6) / 2 - 18 + 15
    {6 | 0x1000, {{2, 1}, {8, 53}}, 2},           // button, gap, Help
    {3 | 0x200, {{3, 1}, {4, 15}, {5, 39}}, 5},
    {10, {{4, 1}, {10, 41}}, 10},                 // Fail has the focus
  };
  for (const auto &c : cases)
  {
    key(k_ESCAPE);
    EXPECT_EQ(box(c.flags), 2u);
    ASSERT_TRUE(shot().taken);
    size_t buttons = 0;
    for (const auto &[id, k] : shot().controls)
    {
      buttons += (k.wclass == OVW_BUTTON);
    }
    EXPECT_EQ(buttons, c.buttons.size()) << std::hex << c.flags;
    for (const Btn &b : c.buttons)
    {
      ASSERT_EQ(shot().controls.count(b.id), 1u) << std::hex << c.flags << " button " << b.id;
      const Control &k = shot().controls[b.id];
      EXPECT_EQ(k.col, b.col) << std::hex << c.flags << " button " << b.id;
      EXPECT_EQ(k.width, (int16_t)(k.label.size() + 4));
      EXPECT_EQ(k.row, shot().frame.bottom - 6);
    }
    EXPECT_EQ(shot().focusId, c.focus) << std::hex << c.flags;
    if (c.flags & 0x1000)
    {
      EXPECT_TRUE(shot().controls[8].style & HELPBUTTON);
    }
  }
  EXPECT_EQ(shot().controls[OVW_MB_TEXTVIEW].wclass, (ULONG)OVW_TEXTVIEW);
}

TEST_F(Boxes, LetterKeysPressTheirButtons)
{
  struct { ULONG flags; std::vector<ULONG> keys; ULONG result; } cases[] = {
    {4, {'y'}, 6},
    {4, {'c', 'N'}, 7},              // no Cancel in set 4: 'c' does nothing
    {5, {'C'}, 2},
    {3, {'i'}, 5},
    {10, {'f', 'r'}, 4},             // Fail has no letter
    {1, {k_ENTER}, 1},               // Enter on the focused OK
    {1, {k_F4}, 1},
  };
  for (const auto &c : cases)
  {
    for (ULONG k : c.keys)
    {
      key(k);
    }
    EXPECT_EQ(box(c.flags), c.result) << std::hex << c.flags;
  }
}

TEST_F(Boxes, GroupPositionIsKeptBetweenRuns)
{
  static char label[] = "Option";
  OVWIDGET widgets[1] = {};
  widgets[0].vpos = 0; widgets[0].hpos = 1; widgets[0].vsize = 1; widgets[0].hsize = 20;
  widgets[0].style = VISIBLE; widgets[0].wclass = OVW_STATIC; widgets[0].title = label;
  OVRECT        pos   = {};
  OVWIDGETGROUP group = {1, 0, 810, NULL, &pos, widgets};
  key(k_ESCAPE);
  EXPECT_EQ(ovwMessageBoxWidgets(desk_, desk_, &group, "Text", " Box ", 0, 1 | 0x4000), 2u);
  EXPECT_EQ(shot().frame.right, 78) << "widgets make the box wide";
  EXPECT_EQ(pos.right, 78);
  EXPECT_EQ(pos.left, (pw_ - 78) / 2);
  // g = 1 + 1 rows: separator line at row 2, text below it.
  EXPECT_EQ(shot().controls[OVW_MB_TEXTVIEW].row, 3);
  EXPECT_EQ(shot().controls[810].row, 1);

  pos.left = 0;
  pos.top  = 2;
  shot()   = Shot();
  key(k_ESCAPE);
  EXPECT_EQ(ovwMessageBoxWidgets(desk_, desk_, &group, "Text", " Box ", 0, 1 | 0x4000), 2u);
  EXPECT_EQ(shot().frame.left, 0);
  EXPECT_EQ(shot().frame.top, 2);
}

TEST_F(Boxes, PromptEntryField)
{
  struct { ULONG flags; ULONG key; ULONG result; ULONG digits; } cases[] = {
    {0, k_ENTER, 0xFF22, 0},
    {0x100, k_F4, 1, DIGITS},
    {0x200, k_ESCAPE, 2, HEXDIGITS},
    {0x300, k_ESCAPE, 2, DIGITS},
  };
  for (const auto &c : cases)
  {
    char buffer[16] = "42";
    shot() = Shot();
    key(c.key);
    EXPECT_EQ(ovwPromptBox(desk_, desk_, NULL, "How many?", " Ask ", 0, c.flags, sizeof(buffer),
                           buffer), c.result);
    ASSERT_TRUE(shot().taken);
    EXPECT_EQ(shot().focusId, OVW_PB_ENTRY);
    EXPECT_EQ(shot().helpid, 900200u);
    const Control &ef = shot().controls[OVW_PB_ENTRY];
    EXPECT_EQ(ef.wclass, (ULONG)OVW_ENTRYFIELD);
    EXPECT_EQ(ef.style & (DIGITS | HEXDIGITS), c.digits) << std::hex << c.flags;
    EXPECT_TRUE(ef.style & VISIBLE) << "the user sees what is typed";
    EXPECT_EQ(shot().frame.right, 52);
    EXPECT_EQ(shot().frame.left, pw_ - 52 - 4);
    EXPECT_EQ(shot().frame.bottom, 1 + 10);
  }
}

TEST_F(Boxes, PromptTypingReachesTheBuffer)
{
  struct { ULONG flags; std::vector<ULONG> keys; const char *result; } cases[] = {
    {0x100, {'a', '7', k_ENTER}, "742"},           // digits only
    {0x200, {'g', 'F', 'a', k_ENTER}, "Fa42"},
    {0, {'x', k_ESCAPE}, "x42"},                   // cancelled: the box leaves what was typed
  };
  for (const auto &c : cases)
  {
    char buffer[8] = "42";
    for (ULONG k : c.keys)
    {
      key(k);
    }
    ULONG rc = ovwPromptBox(desk_, desk_, NULL, "Value?", " Ask ", 0, c.flags, sizeof(buffer), buffer);
    EXPECT_EQ(rc, (c.keys.back() == k_ESCAPE) ? 2u : (ULONG)OVW_PB_ENTRY);
    EXPECT_STREQ(buffer, c.result);
  }
  // The field takes one character less than the buffer holds; once full,
  // a key goes over the character under the cursor, here the last one.
  char small[4] = "";
  for (ULONG k : {(ULONG)'1', (ULONG)'2', (ULONG)'3', (ULONG)'4', (ULONG)k_ENTER})
  {
    key(k);
  }
  (void)ovwPromptBox(desk_, desk_, NULL, "Value?", " Ask ", 0, 0, sizeof(small), small);
  EXPECT_STREQ(small, "124");
}

TEST_F(Boxes, NoDesktopNoBox)
{
  ovwTerminateDesktop();
  char buffer[8] = "";
  EXPECT_EQ(ovwMessageBoxWidgets(OVW_DESKTOP, OVW_DESKTOP, NULL, "x", "t", 0, 1), 206u);
  EXPECT_EQ(ovwPromptBox(OVW_DESKTOP, OVW_DESKTOP, NULL, "x", "t", 0, 0, sizeof(buffer), buffer), 206u);
}

TEST_F(Boxes, LibraryQuestionsUseTheBoxes)
{
  ovwa->desktop = desk_;
  key('y');
  EXPECT_TRUE(OvConfirm(0, "Wipe all ? [Y/N] : "));
  EXPECT_EQ(shot().title, " Confirmation request ");

  // Each button of the confirmation maps to its answer; only Cancel aborts.
  struct { ULONG key; bool yes; bool abort; } answers[] = {
    {'y', true, false},
    {'n', false, false},
    {k_ESCAPE, false, true},
  };
  for (const auto &a : answers)
  {
    shot() = Shot();
    key(a.key);
    EXPECT_EQ(OvConfirm(0, "Wipe all ? [Y/N] : ") != FALSE, a.yes) << a.key;
    EXPECT_EQ(ovk_Abort != 0, a.abort) << a.key;
    OvCancelAbort();
  }

  // A message box clears a pending abort; OK answers TRUE.
  shot() = Shot();
  OvSetPendingAbort();
  key(k_ENTER);
  EXPECT_TRUE(OvMessage(TRUE, 0, "Done"));
  EXPECT_EQ(ovk_Abort, 0);

  // A confirmed prompt keeps its default text.
  shot() = Shot();
  char kept[16] = "kept";
  key(k_ENTER);
  EXPECT_TRUE(OvPrompt(0, sizeof(kept), kept, "Name?"));
  EXPECT_STREQ(kept, "kept");

  shot() = Shot();
  char buffer[16] = "default";
  key(k_ESCAPE);
  EXPECT_FALSE(OvPrompt(0, sizeof(buffer), buffer, "Name?"));
  EXPECT_STREQ(buffer, "") << "a cancelled prompt empties the buffer";
  EXPECT_TRUE(shot().taken);
  OvCancelAbort();
  ovwa->desktop = 0;
}

TEST_F(Boxes, StandardDialogsRegisterTheControlsHelp)
{
  EXPECT_TRUE(ovwInitStandardDialogs());
  struct { ULONG id; const char *title; } cases[] = {
    {900100, "Controls, Messagebox"},
    {900200, "Controls, Prompt Box"},
    {900930, "Disabled menu item selected"},
    {900005, "Generic Widget Entryfield"},
  };
  for (const auto &c : cases)
  {
    OVHELPITEM *item = ovwFindItemId(c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_STREQ(item->title, c.title);
  }
  ovwTermStandardDialogs();
}

// Keys the abort poll reads while a command runs are kept, Enter and all,
// and come out of the message loop before what is still unread; an Esc
// aborts the run and drops what was typed for after it.  No question takes
// one of them as its answer, and the queue that overflows is dropped whole
// rather than cut.
TEST_F(Boxes, KeysTypedDuringACommandAreKeptForAfterIt)
{
  ovwa->desktop = desk_;
  ovkThread     = TRUE;
  for (ULONG k : {(ULONG)'g', (ULONG)k_ENTER, (ULONG)k_F2, (ULONG)'x'})
  {
    key(k);
  }
  for (int i = 0; i < 3; i++)
  {
    EXPECT_FALSE(OvAbort());
  }
  EXPECT_EQ(ovwTypedKeysPending(), 3u);
  std::vector<ULONG> got;
  for (int i = 0; i < 4; i++)
  {
    OVWQMSG m = {};
    (void)ovwGetMsg(&m);
    got.push_back((ULONG)(uintptr_t)m.mp2);
  }
  EXPECT_EQ(got, (std::vector<ULONG>{'g', k_ENTER, k_F2, 'x'}));

  key('z');
  key(k_ESCAPE);
  EXPECT_FALSE(OvAbort());
  EXPECT_TRUE(OvAbort());
  EXPECT_EQ(ovwTypedKeysPending(), 0u);
  OvCancelAbort();

  // An Enter kept would press the default button of each box.
  for (int which = 0; which < 3; which++)
  {
    SCOPED_TRACE(which);
    key('a');
    key(k_ENTER);
    EXPECT_FALSE(OvAbort());
    EXPECT_FALSE(OvAbort());
    key(k_ESCAPE);
    char buffer[16] = "default";
    BOOL answer     = (which == 0)   ? OvConfirm(0, "Wipe all ? [Y/N] : ")
                      : (which == 1) ? OvMessage(TRUE, 0, "Done")
                                     : OvPrompt(0, sizeof(buffer), buffer, "Name?");
    EXPECT_FALSE(answer);
    EXPECT_EQ(ovwTypedKeysPending(), 0u);
    OvCancelAbort();
  }

  // Nor does any other dialog a command opens.
  ASSERT_TRUE(ovwTypedKeyAdd(k_ENTER));
  key(k_ESCAPE);
  EXPECT_EQ(box(0xE000), 2u);
  EXPECT_EQ(ovwTypedKeysPending(), 0u);

  for (size_t i = 0; i < OVW_TYPED_KEYS_MAX; i++)
  {
    ASSERT_TRUE(ovwTypedKeyAdd('k'));
  }
  EXPECT_FALSE(ovwTypedKeyAdd('k'));
  EXPECT_EQ(ovwTypedKeysPending(), 0u) << "dropped whole";
  ovkThread     = FALSE;
  ovwa->desktop = 0;
}
