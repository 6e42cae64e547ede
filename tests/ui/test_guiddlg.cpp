// The GUID/UUID dialog and editor driven by injected keys on the virtual
// screen: what the fields show, what the caller gets back and when its
// buffer or value stays as it was.
#include "tests/lib/window/winharness.h"

#include <string>

#include "lib/window/ovwindow.h"
#include "store/guidtext.h"
#include "ui/guiddlg.h"

using namespace wintest;

namespace
{
// The screen as the dialog first waits for input.
std::string &firstScreen()
{
  static std::string s;
  return s;
}

ULONG screenReader(BOOL echo, OVWINPUTEVENT *event)
{
  if (firstScreen().empty())
  {
    for (int r = 0; r < 25; r++)
    {
      firstScreen() += screenRow(r) + "\n";
    }
  }
  return injectedReader(echo, event);
}

class GuidDialog : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    (void)deskUp();
    ovwSetInputReader(screenReader, injectedKbhit);
    firstScreen().clear();
    // Every case starts from the same remembered fields.
    char zero[64] = "{00000000-0000-0000-0000-000000000000}";
    key(k_ENTER);
    ASSERT_EQ(qrnGuidUuidDialog(" Zero ", NULL, 0, 100, zero), 1u);
    firstScreen().clear();
  }
  void keys(const char *typed)
  {
    for (const char *p = typed; *p != 0; p++)
    {
      key((ULONG)(unsigned char)*p);
    }
  }
};

const BYTE stored[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                         0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
}

TEST_F(GuidDialog, StartTextAndTyping)
{
  struct
  {
    const char *start;
    const char *typed;      // into the first field, before Enter
    const char *result;
  } cases[] = {
    {"{0123ABCD-4567-89ab-cdef-0123456789AB}", "", "{0123ABCD-4567-89ab-cdef-0123456789AB}"},
    {"{0123abcd-4567-89ab-cdef-0123456789ab}", "ff", "{ff23abcd-4567-89ab-cdef-0123456789ab}"},
    // a blank is a zero digit, anything but hex digits is not taken
    {"{11111111-2222-3333-4444-555555555555}", " 9x", "{09111111-2222-3333-4444-555555555555}"},
    // no braces, a short group: the fields keep what the last call left
    {"0123abcd-4567-89ab-cdef-0123456789ab", "", "{00000000-0000-0000-0000-000000000000}"},
    {"{0123abc-4567-89ab-cdef-0123456789ab}", "", "{00000000-0000-0000-0000-000000000000}"},
  };
  for (const auto &c : cases)
  {
    char text[64];
    snprintf(text, sizeof(text), "%s", c.start);
    keys(c.typed);
    key(k_ENTER);
    EXPECT_EQ(qrnGuidUuidDialog(" GUID ", NULL, 0, 100, text), 1u) << c.start;
    EXPECT_STREQ(text, c.result) << c.start;
    EXPECT_TRUE(qrnUidStringIsValid(text)) << c.start;
    char zero[64] = "{00000000-0000-0000-0000-000000000000}";
    key(k_ENTER);
    ASSERT_EQ(qrnGuidUuidDialog(" Zero ", NULL, 0, 100, zero), 1u);
  }
}

TEST_F(GuidDialog, DeletingRefillsWithZeros)
{
  char text[64] = "{12345678-abcd-abcd-abcd-123456789abc}";
  key(k_DELETE);
  key(k_DELETE);
  key(k_TAB);
  key(k_END);
  key(k_BACKSP);
  key(k_ENTER);
  EXPECT_EQ(qrnGuidUuidDialog(" GUID ", NULL, 0, 100, text), 1u);
  EXPECT_TRUE(qrnUidStringIsValid(text)) << text;
  EXPECT_EQ(std::string(text).substr(0, 15), "{34567800-abd0-") << text;
}

TEST_F(GuidDialog, CancelLeavesTheBuffer)
{
  char text[64] = "{0123abcd-4567-89ab-cdef-0123456789ab}";
  keys("ffff");
  key(k_ESCAPE);
  EXPECT_EQ(qrnGuidUuidDialog(" GUID ", "Write Back", 7, 100, text), 2u);
  EXPECT_STREQ(text, "{0123abcd-4567-89ab-cdef-0123456789ab}");
}

