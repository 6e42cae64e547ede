// The FAT cache against mtools and fsck.fat: chains as mshowfat shows them,
// the widening of special values, writes that touch only their entries in
// both copies, bad-mark reset, copy CRCs, reverse lookups, the allocation
// test, FATSHOW, and what happens when a load or a write-back fails.
#include "fs/fat/fat_cache.h"

#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_window.h"
#include "lib/abort.h"
#include "store/sizefmt.h"
#include "tests/fs/fsimage.h"
#include "tests/support/capture.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <vector>

namespace
{
using fsimg::Image;
using fsimg::bytesAt;
using fsimg::patch;
using fsimg::shellQuote;

// The two plain functions below are what SetUp puts into qrntIo, and they forward to these. A test
// can therefore count, record or fail transfers by assigning a lambda with captures here, leaving
// qrntIo alone.
std::function<ssize_t(int, void *, size_t, off_t)>       seamRead;
std::function<ssize_t(int, const void *, size_t, off_t)> seamWrite;
ssize_t readThrough(int fd, void *b, size_t n, off_t o)        { return seamRead(fd, b, n, o); }
ssize_t writeThrough(int fd, const void *b, size_t n, off_t o) { return seamWrite(fd, b, n, o); }

class FatCache : public ::testing::Test
{
protected:
  // Both seams are globals that outlive a test, so each test starts by pointing them at the real
  // calls again. Otherwise it would inherit a lambda that refers to the dead locals of the test
  // before.
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->readAttempts = 1;
    seamRead  = ::pread;
    seamWrite = ::pwrite;
    qrntIo    = {readThrough, writeThrough};
  }
  // The test's locals are gone by now, so the real calls go back in before the record is freed.
  // Any transfer made while freeing must not reach a lambda that counts into one of those locals.
  void TearDown() override
  {
    qrntIo = {::pread, ::pwrite};
    fsimg::freeFatRecord();
  }

  static std::vector<BYTE> fatArea(const Image &img, ULN64 copy, ULONG bps)
  {
    return bytesAt(img.path(), copy * bps, (size_t)fat->FatSectors * bps);
  }
};

struct Layout
{
  const char *image;
  USHORT      bps;
};

const Layout kLayouts[] = {
  {"f12floppy.img", 512}, {"f12max.img", 512}, {"f16.img", 512}, {"f16onefat.img", 512},
  {"f16s64.img", 512},    {"f32.img", 512},    {"f32s4k.img", 4096},
};

TEST_F(FatCache, ChainsEqualWhatMshowfatPrints)
{
  for (const Layout &l : kLayouts)
  {
    SCOPED_TRACE(l.image);
    Image img(l.image, l.bps);

    fsimg::fillFatRecord(img.path());
    for (const std::string &name : fsimg::allNames(img.path()))
    {
      std::vector<ULONG> expect = fsimg::showfatChain(img.path(), name);

      SCOPED_TRACE(name);
      // The first cluster mshowfat names is where the walk through the cache starts, so an empty
      // chain has to end the test before expect[0] is used.
      ASSERT_FALSE(expect.empty());
      EXPECT_EQ(fsimg::cacheChain(expect[0]), expect);
    }
    fsimg::freeFatRecord();
  }
}

// FAT12 entry n lives in the 12 bits at byte n * 3 / 2, shifted by 4 for odd n.
void patchFat12(const std::string &path, ULN64 fatByte, ULONG n, ULONG value)
{
  // The product is taken before the halving: entry 2001 starts at byte 6003 / 2 = 3001, and its
  // neighbour 2000 at byte 3000. The two share byte 3001.
  ULN64             at = fatByte + n * 3 / 2;
  std::vector<BYTE> b  = bytesAt(path, at, 2);
  ULONG             w  = b[0] | (b[1] << 8);

  // The mask keeps the four bits that belong to the neighbour. The value must fit in 12 bits, or
  // an even entry would spill into the odd one behind it.
  w = (n & 1) ? ((w & 0x000F) | (value << 4)) : ((w & 0xF000) | value);
  patch(path, at, {(BYTE)w, (BYTE)(w >> 8)});
}

