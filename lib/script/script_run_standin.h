// STAND-IN declarations of the script language's entry points that the
// command interpreter calls: the variable pool, the substitution of
// variables and expressions into command lines, and the script runner.
// The script language's own headers replace these as it lands; names,
// argument orders and results are the ones the interpreter relies on.
#pragma once

#include "lib/ovtypes.h"

// Value record of the script language; host variables fill it.
struct OVSVALUE
{
  LLONG  number;
  ULONG  size;             // size of the text buffer
  char  *text;
};

// Host-variable provider: (name, index: -1 scalar, -2 constant, 0.. array
// element, out value) -> result code.
typedef ULONG (*OVS_HOSTVAR_FUNC)(const char *name, LLONG index, OVSVALUE *value);

// Command executor for script lines: (command, line number, echo, prompt,
// output) -> result code.
typedef ULONG (*OVS_COMMAND_FUNC)(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);

// Registers the provider for names beginning with "$_"; 0 or 208.
ULONG ovsInitVariablePool(OVS_HOSTVAR_FUNC provider);
void  ovsTermVariablePool();

// 217 when text (size bytes) was resolved in place and is to be run; 0 in
// the low 16 bits when nothing is left to run; else an error with its text
// in message (128 bytes).  ref is where position 0 of the whole line lies.
ULONG ovsResolveExpressions(const char *ref, ULONG lineNr, ULONG flags, char *text,
                            ULONG size, char *message);

// TRUE when the script file is found; rexx is set when its first line begins
// with "/*", fullpath (512 bytes) receives the name opened.  Either may be NULL,
// and so may description.
BOOL  OvsValidateScript(const char *name, BOOL *rexx, char *description, char *fullpath);

// Runs the script through the executor; with two NULLs prints its usage.
ULONG OvsNativeRun(const char *script, OVS_COMMAND_FUNC executor);

// Replaces $0..$9 in text by the parameters into out (size bytes).
ULONG ovsSubstituteParams(const char *text, char **params, ULONG count, ULONG size, char *out);
