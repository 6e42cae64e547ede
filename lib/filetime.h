// File times: reading and setting them on host files, and conversions
// between Unix time and the Windows/NTFS and OS/2/FAT time formats.
#pragma once

#include <ctime>

#include "lib/ovtypes.h"

// Windows file time: 100 ns units since 1601-01-01 UTC, low word first.
struct OVWFTIME
{
  ULONG lo;
  ULONG hi;
};

// Windows file time of the Unix epoch.
constexpr ULN64 OV_WFT_UNIX_EPOCH = 116444736000000000ULL;

// Sets the access and modification times of the file (both required); the
// creation time is not used on Unix and may be NULL.  0 or a result code.
[[nodiscard]] ULONG OvSetFileTime(const char *path, const time_t *creation,
                                  const time_t *access, const time_t *modification);

// Reads the status-change (as creation), access and modification times;
// each output is optional, and all stay untouched on failure.
[[nodiscard]] ULONG OvGetFileTime(const char *path, time_t *creation,
                                  time_t *access, time_t *modification);

// Unix time of a Windows file time, plus an offset in minutes.
time_t ovWinFileTime2t(const OVWFTIME *ft, int minutes);

void   ovCt2WinFileTime(time_t t, OVWFTIME *ft);

// Unix time of a packed FAT/OS/2 date and time, taken as UTC.
time_t ovOS2FileTime2t(const USHORT *date, const USHORT *time);

// Packs a Unix time (broken down as UTC) into a FAT/OS/2 date and time.
void   ovCt2OS2FileTime(time_t t, USHORT *date, USHORT *time);
