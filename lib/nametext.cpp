// The one conversion of disk names to terminal text, and the print side of
// its keep brackets.
#include "lib/nametext.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "lib/strings.h"

// Code page 850 from 0x80: what DOS and the FAT tools of Linux write into
// short names by default, and what HPFS volumes of that era carry.
static const USHORT ovCp850[128] =
{
  0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
  0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8,
  0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE,
  0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
  0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
  0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
  0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF,
  0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
  0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2,
  0x25A0, 0x00A0,
};

// The first variable that is set and not empty decides alone: with LC_ALL=C and LANG=de_DE.UTF-8
// the answer is FALSE, because "C" has no codeset after a dot. The environment is read afresh on
// every call.
BOOL OvTerminalUtf8()
{
  const char *value = nullptr;

  for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
  {
    value = getenv(name);
    if ((value != nullptr) && (value[0] != 0))
    {
      break;
    }
    value = nullptr;
  }
  if (value == nullptr)
  {
    return FALSE;
  }
  const char *dot = strchr(value, '.');
  if (dot == nullptr)
  {
    return FALSE;
  }
  // Only the start of the codeset is compared, ignoring case, so a modifier may follow, as in
  // "UTF-8@euro".
  return ((strncasecmp(dot + 1, "UTF-8", 5) == 0) || (strncasecmp(dot + 1, "utf8", 4) == 0)) ? TRUE : FALSE;
}

namespace
{
// Reads one character at *at; 0 at the name's end.  A unit or byte that
// forms no character gives 0xFFFD.
ULONG nextChar(const BYTE *b, size_t length, size_t *at, OvNameCoding coding)
{
  // Both *at and length count 16-bit units for the UTF-16 codings and bytes for the others.
  size_t i = *at;

  if (i >= length)
  {
    return 0;
  }
  switch (coding)
  {
    case OV_NAME_UTF16LE:
    case OV_NAME_UTF16BE:
    {
      BOOL  be   = (coding == OV_NAME_UTF16BE);
      // Units are put together from single bytes, so neither the host's byte order nor the
      // alignment of the buffer matters.
      auto  unit = [&](size_t k) { return be ? (((ULONG)b[2 * k] << 8) | b[2 * k + 1])
                                             : ((ULONG)b[2 * k] | ((ULONG)b[2 * k + 1] << 8)); };
      ULONG u    = unit(i);

      *at = i + 1;
      // A high surrogate takes the next unit along only when that is a low one: D83D DE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if ((u >= 0xD800) && (u < 0xDC00) && (i + 1 < length))
      {
        ULONG lo = unit(i + 1);
        if ((lo >= 0xDC00) && (lo < 0xE000))
        {
          *at = i + 2;
          return 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        }
      }
      // A surrogate without its partner uses up one unit only, so the unit after it is still read
      // as a character of its own.
      return ((u >= 0xD800) && (u < 0xE000)) ? 0xFFFD : u;
    }

    case OV_NAME_OEM:
      *at = i + 1;
      return (b[i] < 0x80) ? b[i] : ovCp850[b[i] - 0x80];

    case OV_NAME_LATIN1:
      *at = i + 1;
      return b[i];

    case OV_NAME_UTF8:
    default:
    {
      // The position moves on by one byte before any check. Each early return below thus consumes
      // just the lead byte, and the bytes after it are decoded anew: C3 41 gives 0xC3, then 'A'.
      BYTE  c    = b[i];
      ULONG cp   = c;
      ULONG need = 0;

      *at = i + 1;
      if (c < 0x80)
      {
        return c;
      }
      // C0 and C1 could only start overlong forms of ASCII, so they are refused here and the later
      // overlong test needs no case for two-byte characters.
      if ((c >= 0xC2) && (c < 0xE0))
      {
        need = 1;
        cp   = c & 0x1F;
      }
      else if ((c >= 0xE0) && (c < 0xF0))
      {
        need = 2;
        cp   = c & 0x0F;
      }
      else if ((c >= 0xF0) && (c < 0xF5))
      {
        need = 3;
        cp   = c & 0x07;
      }
      else
      {
        return c;                    // not a lead byte: taken as Latin-1
      }
      // i + need is the index of the last continuation byte; a sequence cut off by the end of the
      // name must not be read past it.
      if (i + need >= length)
      {
        return c;
      }
      for (ULONG k = 1; k <= need; k++)
      {
        if ((b[i + k] & 0xC0) != 0x80)
        {
          return c;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b[i + k] & 0x3F);
      }
      // overlong forms, surrogates and values past Unicode are no characters
      if ((need == 2 && cp < 0x800) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
          ((cp >= 0xD800) && (cp < 0xE000)))
      {
        return c;
      }
      *at = i + 1 + need;
      return cp;
    }
  }
}
}  // namespace

// An embedded zero byte also returns 0, but moves *at past it, whereas at the end *at stays put.
ULONG OvUtf8Char(const void *in, size_t length, size_t *at)
{
  return nextChar(static_cast<const BYTE *>(in), length, at, OV_NAME_UTF8);
}

// Emptying out first makes the append start at offset 0; with size 0 nothing is written.
char *OvNameText(char *out, size_t size, const void *in, size_t length, OvNameCoding coding)
{
  if (size != 0)
  {
    out[0] = 0;
  }
  return OvNameTextAppend(out, size, in, length, coding);
}

