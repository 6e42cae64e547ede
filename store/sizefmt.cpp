// Fixed-column number and size texts shared by every display.
#include "store/sizefmt.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

// Formats numbers and sizes into fixed-width text, in pairs of a function that appends to a
// caller's string and one that prints. The appending functions build a bounded body and join lead,
// body and trailer with strcat, so the target must already hold a terminated string with room for
// all three. The printing functions start from an empty local buffer and pass the result as an
// argument to "%s", so a percent sign in it is not taken as a format. Functions that show a raw
// count beside a size put the count into the lead and hand the rest to the plain size formatter.
constexpr ULN64 SZF_ALL_ONES = ~0ULL;

static const char *szfStr(const char *s) { return (s != NULL) ? s : ""; }

static const char *szfReset() { return ansi[OV_ANSI_RESET]; }

// Appends lead, body and trailer; every piece is already bounded by its formatter.
static char *szfAppend(char *str, const char *lead, const char *body, const char *trailer)
{
  strcat(str, szfStr(lead));
  strcat(str, body);
  strcat(str, szfStr(trailer));
  return str;
}

// Hex body of the X10 form into 'body' (at least 64 characters).
static void szfX10Body(char *body, size_t size, ULN64 value, const char *color)
{
  // Both forms take ten columns up to 40 bits, since the wider one gives up "0x" for two more
  // digits: 0x1234 gives 0x00001234 and 0x123456789 gives 0123456789. Larger values widen the
  // column.
  if (value <= 0xFFFFFFFFULL)
  {
    snprintf(body, size, "0x%s%8.8llX%s", szfStr(color), (unsigned long long)value, szfReset());
  }
  else
  {
    snprintf(body, size, "%s%10.10llX%s", szfStr(color), (unsigned long long)value, szfReset());
  }
}

char *qrntrX10(char *str, const char *lead, ULN64 value, const char *color, const char *trailer)
{
  char body[80];

  ENTER();
  szfX10Body(body, sizeof(body), value, color);
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnX10(const char *lead, ULN64 value, const char *color, const char *trailer)
{
  // Lead and trailer must fit in this buffer together with the body, as the append does not check
  // their length; the same holds for the other printing functions with such a buffer.
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrX10(text, lead, value, color, trailer));
  VRETURN();
}

char *qrntrSX11(char *str, const char *lead, LLONG value, const char *color, const char *trailer)
{
  char  body[80];
  ULN64 u = (ULN64)value;
  // All ones is kept out so that -1, used as a marker, shows as FFFFFFFFFFFFFFFF and not as minus
  // one. -16 becomes "-0x00000010".
  BOOL  negative = (u > 0x8000000000000000ULL) && (u != SZF_ALL_ONES);

  ENTER();
  body[0] = negative ? '-' : ' ';
  // Negating the unsigned copy avoids signed overflow. The body starts at offset 1 because the
  // sign or a blank holds the first column.
  szfX10Body(body + 1, sizeof(body) - 1, negative ? (0 - u) : u, color);
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnSX11(const char *lead, LLONG value, const char *color, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrSX11(text, lead, value, color, trailer));
  VRETURN();
}

char *qrntrLX8(char *str, const char *lead, ULONG value, const char *color, const char *trailer)
{
  char body[80];

  ENTER();
  snprintf(body, sizeof(body), "%s%8.8X%s", szfStr(color), value, szfReset());
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnLX8(const char *lead, ULONG value, const char *color, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrLX8(text, lead, value, color, trailer));
  VRETURN();
}

char *qrntrDec8(char *str, const char *lead, ULONG value, const char *trailer)
{
  char body[32];

  ENTER();
  // Nine decimal columns hold values up to 999999999; a larger one moves the trailer by one
  // column.
  snprintf(body, sizeof(body), "0x%8.8X = %9u", value, value);
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnDec8(const char *lead, ULONG value, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrDec8(text, lead, value, trailer));
  VRETURN();
}

char *qrntrDecX(char *str, const char *lead, ULONG value, const char *trailer)
{
  char body[32];

  ENTER();
  // Ten columns hold the largest 32-bit value, 4294967295, so this form keeps its width.
  snprintf(body, sizeof(body), "0x%8.8X = %10u", value, value);
  RETPTR(szfAppend(str, lead, body, trailer));
}

char *qrntrDec4(char *str, const char *lead, USHORT value, const char *trailer)
{
  char body[32];

  ENTER();
  snprintf(body, sizeof(body), "%4.4X = %-5u", (unsigned)value, (unsigned)value);
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnDec4(const char *lead, USHORT value, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrDec4(text, lead, value, trailer));
  VRETURN();
}

