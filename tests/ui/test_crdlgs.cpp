// The create-partition dialogs, the type pop-ups and the GPT attribute
// dialog on the virtual screen: the create command built from the fields,
// the normalised offset and size texts, and what each dialog refuses.
#include "tests/ui/dlgharness.h"

#include <cstring>

#include "lib/keys.h"
#include "lib/window/selist.h"
#include "partition/diskinfo.h"
#include "partition/gpttypes.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "ui/crdlgs.h"

using namespace dlgtest;

namespace
{
constexpr ULN64 MIB = 2048;      // sectors of 512 bytes

// Builds the free-area record the dialogs work on. lastPsn is inclusive: base 204800 (100 MiB)
// with 2048000 sectors (1000 MiB) ends at 2252799. The cylinder size is 255 heads times 63
// sectors, 16065.
QRNPARTINFO area(USHORT id, BYTE type, ULN64 base, ULN64 sectors)
{
  QRNPARTINFO f = {};
  f.id                     = id;
  f.partent.PartitionType  = type;
  f.basePsn                = base;
  f.sectors                = sectors;
  f.lastPsn                = base + sectors - 1;
  f.bpsector               = 512;
  f.cylsize                = 16065;
  f.geosect                = 63;
  f.geohead                = 255;
  return f;
}

bool shows(const std::string &text)
{
  return screenText().find(text) != std::string::npos;
}

// Selects the MBR type list entry of that value (the list's choice is
// remembered from one dialog to the next).
void mbrType(ULONG value)
{
  // This is the list the dialogs themselves use, so it is not destroyed here, and setting its
  // selection before a dialog opens presets the type.
  OVSELIST *l = qrnMbrTypeList();
  for (ULONG i = 0; i < l->count; i++)
  {
    if (l->items[i]->value == value)
    {
      l->selected = i;
      return;
    }
  }
  FAIL() << "no type " << value;
}

// Fixture with the settings that the expected texts rest on: alignment of 2048 sectors (1 MiB), no
// LVM and type 0x83 selected. A test may change the alignment, since TearDown() puts the earlier
// value back.
class CreateDialogs : public Dialogs
{
protected:
  void SetUp() override
  {
    Dialogs::SetUp();
    savedAlign_      = qrna->alignment;
    qrna->alignment  = 2048;
    qrna->lvmPresent = 0;
    mbrType(0x83);
  }
  void TearDown() override
  {
    qrna->alignment = savedAlign_;
    Dialogs::TearDown();
  }
  ULONG savedAlign_ = 0;
};
}

// Control ids the cases move to.
constexpr USHORT MBR_OFFSET = 703, MBR_TYPE = 716, GPT_OFFSET = 803, GPT_NAME = 807, GPT_ATTR = 808, GPT_TYPE = 816;

