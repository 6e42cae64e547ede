// UTF-8 to UTF-16 code units.
#include "lib/utf8units.h"

int OvUtf8ToUnic(const char *text, USHORT *units, int room)
{
  const BYTE *s = (const BYTE *)text;
  int         n = 0;

  while (*s != 0)
  {
    ULONG c;
    ULONG least;
    int   more;

    if (*s < 0x80)                   { c = *s;        more = 0; least = 0; }
    else if ((*s & 0xE0) == 0xC0)    { c = *s & 0x1F; more = 1; least = 0x80; }
    else if ((*s & 0xF0) == 0xE0)    { c = *s & 0x0F; more = 2; least = 0x800; }
    else if ((*s & 0xF8) == 0xF0)    { c = *s & 0x07; more = 3; least = 0x10000; }
    else                             { return -1; }
    s++;
    for (; more > 0; more--, s++)
    {
      if ((*s & 0xC0) != 0x80)
      {
        return -1;
      }
      c = (c << 6) | (*s & 0x3F);
    }
    // Overlong forms and surrogates are no characters of their own.
    if ((c < least) || (c > 0x10FFFF) || ((c >= 0xD800) && (c <= 0xDFFF)))
    {
      return -1;
    }
    if (n + ((c > 0xFFFF) ? 2 : 1) > room)
    {
      return -1;
    }
    if (c > 0xFFFF)
    {
      units[n++] = (USHORT)(0xD800 + ((c - 0x10000) >> 10));
      units[n++] = (USHORT)(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    else
    {
      units[n++] = (USHORT)c;
    }
  }
  return n;
}
