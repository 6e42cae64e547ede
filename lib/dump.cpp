// Hex, word and character dumps, character classes, text-array printing,
// mixed search strings and string search in memory.
#include "lib/dump.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"

static constexpr int   OV_DUMP_WIDTH = 16;
static constexpr ULONG OV_DUMP_KIB   = 1024;
static constexpr int   OV_COL_OFFSET = 8;       // dark grey
static constexpr int   OV_COL_FRAME  = 3;       // cyan
static constexpr int   OV_COL_COUNT  = 10;      // bright green

// Characters of one dump line, printable ones as they are.
static void ovDumpChars(char *out, const BYTE *data, ULONG count)
{
  for (ULONG i = 0; i < count; i++)
  {
    out[i] = OvPrintable((char)data[i]);
  }
  out[count] = 0;
}

void OvDisplayHex(const char *lead, const void *data, ULN64 length, ULN64 base)
{
  static const char hexdigit[] = "0123456789abcdef";
  const BYTE *bytes = (const BYTE *)data;
  ULONG       size  = (ULONG)length;
  ULONG       start = (ULONG)base;
  char        line[128];
  char        chars[OV_DUMP_WIDTH + 1];

  ENTER();
  if (bytes == nullptr || size == 0)
  {
    VRETURN();
  }
  OvPrint("%s", (lead != nullptr) ? lead : "");
  for (ULONG pos = 0; pos < size; pos += OV_DUMP_WIDTH)
  {
    ULONG count = (size - pos < (ULONG)OV_DUMP_WIDTH) ? size - pos : (ULONG)OV_DUMP_WIDTH;
    int   n = snprintf(line, sizeof(line), "%s-%5.5X-%s ",
                       ansi[OV_COL_OFFSET], start + pos, ansi[OV_ANSI_RESET]);
    char *p = line + n;

    for (ULONG i = 0; i < count; i++)
    {
      if (i == 8)
      {
        *p++ = ' ';
      }
      *p++ = ' ';
      *p++ = hexdigit[bytes[pos + i] >> 4];
      *p++ = hexdigit[bytes[pos + i] & 0x0F];
    }
    if (count <= 8)
    {
      *p++ = ' ';
    }
    for (ULONG i = count; i < (ULONG)OV_DUMP_WIDTH; i++)
    {
      *p++ = ' ';
      *p++ = ' ';
      *p++ = ' ';
    }
    *p = 0;
    ovDumpChars(chars, bytes + pos, count);
    OvPrint("%s %s[%s%s%s]%s\n", line, ansi[OV_COL_FRAME], ansi[OV_ANSI_RESET],
            chars, ansi[OV_COL_FRAME], ansi[OV_ANSI_RESET]);

    ULONG shown = pos + count;
    if (shown % OV_DUMP_KIB == 0 && shown < size)
    {
      OvPrint("\fByte offset: %s%lu%s\n", ansi[OV_COL_COUNT], (unsigned long)shown,
              ansi[OV_ANSI_RESET]);
    }
  }
  VRETURN();
}

void OvDisplHexDump(const void *data, ULONG length)
{
  OvDisplayHex("", data, length, 0);
}

void OvDispLongHex(const void *data, ULONG length)
{
  const BYTE *bytes = (const BYTE *)data;
  char        line[128];
  char        chars[OV_DUMP_WIDTH + 1];

  ENTER();
  if (bytes == nullptr || length == 0)
  {
    VRETURN();
  }
  for (ULONG pos = 0; pos < length; pos += OV_DUMP_WIDTH)
  {
    ULONG count = (length - pos < (ULONG)OV_DUMP_WIDTH) ? length - pos : (ULONG)OV_DUMP_WIDTH;
    int   n = snprintf(line, sizeof(line), "   ");
    int   words = 0;

    for (ULONG g = 0; g + 4 <= count; g += 4, words++)
    {
      const BYTE *w = bytes + pos + g;
      ULONG value = (ULONG)w[0] | ((ULONG)w[1] << 8) | ((ULONG)w[2] << 16) | ((ULONG)w[3] << 24);
      n += snprintf(line + n, sizeof(line) - (size_t)n, "0x%8.8x%c ", value,
                    (pos + g + 4 == length) ? ' ' : ',');
    }
    for (; words < OV_DUMP_WIDTH / 4; words++)
    {
      n += snprintf(line + n, sizeof(line) - (size_t)n, "            ");
    }
    ovDumpChars(chars, bytes + pos, count);
    OvPrint("%s%s// %s%s%s%s\n", line, ansi[OV_COL_FRAME], ansi[OV_ANSI_RESET],
            chars, ansi[OV_COL_FRAME], ansi[OV_ANSI_RESET]);
  }
  VRETURN();
}

