// Disk names as the terminal shows them: every coding a filesystem stores
// to UTF-8 on a UTF-8 locale and to ASCII with '*' elsewhere, control
// characters never through, and the print routine's handling of the
// brackets that keep converted text from its 7-bit folding.
#include "lib/nametext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// An empty value stands for "not set", so a caller can restore the absence of LC_ALL with the same
// call that sets it.
void setLocaleVariable(const char *value)
{
#ifdef _WIN32
  (void)_putenv_s("LC_ALL", value);      // an empty value removes it
#else
  // On POSIX, setenv with "" would leave LC_ALL defined but empty, so removal needs its own call
  // to match what _putenv_s does.
  if (value[0] == 0)
    unsetenv("LC_ALL");
  else
    setenv("LC_ALL", value, 1);
#endif
}

// Sets LC_ALL for the lifetime of the object.
class Locale
{
public:
  explicit Locale(const char *value)
  {
    const char *old = getenv("LC_ALL");

    had_ = (old != nullptr);
    // The text is copied before LC_ALL changes, because the buffer behind getenv's pointer may be
    // changed or reused by a later change to the environment.
    if (had_)
      old_ = old;
    setLocaleVariable(value);
  }
  ~Locale()
  {
    // had_ tells an LC_ALL that was absent from one that had a value; without it the destructor
    // could not know whether to remove or restore.
    setLocaleVariable(had_ ? old_.c_str() : "");
  }

private:
  bool        had_ = false;
  std::string old_;
};

// Splits each 16-bit unit low byte first, so é (U+00E9) becomes E9 00. It works on units, not
// characters: a surrogate pair gives four bytes and a lone surrogate passes through unchecked,
// which the bad-input cases need.
std::string le(std::u16string s)
{
  std::string b;

  for (char16_t c : s)
  {
    b += (char)(c & 0xFF);
    b += (char)(c >> 8);
  }
  return b;
}

// The mirror of le(): high byte first, so é becomes 00 E9.
std::string be(std::u16string s)
{
  std::string b;

  for (char16_t c : s)
  {
    b += (char)(c >> 8);
    b += (char)(c & 0xFF);
  }
  return b;
}

// One-character strings rather than chars, so that expected texts can be joined with + around
// literals.
const std::string K(1, OV_TEXT_KEEP);
const std::string D(1, OV_TEXT_DONE);

// Strips both bracket characters so that the UTF-8 column can hold plain text. Where the brackets
// belong is tested with the small buffer below.
std::string unbracketed(const std::string &text)
{
  std::string out;

  for (char c : text)
    if ((c != OV_TEXT_KEEP) && (c != OV_TEXT_DONE))
      out += c;
  return out;
}

struct NameCase
{
  const char  *name;
  std::string  bytes;
  // "Straße und café.txt" has length 19 though its UTF-16 form takes 38 bytes, while "Привет" as
  // UTF-8 has length 12 for six letters.
  size_t       length;        // units or bytes
  OvNameCoding coding;
  std::string  utf8;          // on a UTF-8 locale, without the keep brackets
  // Compared without unbracketed(), so a keep bracket in the ASCII result fails the case.
  std::string  ascii;         // on the C locale
};

TEST(NameText, EveryCodingOnBothTerminals)
{
  // Literals such as "\x07" "B" are split because a hex escape would swallow a following hex
  // digit. In the filler case, length 6 reaches past the 0 unit to the first z, so only the 0 can
  // end the name at "abc". A UTF-8 lead byte left alone by the length, C3, falls back to Latin-1
  // Ã.
  const NameCase cases[] = {
    {"FAT long name, Latin-1", le(u"Straße und café.txt"), 19, OV_NAME_UTF16LE, "Straße und café.txt",
     "Stra*e und caf*.txt"},
    {"Greek and CJK", le(u"Ωμέγα 日本"), 8, OV_NAME_UTF16LE, "Ωμέγα 日本", "***** **"},
    {"surrogate pair is one character", le(u"a\U0001F600b"), 4, OV_NAME_UTF16LE, "a😀b", "a*b"},
    {"lone surrogate", le(u"a\xD800" u"b"), 3, OV_NAME_UTF16LE, "a*b", "a*b"},
    {"stops at a 0 unit, skips the 0xFFFF filler", le(u"ab\xFFFF") + le(u"c") + std::string(2, 0) + le(u"zz"), 6,
     OV_NAME_UTF16LE, "abc", "abc"},
    {"control units", le(u"A\x1B]Q\x07" u"B\x01\x7F\x85" u"C"), 10, OV_NAME_UTF16LE, "A.]Q.B...C", "A.]Q.B...C"},
    {"HFS+ big-endian", be(u"café"), 4, OV_NAME_UTF16BE, "café", "caf*"},
    {"UTF-8 as stored", "Привет", 12, OV_NAME_UTF8, "Привет", "******"},
    {"a byte outside UTF-8 is Latin-1", "caf\xE9", 4, OV_NAME_UTF8, "café", "caf*"},
    {"an overlong slash is no slash", "a\xC0\xAF" "b", 4, OV_NAME_UTF8, "aÀ¯b", "a**b"},
    {"a sequence cut by the length", "ab\xC3", 3, OV_NAME_UTF8, "abÃ", "ab*"},
    {"ESC and BEL in UTF-8 text", "A\x1B]Q\x07" "B\x01" "C", 8, OV_NAME_UTF8, "A.]Q.B.C", "A.]Q.B.C"},
    {"code page 850 short name", "STRA\xE1" "E~1", 8, OV_NAME_OEM, "STRAßE~1", "STRA*E~1"},
    {"Latin-1 label", "Donn\xE9" "es", 7, OV_NAME_LATIN1, "Données", "Donn*es"},
  };

  for (const NameCase &c : cases)
  {
    char out[256];

    {
      // Each block ends before the next begins, so the two Locale objects never overlap and each
      // restores what it found.
      Locale utf8("C.UTF-8");
      EXPECT_EQ(c.utf8, unbracketed(OvNameText(out, sizeof(out), c.bytes.data(), c.length, c.coding))) << c.name;
    }
    {
      Locale plain("C");
      EXPECT_EQ(c.ascii, OvNameText(out, sizeof(out), c.bytes.data(), c.length, c.coding)) << c.name;
    }
  }
}

