// File names are UTF-8 in the program and UTF-16 at the system's file
// interfaces: the ANSI forms take UTF-8 bytes as characters of the code
// page and garble every name outside ASCII.
#pragma once

#include <cstddef>
#include <string>

// The UTF-16 form of a name.  A text that is no UTF-8 (a name typed or
// read in the code page) is taken in the ANSI code page, as the system's
// own ANSI forms would.
std::wstring qrnWideName(const char *name);

// The UTF-8 form of a system name into out (size bytes with the zero);
// false, with out empty, when it does not fit.
bool qrnUtf8Name(const wchar_t *wide, char *out, size_t size);

// The same for a full path the system gave back (module, current folder,
// full name): one that names a place outside every wine drive is made one
// the file calls can open again.
bool qrnUtf8Path(const wchar_t *wide, char *out, size_t size);
