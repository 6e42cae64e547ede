// Keyboard and mouse of the Windows build: console input records, read by
// the console reader, and Ctrl-C through the console control setting alone.
#include "lib/winapi.h"

#include "lib/keys.h"


#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/coninput.h"
#include "lib/trace.h"

volatile sig_atomic_t ovSigintCount = 0;

void OvSigintHandler(int)
{
  ovSigintCount = ovSigintCount + 1;
}

ULONG OvInputInitialize()
{
  // Without -sigint Ctrl-C is no signal: it arrives as key code 3, the
  // window system's copy key.
  (void)SetConsoleCtrlHandler(NULL, OvaOptionYes(OVA_SEL_FIRST, OVA_OPT_SIGINT) ? FALSE : TRUE);
  return rc_ok;
}

ULONG OvInputDesktopInit()
{
  TRACES(70, "Windows console, input mode set per read\n");
  return rc_ok;
}

ULONG OvInputDesktopTerminate()
{
  return rc_ok;
}

ULONG OvInputTerminate()
{
  return rc_ok;
}

ULONG ovwGetInputEvent(BOOL, OVWINPUTEVENT *event)
{
  return ovConGetInputEvent(event);
}

void ovwNotifyAsyncInput(ULONG)
{
  ovConNotifyAsyncInput();
}

size_t ovKeyTakeTypeAhead(char *buf, size_t size)
{
  return ovConTakeTypeAhead(buf, size);
}

BOOL ovKeyPutBack(const char *bytes, size_t length)
{
  return ovConPutBack(bytes, length);
}

void ovKeyFlushInput()
{
  DWORD mode = 0;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);

  if (GetConsoleMode(in, &mode))
  {
    (void)FlushConsoleInputBuffer(in);
  }
}

BOOL ovKeyBytesAhead()
{
  return FALSE;
}

BOOL ovKeyInputWaiting()
{
  return ovConInputPending();
}
