// Script values and the conversions between numbers and texts.
#include <cstdio>
#include <cstring>

#include "lib/script/ovsvalue.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/trace.h"

// Holds a script value as either a number or an owned text and turns one form into the other in
// place. Numbers in texts are read by ovsScanNumber; ovsParseLlongNumber wraps it with return
// codes, and ovsValPeekNum applies it to a held text. Old text storage is released through
// ovsValFreeText, after the copy where the new text may lie inside the old one. Several copies
// write no terminator, so the code relies on OvAllocMemory returning zeroed memory.
static const ULN64 OVS_TWO_TO_63 = 0x8000000000000000ULL;

// Leaves num and defined alone, so the caller has to set them afterwards. A text with size 0 is
// not owned and is just forgotten.
static void ovsValFreeText(OVSVALUE *value)
{
  if (value->size != 0)
  {
    OvFreeMemory(value->str);
  }
  value->str  = nullptr;
  value->size = 0;
  value->len  = 0;
}

void ovsScanNumber(const char *text, BOOL allowSign, const char **end, LLONG *number,
                   BOOL *digits, BOOL *overflow, BOOL *prefixed)
{
  const char *p        = text;
  const char *q;
  BOOL        negative = FALSE;
  ULN64       base     = 10;
  ULN64       acc      = 0;                // unsigned, so that wrap-around is defined
  int         d;

  *digits   = FALSE;
  *overflow = FALSE;
  *prefixed = FALSE;
  *number   = 0;
  *end      = text;
  if (allowSign)
  {
    while ((*p == ' ') || (*p == '\t') || (*p == '\n'))
    {
      p++;
    }
    if (*p == '-')
    {
      negative = TRUE;
      p++;
    }
  }
  // Zeros are passed to look for a base letter, which may also stand without them: "0x10" and
  // "x10" both give 16. Without a letter p stays on the zeros, so a plain "0" still counts as a
  // digit.
  for (q = p; *q == '0'; q++)
  {
  }
  switch (*q)
  {
    case 'b': base = 2;  p = q + 1; *prefixed = TRUE; break;
    case 'o': base = 8;  p = q + 1; *prefixed = TRUE; break;
    case 'x': base = 16; p = q + 1; *prefixed = TRUE; break;
    default:                                          break;
  }
  while ((d = ovaDigitValue(*p)) < (int)base)
  {
    // The exact test for "beyond 2^63"; a floating-point sum rounds and
    // would refuse 2^63 - 1.
    if (!*overflow && (acc > (OVS_TWO_TO_63 - (ULN64)d) / base))
    {
      *overflow = TRUE;
    }
    // 2^63 itself passes the test above, which lets "-9223372036854775808" be read; one more sets
    // *overflow. The loop then runs on, so *end still lands after the last digit.
    acc     = acc * base + (ULN64)d;
    *digits = TRUE;
    p++;
  }
  if (*digits)
  {
    *end    = p;
    *number = (LLONG)(negative ? (0 - acc) : acc);
  }
}

// Sets *end on failure too, to the start of the text when no digit was found; *number is written
// on success only.
ULONG ovsParseLlongNumber(const char *text, const char **end, LLONG *number)
{
  const char *stop;
  LLONG       n;
  BOOL        digits;
  BOOL        overflow;
  BOOL        prefixed;

  ENTER();
  ovsScanNumber(text, TRUE, &stop, &n, &digits, &overflow, &prefixed);
  if (end != nullptr)
  {
    *end = stop;
  }
  if (!digits)
  {
    RETURN(rc_error);
  }
  if (overflow)
  {
    RETURN(rc_failed);
  }
  *number = n;
  RETURN(rc_ok);
}

void ovsVal2Zero(OVSVALUE *value)
{
  ENTER();
  if (value != nullptr)
  {
    ovsValFreeText(value);
    value->num     = 0;
    value->defined = 1;
  }
  VRETURN();
}

void ovsValSetNum(OVSVALUE *value, LLONG n)
{
  ovsValFreeText(value);
  value->num     = n;
  value->defined = 1;
}

LLONG ovsValPeekNum(const OVSVALUE *value)
{
  if (value->str != nullptr)
  {
    const char *end;
    LLONG       n;
    BOOL        digits;
    BOOL        overflow;
    BOOL        prefixed;

    ovsScanNumber(value->str, TRUE, &end, &n, &digits, &overflow, &prefixed);
    // A text without digits or out of range falls back to num, which is 0 while a text is held;
    // "12abc" gives 12.
    return (digits && !overflow) ? n : value->num;
  }
  return (value->defined != 0) ? value->num : 0;
}

