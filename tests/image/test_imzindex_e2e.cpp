// An IMZ image attached as a disk: its partitions as the original's, and
// the index file written beside it, reused, and rebuilt when the image
// changes.
#include "tests/image/image_e2e.h"

using imgtest::ImageDir;

TEST_F(ImageDir, AttachedImzDiskAndItsIndex)
{
  auto raw = quarn("attach -i:disk1.raw#part");
  ASSERT_EQ(raw.exitCode, 0) << raw.output;
  auto r = quarn("attach -i:disk1.raw#disk 1#image disk1 -z");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  r = quarn("attach -i:disk1.imz#part#walk");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "New IMZ  Imagedisk: I1")) << r.output;
  EXPECT_TRUE(has(r, "Write image index : ")) << r.output;
  EXPECT_TRUE(has(r, "Set to ReadOnly mode")) << r.output;
  EXPECT_GT(imgtest::fileSize(file("disk1.xmz")), 20u);
  EXPECT_EQ(read("disk1.xmz").substr(0, 4), "ImzS");
  std::vector<std::string> want = imgtest::partitionLines(raw.output);
  ASSERT_GE(want.size(), 3u) << raw.output;
  EXPECT_EQ(imgtest::partitionLines(r.output.substr(0, r.output.find("Executing: walk"))), want);

  r = quarn("attach -i:disk1.imz");
  EXPECT_TRUE(has(r, "Read  image index : ")) << r.output;
  EXPECT_FALSE(has(r, "Write image index")) << r.output;

  struct Change
  {
    const char *what;
    const char *command;
  } changes[] = {
    {"image touched", "touch -d '2001-01-01' disk1.imz"},
    {"part added",    "head -c 1024 /dev/zero > disk1.002"},
    {"index damaged", "truncate -s 30 disk1.xmz"},
  };
  for (const Change &c : changes)
  {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sh(c.command).exitCode, 0);
    r = quarn("attach -i:disk1.imz");
    EXPECT_TRUE(has(r, "Write image index : ")) << r.output;
    EXPECT_FALSE(has(r, "Read  image index")) << r.output;
    ASSERT_EQ(sh("rm -f disk1.002").exitCode, 0);
  }
}

// The index replaces whatever sits at its name, a link included, and
// never writes through it.
TEST_F(ImageDir, IndexNeverFollowsALink)
{
  auto r = quarn("attach -i:disk1.raw#disk 1#image disk1 -z");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(sh("echo keep > target && ln -s target disk1.xmz").exitCode, 0);
  r = quarn("attach -i:disk1.imz");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(read("target"), "keep\n");
  EXPECT_EQ(sh("test ! -L disk1.xmz").exitCode, 0);
}

// -x builds the index right after the image, so the first attach reads it.
TEST_F(ImageDir, IndexBuiltWithTheImage)
{
  auto r = quarn("attach -i:disk1.raw#disk 1#image withidx -z -x");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(read("withidx.xmz").substr(0, 4), "ImzS");
  r = quarn("attach -i:withidx.imz");
  EXPECT_TRUE(has(r, "Read  image index : ")) << r.output;
}