// The cases sit on both sides of the limit: a FAT16 value of 0xFFF5 comes back as it is, while
// 0xFFF6 and above gain the high bits of a 28-bit value. The FAT12 entries 2000 and 2001 try the
// same value at an even and an odd position.
TEST_F(FatCache, SpecialValuesReadWidened)
{
  struct Case
  {
    const char *image;
    ULONG       entry;
    ULONG       raw;
    ULONG       expect;
  } cases[] = {
    {"f16.img", 2000, 0xFFF7, 0x0FFFFFF7}, {"f16.img", 2001, 0xFFFF, 0x0FFFFFFF},
    {"f16.img", 2002, 0xFFF5, 0xFFF5},     {"f16.img", 2003, 0xFFF6, 0x0FFFFFF6},
    {"f12floppy.img", 2000, 0xFF7, 0x0FFFFFF7}, {"f12floppy.img", 2001, 0xFF7, 0x0FFFFFF7},
    {"f12floppy.img", 2002, 0xFF5, 0xFF5},      {"f12floppy.img", 2003, 0xFFF, 0x0FFFFFFF},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.image) + " entry " + std::to_string(c.entry));
    Image img(c.image);

    // The record comes first because the patch needs its FatBits and Fat1. The patch goes to the
    // file behind the cache's back, so it has to be there before the lookup loads that range.
    fsimg::fillFatRecord(img.path());
    if (fat->FatBits == 16)
    {
      patch(img.path(), fat->Fat1 * 512 + c.entry * 2, {(BYTE)c.raw, (BYTE)(c.raw >> 8)});
    }
    else
    {
      patchFat12(img.path(), fat->Fat1 * 512, c.entry, c.raw);
    }
    EXPECT_EQ(qrnFatValue(c.entry), c.expect);
    fsimg::freeFatRecord();
  }

  // Entries 0 and 1 of FAT12 are widened whatever their value.
  Image img("f12floppy.img");

  fsimg::fillFatRecord(img.path());
  // Unpacked, the three bytes give 0xFF8 for entry 0 (F8 and the low half of the first FF) and
  // 0xFFF for entry 1.
  patch(img.path(), fat->Fat1 * 512, {0xF8, 0xFF, 0xFF});
  EXPECT_EQ(qrnFatValue(0), 0x0FFFFFF8u);
  EXPECT_EQ(qrnFatValue(1), 0x0FFFFFFFu);
}

TEST_F(FatCache, WalkOfTwoMillionEntriesLoadsEachWindowOnce)
{
  Image img(fsimg::fixture("f32big.img"), 512, true, true);
  ULONG loads = 0;

  fsimg::fillFatRecord(img.path());
  // 16,384 sectors of 512 bytes hold 128 four-byte entries each, which makes the 2,097,152 entries
  // expected next.
  ASSERT_EQ(fat->FatSectors, 16384u);
  ASSERT_EQ(fat->MapClust, 2097152u);
  seamRead = [&](int fd, void *b, size_t n, off_t o) { loads++; return ::pread(fd, b, n, o); };
  for (ULONG c = 0; c < fat->MapClust; c++)
  {
    (void)qrnFatValue(c);
  }
  // 2,097,152 / 4,096 gives 512 reads. A window loaded twice, or loaded in several pieces, would
  // raise the count.
  EXPECT_EQ(loads, fat->MapClust / 4096);
}

// Offsets (from 1, as cmp -l gives them) at which two files differ.
std::vector<ULN64> cmpOffsets(const std::string &a, const std::string &b)
{
  std::vector<ULN64> offsets;
  std::string        text = fsimg::tool("cmp -l " + shellQuote(a) + " " + shellQuote(b), false);
  size_t             at   = 0;

  while (at < text.size())
  {
    // Each line holds the offset and then the two differing bytes in octal. stoull skips the
    // padding in front and stops at the blank after the offset, so the bytes are ignored.
    // Identical files print nothing and give an empty list.
    offsets.push_back(std::stoull(text.substr(at)));
    at = text.find('\n', at);
    at = (at == std::string::npos) ? text.size() : at + 1;
  }
  return offsets;
}

