// Option values: numbers by prefix, digits or radix class, sizes with
// units, yes/no answers, dates, verbosity and error strategy.
#include "lib/optvalue.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Turns the text of command-line option values into numbers, sizes, yes/no answers, times and
// levels. The option readers look the option up with OvaGetOption and branch on its stored type; a
// missing option yields a default, zero or no. Number text goes through OvaParseNumber, which
// settles a base and hands the digits to one shared loop. When the text itself does not settle the
// base, the radix mask in ovwa does, so setting that mask changes how later text is read.
int ovaDigitValue(char c)
{
  if ((c >= '0') && (c <= '9'))
  {
    return c - '0';
  }
  if ((c >= 'a') && (c <= 'f'))
  {
    return c - 'a' + 10;
  }
  if ((c >= 'A') && (c <= 'F'))
  {
    return c - 'A' + 10;
  }
  return 99;
}

static BOOL ovaHasPrefix(const char *text, const char *letters)
{
  // The test for a second character must come before strchr, which would otherwise find the
  // terminator of letters and take a lone "0" for a prefix.
  return (text[0] == '0') && (text[1] != 0) && (strchr(letters, tolower((unsigned char)text[1])) != nullptr);
}

static ULN64 ovaReadDigits(const char *text, int base)
{
  ULN64 value = 0;
  // The loop stops at the first character that is no digit of the base. The terminator and a comma
  // both count as 99, so "64,s" gives 64 and empty text gives 0. A number too large for 64 bits
  // wraps around.
  for (const char *p = text; ovaDigitValue(*p) < base; p++)
  {
    value = value * (ULN64)base + (ULN64)ovaDigitValue(*p);
  }
  return value;
}

ULN64 OvaParseNumber(const char *text, ULONG rclass, char *unit)
{
  ENTER();
  if (text == nullptr)
  {
    text = "";
  }
  TRACES(700, "OvaParseNumber: value: '%s'  rclass: 0x%X\n", text, (unsigned)rclass);
  if (unit != nullptr)
  {
    *unit = ' ';
    size_t      span  = strcspn(text, " ");
    const char *comma = strchr(text, ',');
    // The comma counts only after at least one character and before the first blank, so a comma in
    // later words is not taken for a unit.
    if ((comma != nullptr) && (comma != text) && ((size_t)(comma - text) < span))
    {
      char letter = comma[1];
      *unit  = ((letter == 0) || (letter == ' ')) ? ' ' : letter;
      // The unit replaces the caller's class. With only the sector bit set in the mask, "10,s"
      // reads as 16 and "10,m" as 10.
      rclass = ((*unit == 's') || (*unit == 'S') || (*unit == ' ')) ? OVA_RCLASS_SECTOR : OVA_RCLASS_UNIT;
      TRACES(700, "OvaParseNumber: unit: '%c' rclass now: 0x%X\n", *unit, (unsigned)rclass);
    }
  }

  ULN64 value;
  if (ovaHasPrefix(text, "xont"))
  {
    char prefix = (char)tolower((unsigned char)text[1]);
    int  base   = (prefix == 'x') ? 16 : (prefix == 'o') ? 8 : 10;
    value = ovaReadDigits(text + 2, base);
    TRACES(700, "OvaParseNumber: prefix '0%c', base %d\n", prefix, base);
  }
  else if (ovIsValidHex(text) && !ovIsValidDec(text))
  {
    value = ovaReadDigits(text, 16);
    TRACES(700, "OvaParseNumber: hex digits, read as hexadecimal\n");
  }
  else
  {
    // Plain digits are ambiguous, so the mask decides: "10" is 16 when the bit of this class is
    // set, else 10.
    BOOL hex = ((ovwa->radixclass & rclass) != 0);
    value = ovaReadDigits(text, hex ? 16 : 10);
    TRACES(700, "OvaParseNumber: radix mask 0x%X selects %s\n", (unsigned)ovwa->radixclass, hex ? "hexadecimal" : "decimal");
  }
  RETN64(value);
}