// Each case selects a type, queues its input and then opens the dialog on a fresh area of 4000
// MiB; the dialog returns after the closing key with the command text in the caller's buffer.
TEST_F(CreateDialogs, MbrCommands)
{
  struct Case
  {
    const char           *what;
    // Kind of the area, which decides how the dialog opens: 0xF8 starts on logical and allows
    // primary, 0xFE (a partial cylinder) starts on primary with the maximum size, and 0xF1 gives a
    // primary here without a click on it.
    BYTE                  kind;
    ULONG                 type;
    std::function<void()> input;
    const char           *command;
  };
  // The order counts, as a mode chosen in one case holds for the next: "Recovery mode" drops -C
  // until "Create NEW mode" is clicked. A typed size becomes -s:, and the maximum leaves it out,
  // apart from the GPT guard, which spells out 4000. Primaries carry -M until multiple primaries
  // are switched off.
  const Case cases[] = {
    {"logical Linux of 100 MiB at the start, the rest untouched", 0xF8, 0x83,
     [] { typeOver("100"); key(k_ENTER); }, "cr log 0x83 -c -f:3 -s:100 -C"},
    {"active primary of 2048 MiB from the end with offset 10", 0xF8, 0x83,
     [] {
       clickOn("Create a primary partition");
       clickOn("From end freespace");
       focusOn(MBR_OFFSET);
       typeOver("10");
       clickOn("Set as ACTIVE partition");
       // The click looks for the label and lands one row below it, where the size field is.
       clickOn("Use MAX size", 1);
       typeOver("2048");
       key(k_ENTER);
     },
     "cr pri 0x83 -c -f:3 -s:2048 -e:10 -C -F -M"},
    {"FAT chosen by size", 0xF8, QRN_PCT_FATX, [] { typeOver("64"); key(k_ENTER); }, "cr log FAT -c -f:3 -s:64 -C"},
    {"a partial cylinder uses the exact maximum without alignment", 0xFE, 0x83, [] { key(k_ENTER); },
     "cr pri 0x83 -c -f:3 -align- -C -M"},
    {"slots in expert mode", 0xF8, 0x82,
     [] {
       // The slot fields also lie one row below their labels: "Partition" gives -S:, "MBR cont"
       // -X: and "EBR cont" -Y:. A typed 0 is a slot like the others and is written out as -Y:0.
       clickOn("Partition", 1);
       typeOver("2");
       clickOn("MBR cont", 1);
       typeOver("1");
       clickOn("EBR cont", 1);
       typeOver("0");
       clickOn("Use MAX size", 1);
       typeOver("50");
       key(k_ENTER);
     },
     "cr log 0x82 -c -f:3 -s:50 -S:2 -X:1 -Y:0 -C"},
    {"Boot Manager: one cylinder, said as such, primary", 0xF8, 0x0A, [] { key(k_TAB); key(k_ENTER); },
     "cr pri bmgr -c -s:1,c -f:3 -C -M"},
    {"GPT guard: primary, no LVM, the maximum", 0xF8, 0xEE, [] { clickOn("Include LVM information"); key(k_TAB); key(k_ENTER); },
     "cr pri gpt -f:3 -s:4000 -C -M"},
    {"a custom type asked at the end", 0xF8, QRN_PCT_CUSTOM, [] { typeOver("10"); key(k_ENTER); type("2b"); key(k_ENTER); },
     "cr log 0x2b -c -f:3 -s:10 -C"},
    {"recovery mode and no multiple primaries", 0xF1, 0x07,
     [] {
       clickOn("Recovery mode");
       clickOn("Allow multiple primaries");
       clickOn("Use MAX size");
       key(k_ENTER);
     },
     "cr pri 0x07 -c -f:3"},
    {"recovery mode is remembered", 0xF8, 0x83, [] { typeOver("10"); key(k_ENTER); }, "cr log 0x83 -c -f:3 -s:10"},
    {"until create-new is chosen again", 0xF8, 0x83, [] { clickOn("Create NEW mode"); clickOn("Use MAX size", 1); typeOver("10"); key(k_ENTER); },
     "cr log 0x83 -c -f:3 -s:10 -C"},
  };
  for (const Case &c : cases)
  {
    QRNPARTINFO f        = area(3, c.kind, 100 * MIB, 4000 * MIB);
    char        cmd[512] = "";
    // Has to be set per case because the list keeps its last choice, and a Boot Manager command
    // puts it back to the first entry.
    mbrType(c.type);
    c.input();
    EXPECT_TRUE(ovwCreateMbrPartDialog(&f, cmd)) << c.what;
    EXPECT_STREQ(cmd, c.command) << c.what << "\n" << screenText();
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    calls().clear();
  }
  QRNPARTINFO f = area(3, 0xF8, 100 * MIB, 4000 * MIB);
  mbrType(0x0A);
  key(k_TAB);
  key(k_ENTER);
  EXPECT_TRUE(ovwCreateMbrPartDialog(&f, nullptr));
  EXPECT_EQ(qrnMbrTypeList()->selected, 0u) << "after a Boot Manager command the list is back at its first entry";
}

