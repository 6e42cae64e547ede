// The bad-sector scan in process over an image the test made, with the
// store's descriptor seam playing a device that fails chosen transfers: only
// the sectors that stay unreadable are listed after a read failure, a
// verify difference holds the whole transfer, and a full list stops the scan.
#include "tests/tools/testmode.h"

#include "command/command.h"
#include "tools/scan.h"

#include <string>
#include <vector>

namespace
{
using qrntest::PrintCapture;

constexpr off_t kBad = 100 * 512;             // the sector the device fails

bool covers(size_t count, off_t offset, off_t at) { return (offset <= at) && (at < offset + (off_t)count); }

ssize_t failOneSector(int fd, void *buf, size_t count, off_t offset)
{
  if (covers(count, offset, kBad))
  {
    errno = EIO;
    return -1;
  }
  return ::pread(fd, buf, count, offset);
}

ssize_t failEverything(int, void *, size_t, off_t)
{
  errno = EIO;
  return -1;
}

// Writes over the bad sector report success but land nowhere, so the
// verify read brings back what was there before.
ssize_t loseWrites(int fd, const void *buf, size_t count, off_t offset)
{
  if (covers(count, offset, kBad))
  {
    return (ssize_t)count;
  }
  return ::pwrite(fd, buf, count, offset);
}

class Scan : public qrntest::ToolTest
{
protected:
  std::vector<ULN64> listed() const { return std::vector<ULN64>(list_.begin() + 1, list_.begin() + 1 + list_[0]); }
};

std::vector<ULN64> range(ULN64 from, ULN64 count)
{
  std::vector<ULN64> r;

  for (ULN64 i = 0; i < count; i++) r.push_back(from + i);
  return r;
}

TEST_F(Scan, ListsWhatFailed)
{
  const struct
  {
    const char        *name;
    QRNTIOCALLS        io;
    const char        *cmd;
    std::vector<ULN64> want;
  } rows[] = {
    // the retry sector by sector tells the one bad sector from the 63 good
    {"read_one_of_64", {failOneSector, ::pwrite}, "scan -b:64", {100}},
    {"read_one_of_64_write_test", {failOneSector, ::pwrite}, "scan w -B -b:64", {100}},
    // each sector reads fine on its own; the transfer as a whole does not verify
    {"verify_difference", {::pread, loseWrites}, "scan w -B -b:64", range(64, 64)},
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.name);
    openImage(512);
    std::string before = sha(image_);
    qrntIo = row.io;
    PrintCapture out;

    EXPECT_EQ((ULONG)row.want.size(), command(row.cmd)) << out.text();
    EXPECT_EQ(row.want, listed());
    EXPECT_NE(std::string::npos, out.text().find("Bad spot found at : 0x")) << out.text();
    qrntIo = {::pread, ::pwrite};
    (void)qrntClose(store_);
    EXPECT_EQ(before, sha(image_)) << "a scan leaves the data as it found it";
  }
}

TEST_F(Scan, StopsWhenTheListIsFull)
{
  openImage(512);
  qrna->snSize = 10;
  qrntIo       = {failEverything, ::pwrite};
  PrintCapture out;

  (void)command("scan -b:4");
  EXPECT_EQ(9u, list_[0]);
  EXPECT_EQ(range(0, 9), listed());
  EXPECT_NE(std::string::npos, out.text().find("Maximum number of bad-sectors reached")) << out.text();
}
}

namespace
{
// Transfers of the speed test: at the end of a small store it stops after
// the last (short) buffer, on a store too large to read in 6 seconds the
// timer ends it.
TEST_F(Scan, SpeedTransfers)
{
  const struct { const char *name; const char *size; const char *cmd; ULONG min, max; } rows[] = {
    {"smaller_than_three_buffers", "700K", "speed", 1, 3},       // 1400 sectors, buffers of 512
    {"exactly_three_buffers", "384K", "speed -b:256", 3, 3},
    {"timer_ends_a_huge_store", "4T", "speed", 4, (4u << 22) - 1},  // 2^24 buffers to its end
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.name);
    image_ = dir_.file("speed.img");
    ASSERT_EQ(0, qrntest::run("rm -f " + qrntest::shellQuote(image_) + " && truncate -s " + row.size + " " +
                              qrntest::shellQuote(image_)).exitCode);
    openExisting(65536, 0);
    PrintCapture out;

    (void)command(row.cmd);
    EXPECT_NE(std::string::npos, out.text().find("I/O speed for max : 6 seconds, testing Read-only, buffer"));
    EXPECT_LE(row.min, qrnSpeedTransfers);
    EXPECT_GE(row.max, qrnSpeedTransfers);
    EXPECT_EQ(std::string::npos, out.text().find("Duration  (H:M:S)")) << "timed from the test's start";
    (void)qrntClose(store_);
  }
}
}
