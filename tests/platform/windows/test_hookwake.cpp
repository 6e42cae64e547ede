// A hook signalled from a second thread while the user-interface thread is
// blocked in the console reader: the Windows reader and wake-up over a
// console input that blocks until its wake-up record comes, as the console
// does (started with pipes, wine has no console whose input could be
// written).
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "lib/coninput.h"
#include "lib/keys.h"
#include "lib/window/accel.h"
#include "lib/window/ovwindow.h"

namespace
{
std::mutex              lock;
std::condition_variable changed;
bool                    blocked = false;
int                     pending = 0;       // wake-up records not read yet

BOOL getMode(ULONG *m)
{
  *m = 0x1F7;
  return TRUE;
}

BOOL setMode(ULONG)
{
  return TRUE;
}

BOOL readBlocking(OVCONRECORD *r)
{
  std::unique_lock<std::mutex> l(lock);
  blocked = true;
  changed.notify_all();
  changed.wait(l, [] { return pending > 0; });
  pending--;
  blocked = false;
  *r      = {};
  r->type = OV_CON_FOCUS_EVENT;
  return TRUE;
}

ULONG wakeUp()
{
  std::lock_guard<std::mutex> l(lock);
  pending++;
  changed.notify_all();
  return 0;
}

const OVCONINSINK blockingInput = {getMode, setMode, readBlocking, wakeUp, nullptr};

TEST(WinHookWake, SecondThreadWakesTheBlockedReader)
{
  static char progress[] = "42%";
  OVWHANDLE   w = (OVWHANDLE)0x4711;       // the hook only needs a handle to post to

  (void)ovConSetInSink(&blockingInput);
  {
    // A first read makes the input known to the wake-up.
    (void)wakeUp();
    EXPECT_EQ(ovwGetInputEvent(FALSE, nullptr), 0xFFFEu);
  }
  ASSERT_EQ(ovwAttachEventHook(1, w), rc_ok);
  ovwEmptyMsgQueue();
  OVWHANDLE   signalled = 0;
  std::thread worker([&] {
    {
      std::unique_lock<std::mutex> l(lock);
      changed.wait(l, [] { return blocked; });
    }
    signalled = ovwSignalEventHook(1, progress);
  });
  OVWQMSG m = {};
  (void)ovwGetMsg(&m);
  worker.join();
  EXPECT_EQ(signalled, w);
  EXPECT_EQ(m.msg, (ULONG)WM_HOOKEVENT);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ((uintptr_t)m.mp1, 1u);
  EXPECT_EQ(m.mp2, (void *)progress);
  (void)ovwDetachEventHook(1, w);
  (void)ovConSetInSink(nullptr);
}
} // namespace
