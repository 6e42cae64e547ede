// MBR partition-type bytes as 9-character texts, and the seven classic
// types that have a hidden twin (the same value with bit 0x10 set).
#pragma once

#include "lib/ovtypes.h"

constexpr BYTE  QRN_PTYPE_HIDE_BIT = 0x10;
constexpr ULONG QRN_PTYPE_TEXT_LEN = 9;      // every description, trailing blanks included

// TRUE for 0x01, 0x04, 0x06, 0x07, 0x0B, 0x0C, 0x0E and their hidden forms.
BOOL qrnPartTypeHidable(BYTE type);

// Writes the 9-character description and a NUL into text (10 bytes or
// more).  TRUE when the type is the hidden form of a hidable type, which is
// then described as its visible type.
BOOL qrnPartTypeDescription(BYTE type, char *text);
