// A disk of 4096-byte logical sectors (a GPT that sgdisk wrote on a loop
// device of that sector size) opened as an image: the warning names the
// geometry command that reads it that way; after it the disk, its
// partitions and its free area are sized from the file's bytes, a
// partition larger than the free area is refused, and every partition's
// tree comes back as its read-only mount shows it.  The loop device itself,
// attached as an image, and an IMZ image made of it read in their own
// sectors without the command.
#include <algorithm>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

class Disk4kE2e : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string source  = __FILE__;
    std::string builder = source.substr(0, source.rfind("/tests/")) + "/tests/fixtures/disk4k_loop.sh";
    qrntest::RunResult made = qrntest::run("bash " + shellQuote(builder) + " " + shellQuote(dir_.path()) + " 2>&1");

    if (made.exitCode == 77)
    {
      GTEST_SKIP() << made.output;
    }
    ASSERT_EQ(0, made.exitCode) << made.output;
    in_  = "cd " + shellQuote(dir_.path()) + " && ";
    sum_ = sha256();
  }
  void TearDown() override
  {
    if (!in_.empty())
    {
      EXPECT_EQ(sum_, sha256()) << "the disk was written";
    }
  }
  std::string sha256() { return qrntest::run(in_ + "sha256sum disk.img").output.substr(0, 64); }
  qrntest::RunResult run(const std::string &commands, const char *switches = "-d- -b -w- -B- -Q")
  {
    qrntest::RunResult r = qrntest::run(in_ + shellQuote(qrne2e::program()) + " " + switches + " " +
                                        shellQuote(commands));

    r.output = qrne2e::plainText(r.output);
    return r;
  }

  qrntest::TempDir dir_;
  std::string      in_;
  std::string      sum_;
};

// A read-only loop device of 4096-byte sectors over a file, detached again
// however the test ends.
class LoopDevice
{
public:
  explicit LoopDevice(const std::string &file)
  {
    made_ = qrntest::run("losetup -f --show -r --sector-size 4096 " + shellQuote(file) + " 2>&1");
    if (made_.exitCode == 0)
    {
      dev_ = made_.output.substr(0, made_.output.find('\n'));
    }
  }
  ~LoopDevice()
  {
    if (!dev_.empty())
    {
      (void)qrntest::run("losetup -d " + shellQuote(dev_));
    }
  }
  LoopDevice(const LoopDevice &)            = delete;
  LoopDevice &operator=(const LoopDevice &) = delete;
  const std::string &path() const { return dev_; }
  const std::string &why() const { return made_.output; }

private:
  qrntest::RunResult made_;
  std::string        dev_;
};

const char kGeo[] = "attach -i:disk.img#geo ? -b:4096 -S -d:1";

TEST_F(Disk4kE2e, SizedFromTheFileInItsOwnSectors)
{
  qrntest::RunResult r = run("attach -i:disk.img#part -w:t -t-");

  EXPECT_NE(std::string::npos, r.output.find("Unexpected GPT header at byte offset 4K, for sectorsize 512.")) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("'geo ? -b:4096 -S -d:1' reads it that way")) << r.output;

  // 600 MiB: 1 MiB before partition 1, 300 + 64 + 64 MiB of partitions, and
  // a free area of the 171 MiB left, less the backup table.
  r = run(std::string(kGeo) + "#part");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find("Iraw D1   600.0 MiB>"));
  std::string after = r.output.substr(std::min(r.output.size(), r.output.find("Executing: part")));

  EXPECT_EQ(std::string::npos, after.find("Unexpected GPT header"));
  EXPECT_EQ(std::string::npos, after.find("smaller than the whole disk"));
  EXPECT_NE(std::string::npos, r.output.find("|Windows BasicData|"));
  EXPECT_NE(std::string::npos, r.output.find("|Linux Data       |"));
  EXPECT_NE(std::string::npos, r.output.find("|      300.0|"));
  EXPECT_NE(std::string::npos, r.output.find("|Fsp + GPT pta/hdr|-- -- --|-- -- --|- - - - - -|Size 0x|      171.0|"));

  // Larger than the free area: refused.
  r = run(std::string(kGeo) + "#cr gpt LIN 172,m -f:4");
  EXPECT_EQ(231, r.exitCode) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("Specified partition does not fit in selected freespace area"));
}