TEST_F(CreateDialogs, MbrKindsAndRefusals)
{
  // Logical only: no primary button, the logical one disabled, the Boot
  // Manager entry disabled while the dialog runs.
  QRNPARTINFO log = area(3, 0xFC, 100 * MIB, 1000 * MIB);
  char        cmd[512] = "keep";
  atThisPoint([] {
    EXPECT_TRUE(shows("Create a logical partition")) << screenText();
    EXPECT_FALSE(shows("Create a primary partition")) << screenText();
    // Entry 5 is the Boot Manager one. The flag is set in the shared list, hence the second look
    // after the dialog has closed.
    EXPECT_TRUE(qrnMbrTypeList()->items[5]->flags & OVSEL_DISABLED);
  });
  key(k_ESCAPE);
  EXPECT_FALSE(ovwCreateMbrPartDialog(&log, cmd));
  EXPECT_STREQ(cmd, "keep") << "Cancel leaves the caller's buffer";
  EXPECT_FALSE(qrnMbrTypeList()->items[5]->flags & OVSEL_DISABLED) << "selectable again after the dialog";

  // A partial cylinder opens on primary, use-maximum and no alignment,
  // the size the exact maximum in sectors.
  QRNPARTINFO part = area(3, 0xFE, 100 * MIB, 1000 * MIB);
  atThisPoint([] {
    EXPECT_TRUE(shows("(*) Create a primary partition")) << screenText();
    EXPECT_TRUE(shows("[x] Use MAX size: 1000.00 MiB")) << screenText();
    EXPECT_TRUE(shows("[x] Do NOT align")) << screenText();
    // 1000 MiB times 2048 sectors is 2048000, or 0x1f4000.
    EXPECT_TRUE(shows("0x001f4000,s")) << screenText();
  });
  key(k_ESCAPE);
  EXPECT_FALSE(ovwCreateMbrPartDialog(&part, nullptr));

  // Active on a logical partition: refused with a message, stays off.
  QRNPARTINFO both = area(3, 0xF8, 100 * MIB, 1000 * MIB);
  // The box is ticked while the dialog is still on logical. The Enter closes the message, and the
  // dialog goes on to take a size and produce a normal command.
  clickOn("Set as ACTIVE partition");
  key(k_ENTER);
  atThisPoint([] { EXPECT_TRUE(shows("[ ] Set as ACTIVE partition")) << screenText(); });
  clickOn("Use MAX size", 1);
  typeOver("100");
  key(k_ENTER);
  EXPECT_TRUE(ovwCreateMbrPartDialog(&both, cmd));
  EXPECT_STREQ(cmd, "cr log 0x83 -c -f:3 -s:100 -C");
  EXPECT_NE(std::find(titles().begin(), titles().end(), " ERROR: Not a primary partition "), titles().end());

  // An offset holding the command separator is refused and the dialog
  // shown again (an aligned offset is rewritten as a number anyway).
  titles().clear();
  focusOn(MBR_OFFSET);
  // Built with the separator in use at run time. Put into a command as it stands, the part after
  // it would be read as a command of its own.
  typeOver(std::string("1,s").append(1, qrna->separator[0]).append("wipe"));
  key(k_ENTER);
  key(k_ENTER);                // the message
  key(k_ESCAPE);               // the dialog again
  snprintf(cmd, sizeof(cmd), "keep");
  EXPECT_FALSE(ovwCreateMbrPartDialog(&both, cmd));
  EXPECT_STREQ(cmd, "keep");
  EXPECT_NE(std::find(titles().begin(), titles().end(), " ERROR: Invalid text "), titles().end());
}

