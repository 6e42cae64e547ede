// The find engine in process over an image the test made: read errors by
// the error strategy (the descriptor seam fails the reads that cover one
// sector), the cylinder stepping of a 255-head, 63-sector geometry, and the
// directory-entry filter of the FAT and exFAT searches.
#include "tests/tools/testmode.h"

#include "command/command.h"
#include "tools/find.h"
#include "tools/sspace.h"

#include <string>
#include <vector>

namespace
{
using qrntest::PrintCapture;

constexpr ULN64 kBadSector = 5;

ssize_t failingRead(int fd, void *buf, size_t count, off_t offset)
{
  off_t bad = (off_t)(kBadSector * 512);

  if ((offset <= bad) && (bad < offset + (off_t)count))
  {
    errno = EIO;
    return -1;
  }
  return ::pread(fd, buf, count, offset);
}

class Find : public qrntest::ToolTest
{
};

TEST_F(Find, ReadErrorsFollowTheStrategy)
{
  openImage(64, false);
  ASSERT_EQ(0, qrntest::run("printf NEEDLE | dd of=" + qrntest::shellQuote(image_) +
                            " bs=1 seek=$((512*10+7)) conv=notrunc status=none").exitCode);
  qrntIo = {failingRead, ::pwrite};
  const struct { const char *cmd; ULONG rc; ULN64 hits; } rows[] = {
    {"find -E:i -o:*! -f:0 -a:'NEEDLE'", rc_ok, 1},       // skips sector 5 and goes on
    {"find -E:q -o:*! -f:0 -a:'NEEDLE'", rc_not_found, 0},
    {"find -E:c -o:*! -f:0 -a:'NEEDLE'", rc_not_found, 0}, // batch mode: 'c' ends the search
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.cmd);
    PrintCapture out;

    EXPECT_EQ(row.rc, command(row.cmd));
    EXPECT_EQ(row.hits, qrna->snlist[0]);
    if (row.hits != 0)
    {
      EXPECT_EQ(10u, qrna->snlist[1]);
    }
  }
}

TEST_F(Find, CylinderStepping)
{
  openImage(64, false);
  sti[store_].GeoHeads = 255;
  sti[store_].GeoSecs  = 63;
  const std::vector<ULN64> normal = {6, 62, 63, 69, 16064, 16065};
  const std::vector<ULN64> superb = {1, 6, 16, 62, 63, 64, 65, 69, 79};
  const struct { BOOL sb; const std::vector<ULN64> *want; } rows[] = {{FALSE, &normal}, {TRUE, &superb}};

  for (const auto &row : rows)
  {
    std::vector<ULN64> got;
    ULN64              at = 0;

    for (size_t i = 0; i < row.want->size(); i++)
    {
      at = qrnIterateCylAligned(at, FALSE, row.sb);
      got.push_back(at);
    }
    EXPECT_EQ(*row.want, got) << "superblock kind " << row.sb;
  }
  // Backward from 16065 returns to the previous cylinder's last sector,
  // and from sector 0 it stays put.
  EXPECT_EQ(16064u, qrnIterateCylAligned(16065, TRUE, FALSE));
  EXPECT_EQ(0u, qrnIterateCylAligned(0, TRUE, FALSE));
}

// A search space whose chunks overlap holds a sector twice: the search
// finds the hit at both places and ends, instead of going back to the
// first place after the second for ever.
TEST_F(Find, OverlappingSpaceEnds)
{
  openImage(64, false);
  ASSERT_EQ(0, qrntest::run("printf NEEDLE | dd of=" + qrntest::shellQuote(image_) +
                            " bs=1 seek=$((512*10+7)) conv=notrunc status=none").exitCode);
  S_SPACE space[2] = {{8, 4, 0, 0}, {10, 2, 0, 0}};

  qrna->dirAreas  = space;
  qrna->dirChunks = 2;
  PrintCapture out;
  ULONG        rc = command("find -o:*!S -a:'NEEDLE'");

  qrna->dirAreas  = nullptr;
  qrna->dirChunks = 0;
  EXPECT_EQ(rc_ok, rc);
  ASSERT_EQ(2u, qrna->snlist[0]);
  EXPECT_EQ(10u, qrna->snlist[1]);
  EXPECT_EQ(10u, qrna->snlist[2]);
}

std::vector<unsigned> *sectorReads = nullptr;

ssize_t countingRead(int fd, void *buf, size_t count, off_t offset)
{
  for (size_t s = (size_t)offset / 512; (s < sectorReads->size()) && (s * 512 < (size_t)offset + count); s++)
  {
    (*sectorReads)[s]++;
  }
  return ::pread(fd, buf, count, offset);
}

