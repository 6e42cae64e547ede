// Reading every disk of the media map into the disk and partition model
// (qrnReadDiskInfo is declared with the model in partition/diskinfo.h).
#pragma once

#include "lib/ovtypes.h"

// Result when the media map offers no disk at all.
constexpr ULONG QRN_RC_NO_DISKS = rc_no_device;

// Shows the administrator hint, led by the given first lines; the message
// box only the first time in a run.
void qrnShowAdminHint(const char *lead);

// The drive-letter steps of reading the disks, run after the partitions
// are numbered.
void qrnCalculateDriveLetters();
void qrnCorrelateDriveVolumes();
void qrnMergeLvmDriveInfo(ULONG mode);
