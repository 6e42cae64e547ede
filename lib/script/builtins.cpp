// The built-in functions of the script language.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lib/script/builtins.h"
#include "lib/script/varpool.h"
#include "lib/abort.h"
#include "lib/dump.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/volume.h"

// Runs one built-in function call found in an expression, from its name to its result. The
// evaluator reads the name, looks it up in a table, evaluates the arguments into a temporary
// array, checks their number and then dispatches on the function's id. The handlers share one call
// record: they take arguments from it, converting them to text where needed, and write into its
// result value. A return code travels back up, and on failure the evaluator clears the result.
// When the context's skip flag is set the syntax and argument count are still checked, but side
// effects are held back.
constexpr ULONG OVS_ANY        = OVS_MAX_ARGS;   // arguments are taken, none is needed
constexpr ULONG OVS_NUMTEXT    = 64;             // storage of a converted number
// With the "0x" prefix the widest padded number takes 62 characters and a terminator, which fits
// in OVS_NUMTEXT.
constexpr int   OVS_WIDTH_MAX  = 60;
constexpr ULONG OVS_ENV_SIZE   = 512;

// The order matters for BI_SEC2KIB, BI_SEC2MIB and BI_SEC2GIB: they must stay adjacent and in this
// order, because their distance from the first one indexes the divisor table.
enum OVSFUNC
{
  BI_ABS, BI_B32, BI_CHR, BI_SLEEP, BI_I2DEC, BI_I2HEX, BI_SEC2KIB, BI_SEC2MIB, BI_SEC2GIB,
  BI_MAX, BI_MIN, BI_ORD, BI_LENGTH, BI_EXISTS, BI_MAKEDIR, BI_PROMPT, BI_DRIVESPACE,
  BI_GETENV, BI_H2INT, BI_H2ASC, BI_B2ASC, BI_REVERSE, BI_UC, BI_LC, BI_FNBASE, BI_FNPATH,
  BI_FNFILE, BI_DRIVEFS, BI_DRIVELABEL, BI_B2INT, BI_CONFIRMED, BI_MESSAGE, BI_DRIVES,
  BI_STRIP, BI_REPLACE, BI_FILEXT, BI_FILESELECT, BI_FILESAVEAS, BI_DIRSELECT, BI_LEFT,
  BI_RIGHT, BI_INDEX, BI_RINDEX, BI_SUBSTR, BI_DEFINED, BI_UNDEF, BI_GETCWD, BI_CANCELED,
  BI_DUMP, BI_PRINT,
};

struct OVSFUNCDEF
{
  const char *name;
  OVSFUNC     id;
  ULONG       min;
  ULONG       max;
  // Functions marked FALSE are called even while skipping, so one with a side effect must test
  // ctx->skip itself, as dump and print do.
  BOOL        noEffect;       // with skip set: counted, and the number 0
};

// Names are matched without regard to case. The minimum is what lets handlers use args[0] without
// looking at argc, so lowering it to 0 means the handler needs a default.
static const OVSFUNCDEF ovsFunctions[] =
{
  {"abs",        BI_ABS,        1, 1, FALSE}, {"b32",        BI_B32,        1, 1, FALSE},
  {"chr",        BI_CHR,        1, 1, FALSE}, {"sleep",      BI_SLEEP,      1, 1, TRUE},
  {"i2dec",      BI_I2DEC,      1, 2, FALSE}, {"i2hex",      BI_I2HEX,      1, 2, FALSE},
  {"sec2kib",    BI_SEC2KIB,    1, 2, FALSE}, {"sec2mib",    BI_SEC2MIB,    1, 2, FALSE},
  {"sec2gib",    BI_SEC2GIB,    1, 2, FALSE}, {"max",        BI_MAX,        2, 9, FALSE},
  {"min",        BI_MIN,        2, 9, FALSE}, {"ord",        BI_ORD,        1, 1, TRUE},
  {"length",     BI_LENGTH,     1, 1, TRUE},  {"exists",     BI_EXISTS,     1, 1, TRUE},
  {"makedir",    BI_MAKEDIR,    1, 1, TRUE},  {"prompt",     BI_PROMPT,     1, 1, TRUE},
  {"drivespace", BI_DRIVESPACE, 1, 1, TRUE},  {"getenv",     BI_GETENV,     1, 1, TRUE},
  {"h2int",      BI_H2INT,      1, 1, TRUE},  {"h2asc",      BI_H2ASC,      1, 1, TRUE},
  {"b2asc",      BI_B2ASC,      1, 1, TRUE},  {"reverse",    BI_REVERSE,    1, 1, TRUE},
  {"uc",         BI_UC,         1, 1, TRUE},  {"lc",         BI_LC,         1, 1, TRUE},
  {"fnbase",     BI_FNBASE,     1, 1, FALSE}, {"fnpath",     BI_FNPATH,     1, 1, FALSE},
  {"fnfile",     BI_FNFILE,     1, 1, FALSE}, {"drivefs",    BI_DRIVEFS,    1, 1, TRUE},
  {"drivelabel", BI_DRIVELABEL, 1, 1, TRUE},  {"b2int",      BI_B2INT,      1, 2, TRUE},
  {"confirmed",  BI_CONFIRMED,  1, 2, TRUE},  {"message",    BI_MESSAGE,    1, 2, TRUE},
  {"drives",     BI_DRIVES,     0, 1, FALSE}, {"strip",      BI_STRIP,      1, 3, FALSE},
  {"replace",    BI_REPLACE,    1, 3, FALSE}, {"filext",     BI_FILEXT,     2, 2, FALSE},
  {"fileselect", BI_FILESELECT, 1, 3, TRUE},  {"filesaveas", BI_FILESAVEAS, 1, 3, TRUE},
  {"dirselect",  BI_DIRSELECT,  1, 2, TRUE},  {"left",       BI_LEFT,       2, 3, FALSE},
  {"right",      BI_RIGHT,      2, 3, FALSE}, {"index",      BI_INDEX,      2, 3, FALSE},
  {"rindex",     BI_RINDEX,     2, 3, FALSE}, {"substr",     BI_SUBSTR,     2, 3, FALSE},
  {"defined",    BI_DEFINED,    1, 1, FALSE}, {"undef",      BI_UNDEF,      0, 1, FALSE},
  {"getcwd",     BI_GETCWD,     0, OVS_ANY, FALSE}, {"canceled", BI_CANCELED, 0, OVS_ANY, FALSE},
  {"dump",       BI_DUMP,       0, OVS_ANY, FALSE}, {"print",    BI_PRINT,    0, 9, FALSE},
};

