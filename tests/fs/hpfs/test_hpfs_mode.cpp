// The HPFS module in-process: identification of damaged and deleted
// structures, the type descriptions, the default superblock and spareblock,
// and the band-bitmap allocation test on a generated volume.
#include "fs/hpfs/hpfs_mode.h"
#include "lib/memory.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/store.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

namespace
{
using hpfsgen::Writer;

// A superblock of the given size for the tests that only need its figures.
class HpfsMode : public ::testing::Test
{
protected:
  // The superblock gets just the fields that the tests read back through the module: 40000 sectors
  // bound the runs of deleted files, 20 is the LSN at which a bitmap table is accepted, and 36 and
  // 0x2100 place the hotfix table and the spare directory blocks.
  void SetUp() override
  {
    memset(super_, 0, sizeof(super_));
    S_SUPER *s = (S_SUPER *)super_;

    s->Sectors     = 40000;
    s->BitmapTable = 20;
    s->BadList     = 36;
    s->DirBandEnd  = 0x2100;
    hpfs->super    = super_;
    hpfs->cpinfo   = HPFS_NONE;
  }
  // hpfs and qrna outlive the fixture, while super_ and the partition info of a test body do not.
  // Clearing the pointers keeps the next test from reading storage that is gone.
  void TearDown() override
  {
    hpfs->super = nullptr;
    hpfs->cpinfo = HPFS_NONE;
    hpfs->cpcount = 0;
    qrna->fsInfo = nullptr;
  }

  // Returns the type as BYTE because some type letters have bit 7 set and would compare as
  // negative where char is signed.
  BYTE identify(ULONG lsn, const BYTE *sector, ULONG *rc = nullptr)
  {
    char  type = 0;
    ULONG r    = qrnHpfsIdent(lsn, 0, &type, (void *)sector);

    if (rc != nullptr)
    {
      *rc = r;
    }
    return (BYTE)type;
  }

