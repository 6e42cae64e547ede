// The filesystem modules' rows of the probe table the disk model, the
// FDISK map and the sector search use (partition/fsprobe.h), filled in one
// call where a program starts.
#pragma once

// Registers every module's row; calling it again changes nothing.
void qrnRegisterFsProbes();
