// Bounded 8-bit string helpers, the 7-bit transliteration, number-string
// checks, size and duration texts.
//
// These run under OvPrint and the tracer themselves (OvAscii827 rewrites
// every text printed in 7-bit mode), so they carry no tracing of their own.
#include "lib/strings.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "lib/dump.h"
#include "lib/print.h"

// Works on zero-terminated texts in buffers the caller owns, and allocates nothing. Some functions
// take the size of the output and cut what does not fit, while the in-place ones and the size and
// duration texts rely on the caller for room. Those last two append to out, so it must hold a
// terminated text before the call. The table here is indexed by character code minus 0x80 and
// serves OvAscii827.
const char ovc_ascii7_t[128] =
{
  'C','u','e','a','a','a','a','c','e','e','e','i','i','i','A','A',   // 0x80
  'E','a','A','o','o','o','u','u','y','O','U','c','L','Y','P','f',   // 0x90
  'a','i','o','u','n','N','a','o','?','[',']','2','4','i','<','>',   // 0xA0
  '-','=','#','|','+','+','+','+','+','+','|','+','+','+','+','+',   // 0xB0
  '+','+','+','+','-','+','+','+','+','+','+','+','+','=','+','+',   // 0xC0
  '+','+','+','+','+','+','+','+','+','+','+','*','=','|','|','=',   // 0xD0
  'a','b','c','p','E','_','u','t','0','8','O','S','m','f','e','U',   // 0xE0
  '=','+','G','L','[',']',':','~','o','.','.','v','n','2','.',' ',   // 0xF0
};

// Cuts to size - 1 characters and always terminates: "abcdef" with size 4 gives "abc". The result
// points at the terminator, so a next piece can be added there. A null input counts as empty, and
// the texts may overlap.
char *OvCopy(char *out, const char *in, int size)
{
  if (size <= 0 || out == nullptr)
  {
    return out;
  }
  size_t n = (in != nullptr) ? strnlen(in, (size_t)size - 1) : 0;
  memmove(out, in, n);
  out[n] = 0;
  return out + n;
}

int OvRepl(char *str, char oldc, char newc)
{
  int count = 0;
  if (str == nullptr)
  {
    return 0;
  }
  // The length is taken first: a new character of 0 ends the text at the
  // first replacement, and the count still covers every occurrence.
  size_t len = strlen(str);
  for (size_t i = 0; i < len; i++)
  {
    if (str[i] == oldc)
    {
      str[i] = newc;
      count++;
    }
  }
  return count;
}

// Stops at the first piece that does not fit whole, so a replacement is never cut: "a.b" with '.'
// as "--" and size 4 gives "a--" and a count of 1. The count covers only replacements written. out
// must not overlap in, as it can outgrow it.
int OvRepStr(const char *in, char c, const char *repl, char *out, int size)
{
  int count = 0;
  if (size <= 0 || out == nullptr)
  {
    return 0;
  }
  size_t room = (size_t)size - 1;
  size_t used = 0;
  size_t rlen = (repl != nullptr) ? strlen(repl) : 0;
  for (const char *p = (in != nullptr) ? in : ""; *p != 0; p++)
  {
    if (*p == c)
    {
      if (used + rlen > room)
      {
        break;
      }
      memcpy(out + used, repl, rlen);
      used += rlen;
      count++;
    }
    else
    {
      if (used + 1 > room)
      {
        break;
      }
      out[used++] = *p;
    }
  }
  out[used] = 0;
  return count;
}

// Returns the number of characters removed: "  ab " stripped of blanks on both sides gives "ab"
// and 3.
int OvStrip(char *out, const char *in, char lead, char trail)
{
  size_t oldlen = strlen(in);
  const char *s = in;
  // 0 means no stripping on this side. Without the test a lead of 0 would match the terminator and
  // run past the text.
  if (lead != 0)
  {
    while (*s == lead)
    {
      s++;
    }
  }
  size_t len = oldlen - (size_t)(s - in);
  if (trail != 0)
  {
    while (len > 0 && s[len - 1] == trail)
    {
      len--;
    }
  }
  memmove(out, s, len);                 // out may be in itself
  out[len] = 0;
  return (int)(oldlen - len);
}

// Makes the text exactly len long, so str needs len + 1 bytes. The result is positive for
// characters added and negative for characters cut: "abc" gives 2 for a len of 5 and -1 for 2.
int OvPClip(char *str, int len, char fill)
{
  if (len < 0)
  {
    len = 0;
  }
  int oldlen = (int)strlen(str);
  if (oldlen < len)
  {
    memset(str + oldlen, fill, (size_t)(len - oldlen));
  }
  str[len] = 0;
  return len - oldlen;
}