char *ovsVal2Str(OVSVALUE *value, int width, const char *format)
{
  char *text;

  ENTER();
  if (value->str != nullptr)
  {
    RETPTR(value->str);
  }
  if ((text = (char *)OvAllocMemory(64, 1)) == nullptr)
  {
    RETPTR((char *)nullptr);
  }
  // An undefined value writes nothing here: its empty text is the zeroed storage.
  if (value->defined != 0)
  {
    BOOL hex = (format != nullptr) && ((format[0] == 'h') || (format[0] == 'H'));

    if (width < 0)
    {
      width = 0;
    }
    if (hex)
    {
      if (width != 0)
      {
        snprintf(text, 64, "0x%0*llX", width, (unsigned long long)value->num);
      }
      else
      {
        snprintf(text, 64, "0x%llX", (unsigned long long)value->num);
      }
    }
    else if (width != 0)
    {
      snprintf(text, 64, "%0*lld", width, (long long)value->num);
    }
    else
    {
      snprintf(text, 64, "%lld", (long long)value->num);
    }
  }
  value->str     = text;
  value->size    = 64;
  value->len     = (ULONG)strlen(text);
  value->num     = 0;
  value->defined = 1;
  RETPTR(text);
}

LLONG ovsVal2Num(OVSVALUE *value)
{
  LLONG n;

  ENTER();
  n = ovsValPeekNum(value);
  ovsValSetNum(value, n);
  RETN64((ULN64)n);
}

LLONG ovsVal2Bool(OVSVALUE *value)
{
  LLONG truth;

  ENTER();
  if (value->str != nullptr)
  {
    // Just the empty text and "0" are false; "00" is true although its number is 0.
    truth = !((value->len == 0) || ((value->len == 1) && (value->str[0] == '0')));
  }
  else
  {
    truth = (value->defined != 0) && (value->num != 0);
  }
  ovsValSetNum(value, truth);
  RETN64((ULN64)truth);
}

ULONG ovsValSetText(OVSVALUE *value, const char *text, ULONG len)
{
  ULONG  size;
  char  *storage;

  if (len > OVS_TEXT_MAX)
  {
    return rc_alloc_error;
  }
  size = ovsTextSize(len);
  if ((storage = (char *)OvAllocMemory(size, 1)) == nullptr)
  {
    return rc_alloc_error;
  }
  memcpy(storage, text, len);
  ovsValFreeText(value);                  // after the copy: text may be this value's own
  value->str     = storage;
  value->size    = size;
  value->len     = len;
  value->num     = 0;
  value->defined = 1;
  return rc_ok;
}

ULONG ovsValCopy(OVSVALUE *dest, const OVSVALUE *src)
{
  // The old text goes before src is read, so src must be a different record.
  ovsValFreeText(dest);
  if (src->str != nullptr)
  {
    if (ovsValSetText(dest, src->str, src->len) != rc_ok)
    {
      dest->num     = 0;
      dest->defined = 0;
      return rc_alloc_error;
    }
  }
  else
  {
    dest->num = src->num;
  }
  dest->defined = src->defined;
  return rc_ok;
}

void ovsValMove(OVSVALUE *dest, OVSVALUE *src)
{
  ovsValFreeText(dest);
  *dest = *src;
  memset(src, 0, sizeof(*src));
}

ULONG ovsValAppend(OVSVALUE *value, const char *text, ULONG len)
{
  ULONG  total;
  ULONG  size;
  char  *storage;

  if (ovsVal2Str(value, 0, "d") == nullptr)
  {
    return rc_alloc_error;
  }
  // Subtracting from the limit avoids a sum that could wrap around.
  if ((len > OVS_TEXT_MAX) || (value->len > OVS_TEXT_MAX - len))
  {
    return rc_alloc_error;
  }
  total = value->len + len;
  // Strictly less keeps a byte for the terminator; memmove allows text to be part of this same
  // value.
  if ((value->size != 0) && (total < value->size))
  {
    memmove(value->str + value->len, text, len);
    value->str[total] = 0;
    value->len        = total;
    return rc_ok;
  }
  size = 64 * ((total + 21) / 64 + 1);
  if ((storage = (char *)OvAllocMemory(size, 1)) == nullptr)
  {
    return rc_alloc_error;
  }
  memcpy(storage, value->str, value->len);
  memcpy(storage + value->len, text, len);
  // Freed after both copies, because text may point into the old storage.
  ovsValFreeText(value);
  value->str     = storage;
  value->size    = size;
  value->len     = total;
  value->defined = 1;
  return rc_ok;
}
