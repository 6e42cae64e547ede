// The find engine in process over an image the test made: read errors by
// the error strategy (the descriptor seam fails the reads that cover one
// sector), and the cylinder stepping of a 255-head, 63-sector geometry.
#include "tests/tools/testmode.h"

#include "command/command.h"
#include "tools/find.h"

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
}
