// The JFS block and inode maps on volumes mkfs.jfs made: lookups against
// the figures jfs_debugfs shows, changes and their write-back read from the
// image, and the allocation and inode figures through the program.
#include "fs/jfs/jfs_bmap.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_space.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/command/image_cases.h"
#include "tests/fs/jfs/jfsimage.h"
#include "tests/fs/jfs/jfsmode.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

#include <cstring>
#include <vector>

namespace
{
struct DmapFigures
{
  unsigned long long mapsize;
  unsigned long long nfree;
};

DmapFigures dmapFigures(const std::string &img)
{
  return {jfsimg::debugfsField(img, "dmap", "dn_mapsize"), jfsimg::debugfsField(img, "dmap", "dn_nfree")};
}

// The volume opened as the default store with the mode set up by Init.
class JfsMap : public ::testing::Test
{
protected:
  void open(unsigned mib, bool readOnly = false)
  {
    img_ = dir_.file("j.img");
    if (!made_)
    {
      jfsimg::make(img_, mib);
      made_ = true;
    }
    ASSERT_NO_FATAL_FAILURE(jfsimg::openMode(img_, readOnly));
    ASSERT_NE(+jfs->bmSectors, 0u);
  }
  void close()
  {
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    qrntest::closeStoresAndMappings();
  }
  void TearDown() override { close(); }

  // The dmap page d as stored in the image.
  S_DMAP storedDmap(ULN64 d)
  {
    S_DMAP page;

    EXPECT_EQ(qrnSspaceReadFilePart(jfs->bmapSpace.chunks, jfs->bmapSpace.space, jfsDmapRsn(d), 8, (BYTE *)&page),
              rc_ok);
    return page;
  }