TEST_F(FatCache, WritesChangeOnlyTheirEntriesInBothCopies)
{
  struct Case
  {
    const char         *image;
    USHORT              bps;
    std::vector<ULONG>  clusters;   // free clusters to link
  } cases[] = {
    {"f12floppy.img", 512, {1000, 1003}},   // an even entry and an odd one
    {"f12max.img", 512, {4084}},            // the last pair, packed with the value behind it
    {"f16.img", 512, {3000, 3001, 9000}},
    {"f32.img", 512, {5000, 70000}},
    {"f32s4k.img", 4096, {5000, 120000}},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.image);
    Image       img(c.image, c.bps);
    std::string before = img.file("before.img");

    ASSERT_EQ(fsimg::run("cp --sparse=always " + shellQuote(img.path()) + " " + shellQuote(before)).exitCode, 0);
    fsimg::fillFatRecord(img.path());

    std::vector<ULONG> old;
    for (ULONG cl : c.clusters)
    {
      old.push_back(qrnFatValue(cl));
      EXPECT_EQ(qrnFatSetCluster(cl, 0x0FFFFFFF), rc_ok);
      // Setting the same value again must be recognised as no change, even where the entry on disk
      // has room for only 12 or 16 of its bits.
      EXPECT_EQ(qrnFatSetCluster(cl, 0x0FFFFFFF), rc_no_change);
    }
    // The changes may sit in either window or in both: on f16.img clusters 3000 and 3001 share the
    // range from 0, while 9000 lies in the one from 8192. A clean window is passed over.
    for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
    {
      if (w->Dirty)
      {
        EXPECT_EQ(qrnFatFlushFAT(w), rc_ok);
      }
    }
    img.reopen();

    // Every changed byte belongs to a changed entry, in one copy or the other.
    double             width = fat->FatBits / 8.0;
    std::vector<ULN64> diff  = cmpOffsets(before, img.path());
    std::set<ULN64>    allowed;

    for (ULONG cl : c.clusters)
    {
      for (ULN64 copy : {fat->Fat1, fat->Fat2})
      {
        ULN64 first = copy * c.bps + (ULN64)(cl * width);

        // FAT12 rounds up to two bytes and gets one more, so cluster 1003 allows bytes 1504 to
        // 1506 of each copy. FAT16 allows two bytes and FAT32 four.
        for (ULN64 b = first; b < first + (ULN64)((fat->FatBits + 7) / 8) + ((fat->FatBits == 12) ? 1 : 0); b++)
        {
          // The set counts from 1, as the offsets from cmp do.
          allowed.insert(b + 1);
        }
      }
    }
    EXPECT_FALSE(diff.empty());
    // With every change confined to the two copies, a byte at or beyond the start of FAT2 belongs
    // to FAT2. Equal copies must then have exactly half of the changed bytes there.
    ULONG inFat2 = 0;
    for (ULN64 at : diff)
    {
      EXPECT_TRUE(allowed.count(at)) << "byte " << at - 1 << " changed";
      inFat2 += (at - 1 >= fat->Fat2 * c.bps) ? 1 : 0;
    }
    EXPECT_EQ(inFat2 * 2, diff.size());

    // Putting the old values back has to restore the image byte for byte, including the neighbours
    // that share a byte with a FAT12 entry.
    for (size_t i = 0; i < c.clusters.size(); i++)
    {
      EXPECT_EQ(qrnFatSetCluster(c.clusters[i], old[i]), rc_ok);
    }
    for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
    {
      if (w->Dirty)
      {
        EXPECT_EQ(qrnFatFlushFAT(w), rc_ok);
      }
    }
    img.close();
    EXPECT_TRUE(cmpOffsets(before, img.path()).empty());
    EXPECT_EQ(fsimg::run("fsck.fat -n " + shellQuote(img.path())).exitCode, 0);
  }
}

