// Linux block devices: loop devices over image files this test makes, with
// 512- and 4096-byte logical sectors, opened as a disk and as a volume;
// sizes and sector sizes compared with what blockdev reports, sectors with
// what dd reads.  Every loop device is detached again, also on failure.
#include "store/devaccess.h"

#include "lib/print.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/support/loopdev.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using qrntest::run;
using qrntest::shellQuote;

std::string trimmed(std::string s)
{
  while (!s.empty() && ((s.back() == '\n') || (s.back() == ' ')))
  {
    s.pop_back();
  }
  return s;
}

using qrntest::LoopDevice;

ULN64 blockdevValue(const std::string &option, const std::string &dev)
{
  auto r = run("blockdev " + option + " " + shellQuote(dev));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return std::stoull(trimmed(r.output));
}

class BlockDev : public ::testing::TestWithParam<int>
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(qrntest::batchStores(), rc_ok);
    img = tmp.file("loop.img");
    ASSERT_EQ(run("truncate -s 24M " + shellQuote(img)).exitCode, 0);
    // a pattern to read back: every 4 KiB block starts with its number
    ASSERT_EQ(run("for i in 0 1 2 3 100 256 5000 6143; do printf 'block %05d' $i | dd of=" + shellQuote(img) +
                  " bs=4096 seek=$i conv=notrunc status=none; done").exitCode, 0);
  }
  void TearDown() override
  {
    qrntest::closeStoresAndMappings();
    qrna->batch   = 0;
    qrna->geoCalc = 1;
  }

  void expectSameAsDd(ULONG store, const std::string &dev, ULN64 lsn, ULONG count, ULONG bps)
  {
    std::vector<BYTE> buf((size_t)count * bps);
    ASSERT_EQ(qrntReadLsn(store, lsn, count, buf.data()), rc_ok);
    std::string out = tmp.file("read.bin");
    FILE       *f   = fopen(out.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(buf.data(), 1, buf.size(), f);
    fclose(f);
    auto r = run("dd if=" + shellQuote(dev) + " bs=" + std::to_string(bps) + " skip=" + std::to_string(lsn) +
                 " count=" + std::to_string(count) + " status=none | cmp - " + shellQuote(out));
    EXPECT_EQ(r.exitCode, 0) << "LSN " << lsn << ": " << r.output;
  }

  qrntest::TempDir tmp;
  std::string      img;
};

TEST_P(BlockDev, DiskOpenMatchesTheKernelsAnswers)
{
  LoopDevice loop(img, "--sector-size " + std::to_string(GetParam()));
  ASSERT_FALSE(loop.path().empty()) << "losetup could not attach " << img;
  ULN64 bytes = blockdevValue("--getsize64", loop.path());
  ULN64 ss    = blockdevValue("--getss", loop.path());
  ASSERT_EQ(ss, (ULN64)GetParam());

  ASSERT_EQ(qrnAddMediaMapping('p', 0, 0, loop.path().c_str(), NULL, FALSE), rc_ok);
  ASSERT_EQ(qrntOpenDisk(1, 1, FALSE, FALSE), rc_ok);
  EXPECT_EQ(sti[1].Type, QRNST_PHYSDISK);
  EXPECT_EQ(qrntGetSectorSize(1), ss);
  EXPECT_EQ(sti[1].Sectors, bytes / ss);
  // loop devices give no geometry: a made-up one that still covers the disk
  EXPECT_NE(sti[1].GeoHeads, 0u);
  EXPECT_NE(sti[1].GeoSecs, 0u);
  EXPECT_EQ(sti[1].Fsi.mbrRc, rc_ok);

  (void)qrntLogicalLimits(1, 0, sti[1].Sectors - 1);
  ULONG per = 4096 / (ULONG)ss;
  for (ULN64 block : {0ULL, 100ULL, 6143ULL})
  {
    expectSameAsDd(1, loop.path(), block * per, per, (ULONG)ss);
  }
  BYTE buf[4096];
  EXPECT_EQ(qrntReadLsn(1, sti[1].Sectors, 1, buf), rc_psn_limit);
}

TEST_P(BlockDev, PartOfADiskAsVolumeHasItsOwnSize)
{
  // a loop device over 8 MiB from 1 MiB into the image plays a partition
  // device: the disk's geometry must not become its size
  LoopDevice part(img, "-o 1048576 --sizelimit 8388608 --sector-size " + std::to_string(GetParam()));
  ASSERT_FALSE(part.path().empty());
  ULN64 bytes = blockdevValue("--getsize64", part.path());
  ULN64 ss    = blockdevValue("--getss", part.path());
  ASSERT_EQ(bytes, 8388608u);

  char fs[32] = "";
  ASSERT_EQ(qrntOpenVolume(1, part.path().c_str(), fs, FALSE), rc_ok);
  EXPECT_EQ(sti[1].Type, QRNST_DEVICE);
  EXPECT_EQ(qrntGetSectorSize(1), ss);
  EXPECT_EQ(sti[1].Sectors, bytes / ss);
  EXPECT_EQ(sti[1].FinalPsn, bytes / ss - 1);
  expectSameAsDd(1, part.path(), 0, 4096 / (ULONG)ss, (ULONG)ss);
  BYTE buf[4096];
  EXPECT_EQ(qrntReadLsn(1, bytes / ss, 1, buf), rc_psn_limit);
}

INSTANTIATE_TEST_SUITE_P(SectorSizes, BlockDev, ::testing::Values(512, 4096));
}
