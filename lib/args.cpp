// Argument parser: items of the argument vector and of command strings into
// parsed-command records on a global stack.
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Splits argument vectors and command strings into items and keeps them as options and arguments
// in heap records, linked through prev into a stack with ovacur on top and ova1st at the bottom.
// Both kinds of input meet in ovaStoreItem, which decides option or argument from the record's
// state so far, so items must arrive in their written order. Command text is first measured raw,
// quotes included, and only unquoted when it is stored. The readers find a record by selector
// through ovaHandle2Element and mostly return pointers into it, which end with the record. Nothing
// here takes a lock around the two stack pointers.
OVA_ELEMENT *ova1st = nullptr;
OVA_ELEMENT *ovacur = nullptr;

// The row index is the option code minus 123, so the order must match the enum in the header. The
// 43 names given fill codes 123 to 165; the other rows start as empty strings, which the lookup
// skips until a name is registered.
char ovalongopt[OVA_LONG_COUNT][OVA_LONG_SIZE] =
{
  "all",     "auto",    "clear",    "color",   "config",   "debug",   "dir",
  "disk",    "entry",   "file",     "first",   "fix",      "ini",     "keyb",
  "label",   "last",    "lines",    "list",    "manual",   "menu",    "mouse",
  "name",    "new",     "query",    "refresh", "reset",    "scheme",  "screen",
  "set",     "simulate","style",    "test",    "type",     "trace",   "update",
  "url",     "xml",     "raw",      "echo",    "prompt",   "sigint",  "insert",
  "size",
};
static_assert(OVA_OPT_SIZE == 165, "library long-name codes end at 165");
static_assert(OVA_LONG_LAST - OVA_LONG_FIRST + 1 == OVA_LONG_COUNT, "one name slot per long code");
static_assert(OVA_LAST_OPT - OVA_FIRST_OPT + 1 == OVA_OPT_SLOTS, "one slot per option code");

constexpr ULONG OVA_RC_NO_RECORD = 206;   // OvaSetItem on something that is not a record

// Takes a counted piece of text that need not be terminated, such as an option name in the middle
// of an item. The caller owns the copy and must handle NULL.
static char *ovaStrCopy(const char *text, size_t length)
{
  char *copy = static_cast<char *>(OvAllocMemory(length + 1, 1));
  if (copy != nullptr)
  {
    memcpy(copy, text, length);
    copy[length] = 0;
  }
  return copy;
}

static BOOL ovaIsBlank(char c)
{
  return (c == ' ') || (c == '\t');
}

static BOOL ovaIsQuote(char c)
{
  return (c == '"') || (c == '\'');
}

// A backslash before any other character is ordinary text, so a path such as C:\dir keeps its
// backslashes.
static BOOL ovaIsEscapable(char c)
{
  return (c == '"') || (c == '\'') || (c == ';');
}

// Length of the raw item at text: up to an unquoted blank, an unquoted ';'
// or the end.  Escapes (backslash before a quote or ';') are kept raw.
static size_t ovaRawItemLength(const char *text)
{
  // Holds the quote character that is open, 0 outside quotes. The other kind of quote is plain
  // text meanwhile, so "it's" is one item. For a"b c";x the length is 6: the blank is inside
  // quotes and the semicolon is not. An unclosed quote runs to the end of the text.
  char   quote = 0;
  size_t i     = 0;

  while (text[i] != 0)
  {
    char c = text[i];
    // The terminator is not escapable, so the step of two never jumps over the end of the text.
    if ((c == '\\') && ovaIsEscapable(text[i + 1]))
    {
      i += 2;
      continue;
    }
    if (quote == 0)
    {
      if (ovaIsQuote(c))
      {
        quote = c;
      }
      else if (ovaIsBlank(c) || (c == ';'))
      {
        break;
      }
    }
    else if (c == quote)
    {
      quote = 0;
    }
    i++;
  }
  return i;
}

