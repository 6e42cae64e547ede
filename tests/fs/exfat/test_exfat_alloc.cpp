// The exFAT allocation test against the bitmap bits the test decodes from
// the image (also where the bitmap's last window is short, and beyond 2^32
// sectors), the bitmap change reaching the disk, and the chain walk's
// cases on a FAT of the test's own; Init's map line and the minimum size
// it leaves; the directory-parent cache (whole, empty, aborted, kept or
// rebuilt) and the browse lists' way back up it gives; the command set's
// answer to words that are not its own.
#include "command/command.h"
#include "fs/exfat/exfat_cache_int.h"
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_layout.h"
#include "fs/exfat/exfat_mode.h"
#include "fs/fat/fat_dir.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "partition/snlist.h"
#include "tests/fs/exfat/efdecode.h"
#include "tests/fs/exfat/efimage.h"
#include "tests/fs/exfat/efopened.h"
#include "tests/support/capture.h"
#include "tests/store/preadfault.h"
#include "tools/sspace.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace
{
using fsimg::shellQuote;

std::string fixture(const std::string &name)
{
  return qrntest::fixtureDir() + "/exfat/" + name;
}

// The store's SN list in arrays of the test's own, for the browse lists to
// fill while it lives; what the store held before comes back after it.
class OwnSnList
{
public:
  explicit OwnSnList(size_t entries) : list_(entries), info_(entries)
  {
    qrna->snlist       = list_.data();
    qrna->sninfo       = info_.data();
    qrna->snSize       = (ULONG)list_.size();
    qrna->snListUpdate = 1;
  }
  ~OwnSnList()
  {
    qrna->snlist       = savedList_;
    qrna->sninfo       = savedInfo_;
    qrna->snSize       = savedSize_;
    qrna->snListUpdate = savedUpd_;
  }
  OwnSnList(const OwnSnList &) = delete;
  OwnSnList &operator=(const OwnSnList &) = delete;

private:
  std::vector<ULN64>  list_;
  std::vector<USHORT> info_;
  ULN64              *savedList_ = qrna->snlist;
  USHORT             *savedInfo_ = qrna->sninfo;
  ULONG               savedSize_ = qrna->snSize;
  ULN64               savedUpd_  = qrna->snListUpdate;
};

class EfatAlloc : public EfatOpened
{
protected:
  void TearDown() override
  {
    release();
    EfatOpened::TearDown();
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

  std::string said_;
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

// A FAT held in the cache windows a and b: heap at 100, one sector per
// cluster, 20 clusters mapped, 18 of them in the heap.
void smallFat(std::vector<ULONG> &a, std::vector<ULONG> &b)
{
  efat->ClustSize    = 1;
  efat->ClHeap       = 100;
  efat->Root         = 0;
  efat->MapClust     = 20;
  efat->RawClust     = 18;
  efat->CacheA.Value = a.data();
  efat->CacheB.Value = b.data();
  efat->CacheA.First = 0;
  efat->CacheB.First = QRNFAT_EMPTY;
}

// The walk on the small FAT.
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
    {"link_past_the_heap_inside_the_map", {{5, 6}, {6, 20}}, 0, {{5, 2}}, QRNFAT_CH_INVALID, 2},
    {"size_of_exactly_its_clusters", {{5, 6}, {6, QRNEX_EOF}}, 2 * 512, {{5, 2}}, 0, 2},
    {"longer_than_its_size", {{5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, QRNEX_EOF}}, 2 * 512, {}, QRNFAT_CH_LONG, 4},
    {"no_first_cluster", {}, 0, {}, 0, 0},
  };
  std::vector<ULONG> a(QRNFAT_WINDOW);
  std::vector<ULONG> b(QRNFAT_WINDOW);

  smallFat(a, b);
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

// The cluster whose link leads to a cluster, on the same small FAT: only
// the clusters of the heap count, and an answer kept from an earlier pass
// gives way to a link changed since.
TEST_F(EfatAlloc, FindReferenceFollowsChangedLinks)
{
  std::vector<ULONG> a(QRNFAT_WINDOW, 0);
  std::vector<ULONG> b(QRNFAT_WINDOW, 0);

  smallFat(a, b);
  a[5]  = 9;
  a[9]  = QRNEX_EOF;
  a[20] = 11;                          // the map's last entry, past the heap's last cluster (19)
  EXPECT_EQ(qrnEfatFindReference(9), 5u);
  EXPECT_EQ(qrnEfatFindReference(3), 0u);
  EXPECT_EQ(qrnEfatFindReference(11), 0u);
  EXPECT_EQ(qrnEfatFindReference(9), 5u) << "asked again";
  ASSERT_EQ(qrnEfatSetCluster(5, QRNEX_EOF), rc_ok);
  ASSERT_EQ(qrnEfatSetCluster(7, 9), rc_ok);
  EXPECT_EQ(qrnEfatFindReference(9), 7u) << "after the links changed";
  efat->CacheA.Dirty = FALSE;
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

// With d1's and deep's entry sets swapped, the walk meets deep's chain of
// directories, in higher clusters, before d1: the table is still sorted and
// every lookup finds its parent.
TEST_F(EfatAlloc, ParentCacheOfAWalkOutOfClusterOrder)
{
  qrntest::TempDir tmp;
  std::string      path = tmp.file("swapped.img");

  ASSERT_EQ(fsimg::run("cp " + shellQuote(fixture("ex64.img")) + " " + shellQuote(path)).exitCode, 0);
  {
    efdec::Volume      d(path);
    const efdec::Item *d1   = d.find("d1");
    const efdec::Item *deep = d.find("deep");

    ASSERT_NE(d1, nullptr);
    ASSERT_NE(deep, nullptr);
    ASSERT_LT(d1->cluster, deep->cluster);
    ULN64             at1 = d1->lsn * d.bps + d1->index * 32ULL;
    ULN64             at2 = deep->lsn * d.bps + deep->index * 32ULL;
    std::vector<BYTE> set1 = fsimg::bytesAt(path, at1, 96);
    std::vector<BYTE> set2 = fsimg::bytesAt(path, at2, 96);

    ASSERT_EQ(set1[1], 2);   // both sets: file, stream and one name entry
    ASSERT_EQ(set2[1], 2);
    fsimg::patch(path, at1, set2);
    fsimg::patch(path, at2, set1);
  }
  ASSERT_EQ(fsimg::run("fsck.exfat -n " + shellQuote(path)).exitCode, 0);
  cacheAgainstTheDecode(path, 0);
  EXPECT_TRUE(std::is_sorted(efat->DpCache, efat->DpCache + efat->DpCount,
                             [](const QRNEXDPITEM &a, const QRNEXDPITEM &b) { return a.Cluster < b.Cluster; }));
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

namespace
{
std::string parentPath(const std::string &path)
{
  size_t at = path.rfind('/');

  return (at == std::string::npos) ? "" : path.substr(0, at);
}

// The current command for the handlers that read its options.
struct Command
{
  explicit Command(const char *text) { EXPECT_EQ(OvaParseCommandString(text, TRUE, nullptr), rc_ok) << text; }
  ~Command() { (void)OvaDropParsedCommand(FALSE); }
  Command(const Command &) = delete;
  Command &operator=(const Command &) = delete;
};

// Init draws the one-line map (the boot and FAT line and one map line)
// unless -a- is given, and leaves as the minimum size the LSN after the
// last cluster the bitmap has allocated: the heap's end on the fully
// allocated volume.
TEST_F(EfatAlloc, InitMapLineAndMinimumSize)
{
  struct
  {
    const char *name;
    const char *command;
    size_t      rows;
  } cases[] = {
    {"ex64.img", "im x", 2}, {"ex512.img", "im x", 2}, {"exfull.img", "im x", 2}, {"ex64p3.img", "im x", 2},
    {"ex64.img", "im x -a-", 0},
  };

  for (const auto &c : cases)
  {
    std::string   path = fixture(c.name);
    fsimg::Image  img(path, 512, true, true);
    efdec::Volume d(path);
    Command       cmd(c.command);

    SCOPED_TRACE(std::string(c.name) + " " + c.command);
    release();
    qrna->minSize = 0;
    ASSERT_EQ(init(), rc_ok) << said_;
    size_t             rows = 0;
    std::istringstream in(said_);

    for (std::string l; std::getline(in, l);)
    {
      // the frame's bar is a code page 437 character here
      rows += ((l.size() > 11) && (l.compare(0, 2, "0x") == 0) && (l[10] != ' ')) ? 1 : 0;
    }
    EXPECT_EQ(rows, c.rows) << said_;
    if (c.rows == 0)
    {
      EXPECT_EQ(qrna->minSize, 0U);
      continue;
    }
    uint32_t last = 0;

    for (uint32_t cl = 2; cl < d.clusters + 2; cl++)
    {
      last = d.bit(cl) ? cl : last;
    }
    ASSERT_NE(last, 0U);
    EXPECT_EQ(qrna->minSize, d.clusterLsn(last + 1));
    EXPECT_EQ(qrna->lastAllocated, d.clusterLsn(last + 1) - 1);
    if (strcmp(c.name, "exfull.img") == 0)
    {
      EXPECT_EQ(qrna->minSize, (ULN64)d.heap + (ULN64)d.clusters * d.spc);
    }
  }
}

// A root without subdirectories (a volume as mkfs.exfat leaves it) gives an
// empty table that counts as built: every lookup answers 232, and the
// root's browse list has no way back up.
TEST_F(EfatAlloc, ParentCacheOfARootWithoutSubdirectoriesIsEmpty)
{
  qrntest::TempDir    tmp;
  std::string         path = tmp.file("plain.img");

  ASSERT_EQ(fsimg::run("truncate -s 8M " + shellQuote(path) + " && mkfs.exfat " + shellQuote(path) + " >/dev/null")
              .exitCode,
            0);
  fsimg::Image  img(path, 512, true, true);
  efdec::Volume d(path);

  ASSERT_EQ(init(), rc_ok) << said_;
  ASSERT_EQ(qrnEfatInitDpCache(0, 0, nullptr, nullptr), rc_ok);
  EXPECT_NE(efat->DpCache, nullptr);
  EXPECT_EQ(efat->DpCount, 0U);
  ULONG answers = 0;

  for (uint32_t cl = 2; cl < d.clusters + 2; cl++)
  {
    ULN64 lsn = 0;
    ULONG idx = 0;

    answers += (qrnEfatSearchParent(d.clusterLsn(cl), &lsn, &idx) == (ULONG)rc_not_found) ? 1 : 0;
  }
  EXPECT_EQ(answers, d.clusters);

  OwnSnList list(64);

  EXPECT_EQ(qrnEfatMakeBrowseList(efat->Root, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(qrna->snlist[0], 0U);
  EXPECT_EQ(qrna->sninfo[0] & QRN_SNF_1ST_PARENT, 0);
}

// The browse list of a subdirectory starts with the location of its
// directory's file entry (sector, 0x8000 + index), marked as the parent;
// a first-level one with the root itself, which the list knows as
// (Root, no index).  Every in-use file entry of the directory follows, in
// the order of its sectors; the root's own list has no parent item.
TEST_F(EfatAlloc, BrowseListStartsWithTheParent)
{
  struct
  {
    const char *dir;       // "" the root
    const char *parent;    // nullptr none, "" the root
  } cases[] = {
    {"d1/d2", "d1"}, {"d1", ""}, {"many", ""}, {"deep/l2/l3", "deep/l2"}, {"", nullptr},
  };
  OwnSnList list(4096);

  for (const char *name : {"ex64.img", "ex512.img"})
  {
    std::string   path = fixture(name);
    fsimg::Image  img(path, 512, true, true);
    efdec::Volume d(path);

    release();
    ASSERT_EQ(init(), rc_ok) << said_;
    ASSERT_EQ(qrnEfatInitDpCache(0, 0, nullptr, nullptr), rc_ok);
    for (const auto &c : cases)
    {
      SCOPED_TRACE(std::string(name) + " " + c.dir);
      std::vector<std::pair<ULN64, USHORT>> want;
      std::vector<std::pair<ULN64, USHORT>> got;
      const efdec::Item                    *dir = d.find(c.dir);

      if (c.parent != nullptr)
      {
        const efdec::Item *p = d.find(c.parent);

        want.emplace_back((c.parent[0] == 0) ? efat->Root : p->lsn,
                          (USHORT)((c.parent[0] == 0) ? 0 : (0x8000 | p->index)));
      }
      for (const efdec::Item &i : d.items)
      {
        if (!i.deleted && !i.system && (parentPath(i.path) == c.dir))
        {
          want.emplace_back(i.lsn, (USHORT)(0x8000 | i.index));
        }
      }
      ASSERT_EQ((c.dir[0] == 0) ? qrnEfatMakeBrowseList(efat->Root, 0, nullptr, nullptr)
                                : qrnEfatMakeBrowseList(dir->lsn, 0x8000 | dir->index, nullptr, nullptr),
                rc_ok);
      for (ULN64 k = 1; k <= qrna->snlist[0]; k++)
      {
        got.emplace_back(qrna->snlist[k], qrna->sninfo[k]);
      }
      EXPECT_EQ(got, want);
      EXPECT_EQ(qrna->sninfo[0] & QRN_SNF_1ST_PARENT, (c.parent != nullptr) ? 1 : 0);
    }
  }
}

// Sets the pending abort once the build has reported (with -debug) its
// n-th item.
// An unreadable sector in the root directory, just after a subdirectory's
// entry: the directory is read in runs, and the run that fails is read
// again sector by sector, so the walk still meets the entries before the
// bad sector, and ends there with the read's error.
TEST_F(EfatAlloc, ParentCacheWalkEndsAtAnUnreadableSector)
{
  std::string        path = fixture("ex64.img");      // clusters of 8 sectors
  fsimg::Image       img(path, 512, true, true);
  efdec::Volume      d(path);
  const efdec::Item *first = nullptr;

  for (const efdec::Item &i : d.items)
  {
    if (i.dir && !i.deleted && !i.system && (i.path.find('/') == std::string::npos) && (i.lsn % d.spc != d.spc - 1) &&
        ((first == nullptr) || (i.lsn < first->lsn)))
    {
      first = &i;
    }
  }
  ASSERT_NE(first, nullptr) << "a subdirectory of the root that is not in its cluster's last sector";
  ASSERT_EQ(init(), rc_ok) << said_;
  ULONG rc;
  {
    Command             cmd("npbuild -reset");
    qrntest::PreadFault bad;

    qrntest::PreadFault::badByte = (long long)((first->lsn + 1) * d.bps);
    rc                           = qrnEfatInitDpCache(0, 0, nullptr, nullptr);
  }
  uint32_t root = (uint32_t)((first->lsn - d.heap) / d.spc + 2);

  EXPECT_NE(rc, rc_ok) << "the failed read is the build's result";
  ASSERT_NE(efat->DpCache, nullptr);
  EXPECT_TRUE(std::any_of(efat->DpCache, efat->DpCache + efat->DpCount,
                          [root](const QRNEXDPITEM &x) { return x.Cluster == root; }))
    << "the root's cluster, named by the entry before the bad sector";
}

class AbortAfterItems
{
public:
  explicit AbortAfterItems(int n) : left_(n)
  {
    hook_.buffer   = buf_;
    hook_.size     = sizeof(buf_);
    hook_.callback = &AbortAfterItems::seen;
    hook_.userdata = this;
    hook_.active   = TRUE;
    OvPrintHook(OVH_CLEAN, OVH_REGISTER, &hook_);
  }
  ~AbortAfterItems() { OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &hook_); }
  AbortAfterItems(const AbortAfterItems &) = delete;
  AbortAfterItems &operator=(const AbortAfterItems &) = delete;

private:
  static void seen(char *text, void *self)
  {
    AbortAfterItems *a = static_cast<AbortAfterItems *>(self);

    if ((strstr(text, "Add cluster ") != nullptr) && (--a->left_ == 0))
    {
      OvSetPendingAbort();
    }
  }

  int      left_;
  char     buf_[8192];
  OVH_INFO hook_ = {};
};

// An aborted build returns 0 with the items found so far, sorted, and each
// with the parent the whole build gives it; lookups of the directories it
// did not reach answer 232.  A later build without -reset keeps that
// table; with -reset the whole table is built again.
TEST_F(EfatAlloc, AbortedParentCacheBuildKeepsASortedPartialTable)
{
  std::string  path = fixture("ex512.img");
  fsimg::Image img(path, 512, true, true);

  ASSERT_EQ(init(), rc_ok) << said_;
  ASSERT_EQ(qrnEfatInitDpCache(0, 0, nullptr, nullptr), rc_ok);
  std::vector<QRNEXDPITEM> full(efat->DpCache, efat->DpCache + efat->DpCount);
  const ULONG              kept = 3;

  ASSERT_GT(full.size(), (size_t)kept + 2);
  {
    Command               cmd("npbuild -reset -debug");
    qrntest::PrintCapture out;
    AbortAfterItems       abort(kept);

    EXPECT_EQ(qrnEfatInitDpCache(0, 0, nullptr, nullptr), rc_ok) << out.text();
    OvCancelAbort();
  }
  ASSERT_EQ(efat->DpCount, kept);
  std::vector<QRNEXDPITEM> part(efat->DpCache, efat->DpCache + efat->DpCount);

  EXPECT_TRUE(std::is_sorted(part.begin(), part.end(),
                             [](const QRNEXDPITEM &a, const QRNEXDPITEM &b) { return a.Cluster < b.Cluster; }));
  for (const QRNEXDPITEM &f : full)
  {
    auto  in  = std::find_if(part.begin(), part.end(), [&](const QRNEXDPITEM &p) { return p.Cluster == f.Cluster; });
    ULN64 lsn = 0;
    ULONG idx = 0;
    ULONG rc  = qrnEfatSearchParent(efat->ClHeap + (ULN64)(f.Cluster - 2) * efat->ClustSize, &lsn, &idx);

    SCOPED_TRACE(f.Cluster);
    if (in == part.end())
    {
      EXPECT_EQ(rc, (ULONG)rc_not_found);
      continue;
    }
    EXPECT_EQ(rc, rc_ok);
    EXPECT_EQ(lsn, (ULN64)f.ParentLsn);
    EXPECT_EQ(idx, (ULONG)f.ParentIdx);
  }
  {
    Command cmd("npbuild");

    EXPECT_EQ(qrnEfatInitDpCache(0, 0, nullptr, nullptr), rc_ok);
    EXPECT_EQ(efat->DpCount, kept);
  }
  {
    Command cmd("npbuild -reset");

    EXPECT_EQ(qrnEfatInitDpCache(0, 0, nullptr, nullptr), rc_ok);
    ASSERT_EQ(efat->DpCount, full.size());
    for (size_t i = 0; i < full.size(); i++)
    {
      EXPECT_EQ(efat->DpCache[i].Cluster, full[i].Cluster);
      EXPECT_EQ(efat->DpCache[i].ParentLsn, full[i].ParentLsn);
      EXPECT_EQ(efat->DpCache[i].ParentIdx, full[i].ParentIdx);
    }
  }
}

// Words that are not exFAT commands (FAT mode's own among them) print
// nothing and return 217, so that the dispatcher goes on with the next
// command set.
TEST_F(EfatAlloc, OtherWordsAreLeftToTheNextCommandSet)
{
  std::string  path = fixture("ex64.img");
  fsimg::Image img(path, 512, true, true);

  ASSERT_EQ(init(), rc_ok) << said_;
  for (const char *word : {"xyzzy", "format", "fatset", "firstfree", "subfind s", "bootini"})
  {
    Command               cmd(word);
    qrntest::PrintCapture out;

    SCOPED_TRACE(word);
    EXPECT_EQ(qrnEfatCommand(0, 0, nullptr, nullptr), (ULONG)rc_pending);
    EXPECT_EQ(out.text(), "");
  }
}
}
