// Windows system services: clipboard (CF_TEXT), version and user line,
// the system error text, critical-error mode and thread priority.
#include "platform/windows/winhost.h"

#include "lib/abort.h"
#include "lib/clipboard.h"
#include "lib/keys.h"
#include "lib/osversion.h"
#include "lib/print.h"
#include "lib/priority.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "store/anchor.h"

// After the window system's names, which the API's own macros would hide.
#include "lib/winapi.h"

#include <cstdio>
#include <cstring>

const char *OvWinLastErrorText()
{
  static char text[1100];
  char        msg[1024] = "";
  DWORD       code = GetLastError();
  DWORD       len  = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                    code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), msg, sizeof(msg), nullptr);

  if ((len > 0) && (msg[len - 1] == '\n'))
  {
    msg[len - 1] = '\0';
  }
  snprintf(text, sizeof(text), "%lu = %s", (unsigned long)code, (len > 0) ? msg : "Unknown error");
  return text;
}

ULONG OvWinSetClipBoardText(const char *text)
{
  size_t  len = strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, len);
  ULONG   rc = rc_failed;

  if (block == nullptr)
  {
    return rc;
  }
  memcpy(GlobalLock(block), text, len);
  GlobalUnlock(block);
  if (OpenClipboard(nullptr))
  {
    EmptyClipboard();
    if (SetClipboardData(CF_TEXT, block) != nullptr)
    {
      rc    = rc_ok;
      block = nullptr;                       // the clipboard owns it now
    }
    else
    {
      TRACES(70, "SetClipboardData fail, %s\n", OvWinLastErrorText());
    }
    CloseClipboard();
  }
  if (block != nullptr)
  {
    GlobalFree(block);
  }
  return rc;
}

char *OvWinGetClipBoardText(void **handle)
{
  char *text = nullptr;

  *handle = nullptr;
  if (IsClipboardFormatAvailable(CF_TEXT) && OpenClipboard(nullptr))
  {
    HANDLE data = GetClipboardData(CF_TEXT);

    if (data != nullptr)
    {
      *handle = data;
      text    = static_cast<char *>(GlobalLock(data));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
      TRACES(70, "Hexdump at  %8.8lx size:% 3lu bytes, of '%s'\n", (unsigned long)(uintptr_t)text,
             (unsigned long)(text ? strlen(text) : 0), "CLIPBOARD");
#pragma GCC diagnostic pop
    }
    else
    {
      CloseClipboard();
    }
  }
  return text;
}

void OvWinReleaseClipBoard(void *handle)
{
  if (handle != nullptr)
  {
    GlobalUnlock(handle);
    CloseClipboard();
  }
}

ULONG OvCopyClipBoardText(const char *text)
{
  TRACES(70, "clipText length: %d\n", (int)strlen(text));
  return OvWinSetClipBoardText(text);
}

ULONG OvPasteClipBoardLines(ULONG size, BOOL lineOnly, char *text)
{
  void *handle;
  char *clip = OvWinGetClipBoardText(&handle);
  ULONG len  = 0;

  if ((clip != nullptr) && (size != 0))
  {
    while ((len < size - 1) && (clip[len] != '\0') &&
           !(lineOnly && ((clip[len] == '\r') || (clip[len] == '\n'))))
    {
      text[len] = clip[len];
      len++;
    }
    text[len] = '\0';
    TRACES(70, "line: '%s'\n", text);
  }
  OvWinReleaseClipBoard(handle);
  return len;
}

ULONG OvPasteClipBoardText()
{
  void  *handle;
  char  *clip = OvWinGetClipBoardText(&handle);
  size_t len  = (clip != nullptr) ? strlen(clip) : 0;

  if (len > 0)
  {
    OvPrint("\n- - - - - - - - - - - - - - Pasted from the clipboard: - - - - - - - - - - - - -\n");
    for (size_t at = 0; at < len; at += 511)
    {
      char piece[512];

      snprintf(piece, sizeof(piece), "%.511s", clip + at);
      OvPrint("%s", piece);
    }
    if (clip[len - 1] != '\n')
    {
      OvPrint("\n");
    }
    OvPrint("- - - - - - - - - - - - - - End paste from  clipboard  - - - - - - - - - - - - -\n");
  }
  OvWinReleaseClipBoard(handle);
  return (ULONG)len;
}

