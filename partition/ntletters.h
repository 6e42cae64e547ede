// Windows drive letters of the disk model's partitions: the DOS device
// names of the object manager and the NT 4 disk key, value "Information"
// of HKEY_LOCAL_MACHINE "System\Disk".  Only the Windows build has bodies.
#pragma once

#include "lib/ovtypes.h"

// Partitions of types 0x01, 0x04, 0x06 and 0x07 take part; a key's size
// is 48 + 8 per disk + 52 per such partition.
constexpr ULONG NTREG_HEADER_SIZE = 48;
constexpr ULONG NTREG_DISK_SIZE   = 8;
constexpr ULONG NTREG_PART_SIZE   = 52;

// Notes in each partition's drive text the letter Windows gives it when
// that is not the preferred one; the number of such partitions.
ULONG qrnMergeDosDeviceMapping();

// The key built from the disk model (a new signature for a disk without
// one); NULL when it cannot be allocated.  Free it with free().
BYTE *ntregDiskKeyFromDisk(ULONG *size);

// Writes the key and gives every partition its preferred letter; prints
// the outcome.  0, or 208 when the key cannot be built.
ULONG ntregSyncDevMapDiskKey();

// The registry's key (0 or 208) and the letter map (208 when the key
// cannot be read, the CD-ROM lines still follow).
ULONG ntregShowDiskkey();
ULONG ntregShowDriveLetters();

// Gives CD-ROM number (from 0) the letter, or none for "-"; always 0.
ULONG ntregModifyCDRomLetter(ULONG cdrom, const char *letter);

// The DOS devices matching both patterns (empty: every drive letter, any
// target).
void ntregShowDosDevice(const char *name, const char *target);
