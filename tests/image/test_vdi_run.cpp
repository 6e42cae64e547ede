// Runs of sectors written into a VDI disk a cache block at a time: the file
// they leave must be byte for byte the one sector-by-sector writes leave, a
// run must stop where the sector-by-sector writes would, and sectors that
// change nothing must not give a block its place in the file.
#include "image/vdi.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr ULONG  kSpb     = 2048;                // sectors of qemu-img's 1 MiB blocks
constexpr ULN64  kSectors = 4 * kSpb;           // a 4 MiB disk
constexpr USHORT kBps     = 512;

struct Write
{
  const char *what;
  ULN64       sector;
  ULONG       count;
  int         fill;        // -1: a pattern of the sector numbers, else that byte
  ULONG       rc;          // of the run
  ULONG       done;
};

// Every sector starts with its number; the rest holds a byte of it.
std::vector<BYTE> content(ULN64 sector, ULONG count, int fill)
{
  std::vector<BYTE> b((size_t)count * kBps, (BYTE)(fill < 0 ? 0 : fill));

  for (ULONG i = 0; (fill < 0) && (i < count); i++)
  {
    std::string tag = "sector " + std::to_string(sector + i);

    std::copy(tag.begin(), tag.end(), b.begin() + (ptrdiff_t)i * kBps);
    b[(size_t)i * kBps + 511] = (BYTE)(sector + i);
  }
  return b;
}

class VdiRun : public ::testing::Test
{
protected:
  qrntest::TempDir dir;

  // Both files are copies of one blank VDI, so that they share its UUIDs.
  std::string make(const std::string &name, const char *size = "4M")
  {
    std::string blank = dir.file(std::string("blank") + size + ".vdi");
    std::string path  = dir.file(name);

    if (access(blank.c_str(), F_OK) != 0)
    {
      EXPECT_EQ(qrntest::run("qemu-img create -q -f vdi " + qrntest::shellQuote(blank) + " " + size).exitCode, 0);
    }
    EXPECT_EQ(qrntest::run("cp " + qrntest::shellQuote(blank) + " " + qrntest::shellQuote(path)).exitCode, 0);
    return path;
  }

  // Applies the writes to a fresh VDI, as runs or sector by sector; the
  // file's bytes after the chain is closed.
  std::string apply(const std::vector<Write> &writes, bool runs)
  {
    std::string path = make(runs ? "runs.vdi" : "sectors.vdi");
    int         fd   = open(path.c_str(), O_RDWR);
    void       *root = nullptr;

    EXPECT_GE(fd, 0);
    EXPECT_EQ(qrnVdiInitCacheIndex((ULONG)fd, path.c_str(), FALSE, &root), rc_ok);
    for (const Write &w : writes)
    {
      SCOPED_TRACE(w.what);
      std::vector<BYTE> b = content(w.sector, w.count, w.fill);
      ULONG             rc = rc_ok;
      ULONG             done = 0;

      if (runs)
      {
        rc = qrnVdiWriteRun(w.sector, w.count, kBps, root, b.data(), &done);
      }
      else
      {
        for (; (done < w.count) && ((rc = qrnVdiWriteSector(w.sector + done, kBps, root, b.data() + (size_t)done * kBps)) == rc_ok); done++)
        {
        }
      }
      EXPECT_EQ(rc, w.rc);
      EXPECT_EQ(done, w.done);
      for (ULONG i = 0; i < done; i++)
      {
        BYTE back[kBps];

        EXPECT_EQ(qrnVdiReadSector(w.sector + i, kBps, root, back), rc_ok);
        EXPECT_EQ(0, memcmp(back, b.data() + (size_t)i * kBps, kBps)) << "sector " << w.sector + i;
      }
    }
    EXPECT_EQ(qrnVdiFreeCacheIndex(&root), rc_ok);
    close(fd);
    return qrntest::readFile(path);
  }
};

