// An IMZ image opened as a store: sector reads through the index and the
// unit cache against the bytes of the disk it was made from.
#include "tests/image/image_e2e.h"

#include "image/imgcmd.h"
#include "image/imzcache.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/support/stores.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <unistd.h>
#include <vector>

class ImzStore : public imgtest::ImageDir
{
protected:
  void SetUp() override
  {
    ImageDir::SetUp();
    OvScreenState(1);
    qrnImageInit();
    qrntInitStoreInfo();
    qrna->batch = 1;
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
  }
  void TearDown() override
  {
    qrntest::closeStoresAndMappings();
    qrna->batch = 0;
    OvScreenState(0);
  }

  void open(const std::string &name)
  {
    ULONG files = 0;

    ASSERT_EQ(qrntOpenImageFile(1, file(name).c_str(), FALSE, FALSE, FALSE, &files), rc_ok);
    ASSERT_EQ(sti[1].Type, QRNST_IMZFILE);
  }
};

// Small units (8 KiB), so that random reads miss the nine slots often.
TEST_F(ImzStore, RandomReadsEqualTheSource)
{
  auto r = quarn("attach -i:disk1.raw#disk 1#image small -z -b:16");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  open("small.imz");

  int                fd = ::open(file("disk1.raw").c_str(), O_RDONLY);
  std::mt19937       gen(46);
  BYTE               got[512];
  BYTE               want[512];
  int                differ = 0;

  ASSERT_GE(fd, 0);
  for (int i = 0; i < 100000; i++)
  {
    ULN64 lsn = gen() % imgtest::kDiskSectors;

    ASSERT_EQ(qrntReadLsn(1, lsn, 1, got), rc_ok) << "lsn " << lsn;
    ASSERT_EQ(pread(fd, want, 512, (off_t)(lsn * 512)), 512);
    differ += (memcmp(got, want, 512) != 0);
  }
  close(fd);
  EXPECT_EQ(differ, 0);

  void *root = sti[1].ImageInfo;
  EXPECT_EQ(qrnImzReadSector(imgtest::kDiskSectors - 1, 512, root, got), rc_ok);
  EXPECT_EQ(qrnImzReadSector(imgtest::kDiskSectors, 512, root, got), rc_psn_limit);
  EXPECT_EQ(qrnImzReadSector(0, 4096, root, got), rc_invalid_data);
}

