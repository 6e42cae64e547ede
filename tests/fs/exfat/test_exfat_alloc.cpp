// The exFAT allocation test against the bitmap bits the test decodes from
// the image (also where the bitmap's last window is short, and beyond 2^32
// sectors), the bitmap change reaching the disk, and the chain walk's
// cases on a FAT of the test's own.
#include "command/command.h"
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_layout.h"
#include "fs/exfat/exfat_mode.h"
#include "fs/fat/fat_dir.h"
#include "tests/fs/exfat/efdecode.h"
#include "tests/fs/exfat/efimage.h"
#include "tests/store/capture.h"
#include "tools/sspace.h"

#include <map>

namespace
{
using fsimg::shellQuote;

std::string fixture(const std::string &name)
{
  return qrntest::fixtureDir() + "/exfat/" + name;
}

class EfatAlloc : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    savedBrec_  = brec;
    savedBoot_  = qrna->boot;
    brec        = boot_.data();
    qrna->boot  = brec;
    record_     = efat_anchor;
  }
  void TearDown() override
  {
    (void)qrnEfatBitmapFlush(TRUE);
    efatFreeWindows();
    OvFreeMemory(efat->DpCache);
    brec        = savedBrec_;
    qrna->boot  = savedBoot_;
    efat_anchor = record_;
  }

  // Init on the image, its output kept.
  ULONG init()
  {
    qrntest::PrintCapture out;
    ULONG                 rc = qrnEfatInit("EFAT");

    said_ = out.text();
    return rc;
  }

  // The bitmap file as the decode reads it.
  static std::vector<BYTE> bitmap(const efdec::Volume &d, const std::string &path)
  {
    const efdec::Item    *bm = d.find("", true);
    std::vector<BYTE>     out;

    for (uint64_t lsn : d.chain(bm->cluster, bm->length, false))
    {
      std::vector<BYTE> s = fsimg::bytesAt(path, lsn * d.bps, d.bps);

      out.insert(out.end(), s.begin(), s.end());
    }
    out.resize(bm->length);
    return out;
  }

  void cacheAgainstTheDecode(const std::string &path, size_t items);

  std::vector<BYTE> boot_ = std::vector<BYTE>(128 * 512);
  BYTE             *savedBrec_ = nullptr;
  BYTE             *savedBoot_ = nullptr;
  QRNEXINFO         record_;
  std::string       said_;
};

TEST_F(EfatAlloc, EveryHeapSectorAnswersItsBitmapBit)
{
  // ex512 has a bitmap of 31 one-sector clusters: its last 8-sector window
  // holds only the 7 that exist.
  for (const char *name : {"ex64.img", "ex512.img"})
  {
    std::string       path = fixture(name);
    fsimg::Image      img(path, 512, true, true);
    efdec::Volume     d(path);
    std::vector<BYTE> bits = bitmap(d, path);

    SCOPED_TRACE(name);
    ASSERT_EQ(init(), rc_ok) << said_;
    ULN64 mismatches = 0;

    for (ULN64 lsn = d.heap; lsn < d.heap + (ULN64)d.clusters * d.spc; lsn++)
    {
      ULONG c    = (ULONG)((lsn - d.heap) / d.spc + 2);
      ULONG want = (bits[(c - 2) / 8] >> ((c - 2) % 8)) & 1;

      mismatches += (qrnEfatAllocated(lsn, 0, nullptr, nullptr) != want) ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0U);
    EXPECT_EQ(qrnEfatAllocated(d.fatOffset, 0, nullptr, nullptr), 1U);
    EXPECT_EQ(qrnEfatAllocated(d.heap - 1, 0, nullptr, nullptr), 1U);
    EXPECT_EQ(qrnEfatAllocated(efat->Bm.Limit, 0, nullptr, nullptr), (ULONG)rc_psn_limit);
    EXPECT_EQ(qrnEfatSetAlloc(d.heap - 1, 0, (char *)"1", nullptr), (ULONG)rc_psn_limit);
    (void)qrnEfatBitmapFlush(TRUE);
    EXPECT_EQ(qrnEfatAllocated(d.heap, 0, nullptr, nullptr), (ULONG)rc_psn_limit);   // released
  }
}

