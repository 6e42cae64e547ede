// Sectors read one at a time through kept runs, over a raw image of random
// bytes with the store's descriptor seam counting reads and failing one
// sector: every sector reads as the store reads it, a run is read once, a
// write anywhere is seen by the next read, an unreadable sector fails alone
// and the sectors at the store's end read as they do without the runs.
#include "tests/tools/testmode.h"

#include "tests/store/preadfault.h"
#include "tools/sectorruns.h"

#include <vector>

namespace
{
class SectorRuns : public qrntest::ToolTest
{
protected:
  // The sector as the store reads it, the seam left as it is.
  std::vector<BYTE> plain(ULN64 lsn)
  {
    std::vector<BYTE> b(512);

    EXPECT_EQ(qrntReadLsn(store_, lsn, 1, b.data()), rc_ok) << lsn;
    return b;
  }
};

TEST_F(SectorRuns, ReadAsTheStoreReads)
{
  constexpr ULN64 kSectors = 100;     // the last run is cut by the store's end
  QrnSectorRuns   runs;
  BYTE            got[512];

  openImage(kSectors);
  qrntest::PreadFault io;

  for (ULN64 lsn = 0; lsn < kSectors; lsn++)
  {
    ASSERT_EQ(runs.read(store_, lsn, got), rc_ok) << lsn;
    ASSERT_EQ(0, memcmp(got, plain(lsn).data(), 512)) << lsn;
  }
  EXPECT_EQ(qrntest::PreadFault::reads, 4u + kSectors) << "4 runs of 32, and the plain reads beside them";
  ULONG before = qrntest::PreadFault::reads;

  ASSERT_EQ(runs.read(store_, 5, got), rc_ok);
  EXPECT_EQ(qrntest::PreadFault::reads, before) << "a kept run is not read again";
  EXPECT_NE(runs.read(store_, kSectors, got), rc_ok) << "past the end, as a plain read";
  EXPECT_EQ(runs.at(store_, kSectors), nullptr) << "past the end nothing is kept";
  for (ULN64 lsn : {0ULL, 31ULL, 32ULL, 99ULL})
  {
    const BYTE *kept = runs.at(store_, lsn);

    ASSERT_NE(kept, nullptr) << lsn;
    EXPECT_EQ(0, memcmp(kept, plain(lsn).data(), 512)) << lsn;
  }

  // A write through the store, to another sector even, drops every run.
  std::vector<BYTE> changed = plain(7);

  changed[0] ^= 0xFF;
  ASSERT_EQ(qrntSetReadOnly(store_, FALSE, FALSE), rc_ok);
  ASSERT_EQ(qrntWriteLsn(store_, 7, 1, changed.data()), rc_ok);
  ASSERT_EQ(runs.read(store_, 7, got), rc_ok);
  EXPECT_EQ(0, memcmp(got, changed.data(), 512));

  // An unreadable sector: its neighbours in the run still read.
  runs.forget();
  qrntest::PreadFault::badByte = 40 * 512;
  ASSERT_EQ(runs.read(store_, 41, got), rc_ok);
  EXPECT_EQ(0, memcmp(got, plain(41).data(), 512));
  EXPECT_NE(runs.read(store_, 40, got), rc_ok);
  EXPECT_EQ(runs.at(store_, 40), nullptr) << "a run that cannot be read whole is not kept";
  qrntest::PreadFault::badByte = -1;
  ASSERT_EQ(runs.read(store_, 40, got), rc_ok) << "a failed run is not kept";
}
}
