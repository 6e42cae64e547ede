// Hex editor control on a 64 x 50 screen over an object kept in memory:
// the ring moves, the dialog, painting, editing and undo, moves across
// items with write back, the cursor-only redraw, marks, the drag mark and
// the clipboard.
#include "tests/lib/window/paintharness.h"

#include <sys/stat.h>

#include <cstdlib>

#include "lib/checksum.h"
#include "lib/dump.h"
#include "lib/window/dialog.h"
#include "lib/window/hexedit.h"
#include "tests/support/fakeclip.h"
#include "tests/support/testutil.h"

using namespace wintest;

namespace
{
// An object made of items, shown through a ring of nine buffers; the
// callback moves the ring, writes back and logs every code.
struct Obj
{
  std::vector<std::vector<BYTE>> items;
  int                            cur = 0;
  int                            start = 0;
  OVHEXEDBUF                     bufs[9] = {};
  std::vector<BYTE>              copies[9];
  ULONG                          writeAnswer = 0;
  ULONG                          viewAnswer = 0;
  std::vector<ULONG>             codes;

  ULN64 offsetOf(int i) const
  {
    ULN64 o = 0;
    for (int k = 0; k < i; k++)
    {
      o += items[k].size();
    }
    return o;
  }
  void load()
  {
    for (int k = -4; k <= 4; k++)
    {
      int         idx = cur + k;
      OVHEXEDBUF &b   = bufs[k + 4];
      if (idx >= 0 && idx < (int)items.size())
      {
        copies[k + 4] = items[idx];
        b.data   = copies[k + 4].data();
        b.size   = (ULONG)items[idx].size();
        b.offset = offsetOf(idx);
        b.bps    = 512;
        snprintf(b.desc, sizeof(b.desc), "item %d at :0x%llx of %zu", idx,
                 (unsigned long long)b.offset, items.size());
      }
      else
      {
        b.data = NULL;
        b.size = 0;
        b.offset = 0;
        b.desc[0] = 0;
      }
    }
  }
  void ring(OVHEXEDIT *he)
  {
    he->pre4 = &bufs[0]; he->pre3 = &bufs[1]; he->pre2 = &bufs[2]; he->prev = &bufs[3];
    he->curr = &bufs[4];
    he->next = &bufs[5]; he->nex2 = &bufs[6]; he->nex3 = &bufs[7]; he->nex4 = &bufs[8];
  }
};

ULONG objCallback(ULONG code, OVHEXEDIT *he)
{
  Obj *o = (Obj *)he->userData;
  o->codes.push_back(code);
  switch (code)
  {
    case OVHE_CB_INITIAL: o->cur = o->start; o->load(); return 0;
    case OVHE_CB_TOSTART: o->cur = 0; o->load(); return 0;
    case OVHE_CB_TOEND: o->cur = (int)o->items.size() - 1; o->load(); return 0;
    case 2: case 3: case 4: case 5: o->cur += 6 - (int)code; o->load(); return 0;
    case 6: case 7: case 8: case 9: o->cur -= (int)code - 5; o->load(); return 0;
    case OVHE_CB_WRITE:
      if (o->writeAnswer == 0)
      {
        o->items[o->cur].assign(he->curr->data, he->curr->data + he->curr->size);
      }
      return o->writeAnswer;
    case OVHE_CB_ALTVIEW:
      return o->viewAnswer;
    default:
      return 0;
  }
}

std::vector<BYTE> pattern(size_t size, int seed)
{
  std::vector<BYTE> v(size);
  for (size_t i = 0; i < size; i++)
  {
    v[i] = (BYTE)(seed * 16 + i);
  }
  return v;
}

class HexEdit : public Paint
{
protected:
  void SetUp() override
  {
    Paint::SetUp();
    if (!modal_)
    {
      ASSERT_EQ(OvUnixAllocScrBuffers(64, 50), rc_ok);
      ovwTerminateDesktop();
      desk_ = deskUp();
      (void)queued();
    }
    ovwHexEditStatusWait = 0;
  }
  void TearDown() override
  {
    if (hex_ != 0 && ovwIsWindow(hex_))
    {
      (void)ovwDestroyWindow(hex_);
    }
    Paint::TearDown();
  }
  // The object: items of the given sizes, the one at start current.
  void object(std::initializer_list<size_t> sizes, int start)
  {
    int seed = 1;
    for (size_t s : sizes)
    {
      obj_.items.push_back(pattern(s, seed++));
    }
    obj_.start = obj_.cur = start;
    obj_.load();
  }
  // A control of rows x cols directly on the desktop (no dialog frame).
  OVHEXEDIT *control(int rows, int cols, int32_t cursor = 0, int width = 64)
  {
    OVHEXEDIT he = {};
    obj_.ring(&he);
    he.rows      = (USHORT)rows;
    he.cols      = (USHORT)cols;
    he.posCursor = cursor;
    he.userData  = &obj_;
    he.callback  = objCallback;
    OVWINDOW setup;
    ovwSetupWindowData(1, 0, (int16_t)(rows + 3), (int16_t)width, VISIBLE, 0, ' ', ' ', 0, 0, 0,
                       0, 0, 0, "", "", &setup);
    memcpy(setup.he.data, &he, sizeof(he));
    hex_ = ovwCreateWindow(desk_, OVW_HEXEDIT, desk_, 0, &setup, ovwHexEditWinProc);
    EXPECT_NE(hex_, (OVWHANDLE)0);
    (void)ovwSetFocus(hex_);
    pump();
    return ovwHexEditData(hex_);
  }
  // Dispatches what is queued, including what the handlers post.
  void pump()
  {
    for (int round = 0; round < 20; round++)
    {
      std::vector<OVWQMSG> list = queued();
      if (list.empty())
      {
        return;
      }
      for (OVWQMSG &m : list)
      {
        (void)ovwDispatchMsg(&m);
      }
    }
  }
  void press(ULONG k)
  {
    (void)ovwSendMsg(hex_, WM_CHAR, NULL, (void *)(uintptr_t)k);
    pump();
  }
  void type(const char *keys)
  {
    for (; *keys != 0; keys++)
    {
      press((BYTE)*keys);
    }
  }
  int row0() { return ovwWindowData(hex_)->client.top; }
  std::string line(int r) { return screenRow(row0() + r); }
  int64_t offset(const OVHEXEDIT *he) { return (int64_t)he->posCurBuf + he->posCursor; }

