// Declarations of the windowed application's dialogs that the sector list
// and the number parsers use.  The file-selection and prompt dialogs live
// in ui/ (line prompts without a desktop), and so does the style dialog.
#pragma once

#include "lib/ovtypes.h"

// Selection text in and out (at least 128 bytes); 0 when confirmed.
ULONG qrnFileListDialog(const char *title, ULN64 count, ULONG flags, char *selection);

// Dummy-CHS style out; 250 when cancelled.  Without reset a style made
// the default earlier is given at once; reset forgets it and asks.
ULONG qrnChsStyleDialog(BOOL reset, ULONG *style);

// Prompt with an entry field and up to five check boxes (text, value
// pairs; unused pairs NULL); 0 when confirmed, 250 when cancelled.
ULONG qrnPromptOptDialog(const char *title, const char *message, ULONG helpid, ULONG length,
                         char *entry, const char *cb1, BOOL *val1, const char *cb2, BOOL *val2,
                         const char *cb3, BOOL *val3, const char *cb4, BOOL *val4,
                         const char *cb5, BOOL *val5);
