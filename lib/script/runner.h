// The script file runner: finds a native script, reads it into numbered
// logical lines with the run parameters $0..$9 substituted, parses them
// into a statement tree and runs it through the caller's command executor.
//
// The runner belongs to the library layer: host command lines reach the
// application only through the OVS_COMMAND_FUNC the caller passes in.
#pragma once

#include <cstdio>

#include "lib/ovtypes.h"
#include "lib/script/varpool.h"       // OVSVALUE, OVS_HOSTVAR_FUNC, the pool
#include "lib/script/substitute.h"    // ovsResolveExpressions

// Command executor for script lines: (command buffer of 512 bytes, in and
// out; line number; echo; prompt; output) -> result code.  On failure the
// buffer holds the executor's error text.
typedef ULONG (*OVS_COMMAND_FUNC)(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);

constexpr ULONG OVS_LINE_MAX      = 511;   // characters of one physical line
constexpr ULONG OVS_RUN_NESTING   = 16;    // scripts running scripts, deepest level
constexpr ULONG OVS_CMD_SIZE      = 512;   // a host command line with its terminator
constexpr ULONG OVS_RUNERROR_SIZE = 512;
constexpr ULONG OVS_PARAM_COUNT   = 10;    // $0 .. $9
constexpr ULONG OVS_PARAM0_SIZE   = 128;   // $0: the base name, 127 characters

// Prompt flags passed with every host command.
constexpr ULONG OVS_PROMPT_ECHO   = 1;
constexpr ULONG OVS_PROMPT_ASK    = 2;

// A RETURN statement ended the run: its value is in the low bits.
constexpr ULONG OVS_RC_RETURN     = 0x10000;

// One logical line; the list ends with a record without text.
struct OVSLINE
{
  ULONG     nr;                 // number of its first physical line, from 1
  char     *text;               // owned; NULL marks the end of the script
  OVSLINE  *next;
};

// One running script; every field starts zeroed.
struct OVSRUN
{
  OVSLINE          *lines;
  OVS_COMMAND_FUNC  command;
  ULONG             prompt;                   // OVS_PROMPT_...
  BOOL              stop;                     // ends the statement list being run
  ULONG             breakLine;                // pending BREAK or EXIT WHEN, 0 none
  char             *breakLabel;               // its label (the statement's), or NULL
  char              error[OVS_RUNERROR_SIZE];
  char              strategy;                 // 'c' confirm, 'i' ignore, 'q' quit
  BOOL              evalFailed;               // an expression failed, or a loop was stopped: its code ends the run
  BOOL              errorShown;               // the executor showed the text in error itself
};

// Set by a command executor that has shown the failure text it returns:
// the runner then does not show it a second time at the end of the run.
extern BOOL ovsErrorShown;

// TRUE when the last script run ended by a RETURN statement: its result is
// the script's value, no failure whose text the caller should show.
extern BOOL ovsRunReturned;

// Modes shared with the statement executor and the expression display.
extern BOOL bSingleStep;
extern BOOL bVerbose;
extern BOOL ovs_help_registred;

// The RUN usage and the language's syntax help, NULL-terminated line arrays.
extern const char *ovScriptRunHelp[];
extern const char *ovScriptSyntaxHelp[];

// Registers the language's help text ("ovscript", 901200) with the help
// manager once; called last by OvLibraryInit.
void  OvsScriptInit();

// Runs the script file through the executor (the options -s, -v, -p and -E
// and the parameters come from the current parsed command).  Without an
// executor it prints the RUN usage and returns 0.  202 when not found.
ULONG OvsNativeRun(const char *script, OVS_COMMAND_FUNC executor);

// TRUE when the script file is found.  Optional outputs: rexx (first line
// starts with "/*"), description (512 bytes: line 2 from its first to its
// last "~", each "~" a line feed) and fullpath (512 bytes).
BOOL  OvsValidateScript(const char *name, BOOL *rexx, char *description, char *fullpath);

// Keeps the first script error of a run as "Line %u, script error: ...".
void  OvsScriptError(OVSRUN *run, ULONG lineNr, const char *fmt, ...) __attribute__((format(gnu_printf, 3, 4)));

// Copies text to out replacing $d (d below count) by params[d] (nothing for
// a NULL one); $d with d not below count is dropped.  Stops at 512
// characters; out must hold the larger of size and 513 bytes.  0.
ULONG ovsSubstituteParams(const char *text, char **params, ULONG count, ULONG size, char *out);

// Reading: the whole file into run->lines (params: the ten parameters,
// defaults allocated into it; found: the full name).  0, or 202.
ULONG ovsReadScript(OVSRUN *run, const char *script, char **params, BOOL *allocated, char *found);

// One logical line from fp: its text (allocated, NULL at end of file) and
// the number of its first physical line; *physical counts physical lines.
ULONG ovsReadLine(FILE *fp, ULONG *physical, ULONG *nr, char **text);

void  ovsFreeSource(OVSLINE **lines);
