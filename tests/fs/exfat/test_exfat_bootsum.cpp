// The boot-region checksum against what mkfs.exfat stored and fsck.exfat
// checks, its fixed vector and skipped bytes, and the resync of the
// regions in both directions.
#include "fs/exfat/exfat_bootsum.h"

#include "fs/exfat/exfat_layout.h"
#include "tests/fs/exfat/efimage.h"
#include "tests/support/capture.h"

namespace
{
using fsimg::Image;
using fsimg::bytesAt;
using fsimg::shellQuote;

// The fixture lends the store a boot buffer of its own and takes it back after each test. The
// tests sum a region in memory, or patch an image file on disk, run the resync through the opened
// store and read the file again by path.
class EfatBootSum : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    saved_     = qrna->boot;
    qrna->boot = boot_.data();
  }
  // The pointer has to go back before the fixture's vector is destroyed, or the store would keep
  // the address of freed memory.
  void TearDown() override { qrna->boot = saved_; }

  static std::vector<BYTE> region(const std::string &path, ULONG at)
  {
    // The offset is in sectors of the image's own size, so the same call works on 512-byte and
    // 4096-byte volumes. The result includes the checksum sector, sector 11 of the region.
    ULONG bps = efimg::sectorSize(path);

    return bytesAt(path, (ULN64)at * bps, QRNEX_REGION * bps);
  }
  static std::string fsck(const std::string &path)
  {
    return fsimg::tool("fsck.exfat -n " + shellQuote(path), false);
  }

  std::vector<BYTE> boot_ = std::vector<BYTE>(128 * 512);
  BYTE             *saved_ = nullptr;
};

TEST_F(EfatBootSum, EqualsTheStoredChecksum)
{
  qrntest::TempDir tmp;
  std::string      loop = tmp.file("loop4k.img");

  efimg::LoopVolume made(loop);
  for (const std::string &path : {fsimg::fixture("ex4K.img"), fsimg::fixture("ex32K.img"), fsimg::fixture("ex1M.img"), loop})
  {
    SCOPED_TRACE(path);
    for (ULONG at : {0u, QRNEX_SPARE})
    {
      std::vector<BYTE> r = region(path, at);

      // A stored checksum of 0 is the answer for a region without a valid one, so it is ruled out
      // before the comparison.
      EXPECT_NE(qrnEfatStoredChecksum(r.data(), (ULONG)r.size()), 0u);
      EXPECT_EQ(qrnEfatBootCheckSum(r.data(), (ULONG)r.size()), qrnEfatStoredChecksum(r.data(), (ULONG)r.size()));
    }
  }
  // This proves that the loop volume really covered a sector size other than 512.
  EXPECT_EQ(efimg::sectorSize(loop), 4096);
}

TEST_F(EfatBootSum, VectorAndSkippedBytes)
{
  std::vector<BYTE> r(QRNEX_REGION * 512, 0);

  EXPECT_EQ(qrnEfatBootCheckSum(r.data(), (ULONG)r.size()), 0u);
  r[0] = 1;
  // The sum is rotated right by one bit before each byte is added. After byte 0 there remain 11 *
  // 512 - 1 - 3 = 5628 counted bytes, and 5628 mod 32 is 28, so the 1 ends up rotated right by 28,
  // which is 0x10.
  EXPECT_EQ(qrnEfatBootCheckSum(r.data(), (ULONG)r.size()), 0x00000010u);

  std::vector<BYTE> real = region(fsimg::fixture("ex4K.img"), 0);
  ULONG             sum  = qrnEfatBootCheckSum(real.data(), (ULONG)real.size());

  // Bytes 106 and 107 are the volume flags and 112 the percentage in use. They change while a
  // volume is in use, so the exFAT checksum leaves them out.
  for (size_t at : {106u, 107u, 112u})
  {
    std::vector<BYTE> x = real;

    x[at] ^= 0x02;
    EXPECT_EQ(qrnEfatBootCheckSum(x.data(), (ULONG)x.size()), sum) << at;
  }
  // The neighbour of a skipped byte, a byte of the serial number, one in sector 5 and the very
  // last covered byte, at offset 5631.
  for (size_t at : {113u, 100u, 5 * 512u + 7, 10 * 512u + 511})
  {
    std::vector<BYTE> x = real;

    x[at] ^= 0x02;
    EXPECT_NE(qrnEfatBootCheckSum(x.data(), (ULONG)x.size()), sum) << at;
  }
  // The checksum sector itself is not covered.
  std::vector<BYTE> x = real;
  // Only the second 32-bit copy of the checksum changes. The copies then disagree, which makes the
  // stored checksum 0, as does a region too short to hold sector 11.
  x[11 * 512 + 4] ^= 1;
  EXPECT_EQ(qrnEfatBootCheckSum(x.data(), (ULONG)x.size()), sum);
  EXPECT_EQ(qrnEfatStoredChecksum(x.data(), (ULONG)x.size()), 0u);
  EXPECT_EQ(qrnEfatStoredChecksum(real.data(), 11 * 512), 0u);
}