TEST_F(CreateDialogs, MbrOffsetFollowsTheFocus)
{
  // Cylinder alignment: an offset of 5 MiB is raised to the next cylinder
  // boundary and shown in whole MiB when the field loses the focus.
  qrna->alignment = 1;
  QRNPARTINFO f = area(3, 0xF8, 100 * MIB, 1000 * MIB);
  clickOn("Create a primary partition");
  focusOn(MBR_OFFSET);
  // 5 MiB is 10240 sectors, less than one cylinder of 16065. Raised to that cylinder it is 7.84
  // MiB, and the field shows the whole part, 7. The Tab that follows takes the focus away, which
  // sets this off.
  typeOver("5");
  key(k_TAB);
  atThisPoint([] { EXPECT_TRUE(shows(" 7 ")) << "16065 sectors are 7.8 MiB\n" << screenText(); });
  key(k_ESCAPE);
  EXPECT_FALSE(ovwCreateMbrPartDialog(&f, nullptr));
}

// Calls the calculation directly, with no dialog or fixture, so the test saves and restores the
// alignment itself. It uses EXPECT checks throughout, which lets the restoring line at the end run
// after a failed check too.
TEST(MbrMaxSize, Normalisation)
{
  ULONG saved = qrna->alignment;
  qrna->alignment = 2048;
  struct Case
  {
    const char *what;
    BOOL        primary;
    BOOL        noAlign;
    ULN64       base;
    const char *offset;
    const char *size;
    const char *offsetAfter;
    const char *sizeAfter;
    double      maxMiB;
  };
  // The 1000 MiB area less 5 sectors leaves 2047995, or 0x1f3ffb; the size asked for, 0x1f3000, is
  // 4091 sectors lower, close enough to be taken as the maximum. A logical partition, or an area
  // at sector 0, gives up 2048 sectors first, so 999 MiB remain.
  const Case cases[] = {
    {"a size that fits stays", TRUE, FALSE, 100 * MIB, "0", "100", "0", "100", 1000},
    {"a size within the margin of the maximum becomes it", TRUE, FALSE, 100 * MIB, "0", "999", "0", "1000", 1000},
    {"a size of nothing becomes the maximum", TRUE, FALSE, 100 * MIB, "0", "abc", "0", "1000", 1000},
    {"5 sectors stay as typed, the maximum 5 sectors smaller", TRUE, FALSE, 100 * MIB, "5,s", "0x10,s", "5,s",
     "0x10,s", (1000 * MIB - 5) / 2048.0},
    {"a size in sectors at the maximum becomes it exactly", TRUE, FALSE, 100 * MIB, "5,s", "0x1f3000,s", "5,s",
     "0x001f3ffb,s", (1000 * MIB - 5) / 2048.0},
    {"an offset past the end leaves nothing", TRUE, FALSE, 100 * MIB, "2000", "10", "2000", "0", 0},
    {"without alignment the maximum is exact", TRUE, TRUE, 100 * MIB, "0", "*", "0", "0x001f4000,s", 1000},
    {"a logical partition keeps its gap", FALSE, FALSE, 100 * MIB, "0", "*", "0", "999", (1000 * MIB - 2048) / 2048.0},
    {"at the disk start the table room comes first", TRUE, FALSE, 0, "0", "*", "0", "999", (1000 * MIB - 2048) / 2048.0},
  };
  for (const Case &c : cases)
  {
    QRNPARTINFO  f  = area(3, 0xF8, c.base, 1000 * MIB);
    QRNMBRCREATE mc = {};
    mc.f       = &f;
    mc.primary = c.primary;
    mc.logical = !c.primary;
    mc.noAlign = c.noAlign;
    snprintf(mc.offsetText, sizeof(mc.offsetText), "%s", c.offset);
    snprintf(mc.sizeText, sizeof(mc.sizeText), "%s", c.size);
    qrnMbrCpGetMaxSize(&mc);
    EXPECT_STREQ(mc.offsetText, c.offsetAfter) << c.what;
    EXPECT_STREQ(mc.sizeText, c.sizeAfter) << c.what;
    // The tolerance is fine enough to see 5 sectors, which are about 0.0024 MiB.
    EXPECT_NEAR(mc.maxMiB, c.maxMiB, 0.0001) << c.what;
  }
  // An area beyond 32 bits is clipped to the largest 32-bit count.
  QRNPARTINFO  big = area(3, 0xF8, 100 * MIB, 0x100000800ULL);
  QRNMBRCREATE mc  = {};
  // The area has 2^32 + 2048 sectors. noAlign keeps the exact sector count, so the limit shows up
  // in the size text; the "*" below is not a number and so asks for the maximum.
  mc.f = &big, mc.primary = TRUE, mc.noAlign = TRUE;
  snprintf(mc.offsetText, sizeof(mc.offsetText), "0");
  snprintf(mc.sizeText, sizeof(mc.sizeText), "*");
  qrnMbrCpGetMaxSize(&mc);
  EXPECT_STREQ(mc.sizeText, "0xffffffff,s");
  qrna->alignment = saved;
}