// One call: its name, arguments and result.
struct OVSCALL
{
  OVSEVAL          *ctx;
  const char       *pos;               // the name in the expression
  char              name[OVS_NAME_SIZE];
  const OVSFUNCDEF *def;
  OVSVALUE         *args;              // OVS_MAX_ARGS values
  // Counts the arguments accepted so far. For undef with a reference it is 1 although args[0]
  // stays empty.
  ULONG             argc;
  OVSVALUE         *result;
};

// A character that is not a hex digit counts as 0 and raises no error.
static int ovsHexDigit(char c)
{
  if ((c >= '0') && (c <= '9'))
  {
    return c - '0';
  }
  c = (char)tolower((unsigned char)c);
  return ((c >= 'a') && (c <= 'f')) ? c - 'a' + 10 : 0;
}

// The first pair of digits is the lowest byte: "3412" gives 0x34 + (0x12 << 8) = 0x1234. A single
// digit left over at the end is ignored.
ULN64 ovHexStrIntelReverse(const char *text, ULONG len)
{
  ULN64 value = 0;
  ULONG pairs = len / 2;

  // Eight bytes fill the result; a ninth would need a shift by 64, which is undefined for a 64-bit
  // value.
  if (pairs > 8)
  {
    pairs = 8;
  }
  for (ULONG i = 0; i < pairs; i++)
  {
    ULN64 byte = (ULN64)(ovsHexDigit(text[2 * i]) * 16 + ovsHexDigit(text[2 * i + 1]));

    value |= byte << (8 * i);
  }
  return value;
}

// The caller provides len / 2 + 1 bytes in out. Five digits "41426" make two bytes, 0x41 and 0x42,
// and the last digit is dropped.
ULONG ovHexStr2Ascii(const char *text, ULONG len, char *out)
{
  ULONG n = len / 2;

  for (ULONG i = 0; i < n; i++)
  {
    out[i] = OvPrintable((char)(ovsHexDigit(text[2 * i]) * 16 + ovsHexDigit(text[2 * i + 1])));
  }
  out[n] = 0;
  return n;
}

// Reads raw bytes, lowest first: "AB" with count 4 gives 0x41 + (0x42 << 8) = 16961. Bytes past
// the end of the text count as 0, and a count of 0 or less gives 0.
ULN64 ovBinStrIntelReverse(const char *text, ULONG len, LLONG count)
{
  ULN64 value = 0;

  if (count > 8)
  {
    count = 8;
  }
  for (LLONG i = 0; i < count; i++)
  {
    ULN64 byte = ((ULONG)i < len) ? (unsigned char)text[i] : 0;

    value |= byte << (8 * i);
  }
  return value;
}

BOOL ovsFuncParamsOk(OVSEVAL *ctx, const char *pos, const char *name, ULONG count, ULONG min, ULONG max)
{
  // Reports the error at the function's name and leaves the choice of return code to the caller.
  if (count < min)
  {
    OvsExprError(ctx, pos, "Not enough parameters for '%s()'", name);
    return FALSE;
  }
  if (count > max)
  {
    OvsExprError(ctx, pos, "Too many parameters for '%s()'", name);
    return FALSE;
  }
  return TRUE;
}

// --------------------------------------------------------------- helpers

static ULONG ovsNoMemory(OVSCALL *call)
{
  OvsExprError(call->ctx, call->pos, "Memory allocation error in '%s()'", call->name);
  return rc_alloc_error;
}

// Argument i as text (a number is converted in place).
static ULONG ovsArgText(OVSCALL *call, ULONG i, const char **text, ULONG *len)
{
  const char *s = ovsVal2Str(&call->args[i], 0, nullptr);

  if (s == nullptr)
  {
    return ovsNoMemory(call);
  }
  *text = s;
  // The length is fetched after the conversion, since a number gets its text only there.
  if (len != nullptr)
  {
    *len = call->args[i].len;
  }
  return rc_ok;
}

