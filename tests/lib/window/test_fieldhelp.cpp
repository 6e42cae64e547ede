// Dialog field conversions, insert mode, output colour style and the list
// box's sort and mark texts.
#include "tests/lib/window/winharness.h"

#include <string>

#include "lib/window/fieldhelp.h"
#include "tests/lib/cmdrun.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"

using namespace wintest;

// Each row goes to the converter for its bits value, and the result is right-aligned with blanks.
// The width is a minimum, not a limit: 255 in hex at width 8 becomes six blanks and FF, while the
// 20 digits of the largest 64-bit value are all kept at width 1.
TEST(FieldHelp, NumbersToFieldText)
{
  struct Case
  {
    int         bits;
    ULN64       value;
    ULONG       width;
    BOOL        hex;
    const char *want;
  } cases[] = {
    {32, 255, 8, TRUE, "      FF"},
    {32, 255, 8, FALSE, "     255"},
    {32, 0xABCDEF01u, 2, TRUE, "ABCDEF01"},             // wider than the width
    {16, 65535, 6, FALSE, " 65535"},
    {16, 0xBEEF, 0, TRUE, "BEEF"},
    {64, 0x123456789ABCull, 14, TRUE, "  123456789ABC"},
    {64, 18446744073709551615ull, 1, FALSE, "18446744073709551615"},
  };
  for (const Case &c : cases)
  {
    char text[40] = "";
    if (c.bits == 16)
    {
      ovwDlgUs2Field(0, (USHORT)c.value, text, c.width, c.hex);
    }
    else if (c.bits == 32)
    {
      ovwDlgUl2Field(0, (ULONG)c.value, text, c.width, c.hex);
    }
    else
    {
      ovwDlgU642Field(0, c.value, text, c.width, c.hex);
    }
    EXPECT_STREQ(c.want, text) << c.bits << " " << c.value;
  }
}

// Every text is read by the 64, 32 and 16 bit converters in turn. Blanks at the front are skipped
// before the length is cut; otherwise the row with 40 of them would lose its digits.
TEST(FieldHelp, FieldTextToNumbers)
{
  struct Case
  {
    const char *text;
    BOOL        hex;
    ULN64       want;                    // 77 = left unchanged
  } cases[] = {
    {"  0x10  ", FALSE, 0},              // decimal reading stops at the x
    {"  0x10  ", TRUE, 16},
    {"ff", TRUE, 255},
    {"ff", FALSE, 77},
    {"", FALSE, 77},
    {"     ", TRUE, 77},
    {"  12abc", FALSE, 12},
    {"                                        42", FALSE, 42},     // leading blanks beyond 31
    {"000000000000000000000000000001234", FALSE, 12},                // cut to 31 characters
  };
  for (const Case &c : cases)
  {
    // The starting value 77 tells a field without a number, which leaves the variable alone, from
    // one that converts to 0, such as 0x10 read as decimal.
    ULN64 v64 = 77;
    ovwDlgField2U64(&v64, c.text, c.hex);
    EXPECT_EQ(c.want, v64) << "'" << c.text << "' hex " << c.hex;
    ULONG v32 = 77;
    ovwDlgField2Ul(&v32, c.text, c.hex);
    // The narrower results are compared only when the expected value fits their type, so a row
    // with a larger number can be added for the 64-bit converter alone.
    if (c.want <= 0xFFFFFFFFull)
    {
      EXPECT_EQ(c.want, v32) << "'" << c.text << "' hex " << c.hex;
    }
    USHORT v16 = 77;
    ovwDlgField2Us(&v16, c.text, c.hex);
    if (c.want <= 0xFFFF)
    {
      EXPECT_EQ(c.want, v16) << "'" << c.text << "' hex " << c.hex;
    }
  }
}

TEST(FieldHelp, InsertModeRoundTrip)
{
  BOOL user = ovwa->insert;
  // The setter returns the mode it replaces. Passing that value back restores the shared ovwa
  // state, and the second call returns 0 because insert mode was off in between.
  ULN64 previous = ovwSetInsertMode(0);
  EXPECT_EQ((ULN64)user, previous);
  EXPECT_FALSE(ovwa->insert);
  EXPECT_EQ(0u, ovwSetInsertMode(previous));
  EXPECT_EQ(user, ovwa->insert);
}

namespace
{
// Gives each test a list box window whose lb.list is a list owned by the fixture, so the text
// helpers can be called on the window alone.
class ListTexts : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    ASSERT_EQ(rc_ok, OvSelCreate(3, 3, 3, OVSEL_CREATE_ALL, TRUE, nullptr, &list_));
    box_ = window(desk_, 2, 2, 6, 30, VISIBLE, OVW_LISTBOX);
    ovwWindowData(box_)->lb.list = list_;
  }
  // The window is destroyed before the list, so that no list box is left pointing at freed items.
  void TearDown() override
  {
    (void)ovwDestroyWindow(box_);
    (void)ovSelDestroy(&list_);
    Desk::TearDown();
  }
  // Both accessors return the window's own pointer, which lets tests check where a text is stored
  // as well as what it says.
  const char *footer() { return ovwWindowData(box_)->frhText; }
  const char *title() { return ovwWindowData(box_)->trhText; }

  OVWHANDLE desk_ = 0, box_ = 0;
  OVSELIST *list_ = nullptr;
};
}