void OvSetNumberRadix(ULONG mask)
{
  ENTER();
  TRACES(70, "Default number radix set from %u to %u\n", (unsigned)ovwa->radixclass, (unsigned)mask);
  ovwa->radixclass = mask;
  VRETURN();
}

ULONG OvGetNumberRadix()
{
  return ovwa->radixclass;
}

static BOOL ovaIsNoWord(const char *text)
{
  static const char *const noWords[] = {"NO", "N", "0", "OFF", "FALSE"};
  for (const char *word : noWords)
  {
    // Whole words are compared, so "none" is not a no here, although OvaParseBool takes it for one
    // by its first letter.
    if (strcasecmp(text, word) == 0)
    {
      return TRUE;
    }
  }
  return FALSE;
}

BOOL OvaOptionYes(ULN64 sel, ULONG code)
{
  ENTER();
  const OVA_OPTION *opt = OvaGetOption(sel, code);
  BOOL yes = FALSE;
  if (opt != nullptr)
  {
    switch (opt->type)
    {
      case OVA_STRING: yes = !ovaIsNoWord(opt->value.string); break;
      case OVA_NUMBER: yes = (opt->value.number != 0);        break;
      // An option given without a value means yes; just being there is the answer.
      default:         yes = TRUE;                            break;
    }
  }
  BRETURN(yes);
}

// The wrong-kind message of OvaOptionStr and OvaOptionNum, up to the default.
static void ovaWrongKind(ULN64 sel, ULONG code, const char *context, const char *kind)
{
  // The line is left open on purpose: the caller prints the default in its own format and ends the
  // line.
  OvPrint("\n%s %s: %s'-%c'%s has no %s value, using default: ", (sel == OVA_SEL_FIRST) ? "Switch" : "Option",
          context, ansi[11], (int)code, ansi[OV_ANSI_RESET], kind);
}

const char *OvaOptionStr(ULN64 sel, ULONG code, const char *context, const char *def)
{
  ENTER();
  const OVA_OPTION *opt = OvaGetOption(sel, code);
  if ((opt != nullptr) && (opt->type == OVA_STRING))
  {
    RETPTR((const char *)opt->value.string);
  }
  // An absent option takes the default silently; the message is only for one that was given with
  // another kind of value, or with none.
  if ((opt != nullptr) && (context != nullptr))
  {
    ovaWrongKind(sel, code, context, "STRING");
    OvPrint("'%s'\n", (def != nullptr) ? def : "");
  }
  RETPTR(def);
}

ULN64 OvaOptionNum(ULN64 sel, ULONG code, const char *context, ULN64 def)
{
  ENTER();
  const OVA_OPTION *opt = OvaGetOption(sel, code);
  if ((opt != nullptr) && (opt->type == OVA_NUMBER))
  {
    RETN64(opt->value.number);
  }
  if ((opt != nullptr) && (context != nullptr))
  {
    ovaWrongKind(sel, code, context, "NUMBER");
    OvPrint("0x%llx = %llu\n", (unsigned long long)def, (unsigned long long)def);
  }
  RETN64(def);
}

ULN64 OvaOptionBkmg(ULN64 sel, ULONG code, ULN64 defval, char defunit)
{
  ENTER();
  (void)sel;                                   // size options always belong to the current command
  const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, code);
  if (opt == nullptr)
  {
    RETN64(0);
  }
  ULN64 value = defval;
  char  unit  = defunit;
  if (opt->type == OVA_STRING)
  {
    // Without a comma the parser sets unit to a blank, which the test below turns back into
    // defunit.
    value = OvaParseNumber(opt->value.string, OVA_RCLASS_OPTION, &unit);
  }
  else if (opt->type == OVA_NUMBER)
  {
    value = opt->value.number;
    unit  = opt->unit;
  }
  if (unit == ' ')
  {
    unit = defunit;
  }
  // Scaling also applies to defval: 10 with defunit 'm' becomes 10 << 20 = 10485760. Any other
  // unit letter leaves the number as it is, and bits shifted past 64 are lost.
  switch (tolower((unsigned char)unit))
  {
    case 't': value <<= 40; break;
    case 'g': value <<= 30; break;
    case 'm': value <<= 20; break;
    case 'k': value <<= 10; break;
    default:                break;
  }
  RETN64(value);
}