static LLONG ovsArgNum(OVSCALL *call, ULONG i, LLONG def)
{
  // The default stands in only for an argument that was left out; one given as 0 stays 0.
  return (i < call->argc) ? ovsValPeekNum(&call->args[i]) : def;
}

// The first character of argument i, or def when it was not given.
static ULONG ovsArgChar(OVSCALL *call, ULONG i, char def, char *c)
{
  const char *s;
  ULONG       rc;

  if (i >= call->argc)
  {
    *c = def;
    return rc_ok;
  }
  // An empty text yields the character 0, its terminator. Strip and replace give that value a
  // meaning of its own.
  if ((rc = ovsArgText(call, i, &s, nullptr)) == rc_ok)
  {
    *c = s[0];
  }
  return rc;
}

static ULONG ovsSetText(OVSCALL *call, const char *text, size_t len)
{
  // The length is compared while still a size_t, before the cast to ULONG could shorten it. A text
  // above OVS_TEXT_MAX is reported as a memory error.
  if ((len > OVS_TEXT_MAX) || (ovsValSetText(call->result, text, (ULONG)len) != rc_ok))
  {
    return ovsNoMemory(call);
  }
  return rc_ok;
}

// The result becomes a text of len characters to be filled in: *out.
static ULONG ovsNewText(OVSCALL *call, LLONG len, char **out)
{
  ULONG rc;

  if (len < 0)
  {
    len = 0;
  }
  // Setting an empty text first turns the result into a text value, so that only its storage and
  // length remain to be adjusted.
  if ((len > (LLONG)OVS_TEXT_MAX) || ((rc = ovsValSetText(call->result, "", 0)) != rc_ok))
  {
    return ovsNoMemory(call);
  }
  // Equality also needs new storage, because the terminator takes one byte beyond len. The old
  // text is empty, so nothing has to be copied over.
  if ((ULONG)len >= call->result->size)
  {
    char *bigger = (char *)OvAllocMemory(ovsTextSize((ULONG)len), 1);

    if (bigger == nullptr)
    {
      return ovsNoMemory(call);
    }
    OvFreeMemory(call->result->str);
    call->result->str  = bigger;
    call->result->size = ovsTextSize((ULONG)len);
  }
  // Only the terminator is written; the caller must fill all len characters, or reduce len when it
  // ends up with fewer.
  call->result->len        = (ULONG)len;
  call->result->str[len]   = 0;
  *out = call->result->str;
  return rc_ok;
}

// A user dialog's answer as the text result.
static ULONG ovsAskUser(OVSCALL *call, ULONG length)
{
  const char *question;
  char       *answer;
  ULONG       rc;

  if (((rc = ovsArgText(call, 0, &question, nullptr)) != rc_ok) ||
      ((answer = (char *)OvAllocMemory(length + 1, 1)) == nullptr))
  {
    // If rc is still rc_ok here, the argument was fine and it was the allocation that failed.
    return (rc != rc_ok) ? rc : ovsNoMemory(call);
  }
  // The question goes in through "%s", so a percent sign in script text is not taken as a format.
  if (!OvPrompt(0, length, answer, "%s", question))
  {
    answer[0] = 0;                               // cancelled, or nothing typed
  }
  rc = ovsSetText(call, answer, strlen(answer));
  OvFreeMemory(answer);
  return rc;
}

// Cuts or pads to exactly the wanted width. With "abc", 5 and "*", left gives "abc**" and right
// gives "**abc"; right of "abcde" with 2 gives "de".
static ULONG ovsLeftRight(OVSCALL *call, BOOL left)
{
  const char *s;
  ULONG       len;
  LLONG       want = ovsArgNum(call, 1, 0);
  char        pad;
  char       *out;
  ULONG       rc;

  if (((rc = ovsArgText(call, 0, &s, &len)) != rc_ok) || ((rc = ovsArgChar(call, 2, ' ', &pad)) != rc_ok) ||
      ((rc = ovsNewText(call, want, &out)) != rc_ok))
  {
    return rc;
  }
  // The result is already an empty text at this point. Going on with a negative width would turn
  // it into a huge unsigned length in the comparison and in memset.
  if (want <= 0)
  {
    return rc_ok;
  }
  s = call->args[0].str;                         // the storage may have moved: the result is new
  if ((ULN64)want <= len)
  {
    memcpy(out, left ? s : s + len - want, (size_t)want);
  }
  else if (left)
  {
    memcpy(out, s, len);
    memset(out + len, pad, (size_t)want - len);
  }
  else
  {
    memset(out, pad, (size_t)want - len);
    memcpy(out + want - len, s, len);
  }
  return rc_ok;
}

// Offset of sub in s at or after start, or -1.
static LLONG ovsFind(const char *s, ULONG len, const char *sub, ULONG sublen, ULONG start)
{
  // An empty search text matches where the search starts.
  if (sublen == 0)
  {
    return start;
  }
  // The bound keeps memcmp inside the text: with len 6 and sublen 2 the last offset tried is 4.
  // Searching "banana" for "an" from 2 gives 3.
  for (ULONG i = start; i + sublen <= len; i++)
  {
    if ((s[i] == sub[0]) && (memcmp(s + i, sub, sublen) == 0))
    {
      return i;
    }
  }
  return -1;
}