  Obj       obj_;
  OVWHANDLE hex_ = 0;
  bool      modal_ = false;
};

// Modal loops see a screen of another size than the terminal's as a resize
// and end: the cases that run one keep the terminal's 80 x 25.
class HexModal : public HexEdit
{
protected:
  HexModal() { modal_ = true; }
};

// --- the ring ---------------------------------------------------------------

TEST_F(HexEdit, RingMovesByTargetWithInclusiveEnds)
{
  object({100, 200, 300, 400, 500, 600, 700, 800, 900}, 4);   // curr 500 bytes
  struct
  {
    int32_t target;
    BOOL    moved;
    ULONG   code;
    int32_t posCurBuf;
  } cases[] = {
    {500, TRUE, 5, -500},                 // first byte of next
    {500 + 600, TRUE, 5, -500},           // the sum itself still counts as next
    {500 + 600 + 1, TRUE, 4, -1100},
    {500 + 600 + 700 + 800, TRUE, 3, -1800},
    {500 + 600 + 700 + 800 + 900, TRUE, 2, -2600},
    {500 + 600 + 700 + 800 + 900 + 1, FALSE, 0, 0},
    {-1, TRUE, 6, 400},
    {-400, TRUE, 6, 400},                 // the first byte of prev
    {-401, TRUE, 7, 700},
    {-1000, TRUE, 9, 1000},
    {-1001, FALSE, 0, 0},
  };
  for (const auto &c : cases)
  {
    OVHEXEDIT he = {};
    Obj       o  = obj_;
    o.ring(&he);
    he.userData = &o;
    he.callback = objCallback;
    BOOL moved = (c.target < 0) ? ovwHexEditPrevBuf(&he, c.target) : ovwHexEditNextBuf(&he, c.target);
    EXPECT_EQ(moved, c.moved) << c.target;
    if (c.moved)
    {
      ASSERT_EQ(o.codes.size(), 1u) << c.target;
      EXPECT_EQ(o.codes[0], c.code) << c.target;
      EXPECT_EQ(he.posCurBuf, c.posCurBuf) << c.target;
    }
    else
    {
      EXPECT_TRUE(o.codes.empty()) << c.target;
      EXPECT_EQ(he.posCurBuf, 0) << c.target;
    }
  }
}

TEST_F(HexEdit, RingDoesNotMoveIntoMissingItems)
{
  object({64, 64}, 0);                     // no previous item
  OVHEXEDIT he = {};
  obj_.ring(&he);
  he.userData = &obj_;
  he.callback = objCallback;
  EXPECT_FALSE(ovwHexEditPrevBuf(&he, -1));
  EXPECT_FALSE(ovwHexEditNextBuf(&he, 64 + 64 + 1));   // nothing after the next item
  EXPECT_TRUE(obj_.codes.empty());
}

TEST_F(HexEdit, PrepareKeepsCopyOfEmptyItemAndReusesBlock)
{
  object({600, 0, 100}, 0);
  OVHEXEDIT he = {};
  obj_.ring(&he);
  ovtHexEditPrepareBuf(&he);
  ASSERT_NE(he.diff, nullptr);
  EXPECT_EQ(he.diffSize, 600u);
  EXPECT_EQ(he.currCrc, OvCrc32(obj_.items[0].data(), 600));
  BYTE *block = he.diff;

  he.curr = &obj_.bufs[5];                  // the empty item: nothing changes
  ovtHexEditPrepareBuf(&he);
  EXPECT_EQ(he.diff, block);
  EXPECT_EQ(he.currCrc, OvCrc32(obj_.items[0].data(), 600));

  he.curr = &obj_.bufs[6];                  // smaller: the block is reused and cleared
  ovtHexEditPrepareBuf(&he);
  EXPECT_EQ(he.diff, block);
  EXPECT_EQ(memcmp(he.diff, obj_.items[2].data(), 100), 0);
  EXPECT_EQ(he.diff[100], 0);
  OvFreeMemory(he.diff);
}

// --- the dialog -------------------------------------------------------------

std::vector<std::string> &shots()
{
  static std::vector<std::string> s;
  return s;
}

ULONG shootingReader(BOOL echo, OVWINPUTEVENT *event)
{
  std::string all;
  for (int r = 0; r < virtualScreen.rows; r++)
  {
    all += screenRow(r) + "\n";
  }
  shots().push_back(all);
  return injectedReader(echo, event);
}

TEST_F(HexModal, DialogRefusesWithoutCurrentBuffer)
{
  OVHEXEDIT he = {};
  EXPECT_EQ(ovwHexEditor(OVW_DESKTOP, OVW_DESKTOP, &he, "x", 0), 206u);
}

TEST_F(HexModal, DialogShowsFooterLabelsAndEndsOnF4)
{
  object({512, 512}, 0);
  OVHEXEDIT he = {};
  obj_.ring(&he);
  he.cols      = 16;
  he.rows      = 8;
  he.posCurBuf = 3;
  he.userData  = &obj_;
  he.callback  = objCallback;
  strcpy(he.viewName, "AltView");
  shots().clear();
  ovwSetInputReader(shootingReader, injectedKbhit);
  key(k_F4);
  ULONG rc = ovwHexEditor(OVW_DESKTOP, OVW_DESKTOP, &he, "Hex", 0);
  ovwSetInputReader(injectedReader, injectedKbhit);
  EXPECT_EQ(rc, 1u);
  EXPECT_FALSE(ovwIsWindow(ovwWindowFromID(OVW_DESKTOP, OVHE_CONTROL_ID)));
  ASSERT_FALSE(shots().empty());
  const std::string &s = shots()[0];
  EXPECT_NE(s.find("F1=Help F2=AltView F4=OK F8=Hex/Ascii F9=decimal"), std::string::npos) << s;
  EXPECT_NE(s.find("[PgUp]   3  4  5  6  7  8  9  a  b  c  d  e  f  0  1  2 [ItemUp]  [LineUp]"),
            std::string::npos) << s;
  EXPECT_NE(s.find("000003  13 14 15"), std::string::npos) << s;
  EXPECT_NE(s.find("[PgDn]     Cursor:000003 = Abs:0x00000000003   relSN:00"), std::string::npos)
    << s;
  EXPECT_EQ(he.posCurBuf, 3) << "the caller's record keeps its start values";
  EXPECT_EQ(obj_.codes.front(), (ULONG)OVHE_CB_INITIAL);
}

TEST_F(HexModal, AlternateViewAnsweringNineEndsTheDialog)
{
  object({512}, 0);
  OVHEXEDIT he = {};
  obj_.ring(&he);
  he.cols       = 16;
  he.rows       = 8;
  he.userData   = &obj_;
  he.callback   = objCallback;
  obj_.viewAnswer = OVHE_LEAVE_ALL;
  key('4');                                  // a change
  key(k_F2);
  EXPECT_EQ(ovwHexEditor(OVW_DESKTOP, OVW_DESKTOP, &he, "Hex", 0), 2u);
  // Written back before the view; nothing is left to offer at the end.
  std::vector<ULONG> expect = {OVHE_CB_INITIAL, OVHE_CB_WRITE, OVHE_CB_ALTVIEW};
  EXPECT_EQ(obj_.codes, expect);
  EXPECT_EQ(obj_.items[0][0], 0x40);
}

TEST_F(HexModal, DialogStartPullsTheCursorIntoTheWindow)
{
  object({1024}, 0);
  OVHEXEDIT he = {};
  obj_.ring(&he);
  he.cols      = 16;
  he.rows      = 20;
  he.posCursor = 600;
  // No callback: code 1 would reset the position.
  OVHEXEDIT *seenHe = nullptr;
  static OVHEXEDIT snap;
  ovwSetInputReader(
    [](BOOL echo, OVWINPUTEVENT *ev) -> ULONG {
      OVWHANDLE c = ovwWindowFromID(ovwa->modality, OVHE_CONTROL_ID);
      if (ovwHexEditData(c) != NULL)
      {
        snap = *ovwHexEditData(c);
      }
      return injectedReader(echo, ev);
    },
    injectedKbhit);
  key(k_ESCAPE);
  (void)ovwHexEditor(OVW_DESKTOP, OVW_DESKTOP, &he, "Hex", 0);
  ovwSetInputReader(injectedReader, injectedKbhit);
  (void)seenHe;
  EXPECT_EQ(snap.posCursor, 312);
  EXPECT_EQ(snap.posCurBuf, 288);
  EXPECT_EQ(snap.initRows, 20);
  EXPECT_FALSE(snap.autoSize);
}

// --- painting and editing ---------------------------------------------------

TEST_F(HexEdit, TypedNibblesChangeByteAndUndoRestores)
{
  object({256}, 0);
  OVHEXEDIT *he = control(8, 16);
  ASSERT_NE(he, nullptr);
  EXPECT_EQ(line(9).substr(6, 5), "     ");
  type("41");
  EXPECT_EQ(obj_.bufs[4].data[0], 0x41);
  EXPECT_EQ(offset(he), 1);
  EXPECT_EQ(line(9).substr(6, 5), " Mod ");
  EXPECT_EQ(line(1).substr(8, 2), "41");
  press(a_Z);
  EXPECT_EQ(obj_.bufs[4].data[0], 0x10);
  EXPECT_EQ(line(9).substr(6, 5), "     ");

  // Typed over and back to the old value: no longer changed.
  press(k_HOME);
  type("7");
  EXPECT_EQ(line(9).substr(6, 5), " Mod ");
  press(k_LEFT);
  type("1");
  EXPECT_EQ(obj_.bufs[4].data[0], 0x10);
  EXPECT_EQ(line(9).substr(6, 5), "     ");

  EXPECT_EQ(offset(he), 0) << "on the low nibble of the first byte";
  press(k_TAB);                             // ASCII area: a character is stored as is
  type("Z");
  EXPECT_EQ(obj_.bufs[4].data[0], 'Z');
  EXPECT_EQ(offset(he), 1);
}

TEST_F(HexEdit, RowsShowOtherItemsAndMissingBytes)
{
  object({32, 32}, 1);                       // prev 32 bytes, nothing after curr
  OVHEXEDIT *he = control(4, 16);
  he->posCurBuf = -8;
  he->posCursor = 16;
  (void)ovwInvalidateWindow(hex_, FALSE, FALSE);
  pump();
  int r1 = row0() + 1;
  // Row 1 holds the last 8 bytes of the previous item and the first 8 of
  // the current one, each in its own colours.
  EXPECT_EQ(line(1).substr(0, 56),
            "FFFFF8  28 29 2a 2b 2c 2d 2e 2f 20 21 22 23 24 25 26 27 ");
  EXPECT_EQ(cellAt(r1, 0), ovwRoleAttr(218));
  EXPECT_EQ(cellAt(r1, 8), ovwRoleAttr(234));
  EXPECT_EQ(cellAt(r1, 8 + 3 * 8), ovwRoleAttr(230));
  EXPECT_EQ(cellAt(r1, 8 + 3 * 16 + 1), ovwRoleAttr(250));
  EXPECT_EQ(cellAt(r1 + 1, 0), ovwRoleAttr(219));
  EXPECT_EQ(line(3).substr(0, 38), "000018  38 39 3a 3b 3c 3d 3e 3f -- -- ")
    << "beyond the last loaded byte";
  EXPECT_EQ(cellAt(r1 + 3, 0), ovwRoleAttr(220));
  press(k_F9);
  EXPECT_EQ(line(1).substr(0, 8), "-00008  ");
  EXPECT_EQ(line(3).substr(0, 8), "000024  ");
  EXPECT_NE(line(6).find("item 1 at :0x20"), std::string::npos);
}

TEST_F(HexEdit, ArrowInsideWindowRedrawsOnlyCursorCells)
{
  object({512}, 0);
  OVHEXEDIT *he = control(16, 16);
  // A sentinel in a data cell far from the cursor survives unless the
  // whole window is painted again.
  int r = row0() + 10;
  virtualScreen.cells[r * 64 + 30].ch = '#';
  std::vector<OVCELL> before = screenCells();
  press(k_DOWN);
  EXPECT_EQ(offset(he), 16);
  EXPECT_EQ(virtualScreen.cells[r * 64 + 30].ch, '#');
  std::vector<OVCELL> after = screenCells();
  int changedRows = 0;
  for (int row = 0; row < 50; row++)
  {
    bool diff = false;
    for (int c = 0; c < 64; c++)
    {
      const OVCELL &a = before[row * 64 + c];
      const OVCELL &b = after[row * 64 + c];
      diff = diff || a.ch != b.ch || a.attr != b.attr;
    }
    changedRows += diff ? 1 : 0;
  }
  EXPECT_EQ(changedRows, 3) << "the old and new cursor rows and the bottom line";
  EXPECT_EQ(line(17).substr(11, 13), "Cursor:000010");
}

// --- moving across the ring -------------------------------------------------

TEST_F(HexEdit, MovesAcrossItemsClampAndAskForWriteBack)
{
  object({64, 40, 64}, 0);
  OVHEXEDIT *he = control(4, 16);
  press(k_END);
  EXPECT_EQ(offset(he), 63);
  press(k_DOWN);                             // byte 79: the 16th of the 40-byte item
  EXPECT_EQ(obj_.cur, 1);
  EXPECT_EQ(offset(he), 15);
  press(a_PGDN);                             // 40 bytes on: exactly the end of the next item
  EXPECT_EQ(obj_.cur, 2);
  EXPECT_GE(offset(he), 0);
  EXPECT_LT(offset(he), 64) << "the cursor stays on a byte of the new current item";

  press(k_HOME);
  type("ff");                                // changed
  press(k_HOME);
  obj_.writeAnswer = 1;                      // the write back is refused
  obj_.codes.clear();
  press(k_UP);
  EXPECT_EQ(obj_.cur, 2);
  EXPECT_EQ(offset(he), 0);
  ASSERT_EQ(obj_.codes.size(), 1u);
  EXPECT_EQ(obj_.codes[0], (ULONG)OVHE_CB_WRITE);

  obj_.writeAnswer = 0;
  press(k_UP);
  EXPECT_EQ(obj_.cur, 1);
  EXPECT_EQ(obj_.items[2][0], 0xFF) << "written back before leaving";
  EXPECT_EQ(line(5).substr(6, 5), "     ") << "a fresh change-tracking copy";
}

TEST_F(HexEdit, FirstByteOfObjectFallsBackToHome)
{
  object({64, 64}, 0);
  OVHEXEDIT *he = control(4, 16, 5);
  press(k_UP);                               // no previous item: k_HOME is posted
  EXPECT_EQ(offset(he), 0);
  press(k_LEFT);
  EXPECT_EQ(offset(he), 0);
  EXPECT_EQ(obj_.cur, 0);
  press(k_PGDN);                             // the next item is there: the ring moves
  press(k_PGDN);
  press(k_PGDN);                             // nothing more: k_END of the last item
  EXPECT_EQ(obj_.cur, 1);
  EXPECT_EQ(offset(he), 63);
}

// --- marks ------------------------------------------------------------------

TEST_F(HexEdit, MarkKeysSetAndExtend)
{
  object({512}, 0);
  OVHEXEDIT *he = control(8, 16);
  auto at = [&](int32_t e) {
    he->posCurBuf = (e / 128) * 128;
    he->posCursor = e - he->posCurBuf;
  };
  struct Step
  {
    int32_t cursor;
    ULONG   key;
    int32_t start, size;
  } steps[] = {
    {509, a_5, 509, 3},                      // cut at the end of the item
    {10, a_U, 0, 0},
    {10, a_B, 10, 1}, {4, a_B, 4, 7}, {20, a_B, 4, 17},
    {0, a_U, 0, 0},
    {48, a_L, 48, 16}, {16, a_L, 16, 48},    // lines 3 and 1: lines 1 to 3
    {40, a_J, 32, 9}, {40, a_K, 40, 8},
    {100, a_S, 0, 101}, {100, a_E, 100, 412}, {7, a_A, 0, 512},
  };
  for (const Step &s : steps)
  {
    at(s.cursor);
    press(s.key);
    EXPECT_EQ(he->markStart, s.start) << s.cursor << " key " << s.key;
    EXPECT_EQ(he->markSize, s.size) << s.cursor << " key " << s.key;
  }
}

TEST_F(HexEdit, MarkOperationsStayInsideTheCurrentItem)
{
  object({64, 16}, 0);
  OVHEXEDIT *he = control(4, 16);
  // Reverse four bytes.
  he->posCursor = 2;
  press(a_4);
  press(a_R);
  EXPECT_EQ(obj_.bufs[4].data[2], 0x15);
  EXPECT_EQ(obj_.bufs[4].data[5], 0x12);

  // A mark of a larger item used in a smaller one: the copy is cut to the item.
  press(k_HOME);
  he->posCursor = 40;
  press(a_E);                                // bytes 40..63 of the 64-byte item
  press(c_END);
  EXPECT_EQ(obj_.cur, 1);
  he->posCurBuf = 0;
  he->posCursor = 0;
  std::vector<BYTE> before(obj_.bufs[4].data, obj_.bufs[4].data + 16);
  press(a_O);                                // the mark starts past this item: nothing to copy
  EXPECT_EQ(std::vector<BYTE>(obj_.bufs[4].data, obj_.bufs[4].data + 16), before);
  press(a_R);                                // the mark is in another item: nothing changes
  EXPECT_EQ(std::vector<BYTE>(obj_.bufs[4].data, obj_.bufs[4].data + 16), before);

  // A line mark extended to a line that starts in the previous item is cut
  // at the current item's first byte.
  he->markBase  = obj_.bufs[4].offset;
  he->markStart = 4;
  he->markSize  = 4;
  he->posCurBuf = -8;
  he->posCursor = 8;                         // byte 0, column 8: the line starts at -8
  press(a_L);
  EXPECT_EQ(he->markStart, 0);
  EXPECT_EQ(he->markSize, 16) << "and at the end of this 16-byte item";
  he->posCurBuf = 0;

  // Move: the copy becomes the mark.
  he->markStart = 0;
  he->markSize  = 3;
  he->posCursor = 10;
  press(a_M);
  EXPECT_EQ(obj_.bufs[4].data[10], obj_.bufs[4].data[0]);
  EXPECT_EQ(he->markStart, 10);
  EXPECT_EQ(he->markSize, 3);
}

TEST_F(HexModal, FillAsksForTheValue)
{
  object({64}, 0);
  OVHEXEDIT *he = control(4, 16);
  struct
  {
    BOOL                 mark;
    std::vector<ULONG>   keys;
    BYTE                 first, inside, outside;
  } cases[] = {
    {FALSE, {k_DELETE, k_DELETE, 'f', 'f', k_ENTER}, 0xFF, 0xFF, 0xFF},   // the whole item
    {TRUE, {k_DELETE, k_DELETE, '1', 'a', 'b', k_ENTER}, 0x10, 0xAB, 0x1C}, // low byte, mark only
    {FALSE, {k_ESCAPE}, 0x10, 0x13, 0x1C},                                  // cancelled
  };
  for (const auto &c : cases)
  {
    obj_.load();
    he->markSize = 0;
    if (c.mark)
    {
      he->markBase  = 0;
      he->markStart = 2;
      he->markSize  = 4;
    }
    for (ULONG k : c.keys)
    {
      key(k);
    }
    press(a_F);
    EXPECT_EQ(obj_.bufs[4].data[0], c.first);
    EXPECT_EQ(obj_.bufs[4].data[3], c.inside);
    EXPECT_EQ(obj_.bufs[4].data[12], c.outside);
  }
}

TEST_F(HexEdit, ClickOnPreviousItemMakesItCurrent)
{
  object({32, 32}, 1);
  OVHEXEDIT *he = control(4, 16);
  he->posCurBuf = -16;
  he->posCursor = 16;
  OVWINDOW *w = ovwWindowData(hex_);
  // Row 1 is the last line of the previous item; byte 3 of it.
  void *mp1 = ovwMouseMp1((int16_t)(w->client.top + 1), (int16_t)(w->client.left + 8 + 9 + 1));
  (void)ovwSendMsg(hex_, WM_BUTTONDOWN, mp1, (void *)(uintptr_t)OVW_BTN_LEFT);
  pump();
  EXPECT_EQ(obj_.cur, 0);
  EXPECT_EQ(offset(he), 16 + 3);
  EXPECT_EQ(he->hexLowNibble, 1);
}

TEST_F(HexEdit, DestroyOffersWriteBackOfChangedItem)
{
  object({64}, 0);
  (void)control(4, 16);
  type("ab");
  obj_.codes.clear();
  (void)ovwDestroyWindow(hex_);
  ASSERT_EQ(obj_.codes.size(), 1u);
  EXPECT_EQ(obj_.codes[0], (ULONG)OVHE_CB_WRITE);
  EXPECT_EQ(obj_.items[0][0], 0xAB);
}

TEST_F(HexEdit, DragMarksOneRunOfBytes)
{
  object({256}, 0);
  OVHEXEDIT *he = control(8, 16);
  OVWINDOW  *w  = ovwWindowData(hex_);
  int16_t    L  = w->client.left;
  int16_t    T  = w->client.top;
  // From byte 5 of row 1 (hexadecimal column 8 + 15) to byte 2 of row 3.
  OVRECT r = {(int16_t)(L + 23), (int16_t)(T + 1), (int16_t)(L + 14), (int16_t)(T + 3)};
  EXPECT_EQ(ovwSendMsg(hex_, WM_SETMARKRECT, &r, NULL), 0u);
  EXPECT_EQ(he->markStart, 5);
  EXPECT_EQ(he->markSize, 32 + 2 - 5 + 1);
  EXPECT_FALSE(he->markDump);
  EXPECT_EQ(offset(he), 5);

  // From the position column: whole lines and a hex-dump mark.
  OVRECT p = {(int16_t)(L + 2), (int16_t)(T + 2), (int16_t)(L + 20), (int16_t)(T + 3)};
  EXPECT_EQ(ovwSendMsg(hex_, WM_SETMARKRECT, &p, NULL), 0u);
  EXPECT_TRUE(he->markDump);
  EXPECT_EQ(he->markStart, 16);
  EXPECT_EQ(he->markSize, 32);
}

// --- the clipboard ----------------------------------------------------------

class HexClip : public HexEdit
{
protected:
  void SetUp() override
  {
    HexEdit::SetUp();
    sbuf_ = {};
    sbuf_.vsize = 10;
    sbuf_.width = 200;
    out_ = make(30, 0, 10, 64, VISIBLE, OVW_SBVIEW, [&](OVWINDOW &s) { s.sb.sbuf = &sbuf_; });
  }
  void TearDown() override
  {
    (void)ovwDestroyWindow(out_);
    HexEdit::TearDown();
  }
  // The output window's status line.
  std::string status() { return screenRow(ovwWindowData(out_)->client.bottom); }
  std::string clip() { return clipboard_.text(); }
  void        setClip(const std::string &t) { clipboard_.set(t); }