namespace
{
// The GUID without braces and the default name of GPT list entry n.
struct GptEntry
{
  std::string guid;
  std::string name;
};

// Reads a fresh copy of the GPT list, so the expected commands follow the list instead of
// repeating GUIDs. The entry's text starts with a brace, hence 36 characters from position 1, and
// it is copied before the list is destroyed.
GptEntry gptEntry(ULONG n)
{
  OVSELIST   *l    = qrnGptTypeSelist(TRUE);
  std::string desc = l->items[n]->desc;
  BYTE        bin[16];
  (void)qrnUidStringToBinary(desc.c_str(), bin, TRUE);
  // A default name takes at most 17 characters of the description and loses trailing blanks, so
  // with "New: " in front it has 22 at most.
  std::string name = std::string(qrnGptGuidDescription(bin)).substr(0, 17);
  while (!name.empty() && name.back() == ' ')
  {
    name.pop_back();
  }
  (void)ovSelDestroy(&l);
  return {desc.substr(1, 36), "New: " + name};
}

std::string braced(const std::string &guid)
{
  std::string text = "{";
  text.append(guid).append("}");
  return text;
}

// The entry the list starts on.
ULONG gptPreset()
{
  OVSELIST *l = qrnGptTypeSelist(TRUE);
  ULONG     n = l->selected;
  (void)ovSelDestroy(&l);
  return n;
}
}

TEST_F(CreateDialogs, GptCommands)
{
  const GptEntry first = gptEntry(0), second = gptEntry(1), preset = gptEntry(gptPreset());
  struct Case
  {
    const char           *what;
    std::function<void()> input;
    std::string           command;
  };
  // "Use MAX size" ticked leaves -s: out. In the last case the box is not touched and the size
  // field already holds the exact maximum, 1000 MiB = 2048000 = 0x1f4000 sectors. Names are put in
  // single quotes, which is why a quote inside the name is escaped.
  const Case cases[] = {
    {"the first list entry, 512 MiB, the name left alone",
     [] { focusOn(GPT_TYPE); key(k_HOME); clickOn("Use MAX size", 1); typeOver("512"); key(k_ENTER); },
     "cr gpt -f:5 -name:'" + first.name + "' -t:'" + first.guid + "' -s:512 -C"},
    {"the name follows the type while it is a default one",
     [] { focusOn(GPT_TYPE); key(k_HOME); key(k_DOWN); clickOn("Use MAX size", 1); typeOver("20"); key(k_ENTER); },
     "cr gpt -f:5 -name:'" + second.name + "' -t:'" + second.guid + "' -s:20 -C"},
    {"an empty name becomes the default",
     [] { focusOn(GPT_NAME); typeOver(""); focusOn(GPT_TYPE); key(k_HOME); clickOn("Use MAX size"); key(k_ENTER); },
     "cr gpt -f:5 -name:'" + first.name + "' -t:'" + first.guid + "' -C"},
    {"a typed name survives a type change, its quote escaped",
     [] { focusOn(GPT_NAME); typeOver("O'Neil data"); focusOn(GPT_TYPE); key(k_HOME); clickOn("Use MAX size"); key(k_ENTER); },
     "cr gpt -f:5 -name:'O\\'Neil data' -t:'" + first.guid + "' -C"},
    {"attribute 1, placed from the end with an offset",
     [] {
       // The typed "1" is written as 16 hex digits, and "From end" turns the offset into -e:16.
       focusOn(GPT_ATTR);
       typeOver("1");
       clickOn("From end freesp");
       focusOn(GPT_OFFSET);
       typeOver("16");
       clickOn("Use MAX size", 1);
       typeOver("100");
       key(k_ENTER);
     },
     "cr gpt -f:5 -name:'" + preset.name + "' -t:'" + preset.guid + "' -s:100 -attrib:'0000000000000001' -e:16 -C"},
    {"no alignment: the exact maximum in sectors", [] { clickOn("Do NOT align"); key(k_ENTER); },
     "cr gpt -f:5 -name:'" + preset.name + "' -t:'" + preset.guid + "' -s:0x1f4000,s -align- -C"},
  };
  for (const Case &c : cases)
  {
    QRNPARTINFO f        = area(5, 0x00, 100 * MIB, 1000 * MIB);
    char        cmd[512] = "";
    c.input();
    EXPECT_TRUE(ovwCreateGptPartDialog(&f, cmd)) << c.what;
    EXPECT_EQ(std::string(cmd), c.command) << c.what << "\n" << screenText();
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    calls().clear();
  }
}

