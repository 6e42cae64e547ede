// 16-bit (little-endian, as NTFS, exFAT and GPT store them) and HFS+
// (big-endian, counted) names to and from 8-bit text.
//
// Units are read byte by byte: names sit at odd offsets inside directory
// entries, and the host byte order must not matter.
#include <cstring>

#include "lib/dump.h"
#include "lib/strings.h"

static inline ULONG ovUnitLe(const BYTE *b, ULONG i)
{
  return (ULONG)b[2 * i] | ((ULONG)b[2 * i + 1] << 8);
}

static inline ULONG ovUnitBe(const BYTE *b, ULONG i)
{
  return ((ULONG)b[2 * i] << 8) | (ULONG)b[2 * i + 1];
}

char *OvUnic2Ascii(const void *uni, char *asc, ULONG len)
{
  asc[0] = 0;
  return OvUnicAppend(uni, asc, len);
}

char *OvUnicAppend(const void *uni, char *asc, ULONG len)
{
  const BYTE *b = (const BYTE *)uni;
  char       *p = asc + strlen(asc);

  for (ULONG i = 0; b != nullptr && i < len; i++)
  {
    ULONG u = ovUnitLe(b, i);
    if (u == 0)
    {
      break;
    }
    if (u < 256)
    {
      *p++ = (char)u;
    }
    else if (u != 0xFFFF)
    {
      *p++ = '*';
    }
  }
  *p = 0;
  return asc;
}

ULONG OvUnicAsciiLength(const void *name, ULONG len)
{
  const BYTE *b = (const BYTE *)name;
  ULONG       n = 0;

  while (n < 2 * len && b[n] != 0 && OvIsPureAscii((char)b[n]))
  {
    n++;
  }
  return n;
}

// A 16-bit name of Latin letters has a zero in its second byte, so it fails
// the 8-bit run at once; 8-bit names are taken as such from 6 characters on.
char *OvUnicAsciiAppend(const void *name, char *asc, ULONG len)
{
  if (len != 0 && OvUnicAsciiLength(name, len) >= 6)
  {
    size_t max = 2 * (size_t)len - 1;
    if (max > 127)
    {
      max = 127;
    }
    size_t at = strlen(asc);
    size_t n  = strnlen((const char *)name, max);
    memcpy(asc + at, name, n);
    asc[at + n] = 0;
    return asc;
  }
  return OvUnicAppend(name, asc, len);
}

static int ovUnicCompare(const void *uni, const char *asc, size_t n, ULONG mask)
{
  const BYTE *b = (const BYTE *)uni;

  for (size_t i = 0; i < n && asc[i] != 0; i++)
  {
    ULONG u = ovUnitLe(b, (ULONG)i);
    if ((u >> 8) != 0)
    {
      return (int)(u >> 8);
    }
    int l = (int)(u & mask);
    int c = (int)((unsigned char)asc[i] & mask);
    if (l != c)
    {
      return l - c;
    }
  }
  return 0;
}

int OvUnicStrncmp(const void *uni, const char *asc, size_t n)
{
  return ovUnicCompare(uni, asc, n, 0xFF);
}

int OvUnicStrnicmp(const void *uni, const char *asc, size_t n)
{
  return ovUnicCompare(uni, asc, n, 0xFF & ~0x20u);
}

void *OvAscii2Unic(const char *asc, void *uni, ULONG len)
{
  BYTE *b = (BYTE *)uni;

  for (ULONG i = 0; i < len; i++)
  {
    BYTE c = (BYTE)asc[i];
    b[2 * i]     = c;
    b[2 * i + 1] = 0;
    if (c == 0)
    {
      break;
    }
  }
  return uni;
}

char *OvMacUniStr2Ascii(const void *name, char *asc)
{
  const BYTE *b     = (const BYTE *)name;
  ULONG       count = ovUnitBe(b, 0);
  char       *p     = asc;

  // A damaged catalog may claim any count; no valid name holds more than
  // 255 units, and the callers' buffers are sized for that.
  if (count > OV_MACUNI_MAXLEN)
  {
    count = OV_MACUNI_MAXLEN;
  }
  for (ULONG i = 1; i <= count; i++)
  {
    ULONG u = ovUnitBe(b, i);
    if (u == 0)
    {
      *p++ = '.';
    }
    else if (u < 256)
    {
      *p++ = (char)u;
    }
    else if (u != 0xFFFF)
    {
      *p++ = '*';
    }
  }
  *p = 0;
  return asc;
}

void *OvAscii2MacUniStr(const char *asc, void *name)
{
  BYTE  *b     = (BYTE *)name;
  size_t count = strlen(asc);

  if (count > OV_MACUNI_MAXLEN)
  {
    count = OV_MACUNI_MAXLEN;
  }
  b[0] = (BYTE)(count >> 8);
  b[1] = (BYTE)count;
  for (size_t i = 0; i < count; i++)
  {
    b[2 + 2 * i]     = 0;
    b[2 + 2 * i + 1] = (BYTE)asc[i];
  }
  return name;
}