// For index the result is a zero-based offset from the start of the text, even when the search
// begins further in, and -1 when nothing is found from there on.
static ULONG ovsIndex(OVSCALL *call, BOOL reverse)
{
  const char *s;
  const char *sub;
  ULONG       len;
  ULONG       sublen;
  LLONG       pos = ovsArgNum(call, 2, 0);
  LLONG       at;
  ULONG       rc;

  if (((rc = ovsArgText(call, 0, &s, &len)) != rc_ok) || ((rc = ovsArgText(call, 1, &sub, &sublen)) != rc_ok))
  {
    return rc;
  }
  s = call->args[0].str;
  if (pos < 0)
  {
    pos = 0;
  }
  if (pos >= (LLONG)len)
  {
    ovsValSetNum(call->result, 0);
    return rc_ok;
  }
  if (!reverse)
  {
    ovsValSetNum(call->result, ovsFind(s, len, sub, sublen, (ULONG)pos));
    return rc_ok;
  }
  at = ovsFind(s, len, sub, sublen, (pos == 0) ? 0 : (ULONG)(len - pos));
  ovsValSetNum(call->result, (at < 0) ? -1 : (LLONG)len - at - (LLONG)sublen);
  return rc_ok;
}

// A negative start counts back from the end. With "abcdef" and -2 the start becomes 4, the default
// count of 6 is cut to 2, and the result is "ef".
static ULONG ovsSubstr(OVSCALL *call)
{
  const char *s;
  ULONG       len;
  LLONG       start = ovsArgNum(call, 1, 0);
  LLONG       count;
  ULONG       rc;

  if ((rc = ovsArgText(call, 0, &s, &len)) != rc_ok)
  {
    return rc;
  }
  if (start < 0)
  {
    start = ((LLONG)len + start < 0) ? 0 : (LLONG)len + start;
  }
  // A start beyond the end moves to the end, which gives an empty result and keeps the remaining
  // length from going negative.
  if (start > (LLONG)len)
  {
    start = len;
  }
  count = ovsArgNum(call, 2, len);
  if (count < 0)
  {
    count = ((LLONG)len + count < 0) ? 0 : (LLONG)len + count;
  }
  // This limit keeps start + count within the text, whatever count was asked for.
  if (count > (LLONG)len - start)
  {
    count = (LLONG)len - start;
  }
  if ((rc = ovsSetText(call, s + start, (size_t)count)) == rc_ok)
  {
    // The trace shows at most 60 characters of the result. It is printed here because the
    // evaluator's own trace leaves substr out. The copy fits, as both names have OVS_NAME_SIZE
    // bytes.
    if (call->ctx->debug)
    {
      char upper[OVS_NAME_SIZE];

      OvStrToUpper(strcpy(upper, call->name));
      OvPrint("%s() : '%-.*s'\n", upper, 60, call->result->str);
    }
  }
  return rc;
}

// The number of arguments picks the behaviour. Strip with one removes blanks at both ends; with
// two it removes only leading characters, so "00700" and "0" give "700"; a third names the
// trailing character. Replace with one turns blanks into "-"; with two it cuts the text at the
// first match, so "a;b" and ";" give "a"; a third is the substitute.
static ULONG ovsStripReplace(OVSCALL *call, BOOL strip)
{
  const char *s;
  ULONG       len;
  char        first;
  char        second;
  char       *out;
  ULONG       rc;

  if (((rc = ovsArgText(call, 0, &s, &len)) != rc_ok) ||
      ((rc = ovsArgChar(call, 1, strip ? ' ' : ' ', &first)) != rc_ok) ||
      ((rc = ovsArgChar(call, 2, (call->argc == 1) ? (strip ? ' ' : '-') : 0, &second)) != rc_ok) ||
      ((rc = ovsNewText(call, len, &out)) != rc_ok))
  {
    return rc;
  }
  // The work is done on a copy in the result, so the argument keeps its text.
  s = call->args[0].str;
  memcpy(out, s, len);
  if (strip)
  {
    ULONG from = 0;
    ULONG to   = len;

    // The character 0 means that this end is left alone. Testing from against to stops the scan in
    // a text made up only of the stripped character.
    while ((first != 0) && (from < to) && (out[from] == first))
    {
      from++;
    }
    while ((second != 0) && (to > from) && (out[to - 1] == second))
    {
      to--;
    }
    // Source and target overlap when something was removed in front, hence memmove. Length and
    // terminator are then set together so that they agree.
    memmove(out, out + from, to - from);
    call->result->len = to - from;
    out[to - from]    = 0;
    return rc_ok;
  }
  for (ULONG i = 0; i < len; i++)
  {
    if (out[i] == first)
    {
      if (second == 0)
      {
        call->result->len = i;                   // the text ends before it
        out[i]            = 0;
        break;
      }
      out[i] = second;
    }
  }
  return rc_ok;
}

