// A JFS image as the default store with JFS mode set up on it, as the
// module tests that call the mode's functions directly need it.
#pragma once

#include "fs/jfs/jfs_mode.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

#include <gtest/gtest.h>

#include <string>

namespace jfsimg
{
// Store 1 bound to img (read-only where asked), its first sector the
// anchor's boot record, and the mode's Init run quietly.
inline void openMode(const std::string &img, bool readOnly)
{
  static BYTE boot[512];

  ASSERT_EQ(qrntest::openImageStore(img, TRUE), rc_ok);
  if (readOnly)
  {
    ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
  }
  ASSERT_EQ(qrntReadLsn(1, 0, 1, boot), rc_ok);
  qrna->boot = boot;
  qrntest::PrintCapture quiet;

  ASSERT_EQ(qrnJfsInit("JFS"), rc_ok);
}
}