TEST_F(GuidDialog, CreateUniqueOnlyWithAnObject)
{
  char text[64] = "{00000000-0000-0000-0000-000000000000}";
  key(k_ESCAPE);
  (void)qrnGuidUuidDialog(" GUID ", "Write Back", 0, 100, text);
  EXPECT_EQ(firstScreen().find("Create Unique"), std::string::npos);
  EXPECT_NE(firstScreen().find("Write Back"), std::string::npos);
  EXPECT_NE(firstScreen().find("Specify an 128 bits UUID/GUID value in 5 hex groups"),
            std::string::npos);

  firstScreen().clear();
  for (int i = 0; i < 7; i++)            // past the other fields and buttons
  {
    key(k_TAB);
  }
  key(' ');                              // pushes Create Unique
  key(k_ESCAPE);
  EXPECT_EQ(qrnGuidUuidDialog(" GUID ", NULL, 9, 100, text), 2u);
  EXPECT_NE(firstScreen().find("Create Unique"), std::string::npos);
  EXPECT_NE(firstScreen().find(" OK "), std::string::npos) << "the label without one";

  // The made value stays in the fields for a call without a valid text.
  text[0] = 0;
  key(k_ENTER);
  EXPECT_EQ(qrnGuidUuidDialog(" GUID ", NULL, 9, 100, text), 1u);
  EXPECT_TRUE(qrnUidStringIsValid(text));
  EXPECT_STRNE(text, "{00000000-0000-0000-0000-000000000000}");
}

TEST_F(GuidDialog, EditorByteOrder)
{
  struct
  {
    BOOL        swap;
    const char *shown;
  } cases[] = {
    {TRUE, "00112233 - 4455 - 6677 - 8899 - aabbccddeeff"},
    {FALSE, "33221100 - 5544 - 7766 - 8899 - aabbccddeeff"},
  };
  for (const auto &c : cases)
  {
    BYTE value[16];
    memcpy(value, stored, sizeof(value));
    firstScreen().clear();
    key(k_ENTER);
    EXPECT_EQ(qrnGuidUuidEditor(" UUID ", "Write Back", 3, 5143, NULL, c.swap, value), 0u);
    EXPECT_EQ(memcmp(value, stored, sizeof(value)), 0) << "written back as stored";
    std::string shown = c.shown;
    for (size_t at; (at = shown.find(" - ")) != std::string::npos;)
    {
      shown.erase(at, 3);
    }
    std::string screen;
    for (char ch : firstScreen())
    {
      if (isxdigit((unsigned char)ch) || ch == '\n')
      {
        screen += ch;
      }
    }
    EXPECT_NE(screen.find(shown), std::string::npos) << c.swap << "\n" << firstScreen();

    // A changed first digit lands where the text order puts it.
    key('f');
    key(k_ENTER);
    EXPECT_EQ(qrnGuidUuidEditor(" UUID ", NULL, 3, 5143, NULL, c.swap, value), 0u);
    EXPECT_EQ(value[c.swap ? 3 : 0], c.swap ? 0xf0 : 0xf3) << c.swap;
  }
}

TEST_F(GuidDialog, EditorCancelAndStartText)
{
  BYTE value[16];
  memcpy(value, stored, sizeof(value));
  key('f');
  key(k_ESCAPE);
  EXPECT_EQ(qrnGuidUuidEditor(" UUID ", NULL, 3, 5143, NULL, TRUE, value), 249u);
  EXPECT_EQ(memcmp(value, stored, sizeof(value)), 0);

  key(k_ENTER);
  EXPECT_EQ(qrnGuidUuidEditor(" UUID ", NULL, 3, 5143, "{01020304-0506-0708-090a-0b0c0d0e0f10}",
                              FALSE, value), 0u);
  for (int i = 0; i < 16; i++)
  {
    EXPECT_EQ(value[i], i + 1);
  }
}