// Stored form of a command-string item: quotes dropped, escaped quotes and
// semicolons without their backslash, copying ends at an unquoted blank.
static char *ovaCopyQuoted(const char *text, size_t length)
{
  // Unquoting only removes characters, so the raw length plus a terminator is always enough.
  char *copy = static_cast<char *>(OvAllocMemory(length + 1, 1));
  if (copy == nullptr)
  {
    return nullptr;
  }
  char   quote = 0;
  size_t o     = 0;
  for (size_t i = 0; i < length; i++)
  {
    char c = text[i];
    // The length check comes first because text may be part of a longer string, and the character
    // after the piece must not be taken as escaped.
    if ((c == '\\') && (i + 1 < length) && ovaIsEscapable(text[i + 1]))
    {
      copy[o++] = text[++i];
    }
    else if (quote == 0)
    {
      if (ovaIsQuote(c))
      {
        quote = c;
      }
      else if (ovaIsBlank(c) || (c == ';'))
      {
        // Items from ovaParseItems already end here; this stop matters for OvaSetItem, which
        // passes its whole string, so that ab cd is stored as ab.
        break;
      }
      else
      {
        copy[o++] = c;
      }
    }
    else if (c == quote)
    {
      quote = 0;
    }
    else
    {
      copy[o++] = c;
    }
  }
  copy[o] = 0;
  return copy;
}

// Items of an argument vector go in byte for byte, so quotes and backslashes in them stay part of
// the value.
static char *ovaCopyItem(const char *text, size_t length, BOOL quoted)
{
  return quoted ? ovaCopyQuoted(text, length) : ovaStrCopy(text, length);
}

static void ovaClearSlot(OVA_OPTION *slot)
{
  // number and string share the union, so the type must be tested before the pointer is freed; a
  // stored number would otherwise be taken for an address. The memset then leaves the slot as
  // OVA_NOT_GIVEN.
  if (slot->type == OVA_STRING)
  {
    OvFreeMemory(slot->value.string);
  }
  OvFreeMemory(slot->name);
  memset(slot, 0, sizeof(*slot));
}

// Leaves the record usable: with argc back at 0 the next item stored becomes argument 0. Options,
// their count and the comment are untouched.
static void ovaFreeArguments(OVA_ELEMENT *element)
{
  for (int i = 0; i < element->argc; i++)
  {
    OvFreeMemory(element->argv[i]);
    OvFreeMemory(element->argt[i]);
    element->argv[i] = nullptr;
    element->argt[i] = nullptr;
  }
  element->argc = 0;
}

// The caller must have taken the record off the stack and read its prev link before this call.
static void ovaFreeElement(OVA_ELEMENT *element)
{
  ovaFreeArguments(element);
  for (int i = 0; i < OVA_OPT_SLOTS; i++)
  {
    ovaClearSlot(&element->opt[i]);
  }
  element->magic = 0;
  OvFreeMemory(element);
}

// Code for a long name, 0 when it is not in the table.
static ULONG ovaLongNameCode(const char *name, size_t length)
{
  // The word help has no row in the table. It shares the slot of -? and must be written in full,
  // in any case.
  if ((length == 4) && (strncasecmp(name, "help", 4) == 0))
  {
    return OVA_HELP_CODE;
  }
  // A row holds at most 31 characters, so a longer name cannot match.
  if (length >= OVA_LONG_SIZE)
  {
    return 0;
  }
  for (int i = 0; i < OVA_LONG_COUNT; i++)
  {
    // Without the test for an empty row, a name of length 0 would match the first unused slot.
    // Lengths must agree, so abbreviations are not accepted. Of two equal names the lower code
    // wins; file in row 9 gives 132.
    if ((ovalongopt[i][0] != 0) && (strlen(ovalongopt[i]) == length) &&
        (strncasecmp(ovalongopt[i], name, length) == 0))
    {
      return OVA_LONG_FIRST + (ULONG)i;
    }
  }
  return 0;
}