// Path functions work on a copy of the path in path-sized storage.
static ULONG ovsPathPart(OVSCALL *call)
{
  const char *s;
  char       *path;
  const char *part;
  ULONG       len;
  ULONG       rc;

  if (((rc = ovsArgText(call, 0, &s, &len)) != rc_ok) ||
      ((path = (char *)OvAllocMemory((size_t)len + 8, 1)) == nullptr))
  {
    return (rc != rc_ok) ? rc : ovsNoMemory(call);
  }
  // No terminator is written here, nor for the longer path below: both rely on OvAllocMemory
  // handing out zeroed storage.
  memcpy(path, s, len);
  part = path;
  switch (call->def->id)
  {
    case BI_FNBASE:
      OvStripExtension(path);
      break;

    case BI_FNPATH:
      (void)OvStripBaseName(path);
      break;

    case BI_FILEXT:
    {
      const char *ext;
      const char *slash = strrchr(path, '/');
      const char *dot;

      if ((rc = ovsArgText(call, 1, &ext, nullptr)) != rc_ok)
      {
        OvFreeMemory(path);
        return rc;
      }
      // The search starts at the last slash so that a dot in a directory name is not taken for an
      // extension: "/a.d/log" has none.
      dot = strrchr((slash != nullptr) ? slash : path, '.');
      // An existing suffix of up to three characters is kept. With "txt", "x.cfg" stays as it is,
      // while "x.html" becomes "x.html.txt" and "/a.d/log" becomes "/a.d/log.txt".
      if ((dot == nullptr) || (strlen(dot + 1) > 3))
      {
        size_t plen   = strlen(path);
        size_t extlen = strlen(ext);
        char  *longer = (char *)OvAllocMemory(plen + extlen + 2, 1);

        if (longer == nullptr)
        {
          OvFreeMemory(path);
          return ovsNoMemory(call);
        }
        memcpy(longer, path, plen);
        longer[plen] = '.';
        memcpy(longer + plen + 1, ext, extlen);
        OvFreeMemory(path);
        path = longer;
        // The old path has just been freed, so part must move to the new storage.
        part = path;
      }
      break;
    }

    default:                                     // BI_FNFILE
      part = OvGetBaseName(path);
      break;
  }
  // The result is set before the path is released, because part can point into it.
  rc = ovsSetText(call, part, strlen(part));
  OvFreeMemory(path);
  return rc;
}

// The table demands at least two arguments, so args[0] exists as the starting value. In debug mode
// a line is printed for each comparison, two of them for three arguments.
static ULONG ovsMaxMin(OVSCALL *call, BOOL max)
{
  LLONG best = ovsValPeekNum(&call->args[0]);

  for (ULONG i = 1; i < call->argc; i++)
  {
    LLONG n = ovsValPeekNum(&call->args[i]);

    if (max ? (n > best) : (n < best))
    {
      best = n;
    }
    if (call->ctx->debug)
    {
      OvPrint(max ? "MAX()\n" : "MIN()\n");
    }
  }
  ovsValSetNum(call->result, best);
  return rc_ok;
}

// Functions whose first argument is a text and whose result is that text
// changed character by character.
static ULONG ovsMapText(OVSCALL *call)
{
  const char *s;
  ULONG       len;
  char       *out;
  ULONG       rc;

  // The result gets the same length as the argument, which allows a plain copy by position.
  if (((rc = ovsArgText(call, 0, &s, &len)) != rc_ok) || ((rc = ovsNewText(call, len, &out)) != rc_ok))
  {
    return rc;
  }
  s = call->args[0].str;
  for (ULONG i = 0; i < len; i++)
  {
    switch (call->def->id)
    {
      // The cast is needed because toupper and tolower are undefined for negative values, which a
      // plain char above 127 can have.
      case BI_UC:    out[i] = (char)toupper((unsigned char)s[i]); break;
      case BI_LC:    out[i] = (char)tolower((unsigned char)s[i]); break;
      case BI_B2ASC: out[i] = OvPrintable(s[i]);                  break;
      default:       out[i] = s[i];                               break;
    }
  }
  return rc_ok;
}

