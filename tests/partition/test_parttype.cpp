// Partition-type texts and the hidden twins of the classic types.
#include "partition/parttype.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// hiddenForm is the expected return value: TRUE when the type is described through its visible
// twin.
struct TypeCase
{
  BYTE        type;
  const char *text;
  BOOL        hiddenForm;
};

TEST(PartType, DescriptionsAndHiddenForms)
{
  // A hidden type is its visible twin plus 0x10, so 0x1C takes the text of 0x0C.
  const TypeCase cases[] = {
    {0x07, "Inst-FSys", FALSE},
    {0x17, "Inst-FSys", TRUE},   // hidden form, described as its visible type
    {0x01, "FAT12    ", FALSE},
    {0x11, "FAT12    ", TRUE},
    {0x1C, "FAT32-Ext", TRUE},
    {0x1E, "FAT16-Ext", TRUE},
    {0x00, "Deleted! ", FALSE},
    {0x10, "Unknown  ", FALSE},  // no twin of 0x00
    {0x15, "ExtendHid", FALSE},  // has its own row, is no hidden form
    {0x05, "Extended ", FALSE},
    {0x0D, "Unknown  ", FALSE},
    {0x20, "Unknown  ", FALSE},
    {0xF0, "Unknown  ", FALSE},
    {0xD7, "QrnNoWarn", FALSE},
    {0xDF, "QuarnType", FALSE},
    {0xEE, "GPT-guard", FALSE},
    {0xFF, "Xenix-Bbl", FALSE},
  };
  for (const TypeCase &c : cases)
  {
    char text[16];

    // The filler exposes a missing terminator: the comparison would run on into the x characters.
    memset(text, 'x', sizeof(text));
    EXPECT_EQ(qrnPartTypeDescription(c.type, text), c.hiddenForm) << std::hex << (int)c.type;
    EXPECT_STREQ(text, c.text) << std::hex << (int)c.type;
  }
}

TEST(PartType, EveryTextIsNineCharacters)
{
  // An int, because a BYTE would wrap from 255 to 0 and the loop would never end.
  for (int t = 0; t < 256; t++)
  {
    char text[16];

    memset(text, 'x', sizeof(text));
    (void)qrnPartTypeDescription((BYTE)t, text);
    EXPECT_EQ(strlen(text), 9u) << std::hex << t;
  }
}

TEST(PartType, HidableTypesAreExactlyTheSevenAndTheirTwins)
{
  // The second row is the first plus 0x10. 0x15 is absent although it lies in that range.
  const BYTE hidable[] = {0x01, 0x04, 0x06, 0x07, 0x0B, 0x0C, 0x0E,
                          0x11, 0x14, 0x16, 0x17, 0x1B, 0x1C, 0x1E};
  int found = 0;

  for (int t = 0; t < 256; t++)
  {
    BOOL expected = FALSE;

    for (BYTE h : hidable)
    {
      expected = expected || (h == t);
    }
    EXPECT_EQ(qrnPartTypeHidable((BYTE)t), expected) << std::hex << t;
    found += qrnPartTypeHidable((BYTE)t) ? 1 : 0;
  }
  // Seven types and seven twins; this also catches a value listed twice above.
  EXPECT_EQ(found, 14);
}
}