TEST_F(CreateDialogs, GptRefusalsAndCancel)
{
  QRNPARTINFO f        = area(5, 0x00, 100 * MIB, 1000 * MIB);
  char        cmd[512] = "keep";
  key(k_ESCAPE);
  EXPECT_FALSE(ovwCreateGptPartDialog(&f, cmd));
  EXPECT_STREQ(cmd, "keep");

  // A name holding the command separator is refused, the dialog shown again.
  focusOn(GPT_NAME);
  typeOver(std::string("x").append(1, qrna->separator[0]).append("wipe"));
  // The first Enter submits, the second closes the message, and Escape leaves the dialog that was
  // shown again.
  key(k_ENTER);
  key(k_ENTER);
  key(k_ESCAPE);
  EXPECT_FALSE(ovwCreateGptPartDialog(&f, cmd));
  EXPECT_STREQ(cmd, "keep");
  EXPECT_NE(std::find(titles().begin(), titles().end(), " ERROR: Invalid text "), titles().end());

  // The custom entry with the GUID dialog cancelled keeps the type text.
  titles().clear();
  focusOn(GPT_TYPE);
  // The custom entry is the last in the list, and Enter on it opens the GUID dialog. An entry
  // added behind it would break this step and the ones in the pop-up test.
  key(k_END);
  key(k_ENTER);
  key(k_ESCAPE);                // the GUID dialog
  atThisPoint([] { EXPECT_TRUE(shows(braced(gptEntry(gptPreset()).guid))) << screenText(); });
  key(k_ESCAPE);
  EXPECT_FALSE(ovwCreateGptPartDialog(&f, cmd));
  EXPECT_NE(std::find(titles().begin(), titles().end(), " Specify partition type as a GPT-style GUID "), titles().end());
}

TEST(GptMaxSize, OffsetAgainstTheBoundary)
{
  ULONG saved = qrna->alignment;
  qrna->alignment = 2048;
  struct Case
  {
    const char *what;
    ULN64       base;
    const char *offset;
    const char *offsetAfter;
  };
  // With the area at 204700 the next boundary is 204800, 100 (0x64) sectors on. An offset of 1 MiB
  // is replaced by that distance in sectors, since no whole number of MiB would hit a boundary
  // from there. An offset of 0 or one already in sectors stays as typed.
  const Case cases[] = {
    {"an area on a boundary keeps an offset of 3", 100 * MIB, "3", "3"},
    {"100 sectors before a boundary: the exact start once 1 MiB or more", 100 * MIB - 100, "1", "0x64,s"},
    {"100 sectors before a boundary, offset 0", 100 * MIB - 100, "0", "0"},
    {"an offset in sectors is left alone", 100 * MIB - 100, "7,s", "7,s"},
  };
  for (const Case &c : cases)
  {
    QRNPARTINFO  f  = area(5, 0x00, c.base, 1000 * MIB);
    QRNGPTCREATE gc = {};
    gc.f = &f;
    snprintf(gc.offsetText, sizeof(gc.offsetText), "%s", c.offset);
    snprintf(gc.sizeText, sizeof(gc.sizeText), "10");
    qrnGptCpGetMaxSize(&gc);
    EXPECT_STREQ(gc.offsetText, c.offsetAfter) << c.what;
  }
  qrna->alignment = saved;
}

