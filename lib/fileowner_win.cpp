// The file's access list decides: an entry allowing write to everyone, to
// the authenticated users or to the local users group makes a file that
// others may write.  The entries are read one by one, deny entries before
// them do not make a later allow entry harmless for other members of the
// group, so a list holding such an allow entry counts as open.
#define ULONG  QRN_WIN_ULONG
#define PULONG QRN_WIN_PULONG
#include <windows.h>
#include <aclapi.h>
#undef ULONG
#undef PULONG

#include <io.h>

#include "lib/fileowner.h"

static BOOL ovWinIsOthers(PSID sid)
{
  static const WELL_KNOWN_SID_TYPE others[] = {WinWorldSid, WinAuthenticatedUserSid, WinBuiltinUsersSid};

  for (WELL_KNOWN_SID_TYPE who : others)
  {
    BYTE  known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(known);

    if (CreateWellKnownSid(who, NULL, known, &size) && EqualSid(sid, known))
    {
      return TRUE;
    }
  }
  return FALSE;
}

BOOL OvWritableByOthers(int fd, const struct stat *)
{
  const ACCESS_MASK    write = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  HANDLE               h     = (HANDLE)_get_osfhandle(fd);
  PACL                 dacl  = NULL;
  PSECURITY_DESCRIPTOR sd    = NULL;
  BOOL                 open  = TRUE;                 // no list: everyone may

  if ((h == INVALID_HANDLE_VALUE) ||
      (GetSecurityInfo(h, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, NULL, NULL, &dacl, NULL, &sd) != ERROR_SUCCESS))
  {
    return TRUE;
  }
  if (dacl != NULL)
  {
    open = FALSE;
    for (DWORD i = 0; (i < dacl->AceCount) && !open; i++)
    {
      ACCESS_ALLOWED_ACE *ace = NULL;

      if (GetAce(dacl, i, (LPVOID *)&ace) && (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE) &&
          ((ace->Header.AceFlags & INHERIT_ONLY_ACE) == 0) && ((ace->Mask & write) != 0) &&
          ovWinIsOthers((PSID)&ace->SidStart))
      {
        open = TRUE;
      }
    }
  }
  LocalFree(sd);
  return open;
}
