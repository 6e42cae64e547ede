// Accelerator tables and event hooks.  A window's table is asked first,
// then the system table; a hit turns the key into WM_COMMAND or WM_HELP
// for the same window.  Event hooks are ten slots that each hold one
// window, which receives WM_HOOKEVENT when the hook is signalled.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

constexpr ULONG OVW_ACCEL_ENTRIES = 512;           // indexed by key & 0x1FF
constexpr ULONG OVW_ACCEL_KEYMASK = 0x1FF;
constexpr ULONG OVW_ACCEL_UNBOUND = 0;             // window table: ask the system table
constexpr ULONG OVW_ACCEL_HELP    = 0xFFFFFFFEu;   // the key becomes WM_HELP
constexpr ULONG OVW_ACCEL_NONE    = 0xFFFFFFFFu;   // not an accelerator, hides the system's

// mp2 of a message an accelerator made, beside 2 for a menu's WM_COMMAND.
constexpr uintptr_t OVW_FROM_ACCEL = 3;

constexpr ULONG OVW_EVENT_HOOKS = 10;

BOOL      ovwTranslateAccel(OVWHANDLE hwnd, OVWQMSG *message);
// Binds in the window's table, or in the system table when hwnd names no window.
ULONG     ovwSetAccelerator(OVWHANDLE hwnd, ULONG key, ULONG command);
BOOL      ovwIsAccelCandidate(ULONG key);

ULONG     ovwAttachEventHook(ULONG hook, OVWHANDLE hwnd);
ULONG     ovwDetachEventHook(ULONG hook, OVWHANDLE hwnd);
OVWHANDLE ovwQueryEventHook(ULONG hook);

extern OVWHANDLE ovwEventHookHandle[OVW_EVENT_HOOKS];

// Signals hook h with data d from any thread: the window attached to the
// hook gets WM_HOOKEVENT (mp1 h, mp2 d) and a blocked input reader is
// woken.  The signal is recorded here and turned into the message by the
// user-interface thread (ovwDeliverHookSignals), so the message queue is
// touched by that thread alone; a repeat before delivery keeps the first
// data.  The window handle, or 0 for hook 10 and up or no window.
OVWHANDLE ovwSignalEventHook(ULONG hook, void *data);

// Posts WM_HOOKEVENT for every hook signalled since the last call, unless
// one for the same window still waits in the queue.  User-interface thread.
void      ovwDeliverHookSignals();

// What wakes the reader after a signal (ovwNotifyAsyncInput unless a test
// puts its own in place; NULL puts that back).
void      ovwSetHookWaker(void (*waker)(ULONG));