TEST_F(FatCache, UnchangedValueWritesNothing)
{
  Image img("f16.img");
  ULONG writes = 0;

  fsimg::fillFatRecord(img.path());
  seamWrite = [&](int fd, const void *b, size_t n, off_t o) { writes++; return ::pwrite(fd, b, n, o); };
  EXPECT_EQ(qrnFatSetCluster(3000, qrnFatValue(3000)), rc_no_change);
  // Neither window may turn dirty, or a later flush would write sectors for nothing.
  EXPECT_FALSE(fat->CacheA.Dirty || fat->CacheB.Dirty);
  EXPECT_EQ(writes, 0u);
}

TEST_F(FatCache, OneFatVolumeWritesTheSameSectorsTwice)
{
  Image              img("f16onefat.img");
  std::vector<off_t> at;

  fsimg::fillFatRecord(img.path());
  // With a single FAT the record gives both copies the same start. A flush still writes once per
  // copy, so the two writes land on the same offset.
  ASSERT_EQ(fat->Fat1, fat->Fat2);
  ASSERT_EQ(qrnFatSetCluster(3000, 0x0FFFFFFF), rc_ok);
  seamWrite = [&](int fd, const void *b, size_t n, off_t o) { at.push_back(o); return ::pwrite(fd, b, n, o); };
  ASSERT_EQ(qrnFatFlushFAT(&fat->CacheA), rc_ok);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0], at[1]);
  // Cluster 3000 lies in the first window, and the write starts where the window does, not at the
  // changed entry.
  EXPECT_EQ((ULN64)at[0], fat->Fat1 * 512);
}

TEST_F(FatCache, BadMarksAreResetInBothCopies)
{
  Image       img("f16.img");
  std::string before = img.file("before.img");
  char        size[64] = "";

  ASSERT_EQ(fsimg::run("cp " + shellQuote(img.path()) + " " + shellQuote(before)).exitCode, 0);
  fsimg::fillFatRecord(img.path());
  ASSERT_EQ(qrnFatSetCluster(5000, QRNFAT_BAD), rc_ok);
  ASSERT_EQ(qrnFatFlushFAT(fat->CacheB.Dirty ? &fat->CacheB : &fat->CacheA), rc_ok);
  for (ULN64 copy : {fat->Fat1, fat->Fat2})
  {
    // Entry 5000 is two bytes at byte 10,000 of each copy, low byte first, so the FAT16 bad mark
    // 0xFFF7 reads as F7 FF.
    EXPECT_EQ(bytesAt(img.path(), copy * 512 + 5000 * 2, 2), (std::vector<BYTE>{0xF7, 0xFF}));
  }

  qrntest::PrintCapture out;
  EXPECT_EQ(qrnFatResetBadClus(), rc_ok);
  // One cluster was marked, so the expected total is the sectors of one cluster, put into words by
  // the program's own size formatter.
  qrntrSz64Bps(size, "", fat->ClustSize, 512, "");
  EXPECT_NE(out.text().find("Scanning FAT area for clusters marked 'BAD' ...\n"), std::string::npos);
  EXPECT_NE(out.text().find("\nTotal bad sectors : " + std::string(size) + ", have been reset\n"), std::string::npos)
    << out.text();
  img.close();
  EXPECT_TRUE(cmpOffsets(before, img.path()).empty());

  // Without bad marks nothing is written.
  img.reopen();
  std::string sum = fsimg::sha256(img.path());
  out.clear();
  EXPECT_EQ(qrnFatResetBadClus(), rc_ok);
  EXPECT_NE(out.text().find("\nNo bad sectors present, no action required ...\n"), std::string::npos);
  img.close();
  EXPECT_EQ(fsimg::sha256(img.path()), sum);
}

