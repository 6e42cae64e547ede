// Event-hook signals from a background thread.  The queue has no lock of
// its own, so the signalling thread only records the signal under a small
// lock and wakes the reader; the user-interface thread posts the message
// when the reader returns.
#include "lib/window/accel.h"

#include <mutex>

#include "lib/keys.h"
#include "lib/trace.h"

namespace {

struct OVWHOOKSIGNAL
{
  BOOL      pending;
  OVWHANDLE hwnd;
  void     *data;
};

std::mutex    ovwHookLock;
OVWHOOKSIGNAL ovwHookSignals[OVW_EVENT_HOOKS] = {};
void        (*ovwHookWaker)(ULONG) = ovwNotifyAsyncInput;

}  // namespace

void ovwSetHookWaker(void (*waker)(ULONG))
{
  ovwHookWaker = (waker != NULL) ? waker : ovwNotifyAsyncInput;
}

OVWHANDLE ovwSignalEventHook(ULONG hook, void *data)
{
  OVWHANDLE hwnd;
  BOOL      wake = FALSE;

  if (hook >= OVW_EVENT_HOOKS)
  {
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(ovwHookLock);
    hwnd = ovwEventHookHandle[hook];
    if (hwnd == 0)
    {
      return 0;
    }
    OVWHOOKSIGNAL *s = &ovwHookSignals[hook];
    if (!s->pending)
    {
      *s   = {TRUE, hwnd, data};
      wake = TRUE;
    }
  }
  if (wake)
  {
    ovwHookWaker(0);
  }
  return hwnd;
}

void ovwDeliverHookSignals()
{
  OVWHOOKSIGNAL taken[OVW_EVENT_HOOKS];

  {
    std::lock_guard<std::mutex> lock(ovwHookLock);
    for (ULONG h = 0; h < OVW_EVENT_HOOKS; h++)
    {
      taken[h] = ovwHookSignals[h];
      ovwHookSignals[h].pending = FALSE;
    }
  }
  for (ULONG h = 0; h < OVW_EVENT_HOOKS; h++)
  {
    if (taken[h].pending && !ovwQueueMsgPresent(taken[h].hwnd, WM_HOOKEVENT))
    {
      if (ovwPostMsg(taken[h].hwnd, WM_HOOKEVENT, (void *)(uintptr_t)h, taken[h].data) == 0)
      {
        TRACES(70, "hook %lu: queue full, signal dropped\n", (unsigned long)h);
      }
    }
  }
}
