// The three colour palettes, entry by entry against strings worked out by
// hand from their construction rules and the hand-picked pairs.
#include "lib/palette.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Palette, Entries)
{
  struct Case
  {
    const OV_PALETTE *table;
    const char       *name;
    int               entry;
    const char       *text;
  };
  const OV_PALETTE *p16 = &ansi_col_16, *p88 = &ansi_col_88, *p256 = &ansi_col256;
  const Case cases[] = {
    // 16 colours: background below 8, plain and bright foreground
    {p16, "16", 0x07, "\033[0;40;37m"},
    {p16, "16", 0x0F, "\033[1;40;37m"},
    {p16, "16", 0x08, "\033[1;40;30m"},
    {p16, "16", 0x1F, "\033[1;44;37m"},
    {p16, "16", 0x4E, "\033[1;41;33m"},
    {p16, "16", 0x70, "\033[0;47;30m"},
    {p16, "16", 0x3C, "\033[1;46;31m"},
    {p16, "16", 0x62, "\033[0;43;32m"},
    // 16 colours: bright background (blink bit)
    {p16, "16", 0x9A, "\033[5;44;1;32m"},
    {p16, "16", 0xC3, "\033[5;41;36m"},
    {p16, "16", 0xF0, "\033[5;47;30m"},
    {p16, "16", 0x8F, "\033[5;40;1;37m"},
    // 16 colours: same colour on itself turns the foreground dark grey
    {p16, "16", 0x00, "\033[1;40;30m"},
    {p16, "16", 0x11, "\033[1;44;30m"},
    {p16, "16", 0x77, "\033[1;47;30m"},
    {p16, "16", 0x99, "\033[5;44;1;30m"},
    {p16, "16", 0xFF, "\033[5;47;1;30m"},
    {p16, "16", 0x88, "\033[5;40;1;37m"},
    // 88 colours: rule
    {p88, "88", 0x01, "\033[48;5;16;38;5;4m"},
    {p88, "88", 0x1F, "\033[48;5;17;38;5;15m"},
    {p88, "88", 0x2C, "\033[48;5;20;38;5;9m"},
    {p88, "88", 0x4E, "\033[48;5;32;38;5;11m"},
    {p88, "88", 0x9A, "\033[48;5;18;38;5;10m"},
    {p88, "88", 0xCD, "\033[48;5;64;38;5;13m"},
    {p88, "88", 0xEF, "\033[48;5;76;38;5;15m"},
    // 88 colours: hand-picked pairs
    {p88, "88", 0x00, "\033[48;5;16;38;5;8m"},
    {p88, "88", 0x11, "\033[48;5;17;38;5;8m"},
    {p88, "88", 0x32, "\033[48;5;26;38;5;20m"},
    {p88, "88", 0x58, "\033[48;5;33;38;5;85m"},
    {p88, "88", 0x85, "\033[48;5;83;38;5;33m"},
    {p88, "88", 0x88, "\033[48;5;83;38;5;15m"},
    {p88, "88", 0x89, "\033[48;5;83;38;5;8m"},
    {p88, "88", 0x91, "\033[48;5;18;38;5;80m"},
    {p88, "88", 0xA7, "\033[48;5;28;38;5;85m"},
    {p88, "88", 0xBD, "\033[48;5;31;38;5;33m"},
    {p88, "88", 0xF7, "\033[48;5;87;38;5;85m"},
    {p88, "88", 0xFE, "\033[48;5;87;38;5;72m"},
    {p88, "88", 0xFF, "\033[48;5;87;38;5;8m"},
    // 256 colours: rule, also where the 88-colour table has its own pair
    {p256, "256", 0x1F, "\033[48;5;18;38;5;15m"},
    {p256, "256", 0x4E, "\033[48;5;88;38;5;11m"},
    {p256, "256", 0x58, "\033[48;5;127;38;5;8m"},
    {p256, "256", 0x89, "\033[48;5;244;38;5;12m"},
    {p256, "256", 0x91, "\033[48;5;21;38;5;4m"},
    {p256, "256", 0x9A, "\033[48;5;21;38;5;10m"},
    {p256, "256", 0xF7, "\033[48;5;255;38;5;7m"},
    // 256 colours: hand-picked pairs
    {p256, "256", 0x00, "\033[48;5;16;38;5;8m"},
    {p256, "256", 0x22, "\033[48;5;28;38;5;22m"},
    {p256, "256", 0x3A, "\033[48;5;37;38;5;28m"},
    {p256, "256", 0x85, "\033[48;5;244;38;5;53m"},
    {p256, "256", 0x8D, "\033[48;5;244;38;5;127m"},
    {p256, "256", 0xBD, "\033[48;5;50;38;5;127m"},
    {p256, "256", 0xCD, "\033[48;5;196;38;5;93m"},
    {p256, "256", 0xEF, "\033[48;5;226;38;5;249m"},
    {p256, "256", 0xFE, "\033[48;5;255;38;5;214m"},
    {p256, "256", 0xFF, "\033[48;5;255;38;5;8m"},
  };
  for (const Case &c : cases)
  {
    EXPECT_STREQ(c.table->entry[c.entry], c.text) << c.name << " colours, entry 0x" << std::hex << c.entry;
  }
}

// Every string must survive the copy into ansi and the ANSI mode byte.
TEST(Palette, EveryEntryIsOneSequenceThatFits)
{
  for (const OV_PALETTE *p : {&ansi_col_16, &ansi_col_88, &ansi_col256})
  {
    for (int i = 0; i < 256; i++)
    {
      const char *s = p->entry[i];
      size_t      n = strnlen(s, OV_ANSI_SIZE);
      ASSERT_LT(n, (size_t)OV_ANSI_SIZE) << "entry " << i;
      ASSERT_GE(n, 4u) << "entry " << i;
      EXPECT_EQ(s[0], '\033') << "entry " << i;
      EXPECT_EQ(s[1], '[') << "entry " << i;
      EXPECT_EQ(s[n - 1], 'm') << "entry " << i;
      EXPECT_EQ(strspn(s + 2, "0123456789;"), n - 3) << "entry " << i;
    }
  }
}