// A repeated find with many hits goes on in the run it stopped in: every
// sector of a 64 MiB image is read once for its 100,000 hits, the needles
// that cross into the next sector among them, and the hit lines ask for no
// sector again.
TEST_F(Find, ManyHitsReadEachSectorOnce)
{
  constexpr ULN64  sectors = 131072;
  constexpr size_t hits    = 100000;
  std::string      data((size_t)sectors * 512, '\0');
  std::vector<ULN64> want;

  for (size_t i = 0; i < hits; i++)
  {
    ULN64 s = (ULN64)i * (sectors - 1) / hits;

    memcpy(&data[(size_t)s * 512 + (s * 37) % 512], "NEEDLE", 6);
    want.push_back(s);
  }
  image_ = dir_.file("disk.img");
  qrntest::writeFile(image_, data);
  openExisting(1, sectors);
  list_.assign(hits + 8, 0);
  info_.assign(hits + 8, 0);
  qrna->snlist = list_.data();
  qrna->sninfo = info_.data();
  qrna->snSize = (ULONG)list_.size() - 1;

  std::vector<unsigned> reads(sectors, 0);

  sectorReads = &reads;
  qrntIo      = {countingRead, ::pwrite};
  PrintCapture out;
  ULONG        rc = command("find -o:* -f:0 -a:'NEEDLE'");

  qrntIo      = {::pread, ::pwrite};
  sectorReads = nullptr;
  EXPECT_EQ(rc_ok, rc);
  ASSERT_EQ(hits, qrna->snlist[0]);
  EXPECT_EQ(want, std::vector<ULN64>(list_.begin() + 1, list_.begin() + 1 + hits));
  EXPECT_NE(std::string::npos, out.text().find("100000 search-hits"));
  EXPECT_EQ(std::vector<unsigned>(sectors, 1), reads);
}

// A hit survives the filter only where it lies in the kind of entry asked
// for; the entry is the 32 bytes the hit position falls in.
TEST(FindEntryFilter, FatAndExfatEntries)
{
  auto make = [](std::initializer_list<std::pair<ULONG, BYTE>> bytes) {
    std::vector<BYTE> e(64, 0);
    memset(e.data() + 32, 'A', 11);  // a second, live entry after the first
    for (const auto &b : bytes)
    {
      e[b.first] = b.second;
    }
    return e;
  };
  const std::vector<BYTE> fatFile   = make({{0, 'F'}, {1, 'I'}, {11, 0x20}});
  const std::vector<BYTE> fatDir    = make({{0, 'D'}, {11, 0x10}});
  const std::vector<BYTE> fatGone   = make({{0, 0xE5}, {1, 'I'}, {11, 0x20}});
  const std::vector<BYTE> fatLfn    = make({{0, 0x41}, {1, 'a'}, {11, 0x0F}});
  const std::vector<BYTE> fatEnd    = make({});
  const std::vector<BYTE> exFile    = make({{0, 0x85}, {1, 2}});
  const std::vector<BYTE> exFileOne = make({{0, 0x85}, {1, 1}});
  const std::vector<BYTE> exGone    = make({{0, 0x05}, {1, 2}});
  const std::vector<BYTE> exName    = make({{0, 0xC1}, {2, 'n'}});
  const std::vector<BYTE> exOldName = make({{0, 0x41}, {2, 'n'}});
  const struct { const char *what; ULONG mode; const std::vector<BYTE> *e; ULONG pos; USHORT plen; char kind; BOOL want; } rows[] = {
    {"fat file name",            QRNFS_FAT,  &fatFile,   1, 3, 'f', TRUE},
    {"fat pattern into attr",    QRNFS_FAT,  &fatFile,   9, 3, 'f', FALSE},
    {"fat extension",            QRNFS_FAT,  &fatFile,   8, 3, 'e', TRUE},
    {"fat extension elsewhere",  QRNFS_FAT,  &fatFile,   1, 3, 'e', FALSE},
    {"fat file is no directory", QRNFS_FAT,  &fatFile,   1, 3, 'D', FALSE},
    {"fat directory",            QRNFS_FAT,  &fatDir,    0, 1, 'D', TRUE},
    {"fat deleted file",         QRNFS_FAT,  &fatGone,   1, 3, 'd', TRUE},
    {"fat deleted, live asked",  QRNFS_FAT,  &fatGone,   1, 3, 'f', FALSE},
    {"fat long-name slot",       QRNFS_FAT,  &fatLfn,    1, 1, 'f', FALSE},
    {"fat end of directory",     QRNFS_FAT,  &fatEnd,    1, 1, 'f', FALSE},
    {"fat second entry",         QRNFS_FAT,  &fatDir,   33, 3, 'f', TRUE},
    {"exfat file entry",         QRNFS_EFAT, &exFile,    4, 0, 'f', TRUE},
    {"exfat file, deleted asked",QRNFS_EFAT, &exFile,    4, 0, 'x', FALSE},
    {"exfat one secondary",      QRNFS_EFAT, &exFileOne, 4, 0, 'f', FALSE},
    {"exfat deleted file entry", QRNFS_EFAT, &exGone,    4, 0, 'x', TRUE},
    {"exfat name entry",         QRNFS_EFAT, &exName,    2, 2, 'f', TRUE},
    {"exfat deleted name entry", QRNFS_EFAT, &exOldName, 2, 2, 'x', TRUE},
    {"exfat name, file asked",   QRNFS_EFAT, &exFile,    2, 2, 'f', FALSE},
    {"exfat end of directory",   QRNFS_EFAT, &fatEnd,    2, 2, 'x', FALSE},
  };
  const ULONG mode = qrna->fsMode;

  for (const auto &row : rows)
  {
    qrna->fsMode = row.mode;
    EXPECT_EQ(row.want, qrnFtcFilterFatFound(row.e->data(), row.pos, row.plen, row.kind)) << row.what;
  }
  qrna->fsMode = mode;
}
}
