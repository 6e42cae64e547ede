// ReiserFS allocation in process: every block's answer against the bitmap
// the test decodes itself from the image, across two bitmap groups.
#include "fs/reiser/rsr_mode.h"
#include "store/anchor.h"
#include "tests/fs/volumes.h"
#include "tests/identify/identutil.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

#include <vector>

namespace
{
TEST(ReiserBitmap, AllocatedFollowsTheBitmapBlocks)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("r.img");

  fsvol::tool("truncate -s 200M " + fsvol::shellQuote(img));
  fsvol::tool("mkreiserfs -f -f -q " + fsvol::shellQuote(img));
  // Block 32768 starts the second group: it holds that group's bitmap.
  std::vector<BYTE> bitmap(2 * 4096);

  fsvol::readAt(img, 65536 + 4096, bitmap.data(), 4096);
  fsvol::readAt(img, 32768ULL * 4096, bitmap.data() + 4096, 4096);

  qrnid::resetStores();
  ASSERT_EQ(qrnid::openImage(img), rc_ok);
  {
    qrntest::PrintCapture out;
    ASSERT_EQ(qrnRsrInit("REISER"), rc_ok) << out.text();
  }
  ASSERT_EQ(rsr->blocks, 51200u);
  ASSERT_EQ(rsr->sectsPerBlock, 8u);
  ULONG mismatches = 0;
  ULONG used       = 0;

  for (ULN64 b = 0; b < rsr->blocks; b++)
  {
    ULONG expect = (bitmap[b / 8] >> (b % 8)) & 1;
    ULONG got    = qrnRsrAllocated(b * 8 + (b % 8), 0, nullptr, nullptr);

    used += expect;
    if (got != expect)
    {
      EXPECT_LT(mismatches++, 5u) << "block " << b << " answered " << got;
    }
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_GT(used, 2u);                                  // both groups' bitmap blocks at least
  EXPECT_EQ(qrnRsrAllocated(rsr->sectors, 0, nullptr, nullptr), 1u);   // past the volume: in use
  EXPECT_EQ(qrnRsrClose(0, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(qrnRsrAllocated(0, 0, nullptr, nullptr), (ULONG)rc_psn_limit);
  qrntest::closeStoresAndMappings();
}
}
