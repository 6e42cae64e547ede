// The shell run of operating-system commands on Windows: "cmd.exe /c" with
// standard output and error on one pipe; the input, when there is one, is
// written by a thread of its own while the output is drained, so a command
// that writes much before it reads all its input blocks neither side.
#include "lib/extcmd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "lib/trace.h"

#include "lib/winapi.h"
#include "lib/widename.h"

namespace {

constexpr DWORD OVC_CMD_NOT_FOUND = 9009;     // cmd.exe's code for an unknown command

void ovcCloseHandle(HANDLE *h)
{
  if (*h != NULL)
  {
    (void)CloseHandle(*h);
    *h = NULL;
  }
}

}  // namespace

ULONG ovcRunShell(const char *command, const char *input, OVC_SINK sink, void *context,
                  ULONG *status)
{
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), NULL, TRUE};
  HANDLE              outRead = NULL, outWrite = NULL, inRead = NULL, inWrite = NULL;
  PROCESS_INFORMATION pi      = {};
  STARTUPINFOW        si      = {};

  if (!CreatePipe(&outRead, &outWrite, &inherit, 0))
  {
    return RC_SYSTEM_ERROR;
  }
  (void)SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  if (input != NULL)
  {
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0))
    {
      ovcCloseHandle(&outRead);
      ovcCloseHandle(&outWrite);
      return rc_failed;
    }
    (void)SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  }
  si.cb         = sizeof(si);
  si.dwFlags    = STARTF_USESTDHANDLES;
  si.hStdInput  = (input != NULL) ? inRead : GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = outWrite;
  si.hStdError  = outWrite;

  // The command line as UTF-16: the ANSI form took the bytes of a name
  // outside ASCII as characters of the code page.
  std::string  line  = std::string("cmd.exe /c ") + command;
  std::wstring wline = qrnWideName(line.c_str());
  BOOL started = CreateProcessW(NULL, wline.data(), NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
  ovcCloseHandle(&outWrite);                  // the child's ends: EOF once it is done
  ovcCloseHandle(&inRead);
  if (!started)
  {
    TRACES(70, "CreateProcess failed for '%s': %lu\n", line.c_str(), (unsigned long)GetLastError());
    ovcCloseHandle(&outRead);
    ovcCloseHandle(&inWrite);
    return RC_SYSTEM_ERROR;
  }
  std::thread feeder;
  if (inWrite != NULL)
  {
    feeder = std::thread([inWrite, input] {
      size_t length = strlen(input), fed = 0;
      DWORD  done   = 0;
      // A command that stops reading ends the feed, no error.
      while (fed < length && WriteFile(inWrite, input + fed, (DWORD)(length - fed), &done, NULL))
      {
        fed += done;
      }
      (void)CloseHandle(inWrite);
    });
  }
  char  chunk[16384];
  DWORD got = 0;
  while (ReadFile(outRead, chunk, sizeof(chunk), &got, NULL) && got > 0)
  {
    sink(chunk, got, context);
  }
  if (feeder.joinable())
  {
    feeder.join();
  }
  ovcCloseHandle(&outRead);
  DWORD code = 0;
  (void)WaitForSingleObject(pi.hProcess, INFINITE);
  (void)GetExitCodeProcess(pi.hProcess, &code);
  ovcCloseHandle(&pi.hProcess);
  ovcCloseHandle(&pi.hThread);
  *status = (code == OVC_CMD_NOT_FOUND) ? (127u << 8) : ((code & 0xFF) << 8);
  return 0;
}
