// Dirty marks of FAT volumes as fsck.fat sees them, the FAT-area status
// table, and read-only stores.
#include "fs/fat/fat_dirty.h"

#include "fs/fat/fat_cache.h"
#include "tests/fs/fsimage.h"
#include "tests/support/capture.h"

namespace
{
using fsimg::Image;
using fsimg::shellQuote;

class FatDirty : public ::testing::Test
{
protected:
  void SetUp() override { OvSetAnsiMode(OV_ANSI_OFF); }
  void TearDown() override { fsimg::freeFatRecord(); }
};

TEST_F(FatDirty, SetAndClearedAsFsckSeesThem)
{
  for (const char *name : {"f16.img", "f32.img"})
  {
    SCOPED_TRACE(name);
    Image       img(name);
    // The copy is taken before the volume is touched, as the reference for the byte comparison at
    // the end of the loop.
    std::string before = img.file("before.img");

    ASSERT_EQ(fsimg::run("cp --sparse=always " + shellQuote(img.path()) + " " + shellQuote(before)).exitCode, 0);
    fsimg::fillFatRecord(img.path());
    {
      qrntest::PrintCapture out;

      EXPECT_EQ(qrnFatDirtyStatusBootrec(TRUE, 1), 1u);
      EXPECT_EQ(qrnFatDirtyStatusFatarea(TRUE, 1), 1u);
      EXPECT_NE(out.text().find("\nFAT boot record successfully updated with new DIRTY status\n"), std::string::npos);
      EXPECT_NE(out.text().find("FAT areas successfully updated with new DIRTY status\n"), std::string::npos);
    }
    // The image is closed while fsck.fat and cmp look at the file, and reopened in between for
    // clearing the marks.
    img.close();
    std::string fsck = fsimg::tool("fsck.fat -n " + shellQuote(img.path()), false);

    EXPECT_NE(fsck.find("Dirty bit is set. Fs was not properly unmounted and some data may be corrupt."),
              std::string::npos) << fsck;
    if (fat->FatBits == 32)
    {
      // fsck.fat lists differences between the boot sector and its backup as
      // offset:original/backup. Here byte 65 is 01 in the first and 00 in the second, so the mark
      // went to the main boot record only.
      EXPECT_NE(fsck.find("65:01/00"), std::string::npos) << fsck;
    }
    img.reopen();
    EXPECT_EQ(qrnFatDirtyStatusBootrec(TRUE, 0), 0u);
    EXPECT_EQ(qrnFatDirtyStatusFatarea(TRUE, 0), 0u);
    img.close();
    // Clearing must restore the volume exactly, with no byte changed besides the marks.
    EXPECT_EQ(fsimg::run("cmp " + shellQuote(before) + " " + shellQuote(img.path())).exitCode, 0);
    fsimg::freeFatRecord();
  }
}

TEST_F(FatDirty, SurfaceScanValueOnFat16)
{
  Image img("f16.img");

  fsimg::fillFatRecord(img.path());
  EXPECT_EQ(qrnFatDirtyStatusBootrec(TRUE, 2), 2u);
  EXPECT_EQ(qrnFatDirtyStatusFatarea(TRUE, 2), 2u);
  img.close();
  EXPECT_EQ(fsimg::bytesAt(img.path(), 37, 1)[0], 2);
  for (ULN64 copy : {fat->Fat1, fat->Fat2})
  {
    // Entry 1 of a FAT16 table occupies bytes 2 and 3. Status 2 clears bit 14, turning 0xFFFF into
    // 0xBFFF, whose high byte comes second; both copies must carry it.
    EXPECT_EQ(fsimg::bytesAt(img.path(), copy * 512 + 3, 1)[0], 0xBF);
  }
}

TEST_F(FatDirty, FatAreaStatusTable)
{
  // On FAT16 a cleared bit 15 counts 1 and a cleared bit 14 counts 2, so 0x3FFF gives 3. On FAT32
  // clearing bit 27 gives 1. The FAT12 image is not patched and reports 0.
  struct Case
  {
    const char *image;
    ULONG       entry1;
    ULONG       status;
  } cases[] = {
    {"f16.img", 0xFFFF, 0},     {"f16.img", 0x7FFF, 1},     {"f16.img", 0xBFFF, 2}, {"f16.img", 0x3FFF, 3},
    {"f32.img", 0x0FFFFFFF, 0}, {"f32.img", 0x07FFFFFF, 1}, {"f12floppy.img", 0x000, 0},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.image) + " " + std::to_string(c.entry1));
    Image img(c.image);

    fsimg::fillFatRecord(img.path());
    if (fat->FatBits != 12)
    {
      std::vector<BYTE> v;

      for (ULONG i = 0; i < fat->FatBits / 8U; i++)
      {
        v.push_back((BYTE)(c.entry1 >> (8 * i)));
      }
      // The entry size in bytes is also the offset of entry 1: 2 on FAT16, 4 on FAT32. Only the
      // first copy is patched, so the status has to come from there.
      fsimg::patch(img.path(), fat->Fat1 * 512 + fat->FatBits / 8U, v);
    }
    EXPECT_EQ(qrnFatDirtyStatusFatarea(FALSE, 0), c.status);
    fsimg::freeFatRecord();
  }
}

TEST_F(FatDirty, CacheKeepsTheFlagsWrittenBesideIt)
{
  Image img("f16.img");

  fsimg::fillFatRecord(img.path());
  // The window with entry 1 is loaded before the mark is written, so the cache holds the flags
  // from before the change.
  ASSERT_EQ(qrnFatGetFAT(0, &fat->CacheA), rc_ok);
  EXPECT_EQ(qrnFatDirtyStatusFatarea(TRUE, 1), 1u);
  // A later change in the same window must not write the old flags back.
  ASSERT_EQ(qrnFatSetCluster(3000, 0x0FFFFFFF), rc_ok);
  // The flush writes the changed window back. Had the cache kept the old entry 1, the mark would
  // be gone and the status below would read 0.
  ASSERT_EQ(qrnFatFlushFAT(&fat->CacheA), rc_ok);
  EXPECT_EQ(qrnFatDirtyStatusFatarea(FALSE, 0), 1u);
}

TEST_F(FatDirty, ReadOnlyStoreIsNotWritten)
{
  Image       img("f16.img", 512, true);
  std::string sum = fsimg::sha256(img.path());

  fsimg::fillFatRecord(img.path());
  EXPECT_EQ(qrnFatDirtyStatusBootrec(TRUE, 1), 0u);
  // Real statuses run from 0 to 3, so a value above 3 tells a failed update from a status, whereas
  // the boot record call just returns the unchanged 0.
  EXPECT_GT(qrnFatDirtyStatusFatarea(TRUE, 1), 3u);
  img.close();
  EXPECT_EQ(fsimg::sha256(img.path()), sum);
}
}
