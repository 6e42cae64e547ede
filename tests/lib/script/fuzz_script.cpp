// Fuzz entry: arbitrary bytes as a whole script through the runner (reading
// logical lines, parsing the statement structure, running statements and
// expressions), with every block it allocates given back per input.
// Built with QRN_FUZZ_REPLAY it is a normal program that replays the
// files named on its command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/script/runner.h"
#include "lib/script/script.h"

// Lines that are no statement come here: assignments and expressions are
// resolved as the program would, and a few words give the results a host
// command can give.  Nothing runs outside.
static ULONG fuzzCommand(char *cmd, ULONG lineNr, BOOL, BOOL, BOOL)
{
  char  message[160];
  ULONG rc = ovsResolveExpressions(cmd, lineNr, 0, cmd, OVS_CMD_SIZE, message);
  const char *out = cmd;

  if (rc != rc_pending)
  {
    return rc;
  }
  if (strncmp(out, "quit", 4) == 0)
  {
    return RC_QUIT_BIT;
  }
  if (strncmp(out, "fail ", 5) == 0)
  {
    return (ULONG)strtoul(out + 5, nullptr, 0);
  }
  return rc_ok;
}

static ULONG fuzzNoHost(const char *, LLONG, OVSVALUE *)
{
  return rc_failed;
}

static std::string fuzzFolder;

static void fuzzCleanUp()
{
  (void)unlink((fuzzFolder + "/input.qrn").c_str());
  (void)rmdir(fuzzFolder.c_str());       // left when a script made folders in it
}

// Once: a scratch folder as working directory (makedir() and friends land
// there), no keyboard (prompt() and confirmed() see the end of input), no
// screen output.
static bool fuzzSetUp(std::string *script)
{
  char folder[] = "/tmp/qrnfuzz.XXXXXX";
  int  null     = open("/dev/null", O_RDONLY);

  if ((mkdtemp(folder) == nullptr) || (chdir(folder) != 0) || (null < 0) || (dup2(null, STDIN_FILENO) < 0))
  {
    return false;
  }
  close(null);
  OvScreenState(1);
  fuzzFolder = folder;
  atexit(fuzzCleanUp);
  *script = fuzzFolder + "/input.qrn";
  return ovsInitVariablePool(fuzzNoHost) == rc_ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static std::string script;
  static bool        ready = fuzzSetUp(&script);
  FILE              *fp;

  if (!ready || ((fp = fopen(script.c_str(), "wb")) == nullptr))
  {
    return 0;
  }
  fwrite(data, 1, size, fp);
  fclose(fp);

  long before = ovMemoryBlocksInUse();
  (void)OvsNativeRun(script.c_str(), fuzzCommand);
  if (ovMemoryBlocksInUse() != before)
  {
    fprintf(stderr, "script run left %ld blocks allocated\n", ovMemoryBlocksInUse() - before);
    abort();
  }
  return 0;
}

#ifdef QRN_FUZZ_REPLAY
#include "tests/lib/script/fuzz_replay.h"
#endif
