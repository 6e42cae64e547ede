// STAND-IN layer of the macOS system calls that the macOS forms make, so
// that those forms compile and run on Linux in the qrnmacx test build.
// Every macOS form is compiled with this header included first; the calls
// named below then reach the stand-ins, which answer as the test set up.
#pragma once

#include <cstdio>
#include <sys/utsname.h>

// Kernel identification as the test sets it; fails (-1) when no system
// name was set.
int   qrnMacxUname(struct utsname *u);

// Opens files of the macOS system folders ("/System/...") below the root
// folder the test set; every other name opens as given.
FILE *qrnMacxFopen(const char *path, const char *mode);

// Set-up by the tests.  A NULL sysname makes the kernel query fail.
void  qrnMacxSetUname(const char *sysname, const char *release,
                      const char *machine, const char *nodename);
void  qrnMacxSetRoot(const char *dir);

#define uname qrnMacxUname
#define fopen qrnMacxFopen
