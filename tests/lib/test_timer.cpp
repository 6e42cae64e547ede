// Clock and expiry timers.
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

static ULN64 wallNow()
{
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return (ULN64)tv.tv_sec * 1000000000ULL + (ULN64)tv.tv_usec * 1000ULL;
}

TEST(Timer, BeforeTheBaseTimersAreWallClock)
{
  ovtmr_base = 0;
  ULN64 wall = wallNow();
  ULN64 t = OvTmrSetTimer(0);
  EXPECT_GE(t + 1000, wall);
  EXPECT_LT(t, wall + 1000000000ULL);
}

TEST(Timer, StampsCountFromTheBaseAndNeverGoBack)
{
  ULN64 base = OvTmrInitializeBase();
  EXPECT_EQ(base, ovtmr_base);
  EXPECT_NE(base, 0u);
  ULN64 prev = OvTmrSetTimer(0);
  EXPECT_LT(prev, 1000000000ULL) << "just after the base";
  for (int i = 0; i < 10000; i++)
  {
    ULN64 t = OvTmrSetTimer(0);
    ASSERT_GE(t, prev);
    prev = t;
  }
  ULN64 stamp = OvTmrGetNanoSecStamp();
  EXPECT_EQ(stamp % 1000, 0u) << "microsecond resolution";
  EXPECT_EQ(OvTmrSetTimer(5000000000ULL) / 1000000000ULL, 5u) << "duration added";
}

TEST(Timer, QuarterSecondTimerExpiresAfterItsTime)
{
  OvTmrInitializeBase();
  ULN64 start = OvTmrSetTimer(0);
  ULN64 expiry = OvTmrSetTimer(250000000ULL);
  EXPECT_GE(expiry, start + 250000000ULL);
  EXPECT_FALSE(OvTmrTimerExpired(expiry));
  EXPECT_FALSE(OvTmrTimerExpired(OvTmrSetTimer(0) + 1000000)) << "not at the instant itself";
  usleep(300000);
  EXPECT_TRUE(OvTmrTimerExpired(expiry));
  EXPECT_TRUE(OvTmrTimerExpired(0));
}

// With time stamps on, every trace line reads the clock, and the clock
// traces its readings at the highest levels: this must not recurse.
TEST(Timer, ClockTraceWithStampsDoesNotRecurse)
{
  static std::vector<std::string> lines;
  static char buf[4096];
  OVH_INFO hook{buf, sizeof(buf), [](char *t, void *) { lines.emplace_back(t); }, nullptr, TRUE, FALSE, nullptr, nullptr};
  ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &hook));
  ULONG level = OvTrLevel;
  BOOL stamps = OvTrTstamp;
  OvTrLevel = 800;
  OvTrTstamp = TRUE;
  ULN64 t = OvTmrSetTimer(0);
  OvTrLevel = level;
  OvTrTstamp = stamps;
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &hook);

  EXPECT_GT(t, 0u);
  EXPECT_EQ(OvTrTstamp, stamps) << "stamp setting restored";
  std::string all;
  for (const std::string &l : lines)
  {
    all += l;
  }
  EXPECT_NE(all.find("OvTmr RAW sec:"), std::string::npos) << all;
}
