// Windows-only services of the platform layer and the pieces of its
// bodies that tests drive with records of their own.
#pragma once

#include "lib/ovtypes.h"
#include "lib/winhost.h"

// The version number and description for a version record as the system
// gives it (sp: the service-pack text, already 8-bit); desc may be NULL.
ULONG ovWinOsVersionOf(ULONG platformId, ULONG major, ULONG minor, ULONG build, const char *sp,
                       char *desc);

// CF_TEXT on the clipboard: 0, or rc_failed when it cannot be set.
ULONG OvWinSetClipBoardText(const char *text);

// The clipboard's text, locked, with its data handle in *handle; NULL and
// no handle when there is none.  Release every handle it gave.
char *OvWinGetClipBoardText(void **handle);
void  OvWinReleaseClipBoard(void *handle);

// The physical disks "\\.\PHYSICALDRIVE0" onwards that open read-write,
// counted up to the first that does not, at most maxDisks and 32.
constexpr ULONG OV_WIN_MAX_DISKS = 32;
USHORT ovWinCountPhysicalDisks(ULONG maxDisks);