TEST_F(ListTexts, SortDescriptionShowsTheDirection)
{
  OVSELSORT sort = {};
  sort.spec[0] = 0x0001;
  // The first two kinds share the same text and differ in spec, which is why kind 1 shows <A> and
  // kind 2 shows <D>. Bit 0x8000 in sorting reverses either one.
  sort.spec[1] = 0x2001;
  strcpy(sort.kindText[1], "Sorted: filename   <->");
  strcpy(sort.kindText[2], "Sorted: filename   <->");
  strcpy(sort.kindText[3], "<->");
  strcpy(sort.kindText[0], "none");
  list_->sortinfo = &sort;
  struct Case
  {
    USHORT      sorting;
    const char *want;
  } cases[] = {
    {1, "Sorted: filename   <A>"},
    {0x8001, "Sorted: filename   <D>"},
    {2, "Sorted: filename   <D>"},
    {0x8002, "Sorted: filename   <A>"},
    {3, "<->"},                          // three characters: unchanged
    {0, "none"},
  };
  for (const Case &c : cases)
  {
    sort.sorting = c.sorting;
    ovwListSort2frhText(box_);
    EXPECT_STREQ(c.want, footer()) << std::hex << c.sorting;
    // The footer is built in the sort table's own buffer. Writing the arrow into kindText instead
    // would remove the <-> that the next call has to replace.
    EXPECT_EQ(sort.footer, footer());
  }
  EXPECT_STREQ("Sorted: filename   <->", sort.kindText[1]);     // the names stay as they are
}

TEST_F(ListTexts, MarkCountInTheTitle)
{
  list_->markinfo->count = 12;
  ovwListMark2trhText(box_);
  EXPECT_STREQ("Marked:    12", title());
  list_->markinfo->count = 0;
  ovwListMark2trhText(box_);
  EXPECT_STREQ("", title());
  // The title points into the list's mark data, so it is valid only as long as the list is. A
  // count of 0 gives an empty text there, not a null pointer.
  EXPECT_EQ(list_->markinfo->text, title());
}

// The set command styles the open output window itself.
TEST_F(ListTexts, SetColorAndScreenToggleStyleTheOutputWindow)
{
  OVWHANDLE out = window(desk_, 10, 0, 10, 80, VISIBLE, OVW_SBVIEW);
  ovwa->sbview = out;
  ovwWindowData(out)->sb.colorStyle = 0;
  // The steps build on each other, so their order matters. A screen keyword toggles its own bit:
  // invert sets it, Bright adds a second, and invert again leaves only Bright. A colour number
  // replaces the whole style: 13 modulo 8 is 5, which drops Bright, and swapblue then removes the
  // blue-brown bit.
  const struct { const char *command; ULONG style; } steps[] = {
    {"set screen invert", OVW_CS_INVERT},
    {"set screen Bright", OVW_CS_INVERT | OVW_CS_BRIGHT},
    {"set screen invert", OVW_CS_BRIGHT},
    {"set color 13", OVW_CS_BLUEBROWN | OVW_CS_INVERT},        // taken modulo 8
    {"set screen swapblue", OVW_CS_INVERT},
  };
  for (const auto &s : steps)
  {
    EXPECT_EQ(0u, runStdCommand(s.command)) << s.command;
    EXPECT_EQ(s.style, ovwWindowData(out)->sb.colorStyle) << s.command;
    EXPECT_EQ(s.style, ovwSbGetColorStyle()) << s.command;
  }
  ovwa->sbview = 0;
  EXPECT_FALSE(ovwSbSetColorStyle(1));                  // no output window: nothing to style
  OvaDropParsedCommand(TRUE);
}

TEST_F(ListTexts, OtherWindowsAreLeftAlone)
{
  // A frame is not a list box, so both helpers must leave its text pointers null.
  OVWHANDLE frame = window(desk_, 10, 2, 5, 20);
  ovwListSort2frhText(frame);
  ovwListMark2trhText(frame);
  EXPECT_EQ(nullptr, ovwWindowData(frame)->frhText);
  EXPECT_EQ(nullptr, ovwWindowData(frame)->trhText);
  ovwListSort2frhText(box_);                             // no sort table
  EXPECT_EQ(nullptr, footer());
}

TEST_F(ListTexts, OutputWindowColourStyle)
{
  ovwa->sbview = 0;
  EXPECT_FALSE(ovwSbColorStyle(7));
  OVWHANDLE out = window(desk_, 10, 0, 10, 80, VISIBLE, OVW_SBVIEW);
  ovwa->sbview = out;
  ovwWindowData(out)->sb.colorStyle = OVW_CS_BLUEBROWN | OVW_CS_INVERT;
  EXPECT_TRUE(ovwSbColorStyle(OVW_CS_INVERT));
  EXPECT_FALSE(ovwSbColorStyle(OVW_CS_BRIGHT));
  // One shared bit is enough for TRUE: the bright bit is not set here, but the blue-brown one is.
  EXPECT_TRUE(ovwSbColorStyle(OVW_CS_BRIGHT | OVW_CS_BLUEBROWN));
  // A valid handle is not sufficient; the window's class counts too, so even a mask of all three
  // bits gives FALSE for a list box.
  ovwa->sbview = box_;                                   // not an output window
  EXPECT_FALSE(ovwSbColorStyle(7));
  ovwa->sbview = 0;
}
