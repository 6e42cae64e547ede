// Names of messages, keys, classes and style bits, and the trace lines that
// carry them.
#include "tests/lib/window/winharness.h"

#include "lib/print.h"

using namespace wintest;

namespace
{
// Collects the stripped text of everything printed while it lives.
class TraceCapture
{
public:
  // The hook keeps working with pointers into this object, its buffer and itself, so the object
  // must stay in place while registered. The level is raised only after the hook is in.
  explicit TraceCapture(ULONG level)
  {
    info_.buffer   = buffer_;
    info_.size     = sizeof(buffer_);
    info_.callback = &TraceCapture::take;
    info_.userdata = this;
    info_.active   = TRUE;
    EXPECT_TRUE(OvPrintHook(OVH_CLEAN, OVH_REGISTER, &info_));
    OvTrLevel = level;
  }
  ~TraceCapture()
  {
    // Tracing is switched off before the hook goes, the reverse of the constructor.
    OvTrLevel = 0;
    OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &info_);
  }
  const std::string &text() const { return text_; }

private:
  // Static, because the hook takes a plain function pointer. The object comes back through
  // userdata.
  static void take(char *text, void *self) { ((TraceCapture *)self)->text_ += text; }
  OVH_INFO    info_ = {};
  char        buffer_[8192];
  std::string text_;
};

// The suite has its own name because GoogleTest does not allow TEST and TEST_F in one suite. The
// DescribeNames tests need no desktop.
class Describe : public Desk
{
};
}

TEST(DescribeNames, Messages)
{
  // The cases sit at the edges of the named ranges: 29 and 30, 99 and 100, 106 and 107. From 1000
  // on, which is WM_USER, a number counts as a user message, while 999 just below has a name of
  // its own.
  struct
  {
    ULONG       msg;
    const char *name;
  } cases[] = {
    {0, "WM_CREATE"}, {9, "WM_PAINT"}, {25, "WM_BUTTONDBLCLK"}, {29, "WM_HOOKEVENT"},
    {30, "UNKNOWN ovw msg"}, {50, "UNKNOWN ovw msg"}, {99, "UNKNOWN ovw msg"},
    {100, "WM_FD_FILTER"}, {106, "WM_FD_POPULATED"}, {107, "UNKNOWN ovw msg"},
    {200, "WM_PERFORM_SEARCH"}, {201, "WM_PERFORM_GREP"}, {999, "WM_SCREENRESIZE"},
    {998, "UNKNOWN ovw msg"}, {1000, "USER MESSAGE"}, {4000, "USER MESSAGE"},
  };
  for (const auto &c : cases)
  {
    EXPECT_STREQ(ovwMsgDescription(c.msg), c.name) << c.msg;
  }
}

TEST(DescribeNames, Keys)
{
  // Printable codes from 32 to 126 show the character itself, but 96 is listed by name. Codes in
  // the gaps, such as 200 or 330, must give the fallback text.
  struct
  {
    ULONG       key;
    const char *name;
  } cases[] = {
    {65, "ascii: 'A'"}, {32, "ascii: ' '"}, {126, "ascii: '~'"}, {315, "k_F1"},
    {96, "k_BACKQUOTE"}, {0, "unknown key"}, {330, "unknown key"}, {8, "k_BACKSPACE"},
    {10, "c_ENTER"}, {13, "k_ENTER"}, {26, "c_Z"}, {30, "c_6"}, {127, "c_BACKSP"},
    {200, "unknown key"}, {259, "c_2"}, {297, "a_BACKQUOTE"}, {390, "k_F12"},
    {404, "c_TAB"}, {419, "a_DELETE"}, {451, "s_DELETE"}, {459, "scLEFT"}, {501, "Find"},
    {512, "unknown key"}, {0xFFFF, "unknown key"},
  };
  for (const auto &c : cases)
  {
    EXPECT_STREQ(ovwKeyDescription(c.key), c.name) << c.key;
  }
}

TEST(DescribeNames, WindowWordsAndStyles)
{
  EXPECT_STREQ(ovwWusDescription(1), "Window ID   ");
  EXPECT_STREQ(ovwWusDescription(4), "Window Flags");
  // Both sides of the known range fall back to the same text, the negative index included.
  EXPECT_STREQ(ovwWusDescription(5), "User defined");
  EXPECT_STREQ(ovwWusDescription(-1), "User defined");
  TraceCapture cap(1);
  ovwWbsDescription("Test", TITLEBORDER | MOVEABLE | VISIBLE | SYNCPAINT | HFOLLOW);
  const std::string &t = cap.text();
  // Five flags, five bits: 400000 + 2000 + 800 + 100 + 1 in hexadecimal.
  EXPECT_NE(t.find("Test - style value: 00402901"), std::string::npos) << t;
  size_t title = t.find("TITLEBORDER use a title-border at top");
  size_t move  = t.find("MOVEABLE    can be moved/sized by user");
  size_t vis   = t.find("VISIBLE     window could be visible");
  size_t sync  = t.find("SYNCPAINT   paint on invalidate");
  // Only the last position needs this check. npos is the largest value, so if one of the others
  // were missing, the chain of comparisons below would fail.
  ASSERT_NE(sync, std::string::npos) << t;
  EXPECT_LT(title, move);
  EXPECT_LT(move, vis) << "MOVEABLE is listed before the focus and visibility bits";
  EXPECT_LT(vis, sync);
  EXPECT_EQ(t.find("SIDEBORDERS"), std::string::npos);
}

