// File-selection texts: the wildcard and "%" parts that filter the files
// of the list and recover commands.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_FSEL_WILD_SIZE = 128;   // wildcard out text of a file selection

// Wildcard, then up to five "%" parts: percentage (negative: at most),
// minimum and maximum size (number with an optional ",unit", KiB when
// none; out in sectors of the default store), a type letter and a date.
// TRUE when at least one "%" part was given; type is left alone when
// absent.
BOOL  qrnParseFileSelection(const char *selection, char *wildcard, ULN64 *minimum, ULONG *percent,
                            ULONG *minSize, ULONG *maxSize, LLONG *time, char *type);
