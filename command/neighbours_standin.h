// STAND-IN declarations of what the command interpreter calls in layers
// that are built later: the store's lock setting,
// the disk model, host variables, the navigation record, the windowed
// application and the window system.  The bodies are weak, so the real
// definitions replace them at link time as they land; replace this header
// by the real ones then.
#pragma once

#include "lib/ovtypes.h"
#include "lib/anchor.h"                      // OVWHANDLE
#include "lib/script/runner.h"   // OVSVALUE

struct OVSELIST;

// Sets whether the store ignores lock errors; the previous setting.
ULN64 qrntIgnoreLockErr(ULONG store, ULN64 value);

// Disk model
void  qrnFreeDiskInfo();
ULONG qrnGetChsStyle(char option, ULN64 set, BOOL noDialog);

// Host variables for scripts
ULONG qrnGetVariable(const char *name, LLONG index, OVSVALUE *value);
extern const char *hostvarhelp[];

// The navigation record's 'down' sector, all ones when there is none.
ULN64 qrnNavDown();

// Windowed application
ULONG qrnWindowed(char *command);
void  qrnSetAppWindowTitle(const char *title);
BOOL  qrnRunScriptDialog(const char *start, char *buffer);
void  qrnBrowseInitHelp();

// Window system
constexpr ULONG QRN_WM_COMMAND = 0x0111;    // the window system's command message
ULONG ovwPostMsg(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
void  ovwInvalidateAll();
void  ovwAdd2History(OVWHANDLE entry, const char *text);
void  ovSelDestroy(OVSELIST **list);
