// Fuzz entry: arbitrary text through the command-line substitution (with
// effects and as a syntax check), the evaluator and the display form.
// Built with QRN_FUZZ_REPLAY it is a normal program that runs every file
// of the folders or files named on its command line once.
#include <cstdint>
#include <cstring>

#include "lib/script/script.h"

// A provider with one name of each form, so host paths are reached.
static ULONG fuzzProvider(const char *name, LLONG index, OVSVALUE *value)
{
  if (index == -2)
  {
    return rc_failed;
  }
  if (strcmp(name, "_arr") == 0)
  {
    if (index < 0)
    {
      return RC_BAD_FILENAME;
    }
    value->num     = index;
    value->defined = 1;
    return rc_ok;
  }
  if ((strcmp(name, "_txt") == 0) && (index < 0))
  {
    value->str     = (char *)"host text";
    value->len     = 9;
    value->defined = 1;
    return rc_ok;
  }
  return rc_failed;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static bool ready = (ovsInitVariablePool(fuzzProvider) == rc_ok);
  char        line[512];
  char        work[512];
  char        shown[700];
  char        message[160];
  size_t      n = (size < sizeof(line)) ? size : sizeof(line) - 1;
  OVSEVAL     ctx;
  const char *cursor = line;

  if (!ready)
  {
    return 0;
  }
  memcpy(line, data, n);
  line[n] = 0;

  // A level of its own per input, so that the pool does not grow.
  if (ovsAddVarPoolLevel() != rc_ok)
  {
    return 0;
  }
  memcpy(work, line, n + 1);
  (void)ovsResolveExpressions(work, 1, 1, work, sizeof(work), message);
  memcpy(work, line, n + 1);
  (void)ovsResolveExpressions(work, 1, 0, work, sizeof(work), message);
  (void)ovsResolveVariables(line, shown, sizeof(shown));
  (void)ovsEvaluateExpr(line, 1, FALSE, &cursor, &ctx);
  ovsVal2Zero(&ctx.value);
  memcpy(work, line, n + 1);
  (void)ovsResolveExpressions(work, 1, 0, work, 16, message);   // a small buffer
  ovsDelVarPoolLevel();
  return 0;
}

#ifdef QRN_FUZZ_REPLAY
#include "tests/lib/script/fuzz_replay.h"
#endif