TEST_F(VdiRun, LeavesTheFileSectorWritesLeave)
{
  const std::vector<Write> writes = {
    {"zeros over unallocated blocks leave them so", 2 * kSpb, kSectors - 2 * kSpb, 0, rc_ok, kSectors - 2 * kSpb},
    {"a run across a block boundary", kSpb - 3, 7, -1, rc_ok, 7},
    {"the same run again changes nothing", kSpb - 3, 7, -1, rc_ok, 7},
    {"a whole block then part of the next", 2 * kSpb, kSpb + 5, 0xA5, rc_ok, kSpb + 5},
    {"zeros over part of an allocated block", 2 * kSpb + 10, 4, 0, rc_ok, 4},
    {"a run past the disk's end stops at its last sector", kSectors - 2, 5, -1, rc_psn_limit, 2},
    {"a run that starts past the end writes nothing", kSectors, 1, -1, rc_psn_limit, 0},
  };
  std::string runs    = apply(writes, true);
  std::string sectors = apply(writes, false);

  ASSERT_FALSE(runs.empty());
  EXPECT_TRUE(runs == sectors) << "the two files differ";
  // blocks 0 and 1 (the boundary run), 2 and 3 (0xA5 and the end): four
  EXPECT_EQ(qrntest::run("qemu-img check -q " + qrntest::shellQuote(dir.file("runs.vdi"))).exitCode, 0);
  uint32_t allocated = 0;

  memcpy(&allocated, runs.data() + 0x184, 4);
  EXPECT_EQ(allocated, 4u);
}

// Each row alone on a blank disk: the blocks it gives a place in the file.
TEST_F(VdiRun, OnlyChangedBlocksAreAllocated)
{
  const struct
  {
    Write    write;
    uint32_t blocks;
  } rows[] = {
    {{"zeros over three blocks", 0, 3 * kSpb, 0, rc_ok, 3 * kSpb}, 0},
    {{"three sectors of data across a block boundary", kSpb - 1, 3, -1, rc_ok, 3}, 2},
    {{"a block and a half of data", 0, kSpb + kSpb / 2, 0x5A, rc_ok, kSpb + kSpb / 2}, 2},
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.write.what);
    std::string file      = apply({row.write}, true);
    uint32_t    allocated = ~0u;

    ASSERT_GE(file.size(), 0x188u);
    memcpy(&allocated, file.data() + 0x184, 4);
    EXPECT_EQ(allocated, row.blocks);
  }
}

// More blocks than the cache has slots, so that a block new to the file
// lands in a slot another block's data filled: a few sectors written into
// it must leave the rest of the block reading as zeros, as qemu-img reads
// the file back.
TEST_F(VdiRun, APartlyWrittenNewBlockHoldsZerosBesideThePiece)
{
  constexpr ULONG   blocks = 8;
  std::string       path   = make("reused.vdi", "8M");
  std::vector<BYTE> disk((size_t)blocks * kSpb * kBps, 0);
  int               fd   = open(path.c_str(), O_RDWR);
  void             *root = nullptr;

  ASSERT_GE(fd, 0);
  ASSERT_EQ(qrnVdiInitCacheIndex((ULONG)fd, path.c_str(), FALSE, &root), rc_ok);
  const Write writes[] = {
    {"six whole blocks of data", 0, 6 * kSpb, 0xA5, rc_ok, 6 * kSpb},
    {"a few sectors in the middle of a new block", 7 * kSpb + 100, 3, -1, rc_ok, 3},
    {"zeros at the start of another new block", 6 * kSpb, 8, 0, rc_ok, 8},
    {"and one sector of data after them", 6 * kSpb + 8, 1, 0x3C, rc_ok, 1},
  };
  for (const Write &w : writes)
  {
    SCOPED_TRACE(w.what);
    std::vector<BYTE> b    = content(w.sector, w.count, w.fill);
    ULONG             done = 0;

    EXPECT_EQ(qrnVdiWriteRun(w.sector, w.count, kBps, root, b.data(), &done), w.rc);
    EXPECT_EQ(done, w.done);
    std::copy(b.begin(), b.end(), disk.begin() + (ptrdiff_t)(w.sector * kBps));
  }
  EXPECT_EQ(qrnVdiFreeCacheIndex(&root), rc_ok);
  close(fd);
  std::string raw = dir.file("reused.raw");

  ASSERT_EQ(qrntest::run("qemu-img convert -O raw " + qrntest::shellQuote(path) + " " + qrntest::shellQuote(raw)).exitCode, 0);
  std::string back = qrntest::readFile(raw);

  ASSERT_EQ(back.size(), disk.size());
  for (ULONG s = 0; s < blocks * kSpb; s++)
  {
    ASSERT_EQ(0, memcmp(back.data() + (size_t)s * kBps, disk.data() + (size_t)s * kBps, kBps)) << "sector " << s;
  }
}
}