char *OvNameTextAppend(char *out, size_t size, const void *in, size_t length, OvNameCoding coding)
{
  const BYTE *b    = static_cast<const BYTE *>(in);
  BOOL        utf8 = OvTerminalUtf8();
  size_t      have = strnlen(out, size);
  size_t      at   = 0;
  BOOL        open = FALSE;            // a keep bracket is written

  // Without a terminator inside size bytes there is no end to append to, so out stays as it is.
  if ((size == 0) || (b == nullptr) || (have >= size))
  {
    return out;
  }
  for (;;)
  {
    ULONG cp = nextChar(b, length, &at, coding);
    // The longest piece is five bytes: the opening bracket and a four-byte UTF-8 character.
    char  piece[8];
    size_t n = 0;

    if (cp == 0)
    {
      break;
    }
    if (cp == 0xFFFF)
    {
      continue;                        // the filler after a FAT or exFAT name
    }
    // This test comes before the plain ASCII one, so the bracket bytes 0x0E and 0x0F in a name
    // become '.' too.
    if ((cp < 0x20) || ((cp >= 0x7F) && (cp < 0xA0)) || (cp == 0x2028) || (cp == 0x2029))
    {
      piece[n++] = '.';
    }
    else if (cp < 0x80)
    {
      piece[n++] = (char)cp;
    }
    else if (!utf8 || (cp == 0xFFFD))
    {
      piece[n++] = '*';
    }
    else
    {
      // One bracket pair serves the whole call: it opens at the first non-ASCII character and
      // closes after the loop. ASCII that follows lies inside it, which is harmless because only
      // bytes with bit 7 set are treated differently there.
      if (!open)
      {
        piece[n++] = OV_TEXT_KEEP;
      }
      if (cp < 0x800)
      {
        piece[n++] = (char)(0xC0 | (cp >> 6));
      }
      else
      {
        if (cp < 0x10000)
        {
          piece[n++] = (char)(0xE0 | (cp >> 12));
        }
        else
        {
          piece[n++] = (char)(0xF0 | (cp >> 18));
          piece[n++] = (char)(0x80 | ((cp >> 12) & 0x3F));
        }
        piece[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
      }
      piece[n++] = (char)(0x80 | (cp & 0x3F));
    }
    // room for the piece, the closing bracket and the zero
    if (have + n + ((open || (piece[0] == OV_TEXT_KEEP)) ? 1 : 0) + 1 > size)
    {
      // A piece goes in whole or the text ends here. A lone U+00E9 needs five bytes (bracket, C3
      // A9, bracket, zero), so with size 4 the result is empty.
      break;
    }
    // The bracket counts as open only once its piece has been accepted; otherwise a closing
    // bracket would be written without its partner.
    if (piece[0] == OV_TEXT_KEEP)
    {
      open = TRUE;
    }
    memcpy(out + have, piece, n);
    have += n;
  }
  if (open)
  {
    out[have++] = OV_TEXT_DONE;
  }
  out[have] = 0;
  return out;
}

char *OvShownText(char *out, size_t size, const char *text)
{
  return OvNameText(out, size, (text != nullptr) ? text : "", (text != nullptr) ? strlen(text) : 0, OV_NAME_UTF8);
}

// The fifth call on a thread overwrites the first result, so the pointer is for immediate use, not
// for keeping.
const char *OvShown(const char *text)
{
  constexpr size_t         OV_SHOWN_SIZE = 2048;
  static thread_local char shown[4][OV_SHOWN_SIZE];
  static thread_local int  next = 0;
  char                    *out  = shown[next];

  next = (next + 1) % 4;
  return OvShownText(out, OV_SHOWN_SIZE, text);
}

// The text only shrinks, so to never overtakes from and the work can be done in place. The final
// zero may land at text[len], which must belong to the buffer.
size_t OvKeepTerminalText(char *text, size_t len, BOOL fold, BOOL cells)
{
  size_t to   = 0;
  BOOL   keep = FALSE;

  for (size_t from = 0; from < len; from++)
  {
    unsigned char c = (unsigned char)text[from];

    if (c == (unsigned char)OV_TEXT_KEEP)
    {
      keep = TRUE;
      continue;
    }
    if (c == (unsigned char)OV_TEXT_DONE)
    {
      keep = FALSE;
      continue;
    }
    if (c == '\n')
    {
      keep = FALSE;
    }
    if (keep && cells && (c & 0x80))
    {
      // The lead byte alone becomes '*' and its continuation bytes vanish, so a character takes
      // one cell however many bytes it had.
      if ((c & 0xC0) == 0x80)
      {
        continue;                        // the rest of a character already shown as '*'
      }
      c = '*';
    }
    else if (fold && !keep && (c & 0x80))
    {
      c = (unsigned char)ovc_ascii7_t[c - 0x80];
    }
    text[to++] = (char)c;
  }
  text[to] = 0;
  return to;
}

char *OvTextFit(char *text, size_t size, int width)
{
  size_t at      = 0;
  int    columns = 0;
  BOOL   open    = FALSE;

  if (size == 0)
  {
    return text;
  }
  while ((text[at] != 0) && (at + 1 < size))
  {
    unsigned char c = (unsigned char)text[at];

    if (c == (unsigned char)OV_TEXT_KEEP)
    {
      open = TRUE;
    }
    else if (c == (unsigned char)OV_TEXT_DONE)
    {
      open = FALSE;
    }
    else if ((c & 0xC0) != 0x80)
    {
      // Only a byte that starts a character is counted, and the test comes before it is copied.
      // Continuation bytes and a closing bracket after the last fitting character are therefore
      // still taken.
      if (columns == width)
      {
        break;                           // the next character would not fit
      }
      columns++;
    }
    at++;
  }
  // keep the bracket closed when the cut fell inside it
  if (open && (at + 1 < size))
  {
    text[at++] = OV_TEXT_DONE;
  }
  // Padding comes after the closing bracket and counts columns, not bytes; a full buffer ends it
  // early.
  while ((columns < width) && (at + 1 < size))
  {
    text[at++] = ' ';
    columns++;
  }
  text[at] = 0;
  return text;
}
