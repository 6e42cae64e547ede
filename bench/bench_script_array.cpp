// Filling and summing a 20,000-element script array through the evaluator,
// the way a script loop does it: one evaluation per element.
#include <benchmark/benchmark.h>

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/script/script.h"

// Each call runs one script text through the evaluator and releases the value it leaves. The
// callers drop the returned code, so a failed evaluation can show only in the sum, which is
// checked in each iteration.
static ULONG benchEval(const char *text)
{
  OVSEVAL     ctx;
  const char *cursor = text;
  ULONG       rc     = ovsEvaluateExpr(text, 0, FALSE, &cursor, &ctx);

  ovsVal2Zero(&ctx.value);
  return rc;
}

static void BM_ScriptArrayFillAndSum(benchmark::State &state)
{
  const LLONG count  = state.range(0);
  // Taken before the variable pool exists and compared after it is gone, so the pool's own blocks
  // do not count as left behind.
  const long  before = ovMemoryBlocksInUse();

  (void)ovsInitVariablePool(nullptr);
  for (auto _ : state)
  {
    OVSEVAL     ctx;
    const char *text   = "$s";
    const char *cursor = text;

    benchEval("$i = 0, $s = 0");
    for (LLONG n = 0; n < count; n++)
    {
      benchEval("$a[$i] = $i * 2, $i++");
    }
    // The fill leaves $i at count, so the summing pass has to start it over.
    benchEval("$i = 0");
    for (LLONG n = 0; n < count; n++)
    {
      benchEval("$s = $s + $a[$i++]");
    }
    (void)ovsEvaluateExpr(text, 0, FALSE, &cursor, &ctx);
    // Element n holds 2n, so the sum is count * (count - 1): 20,000 * 19,999 = 399,980,000.
    if (ctx.value.num != count * (count - 1))
    {
      state.SkipWithError("wrong sum");
    }
    ovsVal2Zero(&ctx.value);
    (void)ovsDelVariable('@', "a", nullptr);
  }
  ovsTermVariablePool();
  if (ovMemoryBlocksInUse() != before)
  {
    OvPrint("%ld blocks left behind\n", ovMemoryBlocksInUse() - before);
    state.SkipWithError("memory left behind");
  }
}
BENCHMARK(BM_ScriptArrayFillAndSum)->Arg(20000)->Unit(benchmark::kMillisecond);
