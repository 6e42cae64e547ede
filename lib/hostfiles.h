// The host-file queries the mount menu asks, a contract each platform body
// fulfils: Linux reads its mount tables under a root prefix, Windows has no
// mount table and answers with the names as given.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"

constexpr int OV_LX_NAME_SIZE = 128;        // device paths and the root-device text

// The prefixed name of a host file in out (size bytes); returns out.
char *ovLinuxHostFile(const char *name, char *out, size_t size);

// TRUE when name begins with "/dev/root" and the device mounted on / was
// found in /etc/fstab: device (128 bytes) receives it.  Otherwise the name
// is copied (at most 127 characters) unless it is the same buffer; FALSE.
BOOL  OvLinuxRootDevice(const char *name, char *device);