TEST_F(EfatBootSum, SyncRepairsEitherRegion)
{
  Image img("ex4K.img");

  fsimg::patch(img.path(), 100, {0x12, 0x34, 0x56, 0x78});
  // fsck must complain first, otherwise its success after the resync would prove nothing.
  EXPECT_NE(fsck(img.path()).find("checksum of boot region is not correct"), std::string::npos) << fsck(img.path());
  EXPECT_EQ(qrnEfatCrcSyncBootAreas(0, 0), rc_ok);
  img.close();
  EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(img.path())).exitCode, 0) << fsck(img.path());
  EXPECT_EQ(region(img.path(), 0), region(img.path(), QRNEX_SPARE));
  // The patched serial number survives, so the primary was the source and the spare was
  // overwritten, not the reverse.
  EXPECT_EQ(bytesAt(img.path(), 100, 4), (std::vector<BYTE>{0x12, 0x34, 0x56, 0x78}));

  // A damaged primary region comes back from the spare.
  fsimg::patch(img.path(), 3 * 512 + 17, {0x99});
  fsimg::patch(img.path(), 100, {0, 0, 0, 0});
  img.reopen();
  // Now the spare is the source. It holds the serial number from the first resync, so both the
  // byte in sector 3 and the zeroed serial number are replaced.
  EXPECT_EQ(qrnEfatCrcSyncBootAreas(QRNEX_SPARE, 1), rc_ok);
  img.close();
  EXPECT_EQ(region(img.path(), 0), region(img.path(), QRNEX_SPARE));
  EXPECT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(img.path())).exitCode, 0);
}

TEST_F(EfatBootSum, SpareOnlyLeavesThePrimaryAlone)
{
  Image img("ex32K.img");

  fsimg::patch(img.path(), 100, {0x12, 0x34, 0x56, 0x78});
  std::vector<BYTE> primary = region(img.path(), 0);

  // With mode 2 the primary keeps even its outdated checksum, while the spare gets one that
  // matches its contents.
  EXPECT_EQ(qrnEfatCrcSyncBootAreas(0, 2), rc_ok);
  img.close();
  EXPECT_EQ(region(img.path(), 0), primary);
  std::vector<BYTE> spare = region(img.path(), QRNEX_SPARE);
  EXPECT_EQ(qrnEfatStoredChecksum(spare.data(), (ULONG)spare.size()),
            qrnEfatBootCheckSum(spare.data(), (ULONG)spare.size()));
}

TEST_F(EfatBootSum, RefusalsWriteNothing)
{
  struct Case
  {
    const char *name;
    bool        readOnly;
    BYTE        shift;
    ULONG       rc;
    const char *said;
  } cases[] = {
    {"sector_shift_13", false, 13, rc_invalid_data,
     "exFAT boot region, sector shift 13, at sector 0x0: the boot region's sector size is not the disk's\n"},
    {"sector_shift_of_another_size", false, 12, rc_invalid_data,
     "exFAT boot region, sector shift 12, at sector 0x0: the boot region's sector size is not the disk's\n"},
    {"read_only_store", true, 9, RC_READ_ONLY_OBJECT, ""},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    Image img("ex4K.img");

    // Byte 108 is the sector size as a power of two. 13 means 8192 and 12 means 4096, neither of
    // them this disk's 512; 9 means 512, so in that case only the read-only store can cause the
    // refusal.
    fsimg::patch(img.path(), 108, {c.shift});
    // The hash is taken after the patch, so a difference at the end can only come from the resync.
    std::string sum = fsimg::sha256(img.path());

    img.reopen(c.readOnly);
    qrntest::PrintCapture out;

    EXPECT_EQ(qrnEfatCrcSyncBootAreas(0, 0), c.rc);
    EXPECT_EQ(out.text(), c.said);
    img.close();
    EXPECT_EQ(fsimg::sha256(img.path()), sum);
  }
}

TEST_F(EfatBootSum, FixbootFromScratchIsRefused)
{
  qrntest::PrintCapture out;

  EXPECT_EQ(qrnEfatMkBootRec(0, 0), rc_no_change);
  EXPECT_EQ(out.text(), "\nFixboot by creating from scratch is NOT IMPLEMENTED for EFAT yet.\n");
}
}