ULONG OvaLongOptionCode(const char *name)
{
  // name must not be NULL, as its length is taken at once.
  return ovaLongNameCode(name, strlen(name));
}

// An 8-4-4-4-12 hex UUID or GUID text.  One that starts with a digit would
// otherwise be read as the number before its first hyphen.
static BOOL ovaIsUuidText(const char *text, size_t length)
{
  if (length != 36)
  {
    return FALSE;
  }
  for (size_t i = 0; i < length; i++)
  {
    // The four hyphens stand after 8, 12, 16 and 20 digits; the other 32 positions must be hex
    // digits of either case.
    BOOL hyphen = (i == 8) || (i == 13) || (i == 18) || (i == 23);

    if (hyphen ? (text[i] != '-') : (ovaDigitValue(text[i]) >= 16))
    {
      return FALSE;
    }
  }
  return TRUE;
}

// Stores one option item of length bytes into the record.
static ULONG ovaStoreOption(OVA_ELEMENT *element, const char *item, size_t length, BOOL quoted)
{
  // The cast keeps bytes above 127 positive, so they can pass the range check as codes. The caller
  // has made sure that the item has a second character.
  ULONG       code    = (unsigned char)item[1];
  const char *value   = nullptr;     // start of the value text, NULL for none
  size_t      namelen = 1;

  // This bounds the slot index for one-letter options. A code found by long name is '?' or 123 to
  // 202 and so stays within the same range.
  if ((code < OVA_FIRST_OPT) || (code > OVA_LAST_OPT))
  {
    return rc_bad_option_char;
  }
  char third = (length > 2) ? item[2] : 0;
  if ((third == 0) || ovaIsBlank(third))
  {
    value = nullptr;
  }
  else if (ovaIsQuote(third) || (third == '+') || (third == '-'))
  {
    value = item + 2;
  }
  else
  {
    // A long name runs to the first colon or blank, else to a last minus.
    size_t end = 2;
    // For -file:abc the scan stops at index 5, so the name has 4 characters and the value starts
    // at index 6. For -x:5 it stops at once and the name is the single letter.
    while ((end < length) && (item[end] != ':') && !ovaIsBlank(item[end]))
    {
      end++;
    }
    if ((end < length) && (item[end] == ':'))
    {
      value = item + end + 1;
    }
    else if (end == length)
    {
      // With no colon or blank, the last minus may switch a long name off: -debug- gives the name
      // debug and the value 0. The search stops before index 1, so the leading minus and the first
      // letter are never taken.
      size_t minus = length;
      for (size_t i = length - 1; i > 1; i--)
      {
        if (item[i] == '-')
        {
          minus = i;
          break;
        }
      }
      if (minus < length)
      {
        end   = minus;
        value = item + minus;
      }
    }
    namelen = end - 1;
  }

  char *name = nullptr;
  if (namelen > 1)
  {
    ULONG found = ovaLongNameCode(item + 1, namelen);
    // An unknown long name keeps its first letter as the code: -xyz lands in the slot of x, and
    // the typed name is kept beside it so that a handler can tell the two apart.
    if (found != 0)
    {
      code = found;
    }
    name = ovaStrCopy(item + 1, namelen);
    if (name == nullptr)
    {
      return rc_alloc_error;
    }
  }

  // The new value is built completely before the slot is touched, so running out of memory leaves
  // an earlier value of the same option in place.
  OVA_OPTION fresh;
  memset(&fresh, 0, sizeof(fresh));
  fresh.unit = ' ';
  fresh.name = name;
  size_t vlen = (value != nullptr) ? (size_t)(item + length - value) : 0;
  // A colon with nothing after it, as in -x:, counts as no value.
  if ((value == nullptr) || (vlen == 0) || ovaIsBlank(value[0]))
  {
    fresh.type = OVA_NO_VAL;
  }
  else if (value[0] == '+')
  {
    fresh.type         = OVA_NUMBER;
    fresh.value.number = 1;
  }
  else if (value[0] == '-')
  {
    fresh.type         = OVA_NUMBER;
    // A value in quotes starts with the quote and not with a digit, so -x:"12" is stored as the
    // string 12 and -x:12 as a number.
    fresh.value.number = 0;
  }
  else if ((value[0] >= '0') && (value[0] <= '9') && !ovaIsUuidText(value, vlen))
  {
    char *text = ovaStrCopy(value, vlen);    // the number reader wants a terminated text
    if (text == nullptr)
    {
      OvFreeMemory(name);
      return rc_alloc_error;
    }
    fresh.type         = OVA_NUMBER;
    fresh.value.number = OvaParseNumber(text, OVA_RCLASS_OPTION, &fresh.unit);
    OvFreeMemory(text);
  }
  else
  {
    fresh.type         = OVA_STRING;
    fresh.value.string = ovaCopyItem(value, vlen, quoted);
    if (fresh.value.string == nullptr)
    {
      OvFreeMemory(name);
      return rc_alloc_error;
    }
  }

  OVA_OPTION *slot = &element->opt[code - OVA_FIRST_OPT];
  // A repeated option replaces the earlier one, whose strings are freed here, while optc still
  // goes up: -x:1 -x:2 leaves the value 2 and a count of 2.
  ovaClearSlot(slot);
  *slot = fresh;
  element->optc++;
  return rc_ok;
}