char *qrntrSizeXiB(char *str, const char *lead, ULONG sectors, USHORT bps, const char *trailer)
{
  char   body[32];
  double x;

  ENTER();
  if (bps == 0)
  {
    strcpy(body, "0 (bps = 0)");
  }
  else
  {
    // Works in doubles because the product of sectors and bytes can exceed 32 bits. 8000 sectors
    // of 512 bytes give 4000.0 KiB; 20480 sectors pass the limit below and give 10.0 MiB.
    x = (double)bps * (double)sectors / 1024.0;
    if (x <= 4999.9)
    {
      snprintf(body, sizeof(body), "%7.1lf KiB", x);
    }
    else
    {
      x /= 1024.0;
      if (x <= 99999.9)
      {
        snprintf(body, sizeof(body), "%7.1lf MiB", x);
      }
      else if (x <= 9999999.9)
      {
        // 0.1 off so that a size just below a whole MiB is not rounded up to it
        snprintf(body, sizeof(body), "%7.0lf MiB", x - 0.1);
      }
      else if (sectors == 0xFFFFFFFFU)
      {
        // Reached only past the MiB ranges: 0xFFFFFFFF sectors of 4096 bytes come to about
        // 16777216 MiB and print this, while at 512 bytes they are about 2097152 MiB and print as
        // a size.
        strcpy(body, "--MAXIMUM--");
      }
      else
      {
        snprintf(body, sizeof(body), "%7.1lf GiB", x / 1024.0);
      }
    }
  }
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnSizeXiB(const char *lead, ULONG sectors, USHORT bps, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrSizeXiB(text, lead, sectors, bps, trailer));
  VRETURN();
}

char *qrntrSizeBps(char *str, const char *lead, ULONG sectors, USHORT bps, const char *trailer)
{
  char hex[520];

  ENTER();
  // The hex count travels as part of the lead, so it lands between the caller's lead and the size.
  snprintf(hex, sizeof(hex), "%s0x%8.8X = ", szfStr(lead), sectors);
  RETPTR(qrntrSizeXiB(str, hex, sectors, bps, trailer));
}

void qrnSizeBps(const char *lead, ULONG sectors, USHORT bps, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrSizeBps(text, lead, sectors, bps, trailer));
  VRETURN();
}

char *qrntrSz64XiB(char *str, const char *lead, ULN64 sectors, USHORT bps, const char *trailer)
{
  static const char *units[] = {"MiB", "GiB", "TiB", "PiB", "EiB"};
  char   body[32];
  double x;
  int    unit;

  ENTER();
  if (bps == 0)
  {
    strcpy(body, "0 (bps = 0)");
  }
  else
  {
    x = (double)bps * (double)sectors / 1024.0;
    if (x <= 4999.9)
    {
      snprintf(body, sizeof(body), "%7.1lf KiB", x);
    }
    else
    {
      // Leaves with unit naming the first unit in which the number fits, or 5 when even EiB is too
      // small. 2^32 sectors of 512 bytes are 2097152 MiB, too wide, and then 2048.0 GiB with unit
      // 1.
      for (unit = 0; unit < 5; unit++)
      {
        x /= 1024.0;
        if (x <= 99999.9)
        {
          break;
        }
      }
      if (unit < 5)
      {
        snprintf(body, sizeof(body), "%7.1lf %s", x, units[unit]);
      }
      else if (sectors == SZF_ALL_ONES)
      {
        strcpy(body, "--MAXIMUM--");
      }
      else
      {
        snprintf(body, sizeof(body), "%7.0lf EiB", x - 0.1);
      }
    }
  }
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnSz64XiB(const char *lead, ULN64 sectors, USHORT bps, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrSz64XiB(text, lead, sectors, bps, trailer));
  VRETURN();
}

char *qrntrSz64Bps(char *str, const char *lead, ULN64 sectors, USHORT bps, const char *trailer)
{
  char hex[520];

  ENTER();
  if (sectors == SZF_ALL_ONES)
  {
    RETPTR(szfAppend(str, lead, "--undefined-or-max-val--", trailer));
  }
  // The same ten-column rule as in szfX10Body, here without colour.
  if (sectors < 0x100000000ULL)
  {
    snprintf(hex, sizeof(hex), "%s0x%8.8llX = ", szfStr(lead), (unsigned long long)sectors);
  }
  else
  {
    snprintf(hex, sizeof(hex), "%s%10.10llX = ", szfStr(lead), (unsigned long long)sectors);
  }
  RETPTR(qrntrSz64XiB(str, hex, sectors, bps, trailer));
}