  qrntest::FakeClipboard clipboard_;
  OVSCROLLBUF      sbuf_;
  OVWHANDLE        out_ = 0;
};

TEST_F(HexClip, CopyMarkedBytesAsPairsOrAscii)
{
  object({512}, 0);
  OVHEXEDIT *he = control(8, 16);
  press(a_A);
  press(a_C);
  std::string t = clip();
  EXPECT_EQ(t.size(), 512u * 3);
  EXPECT_EQ(t.substr(0, 9), "10 11 12 ");
  EXPECT_NE(status().find("Copied 512 MARKED bytes to the clipboard as HEX"), std::string::npos)
    << status();

  obj_.bufs[4].data[0] = 0x41;
  obj_.bufs[4].data[1] = 0x42;
  obj_.bufs[4].data[2] = 0x0A;
  press(k_HOME);
  press(a_3);
  press(a_C);
  EXPECT_EQ(clip(), "41 42 0a ");
  press(k_TAB);
  press(a_C);
  EXPECT_EQ(clip(), std::string("AB") + OvPrintable('\n'));
  (void)he;
}

TEST_F(HexClip, CopyWithoutByteMarkIsHexDump)
{
  object({40}, 0);
  OVHEXEDIT *he = control(4, 16);
  strcpy(obj_.bufs[4].desc, std::string(300, 'd').c_str());   // long description, small item
  press(a_C);
  std::string t = clip();
  std::string done = "Copied HEXDUMP for 40 bytes to the clipboard in " +
                     std::to_string(t.size());
  EXPECT_NE(status().find(done), std::string::npos) << status();
  EXPECT_NE(t.find("offset|  0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f [     ascii      ] Absolute offset\n"),
            std::string::npos) << t;
  EXPECT_NE(t.find("000020| 30 31 32 33 34 35 36 37 -- -- -- -- -- -- -- -- [01234567        ] 0x0000000000020\n"),
            std::string::npos) << t;
  EXPECT_NE(t.find(std::string(300, 'd') + "\n"), std::string::npos) << "the description is complete";

  // A byte mark turned into a hex-dump mark: only the marked lines, the
  // other bytes as "--".
  he->posCursor = 18;
  press(a_2);
  press(a_H);
  press(a_C);
  t = clip();
  EXPECT_EQ(t.find("000000|"), std::string::npos);
  EXPECT_NE(t.find("000010| -- -- 22 23 -- "), std::string::npos) << t;
}

TEST_F(HexClip, PasteDetectsHexPairsOrAscii)
{
  object({64}, 0);
  OVHEXEDIT *he = control(4, 16);
  struct
  {
    const char *text;
    int32_t     cursor;
    std::vector<BYTE> expect;
  } cases[] = {
    {"0x41, 42 43", 4, {0x41, 0x42, 0x43, 0x17}},
    {"414243", 4, {'4', '1', '4', '2', '4', '3', 0x1A}},
    {"1 2\t0Xf\r\n", 4, {0x01, 0x02, 0x0F, 0x17}},
    {"41 zz", 4, {'4', '1', ' ', 'z', 'z', 0x19}},
  };
  for (const auto &c : cases)
  {
    obj_.load();
    he->markSize  = 0;
    he->posCurBuf = 0;
    he->posCursor = c.cursor;
    setClip(c.text);
    press(a_V);
    std::vector<BYTE> got(obj_.bufs[4].data + c.cursor,
                          obj_.bufs[4].data + c.cursor + c.expect.size());
    EXPECT_EQ(got, c.expect) << c.text;
  }
  // Inside a mark the paste goes to the mark start and stops at its end.
  obj_.load();
  he->markBase  = 0;
  he->markStart = 10;
  he->markSize  = 2;
  he->posCursor = 11;
  setClip("aa bb cc");
  press(a_V);
  EXPECT_EQ(obj_.bufs[4].data[10], 0xAA);
  EXPECT_EQ(obj_.bufs[4].data[11], 0xBB);
  EXPECT_EQ(obj_.bufs[4].data[12], 0x1C);
  EXPECT_NE(status().find("Pasted 2 bytes from clipboard at MARK"), std::string::npos) << status();
  he->posCursor = 20;
  setClip("7");
  press(a_V);
  EXPECT_EQ(obj_.bufs[4].data[20], 0x07);
  EXPECT_NE(status().find("Pasted 1 bytes from clipboard at CURSOR"), std::string::npos)
    << status();
}
}
