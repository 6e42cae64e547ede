// Writes under a mounted filesystem: a loop device stands in for a disk with
// a mounted ext4 partition; the program must name the mount point, refuse
// the write in batch mode and leave the disk as it was.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/loopdev.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::run;
using qrntest::LoopDevice;
using qrntest::shellQuote;

// Holds a mount for the life of the object. The tests declare it after the TempDir and the
// LoopDevice, so it is destroyed before them and the filesystem is unmounted before the loop
// device and the directory are given up.
class Mounted
{
public:
  // A failed mount does not throw. It leaves mounted_ false, so the caller must check ok() before
  // it relies on the mount.
  Mounted(const std::string &device, const std::string &dir) : dir_(dir)
  {
    mounted_ = run("mount " + shellQuote(device) + " " + shellQuote(dir)).exitCode == 0;
  }
  // Also runs when an ASSERT leaves the test early, so a failed test does not leave the mount
  // behind.
  ~Mounted() { unmount(); }
  // A copy would carry mounted_ along and run umount a second time for the same directory.
  Mounted(const Mounted &) = delete;
  Mounted &operator=(const Mounted &) = delete;
  bool ok() const { return mounted_; }
  // May be called by hand before the destructor runs: the cleared flag turns the later call into a
  // no-op. The result of umount is dropped and the flag is cleared either way.
  void unmount()
  {
    if (mounted_)
    {
      (void)run("umount " + shellQuote(dir_));
      mounted_ = false;
    }
  }

private:
  std::string dir_;
  bool        mounted_ = false;
};

// Fingerprint of an image file. The sync comes first so that data still held in memory for the
// mounted filesystem is in the file when it is hashed. Reading from stdin keeps the file name out
// of the output.
std::string sha(const std::string &path)
{
  return run("sync && sha256sum < " + shellQuote(path)).output;
}

TEST(MountedWriteE2e, LabelOnMountedPartitionIsAskedOrRefused)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("disk.img");
  std::string      mnt = dir.file("mnt");

  ASSERT_EQ(run("truncate -s 64M " + shellQuote(img)).exitCode, 0);
  // Two Linux partitions: the first takes 16 MiB, the second, with no start or size given, takes
  // what is left. The second one gets mounted, the first stays free for the unmounted case.
  ASSERT_EQ(run("printf 'label: dos\\n,16M,83\\n,,83\\n' | sfdisk -q " + shellQuote(img)).exitCode, 0);
  LoopDevice loop(img, "-P");
  if (loop.path().empty())
  {
    // Creating a loop device needs rights and a kernel interface that a container may lack, so its
    // absence skips the test instead of failing it.
    GTEST_SKIP() << "no loop device here (container without /dev/loop-control?)";
  }
  std::string part2 = loop.partition(2);
  // no lazy initialisation: the kernel would write the tables after mount
  ASSERT_EQ(run("mkfs.ext4 -q -F -L ORIG -E lazy_itable_init=0,lazy_journal_init=0 " + shellQuote(part2)).exitCode, 0);
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  Mounted mounted(part2, mnt);
  ASSERT_TRUE(mounted.ok());
  // Taken after the mount, because mounting ext4 read-write itself updates the superblock. A hash
  // from before the mount would differ without any write by the program.
  std::string before = sha(img);

  // Each row is one run of the program on the same mounted disk. The expect strings must appear in
  // the order given, the absent strings must not appear at all.
  struct
  {
    const char              *name;
    const char              *switches;
    const char              *command;
    const char              *input;
    int                      exitCode;
    std::vector<std::string> expect;
    std::vector<std::string> absent;
  } cases[] = {
    {"batch refuses", qrne2e::kDefaultSwitches, "part 2#label MNTEXT", "", 219,
     {part2 + " is mounted on " + mnt, "Nothing written to " + loop.path(), "unmount " + mnt}, {"whole sector: written"}},
    {"question names the mount point", "-d- -w- -B- -Q", "part 2#label MNTEXT", "y\nn\n", 219,
     {"Write Volume LABEL", part2 + " is mounted on " + mnt + ".  Write anyway"}, {"whole sector: written"}},
    {"lock tells what it did", qrne2e::kDefaultSwitches, "lock", "", 0,
     {"locked for writing by Quarn only", part2 + " stays mounted on " + mnt}, {}},
    {"only the mounted one shows as mounted", qrne2e::kDefaultSwitches, "part 1#part 2", "", 0,
     {"Unmounted dev.   : " + loop.path() + "p1", "Mounted device   : " + part2}, {"Mounted device   : " + loop.path() + "p1"}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // The commands are joined with '#'. The first row gives "attach -p:/dev/loopN loop#part
    // 2#label MNTEXT": attach the disk, select the partition, then write the label.
    std::string command = "attach -p:" + loop.path() + " loop#" + c.command;
    // The input becomes the program's stdin, with "y\nn\n" giving two answers and an empty string
    // giving end of input at once. It is placed in a quoted printf format, so a row's input must
    // hold no single quote and no percent sign. The exit code is that of the program, the last
    // command of the pipe.
    qrntest::RunResult r = run("printf '" + std::string(c.input) + "' | " + shellQuote(qrne2e::program()) + " " +
                               c.switches + " " + shellQuote(command) + " 2>&1");
    std::string text = qrne2e::plainText(r.output);

    EXPECT_EQ(r.exitCode, c.exitCode) << text;
    // Search position for the ordered check. It moves to the start of each hit, and stays where it
    // was on a miss, so one missing string does not make the following ones fail too.
    size_t at = 0;
    for (const auto &e : c.expect)
    {
      size_t found = text.find(e, at);
      EXPECT_NE(found, std::string::npos) << "missing '" << e << "' in\n" << text;
      at = (found == std::string::npos) ? at : found;
    }
    for (const auto &a : c.absent)
    {
      EXPECT_EQ(text.find(a), std::string::npos) << "unexpected '" << a << "' in\n" << text;
    }
  }
  // One comparison after the loop covers all rows, so a row that writes shows up here and not
  // under its own name.
  EXPECT_EQ(sha(img), before) << "a refused write changed the disk";
  // The mount must be gone before the label is read from the partition and before the same
  // directory is used for the second mount.
  mounted.unmount();
  EXPECT_EQ(run("blkid -p -s LABEL -o value " + shellQuote(part2)).output, "ORIG\n");

  // the force switch lets a batch run write all the same
  Mounted again(part2, mnt);
  ASSERT_TRUE(again.ok());
  // The same command as the batch row that ended with 219, now with -force added. It has to end
  // with 0 and report the written sector.
  qrntest::RunResult r = run(shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " -force " +
                             shellQuote("attach -p:" + loop.path() + " loop#part 2#label MNTEXT") + " 2>&1");
  std::string text = qrne2e::plainText(r.output);
  EXPECT_EQ(r.exitCode, 0) << text;
  // Forcing the write does not silence the message: the mount point is still named.
  EXPECT_NE(text.find("is mounted on " + mnt), std::string::npos) << text;
  EXPECT_NE(text.find("whole sector: written"), std::string::npos) << text;
}
}

