// Forced system reboot (Windows): enable the shutdown privilege and ask
// NTDLL's shutdown call to restart; every failure says why and leaves the
// reboot to the user.
#include "lib/reboot.h"

#include "lib/winapi.h"

#include "lib/print.h"
#include "lib/trace.h"

// Turns on the shutdown privilege in the process token, has ovRebootSeam look up the NTDLL call
// and invokes it. A failed token, privilege or lookup step prints a reason, and every return path
// ends with the hint to reboot manually. Lookup and release share the library handle, so release
// has to come after the call into the library.
static HMODULE ovRebootNtdll;

static OVNTSHUTDOWN ovRebootLookup(BOOL *libraryFound)
{
  ovRebootNtdll = LoadLibraryA("NTDLL.DLL");
  *libraryFound = (ovRebootNtdll != nullptr);
  if (ovRebootNtdll == nullptr)
  {
    return nullptr;
  }
  return reinterpret_cast<OVNTSHUTDOWN>(
    reinterpret_cast<void *>(GetProcAddress(ovRebootNtdll, "NtShutdownSystem")));
}

static void ovRebootRelease()
{
  if (ovRebootNtdll != nullptr)
  {
    FreeLibrary(ovRebootNtdll);
    ovRebootNtdll = nullptr;
  }
}

OVREBOOTSEAM ovRebootSeam = {ovRebootLookup, ovRebootRelease};

static void ovRebootSystemText(const char *call)
{
  // Starts empty so that a failed FormatMessageA leaves a valid, empty text to print.
  char  msg[128] = "";
  DWORD code     = GetLastError();

  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), msg, sizeof(msg), nullptr);
  OvPrint("not possible, probably insufficient rights:\n");
  OvPrint("%s error: %s", call, msg);
}

BOOL OvReboot(BOOL)
{
  HANDLE           token;
  TOKEN_PRIVILEGES tp = {};

  ENTER();
  ovRebootAnnounce();
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
  {
    ovRebootSystemText("OpenProcessToken");
  }
  else
  {
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid);
    tp.PrivilegeCount           = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
    // AdjustTokenPrivileges can return success without granting the privilege and tells so only
    // through GetLastError, so that code is tested and not the return value.
    if (GetLastError() != ERROR_SUCCESS)
    {
      ovRebootSystemText("AdjustTokenPrivileges");
    }
    else
    {
      UINT         mode = SetErrorMode(SEM_FAILCRITICALERRORS);
      BOOL         found;
      OVNTSHUTDOWN shutdown = ovRebootSeam.lookup(&found);

      if (shutdown != nullptr)
      {
        OvPrint("in progress ...\n");
        OvPrint("Flushing the filesystem, please wait ...\n");
        (void)shutdown(1);                   // ShutdownReboot; returns only when refused
      }
      else
      {
        OvPrint(found ? "not possible, no NtShutDownSystem entrypoint\n" : "not possible, NTDLL not available\n");
      }
      ovRebootSeam.release();
      SetErrorMode(mode);
      // Attributes 0 disables the privilege again, so it is on only around the shutdown call.
      tp.Privileges[0].Attributes = 0;
      AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
    }
    CloseHandle(token);
  }
  OvPrint("\nReboot the system manually to complete the function.\n");
  BRETURN(FALSE);
}
