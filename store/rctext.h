// Result codes with their texts and script constant names, the message line
// of a code, and the copies to standard output for a graphical front end.
#pragma once

#include "lib/ovtypes.h"

// One code of the table: its script constant name (NULL when it has none)
// and its text; a text with %s takes the sector-position text.
struct QRNRCTEXT
{
  ULONG       code;
  const char *constant;
  const char *text;
};

constexpr size_t QRN_RCSTRING_SIZE = 520;  // least size of a qrnGetRcString buffer

// The table entry of a code (low 16 bits), or NULL for a code without a text.
const QRNRCTEXT *qrnRcEntry(ULONG code);

// The code of a script constant name (case ignored); FALSE when unknown.
BOOL  qrnRcByName(const char *name, ULONG *code);

// Writes the message line of a code into buffer and returns it.
char *qrnGetRcString(ULONG code, char *buffer);

// Prints the message line and an empty line; nothing for 0 or the quit bit alone.
void  qrnExplainRC(ULONG code);

// Prints a text and a line end; in standard-output mode also to stdout, flushed.
void  qrnGuiStdMessage(const char *text);

// Standard-output mode: a non-zero -G value in line mode.
BOOL  qrnGuiStdOut();