TEST_F(Describe, ClassesShareOneBuffer)
{
  OVWHANDLE desk = deskUp();
  char *art[] = {(char *)"x", NULL};
  OVWINDOW s;
  ovwSetupWindowData(1, 1, 3, 10, VISIBLE, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &s);
  OVWHANDLE canvas = ovwCreateWindow(desk, OVW_CANVAS, desk, 0, &s, NULL);
  // The same setup data is used again with lines filled in, which alone turns "Canvas" into
  // "CanvasArtwork". The canvas created before keeps its description, so it does not follow later
  // changes to s.
  s.canvas.lines = art;
  OVWHANDLE artwork = ovwCreateWindow(desk, OVW_CANVAS, desk, 0, &s, NULL);
  OVWHANDLE frame = ovwCreateWindow(desk, OVW_FRAME, desk, 0, &s, NULL);
  OVWHANDLE lb = ovwCreateWindow(desk, OVW_LISTBOX, desk, 0, &s, NULL);
  OVWHANDLE odd = ovwCreateWindow(desk, 12, desk, 0, &s, NULL);
  struct
  {
    OVWHANDLE   hwnd;
    const char *text;
  } cases[] = {
    {OVW_DESKTOP, " 0 = Desktop Frame"}, {frame, " 0 = Frame window "},
    {canvas, " 1 = Canvas       "}, {artwork, " 1 = CanvasArtwork"},
    {lb, " 8 = ListBox      "}, {odd, "12 = unknown class"},
    {0, "ERROR: OVWHANDLE = 0"}, {0xDEADBEEF, "ERROR: OVWHANDLE = 0"},
  };
  for (const auto &c : cases)
  {
    EXPECT_STREQ(ovwClassDescription(c.hwnd), c.text);
  }
  ASSERT_EQ(ovwDestroyWindow(frame), 0u);
  EXPECT_STREQ(ovwClassDescription(frame), "ERROR: OVWHANDLE = 0") << "stale handle";
  const char *key = ovwKeyDescription('A');
  const char *cls = ovwClassDescription(OVW_DESKTOP);
  // This compares addresses, not text. The second call has overwritten the first result, so a
  // caller who needs two descriptions must copy one before asking for the next.
  EXPECT_EQ(key, cls) << "one shared buffer";
  EXPECT_STREQ(key, " 0 = Desktop Frame");
}

TEST_F(Describe, DetailTraceNamesTheMessages)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE frame = window(desk, 0, 0, 25, 80);
  (void)queued();
  // Window-system functions trace at odd levels only.
  TraceCapture cap(71);
  OVWQMSG m;
  // Press, release and press again on one cell: the third event becomes the double click. In the
  // trace, mp1 0x40006 holds row 4 in the upper half and column 6 in the lower, and message 19 is
  // hexadecimal for 25.
  mouse(4, 6, 1);
  mouse(4, 6, 0);
  mouse(4, 6, 1);
  for (int i = 0; i < 3; i++)
  {
    ASSERT_TRUE(ovwGetMsg(&m));
  }
  EXPECT_EQ(m.msg, WM_BUTTONDBLCLK);
  key(k_F2);
  ASSERT_TRUE(ovwGetMsg(&m));
  (void)ovwPostMsg(frame, WM_USER, NULL, NULL);
  (void)ovwSendMsg(frame, WM_PAINT, NULL, NULL);
  ovwDumpWindows("Dump");
  const std::string &t = cap.text();
  EXPECT_NE(t.find("GetMsg - hwnd:"), std::string::npos) << t;
  EXPECT_NE(t.find("msg:19 = WM_BUTTONDBLCLK mp1:0x40006 mp2:0x1"), std::string::npos) << t;
  EXPECT_NE(t.find("msg:02 = WM_CHAR mp1:(nil) mp2:0x13c         k_F2"), std::string::npos) << t;
  EXPECT_NE(t.find("msg:3e8 = USER MESSAGE"), std::string::npos) << t;
  EXPECT_NE(t.find("PostMsg - hwnd:"), std::string::npos) << t;
  EXPECT_NE(t.find("SendMsg - hwnd:"), std::string::npos) << t;
  EXPECT_NE(t.find("class:  0 = Frame window  style:00000100"), std::string::npos) << t;
  EXPECT_NE(t.find("Dump 1: "), std::string::npos) << t;
  EXPECT_NE(t.find("#:2"), std::string::npos) << t;
  EXPECT_NE(t.find("title:                -- no title --"), std::string::npos) << t;
}

TEST_F(Describe, FullQueueWarnsInTheTrace)
{
  deskUp();
  // The count below is right only from an empty queue: 255 messages fit and the next one is
  // refused.
  ovwEmptyMsgQueue();
  for (int i = 0; i < 255; i++)
  {
    ASSERT_TRUE(ovwPostMsg(0, WM_USER, NULL, NULL));
  }
  // The capture starts after the filling, so the text holds the refused post without the 255
  // before it.
  TraceCapture cap(71);
  EXPECT_FALSE(ovwPostMsg(0, WM_USER, NULL, NULL));
  EXPECT_NE(cap.text().find("WARNING: message queue is full!"), std::string::npos) << cap.text();
  ovwEmptyMsgQueue();
}