// Stores one item (an option or the next argument) into the record.
static ULONG ovaStoreItem(OVA_ELEMENT *element, const char *item, size_t length, BOOL freeform, BOOL quoted)
{
  // A slash marks an option only in the bottom record; in records above it /x is an argument, so
  // paths can be written plainly. An item that starts with a quote is never an option, which is
  // how an argument with a leading minus is typed.
  BOOL lead = (item[0] == '-') || ((item[0] == '/') && (element == ova1st));
  // The first item is the command word whatever it looks like, and a lone minus is an argument.
  // With freeform off, options count only while argc is 1: in list a -x the last item becomes
  // argument 2.
  if (lead && (length > 1) && !ovaIsBlank(item[1]) && (element->argc >= 1) &&
      (freeform || (element->argc == 1)))
  {
    return ovaStoreOption(element, item, length, quoted);
  }
  // Only arguments use up the 32 places; options are stored above without reaching this check.
  if (element->argc >= OVA_MAX_ARGC)
  {
    return rc_too_many_args;
  }
  char *copy  = ovaCopyItem(item, length, quoted);
  char *typed = quoted ? ovaStrCopy(item, length) : nullptr;
  // Both copies must exist before either is stored, so argv and argt stay in step and a failure
  // leaves the record as it was.
  if ((copy == nullptr) || (quoted && (typed == nullptr)))
  {
    OvFreeMemory(copy);
    OvFreeMemory(typed);
    return rc_alloc_error;
  }
  // argt must be set first, since the next line advances argc.
  element->argt[element->argc]   = typed;
  element->argv[element->argc++] = copy;
  return rc_ok;
}

// Parses the items of a command text into the record; a comment replaces
// the record's comment.
static ULONG ovaParseItems(OVA_ELEMENT *element, const char *text, BOOL freeform)
{
  const char *p = (text != nullptr) ? text : "";

  for (;;)
  {
    while (ovaIsBlank(*p))
    {
      p++;
    }
    if (*p == 0)
    {
      return rc_ok;
    }
    // ovaRawItemLength stops at an unquoted semicolon, so in list a;note the semicolon is seen
    // here on the next round and note becomes the comment, cut at 511 characters. Nothing after it
    // is parsed.
    if (*p == ';')
    {
      snprintf(element->comment, OVA_COMMENT_SIZE, "%s", p + 1);
      return rc_ok;
    }
    // The length is at least 1, as blank, semicolon and end were dealt with above, so each round
    // moves p on. An item of two quotes has length 2 and stores an empty argument.
    size_t length = ovaRawItemLength(p);
    ULONG  rc     = ovaStoreItem(element, p, length, freeform, TRUE);
    if (rc != rc_ok)
    {
      return rc;
    }
    p += length;
  }
}

