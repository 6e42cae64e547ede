// GUID and UUID texts: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".  With swap
// on the first three groups are stored little-endian (GPT and other
// little-endian GUIDs); with swap off the bytes stand in text order
// (filesystem UUIDs).  Also the six-letter FAT attribute text.
#pragma once

#include "lib/ovtypes.h"

constexpr size_t QRN_UID_TEXTLEN = 38;

BOOL  qrnUidStringIsValid(const char *text);

// Appends the 38-character text of the 16 bytes to str; returns str.
char *qrntrFsUuidValue(char *str, const BYTE *uuid, BOOL swap);

// The text with swap on and off, each in a static buffer of its own that
// the next call overwrites.
char *qrnFsUuidValueString(const BYTE *uuid);
char *qrnFsUuidValueNoSwap(const BYTE *uuid);

// A filesystem UUID stored in text order (EXT, XFS, JFS, ReiserFS, LUKS)
// into the GUID byte order that the partition record keeps and its
// displays swap back, so that they show it as the filesystem's own tools do.
void  qrnUuidTextOrderToGuid(BYTE *guid, const BYTE *stored);

// 0, or 231 when the text is not a valid GUID (uuid is then untouched).
ULONG qrnUidStringToBinary(const char *text, BYTE *uuid, BOOL swap);

// Appends the attribute letters "LASHRD" (a blank for each clear bit, or
// " Label" for a bare volume label) to str; returns str.
char *qrntrFatAttrib(char *str, BYTE attrib);
