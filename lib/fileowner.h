// Whether others than the program's user may write an open file: a
// script the program runs on its own and a checked log must be the user's
// alone.  Unix asks the group and other write bits; Windows the file's
// access list, its C library sets those bits for every writable file.
#pragma once

#include <sys/stat.h>

#include "lib/ovtypes.h"

// TRUE when others may write the file open as fd (status st of it).
BOOL OvWritableByOthers(int fd, const struct stat *st);
