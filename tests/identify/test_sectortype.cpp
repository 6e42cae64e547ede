// Sector-type descriptions, the coloured one-line form, the "???" listing
// and its text-array twin, and the mode's Stype handler going first.
#include "store/sectortype.h"

#include "lib/strings.h"
#include "partition/identify.h"
#include "tests/identify/identutil.h"

#include <cstring>

namespace
{
class SectorTypes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrnid::resetStores();
    qrna->baseTypes = qrnBaseSectorTypes;
    qrna->modeTypes = nullptr;
    snprintf(sti[1].Fsi.mode, sizeof(sti[1].Fsi.mode), "FDISK");
  }
};

// The '#' fill keeps a leftover zero byte from ending the text by chance, so the length check
// shows that exactly QRN_ST_DESCLEN characters and the ending zero were written.
std::string describe(BYTE type)
{
  char text[32];
  memset(text, '#', sizeof(text));
  qrnSectorTypeAsAscii(type, text);
  EXPECT_EQ(strlen(text), QRN_ST_DESCLEN) << "type " << (int)type;
  return text;
}

TEST_F(SectorTypes, Descriptions)
{
  struct { BYTE type; const char *text; } cases[] =
  {
    {'r',        "Master   Boot Rec"},
    {0x80 + 'r', "Unidentified data"},    // bit 7: the whole-value table does not apply
    {'I',        "File data        "},
    {0x80 + 'I', "File data        "},
    {0x80 + '7', "FAT32 2nd BootSec"},
    {'7',        "FAT32 2nd BootSec"},
    {2,          "EXT  superblock *"},
    {10,         "XFS  superblock *"},
    {3,          "Unidentified data"},
    {'H',        "Unidentified data"},
    {'A',        "Unidentified data"},    // FDISK mode describes it itself
    {'@',        "Free space       "},
    {0x80 + '~', "No contents shown"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(describe(c.type), c.text) << "type " << (int)c.type;
  }
}

TEST_F(SectorTypes, EveryBaseTypeHasSeventeenCharacters)
{
  for (const char *t = qrnBaseSectorTypes; *t != 0; t++)
  {
    (void)describe((BYTE)*t);
  }
  // The 12 lines expected by the listing test follow from this count, so a change of the table
  // affects both.
  EXPECT_EQ(strlen(qrnBaseSectorTypes), 35u);
}

// The handler is a plain function pointer without user data, so the test steers it through these
// two globals.
BYTE  stypeChangeTo;
ULONG stypeRc;
// Writes the text only when it accepts (0) but sets the type either way, so the test can tell
// whether the change made by a declined call is kept.
ULONG fakeStype(ULN64, ULN64, char *type, void *text)
{
  if (stypeRc == 0)
  {
    strcpy((char *)text, "Mode own type    ");
  }
  *type = (char)stypeChangeTo;
  return stypeRc;
}

TEST_F(SectorTypes, ModeStypeHandlerFirst)
{
  qrna->FsStype = fakeStype;
  stypeRc = 0;           stypeChangeTo = 'x';
  EXPECT_EQ(describe('x'), "Mode own type    ");
  // After the decline the lookup goes on with 'e', not with the 'x' passed in.
  stypeRc = rc_pending;  stypeChangeTo = 'e';   // declines, but changed the type
  EXPECT_EQ(describe('x'), "Extended Boot Rec");
  qrna->FsStype = nullptr;
}

TEST_F(SectorTypes, ColouredLine)
{
  qrntest::PrintCapture out;
  // Bit 7 is dropped from the character shown, and 4, which is not printable, becomes x04, as wide
  // as a quoted character, so the columns stay aligned.
  qrnSectorTypeInColor("lead", 'I');
  qrnSectorTypeInColor("|", 0x80 + 'I');
  qrnSectorTypeInColor("|", 4);
  EXPECT_EQ(out.text(), "lead  'I' = File data        |  'I' = File data        "
                        "|  x04 = HPFS superblock *");
}

TEST_F(SectorTypes, ColoursTellSearchableTypesApart)
{
  OvSetAnsiMode(OV_ANSI_ON);
  std::string searchable = std::string(" = ") + ansi[13] + "File data        " + ansi[256];
  std::string other      = std::string(" = ") + ansi[2] + "File data        " + ansi[256];
  char        buf[8192];
  std::string raw;
  // Colours are the only difference between the two forms, so the raw text with its escape codes
  // is captured. The hook points at locals and must be deregistered before they go out of scope.
  OVH_INFO    hook = {};
  hook.buffer   = buf;
  hook.size     = sizeof(buf);
  hook.userdata = &raw;
  hook.callback = [](char *text, void *self) { *(std::string *)self += text; };
  hook.active   = TRUE;
  OvPrintHook(OVH_RAW, OVH_REGISTER, &hook);
  qrnSectorTypeInColor("", 'I');
  qrnSectorTypeInColor("", 0x80 + 'I');
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &hook);
  OvSetAnsiMode(OV_ANSI_OFF);
  EXPECT_NE(raw.find(searchable), std::string::npos);
  EXPECT_NE(raw.find(other), std::string::npos);
}

