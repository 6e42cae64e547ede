// The generic dialogs other layers call: a prompt and a confirmation, each
// with one to five check boxes, the directory, file-selection and CHS-style
// dialogs.  The layers below open them through store/uicalls.h; without a
// desktop the prompt, directory and file-selection dialogs ask in line mode.
#pragma once

#include "lib/ovtypes.h"

struct OVWIDGETGROUP;

constexpr unsigned QRN_OPT_BOXES = 5;

// Prompt with an entry field and up to five check boxes (text, value
// pairs; unused pairs NULL); 0 when confirmed, 250 when cancelled.
ULONG qrnPromptOptDialog(const char *title, const char *message, ULONG helpid, ULONG length,
                         char *entry, const char *cb1, BOOL *val1, const char *cb2, BOOL *val2,
                         const char *cb3, BOOL *val3, const char *cb4, BOOL *val4,
                         const char *cb5, BOOL *val5);

// The windowed application's directory dialog: the path (QRN_MAXPATH
// bytes, in and out) and one to five check boxes (value, label; the first
// absent value ends them); TRUE when a directory was chosen.
BOOL  qrnDirSelectDialog(const char *title, ULONG helpid, char *path, BOOL *val1, const char *cb1, BOOL *val2,
                         const char *cb2, BOOL *val3, const char *cb3, BOOL *val4, const char *cb4, BOOL *val5,
                         const char *cb5);

// Selection text in and out (at least 128 bytes); 0 when confirmed.
ULONG qrnFileListDialog(const char *title, ULN64 count, ULONG flags, char *selection);

// Dummy-CHS style out; 250 when cancelled.  Without reset a style made
// the default earlier is given at once; reset forgets it and asks.
ULONG qrnChsStyleDialog(BOOL reset, ULONG *style);

// TRUE when confirmed; the check boxes as in qrnPromptOptDialog.
BOOL  qrnConfirmOptDialog(ULONG helpid, const char *message, const char *cb1, BOOL *val1,
                          const char *cb2, BOOL *val2, const char *cb3, BOOL *val3,
                          const char *cb4, BOOL *val4, const char *cb5, BOOL *val5);

// The check-box group of the option dialogs over the labels and value
// cells up to the first absent cell (help id as given); NULL for none.
OVWIDGETGROUP *qrnOptBoxes(ULONG helpid, const char *const labels[], BOOL *const values[]);