// Expects the argument count to be checked and the result to be the number 0 already. Functions
// that set no result, such as sleep and print, therefore return 0.
static ULONG ovsCallFunction(OVSCALL *call)
{
  OVSEVAL    *ctx = call->ctx;
  OVSVALUE   *res = call->result;
  const char *s   = "";
  ULONG       len = 0;
  ULONG       rc  = rc_ok;
  char        buf[OVS_ENV_SIZE];

  switch (call->def->id)
  {
    case BI_ABS:
    {
      LLONG n = ovsArgNum(call, 0, 0);

      // Negating as unsigned avoids signed overflow: the smallest 64-bit number has no positive
      // counterpart and comes back unchanged.
      ovsValSetNum(res, (n < 0) ? (LLONG)(0 - (ULN64)n) : n);
      break;
    }

    case BI_B32:
      // Keeps the low 32 bits as an unsigned number, so -1 becomes 4294967295.
      ovsValSetNum(res, (LLONG)((ULN64)ovsArgNum(call, 0, 0) & 0xFFFFFFFFULL));
      break;

    case BI_CHR:
    {
      // Only the low byte counts: 321 gives 65, the letter "A". The length of 1 is passed
      // explicitly, so 0 also makes a one-character text.
      char c = (char)(ovsArgNum(call, 0, 0) & 0xFF);

      rc = ovsSetText(call, &c, 1);
      break;
    }

    case BI_SLEEP:
      (void)OvSleepMsec((ULONG)ovsArgNum(call, 0, 0));
      break;

    case BI_I2DEC:
    case BI_I2HEX:
    {
      LLONG width = ovsArgNum(call, 1, 0);
      LLONG n     = ovsArgNum(call, 0, 0);
      char  text[OVS_NUMTEXT];

      // Limiting the width keeps the padded number within text. In hex the width counts the digits
      // after "0x", so 255 with 4 gives "0x00FF"; in decimal it includes the sign, so -7 with 4
      // gives "-007".
      width = (width < 0) ? 0 : (width > OVS_WIDTH_MAX) ? OVS_WIDTH_MAX : width;
      if (call->def->id == BI_I2DEC)
      {
        snprintf(text, sizeof(text), "%0*lld", (int)width, (long long)n);
      }
      else
      {
        snprintf(text, sizeof(text), "0x%0*llX", (int)width, (unsigned long long)n);
      }
      rc = ovsSetText(call, text, strlen(text));
      break;
    }

    case BI_SEC2KIB:
    case BI_SEC2MIB:
    case BI_SEC2GIB:
    {
      static const LLONG divisor[] = {1024, 1048576, 1073741824};
      // The product is formed in 128 bits because a large sector count times the sector size can
      // exceed 64. The sector size defaults to 512: sec2mib of 4096 gives 2, and of 4095 gives 1,
      // as the division drops the remainder.
      __int128 bytes = (__int128)ovsArgNum(call, 0, 0) * (ULONG)ovsArgNum(call, 1, 512);

      ovsValSetNum(res, (LLONG)(bytes / divisor[call->def->id - BI_SEC2KIB]));
      break;
    }

    case BI_MAX:
    case BI_MIN:
      rc = ovsMaxMin(call, call->def->id == BI_MAX);
      break;

    case BI_ORD:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        // Going through unsigned char gives 0 to 255 instead of negative values for high
        // characters; an empty text gives 0.
        ovsValSetNum(res, (len == 0) ? 0 : (unsigned char)s[0]);
      }
      break;

    case BI_LENGTH:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        ovsValSetNum(res, len);
      }
      break;

    case BI_EXISTS:
    case BI_MAKEDIR:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        ovsValSetNum(res, (call->def->id == BI_EXISTS) ? (OvFileExists(s) ? 1 : 0)
                                                       : ((OvMakePath(s) == rc_ok) ? 1 : 0));
      }
      break;

    case BI_PROMPT:
    {
      // The answer may be as long as the question's storage allows.
      ULONG room = (call->args[0].size > OVS_NUMTEXT) ? call->args[0].size : OVS_NUMTEXT;

      // Room counts the terminator, which ovsAskUser adds again. A question with little or no text
      // storage still allows 63 characters.
      rc = ovsAskUser(call, room - 1);
      break;
    }

    case BI_FILESELECT:
    case BI_FILESAVEAS:
    case BI_DIRSELECT:
      rc = ovsAskUser(call, OVS_SELECT_SIZE - 1);
      break;

    case BI_DRIVESPACE:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        ULN64  freeUnits = 0;
        ULN64  total     = 0;
        USHORT bps       = 0;

        // The result is in KiB: 2048 free units of 512 bytes give 1024. A failed query gives 0.
        ovsValSetNum(res, (OvFsSpace(s, &freeUnits, &total, &bps) == rc_ok) ? (LLONG)(freeUnits * bps / 1024) : 0);
      }
      break;

    case BI_GETENV:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        const char *value = getenv(s);

        OvCopy(buf, (value != nullptr) ? value : "", (int)sizeof(buf));
        rc = ovsSetText(call, buf, strlen(buf));
      }
      break;

    case BI_H2INT:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        ovsValSetNum(res, (LLONG)ovHexStrIntelReverse(s, len));
      }
      break;

    case BI_H2ASC:
    {
      char *out;

      // The new text has len / 2 characters plus a terminator, exactly what ovHexStr2Ascii writes.
      if (((rc = ovsArgText(call, 0, &s, &len)) == rc_ok) && ((rc = ovsNewText(call, len / 2, &out)) == rc_ok))
      {
        (void)ovHexStr2Ascii(call->args[0].str, len, out);
      }
      break;
    }

    case BI_B2ASC:
    case BI_REVERSE:
    case BI_UC:
    case BI_LC:
      rc = ovsMapText(call);
      break;

    case BI_FNBASE:
    case BI_FNPATH:
    case BI_FNFILE:
    case BI_FILEXT:
      rc = ovsPathPart(call);
      break;

    case BI_DRIVEFS:
    case BI_DRIVELABEL:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        buf[0] = 0;
        if (call->def->id == BI_DRIVEFS)
        {
          (void)OvFsType(s, buf, nullptr);
        }
        else
        {
          (void)OvFsVolumeLabel(s, buf);
        }
        rc = ovsSetText(call, buf, strlen(buf));
      }
      break;

    case BI_B2INT:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        // Four bytes are read unless the script gives another count.
        ovsValSetNum(res, (LLONG)ovBinStrIntelReverse(call->args[0].str, len, ovsArgNum(call, 1, 4)));
      }
      break;

    case BI_CONFIRMED:
    case BI_MESSAGE:
      if ((rc = ovsArgText(call, 0, &s, &len)) == rc_ok)
      {
        ULONG helpid = (ULONG)ovsArgNum(call, 1, 0);
        BOOL  yes    = (call->def->id == BI_CONFIRMED) ? OvConfirm(helpid, "%s", s)
                                                       : OvMessage(TRUE, helpid, "%s", s);

        ovsValSetNum(res, yes ? 1 : 0);
      }
      break;

    case BI_DRIVES:
      buf[0] = 0;
      (void)OvFsVolumes((ULONG)ovsArgNum(call, 0, 7), buf);
      rc = ovsSetText(call, buf, strlen(buf));
      break;

    case BI_STRIP:
    case BI_REPLACE:
      rc = ovsStripReplace(call, call->def->id == BI_STRIP);
      break;

    case BI_LEFT:
    case BI_RIGHT:
      rc = ovsLeftRight(call, call->def->id == BI_LEFT);
      break;

    case BI_INDEX:
    case BI_RINDEX:
      rc = ovsIndex(call, call->def->id == BI_RINDEX);
      break;

    case BI_SUBSTR:
      rc = ovsSubstr(call);
      break;

    case BI_DEFINED:
      // A value that has text storage counts as defined even when the text is empty.
      ovsValSetNum(res, ((call->args[0].defined != 0) || (call->args[0].str != nullptr)) ? 1 : 0);
      break;

    case BI_UNDEF:
      ovsVal2Zero(res);
      res->defined = 0;                          // deleting it is done with the reference
      break;

    case BI_GETCWD:
      buf[0] = 0;                                // the current drive's
      if (OvGetCwd(buf, sizeof(buf)) == nullptr)
      {
        buf[0] = 0;
      }
      rc = ovsSetText(call, buf, strlen(buf));
      break;

    case BI_CANCELED:
      ovsValSetNum(res, OvAbort() ? 1 : 0);
      break;

    case BI_DUMP:
      // The table lets dump run while skipping, so the output is held back here; the result is an
      // empty text either way.
      if (!ctx->skip)
      {
        ovsDumpVarPool();
      }
      rc = ovsSetText(call, "", 0);
      break;

    case BI_PRINT:
      if (!ctx->skip)
      {
        // Arguments are written one after another with nothing between them, and a newline follows
        // even when there are none.
        for (ULONG i = 0; (i < call->argc) && (rc == rc_ok); i++)
        {
          if ((rc = ovsArgText(call, i, &s, &len)) == rc_ok)
          {
            OvPrint("%.*s", (int)len, s);
          }
        }
        OvPrint("\n");
      }
      break;
  }
  return rc;
}

