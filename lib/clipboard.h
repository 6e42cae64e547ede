// The clipboard through the platform's external tools (xclip on Linux,
// pbcopy and pbpaste on macOS), run with ovcExecRedirectIO.
#pragma once

#include "lib/ovtypes.h"

// Copies the text to the clipboard; 0 on success, else the tool's status.
ULONG OvCopyClipBoardText(const char *text);

// Copies at most size - 1 characters of the clipboard into text, stopping at
// the first line end when lineOnly is set; the length copied, or the tool's
// status when nothing was copied.
ULONG OvPasteClipBoardLines(ULONG size, BOOL lineOnly, char *text);

// Prints the clipboard between two marker lines; the length printed, or the
// tool's status when nothing was printed.
ULONG OvPasteClipBoardText();

#if defined(__linux__)
// The X selection pasting reads: non-zero CLIPBOARD, 0 PRIMARY.
ULONG OvGetXselClipboard();
#endif
