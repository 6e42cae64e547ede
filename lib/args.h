// Argument parser: the program's argument vector and every command string
// become a parsed-command record OVA_ELEMENT on a global stack.
//
// The first record holds the program switches for the whole run; each
// command parsed while another is active is pushed on top, so a handler can
// look at the command that invoked it (selector 2).  Handlers read their
// arguments and options only through these functions and lib/optvalue.h.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG OVA_MAGIC         = 0xFACEBEEF;
constexpr int   OVA_MAX_ARGC      = 32;      // arguments per record, command word included
constexpr ULONG OVA_FIRST_OPT     = 32;      // option codes 32..202, slot = code - 32
constexpr ULONG OVA_LAST_OPT      = 202;
constexpr int   OVA_OPT_SLOTS     = 171;
constexpr int   OVA_COMMENT_SIZE  = 512;     // 511 characters and the terminator
constexpr ULONG OVA_LONG_FIRST    = 123;     // codes reachable by a long name
constexpr ULONG OVA_LONG_LAST     = 202;
constexpr int   OVA_LONG_COUNT    = 80;
constexpr int   OVA_LONG_SIZE     = 32;      // 31 characters and the terminator
constexpr ULONG OVA_HELP_CODE     = '?';     // what "-help" means

// Selectors, accepted wherever a record is named; any other value is the
// address of a record (see ovaHandle), accepted when its magic is right.
constexpr ULN64 OVA_SEL_FIRST     = 1;       // program switches
constexpr ULN64 OVA_SEL_PREVIOUS  = 2;       // the command that ran the current one
constexpr ULN64 OVA_SEL_CURRENT   = 3;

// Kinds of a stored option value.
constexpr BYTE  OVA_NOT_GIVEN     = 0;
constexpr BYTE  OVA_NUMBER        = 1;
constexpr BYTE  OVA_STRING        = 2;
constexpr BYTE  OVA_NO_VAL        = 3;

struct OVA_OPTION
{
  BYTE   type;                 // OVA_NOT_GIVEN .. OVA_NO_VAL
  char   unit;                 // unit letter after a comma, a blank when none
  union
  {
    ULN64  number;             // OVA_NUMBER
    char  *string;             // OVA_STRING, allocated
  } value;                     // 0 for OVA_NO_VAL
  char  *name;                 // allocated copy of a name longer than one character, else NULL
};

struct OVA_ELEMENT
{
  ULONG        magic;                      // OVA_MAGIC
  int          optc;                       // option items stored, repeats counted
  OVA_OPTION   opt[OVA_OPT_SLOTS];         // slot i is option code i + 32
  int          argc;
  char        *argv[OVA_MAX_ARGC];         // argv[0] is the command word or program name
  char        *argt[OVA_MAX_ARGC];         // argument i as typed in a command string, quotes kept; else NULL
  char         comment[OVA_COMMENT_SIZE];  // text after an unquoted ';'
  OVA_ELEMENT *prev;                       // record below on the stack
};

extern OVA_ELEMENT *ova1st;    // first record: program switches
extern OVA_ELEMENT *ovacur;    // top record

// Long names for codes 123..202; the library fills 123..165, the application
// registers its own in 171..191 at start-up.
extern char ovalongopt[OVA_LONG_COUNT][OVA_LONG_SIZE];

