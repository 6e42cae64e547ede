// Linux-only host queries shared by the platform bodies, and the root
// prefix under which they read the host's files.
#pragma once

#include "lib/hostfiles.h"
#include "lib/ovtypes.h"

// Prefix put before /proc, /sys and /etc names; empty on a real run, a
// fixture folder in tests.
extern char ovLinuxHostRoot[256];

// Forgets the resolved root device (tests only; a run resolves it once).
void  ovLinuxForgetRootDevice();

// Distribution description from os-release (or lsb-release) into text
// (128 bytes); its length, 0 when none.
ULONG OvGetDistroDescription(char *text);

// The version number of a kernel identification (major * 10,000 + minor *
// 100 + patch); with desc (OV_OSDESC_SIZE bytes) also the description line.
ULONG ovLinuxOsVersionOf(const char *sysname, const char *release, const char *machine,
                         char *desc);