char *OvaOptionAsString(ULN64 sel, ULONG code, ULONG size, char *buffer)
{
  ENTER();
  const OVA_OPTION *opt = OvaGetOption(sel, code);
  if ((opt != nullptr) && (buffer != nullptr) && (size != 0))
  {
    if (opt->type == OVA_STRING)
    {
      snprintf(buffer, size, "%s", opt->value.string);
    }
    else
    {
      // An option without a value is written as "0". Text longer than the buffer is cut, still
      // terminated.
      snprintf(buffer, size, "%llu", (opt->type == OVA_NUMBER) ? (unsigned long long)opt->value.number : 0ULL);
    }
  }
  RETPTR(buffer);
}

BOOL OvaParseBool(const char *text)
{
  if ((text == nullptr) || (text[0] == 0))
  {
    return TRUE;
  }
  char first = (char)toupper((unsigned char)text[0]);
  // One letter settles most answers, but "on" and "off" share theirs, so OFF needs three.
  if ((first == '0') || (first == '-') || (first == 'N') || (first == 'F') || (strncasecmp(text, "OFF", 3) == 0))
  {
    return FALSE;
  }
  return TRUE;
}

static int ovaFullYear(int year)
{
  return (year <= 1900) ? year + 2000 : year;
}

time_t OvaParseDateTime(const char *text)
{
  ENTER();
  if (text == nullptr)
  {
    text = "";
  }
  time_t now = time(nullptr);
  BOOL hasColon = (strchr(text, ':') != nullptr);
  BOOL hasDash  = (strchr(text, '-') != nullptr);

  // The sign must be tested before the dash is considered, or "-5" would be taken for a date. "+2"
  // gives now plus 7200 seconds.
  if ((text[0] == '+') || (text[0] == '-'))
  {
    long long hours = 0;
    sscanf(text, "%lld", &hours);
    RETN64((ULN64)(now + (time_t)(hours * 3600)));
  }
  if (!hasColon && !hasDash)
  {
    long long days = 0;
    sscanf(text, "%lld", &days);
    // "7" gives now less 604800 seconds; 0 and text without a number both give 0, meaning no time.
    RETN64((days == 0) ? 0 : (ULN64)(now - (time_t)(days * 86400)));
  }

  struct tm tmv;
  // Starting from the current local time fills in what the text omits: "14:30" means today, and
  // "2026-3" keeps today's day of the month.
  localtime_r(&now, &tmv);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!hasColon)
  {
    int got = sscanf(text, "%d-%d-%d", &y, &mo, &d);
    if (got >= 1) tmv.tm_year = ovaFullYear(y) - 1900;
    if (got >= 2) tmv.tm_mon  = mo - 1;
    if (got >= 3) tmv.tm_mday = d;
    tmv.tm_hour  = 0;
    tmv.tm_min   = 0;
    tmv.tm_sec   = 0;
    tmv.tm_isdst = 0;
  }
  else if (hasDash)
  {
    // The separator set is matched but not counted, so five conversions mean that hour and minute
    // were read, and a sixth the seconds.
    int got = sscanf(text, "%d-%d-%d%*[- :]%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    if (got >= 5)
    {
      tmv.tm_year  = ovaFullYear(y) - 1900;
      tmv.tm_mon   = mo - 1;
      tmv.tm_mday  = d;
      tmv.tm_hour  = h;
      tmv.tm_min   = mi;
      tmv.tm_sec   = (got >= 6) ? s : 0;
      // A negative value lets mktime work out whether daylight saving time applies on that date.
      tmv.tm_isdst = -1;
    }
  }
  else
  {
    int got = sscanf(text, "%d:%d:%d", &h, &mi, &s);
    if (got >= 2)
    {
      tmv.tm_hour  = h;
      tmv.tm_min   = mi;
      tmv.tm_sec   = (got >= 3) ? s : 0;
      tmv.tm_isdst = -1;
    }
  }
  time_t result = mktime(&tmv);
  if (result == (time_t)-1)
  {
    TRACES(70, "Error converting TM timestamp!\n");
    result = 0;
  }
  RETN64((ULN64)result);
}

