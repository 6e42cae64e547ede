// Command-line substitution: $-expressions and {{ ... }} expressions in a
// host command line are evaluated and replaced by their values, and the
// line is classified as one to execute or not.
#pragma once

#include "lib/ovtypes.h"

// Resolves text (size bytes of buffer) in place.  ref is where error
// columns count from (it may lie before text); lineNr the line number.
//  0    nothing to execute (blank, comment, only assignments); text resolved
//  217  execute the resolved text
//  else an error; text unchanged, message (at least 142 bytes, or NULL) has
//       the evaluator's "Line %u, ERROR near column %d: ..." text
// With syntaxCheck nothing is assigned, text is unchanged and the result is
// 0 unless there is an error.
ULONG ovsResolveExpressions(const char *ref, ULONG lineNr, ULONG syntaxCheck, char *text,
                            ULONG size, char *message);

// Display form of a line: every $-reference followed by its value in
// colour.  Never changes a variable.  207 when out (size bytes) is full,
// else the result of the last reference's read or parse.
ULONG ovsResolveVariables(const char *text, char *out, ULONG size);