TEST_F(CreateDialogs, GptAttributeDialog)
{
  const ULN64 untouched = 0x2E00FFFFFFFFFFF8ULL;     // bits 3-47, 57-59, 61
  // Bits 49 and 0 start out set. The click clears bit 49, and bit 0 has to come back together with
  // the bits the dialog must not touch.
  ULN64       value     = untouched | (1ULL << 49) | (1ULL << 0);
  clickOn("bit 49");
  key(k_ENTER);
  qrnGptAttributeDialog(&value);
  EXPECT_EQ(value, untouched | 1ULL) << std::hex << value;

  ULN64 kept = value;
  clickOn("bit 63");
  key(k_ESCAPE);
  qrnGptAttributeDialog(&value);
  EXPECT_EQ(value, kept) << "Cancel leaves the value";
  EXPECT_TRUE(events().empty());
}

TEST_F(CreateDialogs, TypePopups)
{
  ULONG type = 0;
  mbrType(0x83);
  key(k_ENTER);
  EXPECT_TRUE(qrnPromptMbrPartitionType(" New type ", 5901, &type));
  EXPECT_EQ(type, 0x83u);
  mbrType(QRN_PCT_FATX);
  key(k_ENTER);
  EXPECT_TRUE(qrnPromptMbrPartitionType(" New type ", 5901, &type));
  EXPECT_EQ(type, QRN_PCT_FATX);
  mbrType(QRN_PCT_CUSTOM);
  key(k_ENTER);
  // The qualifier is needed because the local variable "type" hides the function of that name.
  dlgtest::type("a5");
  key(k_ENTER);
  EXPECT_TRUE(qrnPromptMbrPartitionType(" New type ", 5901, &type));
  EXPECT_EQ(type, 0xa5u);
  EXPECT_NE(std::find(titles().begin(), titles().end(), " Specify HEX system-type "), titles().end());
  key(k_ESCAPE);
  // Differs from the results of the earlier steps, so a value written on cancel would show.
  type = 7;
  EXPECT_FALSE(qrnPromptMbrPartitionType(" New type ", 5901, &type));
  EXPECT_EQ(type, 7u);

  // Room for 36 GUID characters, two braces and the terminating null, 39 bytes in all.
  char guid[40] = "";
  key(k_HOME);
  key(k_ENTER);
  EXPECT_TRUE(qrnPromptGptPartitionType(" New type ", 5902, guid));
  EXPECT_EQ(std::string(guid), braced(gptEntry(0).guid));
  snprintf(guid, sizeof(guid), "keep");
  key(k_END);
  key(k_ENTER);
  key(k_ESCAPE);
  EXPECT_FALSE(qrnPromptGptPartitionType(" New type ", 5902, guid)) << "the GUID dialog cancelled";
  EXPECT_STREQ(guid, "keep");
  key(k_END);
  key(k_ENTER);
  key(k_ENTER);
  EXPECT_TRUE(qrnPromptGptPartitionType(" New type ", 5902, guid));
  // The GUID dialog is accepted as it opens, so the test checks the form of the result and not a
  // fixed value.
  EXPECT_TRUE(qrnUidStringIsValid(guid)) << guid;
  EXPECT_TRUE(events().empty());
}
