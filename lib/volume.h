// Volume and filesystem queries: one contract, one body per platform.
//
// The bodies live with their platform (platform/linux/ for Linux); an empty
// answer ("none", 0, FALSE, no list) is a valid body, and every caller takes
// its path for a volume about which nothing is known when it gets one.
#pragma once

#include "lib/ovtypes.h"

struct OVSELIST;                 // selection list of the window system

// Number of active requests to fail critical drive errors at once instead
// of asking the user; 0 at start.
extern ULONG OvAutoFail;

// TRUE counts a request up, FALSE down (never below 0).  Callers bracket
// every probe of a drive with TRUE ... FALSE.
void OvFsAutoFailCriticalErrors(BOOL flag);

// Platform body: switches the system's own handling of critical drive
// errors off (fail TRUE) or back on; called when the count leaves or
// returns to 0.
void ovFsSystemErrorMode(BOOL fail);

// TRUE at library start installs the platform's critical-error handler,
// FALSE at exit removes it.
void OvFsSetCritErrHandler(BOOL flag);

// Drive letters of the accessible volumes of the requested kinds (0..7,
// plus 256 for pick lists) as one text in out; returns its length.
ULONG OvFsVolumes(ULONG kinds, char *out);

// TRUE when the filesystem on the volume is known: fsname (31 characters
// and the zero) receives its name, details (optional) a description.
// FALSE leaves "none" and an empty description.
BOOL  OvFsType(const char *drive, char *fsname, char *details);

// TRUE when the mount table shows the block device, or for a whole disk any
// partition of it, mounted: mounted and mountPoint (128 bytes each) receive
// the mounted device and where it is mounted.  A regular file counts as
// mounted when a loop device over it (or a partition of one) is mounted.
// FALSE (both empty) for other devices and platforms that cannot tell.
BOOL  OvFsDeviceMounted(const char *device, char *mounted, char *mountPoint);

// TRUE when the device is removable or external.
BOOL  OvFsIsRemovable(const char *device);

// The volume label of the drive, copied to label and returned.
char *OvFsVolumeLabel(const char *drive, char *label);

// Prints the volume map for a drive or device name.
ULONG OvFsDrivemap(const char *spec, ULONG options);

// Prints one line of information on a volume; 0 or a result code.
ULONG OvFsShow(const char *lead, const char *device);

// A volume pick list with its first item selected, or NULL when the
// platform has none to offer.
OVSELIST *OvFsDriveSelist(ULONG kinds, ULONG second);

// Ejects a removable medium; 0 or a result code.
ULONG OvFsEjectRemovable(const char *drive);

// TRUE with the disk's model name (at most maxlen - 1 characters) in out;
// FALSE leaves out untouched.
BOOL  OvDiskModelname(ULONG disknr, const char *device, ULONG maxlen, char *out);

// 0 with the free and total size of the volume in sectors of *bps bytes;
// a result code when the volume cannot be asked.  The total may be 0.
ULONG OvFsSpace(const char *drive, ULN64 *freeSects, ULN64 *totalSects, USHORT *bps);
