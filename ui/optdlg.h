// The generic option dialogs other layers call: a prompt and a
// confirmation, each with one to five check boxes.
#pragma once

#include "lib/ovtypes.h"

struct OVWIDGETGROUP;

constexpr unsigned QRN_OPT_BOXES = 5;

// Declared for the lower layers in partition/dialogs.h as well.
ULONG qrnPromptOptDialog(const char *title, const char *message, ULONG helpid, ULONG length,
                         char *entry, const char *cb1, BOOL *val1, const char *cb2, BOOL *val2,
                         const char *cb3, BOOL *val3, const char *cb4, BOOL *val4,
                         const char *cb5, BOOL *val5);

// The directory dialog is declared for the command layer in
// command/listdialogs.h.

// TRUE when confirmed; the check boxes as in qrnPromptOptDialog.
BOOL  qrnConfirmOptDialog(ULONG helpid, const char *message, const char *cb1, BOOL *val1,
                          const char *cb2, BOOL *val2, const char *cb3, BOOL *val3,
                          const char *cb4, BOOL *val4, const char *cb5, BOOL *val5);

// The check-box group of the option dialogs over the labels and value
// cells up to the first absent cell (help id as given); NULL for none.
OVWIDGETGROUP *qrnOptBoxes(ULONG helpid, const char *const labels[], BOOL *const values[]);
