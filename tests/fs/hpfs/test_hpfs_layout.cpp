// The HPFS records and checksums, and the test-time volume writer checked
// against numbers worked out by hand from the layouts: the volumes it
// writes are read back here at fixed offsets by code that shares nothing
// with the writer.
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace
{
std::vector<BYTE> slurp(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);

  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ULONG u32(const std::vector<BYTE> &v, size_t at)
{
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | ((ULONG)v[at + 3] << 24);
}

TEST(HpfsLayout, ChecksumOfHandWorkedSectors)
{
  BYTE s[512] = {};

  EXPECT_EQ(OvHpfsCheckSum(s), 0u);
  s[0] = 1;
  EXPECT_EQ(OvHpfsCheckSum(s), 0x00000001u);
  s[0]   = 0;
  s[511] = 1;
  EXPECT_EQ(OvHpfsCheckSum(s), 0x00000080u);
}

TEST(HpfsLayout, SpareChecksumIgnoresTheDirtyBitAndItsOwnField)
{
  hpfsgen::Writer w(16384);

  w.build();
  BYTE *spare = w.at(HPFS_LSN_SPARE);
  ULONG stored = u32(std::vector<BYTE>(spare, spare + 512), 0x2C);

  EXPECT_EQ(qrnHpfsSpareSum(spare), stored);
  spare[0x08] |= HPFS_SP_DIRTY;
  EXPECT_EQ(qrnHpfsSpareSum(spare), stored);
  spare[0x08] |= HPFS_SP_HOTFIX;               // any other flag counts
  EXPECT_NE(qrnHpfsSpareSum(spare), stored);
  EXPECT_EQ(qrnHpfsSuperSum(w.at(HPFS_LSN_SUPER)), u32(std::vector<BYTE>(spare, spare + 512), 0x28));
}

TEST(HpfsLayout, GeneratedVolumesReadBackAtTheirOffsets)
{
  struct Case
  {
    ULONG              sectors;
    std::vector<ULONG> bitmapBytes;          // free-bit bytes of each band's bitmap
  };
  for (const Case &c : {Case{16384, {2048}}, Case{40000, {2048, 2048, 904}}})
  {
    SCOPED_TRACE(c.sectors);
    qrntest::TempDir dir;
    std::string      path = dir.file("h.img");
    hpfsgen::Writer  w(c.sectors);

    w.build();
    ASSERT_TRUE(w.write(path));
    std::vector<BYTE> v = slurp(path);
    ASSERT_EQ(v.size(), (size_t)c.sectors * 512);
    const size_t sup = 16 * 512, spa = 17 * 512;

    EXPECT_EQ(u32(v, sup), 0xF995E849u);
    EXPECT_EQ(u32(v, sup + 4), 0xFA53E9C5u);
    EXPECT_EQ(u32(v, spa), 0xF9911849u);
    EXPECT_EQ(u32(v, spa + 4), 0xFA5229C5u);
    EXPECT_EQ(v[sup + 8], 2);
    EXPECT_EQ(u32(v, sup + 0x10), c.sectors);
    EXPECT_EQ(v[510], 0x55);
    EXPECT_EQ(std::string((const char *)v.data() + 0x36, 8), "HPFS    ");

    // Both checksums, by the routine checked above.
    std::vector<BYTE> spare(v.begin() + spa, v.begin() + spa + 512);
    EXPECT_EQ(u32(v, spa + 0x28), OvHpfsCheckSum(v.data() + sup));
    spare[8] &= 0xFE;
    memset(spare.data() + 0x2C, 0, 4);
    EXPECT_EQ(u32(v, spa + 0x2C), OvHpfsCheckSum(spare.data()));

    // The bitmap table: one entry per band inside its band, then 0.
    ULONG table = u32(v, sup + 0x18);
    ULONG bands = (c.sectors + 16383) / 16384;
    ASSERT_EQ(bands, c.bitmapBytes.size());
    for (ULONG b = 0; b < bands; b++)
    {
      ULONG bm = u32(v, (size_t)table * 512 + 4 * b);
      EXPECT_EQ(bm / 16384, b);
      // Bytes that describe sectors of the volume hold free bits; past them
      // the bitmap says nothing is there.
      size_t last = 0;
      for (size_t i = 0; i < 2048; i++)
      {
        last = (v[(size_t)bm * 512 + i] != 0) ? i + 1 : last;
      }
      EXPECT_EQ(last, c.bitmapBytes[b]) << "band " << b;
    }
    EXPECT_EQ(u32(v, (size_t)table * 512 + 4 * bands), 0u);
    EXPECT_EQ(hpfsLastBandBytes(c.sectors), c.bitmapBytes.back() % 2048);

    // The directory band and its bitmap of (size + 31) >> 5 bytes, the
    // root's top block taken.
    ULONG size = u32(v, sup + 0x30), start = u32(v, sup + 0x34), end = u32(v, sup + 0x38), map = u32(v, sup + 0x3C);
    EXPECT_EQ(end, start + size - 1);
    EXPECT_EQ(hpfsDirBandMapBytes(size), (size + 31) >> 5);
    EXPECT_EQ(v[(size_t)map * 512], 0xFE);
    for (ULONG i = 1; i < ((size + 31) >> 5); i++)
    {
      EXPECT_EQ(v[(size_t)map * 512 + i], 0xFF) << i;
    }
    EXPECT_EQ(v[(size_t)map * 512 + ((size + 31) >> 5)], 0);

    // The root fnode names itself and leads to the top block, which names it.
    ULONG root = u32(v, sup + 0x0C);
    EXPECT_EQ(u32(v, (size_t)root * 512), 0xF7E40AAEu);
    EXPECT_EQ(u32(v, (size_t)root * 512 + 0x1C), root);
    ULONG top = u32(v, (size_t)root * 512 + 0x48);
    EXPECT_EQ(top, start);
    EXPECT_EQ(u32(v, (size_t)top * 512), 0x77E40AAEu);
    EXPECT_EQ(u32(v, (size_t)top * 512 + 0x0C), root);
    EXPECT_EQ(u32(v, (size_t)top * 512 + 0x08) & 1, 1u);
  }
}

TEST(HpfsLayout, TypeLettersHaveSeventeenCharacterTexts)
{
  const BYTE letters[] = {ST_HPEA,  ST_HPACL, ST_MINIF, ST_SUPER, ST_SPARE, ST_HOTFT, ST_HOTFD, ST_SPDIR,
                          ST_BADSL, ST_FNODE, ST_FNDIR, ST_FNDDE, ST_FNDDF, ST_ALLOC, ST_ALDEL, ST_DIRBL,
                          ST_DBAND, ST_DBMAP, ST_CPINF, ST_CPDAT, ST_USRID, ST_BMTAB, ST_BMDAT};
  std::set<std::string> texts;

  for (BYTE t : letters)
  {
    const char *text = qrnHpfsTypeText(t);
    ASSERT_NE(text, nullptr) << (int)t;
    EXPECT_EQ(strlen(text), 17u) << text;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), sizeof(letters));
  EXPECT_EQ(qrnHpfsTypeText('H'), nullptr);
}
} // namespace