static const OVSFUNCDEF *ovsFindFunction(const char *name)
{
  for (const OVSFUNCDEF &f : ovsFunctions)
  {
    if (strcasecmp(f.name, name) == 0)
    {
      return &f;
    }
  }
  return nullptr;
}

// undef's argument is a reference, not a value: $name, @name or %name with
// an optional index.
static ULONG ovsUndefReference(OVSCALL *call, const char **cursor)
{
  // The reference is parsed here because evaluating it would yield the variable's value and lose
  // the name that has to be deleted.
  const char *p     = *cursor;
  char        sigil = *p;
  char        name[OVS_NAME_SIZE];
  OVSVALUE    index = {};
  const char *q     = p + 1;
  ULONG       rc;

  rc = ovsParseIdentifier(call->ctx, &q, name, &index);
  // Only rc_failed gets this message and becomes a syntax error; other codes pass through
  // unchanged.
  if (rc == rc_failed)
  {
    OvsExprError(call->ctx, p + 1, "Invalid %s variable name: '%s'",
                 (sigil == '$') ? "scalar" : (sigil == '@') ? "array" : "hash", p + 1);
    rc = rc_syntax_error;
  }
  else if ((rc == rc_ok) && !call->ctx->skip)
  {
    (void)ovsDelVariable(sigil, name, &index);
  }
  // An index may own text, so it is released on success and failure alike.
  ovsVal2Zero(&index);
  *cursor = q;
  if (rc == rc_ok)
  {
    const char *after = q;
    ULONG       tlen;

    // Counts the reference as the one argument without filling args[0]. A comma after it is
    // consumed, so a further argument is evaluated by the caller's loop and then rejected by the
    // count check.
    call->argc = 1;
    if (ovsNextToken(&after, &tlen) == OVT_COMMA)
    {
      q = after + tlen;
    }
    *cursor = q;
  }
  return rc;
}

