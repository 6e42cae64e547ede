// The one line a module prints where it finds damage it refuses to work
// past: which filesystem, what and where, and the reason's text, so that a
// user sees the place once while callers still get rc_invalid_data.
#pragma once

#include "lib/ovtypes.h"

#include <cstdarg>

// Prints "<fs> <what> at sector 0x<lsn>: <reason>", what formatted from
// fmt and args, and returns rc_invalid_data.
ULONG qrnDamageLineV(const char *fs, const char *reason, ULN64 lsn, const char *fmt, va_list args);

// The same, told once in a command for a reason and sector however often a
// walk meets the place (a looping tree, pages shared by many files, an
// indirect block full of garbage): later calls only return rc_invalid_data.
// reason must be the module's own text for the kind, which tells it apart.
ULONG qrnDamageOnceV(const char *fs, const char *reason, ULN64 lsn, const char *fmt, va_list args);

// The same as a variadic call, for modules that format the place in line.
ULONG qrnDamageLine(const char *fs, const char *reason, ULN64 lsn, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