TEST_F(Disk4kE2e, EveryPartitionSavesWhatItsMountShows)
{
  for (int pid = 1; pid <= 3; pid++)
  {
    std::string out = "out" + std::to_string(pid);
    qrntest::RunResult r = run(std::string(kGeo) + "#part " + std::to_string(pid) + "#browse /#recover " + out + " * -r");

    SCOPED_TRACE("partition " + std::to_string(pid) + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    qrntest::RunResult diff = qrntest::run(in_ + "diff -r peer/" + std::to_string(pid) + " " + out);
    EXPECT_EQ(0, diff.exitCode) << diff.output;
  }
}

// The size that fits is created on a copy, inside the file, and sgdisk
// reads it on a 4 KiB loop device.
TEST_F(Disk4kE2e, PartitionThatFitsLiesInsideTheFile)
{
  ASSERT_EQ(0, qrntest::run(in_ + "cp disk.img copy.img").exitCode);
  qrntest::RunResult r = run("attach -i:copy.img#geo ? -b:4096 -S -d:1#cr gpt LIN 170,m -f:4");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(qrntest::run(in_ + "stat -c %s disk.img").output, qrntest::run(in_ + "stat -c %s copy.img").output);
  qrntest::RunResult dev = qrntest::run(in_ + "losetup -f --show -r --sector-size 4096 copy.img");

  ASSERT_EQ(0, dev.exitCode) << dev.output;
  std::string loop = dev.output.substr(0, dev.output.find('\n'));
  qrntest::RunResult check = qrntest::run("sgdisk -v " + shellQuote(loop) + " 2>&1; sgdisk -p " + shellQuote(loop) +
                                          " 2>&1");

  (void)qrntest::run("losetup -d " + shellQuote(loop));
  EXPECT_NE(std::string::npos, check.output.find("No problems found.")) << check.output;
  EXPECT_NE(std::string::npos, check.output.find("   4          109824")) << check.output;
}

// The device says 4096 bytes per sector, and so does the header of an
// IMZ image made of it: its GPT, partitions and free area come out right at
// once, and each partition saves what its mount shows.
TEST_F(Disk4kE2e, DeviceAttachedItselfReadsInItsOwnSectors)
{
  LoopDevice loop(dir_.path() + "/disk.img");

  if (loop.path().empty())
  {
    GTEST_SKIP() << "no loop device of 4096-byte sectors: " << loop.why();
  }
  qrntest::RunResult imaged = run("attach -i:" + loop.path() + "#image disk4k.imz -z -D:1");

  ASSERT_EQ(0, imaged.exitCode) << imaged.output;
  for (const std::string &source : {loop.path(), std::string("disk4k.imz")})
  {
    std::string        attach = "attach -i:" + source;
    qrntest::RunResult r      = run(attach + "#part");

    SCOPED_TRACE(source + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(std::string::npos, r.output.find("Unexpected GPT header"));
    EXPECT_NE(std::string::npos, r.output.find("Bps:4096"));
    EXPECT_NE(std::string::npos, r.output.find("GPT disk  1>"));
    EXPECT_NE(std::string::npos, r.output.find("600.0 MiB>"));
    EXPECT_NE(std::string::npos, r.output.find("|01 | 1|  |Windows BasicData|FAT32   |"));
    EXPECT_NE(std::string::npos, r.output.find("|02 | 2|  |Linux Data       |EXT4    |Linux   |           |       |       64.0|"));
    EXPECT_NE(std::string::npos, r.output.find("|03 | 3|  |Windows BasicData|NTFS    |"));
    EXPECT_NE(std::string::npos, r.output.find("|      300.0|"));
    EXPECT_NE(std::string::npos, r.output.find("|Fsp + GPT pta/hdr|-- -- --|-- -- --|- - - - - -|Size 0x|      171.0|"));

    for (int pid = 1; pid <= 3; pid++)
    {
      std::string        out = "dev" + std::to_string(pid);
      qrntest::RunResult s   = run(attach + "#part " + std::to_string(pid) + "#browse /#recover " + out + " * -r");

      SCOPED_TRACE("partition " + std::to_string(pid) + "\n" + s.output);
      EXPECT_EQ(0, s.exitCode);
      qrntest::RunResult diff = qrntest::run(in_ + "diff -r peer/" + std::to_string(pid) + " " + out);
      EXPECT_EQ(0, diff.exitCode) << diff.output;
      (void)qrntest::run(in_ + "rm -rf " + out);
    }
  }
}
}