TEST_F(SectorTypes, ListingThreeALine)
{
  qrntest::PrintCapture out;
  qrna->modeTypes = "";
  qrnDisplaySectorTypes();
  const std::string &t = out.text();
  ASSERT_EQ(t.rfind("\nQuarn generic sector types, searchable or not-searchable\n", 0), 0u) << t;
  EXPECT_NE(t.find("\n  'I' = File data            'H' = Unidentified data    'U' = Quarn compress 32\n"),
            std::string::npos) << t;
  EXPECT_NE(t.find("\n\nFDISK specific sector types\n"), std::string::npos) << t;
  // 35 base types make 12 lines, the last with two.
  size_t lines = 0;
  // Counts lines that start with two spaces; the mode heading starts without them, and with
  // modeTypes empty no type lines follow it.
  for (size_t at = t.find("\n  '"); at != std::string::npos; at = t.find("\n  ", at + 1))
  {
    lines++;
  }
  EXPECT_EQ(lines, 12u);
}

TEST_F(SectorTypes, TextArray)
{
  static const char modeTypes[] = {'D', (char)(0x80 + 'f'), 0};
  qrna->modeTypes = modeTypes;
  snprintf(sti[1].Fsi.mode, sizeof(sti[1].Fsi.mode), "FAT");
  char **text = qrnSectorTypes2Text();
  ASSERT_NE(text, nullptr);
  size_t n = strlen(qrnBaseSectorTypes);
  EXPECT_STREQ(text[0], "Quarn generic sector types, recognized in all modes:");
  EXPECT_EQ(std::string(text[1]), std::string(52, '='));
  EXPECT_STREQ(text[2], "");
  EXPECT_STREQ(text[3], "  'I' = File data          ");
  EXPECT_STREQ(text[4], "  'H' = Unidentified data  (searchable)");
  EXPECT_STREQ(text[n + 4], "   FAT specific sector types recognized:");
  EXPECT_EQ(std::string(text[n + 5]), std::string(40, '='));
  EXPECT_STREQ(text[n + 7], "  'D' = Unidentified data  (searchable)");
  EXPECT_STREQ(text[n + 8], "  'f' = Unidentified data  ");
  EXPECT_EQ(text[n + 10], nullptr);
  ovFreeText(text);

  qrna->modeTypes = "";
  text = qrnSectorTypes2Text();
  ASSERT_NE(text, nullptr);
  // Without mode types the lines of that section stay as empty strings; a null pointer here would
  // end the array early.
  for (size_t i = n + 3; i < n + 8; i++)
  {
    EXPECT_STREQ(text[i], "") << i;
  }
  ovFreeText(text);
}
}
