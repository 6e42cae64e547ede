// What the command interpreter calls in the windowed application (ui/),
// which sits above it and is linked with it as one group.
#pragma once

#include "lib/ovtypes.h"

// Runs windowed mode with the start-up command; the last result.
ULONG qrnWindowed(char *command);
// Keeps the application title and shows it as the terminal's title.
void  qrnSetAppWindowTitle(const char *title);
// Puts the current mode's pulldown into the menu bar in use.
void  qrnAttachFsPulldown();
// The menu bar in use: expert or basic by the anchor's expertUi.
struct OVMENUBAR;
OVMENUBAR *qrnGetMainMenu();
// Registers the file browser's help text (ui/browse.cpp).
void  qrnBrowseInitHelp();
// The run-script file dialog (ui/filedlgs.cpp); the declaration there
// tells what it leaves in buffer.
ULONG qrnRunScriptDialog(const char *start, char *buffer);