TEST_F(FatCache, CrcOfTheCopiesComparesThem)
{
  for (const Layout &l : kLayouts)
  {
    SCOPED_TRACE(l.image);
    Image img(l.image, l.bps);

    fsimg::fillFatRecord(img.path());
    // With one FAT both sums would cover the same sectors, and the patch below could not make them
    // differ.
    if (fat->Fat1 == fat->Fat2)
    {
      continue;
    }
    // FAT1 is summed last, and it must be the copy in use once both sums are done.
    ULONG crc2 = qrnFatCalculateFatCRC(fat->Fat2);
    ULONG crc1 = qrnFatCalculateFatCRC(fat->Fat1);

    EXPECT_EQ(crc1, crc2);
    EXPECT_EQ(fat->FatInUse, fat->Fat1);

    patch(img.path(), fat->Fat2 * l.bps + 64, {0x5A});
    img.reopen();
    EXPECT_NE(qrnFatCalculateFatCRC(fat->Fat2), qrnFatCalculateFatCRC(fat->Fat1));
    fsimg::freeFatRecord();
  }
}

// The open draws its map from the values its CRC pass of FAT1 read: they
// must be the values the windows give, and value runs come from them only
// while they are held.
TEST_F(FatCache, CrcPassKeepsTheValuesTheMapReads)
{
  for (const Layout &l : kLayouts)
  {
    SCOPED_TRACE(l.image);
    Image img(l.image, l.bps);

    fsimg::fillFatRecord(img.path());
    // The filler makes an entry that the pass left out show up in the comparison with the windows.
    std::vector<ULONG> keep(fat->MapClust, 0xDEADBEEF);
    BOOL               whole = FALSE;
    ULONG              crc   = qrnFatCalculateFatCRC(fat->Fat1, keep.data(), &whole);

    EXPECT_TRUE(whole);
    // Keeping the values must not alter the sum.
    EXPECT_EQ(crc, qrnFatCalculateFatCRC(fat->Fat1));
    for (ULONG cl = 0; cl < fat->MapClust; cl++)
    {
      ASSERT_EQ(keep[cl], qrnFatValue(cl)) << "cluster " << cl;
    }
    ULONG have = 0;

    qrnFatHoldValues(keep.data(), fat->MapClust);
    EXPECT_EQ(qrnFatValueRun(fat->MapClust - 1, &have), &keep[fat->MapClust - 1]);
    EXPECT_EQ(have, 1u);
    EXPECT_EQ(qrnFatValueRun(2, &have), &keep[2]);
    // A run ends with its window or with the map, whichever comes first. From cluster 2 that is
    // QRNFAT_WINDOW - 2 values, or all the rest on a small volume; from the last cluster it was
    // one.
    EXPECT_EQ(have, std::min(QRNFAT_WINDOW - 2, fat->MapClust - 2));
    // The hold has to end before keep goes out of scope, since runs point straight into it. After
    // this the same question must be answered from elsewhere.
    qrnFatHoldValues(nullptr, 0);
    EXPECT_NE(qrnFatValueRun(2, &have), &keep[2]);
    fsimg::freeFatRecord();
  }
}

TEST_F(FatCache, FindReferenceGivesThePredecessor)
{
  Image img("f16.img");

  fsimg::fillFatRecord(img.path());
  std::vector<ULONG> chain = fsimg::showfatChain(img.path(), "::/FRAGMENT.BIN");

  ASSERT_GE(chain.size(), 5u);
  // Nothing links to the first cluster of a file, which is reported as 0, a number no data cluster
  // has.
  EXPECT_EQ(qrnFatFindReference(chain[0]), 0u);
  for (size_t i = 1; i < chain.size(); i++)
  {
    EXPECT_EQ(qrnFatFindReference(chain[i]), chain[i - 1]);
  }
}