// The program runs in the C locale, where only a-z have other cases:
// converted here without a call per character, as name searches convert
// every name they pass.
char *OvStrToUpper(char *str)
{
  for (char *p = str; *p != 0; p++)
  {
    if ((*p >= 'a') && (*p <= 'z'))
    {
      *p = (char)(*p - 'a' + 'A');
    }
  }
  return str;
}

char *OvStrToLower(char *str)
{
  for (char *p = str; *p != 0; p++)
  {
    if ((*p >= 'A') && (*p <= 'Z'))
    {
      *p = (char)(*p - 'A' + 'a');
    }
  }
  return str;
}

char *OvStrPrintable(char *str)
{
  char *p = str;
  for (; *p != 0; p++)
  {
    *p = OvPrintable(*p);
  }
  // Points behind the terminator, unlike OvAscii827, which returns the terminator itself.
  return p + 1;
}

// Changes only bytes from 0x80 up, one for one, so the length stays. The mode selects the table, a
// fixed replacement character, or for 0 just clearing the top bit: 0xC1 becomes 0x41, 'A'.
char *OvAscii827(char *str, int mode)
{
  unsigned char *p = (unsigned char *)str;
  for (; *p != 0; p++)
  {
    if (*p & 0x80)
    {
      if (mode == OV_ASCII7_TABLE)
      {
        *p = (unsigned char)ovc_ascii7_t[*p - 0x80];
      }
      else if (mode != 0)
      {
        *p = (unsigned char)mode;
      }
      else
      {
        *p &= 0x7F;
      }
    }
  }
  return (char *)p;
}

BOOL OvAreaEmpty(const void *area, size_t len, BYTE value)
{
  const BYTE *p = (const BYTE *)area;
  if (len == 0)
  {
    return TRUE;
  }
  // Comparing the area with itself shifted by one byte lets memcmp do the
  // bulk of a large buffer.
  return (p[0] == value && memcmp(p, p + 1, len - 1) == 0) ? TRUE : FALSE;
}

int OvUlBitCount(ULONG value)
{
  return __builtin_popcount(value);
}

USHORT ovSwapUS(USHORT value)
{
  return __builtin_bswap16(value);
}

ULONG ovSwapUL(ULONG value)
{
  return __builtin_bswap32(value);
}

// Checks up to a comma or the end; what follows the comma is not looked at, so "12,x" passes as
// decimal, and so does an empty text. The cast matters because the ctype functions are undefined
// for negative characters.
static BOOL ovDigitsUpToUnit(const char *s, int (*isdigitfn)(int))
{
  for (; *s != 0 && *s != ','; s++)
  {
    if (!isdigitfn((unsigned char)*s))
    {
      return FALSE;
    }
  }
  return TRUE;
}

BOOL ovIsValidHex(const char *str)
{
  if (str == nullptr)
  {
    return FALSE;
  }
  if (str[0] == '0' && (str[1] == 'x' || str[1] == 'X'))
  {
    str += 2;
  }
  return ovDigitsUpToUnit(str, isxdigit);
}

BOOL ovIsValidDec(const char *str)
{
  if (str == nullptr)
  {
    return FALSE;
  }
  // str[1] is tested for 0 first because strchr also finds the terminator of its list, and "0"
  // alone would then be taken for a prefix.
  if (str[0] == '0' && str[1] != 0 && strchr("tTnN", str[1]) != nullptr)
  {
    str += 2;
  }
  return ovDigitsUpToUnit(str, isdigit);
}

BOOL ovHasMcsPrefix(const char *str)
{
  return (str != nullptr && str[0] == '0' && str[1] != 0 &&
          strchr("NnOoTtXx", str[1]) != nullptr) ? TRUE : FALSE;
}

char *ovStrSize64(char *out, const char *lead, LLONG size, const char *tail)
{
  char   text[32];
  double d;

  // Each failed test has already divided d by 1024, so the branches must stay in this order. 99999
  // stays in bytes, 100000 becomes 97.7 KiB, and 5242880 is 5120 KiB, over the limit, and so 5.0
  // MiB. A negative size prints as bytes.
  if (size <= 99999)
  {
    snprintf(text, sizeof(text), "%5lld bytes", (long long)size);
  }
  else if ((d = (double)size / 1024.0) <= 4999.9)
  {
    snprintf(text, sizeof(text), "%7.1lf KiB", d);
  }
  else if ((d /= 1024.0) <= 49999.9)
  {
    snprintf(text, sizeof(text), "%7.1lf MiB", d);
  }
  else if ((d /= 1024.0) <= 49999.9)
  {
    snprintf(text, sizeof(text), "%7.1lf GiB", d);
  }
  else
  {
    snprintf(text, sizeof(text), "%7.1lf TiB", d / 1024.0);
  }
  strcat(out, (lead != nullptr) ? lead : "");
  strcat(out, text);
  strcat(out, (tail != nullptr) ? tail : "");
  return out;
}

