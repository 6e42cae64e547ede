// Sector types as the user sees them: the letter, a description of exactly
// 17 characters (it fills fixed columns of lists and displays) and its
// colour; the current mode's own descriptions come first.
#pragma once

#include "lib/ovtypes.h"

constexpr BYTE   QRN_ST_NOSEARCH = 0x80;  // bit of the types the listings call not searchable
constexpr size_t QRN_ST_DESCLEN  = 17;    // every description, trailing blanks included
constexpr int    QRN_ST_COLOR    = 13;    // ansi entry of searchable types
constexpr int    QRN_ST_COLOR_NS = 2;     // and of the others

// Writes the 17-character description of a type; text holds at least 18.
void   qrnSectorTypeAsAscii(BYTE type, char *text);

// TRUE when the current mode or the base set gives the type a description
// of its own, so that a filter on it can match anything.
BOOL   qrnSectorTypeKnown(BYTE type);

// Prints the lead, two blanks, the type, " = " and the coloured description.
void   qrnSectorTypeInColor(const char *lead, BYTE type);

// Prints the description of the type's low 7 bits and the reset string,
// for a caller that has set a colour.
void   qrnShowSectorType(BYTE type);

// The listing of all types, base types and the current mode's, three a line.
void   qrnDisplaySectorTypes();

// The same listing as a NULL-terminated text array (free with ovFreeText);
// NULL when memory runs out.
char **qrnSectorTypes2Text();
