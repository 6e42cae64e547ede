// A fixture for tests that give the partition layer a disk model of their
// own: the disk and partition tables, the default store's filesystem info
// and the number radix are the test's, and are put back when it ends.
#pragma once

#include "lib/optvalue.h"
#include "partition/diskinfo.h"
#include "store/store.h"
#include "tests/support/withcommand.h"

#include <gtest/gtest.h>

class DiskModelTest : public testing::Test
{
protected:
  // The model in use, counted in entries; the store's info is saved first.
  void useModel(QRNDISKINFO *disks, ULONG diskCount, QRNPARTINFO *parts, ULONG partCount)
  {
    qrnDiskInfo = disks;
    qrnDisks    = diskCount;
    qrnPartInfo = parts;
    qrnNrPart   = partCount;
    fsi_        = sti[qrntGetDefaultStore()].Fsi;
    radix_      = OvGetNumberRadix();
    OvSetNumberRadix(0);
  }

  void TearDown() override
  {
    qrnDiskInfo = nullptr;
    qrnDisks    = 0;
    qrnPartInfo = nullptr;
    qrnNrPart   = 0;
    sti[qrntGetDefaultStore()].Fsi = fsi_;
    OvSetNumberRadix(radix_);
  }

  // Runs f with cmd as the current command.
  template <typename F>
  void withCommand(const char *cmd, F f)
  {
    qrntest::withCommand(cmd, f);
  }

  QRNFSINFO fsi_   = {};
  ULONG     radix_ = 0;
};