// Codes of the library's long names.
enum : ULONG
{
  OVA_OPT_ALL = 123, OVA_OPT_AUTO, OVA_OPT_CLEAR, OVA_OPT_COLOR, OVA_OPT_CONFIG,
  OVA_OPT_DEBUG, OVA_OPT_DIR, OVA_OPT_DISK, OVA_OPT_ENTRY, OVA_OPT_FILE,
  OVA_OPT_FIRST, OVA_OPT_FIX, OVA_OPT_INI, OVA_OPT_KEYB, OVA_OPT_LABEL,
  OVA_OPT_LAST, OVA_OPT_LINES, OVA_OPT_LIST, OVA_OPT_MANUAL, OVA_OPT_MENU,
  OVA_OPT_MOUSE, OVA_OPT_NAME, OVA_OPT_NEW, OVA_OPT_QUERY, OVA_OPT_REFRESH,
  OVA_OPT_RESET, OVA_OPT_SCHEME, OVA_OPT_SCREEN, OVA_OPT_SET, OVA_OPT_SIMULATE,
  OVA_OPT_STYLE, OVA_OPT_TEST, OVA_OPT_TYPE, OVA_OPT_TRACE, OVA_OPT_UPDATE,
  OVA_OPT_URL, OVA_OPT_XML, OVA_OPT_RAW, OVA_OPT_ECHO, OVA_OPT_PROMPT,
  OVA_OPT_SIGINT, OVA_OPT_INSERT, OVA_OPT_SIZE,          // 165
};

inline ULN64 ovaHandle(const OVA_ELEMENT *element) { return (ULN64)(uintptr_t)element; }

// Slot of the name for code (123..202), NULL outside; a given name is copied
// in, cut at 31 characters.
char *OvaOptionLongName(ULONG code, const char *name);

// Code of a registered long name (any case), 0 when it is not registered.
ULONG OvaLongOptionCode(const char *name);

// Pushes a record holding the vector; arg0 (or NULL) replaces element 0.
// With freeform 0 options count only before the first argument.
// Results 0, 208, 226, 227; out (or NULL) receives the record.
[[nodiscard]] ULONG OvaParseArgcArgv(int argc, char **argv, const char *arg0, BOOL freeform, OVA_ELEMENT **out);

// Pushes an empty record; 208 with *out NULL when out of memory.
[[nodiscard]] ULONG OvaNewParseElement(OVA_ELEMENT **out);

// Pushes a record with the parsed command text.  On a failing item the
// record stays pushed with what was stored and the code is returned.
ULONG OvaParseCommandString(const char *cmd, BOOL freeform, OVA_ELEMENT **out);

// Parses one more item (free-form, with quote processing) into a record;
// 206 when the selector names no record.
ULONG OvaSetItem(ULN64 sel, const char *item);

// Replaces the current record by the parse of cmd (free-form).
ULONG OvaReParseCommand(const char *cmd);

// Frees the arguments of the current record, keeps options and comment,
// then parses cmd into it; its first item is the command word even when it
// starts with '-'.  A comment in cmd replaces the old one.
ULONG OvaReParseKeepOpts(const char *cmd);

// Pops and frees the current record (every record when all is set);
// TRUE while records remain.
BOOL  OvaDropParsedCommand(BOOL all);

// Frees the argument strings of the current record; TRUE when there is one.
BOOL  OvaDropArgumentsOnly();

// The slot of a given option, NULL when not given, bad selector or code.
OVA_OPTION  *OvaGetOption(ULN64 sel, ULONG code);
OVA_ELEMENT *ovaHandle2Element(ULN64 sel);

// Argument index, "" for a bad selector or index.
const char *OvaGetArgv(ULN64 sel, int index);
// Argument index as it was typed in the command string, its quotes kept
// (a mixed string tells hex and Unicode parts by them); the stored form
// where the argument came from a vector, "" for a bad selector or index.
const char *OvaGetArgTyped(ULN64 sel, int index);
int   OvaGetArgc(ULN64 sel);
int   OvaGetOptc(ULN64 sel);

// Copies the comment into buffer (at least OVA_COMMENT_SIZE bytes); NULL when
// there is no buffer, no record or no comment.
char *OvaGetComment(ULN64 sel, char *buffer);

// Rebuilds text from the record into buffer (size bytes, terminator included).
// first 0xFFFF: the command word only.  last 0 or 0xFFFF: through the last
// argument, else up to but not including argument last; with last 0xFFFF the
// given options follow in code order.  NULL for a bad selector.
char *OvaGetArgString(ULN64 sel, ULONG first, ULONG last, ULONG size, char *buffer);

// Prints the current record, or every record down the stack.
void  OvaShowParsedCommand(BOOL all);
