// The FAT format and fixboot dialogs on the virtual screen: the format
// command built from the request and the user's choices, the widgets that
// follow the FAT type, and the fixboot pick list.
#include "tests/ui/dlgharness.h"

#include "fs/fat/fat_fmtinfo.h"
#include "lib/args.h"
#include "lib/keys.h"
#include "lib/optvalue.h"
#include "ui/fatfmtdlg.h"

using namespace dlgtest;

namespace
{
// Builds a request with fixed sizes, so the rows differ just in the allowed types, the preset
// type, the label and the sector units. In allowed, 0x20 admits 32-bit FAT: 0x30 contains that
// bit, 0x1C does not.
QRNFATFMTINFO request(USHORT allowed, USHORT bits, const char *label, USHORT units = 1)
{
  // Zeroes the members that are not set below.
  QRNFATFMTINFO f = {};
  f.Sectors      = 0x20000;
  f.Allowed      = allowed;
  f.Bits         = bits;
  f.MinClust12   = 32;
  f.MinClust16   = 2;
  f.SectorUnits  = units;
  f.DefaultClust = 8;
  f.ClustSize    = 8;
  f.RootEntries  = 512;
  f.Serial       = 0x1234abcd;
  f.Offset       = 1;
  // A label longer than the field is cut and still terminated.
  snprintf(f.Label, sizeof(f.Label), "%s", label);
  snprintf(f.OsLetter, sizeof(f.OsLetter), "M");
  return f;
}

// Looks at the screen as it is at the moment of the call, so it has to run inside atThisPoint to
// see an open dialog.
bool shows(const std::string &text)
{
  return screenText().find(text) != std::string::npos;
}
}

TEST_F(Dialogs, FatFormatCommands)
{
  struct Case
  {
    const char           *what;
    QRNFATFMTINFO         info;
    std::function<void()> input;
    const char           *command;
  };
  // The record's values reappear in the command: Serial as -s:0x1234abcd, RootEntries as -r:512
  // and Offset 1 as -a:0x01. An empty label leaves -v out.
  const Case cases[] = {
    {"a record that allows FAT16", request(0x1C, 16, "DATA"), [] { key(k_ENTER); },
     "format -c:8 -v:'DATA' -s:0x1234abcd -r:512 -a:0x01 -o:'M' -f:16"},
    {"a quote in the label is escaped", request(0x1C, 16, "O'Neil"), [] { key(k_ENTER); },
     "format -c:8 -v:'O\\'Neil' -s:0x1234abcd -r:512 -a:0x01 -o:'M' -f:16"},
    {"switching to 32 bits resets the offset and drops the root entries", request(0x30, 16, "", 8),
     [] {
       // Shows that the widget is there before the click; without this, its absence afterwards
       // would prove little.
       atThisPoint([] { EXPECT_TRUE(shows("Root entries")) << screenText(); });
       clickOn("32-bit FAT");
       // With 8 units of 512 bytes a sector is 4 KiB, which is why the 512-byte choice has to go.
       // The switch also changes the offset from 0x01 to 0x20 and the letter from 'M' to '9', as
       // the expected command shows.
       atThisPoint([] {
         EXPECT_FALSE(shows("Root entries")) << screenText();
         EXPECT_FALSE(shows("512 bytes")) << "below the 32-bit minimum of 4 KiB sectors\n" << screenText();
         EXPECT_TRUE(shows("  4 KiB"));
         EXPECT_TRUE(shows("1234abcd         20 ")) << "Fat-1 offset reset\n" << screenText();
       });
       clickOn("Volume Label", 1);
       key(k_ENTER);
     },
     "format -c:8 -s:0x1234abcd -a:0x20 -o:'9' -f:32"},
    {"a cleared serial leaves -s out", request(0x1C, 16, "X"),
     [] {
       clickOn("SerialNumber", 1);
       key(c_BACKSP);
       key(k_ENTER);
     },
     "format -c:8 -v:'X' -r:512 -a:0x01 -o:'M' -f:16"},
  };
  for (const Case &c : cases)
  {
    // The dialog takes a pointer to a record it may change, so it gets a copy and the table stays
    // constant.
    QRNFATFMTINFO info = c.info;
    commands().clear();
    c.input();
    EXPECT_EQ(qrnFatFormatDialog(&info), 0u) << c.what;
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    ASSERT_EQ(commands().size(), 1u) << c.what;
    EXPECT_EQ(commands()[0], c.command) << c.what;
    // The format command runs one work level deep, inside the level the dialog opened.
    EXPECT_EQ(levels()[0], 1u) << c.what;
  }

  // The argument parser reads the escaped label back whole.
  ASSERT_EQ(OvaParseCommandString(commands().empty() ? "" : "format -v:'O\\'Neil' -f:16", TRUE, nullptr), rc_ok);
  // The parsed text repeats the escaped label of the second row by hand; a change in the escaping
  // has to be made in both places.
  EXPECT_STREQ(OvaOptionStr(OVA_SEL_CURRENT, 'v', nullptr, ""), "O'Neil");
  (void)OvaDropParsedCommand(FALSE);
}

TEST_F(Dialogs, FatFormatThirtyTwoBitOnlyAndCancel)
{
  // With 0x20 as the single allowed bit, the 12-bit and 16-bit choices are not drawn at all.
  QRNFATFMTINFO info = request(0x20, 32, "");
  atThisPoint([] {
    EXPECT_TRUE(shows("32-bit FAT")) << screenText();
    EXPECT_FALSE(shows("16-bit FAT"));
    EXPECT_FALSE(shows("12-bit FAT"));
    EXPECT_FALSE(shows("Root entries"));
    EXPECT_TRUE(shows("Windows  98/ME FAT32"));
  });
  key(k_ESCAPE);
  // Cancel gives 2 here, not the 250 that the SLT display dialog returns.
  EXPECT_EQ(qrnFatFormatDialog(&info), 2u);
  EXPECT_TRUE(commands().empty());
  EXPECT_TRUE(events().empty());
}

TEST_F(Dialogs, FixbootPickList)
{
  struct Case
  {
    char        preselect;
    ULONG       key;
    const char *command;
  };
  // The preselected character ends up as the argument of fixboot when Enter accepts the list
  // unchanged.
  const Case cases[] = {
    {'2', k_ENTER, "fixboot 2"},       // FAT32: "Copy FAT32 Spares"
    {'M', k_ENTER, "fixboot M"},
    {'M', k_ESCAPE, nullptr},
  };
  for (const Case &c : cases)
  {
    commands().clear();
    atThisPoint([] { EXPECT_TRUE(shows(" Select BOOTCODE type ")) << screenText(); });
    key(c.key);
    // The result is 0 for Enter and for Escape alike, so the recorded commands are what tells the
    // two apart.
    EXPECT_EQ(qrnFatFixBootDialog(c.preselect), 0u) << c.preselect;
    if (c.command == nullptr)
    {
      EXPECT_TRUE(commands().empty());
    }
    else
    {
      ASSERT_EQ(commands().size(), 1u);
      EXPECT_EQ(commands()[0], c.command);
    }
  }
}
