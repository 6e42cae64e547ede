// A fixture for tests that open an image with the mode's own Init, so that
// sectors identify as the module knows them: Init's boot buffer and record
// are the test's own and come back after, and release() frees what Close
// would, so that Init can run on the next image.
#pragma once

#include "command/command.h"
#include "fs/exfat/exfat_cache_int.h"
#include "fs/exfat/exfat_layout.h"
#include "fs/exfat/exfat_mode.h"
#include "lib/memory.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>
#include <vector>

class EfatOpened : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    savedBrec_ = brec;
    savedBoot_ = qrna->boot;
    brec       = boot_.data();
    qrna->boot = brec;
    record_    = efat_anchor;
  }
  void TearDown() override
  {
    brec        = savedBrec_;
    qrna->boot  = savedBoot_;
    efat_anchor = record_;
  }
  static void release()
  {
    (void)qrnEfatBitmapFlush(TRUE);
    efatFreeWindows();
    OvFreeMemory(efat->DpCache);
    efat->DpCache = nullptr;
    efat->DpCount = 0;
    efat->DpSize  = 0;
  }

  std::vector<BYTE> boot_ = std::vector<BYTE>(128 * 512);
  BYTE             *savedBrec_ = nullptr;
  BYTE             *savedBoot_ = nullptr;
  QRNEXINFO         record_;
};