TEST(NameText, LocaleNamesTheCharset)
{
  struct
  {
    const char *value;
    BOOL        utf8;
  } cases[] = {{"C.UTF-8", TRUE}, {"en_US.utf8", TRUE}, {"de_DE.UTF-8@euro", TRUE}, {"C", FALSE},
               {"POSIX", FALSE},  {"de_DE.ISO-8859-1", FALSE}};

  for (const auto &c : cases)
  {
    // Must stay alive across the call below. The expected answer changes between cases, so a
    // result remembered from the first one would fail.
    Locale l(c.value);
    EXPECT_EQ(c.utf8, OvTerminalUtf8()) << c.value;
  }
}

TEST(NameText, SmallBufferNeverCutsACharacterAndClosesTheBracket)
{
  Locale      utf8("C.UTF-8");
  std::string name = le(u"aé日");
  // One byte larger than the size passed in the first check, which leaves a single spare byte
  // after the six used: too little for 日, so the name ends after é.
  char        out[8];

  // The bracket opens before the first character the print routine would
  // fold: "a" KEEP "é" (2) DONE and the zero are 6 bytes, 日 takes 3 more.
  EXPECT_EQ("a" + K + "é" + D, OvNameText(out, 7, name.data(), 3, OV_NAME_UTF16LE));
  EXPECT_EQ("ab", std::string(OvNameText(out, 3, "abc", 3, OV_NAME_UTF8)));
  strcpy(out, "x:");
  // The append starts behind the existing "x:" and still has to fit in the whole buffer: 2 + KEEP
  // + é (2) + DONE + the zero are 7 of 8 bytes.
  EXPECT_EQ("x:" + K + "é" + D, OvNameTextAppend(out, sizeof(out), "\xC3\xA9", 2, OV_NAME_UTF8));
}

TEST(NameText, PrintKeepsConvertedTextAndFoldsTheRest)
{
  struct
  {
    const char *name;
    std::string in;
    // fold turns bytes outside the brackets to 7-bit, such as C4 to '-'; cells replaces each
    // character inside them by one '*', so é日😀 gives three stars from nine bytes.
    BOOL        fold;
    BOOL        cells;
    std::string out;
  } cases[] = {
    {"7-bit mode folds the box characters around a name", "\xC4" + K + "é" + D + "\xC4", TRUE, FALSE, "-é-"},
    {"without 7-bit mode nothing changes but the brackets", "\xC4" + K + "é" + D, FALSE, FALSE, "\xC4" "é"},
    {"an open bracket ends at the line's end", K + "é\n\xC4", TRUE, FALSE, "é\n-"},
    {"a window cell holds no UTF-8 character", "a" + K + "é日😀" + D + "b\xC4", FALSE, TRUE, "a***b\xC4"},
  };

  for (const auto &c : cases)
  {
    std::string text = c.in;
    // The text is rewritten in place and the new length returned. Only the first n bytes count
    // afterwards, since dropping the brackets makes the text shorter than the string that holds
    // it.
    size_t      n    = OvKeepTerminalText(text.data(), text.size(), c.fold, c.cells);

    EXPECT_EQ(c.out, std::string(text.data(), n)) << c.name;
  }
}

TEST(NameText, FitCountsCharactersNotBytes)
{
  // Brackets take no width. "Données" is 7 characters in 8 bytes, so width 9 adds two blanks,
  // placed after DONE; cutting the 8 Greek letters to 7 must still leave the closing bracket.
  struct
  {
    std::string in;
    int         width;
    std::string out;
  } cases[] = {
    {K + "Ελληνικά" + D, 7, K + "Ελληνικ" + D},
    {K + "Données" + D, 9, K + "Données" + D + "  "},
    {"ab", 4, "ab  "},
    {"abcdef", 3, "abc"},
  };

  for (const auto &c : cases)
  {
    char text[128];

    snprintf(text, sizeof(text), "%s", c.in.c_str());
    EXPECT_EQ(c.out, OvTextFit(text, sizeof(text), c.width)) << c.in;
  }
}
}  // namespace