// Sequential reads expand the next units on threads of their own while the
// read goes on: runs that cross units and the files of a split set, read
// in pieces of several sizes with jumps back to earlier units (as a file
// walk goes back to its metadata), come back equal to the source, also in
// an image whose 16 KiB units vary between compressed and repeated bytes.
TEST_F(ImzStore, SequentialReadsAcrossUnitsAndFilesEqualTheSource)
{
  ASSERT_EQ(sh("dd if=/dev/zero of=disk1.raw bs=512 count=16 seek=40000 conv=notrunc 2>/dev/null").exitCode, 0);
  auto r = quarn("attach -i:disk1.raw#disk 1#image seq -z -b:32 -m:1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_GT(imgtest::fileSize(file("seq.002")), 0u) << r.output;
  open("seq.imz");

  int               fd = ::open(file("disk1.raw").c_str(), O_RDONLY);
  std::vector<BYTE> got(200 * 512), want(200 * 512);
  std::mt19937      gen(47);
  ULN64             lsn    = 0;
  int               differ = 0;

  ASSERT_GE(fd, 0);
  while (lsn < imgtest::kDiskSectors)
  {
    ULONG n = (ULONG)std::min<ULN64>(1 + gen() % 200, imgtest::kDiskSectors - lsn);

    ASSERT_EQ(qrntReadLsn(1, lsn, n, got.data()), rc_ok) << "lsn " << lsn;
    ASSERT_EQ(pread(fd, want.data(), (size_t)n * 512, (off_t)(lsn * 512)), (ssize_t)n * 512);
    differ += (memcmp(got.data(), want.data(), (size_t)n * 512) != 0);
    if (gen() % 8 == 0)
    {
      ULN64 back = gen() % (lsn + 1);

      ASSERT_EQ(qrntReadLsn(1, back, 1, got.data()), rc_ok) << "lsn " << back;
      ASSERT_EQ(pread(fd, want.data(), 512, (off_t)(back * 512)), 512);
      differ += (memcmp(got.data(), want.data(), 512) != 0);
    }
    lsn += n;
  }
  close(fd);
  EXPECT_EQ(differ, 0);
}

// A walk over a volume's metadata goes back to the same few hundred units:
// once read they answer from the cache, shown by emptying the image file
// under the open store.  A unit never read needs the file and now fails.
TEST_F(ImzStore, UnitsAWalkTouchedStayCached)
{
  auto r = quarn("attach -i:disk1.raw#disk 1#image small -z -b:16");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  open("small.imz");

  constexpr ULONG kUnitSecs = 16;
  constexpr ULONG kTouched  = 300;
  constexpr ULONG kStride   = 13;                       // units apart
  static_assert(kTouched * kStride * kUnitSecs < imgtest::kDiskSectors);
  int               fd = ::open(file("disk1.raw").c_str(), O_RDONLY);
  std::vector<BYTE> first(kTouched * 512);
  BYTE              got[512];
  BYTE              want[512];

  ASSERT_GE(fd, 0);
  for (ULONG u = 0; u < kTouched; u++)
  {
    ASSERT_EQ(qrntReadLsn(1, (ULN64)u * kStride * kUnitSecs + 3, 1, first.data() + u * 512), rc_ok) << "unit " << u;
  }
  ASSERT_EQ(truncate(file("small.imz").c_str(), 0), 0);
  for (int pass = 0; pass < 3; pass++)
  {
    for (ULONG u = 0; u < kTouched; u++)
    {
      ULN64 lsn = (ULN64)u * kStride * kUnitSecs + (ULN64)(u + pass) % kUnitSecs;

      ASSERT_EQ(qrntReadLsn(1, lsn, 1, got), rc_ok) << "pass " << pass << " unit " << u;
      ASSERT_EQ(pread(fd, want, 512, (off_t)(lsn * 512)), 512);
      ASSERT_EQ(memcmp(got, want, 512), 0) << "lsn " << lsn;
    }
  }

  // the first untouched unit whose sectors are not one byte repeated (a
  // run answers without the file)
  std::vector<BYTE> unit(kUnitSecs * 512);
  ULN64             untouched = 0;

  for (ULONG u = 1; (untouched == 0) && ((u + 1) * kUnitSecs <= imgtest::kDiskSectors); u++)
  {
    ASSERT_EQ(pread(fd, unit.data(), unit.size(), (off_t)u * kUnitSecs * 512), (ssize_t)unit.size());
    bool run = std::all_of(unit.begin(), unit.end(), [&](BYTE b) { return b == unit[0]; });

    untouched = ((u % kStride != 0) && !run) ? (ULN64)u * kUnitSecs : 0;
  }
  close(fd);
  ASSERT_NE(untouched, 0u);
  EXPECT_NE(qrntReadLsn(1, untouched, 1, got), rc_ok) << "lsn " << untouched;
}

// Units stored as a run of one byte or as unused space answer without the
// file: a smart image reads zeros where the disk's free space was.
TEST_F(ImzStore, RunsAndSmartUnitsReadWithoutTheFile)
{
  ASSERT_EQ(sh("dd if=/dev/zero bs=512 count=2048 seek=51712 conv=notrunc status=none | true; "
               "head -c $((2048*512)) /dev/zero | tr '\\0' '\\345' | "
               "dd of=disk1.raw bs=512 seek=36864 conv=notrunc status=none").exitCode, 0);
  auto r = quarn("attach -i:disk1.raw#disk 1#image smart -S");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  open("smart.imz");

  BYTE buf[512];
  ASSERT_EQ(qrntReadLsn(1, 36864 + 5, 1, buf), rc_ok);
  EXPECT_EQ(std::string((char *)buf, 512), std::string(512, '\xE5'));
  ASSERT_EQ(qrntReadLsn(1, 60000, 1, buf), rc_ok);
  EXPECT_EQ(std::string((char *)buf, 512), std::string(512, '\0'));
}

// A read of several units stops at a damaged one as reading its sectors
// one by one does: the units before come back, the damaged unit and all
// after it keep the fill, and the error is the one a read of its sector
// alone gives.  Reads of the
// damaged unit's sectors alone fail each time (nothing half-expanded stays
// cached), while the units around it read fine.
TEST_F(ImzStore, MultiUnitReadStopsAtADamagedUnit)
{
  auto r = quarn("attach -i:disk1.raw#disk 1#image dmg -z -b:16");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  constexpr ULONG kUnitSecs = 16;
  std::string     imz       = read("dmg.imz");
  imgtest::Stream s         = imgtest::walk(imz);
  size_t          bad       = 0;

  for (size_t k = 1; (bad == 0) && (k + 1 < s.blocks.size()); k++)
  {
    bad = ((s.blocks[k - 1].code == 0x001C) && (s.blocks[k].code == 0x001C) && (s.blocks[k + 1].code == 0x001C))
            ? k : 0;
  }
  ASSERT_NE(bad, 0u) << "three compressed units in a row";
  imz[s.blocks[bad].dataAt + s.blocks[bad].length / 2] ^= 0x10;
  ASSERT_EQ(sh("rm -f dmg.xmz").exitCode, 0);
  {
    std::ofstream out(file("dmg.imz"), std::ios::binary | std::ios::trunc);
    out << imz;
  }
  open("dmg.imz");

  int               fd    = ::open(file("disk1.raw").c_str(), O_RDONLY);
  ULN64             first = (ULN64)(bad - 1) * kUnitSecs;
  std::vector<BYTE> want(3 * kUnitSecs * 512);
  std::vector<BYTE> fill(kUnitSecs * 512, QRNT_FILL_BYTE);
  BYTE              one[512];

  ASSERT_GE(fd, 0);
  ASSERT_EQ(pread(fd, want.data(), want.size(), (off_t)(first * 512)), (ssize_t)want.size());
  close(fd);
  ULONG damage = qrntReadLsn(1, first + kUnitSecs, 1, one);

  ASSERT_NE(damage, rc_ok);
  struct Case
  {
    const char *what;
    ULN64       lsn;          // first sector read
    ULONG       count;
    ULONG       good;         // sectors that come back before the damage
  } cases[] = {
    {"from the unit before",       first,                 3 * kUnitSecs, kUnitSecs},
    {"from inside the unit before", first + 5,            2 * kUnitSecs, kUnitSecs - 5},
    {"from the damaged unit",      first + kUnitSecs,     2 * kUnitSecs, 0},
    {"from inside the damaged one", first + kUnitSecs + 9, kUnitSecs,    0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> got(c.count * 512, 0);

    EXPECT_EQ(qrntReadLsn(1, c.lsn, c.count, got.data()), damage);
    EXPECT_EQ(memcmp(got.data(), want.data() + (c.lsn - first) * 512, (size_t)c.good * 512), 0);
    EXPECT_TRUE(std::all_of(got.begin() + c.good * 512, got.end(), [](BYTE b) { return b == QRNT_FILL_BYTE; }));
  }
  for (ULONG i = 0; i < 3 * kUnitSecs; i++)
  {
    bool damaged = (i >= kUnitSecs) && (i < 2 * kUnitSecs);

    ASSERT_EQ(qrntReadLsn(1, first + i, 1, one), damaged ? damage : rc_ok) << "sector " << i;
    EXPECT_EQ(memcmp(one, damaged ? fill.data() : want.data() + (size_t)i * 512, 512), 0) << "sector " << i;
  }
}
