// UTF-8 to UTF-16 code units.
#include "lib/utf8units.h"

#include <cstring>

#include "lib/nametext.h"

int OvUtf8ToUnic(const char *text, USHORT *units, int room)
{
  size_t length = strlen(text);
  size_t at     = 0;
  int    n      = 0;

  while (at < length)
  {
    size_t from = at;
    ULONG  c    = OvUtf8Char(text, length, &at);

    // The reader takes a byte that starts no character as Latin-1, which
    // a disk's name may hold; typed text that does is no UTF-8.
    if (((BYTE)text[from] >= 0x80) && (at == from + 1))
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