TEST_F(FatCache, AllocatedFollowsTheChains)
{
  Image           img("f16.img");
  std::set<ULONG> used;

  fsimg::fillFatRecord(img.path());
  for (const std::string &name : fsimg::allNames(img.path()))
  {
    for (ULONG c : fsimg::showfatChain(img.path(), name))
    {
      used.insert(c);
    }
  }
  for (ULONG sn = 0; sn < fat->Sectors; sn++)
  {
    // Everything before cluster 2 counts as allocated. Behind it, with 4 sectors to a cluster,
    // sector ClTwo + 9 would belong to cluster 9 / 4 + 2 = 4. Sectors of a cluster that no file
    // uses must give 0.
    ULONG expect = (sn < fat->ClTwo) || used.count((ULONG)((sn - fat->ClTwo) / fat->ClustSize + 2)) ? 1 : 0;

    ASSERT_EQ(qrnFatAllocated(sn, 0, nullptr, nullptr), expect) << "sector " << sn;
  }
  EXPECT_EQ(qrnFatAllocated(fat->Sectors, 0, nullptr, nullptr), rc_psn_limit);

  // The memo must not answer for a cluster that changed since.
  ULN64 last = fat->Sectors - 1;
  ULONG cl   = qrnFatLsn2Cl(last, 0, nullptr, nullptr);

  // This first question puts the free answer into the memo, which the change right after it makes
  // stale.
  ASSERT_EQ(qrnFatAllocated(last, 0, nullptr, nullptr), 0u);
  ASSERT_EQ(qrnFatSetCluster(cl, 0x0FFFFFFF), rc_ok);
  EXPECT_EQ(qrnFatAllocated(last, 0, nullptr, nullptr), 1u);
  ASSERT_EQ(qrnFatSetCluster(cl, QRNFAT_BAD), rc_ok);
  // A cluster marked bad holds no data and counts as not allocated.
  EXPECT_EQ(qrnFatAllocated(last, 0, nullptr, nullptr), 0u);
}

TEST_F(FatCache, ShowFatMarksMediaFreeEofAndLinks)
{
  Image img("f16.img");

  fsimg::fillFatRecord(img.path());
  std::vector<ULONG> chain = fsimg::showfatChain(img.path(), "::/FRAGMENT.BIN");
  qrntest::PrintCapture out;
  char                  link[16];

  ASSERT_EQ(qrnFatGetFAT(0, &fat->CacheA), rc_ok);
  qrnFatShowFAT(64, 0);
  snprintf(link, sizeof(link), "%7X ", chain[1]);
  EXPECT_NE(out.text().find("\n0000000 = <Media-type f8> "), std::string::npos) << out.text();
  EXPECT_NE(out.text().find(" <eof>  "), std::string::npos);
  EXPECT_NE(out.text().find(" <free> "), std::string::npos);
  // chain[1] is the value stored in entry chain[0], so it shows as a link only if that entry is
  // among those printed.
  EXPECT_NE(out.text().find(link), std::string::npos);
  // A row holds eight entries, so the second one starts at 8.
  EXPECT_NE(out.text().find("\n0000008 = "), std::string::npos);
}

TEST_F(FatCache, FailedWriteBackKeepsTheChanges)
{
  Image       img("f16.img");
  std::string sum = fsimg::sha256(img.path());

  fsimg::fillFatRecord(img.path());
  ASSERT_EQ(qrnFatSetCluster(3000, 0x0FFFFFFF), rc_ok);
  // The first change is already in a window, and from here on no write-back can succeed.
  seamWrite = [](int, const void *, size_t, off_t) -> ssize_t { errno = EIO; return -1; };

  // Making room in another range would need the write-back.
  EXPECT_NE(qrnFatSetCluster(9000, 0x0FFFFFFF), rc_ok);
  // Clusters 3000, 9000 and 13000 lie in the ranges from 0, 8192 and 12288. A change outside the
  // loaded ranges claims the dirty window, whose contents must reach the disk first, so the failed
  // write refuses the new change and keeps the old one.
  EXPECT_NE(qrnFatSetCluster(13000, 0x0FFFFFFF), rc_ok);
  EXPECT_EQ(qrnFatValue(3000), 0x0FFFFFFFu);
  // A read elsewhere is served without dropping them.
  EXPECT_EQ(qrnFatValue(9000), 0u);
  // Reads load into the clean window, so two further ranges can be visited while the dirty one
  // stays.
  EXPECT_EQ(qrnFatValue(13000), 0u);
  EXPECT_EQ(qrnFatValue(3000), 0x0FFFFFFFu);
  EXPECT_TRUE(fat->CacheA.Dirty || fat->CacheB.Dirty);
  EXPECT_EQ(fsimg::sha256(img.path()), sum);

  seamWrite = ::pwrite;
  for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
  {
    if (w->Dirty)
    {
      EXPECT_EQ(qrnFatFlushFAT(w), rc_ok);
    }
  }
  img.close();
  // The second copy is looked at, so the late flush is shown to have reached it too.
  EXPECT_EQ(fsimg::bytesAt(img.path(), fat->Fat2 * 512 + 3000 * 2, 2), (std::vector<BYTE>{0xFF, 0xFF}));
}

