// File times of host files, and the conversions the filesystem modules use
// when they restore times from NTFS (Windows file time) and FAT/HPFS/OS/2
// (packed date and time) records.
#include "lib/filetime.h"

#include <sys/stat.h>
#include <sys/time.h>

#include "lib/files.h"
#include "lib/trace.h"

// The Windows build sets and reads all three times through file handles.
#ifndef _WIN32
ULONG OvSetFileTime(const char *path, const time_t *creation,
                    const time_t *access, const time_t *modification)
{
  ENTER();
  (void)creation;                           // Unix keeps no creation time
  ULONG rc = rc_ok;
  if (access == nullptr || modification == nullptr)
  {
    rc = 87;
  }
  else
  {
    struct timeval tv[2] = {};
    tv[0].tv_sec = *access;
    tv[1].tv_sec = *modification;
    TRACES(30, "path: '%s' access %lld modify %lld\n", path,
           (long long)*access, (long long)*modification);
    if (utimes(path, tv) != 0)
    {
      rc = OvRcFromErrno();
    }
  }
  RETURN(rc);
}

ULONG OvGetFileTime(const char *path, time_t *creation, time_t *access, time_t *modification)
{
  ENTER();
  ULONG rc = rc_ok;
  struct stat st;
  if (stat(path, &st) != 0)
  {
    rc = OvRcFromErrno();
  }
  else
  {
    if (creation)
    {
      *creation = st.st_ctime;
    }
    if (access)
    {
      *access = st.st_atime;
    }
    if (modification)
    {
      *modification = st.st_mtime;
    }
  }
  RETURN(rc);
}
#endif

time_t ovWinFileTime2t(const OVWFTIME *ft, int minutes)
{
  ULN64 units = ((ULN64)ft->hi << 32) | ft->lo;
  ULN64 since = units - OV_WFT_UNIX_EPOCH;  // unsigned, as the callers expect
  double secs = (double)since / 10000000.0 + (double)minutes * 60.0;
  return (time_t)secs;
}

void ovCt2WinFileTime(time_t t, OVWFTIME *ft)
{
  double units = (double)t * 10000000.0 + (double)OV_WFT_UNIX_EPOCH;
  ULN64 v = (ULN64)units;
  ft->lo = (ULONG)(v & 0xFFFFFFFF);
  ft->hi = (ULONG)(v >> 32);
}

// Leap days in the years 1970 .. year - 1.  Every fourth year counts, as in
// the February rule below; the packed formats end in 2107, so only 2100
// would differ from the calendar, and both rules agree on it.
static LLONG ovLeapDaysBefore(LLONG year)
{
  return (year - 1) / 4 - 1969 / 4;
}

time_t ovOS2FileTime2t(const USHORT *date, const USHORT *time)
{
  ULONG  d     = *date;
  ULONG  t     = *time;
  ULONG  day   = d & 0x1F;
  ULONG  month = (d >> 5) & 0x0F;
  ULONG  yfld  = (d >> 9) & 0x7F;
  LLONG  year  = 1980 + (LLONG)yfld;

  LLONG days = 365 * (year - 1970) + ovLeapDaysBefore(year) + (LLONG)day - 1;
  for (ULONG m = 1; m < month; m++)
  {
    switch (m)
    {
      case 4: case 6: case 9: case 11:
        days += 30;
        break;
      case 2:
        days += (year % 4 == 0) ? 29 : 28;
        break;
      default:
        days += 31;
        break;
    }
  }
  LLONG hours   = (t >> 11) & 0x1F;
  LLONG minutes = (t >> 5) & 0x3F;
  LLONG seconds = (t & 0x1F) * 2;
  return (time_t)(((days * 24 + hours) * 60 + minutes) * 60 + seconds);
}

void ovCt2OS2FileTime(time_t t, USHORT *date, USHORT *time)
{
  struct tm tm = {};
  gmtime_r(&t, &tm);
  LLONG yfld = (LLONG)tm.tm_year + 1900 - 1980;
  if (yfld < 0)
  {
    yfld = 0;                               // before 1980 is not representable
  }
  else if (yfld > 127)
  {
    yfld = 127;
  }
  *date = (USHORT)(tm.tm_mday | ((tm.tm_mon + 1) << 5) | (yfld << 9));
  *time = (USHORT)((tm.tm_sec / 2) | (tm.tm_min << 5) | (tm.tm_hour << 11));
}