// On entry text points at the function name, and value must not own storage, because it is
// overwritten without being freed. On the early error exits the cursor stays at text; after that
// it shows how far parsing got.
ULONG ovsEvalBuiltinFunction(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  OVSCALL     call = {};
  const char *p    = text;
  const char *q;
  ULONG       len  = 0;
  ULONG       tlen;
  ULONG       rc   = rc_ok;
  BOOL        loose;                             // print and dump: "(" is optional
  BOOL        paren;

  ENTER();
  memset(value, 0, sizeof(*value));
  ovsVal2Zero(value);
  // A name longer than the buffer is cut, but p still moves past all of it so that the search for
  // "(" starts in the right place.
  while (isalnum((unsigned char)*p) || (*p == '_'))
  {
    if (len < OVS_NAME_SIZE - 1)
    {
      call.name[len++] = *p;
    }
    p++;
  }
  call.name[len] = 0;
  call.ctx       = ctx;
  call.pos       = text;
  call.result    = value;
  loose          = (strcasecmp(call.name, "print") == 0) || (strcasecmp(call.name, "dump") == 0);
  *cursor        = text;
  // Text that does not look like a call ends with rc_error, while a call to an unknown name ends
  // with rc_syntax_error, so the two cases stay distinct for the caller.
  if ((*p != '(') && !loose)
  {
    if (len == 0)
    {
      OvsExprError(ctx, text, "Missing operand, unexpected end of expression ...");
    }
    else
    {
      OvsExprError(ctx, text, "Invalid operand '%s'", call.name);
    }
    RETURN(rc_error);
  }
  // A kind that was set earlier is kept.
  if (ctx->kind == OVS_KIND_NONE)
  {
    ctx->kind = OVS_KIND_EXPR;
  }
  if ((call.def = ovsFindFunction(call.name)) == nullptr)
  {
    OvsExprError(ctx, text, "Unknown function '%s()'", call.name);
    RETURN(rc_syntax_error);
  }
  if ((call.args = (OVSVALUE *)OvAllocMemory(OVS_MAX_ARGS, sizeof(OVSVALUE))) == nullptr)
  {
    OvsExprError(ctx, text, "Memory allocation error for '%s()' parameters", call.name);
    RETURN(rc_alloc_error);
  }
  q     = p;
  paren = (ovsNextToken(&q, &tlen) == OVT_LPAREN);
  p     = paren ? q + 1 : p;

  if (call.def->id == BI_UNDEF)
  {
    // Looks past blanks for a sigil. Without one, the argument is left to the normal loop and
    // evaluated like an ordinary value.
    q = p;
    (void)ovsNextToken(&q, &tlen);
    if ((*q == '$') || (*q == '@') || (*q == '%'))
    {
      p  = q;
      rc = ovsUndefReference(&call, &p);
    }
  }
  // The limit on argc keeps the loop from writing past the argument array. Since a comma is
  // consumed before the next check, a closing parenthesis right after it also ends the list.
  while ((rc == rc_ok) && (call.argc < OVS_MAX_ARGS))
  {
    OVSTOKEN t;

    q = p;
    t = ovsNextToken(&q, &tlen);
    if ((t == OVT_RPAREN) || (t == OVT_RBRACE) || (t == OVT_END))
    {
      break;
    }
    if ((rc = ovsEvalExpression(ctx, FALSE, p, &p, &call.args[call.argc])) != rc_ok)
    {
      break;
    }
    call.argc++;
    q = p;
    if (ovsNextToken(&q, &tlen) == OVT_COMMA)
    {
      p = q + tlen;
    }
  }
  // A missing closing parenthesis is an error except for print and dump, which may also be written
  // without any.
  if ((rc == rc_ok) && (paren || !loose))
  {
    q = p;
    if (ovsNextToken(&q, &tlen) == OVT_RPAREN)
    {
      p = q + tlen;
    }
    else if (!loose)
    {
      OvsExprError(ctx, q, "Missing ',' or ')' in function '%s()'", call.name);
      rc = rc_syntax_error;
    }
  }
  // This runs while skipping too, so a wrong argument count is reported even in a part whose
  // effects are suppressed.
  if ((rc == rc_ok) && !ovsFuncParamsOk(ctx, text, call.name, call.argc, call.def->min, call.def->max))
  {
    rc = rc_syntax_error;
  }
  if (rc == rc_ok)
  {
    // When the call is left out, value keeps the number 0 it was given at the start.
    if (!(ctx->skip && call.def->noEffect))
    {
      rc = ovsCallFunction(&call);
    }
    if ((rc == rc_ok) && ctx->debug)
    {
      char upper[OVS_NAME_SIZE];

      OvStrToUpper(strcpy(upper, call.name));
      switch (call.def->id)
      {
        // These print their own trace lines while they run.
        case BI_MAX: case BI_MIN: case BI_SUBSTR:
          break;

        case BI_PRINT:
          OvPrint("PRINT\n");
          break;

        default:
          OvPrint("%s()\n", upper);
          break;
      }
    }
  }
  // The whole array is released, not just argc entries, because an argument whose evaluation
  // failed was not counted but may already hold text.
  for (ULONG i = 0; i < OVS_MAX_ARGS; i++)
  {
    ovsVal2Zero(&call.args[i]);
  }
  OvFreeMemory(call.args);
  // A handler can fail after storing part of a result; clearing it means the caller gets no
  // half-built value.
  if (rc != rc_ok)
  {
    ovsVal2Zero(value);
  }
  *cursor = p;
  RETURN(rc);
}