TEST_F(FatCache, FailedLoadReadsAsBadAndIsNeverWritten)
{
  Image       img("f16.img");
  std::string sum = fsimg::sha256(img.path());
  ULONG       writes = 0;

  fsimg::fillFatRecord(img.path());
  seamRead  = [](int, void *, size_t, off_t) -> ssize_t { errno = EIO; return -1; };
  seamWrite = [&](int fd, const void *b, size_t n, off_t o) { writes++; return ::pwrite(fd, b, n, o); };
  {
    qrntest::PrintCapture out;

    EXPECT_NE(qrnFatGetFAT(0, &fat->CacheA), rc_ok);
    EXPECT_NE(out.text().find("\nFailed to read FAT sectors at LSN : "), std::string::npos);
  }
  // The window is marked empty, so whatever its buffer holds cannot pass for FAT values.
  EXPECT_EQ(fat->CacheA.First, QRNFAT_EMPTY);
  ULONG reads = 0;
  seamRead = [&](int, void *, size_t, off_t) -> ssize_t { reads++; errno = EIO; return -1; };
  for (ULONG c = 2; c < 4096; c++)
  {
    EXPECT_EQ(qrnFatValue(c), QRNFAT_BAD);
  }
  EXPECT_EQ(reads, 0u) << "the failed range is not read again for every value";
  // An entry that cannot be read counts as allocated, although its value reads as bad and a real
  // bad mark counts as free.
  EXPECT_EQ(qrnFatAllocated(fat->ClTwo + (3000 - 2) * fat->ClustSize, 0, nullptr, nullptr), 1u);
  // A change tries to load the range again instead of reusing the remembered failure. That fails
  // too, so no entry is altered.
  EXPECT_NE(qrnFatSetCluster(3000, 0), rc_ok);
  // An empty window has no range to go to, so the flush refuses it before any write.
  EXPECT_EQ(qrnFatFlushFAT(&fat->CacheA), rc_invalid_data);
  EXPECT_EQ(writes, 0u);
  // Once the disk answers again, so does the range.
  seamRead = ::pread;
  // An explicit load into the other window succeeds and ends the remembered failure, so cluster
  // 1000 reads as free again, not as bad.
  EXPECT_EQ(qrnFatGetFAT(0, &fat->CacheB), rc_ok);
  EXPECT_EQ(qrnFatValue(1000), 0u);
  img.close();
  EXPECT_EQ(fsimg::sha256(img.path()), sum);
}

TEST_F(FatCache, ReadOnlyStoreIsNotWritten)
{
  Image       img("f16.img", 512, true);
  std::string sum = fsimg::sha256(img.path());

  fsimg::fillFatRecord(img.path());
  // The change itself succeeds because it only touches the window. The store refuses it at the
  // flush.
  ASSERT_EQ(qrnFatSetCluster(3000, 0x0FFFFFFF), rc_ok);
  EXPECT_NE(qrnFatFlushFAT(fat->CacheA.Dirty ? &fat->CacheA : &fat->CacheB), rc_ok);
  // The change that cannot be written stops the reset before it scans.
  EXPECT_NE(qrnFatResetBadClus(), rc_ok);
  img.close();
  EXPECT_EQ(fsimg::sha256(img.path()), sum);
}