static const char *ovWin10Release(ULONG build)
{
  switch (build)
  {
    case 10240: return "1507  =  2015 1st Official Release";
    case 10586: return "1511  =  2015 November Update     ";
    case 14393: return "1607  =  2016 Anniversary Update  ";
    case 15063: return "1703  =  2017 Creators Update     ";
    case 16299: return "1709  =  2017 Fall Creators Update";
    case 17134: return "1803  =  2018 Spring 2018 Update  ";
    case 17672: return "1809  =  2018 Fall 2018 Update    ";
    default:    return "Unknown  version, possible preview";
  }
}

ULONG ovWinOsVersionOf(ULONG platformId, ULONG major, ULONG minor, ULONG build, const char *spText,
                       char *desc)
{
  static const char *const nt5[] = {"WinNT-2000", "Windows-XP", "WinNT-2003"};
  static const char *const nt6[] = {"Win-Vista ", "Windows-7 ", "Windows-8 ", "Windows8.1"};
  char        sp[128];
  const char *d;
  double      v = major + ((minor < 10) ? minor * 0.1 : (minor < 100) ? minor * 0.01 : minor * 0.001);

  snprintf(sp, sizeof(sp), "%.20s", spText);
  TRACES(70, "Report, Major:%u minor:%u build:%u PlatformId: %uServicepack: '%s'\n", major, minor, build,
         platformId, sp);
  if (platformId == VER_PLATFORM_WIN32_NT)
  {
    if ((major == 3) || (major == 4))
    {
      d = "Windows-NT";
    }
    else if (major == 5)
    {
      d = (minor < 3) ? nt5[minor] : "Unknown-NT";
    }
    else if ((major == 6) && (minor < 4))
    {
      d = nt6[minor];
    }
    else
    {
      d = "Windows-10";
      snprintf(sp, sizeof(sp), "%s", ovWin10Release(build));
    }
  }
  else if (platformId == VER_PLATFORM_WIN32s)
  {
    d = "Win32s API";
  }
  else
  {
    d     = "Windows-9x";
    major = 1;
  }
  TRACES(70, "text: '%s'\n", d);
  if (desc != nullptr)
  {
    if (sp[0] == '\0')
    {
      strcpy(sp, "No Service Pack");
    }
    if (major == 10)
    {
      snprintf(desc, OV_OSDESC_SIZE, "%s %s Build %lu", d, sp, (unsigned long)build);
    }
    else
    {
      snprintf(desc, OV_OSDESC_SIZE, "%s %4.2lf    build %lu: %s", d, v, (unsigned long)build, sp);
    }
    TRACES(70, "descr: '%s'\n", desc);
  }
  return major * 10000 + minor * 100;
}

