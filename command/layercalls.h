// The tables through which the layers below the command interpreter reach
// the ones above them (the filesystem probe rows of partition/fsprobe.h,
// FDISK mode's calls of partition/fdskcalls.h), filled in one call where a
// program starts.
#pragma once

// Fills every table; calling it again changes nothing.
void qrnRegisterLayerCalls();