TEST_F(FatCache, SwitchToTheSameCopyKeepsTheWindows)
{
  Image img("f16.img");
  ULONG writes = 0;

  fsimg::fillFatRecord(img.path());
  ASSERT_EQ(qrnFatSetCluster(3000, 0x0FFFFFFF), rc_ok);
  seamWrite = [&](int fd, const void *b, size_t n, off_t o) { writes++; return ::pwrite(fd, b, n, o); };
  // FAT1 is already in use, so this must neither flush nor drop the unwritten change.
  qrnFatSetFatInUse(fat->Fat1);
  EXPECT_EQ(writes, 0u);
  EXPECT_EQ(qrnFatValue(3000), 0x0FFFFFFFu);
  qrnFatSetFatInUse(fat->Fat2);
  // Changing copies flushes the one dirty window, with one write for each copy. The value read
  // afterwards therefore has to be found in FAT2 as well.
  EXPECT_EQ(writes, 2u);
  EXPECT_FALSE(fat->CacheA.Dirty || fat->CacheB.Dirty);
  EXPECT_EQ(qrnFatValue(3000), 0x0FFFFFFFu);
}
}

// Which of the two windows gives way when neither holds the cluster (FAT
// and exFAT share the choice): the older of two alike, for a read the one
// without unwritten changes, for a write the one with them; a failed range
// answers a read with its code again and is loaded anew for a write.
TEST(FatWindow, WindowThatGivesWay)
{
  struct Case
  {
    const char *name;
    BOOL        dirtyA, dirtyB;
    ULONG       stampA, stampB;
    BOOL        forWrite;
    ULONG       failedFirst;
    char        loaded;    // window found, 0 none
    ULONG       rc;
  } cases[] = {
    {"read_takes_the_older_clean", FALSE, FALSE, 5, 3, FALSE, QRNFAT_EMPTY, 'B', rc_ok},
    {"write_takes_the_older_dirty", TRUE, TRUE, 2, 7, TRUE, QRNFAT_EMPTY, 'A', rc_ok},
    {"read_keeps_the_dirty", TRUE, FALSE, 1, 9, FALSE, QRNFAT_EMPTY, 'B', rc_ok},
    {"write_keeps_the_clean", TRUE, FALSE, 9, 1, TRUE, QRNFAT_EMPTY, 'A', rc_ok},
    {"read_of_the_failed_range", FALSE, FALSE, 5, 3, FALSE, 5 * QRNFAT_WINDOW, 0, rc_read_fault},
    {"write_of_the_failed_range", FALSE, FALSE, 5, 3, TRUE, 5 * QRNFAT_WINDOW, 'B', rc_ok},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<ULONG> va(QRNFAT_WINDOW), vb(QRNFAT_WINDOW);
    // The windows hold the ranges from 0 and from QRNFAT_WINDOW, while the cluster asked for is
    // entry 7 of the sixth range, so neither can answer and one has to give way.
    QRNFATCACHE        a{0, va.data(), c.stampA, c.dirtyA, 'A'};
    QRNFATCACHE        b{QRNFAT_WINDOW, vb.data(), c.stampB, c.dirtyB, 'B'};
    QRNFATCACHE       *found = nullptr;
    // This loader cannot fail, so rc_read_fault can only come from the remembered range. Clearing
    // the low bits turns 5 * QRNFAT_WINDOW + 7 into 5 * QRNFAT_WINDOW, which relies on the window
    // size being a power of two.
    auto               load  = [](ULONG cluster, QRNFATCACHE *w) -> ULONG {
      w->First = cluster & ~(QRNFAT_WINDOW - 1);
      w->Dirty = FALSE;
      return rc_ok;
    };
    ULONG rc = qrnFatFindWindow(&a, &b, c.failedFirst, rc_read_fault, 5 * QRNFAT_WINDOW + 7, c.forWrite, load, &found);

    EXPECT_EQ(rc, c.rc);
    // A read of the failed range must leave found null, which is compared as 0.
    EXPECT_EQ((found != nullptr) ? found->Id : 0, c.loaded);
  }
}