ULONG OvaOutputVerbosity(ULONG code)
{
  ENTER();
  const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, code);
  ULONG verbosity = OVA_NORMAL;
  if (opt != nullptr)
  {
    if (opt->type == OVA_STRING)
    {
      // Only the first letter matters; an empty string falls through to normal.
      switch (tolower((unsigned char)opt->value.string[0]))
      {
        case 'v': case 'y': verbosity = OVA_VERBOSE; break;
        case 'q':           verbosity = OVA_QUIET;   break;
        case 'x':           verbosity = OVA_XTRA;    break;
        case 'm':           verbosity = OVA_MAXIMUM; break;
        default:            verbosity = OVA_NORMAL;  break;
      }
    }
    else if (opt->type == OVA_NUMBER)
    {
      // The number is taken unchecked, so callers may see levels above OVA_MAXIMUM.
      verbosity = (ULONG)opt->value.number;
    }
    else
    {
      verbosity = OVA_QUIET;
    }
  }
  RETURN(verbosity);
}

char OvaErrorStrategy(ULONG code, BOOL quitDefault)
{
  ENTER();
  const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, code);
  char strategy = quitDefault ? 'q' : 'c';
  if (opt != nullptr)
  {
    if ((opt->type == OVA_STRING) && (opt->value.string[0] != 0))
    {
      strategy = (char)tolower((unsigned char)opt->value.string[0]);
    }
    else if ((opt->type == OVA_NUMBER) && (opt->value.number != 0))
    {
      strategy = 'q';
    }
  }
  RETURN((ULONG)(unsigned char)strategy);
}

BOOL OvaMutualX(ULN64 sel, BOOL cond, const char *letters, const char *condtext, char *msg)
{
  ENTER();
  if (letters == nullptr)
  {
    letters = "";
  }
  int given = 0;
  for (const char *p = letters; *p != 0; p++)
  {
    ULONG code = (unsigned char)*p;
    // The range test keeps characters that are no option codes away from the lookup.
    if ((code >= OVA_FIRST_OPT) && (code <= OVA_LAST_OPT) && (OvaGetOption(sel, code) != nullptr))
    {
      given++;
    }
  }
  BOOL allowed = cond ? (given == 0) : (given < 2);
  if (!allowed && (condtext != nullptr))
  {
    char   list[OVA_MUTUALX_SIZE];
    size_t count = strlen(letters);
    size_t used  = 0;
    list[0] = 0;
    // snprintf returns the length it wanted, so used can pass the end of list; the loop test then
    // stops before the remaining size wraps around.
    for (size_t i = 0; (i < count) && (used < sizeof(list)); i++)
    {
      // The list names all the letters, not just those given: "abc" becomes '-a', '-b' or '-c'.
      const char *joint = (i == 0) ? "" : (i + 1 == count) ? " or " : ", ";
      int n = snprintf(list + used, sizeof(list) - used, "%s'-%c'", joint, letters[i]);
      used += (n > 0) ? (size_t)n : 0;
    }
    const char *tail = (count > 4) ? "\n " : "";
    char text[OVA_MUTUALX_SIZE];
    int  shown;

    if (cond)
    {
      shown = snprintf(text, sizeof(text), "You can't use the %s%s option %s", list, tail, condtext);
    }
    else
    {
      shown = snprintf(text, sizeof(text), "You can only use one of the %s%s options at the same time", list, tail);
    }
    (void)shown;                    // a message cut at the buffer's end still tells what is wrong
    if (msg != nullptr)
    {
      // Only the text and its terminator are copied, at most OVA_MUTUALX_SIZE bytes, which msg
      // must have room for.
      memcpy(msg, text, strlen(text) + 1);
    }
    else
    {
      OvPrint("\n* %s!", text);
    }
  }
  BRETURN(allowed);
}