TEST_F(EfatAlloc, HeapSectorBeyondTwoToThe32IsFree)
{
  qrntest::TempDir tmp;
  std::string      path = tmp.file("big.img");

  ASSERT_EQ(fsimg::run("truncate -s 3T " + shellQuote(path) + " && mkfs.exfat " + shellQuote(path) + " >/dev/null")
              .exitCode,
            0);
  {
    fsimg::Image img(path, 512, true, true);

    ASSERT_EQ(init(), rc_ok) << said_;
    ASSERT_GT(efat->Sectors, 0x100000000ULL);
    EXPECT_EQ(qrnEfatAllocated(0x100000000ULL + 12345, 0, nullptr, nullptr), 0U);
    EXPECT_EQ(qrnEfatAllocated(efat->Sectors - 1, 0, nullptr, nullptr), 0U);
    EXPECT_EQ(qrnEfatAllocated(efat->Root, 0, nullptr, nullptr), 1U);
  }
  (void)fsimg::run("rm -f " + shellQuote(path));
}

// Clusters 9 and 10 are bit 7 of byte 0 and bit 0 of byte 1; nothing else
// of the bitmap changes, and only once it is written back.
TEST_F(EfatAlloc, SetBmClusterReachesTheBitmapOnWriteBack)
{
  qrntest::TempDir tmp;
  std::string      path = tmp.file("copy.img");

  ASSERT_EQ(fsimg::run("cp " + shellQuote(fixture("ex64.img")) + " " + shellQuote(path)).exitCode, 0);
  efdec::Volume     d(path);
  std::vector<BYTE> before = bitmap(d, path);
  {
    fsimg::Image img(path, 512, false, true);

    ASSERT_EQ(init(), rc_ok) << said_;
    EXPECT_EQ(qrnEfatSetBmCluster(9, !(before[0] & 0x80)), rc_ok);
    EXPECT_EQ(qrnEfatSetBmCluster(10, !(before[1] & 0x01)), rc_ok);
    EXPECT_EQ(bitmap(d, path), before);
    EXPECT_EQ(qrnEfatBitmapFlush(FALSE), rc_ok);
    img.close();
  }
  std::vector<BYTE> after = bitmap(d, path);

  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[0] ^ 0x80);
  EXPECT_EQ(after[1], before[1] ^ 0x01);
  EXPECT_TRUE(std::equal(after.begin() + 2, after.end(), before.begin() + 2));
}