void qrnSz64Bps(const char *lead, ULN64 sectors, USHORT bps, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrSz64Bps(text, lead, sectors, bps, trailer));
  VRETURN();
}

char *qrntrSz64Byte(char *str, const char *lead, ULN64 bytes, const char *trailer)
{
  char hex[520];

  ENTER();
  // Must come before the size is worked out: as a byte count, all ones would otherwise print as
  // 16384.0 PiB.
  if (bytes == SZF_ALL_ONES)
  {
    RETPTR(szfAppend(str, lead, "--undefined-or-max-value---", trailer));
  }
  if (bytes < (1ULL << 40))
  {
    snprintf(hex, sizeof(hex), "%s0x%10.10llX = ", szfStr(lead), (unsigned long long)bytes);
  }
  else
  {
    snprintf(hex, sizeof(hex), "%s%13.13llX = ", szfStr(lead), (unsigned long long)bytes);
  }
  // With one byte per sector the sector formatter handles a plain byte count.
  RETPTR(qrntrSz64XiB(str, hex, bytes, 1, trailer));
}

void qrnSz64Byte(const char *lead, ULN64 bytes, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrSz64Byte(text, lead, bytes, trailer));
  VRETURN();
}

// One unit step of the compact form: true when x fits and 'body' was written.
static BOOL szfS4Unit(char *body, size_t size, double x, const char *unit)
{
  // Refusing sends the caller on to the next larger unit, with body left untouched.
  if (x > 9999.0)
  {
    return FALSE;
  }
  // The limits stop just short of 10 and 100 so that rounding can't add a fifth character: 9.995
  // prints as "10.0", not "10.00".
  if (x <= 9.99)
  {
    snprintf(body, size, "%4.2lf %s", x, unit);
  }
  else if (x <= 99.9)
  {
    snprintf(body, size, "%4.1lf %s", x, unit);
  }
  else
  {
    snprintf(body, size, "%4.0lf %s", x, unit);
  }
  return TRUE;
}

char *qrntrS4XiB(char *str, const char *lead, ULONG count, ULONG unit, const char *trailer)
{
  char   body[32];
  double x;

  ENTER();
  if (unit == 0)
  {
    unit = 512;
  }
  // Six digits and " B" take eight columns, the same as "99.9 KiB".
  if ((unit == 1) && (count <= 999999))
  {
    snprintf(body, sizeof(body), "%6u B", count);
  }
  else
  {
    x = (double)unit * (double)count / 1024.0;
    if (x <= 99.9)
    {
      snprintf(body, sizeof(body), "%4.1lf KiB", x);
    }
    else if (x <= 4999.0)
    {
      // Each call writes body and ends the chain if the number fits its unit, so the order from
      // small to large matters. 5000 KiB becomes "4.88 MiB"; only when TiB is refused too does
      // "overflow" appear.
      snprintf(body, sizeof(body), "%4.0lf KiB", x);
    }
    else if (!szfS4Unit(body, sizeof(body), x / 1024.0, "MiB") &&
             !szfS4Unit(body, sizeof(body), x / 1048576.0, "GiB") &&
             !szfS4Unit(body, sizeof(body), x / 1073741824.0, "TiB"))
    {
      strcpy(body, "overflow");
    }
  }
  RETPTR(szfAppend(str, lead, body, trailer));
}

void qrnSize(const char *lead, ULONG sectors, const char *trailer)
{
  char text[512];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrS4XiB(text, lead, sectors, qrntGetSectorSize(qrntGetDefaultStore()), trailer));
  VRETURN();
}

char *qrntrUlSiz4(char *str, const char *lead, ULONG sectors, const char *trailer)
{
  char hex[520];

  ENTER();
  // Each of the three prefixes is seven characters long up to 0xFFFFFF sectors, the last by
  // dropping the blanks around '='. All ones hides only the count; the size is still worked out.
  if (sectors == 0xFFFFFFFFU)
  {
    snprintf(hex, sizeof(hex), "%s**** = ", szfStr(lead));
  }
  else if (sectors < 0x10000)
  {
    snprintf(hex, sizeof(hex), "%s%4.4X = ", szfStr(lead), sectors);
  }
  else
  {
    snprintf(hex, sizeof(hex), "%s%-6X=", szfStr(lead), sectors);
  }
  RETPTR(qrntrS4XiB(str, hex, sectors, qrntGetSectorSize(qrntGetDefaultStore()), trailer));
}