// A byte of disk or file data that a terminal would take as control
// (escape sequences, bell, carriage return) shows as '.'; TAB and LF keep
// a text's layout.  0x80-0x9F are C1 controls only on 8-bit output; the
// 7-bit output translates them to letters.
static char ovDumpTextChar(BYTE b)
{
  if (((b < 0x20) && (b != '\t') && (b != '\n')) || (b == 0x7F) ||
      ((b >= 0x80) && (b <= 0x9F) && !OvGetAscii7Mode()))
  {
    return '.';
  }
  return (char)b;
}

void OvDisplAscDump(const char *lead, const void *data, ULONG length)
{
  const BYTE *bytes = (const BYTE *)data;
  char        piece[257];
  ULONG       used = 0;

  ENTER();
  if (bytes == nullptr || length == 0 || OvAbort())
  {
    VRETURN();
  }
  OvPrint("%s", (lead != nullptr) ? lead : "");
  for (ULONG i = 0; i < length && !OvAbort(); i++)
  {
    if (bytes[i] == 26)                         // Ctrl-Z ends a text file
    {
      break;
    }
    piece[used++] = ovDumpTextChar(bytes[i]);
    if (used == sizeof(piece) - 1)
    {
      piece[used] = 0;
      OvPrint("%s", piece);
      used = 0;
    }
  }
  piece[used] = 0;
  OvPrint("%s", piece);
  VRETURN();
}

char OvPrintable(char c)
{
  return isprint((unsigned char)c) ? c : '.';
}

BOOL OvIsSafeAscii(char c)
{
  switch ((unsigned char)c)
  {
    case 0: case 7: case 8: case 9: case 10: case 12: case 13: case 26: case 27:
      return FALSE;
    default:
      return TRUE;
  }
}

char OvPrintSafe(char c)
{
  return OvIsSafeAscii(c) ? c : (char)250;
}

BOOL OvIsPureAscii(char c)
{
  unsigned char u = (unsigned char)c;
  return ((u >= 32 && u <= 126) || u == 9 || u == 10 || u == 13) ? TRUE : FALSE;
}

void OvShowTxt(char **text)
{
  ENTER();
  for (int i = 0; text != nullptr && text[i] != nullptr; i++)
  {
    OvPrint("%s%s", (i != 0) ? "\n" : "", text[i]);
  }
  VRETURN();
}

static int ovHexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

USHORT OvFormatMixedStr(const char *mixed, char *out)
{
  enum { MX_START, MX_TEXT, MX_WIDE, MX_HEX1, MX_HEX2 } state = MX_START;
  USHORT count = 0;
  int    high  = 0;

  ENTER();
  for (const char *p = (mixed != nullptr) ? mixed : ""; *p != 0; p++)
  {
    char c = *p;
    switch (state)
    {
      case MX_START:
        if (c == ' ')
        {
          break;
        }
        state = MX_TEXT;
        [[fallthrough]];
      case MX_TEXT:
        if (c == '"')
        {
          state = MX_WIDE;
        }
        else if (c == '\'' || c == '{')
        {
          state = MX_HEX1;
        }
        else
        {
          out[count++] = c;
        }
        break;

      case MX_WIDE:
        if (c == '"')
        {
          state = MX_TEXT;
        }
        else
        {
          out[count++] = c;
          out[count++] = 0;
        }
        break;

      case MX_HEX1:
        if (c == '\'')
        {
          state = MX_TEXT;
        }
        else if (ovHexValue(c) >= 0)
        {
          high  = ovHexValue(c);
          state = MX_HEX2;
        }
        else if (c != ' ' && c != '-' && c != '}')
        {
          OvPrint("\nInvalid hex char in mixed string at char: %c", c);
        }
        break;

      case MX_HEX2:
        if (c == '\'')
        {
          OvPrint("\nSingle hex char in mixed string at char: %c", c);
          state = MX_TEXT;
        }
        else if (ovHexValue(c) >= 0)
        {
          out[count++] = (char)((high << 4) | ovHexValue(c));
          state = MX_HEX1;
        }
        else if (c != ' ' && c != '-' && c != '}')
        {
          OvPrint("\nInvalid hex char in mixed string at char: %c", c);
        }
        break;
    }
  }
  RETURN(count);
}

char *OvMemStr(const void *area, const char *str, size_t length)
{
  const char *base = (const char *)area;

  if (base == nullptr || str == nullptr)
  {
    return nullptr;
  }
  size_t slen = strlen(str);
  if (slen == 0)
  {
    return (char *)memchr(base, 0, length);
  }
  const char *end = base + length;
  for (const char *p = base; (size_t)(end - p) >= slen; p++)
  {
    p = (const char *)memchr(p, str[0], (size_t)(end - p) - slen + 1);
    if (p == nullptr)
    {
      break;
    }
    if (memcmp(p, str, slen) == 0)
    {
      return (char *)p;
    }
  }
  return nullptr;
}