ULONG OvOsVersion(char *desc)
{
  typedef LONG(WINAPI * RTLGETVERSION)(OSVERSIONINFOW *);
  OSVERSIONINFOA osv = {};
  ULONG          platform = 0, major = 0, minor = 0, build = 0;
  char           sp[128] = "";

  ENTER();
  osv.dwOSVersionInfoSize = sizeof(osv);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (GetVersionExA(&osv))
#pragma GCC diagnostic pop
  {
    platform = osv.dwPlatformId;
    major    = osv.dwMajorVersion;
    minor    = osv.dwMinorVersion;
    build    = osv.dwBuildNumber;
    (void)OvUnicAsciiAppend(osv.szCSDVersion, sp, 20);
    TRACES(70, "GetVersionEx, size: %u, Major:%u minor:%u build:%u\n", (ULONG)osv.dwOSVersionInfoSize, major,
           minor, build);
  }
  if (major > 5)
  {
    HMODULE ntdll = LoadLibraryA("NTDLL.DLL");

    if (ntdll != nullptr)
    {
      RTLGETVERSION rtl = reinterpret_cast<RTLGETVERSION>(
        reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlGetVersion")));

      if (rtl != nullptr)
      {
        OSVERSIONINFOW rv = {};

        rv.dwOSVersionInfoSize = sizeof(rv);
        if (rtl(&rv) == 0)
        {
          platform = rv.dwPlatformId;
          major    = rv.dwMajorVersion;
          minor    = rv.dwMinorVersion;
          build    = rv.dwBuildNumber;
          sp[0]    = '\0';
          (void)OvUnicAsciiAppend(rv.szCSDVersion, sp, 20);
          TRACES(70, "RtlGetVersion size: %u, Major:%u minor:%u build:%u\n", (ULONG)rv.dwOSVersionInfoSize,
                 major, minor, build);
        }
      }
      else
      {
        TRACES(70, "RtlGetVersion dynamic call not found in NTDLL\n");
      }
      FreeLibrary(ntdll);
    }
    else
    {
      TRACES(70, "NTDLL not found for RtlGetVersion dynamic call\n");
    }
  }
  if (major == 0)
  {
    RETURN(0);
  }
  RETURN(ovWinOsVersionOf(platform, major, minor, build, sp, desc));
}

// IsWow64Process answers FALSE for a 64-bit process, so a 64-bit build
// counts as running on 64-bit Windows without asking.
static BOOL ovWinOn64Bit()
{
#if defined(_WIN64)
  return TRUE;
#else
  typedef BOOL(WINAPI * ISWOW64)(HANDLE, PBOOL);
  BOOL    on64 = FALSE;
  HMODULE k32  = LoadLibraryA("KERNEL32.DLL");

  if (k32 != nullptr)
  {
    ISWOW64 wow = reinterpret_cast<ISWOW64>(reinterpret_cast<void *>(GetProcAddress(k32, "IsWow64Process")));
    if ((wow == nullptr) || !wow(GetCurrentProcess(), &on64))
    {
      on64 = FALSE;
    }
    FreeLibrary(k32);
  }
  TRACES(70, "On 64 bit: %s\n", on64 ? "yes" : "no");
  return on64;
#endif
}

ULONG OvOsAdditionalInfo(const char *lead, char *out)
{
  char  user[512];
  char  node[512];
  DWORD userLen = sizeof(user);
  DWORD nodeLen = sizeof(node);

  ENTER();
  if (!GetUserNameA(user, &userLen) || !GetComputerNameA(node, &nodeLen))
  {
    RETURN(rc_failed);
  }
  user[40] = '\0';
  sprintf(out, "%sCurrent user : %s, on %s, running %s-bit Windows\n", lead ? lead : "", user, node,
          ovWinOn64Bit() ? "64" : "32");
  TRACES(70, "descr: '%s'\n", out);
  RETURN(0);
}

BOOL qrnFdskWarningW2KXP(const char *command)
{
  OSVERSIONINFOA osv = {};

  osv.dwOSVersionInfoSize = sizeof(osv);
  (void)GetVersionExA(&osv);
  if (osv.dwMajorVersion == 4 || qrna->batch != 0)
  {
    return TRUE;
  }
  return OvConfirm(5018,
                   "WARNING: The '%s' command might cause driveletter assignment problems when used "
                   "on Windows-2000 or XP.\n\nYou are running Windows version %u.%u, build %u\n\n"
                   "Are you sure you want to run it ? [Y/N] : ",
                   command, (unsigned)osv.dwMajorVersion, (unsigned)osv.dwMinorVersion,
                   (unsigned)osv.dwBuildNumber);
}

// The console has no separate modifier query; the key records carry them.
ULONG OvUnixShiftState()
{
  return 0;
}

// An empty drive then makes the call fail instead of raising a dialog.
void ovFsSystemErrorMode(BOOL fail)
{
  SetErrorMode(fail ? SEM_FAILCRITICALERRORS : 0);
}

void ovSetThreadPriority(char letter)
{
  static const char levels[] = "MLSHX";
  const char       *at       = strchr(levels, letter);

  if ((letter != '\0') && (at != nullptr))
  {
    SetThreadPriority(GetCurrentThread(), (int)(at - levels) - 2);
  }
}
