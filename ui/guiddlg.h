// The GUID/UUID dialog: one 128-bit identifier edited in its braced text
// form as five hexadecimal groups, optionally made anew, and the editor
// that wraps it for callers holding the 16 stored bytes.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Push button id of "Create Unique".
constexpr USHORT QRN_UID_CREATE = 811;

// Help id of the dialog's fields.
constexpr ULONG QRN_UID_FIELDHELP = 3267;

// Edits the text (at least 39 bytes, in and out): 2 when cancelled (text
// untouched), otherwise 1 with the new text.  okLabel NULL or empty: "OK";
// object 0 leaves out "Create Unique".
ULONG qrnGuidUuidDialog(const char *title, const char *okLabel, USHORT object, ULONG helpid,
                        char *text);

// Edits the 16 bytes, shown with or without swap (see store/guidtext.h),
// starting from start when that is a valid text: 0 when replaced, 249 when
// cancelled, 231 when the edited text is not a valid GUID.
ULONG qrnGuidUuidEditor(const char *title, const char *okLabel, USHORT object, ULONG helpid,
                        const char *start, BOOL swap, BYTE *value);

ULONG qrnGuidUuidWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnUidFieldsWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
