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
// Select and open an image (media letter 'I', 'Z' or 'B', ui/filedlgs.cpp).
ULONG qrnImageSelectDialog(const char *path, char media, const char *ext);
// The geometry dialog, which runs geo (ui/geodlg.cpp).
ULONG qrnGeoDialog();
// The SLT display dialog (ui/sltdlg.cpp): runs slt again with the options
// chosen; 250 when cancelled, and while there is no desktop to show it on.
ULONG qrnSltDisplayDialog();
