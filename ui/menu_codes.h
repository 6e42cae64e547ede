// Codes of the submenus filled at run time.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

struct OVSELIST;

// One base of run-time codes: codes base + 100 .. base + 100 + count - 1.
struct QRNMENUBASE
{
  ULONG       base;
  ULONG       count;
  const char *format;          // formatted with n; NULL: handled by code
  BOOL        work;            // raises and ends the work level around the step
};

extern const QRNMENUBASE qrnMenuBases[];
extern const ULONG       qrnMenuBaseCount;

// The base that owns a code, with n; NULL when none does.
const QRNMENUBASE *qrnMenuBaseOf(ULONG code, ULONG *n);
// The volume list of the last menu opening.
OVSELIST *qrnMenuVolumeList();

// Unmounts (mount FALSE) or mounts again the partitions of disk n and
// opens the disk; an unmount that leaves one mounted opens nothing.
ULONG qrnMenuUnmountDisk(OVWHANDLE hwnd, ULONG n, BOOL mount);
BOOL  qrnIsPartitionOf(const char *device, const char *disk);
// Runs umount (or mount) once per partition of the disk device the mount
// table (the fstab) names; FALSE after saying what failed or, for an
// unmount, which partition is still mounted.
BOOL  qrnMountPartitions(const char *disk, BOOL mount);
// The full path of an installed menu script (name without extension) in
// path, or FALSE after saying it is not installed.
BOOL  qrnMenuScriptPath(const char *name, char *path, size_t size);