void ovPrtSize64(const char *lead, LLONG size, const char *tail)
{
  // Starts empty because ovStrSize64 appends.
  char text[32] = "";
  ovStrSize64(text, "", size, "");
  OvPrint("%s%s%s", (lead != nullptr) ? lead : "", text, (tail != nullptr) ? tail : "");
}

char *ovStrSec2hms(char *out, const char *lead, ULONG seconds, const char *tail)
{
  char  text[32];
  ULONG hours   = seconds / 3600;
  ULONG minutes = (seconds % 3600) / 60;
  int   n;

  // Without hours, blanks take their place so that the columns line up: 3725 gives "  1:02:05" and
  // 65 gives "     1:05".
  if (hours != 0)
  {
    n = snprintf(text, sizeof(text), "%3u:", hours);
  }
  else
  {
    n = snprintf(text, sizeof(text), "    ");
  }
  if (minutes < 10)
  {
    text[n++] = (hours != 0) ? '0' : ' ';
  }
  snprintf(text + n, sizeof(text) - (size_t)n, "%u:%02u", minutes, seconds % 60);

  strcat(out, (lead != nullptr) ? lead : "");
  strcat(out, text);
  strcat(out, (tail != nullptr) ? tail : "");
  return out;
}

int OvSleepMsec(ULONG msec)
{
  struct timespec ts;

  OvPrintFlush();                       // what was printed shows during the wait
  ts.tv_sec  = (time_t)(msec / 1000);
  ts.tv_nsec = (long)(msec % 1000) * 1000000L;
  // A signal ends the wait early with -1, and the time left is not reported.
  return nanosleep(&ts, nullptr);
}

// len counts 16-bit units, low byte first, and a zero unit ends the text early. size is the whole
// of out, including what it already holds.
char *OvUnic2Utf8Append(const void *uni, ULONG len, char *out, size_t size)
{
  const BYTE *u    = static_cast<const BYTE *>(uni);
  size_t      have = strnlen(out, size);

  for (ULONG i = 0; i < len; i++)
  {
    USHORT c = (USHORT)(u[2 * i] | (u[2 * i + 1] << 8));
    char   piece[4];
    size_t n = 0;

    if (c == 0)
    {
      break;
    }
    if (c < 0x80)
    {
      piece[n++] = (char)c;
    }
    else if (c < 0x800)
    {
      piece[n++] = (char)(0xC0 | (c >> 6));
      piece[n++] = (char)(0x80 | (c & 0x3F));
    }
    else if ((c >= 0xD800) && (c < 0xDC00) && (i + 1 < len) && ((u[2 * i + 3] & 0xFC) == 0xDC))
    {
      // a pair of surrogates is one character beyond U+FFFF (emoji)
      ULONG lo = (ULONG)(u[2 * i + 2] | (u[2 * i + 3] << 8));
      // Each surrogate gives ten bits: 0xD83D and 0xDE00 make 0x10000 + 0xF400 + 0x200 = 0x1F600.
      ULONG cp = 0x10000 + (((ULONG)c - 0xD800) << 10) + (lo - 0xDC00);

      piece[n++] = (char)(0xF0 | (cp >> 18));
      piece[n++] = (char)(0x80 | ((cp >> 12) & 0x3F));
      piece[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
      piece[n++] = (char)(0x80 | (cp & 0x3F));
      if (have + n + 1 <= size)
      {
        i++;
      }
    }
    else if ((c >= 0xD800) && (c < 0xE000))
    {
      // A surrogate without its partner has no valid UTF-8 form and shows as an underscore.
      piece[n++] = '_';
    }
    else
    {
      piece[n++] = (char)(0xE0 | (c >> 12));
      piece[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
      piece[n++] = (char)(0x80 | (c & 0x3F));
    }
    // A character goes in whole or not at all, with a byte kept for the terminator, so a full
    // buffer never ends in the middle of a sequence.
    if (have + n + 1 > size)
    {
      break;
    }
    memcpy(out + have, piece, n);
    have += n;
    out[have] = 0;
  }
  return out;
}
