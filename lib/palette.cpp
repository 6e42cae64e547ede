// The palettes are generated at compile time from their construction rules
// plus a short list of hand-picked pairs, so that a rule and the strings it
// makes cannot drift apart.
#include "lib/palette.h"

namespace
{
// PC colour 0..7 (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI colour digit.
constexpr int pc2ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Terminal colour numbers of the 88- and 256-colour palettes.
constexpr int fg_x[16]      = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int bg_x88[16]    = {16, 17, 20, 26, 32, 33, 36, 86, 83, 18, 28, 31, 64, 66, 76, 87};
constexpr int bg_x256[16]   = {16, 18, 28, 37, 88, 127, 142, 252, 244, 21, 40, 50, 196, 201, 226, 255};

// Pairs that read better than the rule gives, as terminal background and
// foreground numbers; -1 keeps the rule for that table.
struct PalFix
{
  int entry;
  int bg88, fg88;
  int bg256, fg256;
};

constexpr PalFix palfix[] =
{
  {0x00, 16,  8,  16,   8},
  {0x10, 17,  8,  18,   8},
  {0x11, 17,  8,  18,   8},
  {0x22, 20,  8,  28,  22},
  {0x32, 26, 20,  37,  28},
  {0x33, 26,  8,  37,   8},
  {0x3A, 26, 20,  37,  28},
  {0x44, 32,  8,  88,   8},
  {0x55, 33,  8, 127,   8},
  {0x58, 33, 85,  -1,  -1},
  {0x66, 36,  8, 142,   8},
  {0x77, 86,  8, 252,   8},
  {0x85, 83, 33, 244,  53},
  {0x88, 83, 15, 244,  15},
  {0x89, 83,  8,  -1,  -1},
  {0x8D, 83, 50, 244, 127},
  {0x91, 18, 80,  -1,  -1},
  {0x95, 18, 33,  -1,  -1},
  {0x99, 18,  8,  21,   8},
  {0x9D, 18, 50,  -1,  -1},
  {0xA7, 28, 85,  -1,  -1},
  {0xAA, 28,  8,  40,   8},
  {0xB7, 31, 85,  -1,  -1},
  {0xBB, 31,  8,  50,   8},
  {0xBD, 31, 33,  50, 127},
  {0xCC, 64,  8, 196,   8},
  {0xCD, -1, -1, 196,  93},
  {0xDD, 66,  8, 201,   8},
  {0xE7, 76, 85,  -1,  -1},
  {0xEE, 76,  8, 226,   8},
  {0xEF, -1, -1, 226, 249},
  {0xF7, 87, 85,  -1,  -1},
  {0xFE, 87, 72, 255, 214},
  {0xFF, 87,  8, 255,   8},
};

// Appends to a string under construction, in a constant expression.
struct PalText
{
  char *s;
  int   len;

  constexpr void add(const char *t)
  {
    while (*t != 0)
    {
      s[len++] = *t++;
    }
    s[len] = 0;
  }
  constexpr void num(int v)
  {
    char d[4] = {};
    int  n = 0;
    do
    {
      d[n++] = (char)('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0)
    {
      s[len++] = d[--n];
    }
    s[len] = 0;
  }
};

constexpr OV_PALETTE build16()
{
  OV_PALETTE p = {};
  for (int i = 0; i < 256; i++)
  {
    int     bg = i >> 4;
    int     fg = i & 0x0F;
    PalText t  = {p.entry[i], 0};

    t.add("\033[");
    if (fg == bg)                        // invisible pair: dark grey on it instead
    {
      if (i == 0x88)
      {
        t.add("5;40;1;37m");
        continue;
      }
      t.add(bg < 8 ? "1;4" : "5;4");
      t.num(pc2ansi[bg & 7]);
      t.add(bg < 8 ? ";30m" : ";1;30m");
      continue;
    }
    if (bg < 8)
    {
      t.add(fg >= 8 ? "1;4" : "0;4");
    }
    else
    {
      t.add("5;4");
    }
    t.num(pc2ansi[bg & 7]);
    t.add(bg >= 8 && fg >= 8 ? ";1;3" : ";3");
    t.num(pc2ansi[fg & 7]);
    t.add("m");
  }
  return p;
}

constexpr OV_PALETTE buildX(const int *bgnum, bool is256)
{
  OV_PALETTE p = {};
  for (int i = 0; i < 256; i++)
  {
    int bg = bgnum[i >> 4];
    int fg = fg_x[i & 0x0F];

    for (const PalFix &f : palfix)
    {
      if (f.entry == i && (is256 ? f.bg256 : f.bg88) >= 0)
      {
        bg = is256 ? f.bg256 : f.bg88;
        fg = is256 ? f.fg256 : f.fg88;
      }
    }
    PalText t = {p.entry[i], 0};
    t.add("\033[48;5;");
    t.num(bg);
    t.add(";38;5;");
    t.num(fg);
    t.add("m");
  }
  return p;
}
} // namespace

constexpr OV_PALETTE ansi_col_16 = build16();
constexpr OV_PALETTE ansi_col_88 = buildX(bg_x88, false);
constexpr OV_PALETTE ansi_col256 = buildX(bg_x256, true);
