// HPFS volumes of 1,000,000 and 2,000,000 sectors, written sparse at test
// time: the set-up figures, the allocation figures and a file in a far band
// against the writer's manifest, and the directory band that fixroot -r
// lays out again from the sector count.
#include "tests/command/image_cases.h"
#include "tests/fs/hpfs/hpfsgen.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using hpfsgen::sum;
using hpfsgen::u32;

namespace
{
std::string hex8(ULONG v)
{
  char text[16];

  snprintf(text, sizeof(text), "0x%8.8X", (unsigned)v);
  return text;
}

// One sector of the image, read where it lies: the images are too large to slurp.
std::vector<BYTE> sectorOf(const std::string &path, ULONG lsn)
{
  std::vector<BYTE> s(512);
  int               fd = open(path.c_str(), O_RDONLY);

  EXPECT_GE(fd, 0);
  EXPECT_EQ(pread(fd, s.data(), 512, (off_t)lsn * 512), 512);
  close(fd);
  return s;
}

// A volume with a file near its start, one in a band far out and sectors
// in use in the last band.
void populate(hpfsgen::Writer &w)
{
  ULONG last = w.manifest().sectors - 1;
  ULONG far  = std::min<ULONG>(100, last / HPFS_BAND - 1);

  w.build();
  w.addDir("", "OS2");
  w.addFile("OS2", "CONFIG.SYS", "DEVICE=X\r\n");
  w.allocFrom(far * HPFS_BAND + 4000);
  std::string data(40 * 512 + 17, 0);

  for (size_t i = 0; i < data.size(); i++)
  {
    data[i] = (char)(i * 13 + i / 511);
  }
  w.addFile("", "FAR.BIN", data, 0x61000000, 0x61000100, 0x60000000, 3);
  w.use(last - 9, 10);
  w.finish();
}

TEST(HpfsLargeVolume, SetUpAllocAndSaveFollowTheManifest)
{
  qrntest::TempDir dir;
  hpfsgen::Writer  w(2000000);

  populate(w);
  ASSERT_TRUE(w.write(dir.file("h.img")));
  struct stat st = {};

  ASSERT_EQ(stat(dir.file("h.img").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 2000000LL * 512);
  EXPECT_LT((long long)st.st_blocks * 512, 64LL << 20);      // sparse
  const hpfsgen::Manifest &m = w.manifest();
  ULONG freeCount = 0, lastUsed = 0;

  for (ULONG s = 0; s < m.sectors; s++)
  {
    ULONG bitmap = m.bandBitmaps[s / HPFS_BAND];
    BOOL  free   = (w.at(bitmap)[(s % HPFS_BAND) / 8] >> (s % 8)) & 1;

    freeCount += free ? 1 : 0;
    if (!free && !((s >= bitmap) && (s < bitmap + 4)))
    {
      lastUsed = s;
    }
  }
  EXPECT_EQ(m.bandBitmaps.size(), 123u);
  EXPECT_EQ(lastUsed, m.sectors - 1);
  std::string total = "Total sectors     : " + hex8(m.sectors), band = "Dir band      LSN : " + hex8(m.dirBandStart),
              end = "Dir band End  LSN : " + hex8(m.dirBandStart + m.dirBandSize - 1),
              unallocated = "Unallocated sects : " + hex8(freeCount),
              minimum = "Minimum vol. size : " + hex8(lastUsed + 1);
  qrntest::RunResult r = imgcase::runIn(dir, "im h.img#super#alloc");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {"FileSys Dirty bit : Clean", "Dirty bit         : Clean",
                                    "HPFS FileSys vers : 2.2        = Classic HPFS", band.c_str(), end.c_str(),
                                    total.c_str(), "Size for one line : ", unallocated.c_str(), minimum.c_str()},
                         {"No valid HPFS", "WARNING bitmap"});

  const hpfsgen::Entry *far = m.find("FAR.BIN");

  ASSERT_NE(far, nullptr);
  ASSERT_EQ(far->runs.size(), 3u);
  EXPECT_GE(far->runs[0], 100u * HPFS_BAND);
  r = imgcase::runIn(dir, ("im h.img#saveto out " + hex8(far->fnode) + " -O:2#ca " + hex8(far->fnode)).c_str());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"No errors detected while saving the filedata.", "Total filesectors : ",
                                    "Allocation errors : "}, {"unreliable"});
  std::ifstream in(dir.file("out/FAR.BIN"), std::ios::binary);

  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), far->content);
}

// fixroot -r lays the directory band out again from the sector count; the
// expected fields are worked out by hand for both sizes.
TEST(HpfsLargeVolume, FixrootRecomputesTheBandLayout)
{
  struct { ULONG sectors, size, start, end, map; } cases[] =
  {
    {2000000, 19528, 983044, 1002571, 983028},
    {1000000, 9764, 491520, 501283, 491508},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.sectors);
    qrntest::TempDir dir;
    hpfsgen::Writer  w(c.sectors);

    populate(w);
    ASSERT_TRUE(w.write(dir.file("h.img")));
    qrntest::RunResult r = imgcase::runIn(dir, "im h.img -R- -q#fixroot -r");

    SCOPED_TRACE(r.output);
    EXPECT_EQ(r.exitCode, 0);
    imgcase::expectInOrder(r.output, {"SUPERBLOCK recalculated from remaining info:",
                                      ("Dir band      LSN : " + hex8(c.start)).c_str()},
                           {"Rootdir LSN changed"});
    std::vector<BYTE> super = sectorOf(dir.file("h.img"), 16), spare = sectorOf(dir.file("h.img"), 17);

    EXPECT_EQ(u32(super, 0x0C), w.manifest().root);
    EXPECT_EQ(u32(super, 0x10), c.sectors);
    EXPECT_EQ(u32(super, 0x30), c.size);
    EXPECT_EQ(u32(super, 0x34), c.start);
    EXPECT_EQ(u32(super, 0x38), c.end);
    EXPECT_EQ(u32(super, 0x3C), c.map);
    EXPECT_EQ(u32(spare, 0x28), sum(super.data()));
    spare[8] &= 0xFE;
    std::vector<BYTE> copy = spare;

    memset(&copy[0x2C], 0, 4);
    EXPECT_EQ(u32(spare, 0x2C), sum(copy.data()));
  }
}
} // namespace
