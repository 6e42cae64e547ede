// Dialogs: the default dialog procedure, dismissal, the modal loop and the
// one-call dialog box.  A dialog is a frame (usually a canvas without a
// procedure of its own) whose child controls are created by the caller.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Standard results of a dialog; any other value is a control id or a command.
constexpr ULONG OVW_DLG_OK     = 1;
constexpr ULONG OVW_DLG_CANCEL = 2;

// Pointer slots of a dialog frame.
constexpr int OVW_DLG_DATA = 0;            // the caller's dialog data
constexpr int OVW_DLG_POS  = 1;            // OVRECT left and top: last position

// Enter, Esc, F4, WM_COMMAND (mp2 1), WM_CLOSE, WM_INITDLG and WM_DESTROY
// for dialog frames; every other message gets the generic behaviour.
ULONG ovwDefDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Stores the result, marks the dialog dismissed and hides it; 206 for an
// invalid handle.
ULONG ovwDismissDlg(OVWHANDLE hwnd, ULONG result);

// Turns an existing frame into a dialog (hidden, WM_INITDLG queued);
// NULL (0) when the frame is no window.
OVWHANDLE ovwCreateDlg(OVWHANDLE parent, OVWHANDLE owner, OVWINPROC dlgproc, OVWHANDLE frame,
                       void *data);

// Runs the modal loop until the dialog is dismissed or the message loop
// ends; the dialog's result, 206 for an invalid handle.
ULONG ovwProcessDlg(OVWHANDLE frame);

// ovwCreateDlg, ovwProcessDlg and destroying the frame with its controls.
ULONG ovwDlgBox(OVWHANDLE parent, OVWHANDLE owner, OVWINPROC dlgproc, OVWHANDLE frame,
                void *data);
