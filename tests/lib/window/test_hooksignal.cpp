// Event-hook signals from a second thread: recorded, merged while one
// waits, turned into WM_HOOKEVENT by the thread that reads messages, and a
// reader blocked for input woken.
#include "tests/lib/window/winharness.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "lib/window/accel.h"

using namespace wintest;

namespace
{
std::atomic<int> wakes{0};

void countingWaker(ULONG)
{
  wakes++;
}

class HookSignal : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    wakes = 0;
    ovwSetHookWaker(countingWaker);
  }
  void TearDown() override
  {
    for (ULONG h = 0; h < OVW_EVENT_HOOKS; h++)
    {
      if (ovwQueryEventHook(h) != 0)
      {
        (void)ovwDetachEventHook(h, ovwQueryEventHook(h));
      }
    }
    ovwDeliverHookSignals();          // nothing signalled may stay for the next case
    ovwEmptyMsgQueue();
    ovwSetHookWaker(NULL);
    Desk::TearDown();
  }
  std::vector<OVWQMSG> hookEvents()
  {
    std::vector<OVWQMSG> out;
    ovwDeliverHookSignals();          // as ovwGetMsg does before it looks at the queue
    for (const OVWQMSG &m : queued())
    {
      if (m.msg == WM_HOOKEVENT)
      {
        out.push_back(m);
      }
    }
    return out;
  }
};

TEST_F(HookSignal, RepeatsBeforeTheReaderRunsAreMerged)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE w    = window(desk, 2, 2, 5, 20);
  char first[] = "first", second[] = "second";
  ASSERT_EQ(ovwAttachEventHook(1, w), rc_ok);
  EXPECT_EQ(ovwSignalEventHook(1, first), w);
  EXPECT_EQ(ovwSignalEventHook(1, second), w);
  EXPECT_EQ(wakes.load(), 1);
  std::vector<OVWQMSG> got = hookEvents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, w);
  EXPECT_EQ((uintptr_t)got[0].mp1, 1u);
  EXPECT_EQ(got[0].mp2, (void *)first);

  // Delivered, one still waiting in the queue: the next signal merges into it.
  EXPECT_EQ(ovwSignalEventHook(1, first), w);
  ovwDeliverHookSignals();
  EXPECT_EQ(ovwSignalEventHook(1, second), w);
  ovwDeliverHookSignals();
  got = hookEvents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mp2, (void *)first);

  // Taken out of the queue, a new signal is a new message.
  EXPECT_EQ(ovwSignalEventHook(1, second), w);
  got = hookEvents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mp2, (void *)second);
}

TEST_F(HookSignal, HooksWithoutAWindowGiveNothing)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE w    = window(desk, 2, 2, 5, 20);
  ASSERT_EQ(ovwAttachEventHook(2, w), rc_ok);
  EXPECT_EQ(ovwSignalEventHook(10, NULL), (OVWHANDLE)0);
  EXPECT_EQ(ovwSignalEventHook(99, NULL), (OVWHANDLE)0);
  EXPECT_EQ(ovwSignalEventHook(3, NULL), (OVWHANDLE)0);
  EXPECT_EQ(wakes.load(), 0);
  EXPECT_TRUE(hookEvents().empty());
}

// A reader that blocks until the waker runs, as the console reader blocks
// until the wake-up record arrives.
std::mutex              readerLock;
std::condition_variable readerWake;
bool                    readerWaiting = false;
bool                    readerWoken   = false;

ULONG blockingReader(BOOL, OVWINPUTEVENT *)
{
  std::unique_lock<std::mutex> lock(readerLock);
  readerWaiting = true;
  readerWake.notify_all();
  readerWake.wait(lock, [] { return readerWoken; });
  readerWoken = false;
  return 0xFFFE;
}

BOOL noKbhit()
{
  return FALSE;
}

void wakeBlockedReader(ULONG)
{
  std::lock_guard<std::mutex> lock(readerLock);
  readerWoken = true;
  readerWake.notify_all();
}

TEST_F(HookSignal, SecondThreadWakesTheBlockedReader)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE w    = window(desk, 2, 2, 5, 20);
  static char progress[] = "42%";
  ASSERT_EQ(ovwAttachEventHook(1, w), rc_ok);
  ovwEmptyMsgQueue();
  ovwSetInputReader(blockingReader, noKbhit);
  ovwSetHookWaker(wakeBlockedReader);
  readerWaiting = readerWoken = false;

  OVWHANDLE   signalled = 0;
  std::thread worker([&] {
    std::unique_lock<std::mutex> lock(readerLock);
    readerWake.wait(lock, [] { return readerWaiting; });
    lock.unlock();
    signalled = ovwSignalEventHook(1, progress);
  });
  OVWQMSG m = {};
  (void)ovwGetMsg(&m);
  worker.join();
  EXPECT_EQ(signalled, w);
  EXPECT_EQ(m.msg, (ULONG)WM_HOOKEVENT);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.mp2, (void *)progress);
  ovwSetInputReader(injectedReader, injectedKbhit);
}
}  // namespace