void qrnUlSiz4(const char *lead, ULONG sectors, const char *trailer)
{
  char text[128];

  ENTER();
  text[0] = 0;
  // Keeps 32 characters free for count and size in this smaller buffer; longer lead and trailer
  // texts print nothing at all.
  if (strlen(szfStr(lead)) + strlen(szfStr(trailer)) < sizeof(text) - 32)
  {
    OvPrint("%s", qrntrUlSiz4(text, lead, sectors, trailer));
  }
  VRETURN();
}

char *qrntr64XiB(char *str, const char *lead, ULN64 bytes, const char *trailer)
{
  ENTER();
  // Larger sizes are passed on as KiB, dropping the remainder: 3 GiB goes in as 3145728 units of
  // 1024 and prints as "3072 MiB".
  if (bytes > 0x7FFFFFFEULL)
  {
    RETPTR(qrntrS4XiB(str, lead, (ULONG)(bytes / 1024), 1024, trailer));
  }
  RETPTR(qrntrS4XiB(str, lead, (ULONG)bytes, 1, trailer));
}

// The 20-character dotted form of n into 'dot' (21 characters).
static void szfDot20(char *dot, ULN64 n)
{
  char plain[32];
  int  i, g;
  BOOL digits = FALSE;

  snprintf(plain, sizeof(plain), "%20llu", (unsigned long long)n);
  // Sixteen digits or more leave no room for dots in 20 columns, so the plain number is copied
  // with its terminator.
  if (n >= 1000000000000000ULL)
  {
    memcpy(dot, plain, 21);
    return;
  }
  // last 15 characters in five groups of three, each led by '.' once a digit was written
  i = 0;
  // Below that limit the first five characters of plain are blanks and can be skipped. 1234567
  // gives the groups "  1", "234" and "567" after two blank ones, and so eleven blanks and
  // "1.234.567".
  for (g = 0; g < 5; g++)
  {
    const char *grp = plain + 5 + g * 3;
    dot[i++] = digits ? '.' : ' ';
    for (int k = 0; k < 3; k++)
    {
      dot[i++] = grp[k];
      if (grp[k] != ' ')
      {
        digits = TRUE;
      }
    }
  }
  dot[i] = 0;
}

char *qrntrUllDot20(char *str, const char *lead, ULN64 value, const char *trailer)
{
  char dot[32];

  ENTER();
  szfDot20(dot, value);
  RETPTR(szfAppend(str, lead, dot, trailer));
}

void qrnUllDot20(const char *lead, ULN64 value, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrUllDot20(text, lead, value, trailer));
  VRETURN();
}

char *qrntrUlDot13(char *str, const char *lead, ULONG value, const char *trailer)
{
  char dot[32];

  ENTER();
  szfDot20(dot, value);
  RETPTR(szfAppend(str, lead, dot + 7, trailer));
}

void qrnUlDot13(const char *lead, ULONG value, const char *trailer)
{
  char text[520];

  ENTER();
  text[0] = 0;
  OvPrint("%s", qrntrUlDot13(text, lead, value, trailer));
  VRETURN();
}

char *qrnSizeMB(int width, ULONG sectors, USHORT bps, char *result)
{
  const char *fmt = NULL;
  double      x;
  size_t      len;

  ENTER();
  // The result stays empty for zero sectors, a width below 2, or a size too large for a width of 2
  // or 3.
  result[0] = 0;
  if (sectors != 0)
  {
    if (bps == 0)
    {
      bps = 512;
    }
    x = (double)bps * (double)sectors / 1048576.0;
    if (width >= 6)
    {
      fmt = "%-8.1lf";
    }
    else if (width == 5)
    {
      fmt = "%-7.1lf";
    }
    else if (width == 4)
    {
      fmt = "%-6.1lf";
    }
    else if ((width == 3) && (sectors <= 204799))
    {
      fmt = "%-3.1lf";
    }
    else if (((width == 2) || (width == 3)) && (sectors <= 20479))
    {
      fmt = "%-2.1lf";
    }
    if (fmt != NULL)
    {
      // The caller's buffer must hold at least 16 characters.
      snprintf(result, 16, fmt, x);
      len = strlen(result);
      if (result[0] == '0')
      {
        // Saves a column by dropping the leading zero, "0.5" to ".5"; moving len bytes takes the
        // terminator along.
        memmove(result, result + 1, len);
      }
      else if ((len <= 4) && (len >= 2) && (result[len - 1] == '0'))
      {
        // Cuts ".0" from short results, "5.0" to "5" and "50.0" to "50". The wider formats pad to
        // six characters or more and so never get here.
        result[len - 2] = 0;
      }
    }
  }
  RETPTR(result);
}
