// Message traffic: a million post, get and dispatch cycles spread over 200
// windows, and the same with WM_CHAR input from the reader so that every
// message also passes the accelerator lookup.  Handle lookups must not walk
// the window list: the whole million should take well under a second.
#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/window/ovwindow.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
ULONG benchCount = 0;

ULONG countingProc(OVWHANDLE, ULONG msg, void *, void *)
{
  if (msg >= WM_USER || msg == WM_CHAR)
  {
    benchCount++;
  }
  return 0;
}

ULONG keyReader(BOOL, OVWINPUTEVENT *event)
{
  if (event != NULL)
  {
    event->key = 'k';
  }
  return 'k';
}

// The desktop and 199 windows; the handles of all 200.
std::vector<OVWHANDLE> makeWindows()
{
  std::vector<OVWHANDLE> all;
  OVWHANDLE desk = ovwInitializeDesktop(NULL, countingProc);
  all.push_back(desk);
  for (int i = 1; i < 200; i++)
  {
    OVWINDOW s;
    ovwSetupWindowData((int16_t)(i % 20), (int16_t)(i % 60), 3, 10, VISIBLE, 0, ' ', ' ', 0, 0, 0,
                       0, 0, 0, "", "", &s);
    all.push_back(ovwCreateWindow(all[(size_t)i / 2], OVW_FRAME, desk, 0, &s, countingProc));
  }
  ovwEmptyMsgQueue();
  return all;
}

class Screen
{
public:
  Screen()
  {
    null_  = open("/dev/null", O_WRONLY);
    saved_ = ovUxSetOutputFd(null_);
    (void)OvUnixAllocScrBuffers(80, 25);
  }
  ~Screen()
  {
    ovwTerminateDesktop();
    ovwSetInputReader(NULL, NULL);
    OvScreenTerminate();
    ovUxSetOutputFd(saved_);
    close(null_);
  }

private:
  int null_  = -1;
  int saved_ = 1;
};
}

static void BM_PostGetDispatch(benchmark::State &state)
{
  Screen screen;
  std::vector<OVWHANDLE> all = makeWindows();
  OVWQMSG m;
  for (auto _ : state)
  {
    benchCount = 0;
    for (ULONG i = 0; i < 1000000; i++)
    {
      (void)ovwPostMsg(all[(i * 7919) % all.size()], WM_USER + (i & 0xFF), NULL, NULL);
      (void)ovwGetMsg(&m);
      (void)ovwDispatchMsg(&m);
    }
    if (benchCount != 1000000)
    {
      state.SkipWithError("messages were lost");
    }
  }
}
BENCHMARK(BM_PostGetDispatch)->Unit(benchmark::kMillisecond);

static void BM_KeysToTheFocusWindow(benchmark::State &state)
{
  Screen screen;
  std::vector<OVWHANDLE> all = makeWindows();
  (void)ovwSetFocus(all[150]);
  ovwSetInputReader(keyReader, NULL);
  OVWQMSG m;
  for (auto _ : state)
  {
    for (ULONG i = 0; i < 1000000; i++)
    {
      (void)ovwGetMsg(&m);
      (void)ovwDispatchMsg(&m);
    }
  }
}
BENCHMARK(BM_KeysToTheFocusWindow)->Unit(benchmark::kMillisecond);