// The walk on a FAT held in the cache window: heap at 100, one sector per
// cluster, 20 clusters mapped.
TEST_F(EfatAlloc, ChainWalkCases)
{
  struct Case
  {
    const char                        *name;
    std::vector<std::pair<ULONG, ULONG>> links;   // cluster -> value
    ULONG                              size;      // bytes, 0 no limit
    std::vector<std::pair<ULONG, ULONG>> runs;    // first cluster, clusters
    ULONG                              flags;
    ULONG                              followed;  // links taken
  } cases[] = {
    {"ends_with_the_end_mark", {{5, 6}, {6, 7}, {7, QRNEX_EOF}}, 0, {{5, 3}}, 0, 3},
    {"ends_in_a_free_cluster", {{5, 6}, {6, 0}}, 0, {{5, 2}}, QRNFAT_CH_FREE, 1},
    {"ends_in_a_bad_cluster", {{5, 9}, {9, QRNEX_BAD}}, 0, {{5, 1}, {9, 1}}, QRNFAT_CH_BAD, 1},
    {"link_past_the_map", {{5, 6}, {6, 21}}, 0, {{5, 2}}, QRNFAT_CH_INVALID, 2},
    {"size_of_exactly_its_clusters", {{5, 6}, {6, QRNEX_EOF}}, 2 * 512, {{5, 2}}, 0, 2},
    {"longer_than_its_size", {{5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, QRNEX_EOF}}, 2 * 512, {}, QRNFAT_CH_LONG, 4},
    {"no_first_cluster", {}, 0, {}, 0, 0},
  };
  std::vector<ULONG> a(QRNFAT_WINDOW);
  std::vector<ULONG> b(QRNFAT_WINDOW);

  efat->ClustSize    = 1;
  efat->ClHeap       = 100;
  efat->Root         = 0;
  efat->MapClust     = 20;
  efat->RawClust     = 18;
  efat->CacheA.Value = a.data();
  efat->CacheB.Value = b.data();
  efat->CacheA.First = 0;
  efat->CacheB.First = QRNFAT_EMPTY;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::fill(a.begin(), a.end(), 0);
    for (const auto &l : c.links)
    {
      a[l.first] = l.second;
    }
    ULONG    flags  = 0;
    ULONG    chunks = 0;
    S_SPACE *space  = nullptr;
    ULONG    n      = qrnEfatAllocChain(c.links.empty() ? 0 : 5, c.size, &flags, &chunks, &space);

    EXPECT_EQ(n, c.followed);
    EXPECT_EQ(flags, c.flags);
    ASSERT_EQ(chunks, c.runs.size());
    for (size_t i = 0; i < chunks; i++)
    {
      EXPECT_EQ(space[i].start, (LLONG)(100 + c.runs[i].first - 2));
      EXPECT_EQ(space[i].size, c.runs[i].second);
    }
    OvFreeMemory(space);
  }
  efat->CacheA.Value = nullptr;
  efat->CacheB.Value = nullptr;
}
}

namespace
{
// One item per directory cluster that holds subdirectory entries, owned by
// the file entry of its directory (the root's by the root itself); lookups
// of other clusters answer 232.  Both clusters of a two-cluster root hold
// subdirectories, and neither's subdirectories any.
TEST_F(EfatAlloc, ParentCacheHasAnItemPerClusterWithSubdirectories)
{
  cacheAgainstTheDecode(fixture("ex512.img"), 0);
}

TEST_F(EfatAlloc, ParentCacheOfATwoClusterRoot)
{
  cacheAgainstTheDecode(fixture("exroot2.img"), 2);
}

void EfatAlloc::cacheAgainstTheDecode(const std::string &path, size_t items)
{
  fsimg::Image  img(path, 512, true, true);
  efdec::Volume d(path);

  ASSERT_EQ(init(), rc_ok) << said_;
  ASSERT_EQ(qrnEfatInitDpCache(0, 0, nullptr, nullptr), rc_ok);
  std::map<uint32_t, std::pair<uint64_t, uint32_t>> want;   // cluster -> parent location
  for (const efdec::Item &i : d.items)
  {
    if (!i.dir || i.deleted)
    {
      continue;
    }
    std::string parent = i.path.substr(0, (i.path.rfind('/') == std::string::npos) ? 0 : i.path.rfind('/'));
    const efdec::Item *p = parent.empty() ? nullptr : d.find(parent);
    uint32_t           cl = (uint32_t)((i.lsn - d.heap) / d.spc + 2);

    want[cl] = (p == nullptr) ? std::make_pair(d.clusterLsn(d.rootCl), 0U) : std::make_pair(p->lsn, p->index);
  }
  ASSERT_EQ(efat->DpCount, want.size());
  if (items != 0)
  {
    EXPECT_EQ(want.size(), items);
  }
  for (const auto &w : want)
  {
    ULN64 lsn = 0;
    ULONG idx = 0;

    EXPECT_EQ(qrnEfatSearchParent(d.clusterLsn(w.first), &lsn, &idx), rc_ok) << w.first;
    EXPECT_EQ(lsn, w.second.first) << w.first;
    EXPECT_EQ(idx, w.second.second) << w.first;
  }
  const efdec::Item *f = d.find((items != 0) ? "sub01/f.txt" : "d1/d2/f.bin");
  ULN64              lsn;
  ULONG              idx;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(qrnEfatSearchParent(d.clusterLsn(f->cluster), &lsn, &idx), (ULONG)rc_not_found);
}
}