char *OvaOptionLongName(ULONG code, const char *name)
{
  ENTER();
  if ((code < OVA_LONG_FIRST) || (code > OVA_LONG_LAST))
  {
    RETPTR((char *)nullptr);
  }
  // The result points into the table itself, so a later registration for the same code shows
  // through it.
  char *slot = ovalongopt[code - OVA_LONG_FIRST];
  if (name != nullptr)
  {
    snprintf(slot, OVA_LONG_SIZE, "%s", name);
    TRACES(70, "Name for APP option %u set to '%s'\n", (unsigned)(code - 171), slot);
  }
  RETPTR(slot);
}

ULONG OvaNewParseElement(OVA_ELEMENT **out)
{
  ENTER();
  OVA_ELEMENT *element = static_cast<OVA_ELEMENT *>(OvAllocMemory(1, sizeof(OVA_ELEMENT)));
  if (out != nullptr)
  {
    *out = element;
  }
  if (element == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Only the magic, the units and the links are set here; argc, the option types, the pointers and
  // the comment have to come from OvAllocMemory as zeros.
  element->magic = OVA_MAGIC;
  for (int i = 0; i < OVA_OPT_SLOTS; i++)
  {
    element->opt[i].unit = ' ';
  }
  element->prev = ovacur;
  ovacur        = element;
  // The record pushed onto an empty stack takes the role of the program switches, also when the
  // stack was emptied earlier in the run.
  if (ova1st == nullptr)
  {
    ova1st = element;
  }
  RETURN(rc_ok);
}

ULONG OvaParseArgcArgv(int argc, char **argv, const char *arg0, BOOL freeform, OVA_ELEMENT **out)
{
  ENTER();
  OVA_ELEMENT *element = nullptr;
  ULONG rc = OvaNewParseElement(&element);
  if (out != nullptr)
  {
    *out = element;
  }
  for (int i = 0; (rc == rc_ok) && (i < argc); i++)
  {
    // arg0 stands in for element 0 only when argc is at least 1. A NULL element ends the vector
    // early and is not an error.
    const char *item = ((i == 0) && (arg0 != nullptr)) ? arg0 : (argv != nullptr) ? argv[i] : nullptr;
    if (item == nullptr)
    {
      break;
    }
    // When an item fails, the record stays on the stack with the items before it, and the caller
    // has to drop it.
    rc = ovaStoreItem(element, item, strlen(item), freeform, FALSE);
  }
  RETURN(rc);
}

ULONG OvaParseCommandString(const char *cmd, BOOL freeform, OVA_ELEMENT **out)
{
  ENTER();
  TRACES(30, "cmd: '%s' freeform: %d\n", (cmd != nullptr) ? cmd : "", freeform);
  OVA_ELEMENT *element = nullptr;
  ULONG rc = OvaNewParseElement(&element);
  if (out != nullptr)
  {
    *out = element;
  }
  if (rc == rc_ok)
  {
    rc = ovaParseItems(element, cmd, freeform);
    if (OvTrLevel >= 30)
    {
      OvaShowParsedCommand(FALSE);
    }
  }
  RETURN(rc);
}

ULONG OvaSetItem(ULN64 sel, const char *item)
{
  ENTER();
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  if (element == nullptr)
  {
    RETURN(OVA_RC_NO_RECORD);
  }
  // An empty item is accepted and changes nothing; an empty argument has to be passed as a pair of
  // quotes.
  if ((item == nullptr) || (item[0] == 0))
  {
    RETURN(rc_ok);
  }
  RETURN(ovaStoreItem(element, item, strlen(item), TRUE, TRUE));
}

ULONG OvaReParseCommand(const char *cmd)
{
  ENTER();
  TRACES(30, "ReParse new cmd: '%s%s%s'\n", ansi[11], (cmd != nullptr) ? cmd : "", ansi[OV_ANSI_RESET]);
  if (ovacur != nullptr)
  {
    // The old record is freed before cmd is read, so cmd must not point into that record's
    // arguments or comment.
    OvaDropParsedCommand(FALSE);
  }
  RETURN(OvaParseCommandString(cmd, TRUE, nullptr));
}

ULONG OvaReParseKeepOpts(const char *cmd)
{
  ENTER();
  if (ovacur == nullptr)
  {
    RETURN(OvaParseCommandString(cmd, TRUE, nullptr));
  }
  // cmd must not point into the arguments being freed. Options named in cmd replace those kept,
  // and optc goes on counting from its old value.
  ovaFreeArguments(ovacur);
  RETURN(ovaParseItems(ovacur, cmd, TRUE));
}

BOOL OvaDropParsedCommand(BOOL all)
{
  ENTER();
  do
  {
    OVA_ELEMENT *element = ovacur;
    if (element == nullptr)
    {
      break;
    }
    // The record is unlinked before it is freed, because prev lies inside it and the selectors
    // must not find it any more.
    ovacur = element->prev;
    // Popping the bottom record clears ova1st, so that the next push can set it again.
    if (element == ova1st)
    {
      ova1st = nullptr;
    }
    ovaFreeElement(element);
  } while (all);
  BRETURN(ovacur != nullptr);
}

BOOL OvaDropArgumentsOnly()
{
  ENTER();
  if (ovacur == nullptr)
  {
    BRETURN(FALSE);
  }
  // With argc at 0, the next item stored through OvaSetItem becomes the command word, even if it
  // starts with a minus.
  ovaFreeArguments(ovacur);
  BRETURN(TRUE);
}

// A handle is accepted only when it is a record on the stack: a stale or
// made-up value must not be dereferenced to look for the magic.
OVA_ELEMENT *ovaHandle2Element(ULN64 sel)
{
  OVA_ELEMENT *element = nullptr;
  if (sel == OVA_SEL_FIRST)
  {
    element = ova1st;
  }
  else if (sel == OVA_SEL_PREVIOUS)
  {
    element = (ovacur != nullptr) ? ovacur->prev : nullptr;
  }
  else if (sel == OVA_SEL_CURRENT)
  {
    element = ovacur;
  }
  else
  {
    for (OVA_ELEMENT *e = ovacur; e != nullptr; e = e->prev)
    {
      // Only addresses are compared here, so sel itself is never dereferenced.
      if (ovaHandle(e) == sel)
      {
        element = e;
        break;
      }
    }
  }
  if ((element != nullptr) && (element->magic != OVA_MAGIC))
  {
    element = nullptr;
  }
  return element;
}

OVA_OPTION *OvaGetOption(ULN64 sel, ULONG code)
{
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  if ((element == nullptr) || (code < OVA_FIRST_OPT) || (code > OVA_LAST_OPT))
  {
    return nullptr;
  }
  // The slot belongs to the record: it ends when the record is dropped, and its string is freed
  // when the same option is stored again.
  OVA_OPTION *slot = &element->opt[code - OVA_FIRST_OPT];
  if (slot->type == OVA_NOT_GIVEN)
  {
    return nullptr;
  }
  if (OvTrLevel >= 30)
  {
    TRACES(30, "OVH (%s): %x option: %3hu = '%c'  value: %llu '%s'\n",
           (sel == OVA_SEL_FIRST) ? "EXE switch" : "CMD option", (unsigned)sel,
           (unsigned short)code, (int)code,
           (slot->type == OVA_NUMBER) ? (unsigned long long)slot->value.number : 0ULL,
           (slot->type == OVA_STRING) ? slot->value.string :
           (slot->type == OVA_NUMBER) ? "--NUMBER--" : "---NONE---");
  }
  return slot;
}

const char *OvaGetArgv(ULN64 sel, int index)
{
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  if ((element == nullptr) || (index < 0) || (index >= element->argc))
  {
    // This is a constant and the normal result belongs to the record, so the caller must free
    // neither.
    return "";
  }
  return element->argv[index];
}

const char *OvaGetArgTyped(ULN64 sel, int index)
{
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  if ((element == nullptr) || (index < 0) || (index >= element->argc))
  {
    return "";
  }
  return (element->argt[index] != nullptr) ? element->argt[index] : element->argv[index];
}

int OvaGetArgc(ULN64 sel)
{
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  return (element != nullptr) ? element->argc : 0;
}

int OvaGetOptc(ULN64 sel)
{
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  return (element != nullptr) ? element->optc : 0;
}

char *OvaGetComment(ULN64 sel, char *buffer)
{
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  if ((buffer == nullptr) || (element == nullptr) || (element->comment[0] == 0))
  {
    return nullptr;
  }
  snprintf(buffer, OVA_COMMENT_SIZE, "%s", element->comment);
  return buffer;
}

// Appends piece when it fits with the terminator; FALSE ends the text.
static BOOL ovaAppendPiece(char *buffer, size_t size, size_t *used, const char *piece)
{
  size_t length = strlen(piece);
  // used does not count the terminator. With size 10 and 6 bytes used, a piece of 3 characters
  // just fits and one of 4 is refused, leaving the text so far unchanged and terminated.
  if (*used + length + 1 > size)
  {
    return FALSE;
  }
  memcpy(buffer + *used, piece, length + 1);
  *used += length;
  return TRUE;
}

// An argument or string value as it must be written to read back as one
// item: a blank calls for double quotes, or single ones when it holds a
// double quote.  A quote, a ';' or nothing at all would not read back
// either, so those are quoted too, escaping double quotes when both kinds
// occur.
static void ovaQuoteText(char *piece, size_t size, const char *prefix, const char *text)
{
  // Examples: ab is written bare, a b as "a b", say "hi" as 'say "hi"', and a"b'c as "a\"b'c". An
  // empty text becomes a pair of quotes.
  BOOL dquote = (strchr(text, '"') != nullptr);
  BOOL squote = (strchr(text, '\'') != nullptr);
  if ((text[0] != 0) && !dquote && !squote && (strpbrk(text, " \t;") == nullptr))
  {
    snprintf(piece, size, "%s%s", prefix, text);
  }
  else if (!dquote)
  {
    snprintf(piece, size, "%s\"%s\"", prefix, text);
  }
  else if (!squote)
  {
    snprintf(piece, size, "%s'%s'", prefix, text);
  }
  else
  {
    size_t used = (size_t)snprintf(piece, size, "%s\"", prefix);
    // Each round may write a backslash and a character, and the closing quote and terminator must
    // still fit after it, hence the reserve of 3.
    for (const char *p = text; (*p != 0) && (used + 3 < size); p++)
    {
      if (*p == '"')
      {
        piece[used++] = '\\';
      }
      piece[used++] = *p;
    }
    snprintf(piece + used, size - used, "\"");
  }
}

char *OvaGetArgString(ULN64 sel, ULONG first, ULONG last, ULONG size, char *buffer)
{
  ENTER();
  OVA_ELEMENT *element = ovaHandle2Element(sel);
  if ((element == nullptr) || (buffer == nullptr) || (size == 0))
  {
    RETPTR((char *)nullptr);
  }
  buffer[0] = 0;

  int from = (first == 0xFFFF) ? 0 : (int)first;
  int upto = element->argc;
  if (first == 0xFFFF)
  {
    upto = 1;
  }
  else if ((last != 0) && (last != 0xFFFF) && ((int)last < upto))
  {
    upto = (int)last;
  }
  if ((first != 0xFFFF) && (first >= (ULONG)element->argc))
  {
    RETPTR(buffer);
  }

  size_t used = 0;
  BOOL   fits = TRUE;
  char   piece[OV_PRINT_BUFSIZE];
  for (int i = from; fits && (i < upto); i++)
  {
    if (i == from)
    {
      // The first piece goes in as stored, with no blank before it and no quotes; later ones are
      // quoted where needed to read back as one item.
      fits = ovaAppendPiece(buffer, size, &used, element->argv[i]);
    }
    else
    {
      ovaQuoteText(piece, sizeof(piece), " ", element->argv[i]);
      fits = ovaAppendPiece(buffer, size, &used, piece);
    }
  }
  if (last == 0xFFFF)
  {
    for (int i = 0; fits && (i < OVA_OPT_SLOTS); i++)
    {
      const OVA_OPTION *slot = &element->opt[i];
      // Codes of long names go out as their single character, not as the name. The parser takes
      // that byte as unsigned, so they come back to the same slot.
      char letter = (char)(i + (int)OVA_FIRST_OPT);
      char prefix[8];
      snprintf(prefix, sizeof(prefix), " -%c:", letter);
      switch (slot->type)
      {
        case OVA_NO_VAL:
          snprintf(piece, sizeof(piece), " -%c", letter);
          break;
        case OVA_STRING:
          ovaQuoteText(piece, sizeof(piece), prefix, slot->value.string);
          break;
        case OVA_NUMBER:
          // The unit follows a comma, so 10 with unit m in slot s is written as -s:10,m.
          if (slot->unit != ' ')
          {
            snprintf(piece, sizeof(piece), " -%c:%llu,%c", letter, (unsigned long long)slot->value.number, slot->unit);
          }
          else
          {
            snprintf(piece, sizeof(piece), " -%c:%llu", letter, (unsigned long long)slot->value.number);
          }
          break;
        default:
          // This continues the loop over the slots, so an option that was not given appends
          // nothing.
          continue;
      }
      fits = ovaAppendPiece(buffer, size, &used, piece);
    }
  }
  RETPTR(buffer);
}

void OvaShowParsedCommand(BOOL all)
{
  ENTER();
  unsigned level = 0;
  // Level 0 is the top record and the numbers grow towards the bottom of the stack.
  for (OVA_ELEMENT *e = ovacur; e != nullptr; e = e->prev, level++)
  {
    OvPrint("\nOVA level: %u  nr of options: %d  nr of arguments: %d\n", level, e->optc, e->argc);
    if (e->comment[0] != 0)
    {
      OvPrint(" Comment : '%s'\n", e->comment);
    }
    for (int i = 0; i < OVA_OPT_SLOTS; i++)
    {
      const OVA_OPTION *slot = &e->opt[i];
      int letter = i + (int)OVA_FIRST_OPT;
      switch (slot->type)
      {
        case OVA_NO_VAL:
          OvPrint(" opt. -%c : no value\n", letter);
          break;
        case OVA_STRING:
          OvPrint(" opt. -%c : '%s'\n", letter, slot->value.string);
          break;
        case OVA_NUMBER:
          OvPrint(" opt. -%c : %-10llu = %8.8llx  Unit: '%c'\n", letter,
                  (unsigned long long)slot->value.number, (unsigned long long)slot->value.number, slot->unit);
          break;
        default:
          break;
      }
    }
    for (int i = 0; i < e->argc; i++)
    {
      OvPrint(" argv[%2hu]: '%s'\n", (unsigned short)i, e->argv[i]);
    }
    OvPrint(" argc    : %2hu\n", (unsigned short)e->argc);
    if (!all)
    {
      break;
    }
  }
  OvPrint("\n");
  VRETURN();
}