namespace
{
// The image file behind a loop device is the same disk: a write to the file
// under a mounted filesystem is lost as one to the loop device is, so it is
// refused the same way, for the whole file and for a partition inside it.
TEST(MountedWriteE2e, ImageFileBehindAMountedLoopDeviceIsRefusedAsTheDevice)
{
  qrntest::TempDir dir;
  std::string      whole = dir.file("e.fs");
  std::string      disk  = dir.file("a.img");
  std::string      mnt1  = dir.file("mnt1");
  std::string      mnt2  = dir.file("mnt2");

  // One image will hold a filesystem without a partition table, the other two partitions, so that
  // both ways of finding the mount from the file are covered.
  ASSERT_EQ(run("truncate -s 32M " + shellQuote(whole) + " " + shellQuote(disk)).exitCode, 0);
  ASSERT_EQ(run("mkfs.ext4 -q -F -L ELOOP -E lazy_itable_init=0,lazy_journal_init=0 " + shellQuote(whole)).exitCode, 0);
  ASSERT_EQ(run("printf 'label: dos\\n,8M,83\\n,,83\\n' | sfdisk -q " + shellQuote(disk)).exitCode, 0);
  LoopDevice wholeLoop(whole, "-P");
  LoopDevice diskLoop(disk, "-P");
  if (wholeLoop.path().empty() || diskLoop.path().empty())
  {
    GTEST_SKIP() << "no loop device here (container without /dev/loop-control?)";
  }
  std::string part2 = diskLoop.partition(2);
  ASSERT_EQ(run("mkfs.ext4 -q -F -L PLOOP -E lazy_itable_init=0,lazy_journal_init=0 " + shellQuote(part2)).exitCode, 0);
  ASSERT_EQ(mkdir(mnt1.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(mnt2.c_str(), 0755), 0);
  Mounted m1(wholeLoop.path(), mnt1);
  Mounted m2(part2, mnt2);
  ASSERT_TRUE(m1.ok());
  ASSERT_TRUE(m2.ok());
  // Both baselines are taken with the filesystems mounted, since the mounts have already changed
  // the superblocks.
  std::string wholeSha = sha(whole);
  std::string diskSha  = sha(disk);

  // Each row runs one command twice, once through the loop device and once through the image file.
  // The opening part and the command are joined with '#' in both runs.
  struct
  {
    const char *name;
    std::string file;           // the image, run with the file's name
    std::string device;         // the same command on the loop device
    std::string command;
    std::string mountPoint;
  } cases[] = {
    {"label of a whole-file ext4", "attach -i:" + whole, "attach -p:" + wholeLoop.path() + " loop", "label QIMG2", mnt1},
    {"wipe of a whole-file ext4", "im -R- " + whole, "attach -p:" + wholeLoop.path() + " loop", "wipe z 0x10 5,s -B",
     mnt1},
    {"label of a partition in the file", "attach -i:" + disk, "attach -p:" + diskLoop.path() + " loop",
     "part 2#label X", mnt2},
    {"wipe of a partition in the file", "attach -i:" + disk, "attach -p:" + diskLoop.path() + " loop",
     "part 2#wipe z 0x10 5,s -B", mnt2},
    {"table edit of the file", "attach -i:" + disk, "attach -p:" + diskLoop.path() + " loop", "delete 1 -B", mnt2},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // This run is the reference: the run on the file must end with the same exit code, so the
    // table holds no code of its own.
    qrntest::RunResult onDevice = run(shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                                      shellQuote(c.device + "#" + c.command) + " 2>&1");
    qrntest::RunResult onFile   = run(shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                                      shellQuote(c.file + "#" + c.command) + " 2>&1");
    std::string text = qrne2e::plainText(onFile.output);

    // Without this check, two runs that both went through with the write would also agree.
    EXPECT_NE(onDevice.exitCode, 0) << qrne2e::plainText(onDevice.output);
    EXPECT_EQ(onFile.exitCode, onDevice.exitCode) << text;
    EXPECT_NE(text.find("is mounted on " + c.mountPoint), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing written to "), std::string::npos) << text;
    // A shorter text than the "whole sector: written" of the test above, so it also catches other
    // lines that report something as written.
    EXPECT_EQ(text.find(": written"), std::string::npos) << text;
  }
  EXPECT_EQ(sha(whole), wholeSha) << "a refused write changed the image";
  EXPECT_EQ(sha(disk), diskSha) << "a refused write changed the image";
  // With the earlier mounts gone, the refusal below can come only from the mount of the new loop
  // device, not from the one on the same partition.
  m1.unmount();
  m2.unmount();

  // a loop device over only a partition of the file (an offset and a size)
  {
    // Covers exactly the second partition: it starts after 1 MiB of lead-in and the 8 MiB first
    // partition, at 9 * 1048576 = 9437184, and runs to the end of the 32 MiB file, 23 * 1048576 =
    // 24117248 bytes.
    LoopDevice window(disk, "-o 9437184 --sizelimit 24117248");
    std::string mnt3 = dir.file("mnt3");

    // A failure and not a skip, because this test has already obtained two loop devices.
    ASSERT_FALSE(window.path().empty());
    ASSERT_EQ(mkdir(mnt3.c_str(), 0755), 0);
    Mounted            m3(window.path(), mnt3);
    ASSERT_TRUE(m3.ok());
    // A fresh baseline is needed: unmounting m2 and mounting the window have both changed the
    // image since diskSha was taken.
    std::string        mountedSha = sha(disk);
    qrntest::RunResult r    = run(shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                                  shellQuote("attach -i:" + disk + "#part 2#label Y") + " 2>&1");
    std::string        text = qrne2e::plainText(r.output);

    EXPECT_EQ(r.exitCode, 219) << text;
    // The message must name the window's own loop device, which shows that the mount was matched
    // by the range of the file it covers.
    EXPECT_NE(text.find(window.path() + " is mounted on " + mnt3), std::string::npos) << text;
    EXPECT_EQ(sha(disk), mountedSha) << "a refused write changed the image";
  }
  // m3 and window have ended with their block, in that order, so the labels are read with nothing
  // mounted. They must still be the ones mkfs wrote.
  EXPECT_EQ(run("blkid -p -s LABEL -o value " + shellQuote(whole)).output, "ELOOP\n");
  EXPECT_EQ(run("blkid -p -s LABEL -o value " + shellQuote(part2)).output, "PLOOP\n");
}
}

namespace
{
// A read-only device takes no write: it is opened read-only by what it
// says, and a write is refused as one to a read-only disk, not tried.
TEST(MountedWriteE2e, ReadOnlyDeviceSaysSo)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("ro.img");

  ASSERT_EQ(run("truncate -s 32M " + shellQuote(img) + " && mkfs.ext4 -q -F -L RO " + shellQuote(img)).exitCode, 0);
  // The loop device itself is set read-only while the image file stays writable, so the refusal
  // has to come from what the device reports.
  LoopDevice loop(img, "-r");
  if (loop.path().empty())
  {
    GTEST_SKIP() << "no loop device here (container without /dev/loop-control?)";
  }
  std::string        before = sha(img);
  qrntest::RunResult r      = run(shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                                  shellQuote("attach -p:" + loop.path() + " loop#label X") + " 2>&1");
  std::string        text   = qrne2e::plainText(r.output);

  // The same exit code as for a write refused because of a mount.
  EXPECT_EQ(r.exitCode, 219) << text;
  EXPECT_NE(text.find("the device is read-only, writing not possible!"), std::string::npos) << text;
  EXPECT_NE(text.find("Object is Read-Only"), std::string::npos) << text;
  EXPECT_EQ(text.find("General failure"), std::string::npos) << text;
  EXPECT_EQ(sha(img), before);
}
}