  BYTE super_[HPFS_SECTOR];
};

// A deleted file fnode as the undelete search meets it: named, placed below
// a parent, with one leaf extent at lsn.
std::vector<BYTE> deletedFile(ULONG firstRun)
{
  // The first four bytes, where a live fnode carries 0xF7E40AAE, stay zero.
  std::vector<BYTE> s(HPFS_SECTOR, 0);

  s[0x0C] = 8;
  memcpy(&s[0x0D], "OLD.TXT", 7);
  Writer::put32(&s[0x1C], 100);
  // One leaf is used and seven are free. The offset 20 written below is the 8-byte header plus one
  // 12-byte leaf.
  s[0x3C] = 7;
  s[0x3D] = 1;
  Writer::put16(&s[0x3E], 20);
  Writer::put32(&s[0x44], 1);
  Writer::put32(&s[0x48], firstRun);
  return s;
}

TEST_F(HpfsMode, IdentifiesDeletedAndDamagedStructures)
{
  // With 40000 sectors and a run of one sector, 39999 is the last run that fits.
  std::vector<BYTE> inside  = deletedFile(39999);
  std::vector<BYTE> outside = deletedFile(40001);
  std::vector<BYTE> deldir  = deletedFile(500);
  std::vector<BYTE> delalloc(HPFS_SECTOR, 0);
  std::vector<BYTE> zero(HPFS_SECTOR, 0);
  std::vector<BYTE> table(HPFS_SECTOR, 0);
  std::vector<BYTE> super(HPFS_SECTOR, 0), spare(HPFS_SECTOR, 0);

  // The directory variant sets the directory flag and clears the free count and free offset, but
  // keeps the LSN at 0x48, which for a directory is its top block.
  deldir[0x37] = 1;
  deldir[0x3C] = 0;
  Writer::put16(&deldir[0x3E], 0);
  // The sector names its own LSN, 300, so the same bytes offered at LSN 0 are not accepted.
  Writer::put32(&delalloc[4], 300);
  Writer::put32(&delalloc[8], 100);
  // A bitmap table has no signature. Only its place, the superblock's BitmapTable of 20, tells it
  // from other data.
  Writer::put32(&table[0], 24);
  Writer::put32(&super[0], sg_super[0]);
  Writer::put32(&super[4], sg_super[1]);
  Writer::put32(&spare[0], sg_spare[0]);
  Writer::put32(&spare[4], sg_spare[1]);

  struct { const char *what; ULONG lsn; std::vector<BYTE> sector; BYTE type; ULONG rc; } cases[] =
  {
    {"deleted file with its run inside",   300, inside,   ST_FNDDF, rc_ok},
    {"deleted file with its run past end", 300, outside,  'H',      rc_pending},
    {"deleted directory",                  300, deldir,   ST_FNDDE, rc_ok},
    {"deleted allocation sector",          300, delalloc, ST_ALDEL, rc_ok},
    {"deleted allocation sector at LSN 0", 0,   delalloc, 'H',      rc_pending},
    {"zero sector",                        300, zero,     'H',      rc_pending},
    {"bitmap table at its own LSN",        20,  table,    ST_BMTAB, rc_ok},
    {"bitmap table elsewhere",             300, table,    'H',      rc_pending},
  };
  for (const auto &c : cases)
  {
    ULONG rc;

    EXPECT_EQ(identify(c.lsn, c.sector.data(), &rc), c.type) << c.what;
    EXPECT_EQ(rc, c.rc) << c.what;
  }
  // Version limits of the superblock, capacity limits of the spareblock.
  struct { ULONG offset; BYTE value; BYTE type; } limits[] =
  {
    {9, 5, ST_SUPER}, {9, 6, 'H'}, {8, 3, ST_SUPER}, {8, 4, 'H'},
  };
  for (const auto &l : limits)
  {
    // A fresh copy for each row leaves the other version byte at 0, so one limit is tested at a
    // time.
    std::vector<BYTE> s = super;

    s[l.offset] = l.value;
    EXPECT_EQ(identify(16, s.data()), l.type) << "super byte " << l.offset << " = " << (int)l.value;
  }
  // The row with 1 at 0x10 fails because the capacity at 0x14 is still 0: one hotfix in use is
  // already more than the table holds.
  struct { ULONG offset; ULONG value; BYTE type; } spares[] =
  {
    {0x24, 9, ST_SPARE}, {0x24, 10, 'H'}, {0x14, 513, 'H'}, {0x10, 1, 'H'}, {0x1C, 512, ST_SPARE},
  };
  for (const auto &l : spares)
  {
    std::vector<BYTE> s = spare;

    Writer::put32(&s[l.offset], l.value);
    EXPECT_EQ(identify(17, s.data()), l.type) << "spare field " << l.offset << " = " << l.value;
  }
}

TEST_F(HpfsMode, CodePageSectorIsRememberedWhenMet)
{
  std::vector<BYTE> s(HPFS_SECTOR, 0);

  Writer::put32(&s[0], sg_cpinf);
  Writer::put32(&s[4], 3);
  // Identifying has a side effect: the LSN and the count at offset 4 go into hpfs, where
  // qrnHpfsSuper2Spare later picks them up.
  EXPECT_EQ(identify(0x1234, s.data()), ST_CPINF);
  EXPECT_EQ(hpfs->cpinfo, 0x1234u);
  EXPECT_EQ(hpfs->cpcount, 3u);
}

TEST_F(HpfsMode, TypeTextsAcceptTheLowLetterOfHighTypes)
{
  // The fallback works one way. 'A' finds the text of 'A' + 0x80, but 'C' + 0x80 does not fall
  // back to the text of 'C'.
  struct { BYTE type; const char *text; } cases[] =
  {
    {'A', "ACL  data        "}, {'A' + 0x80, "ACL  data        "}, {'x', "Bad-sector list  "},
    {'x' + 0x80, "Bad-sector list  "}, {'C', "Codepage data    "}, {'C' + 0x80, nullptr}, {'f', "File        Fnode"},
    {'q', nullptr}, {0x80, nullptr},
  };
  for (const auto &c : cases)
  {
    char type = (char)c.type;
    char text[32] = "";
    ULONG rc = qrnHpfsStype(0, 0, &type, text);

    if (c.text == nullptr)
    {
      EXPECT_EQ(rc, rc_pending) << (int)c.type;
    }
    else
    {
      EXPECT_EQ(rc, rc_ok) << (int)c.type;
      EXPECT_STREQ(text, c.text) << (int)c.type;
    }
  }
}

TEST_F(HpfsMode, DefaultSuperblockTakesThePartitionSize)
{
  BYTE        s[HPFS_SECTOR];
  QRNPARTINFO p    = {};
  QRNFSINFO   info = {};

  // The fill pattern shows up any byte that the routine fails to set; the check of byte 0x100 at
  // the end relies on it.
  memset(s, 0xAA, sizeof(s));
  qrnHpfsCreateSuper(s);
  EXPECT_TRUE(qrnHpfsIsSuperBlock(s));
  EXPECT_EQ(((S_SUPER *)s)->Sectors, 32067u);
  EXPECT_EQ(((S_SUPER *)s)->BadList, 28u);
  EXPECT_EQ(s[8], 2);
  EXPECT_EQ(s[9], 2);
  EXPECT_EQ(((S_SUPER *)s)->BitmapTable, 20u);
  EXPECT_EQ(((S_SUPER *)s)->RootFnode, 0u);

  // 0x1800003 sectors lose their low bits and become 0x1800000, or 12 GiB. Each 4 GiB has 512
  // bands, whose 4-byte entries fill four sectors, so the bad list moves from 28 to 40.
  p.sectors    = 0x1800003;                  // three 4 GiB steps, low bits set
  info.p       = &p;
  qrna->fsInfo = &info;
  qrnHpfsCreateSuper(s);
  EXPECT_EQ(((S_SUPER *)s)->Sectors, 0x1800000u);
  EXPECT_EQ(((S_SUPER *)s)->BadList, 28u + 4 * 3);
  EXPECT_EQ(s[0x100], 0);
}

TEST_F(HpfsMode, DefaultSpareblockFollowsTheVolumeSize)
{
  BYTE small[HPFS_SECTOR], large[HPFS_SECTOR], spare[HPFS_SECTOR];

  memset(small, 0, sizeof(small));
  ((S_SUPER *)small)->Sectors    = 16384;
  ((S_SUPER *)small)->DirBandEnd = 0x20FF;
  // With 0 here the code page figures fall back to defaults, LSN 88 and two pages.
  hpfs->cpinfo = 0;
  qrnHpfsSuper2Spare(small, spare);
  // p looks into the buffer itself, so after each later call it shows the new result.
  const S_SPARE *p = (const S_SPARE *)spare;

  EXPECT_EQ(p->Signature[0], sg_spare[0]);
  EXPECT_EQ(p->Flags, HPFS_SP_OLDUTIL);
  EXPECT_EQ(p->CodePageInfo, 88u);
  EXPECT_EQ(p->CodePages, 2u);
  EXPECT_EQ(p->HotfixTable, 0x20FFu + 5);
  EXPECT_EQ(p->HotfixMax, 40u);
  EXPECT_EQ(p->SpareDirUsed, 20u);
  EXPECT_EQ(p->SpareDirMax, 20u);
  for (ULONG i = 0; i < 20; i++)
  {
    // Directory blocks are four sectors long: the first follows the code page sectors at 92, the
    // last starts at 92 + 76 = 168.
    EXPECT_EQ(p->SpareDirs[i], 92 + 4 * i) << i;
  }
  EXPECT_EQ(p->SpareDirs[20], 0u);

  hpfs->cpinfo  = 0x1000;
  hpfs->cpcount = 3;
  // The larger volume is laid out differently: the hotfix table follows the bad list at 40, and
  // the spare directory blocks start right after the directory band.
  qrnHpfsSuper2Spare(super_, spare);                 // 40000 sectors
  EXPECT_EQ(p->CodePageInfo, 0x1000u);
  EXPECT_EQ(p->CodePages, 3u);
  EXPECT_EQ(p->HotfixTable, 36u + 4);
  EXPECT_EQ(p->HotfixMax, 100u);
  EXPECT_EQ(p->SpareDirs[0], 0x2101u);
  EXPECT_EQ(p->SpareDirs[19], 0x2101u + 76);

  memset(large, 0, sizeof(large));
  ((S_SUPER *)large)->Sectors = 32768;
  qrnHpfsSuper2Spare(large, spare);
  EXPECT_EQ(p->HotfixMax, 64u);
}

// The allocation test on a generated volume opened as the default store,
// through the same area state the FDISK map uses.
TEST(HpfsAllocated, AnswersFromTheBandBitmaps)
{
  qrntest::TempDir dir;
  Writer           w(40000);

  w.build();
  w.use(20000, 3);                      // in band 1, whose bitmap is its first 4 sectors
  ASSERT_TRUE(w.write(dir.file("h.img")));

  ASSERT_EQ(qrntest::openImageStore(dir.file("h.img"), TRUE), rc_ok);
  // Needs the store opened above, and installs the allocation callback that is checked next.
  ASSERT_EQ(qrnHpfsAreaInit(), rc_ok);
  EXPECT_EQ(qrna->FsAreaAllocated, qrnHpfsAllocated);

  const hpfsgen::Manifest &m = w.manifest();
  // One return value carries both answer and error: 1 is used, 0 is free, and an LSN past the end
  // gives rc_psn_limit. LSN 20003 is bit 3619 of band 1, the first after the three marked sectors.
  struct { ULONG lsn; ULONG used; } cases[] =
  {
    {0, 1}, {HPFS_LSN_SUPER, 1}, {m.dirBandStart, 1}, {m.dirBandStart + m.dirBandSize, 0},
    {HPFS_BAND, 1}, {HPFS_BAND + 4, 0}, {20000, 1}, {20002, 1}, {20003, 0}, {39999, 0},
    {40000, rc_psn_limit}, {0xFFFFFFFF, rc_psn_limit},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(qrnHpfsAllocated(c.lsn, 0, nullptr, nullptr), c.used) << c.lsn;
  }
  EXPECT_TRUE(qrnInBitMapArea(HPFS_BAND + 3));
  EXPECT_FALSE(qrnInBitMapArea(HPFS_BAND + 4));
  EXPECT_TRUE(qrnInBitMapArea(m.bandBitmaps[0]));

  // Without a bitmap table nothing can be called free.
  OvFreeMemory(hpfs->bmt);
  // The pointer must be cleared after the free, since the calls below and the close still look at
  // hpfs. Sector 39999, free a moment ago, now counts as used.
  hpfs->bmt = nullptr;
  EXPECT_EQ(qrnHpfsAllocated(39999, 0, nullptr, nullptr), 1u);
  EXPECT_FALSE(qrnInBitMapArea(HPFS_BAND + 3));

  // There is no fixture here, so this close has to reset the callback and the hpfs pointers for
  // later tests.
  EXPECT_EQ(qrna->FsAreaClose(0, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(qrna->FsAreaAllocated, nullptr);
  EXPECT_EQ(hpfs->super, nullptr);
  EXPECT_EQ(hpfs->bmc, nullptr);
  qrntest::closeStoresAndMappings();
}
} // namespace
