// Operating-system identification and the library's version text.
//
// OvOsVersion has one body per platform; the user line and the version
// text are shared by the Unix builds.
#pragma once

#include "lib/ovtypes.h"

constexpr size_t OV_OSDESC_SIZE  = 300;    // room for any platform's description
constexpr size_t OV_VERSION_SIZE = 128;

extern char ovVersion[OV_VERSION_SIZE];

// major * 10,000 + minor * 100 + patch (0 when unknown); with desc, also the
// one-line description (OV_OSDESC_SIZE bytes).
ULONG OvOsVersion(char *desc);

// lead + "Current user : <user> on <node> using TERM=<term>\n" into out;
// returns 0.
ULONG OvOsAdditionalInfo(const char *lead, char *out);

// Builds the library's version text into ovVersion and returns it.
char *ovVersionString();
