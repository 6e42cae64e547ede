// The HFS+ module in process, on a volume xorriso wrote: the allocation
// test against the allocation file that icat reads, the lookup table's
// metadata entries, the key order, the path of the root and the volume
// header inside a large sector.
#include "fs/hfs/hfs_mode.h"

#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/store.h"
#include "tests/fs/hfs/hfsimage.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tools/slt.h"

#include <fstream>
#include <iterator>

namespace
{
using namespace hfsimg;

class HfsModule : public ::testing::Test
{
protected:
  qrntest::TempDir dir;
  Volume           v;

  void SetUp() override
  {
    makeTree(dir.path());
    v = build(dir.path());
  }
  void TearDown() override
  {
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    qrntest::closeStoresAndMappings();
  }
  void open(USHORT bps = 512)
  {
    qrntest::useFallbackSectorList();
    ASSERT_EQ(qrntest::openImageStore(v.vol, TRUE), rc_ok);
    if (bps != 512)
    {
      qrntSetSectorSize(1, bps);
    }
  }
  std::string init()
  {
    qrntest::PrintCapture out;

    (void)qrnHfsInit("HFS");
    return out.text();
  }
};

// The bitmap as xorriso leaves it is all ones: a pattern of free blocks is
// written into it first, and icat reads it back for the comparison.
TEST_F(HfsModule, AllocatedIsTheBitOfTheAllocationFile)
{
  std::vector<unsigned char> pattern((v.blocks + 7) / 8);

  for (size_t i = 0; i < pattern.size(); i++)
  {
    pattern[i] = (unsigned char)((i * 37 + 0x5A) & 0xFF);
  }
  writeAt(v.vol, (uint64_t)v.bmStart * v.blockSize, pattern.data(), pattern.size());
  tool("icat -f hfs " + shellQuote(v.vol) + " 6 > " + shellQuote(dir.file("bitmap")));
  std::ifstream              in(dir.file("bitmap"), std::ios::binary);
  std::vector<unsigned char> bits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  ASSERT_GE(bits.size(), pattern.size());
  open();
  (void)init();
  ULONG spb = v.blockSize / 512;

  ASSERT_EQ(hfs->sectPerBlock, spb);
  for (uint32_t b = 0; b < v.blocks; b++)
  {
    ULONG expect = (bits[b / 8] >> (7 - b % 8)) & 1;

    EXPECT_EQ(qrnHfsAllocated((ULN64)b * spb, 0, nullptr, nullptr), expect) << "block " << b;
    EXPECT_EQ(qrnHfsAllocated((ULN64)b * spb + spb - 1, 0, nullptr, nullptr), expect) << "block " << b;
  }
  // Behind the last block but inside the bitmap: in use; beyond it: no answer.
  EXPECT_EQ(qrnHfsAllocated((ULN64)v.blocks * spb, 0, nullptr, nullptr), 1u);
  EXPECT_EQ(qrnHfsAllocated(hfs->bmSectors, 0, nullptr, nullptr), (ULONG)rc_psn_limit);
}

TEST_F(HfsModule, LookupTableHoldsHeadersAndSpecialFiles)
{
  open();
  (void)init();
  qrnSlTableReset();
  {
    qrntest::PrintCapture out;

    qrnSlTableCreate(qrna->modeRecord);
  }
  ULONG spb = v.blockSize / 512;
  struct { ULN64 start; BYTE type; bool seen; } want[] =
  {
    {2, 's', false}, {(ULN64)v.blocks * spb - 2, 's', false}, {(ULN64)v.bmStart * spb, ST_HFS_BITMAP, false},
    {(ULN64)v.catStart * spb, ST_HFS_UNUSED, false}, {(ULN64)v.blocks * spb, QRN_SLT_BEYOND, false},
  };

  for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
  {
    for (auto &w : want)
    {
      if ((e->start == w.start) && (e->type == w.type))
      {
        w.seen = true;
      }
    }
    EXPECT_NE(e->type, ST_HFS_ATTRIB) << "xorriso writes no attributes file";
  }
  for (const auto &w : want)
  {
    EXPECT_TRUE(w.seen) << "type " << (int)w.type << " at " << w.start;
  }
  qrnSlTableReset();
}

TEST_F(HfsModule, KeysOrderAsTheVolumeCompares)
{
  open();
  (void)init();
  ASSERT_NE(hfs->catHdr, nullptr);
  // (16, "\u0100bc"): a character above 255 compares as '*'.
  unsigned char key[] = {0, 12, 0, 0, 0, 16, 0, 3, 0x01, 0x00, 0, 'b', 0, 'c'};

  EXPECT_EQ(qrnHfsCatalogKeyCompare(key, 16, "*bc"), 0);
  EXPECT_EQ(qrnHfsCatalogKeyCompare(key, 16, "*BC"), 0) << "case folded";
  // A typed path is UTF-8: U+0100 typed as such is the stored unit.
  EXPECT_EQ(qrnHfsCatalogKeyCompare(key, 16, "\xC4\x80" "bc"), 0);
  EXPECT_EQ(qrnHfsCatalogKeyCompare(key, 16, "\xC4\x80" "BC"), 0) << "case folded";
  EXPECT_LT(qrnHfsCatalogKeyCompare(key, 16, "\xC4\x81" "bc"), 0) << "U+0101 sorts after the stored U+0100";
  EXPECT_GT(qrnHfsCatalogKeyCompare(key, 16, "*ba"), 0);
  EXPECT_GT(qrnHfsCatalogKeyCompare(key, 15, "zzz"), 0);
  EXPECT_LT(qrnHfsCatalogKeyCompare(key, 17, ""), 0);
  EXPECT_GT(qrnHfsCatalogKeyCompare(key, 16, nullptr), 0) << "a thread key sorts first";
  // A thread found, an unused CnID beyond every key, one with a larger key behind it.
  EXPECT_EQ(qrnHfsSearchCatalog(2, nullptr, nullptr, nullptr), 1u);
  EXPECT_EQ(qrnHfsSearchCatalog(0x7FFFFFFF, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(qrnHfsSearchCatalog(3, nullptr, nullptr, nullptr), HFS_NO_NODE);
}

TEST_F(HfsModule, RootRecordPathIsTheSeparator)
{
  open();
  (void)init();
  char path[QRN_MAXPATH];

  ASSERT_EQ(qrnHfsLsnInfo2CnId(qrnHfsNode2Lsn(v.firstLeaf), 0), 2u) << "record 0 is the root folder's";
  EXPECT_EQ(qrnHfsLsnInfo2Path(qrnHfsNode2Lsn(v.firstLeaf), 0, path), rc_ok);
  EXPECT_STREQ(path, "/");
  // Every sector of a node gives that node; one outside the catalog none.
  ULN64 lsn = qrnHfsNode2Lsn(1);

  EXPECT_EQ(qrnHfsLsn2Node(lsn + hfs->nodeSectors - 1), 1u);
  EXPECT_EQ(qrnHfsLsn2Node(2), HFS_NO_NODE);
}

TEST_F(HfsModule, LargeSectorHoldsBootAreaAndHeader)
{
  std::vector<BYTE> sec(4096);

  readAt(v.vol, 0, sec.data(), sec.size());
  char type = 0;

  open();
  EXPECT_EQ(qrnHfsIdent(0, 0, &type, sec.data()), (ULONG)rc_pending);
  EXPECT_EQ(type, 'H') << "a 512-byte sector never holds both";
  qrntest::closeStoresAndMappings();
  open(4096);
  EXPECT_EQ(qrnHfsIdent(0, 0, &type, sec.data()), rc_ok);
  EXPECT_EQ(type, 'S');
  // 2048-byte blocks on 4096-byte sectors: the header is not taken.
  std::string said = init();

  EXPECT_NE(said.find("Error reading HFS+ volume header at byte offset 1024, defaults used!"), std::string::npos)
      << said;
  EXPECT_EQ(hfs->sectPerBlock, 1u);
}

// Identification reads a catalog node of whole sectors into the superblock's
// copy: with sectors larger than 4 KiB (and blocks as large) that read must
// still fit, as the sanitizer build shows.
TEST_F(HfsModule, IdentifyOnSectorsLargerThanTheHeaderFits)
{
  unsigned char size[4];

  put32(size, 8192);
  writeAt(v.vol, 1024 + 40, size, sizeof(size));
  open(8192);
  EXPECT_FALSE(qrnHfsFsIdentify(nullptr, nullptr)) << "taken as HFS+";
}

TEST_F(HfsModule, BrowseOfAFolderOffersTheRootAsParent)
{
  open();
  (void)init();
  ULONG index = 0;
  ULONG node  = qrnHfsSearchCatalog(2, "dir1", &index, nullptr);

  ASSERT_EQ(node, v.firstLeaf);
  ASSERT_EQ(qrnHfsMakeBrowseList(qrnHfsNode2Lsn(node), 0x8000 | index, nullptr, nullptr), rc_ok);
  ASSERT_EQ(qrna->snlist[0], 3u) << "the root, sub and data.bin";
  EXPECT_TRUE(qrna->sninfo[0] & 1);
  EXPECT_EQ(qrna->snlist[1], qrnHfsNode2Lsn(v.firstLeaf));
  EXPECT_EQ(qrna->sninfo[1], 0x8000) << "the root folder's record";
  ASSERT_EQ(qrnHfsMakeBrowseList(qrnHfsNode2Lsn(v.firstLeaf), 0x8000, nullptr, nullptr), rc_ok);
  EXPECT_FALSE(qrna->sninfo[0] & 1) << "the root has no parent entry";
  EXPECT_EQ(qrna->snlist[0], 4u);
}

TEST_F(HfsModule, WithoutBitmapNoSectorHasAnAnswer)
{
  unsigned char zero[8] = {};

  writeAt(v.vol, 1024 + 112, zero, sizeof(zero));
  open();
  (void)init();
  EXPECT_EQ(qrnHfsAllocated(0, 0, nullptr, nullptr), (ULONG)rc_psn_limit);
  EXPECT_EQ(qrnHfsAllocated(40, 0, nullptr, nullptr), (ULONG)rc_psn_limit);
}

TEST_F(HfsModule, CloseAfterFailedSetUpLeavesNothing)
{
  std::vector<unsigned char> zero(512);

  writeAt(v.vol, 1024, zero.data(), zero.size());
  open();
  (void)init();
  (void)qrnHfsClose(0, 0, nullptr, nullptr);
  EXPECT_EQ(hfs->sup, nullptr);
  EXPECT_EQ(hfs->bmBuf, nullptr);
  EXPECT_EQ(hfs->bmSpace, nullptr);
  EXPECT_EQ(hfs->catSpace, nullptr);
  EXPECT_EQ(hfs->catHdr, nullptr);
}
}