  qrntest::TempDir dir_;
  std::string      img_;
  bool             made_ = false;
};

TEST_F(JfsMap, LookupsCountWhatTheControlPageSays)
{
  for (unsigned mib : {32u, 1024u})
  {
    SCOPED_TRACE(mib);
    made_ = false;
    open(mib);
    DmapFigures f = dmapFigures(img_);
    ULN64       used = 0;

    EXPECT_EQ(+jfs->bmSectors, f.mapsize * 8);
    EXPECT_EQ(+jfs->freeSectors, f.nfree * 8);
    EXPECT_EQ(+jfs->volBlocks, f.mapsize);
    for (ULN64 b = 0; b < jfs->volBlocks; b++)
    {
      ULONG a = qrnJfsAllocated(b * 8, 0, nullptr, nullptr);

      ASSERT_LE(a, 1u) << b;
      used += a;
    }
    EXPECT_EQ(used, f.mapsize - f.nfree);
    // The superblocks and the block map's own control page are in use;
    // the last mapped block of a fresh volume is free.
    unsigned long long ctl = jfsimg::debugfsField(img_, "dmap", "control page at block");

    for (ULN64 lsn : {JFS_LSN_SUPER1, JFS_LSN_SUPER2, (ULN64)ctl * 8})
    {
      EXPECT_EQ(qrnJfsAllocated(lsn, 0, nullptr, nullptr), 1u) << lsn;
    }
    EXPECT_EQ(qrnJfsAllocated((jfs->volBlocks - 1) * 8, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(qrnJfsAllocated(jfs->bmSectors, 0, nullptr, nullptr), (ULONG)rc_psn_limit);

    int word = 0;

    EXPECT_EQ(qrnJfsBitmapCache(jfs->volBlocks, &word), 1u);
    EXPECT_EQ(word, -1);
    close();
  }
}

TEST_F(JfsMap, SetBlockKeepsTheCountsInRangeAndWritesBothMaps)
{
  open(1024);
  ULN64  freeBlock = jfs->volBlocks - 1;           // last block of the last dmap
  ULN64  d         = freeBlock >> 13;
  S_DMAP before    = storedDmap(d);

  ASSERT_EQ(qrnJfsBitmapCache(freeBlock, nullptr), 0u);
  ASSERT_EQ(qrnJfsSetBlock(freeBlock, TRUE), rc_ok);
  EXPECT_EQ(+((S_DMAP *)jfs->dmapBuf)->nfree, before.nfree - 1);
  ASSERT_EQ(qrnJfsSetBlock(freeBlock, TRUE), rc_ok);            // already in use: count unchanged
  EXPECT_EQ(+((S_DMAP *)jfs->dmapBuf)->nfree, before.nfree - 1);
  EXPECT_NE(+jfs->dmapDirty, 0u);

  // Moving to dmap 0 writes the changed page back first.
  EXPECT_EQ(qrnJfsBitmapCache(0, nullptr), 1u);
  EXPECT_EQ(+jfs->dmapDirty, 0u);
  S_DMAP after = storedDmap(d);
  ULONG  bit   = 0x80000000U >> (freeBlock % 32);
  ULONG  w     = (ULONG)((freeBlock >> 5) % 256);

  EXPECT_EQ(+after.nfree, before.nfree - 1);
  EXPECT_NE(+after.wmap[w] & bit, 0u);
  EXPECT_NE(+after.pmap[w] & bit, 0u);

  ASSERT_EQ(qrnJfsSetBlock(freeBlock, FALSE), rc_ok);
  ASSERT_EQ(qrnJfsBitmapFlush(FALSE), rc_ok);
  after = storedDmap(d);
  EXPECT_EQ(+after.nfree, before.nfree);
  EXPECT_EQ(+after.pmap[w] & bit, 0u);
  close();
  qrntest::RunResult fsck = qrntest::run("jfs_fsck -n " + qrntest::shellQuote(img_) + " 2>&1");

  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
}

TEST_F(JfsMap, CountsStayInsideThePage)
{
  open(32);
  S_DMAP *p = (S_DMAP *)jfs->dmapBuf;
  ULN64   freeBlock = jfs->volBlocks - 1;
  ULN64   usedBlock = 0;

  p->nfree = 0;
  ASSERT_EQ(qrnJfsSetBlock(freeBlock, TRUE), rc_ok);
  EXPECT_EQ(+p->nfree, 0u);
  p->nfree = p->nblocks;
  ASSERT_EQ(qrnJfsSetBlock(usedBlock, FALSE), rc_ok);
  EXPECT_EQ(+p->nfree, p->nblocks);
  jfs->dmapDirty = 0;                              // leave the image as it was
}

TEST_F(JfsMap, FailedWriteBackKeepsThePageChanged)
{
  open(1024, true);
  ULN64 last = jfs->volBlocks - 1;

  ASSERT_EQ(qrnJfsSetBlock(0, TRUE), rc_ok);
  EXPECT_NE(qrnJfsBitmapFlush(FALSE), rc_ok);
  EXPECT_NE(+jfs->dmapDirty, 0u);

  // Another page cannot be read over the unwritten change.
  int word = 0;

  EXPECT_EQ(qrnJfsBitmapCache(last, &word), 1u);
  EXPECT_EQ(word, -1);
  EXPECT_EQ(+jfs->dmapIndex, 0u);
  jfs->dmapDirty = 0;
}

// "Inode N at block B, offset 0xO" of jfs_debugfs as an LSN.
ULN64 debugfsInodeLsn(const std::string &img, ULONG n)
{
  std::string out = jfsimg::tool("printf 'inode " + std::to_string(n) + " 0\\nx\\nquit\\n' | jfs_debugfs " +
                                 qrntest::shellQuote(img));
  std::smatch m;

  if (!std::regex_search(out, m, std::regex("at block (\\d+), offset 0x([0-9a-fA-F]+)")))
  {
    ADD_FAILURE() << out;
    return 0;
  }
  return std::stoull(m[1].str()) * 8 + std::stoull(m[2].str(), nullptr, 16) / 512;
}

TEST_F(JfsMap, InodeNumbersLeadWhereJfsDebugfsFindsThem)
{
  open(1024);
  for (ULONG n : {0u, 1u, 2u, 3u, 31u})
  {
    EXPECT_EQ(qrnJfsInode2Lsn(n, &jfs->fs1Imap), debugfsInodeLsn(img_, n)) << n;
  }
  EXPECT_EQ(qrnJfsInode2Lsn(32, &jfs->fs1Imap), 0u);                     // extent not allocated
  EXPECT_EQ(qrnJfsInode2Lsn(jfs->fs1Imap.maxInodes, &jfs->fs1Imap), ~0ULL);
  EXPECT_EQ(+jfs->fs1Imap.usedInodes, 4096 - 32 * jfsimg::debugfsField(img_, "iag 0", "nfreeexts") -
                                         jfsimg::debugfsField(img_, "iag 0", "nfreeinos"));
  // The aggregate inodes sit at their fixed places.
  for (ULONG n : {1u, 2u, 16u})
  {
    EXPECT_EQ(qrnJfsInode2Lsn(n, &jfs->aggrImap), JFS_LSN_AGGR_INO + n) << n;
  }
}

// An IAG whose counts cannot be right names no inode extents.
TEST_F(JfsMap, ImpossibleIagCountsLeaveTheTableEmpty)
{
  jfsimg::make(dir_.file("j.img"), 32);
  made_ = true;
  ULN64 iagLsn = jfsimg::debugfsField(dir_.file("j.img"), "iag 0", "IAG 0 at block") * 8;
  BYTE  page[JFS_PAGE];

  for (ULONG k = 0; k < 8; k++)
  {
    jfsimg::readSector(dir_.file("j.img"), iagLsn + k, page + 512 * k);
  }
  ((S_IAG *)page)->nfreeexts = 129;
  jfsimg::writeSector(dir_.file("j.img"), iagLsn, page);
  open(32);
  EXPECT_EQ(+jfs->fs1Imap.usedInodes, 0u);
  EXPECT_EQ(qrnJfsInode2Lsn(2, &jfs->fs1Imap), 0u);
}

TEST(JfsMapE2e, AllocationFiguresAreWhatJfsDebugfsShows)
{
  for (unsigned mib : {32u, 1024u})
  {
    SCOPED_TRACE(mib);
    qrntest::TempDir dir;
    std::string      img = dir.file("j.img");

    jfsimg::make(img, mib);
    DmapFigures f = dmapFigures(img);
    char        range[64], freesp[64], alloc[64];

    snprintf(range, sizeof(range), "Bitmap sect range : 0x%8.8llX", f.mapsize * 8);
    snprintf(freesp, sizeof(freesp), "Freesp : 0x%8.8llX", f.nfree * 8);
    snprintf(alloc, sizeof(alloc), "Allocated sectors : 0x%8.8llX", (f.mapsize - f.nfree) * 8);
    qrntest::RunResult r = imgcase::runIn(dir, "im j.img#alloc");

    EXPECT_EQ(r.exitCode, 0);
    unsigned long long freeExt = jfsimg::debugfsField(img, "iag 0", "nfreeexts");
    unsigned long long freeIno = jfsimg::debugfsField(img, "iag 0", "nfreeinos");
    char               iags[96];

    snprintf(iags, sizeof(iags), "Fileset1 IAGs   1 :%8llu Inodes, used :%8llu", 4096 - 32 * freeExt,
             4096 - 32 * freeExt - freeIno);
    imgcase::expectInOrder(r.output, {range, freesp, alloc, iags, "Executing: alloc", alloc}, {});
  }
}

TEST(JfsMapE2e, NoAllocationMapWithMinusA)
{
  qrntest::TempDir dir;

  jfsimg::make(dir.file("j.img"), 32);
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -a-");

  imgcase::expectInOrder(r.output, {"Bitmap sect range : "}, {"Allocated sectors"});
}
}

namespace
{
// Xtree pages that lead back to themselves or to an ancestor end the walk
// with 207 instead of looping.
TEST_F(JfsMap, XtreeWalksEndAtAPageOnTheirPath)
{
  open(32);
  ULN64 a = jfs->volBlocks - 1;
  ULN64 b = jfs->volBlocks - 2;

  // Page a leads to b, b back to a.
  for (std::pair<ULN64, ULN64> link : {std::make_pair(a, b), std::make_pair(b, a)})
  {
    BYTE      page[JFS_PAGE] = {};
    S_XTPAGE *p = (S_XTPAGE *)page;

    p->flag      = JFS_BT_INTERNAL;
    p->nextindex = 3;
    p->maxentry  = 256;
    p->self.len[0] = 1;
    p->self.addr2  = (ULONG)link.first;
    p->xad[0].len[0] = 1;
    p->xad[0].addr2  = (ULONG)link.second;
    ASSERT_EQ(qrntWriteLsn(1, link.first * 8, 8, page), rc_ok);
  }
  S_JINODE ino = {};

  ino.size              = 4096;
  ino.xtroot.flag       = JFS_BT_ROOT | JFS_BT_INTERNAL;
  ino.xtroot.nextindex  = 3;
  ino.xtroot.xad[0].len[0] = 1;
  ino.xtroot.xad[0].addr2  = (ULONG)a;
  QRNISPACE is       = {};
  ULONG     ipChunks = 0;
  S_SPACE  *ipSpace  = nullptr;

  EXPECT_EQ(qrnJfsInodeData2Space(&ino, 0, &is, &ipChunks, &ipSpace), (ULONG)rc_invalid_data);
  EXPECT_EQ(+is.chunks, 0u);
  OvFreeMemory(ipSpace);

  // A leaf below the same root gives its extents and the page itself.
  BYTE      page[JFS_PAGE] = {};
  S_XTPAGE *p = (S_XTPAGE *)page;

  p->flag      = JFS_BT_LEAF;
  p->nextindex = 4;
  p->maxentry  = 256;
  p->self.len[0] = 1;
  p->self.addr2  = (ULONG)a;
  p->xad[0].len[0] = 2;
  p->xad[0].addr2  = 100;
  p->xad[1].len[0] = 1;
  p->xad[1].addr1  = 1;                            // above 2^32 blocks
  p->xad[1].addr2  = 5;
  ASSERT_EQ(qrntWriteLsn(1, a * 8, 8, page), rc_ok);
  ipChunks = 0;
  ipSpace  = nullptr;
  ASSERT_EQ(qrnJfsInodeData2Space(&ino, 0, &is, &ipChunks, &ipSpace), rc_ok);
  ASSERT_EQ(+is.chunks, 2u);
  EXPECT_EQ(is.space[0].start, 800);
  EXPECT_EQ(is.space[0].size, 16u);
  EXPECT_EQ(is.space[1].start, (LLONG)(((1ULL << 32) + 5) * 8));
  ASSERT_EQ(+ipChunks, 1u);
  EXPECT_EQ(ipSpace[0].start, (LLONG)(a * 8));
  qrnJfsFreeSpace(&is);
  OvFreeMemory(ipSpace);
}
}
