// The disk, attach and display commands of FDISK mode, end to end: the
// program runs in batch mode on the images of make_fdisk_disks.sh with no
// physical disks mapped.  Chain positions are taken from sfdisk and from the
// link entries in the image file, not from the program.
#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using qrne2e::Case;

std::string image(const char *name)
{
  return qrntest::fixtureDir() + "/fdisk/" + name;
}

// Holds the texts the cases point at for the whole run.
const char *keep(const std::string &text)
{
  static std::deque<std::string> kept;     // push_back keeps earlier elements in place

  kept.push_back(text);
  return kept.back().c_str();
}

const char *attach(const char *name, const char *more = "")
{
  return keep("attach -i:" + image(name) + " -q" + more);
}

unsigned le32(const std::string &bytes, size_t at)
{
  return (unsigned)(unsigned char)bytes[at] | ((unsigned)(unsigned char)bytes[at + 1] << 8) |
         ((unsigned)(unsigned char)bytes[at + 2] << 16) | ((unsigned)(unsigned char)bytes[at + 3] << 24);
}

// The EBR sectors of the chain: the extended start from sfdisk's dump,
// then each EBR's second entry, relative to that start.
std::vector<unsigned> ebrChain(const std::string &path)
{
  qrntest::RunResult    r = qrntest::run("sfdisk --dump " + qrntest::shellQuote(path));
  std::istringstream    in(r.output);
  std::string           line;
  unsigned              base = 0;
  std::vector<unsigned> chain;

  EXPECT_EQ(r.exitCode, 0) << r.output;
  while (std::getline(in, line))
  {
    size_t start = line.find("start=");

    if ((start != std::string::npos) && (line.find("type=5") != std::string::npos))
    {
      base = (unsigned)strtoul(line.c_str() + start + 6, nullptr, 10);
    }
  }
  EXPECT_NE(base, 0u) << r.output;
  std::string disk = qrntest::readFile(path);

  for (unsigned at = base; (base != 0) && (chain.size() < 16);)
  {
    chain.push_back(at);
    if ((size_t)at * 512 + 512 > disk.size() || disk[(size_t)at * 512 + 466] == 0)
    {
      break;
    }
    at = base + le32(disk, (size_t)at * 512 + 470);
  }
  return chain;
}

std::string linkLine(unsigned sector)
{
  char text[64];

  snprintf(text, sizeof(text), "Link to next  EBR : 0x%8.8X", sector);
  return text;
}

class FdiskDiskE2e : public testing::TestWithParam<Case>
{
};

TEST_P(FdiskDiskE2e, Runs)
{
  qrne2e::checkCase(GetParam());
}

const Case kCases[] = {
  // ATTACH: the image becomes disk 1 and the composed follow-up lists its
  // partitions with their geometry (part -g) and selects it.
  {"attach_image", keep("attach -i:" + image("fdisk_ext.img") + "#store"), 0,
   {"New Iraw Imagedisk: I1 created as disknr: 1", "Disk 1 L-Geo from", "Prim 06 FAT16",
    "Current = Store A : RAW ImgFile Idisk 1 FDISK"}},
  // attach reads the tables three times (itself, its part -g, the disk
  // open): the geometry and each warning are told once; a listing asked
  // for after it tells them again.
  {"attach_tells_ebr_errors_and_geometry_once", keep("attach -i:" + image("fdisk_walk_loop.img")), 0,
   {"links BACKWARDS, illegal loop!", "Disk 1 L-Geo from", " L-Geo Iraw D Cyl :", "illegal LOOP!"}, {},
   {{"links BACKWARDS, illegal order!", 1}, {"links BACKWARDS, illegal loop!", 1}, {"Disk 1 L-Geo from", 1},
    {" L-Geo Iraw D Cyl :", 1}}},
  {"attach_tells_gpt_warnings_once", "attach -i:h.img#part -g", 0,
   {"Disk 1 L-Geo from", "GPT primary header info at disk start is missing", "Executing: part -g",
    "Disk 1 L-Geo from", "GPT primary header info at disk start is missing"}, {},
   {{"Disk 1 L-Geo from", 2}, {" S-Geo Iraw D Cyl :", 2}, {"GPT primary header info at disk start is missing", 2}},
   nullptr, nullptr, nullptr,
   "truncate -s 16M h.img && sgdisk -n 1:2048:+8M h.img >/dev/null && "
   "dd if=/dev/zero of=h.img bs=512 seek=1 count=1 conv=notrunc status=none"},
  {"attach_without_open_shows_all", keep("attach -i:" + image("fdisk_ext.img") + " -o-"), 0,
   {"New Iraw Imagedisk: I1 created as disknr: 1", "Execute autoshow  : 'part -r'", "Prim 06 FAT16"},
   {"Disk 1 L-Geo from"}},
  {"attach_image_with_arguments", keep("attach -i:" + image("fdisk_ext.img") + " 100"), 0,
   {"You can't use the '-i' option", "Attach a new partitionable medium"}, {"New Iraw Imagedisk"}},
  // a question mark shows the usage; it is no size of a memory disk
  {"attach_question_mark_usage", "attach ?#disklist", 0,
   {"Attach a new partitionable medium", "Executing: disklist"}, {"New Memory disk", "created as disknr"}},
  {"attach_two_kinds", keep("attach -i:" + image("fdisk_ext.img") + " -p:/dev/null"), 0,
   {"You can only use one of the", "Attach a new partitionable medium"}, {"New Iraw Imagedisk"}},
  // A directory opens read-only but is no image: nothing is attached.
  {"attach_directory", keep("attach -i:" + qrntest::fixtureDir() + "#disklist"), 15,
   {"is a directory"}, {"New Iraw Imagedisk", "Executing: disklist", "Path has incorrect directory components"}},
  {"attach_missing_device", "attach -p:/nonexistent/quarn-device", 2,
   {"Device '/nonexistent/quarn-device' does not exist or is not accessible!"}},
  // only a block device is a physical disk
  {"attach_character_device", "attach -p:/dev/null", 215,
   {"Device '/dev/null' is no block device: not attached as a physical disk"}, {"Physical disk", "created as disknr"}},
  {"attach_folder_as_device", "attach -p:/tmp", 215,
   {"Device '/tmp' is no block device: not attached as a physical disk"}, {"Physical disk", "created as disknr"}},
  {"attach_file_as_device", keep("attach -p:" + image("fdisk_ext.img")), 215,
   {"is no block device: not attached as a physical disk, attach an image file with -i:"},
   {"Physical disk", "created as disknr"}},

  // DETACH: by number, the last one (-l, and -a of the help line), all;
  // usage without an argument; a text that is no disk number detaches nothing.
  {"detach_by_number", keep(std::string(attach("fdisk_ext.img")) + "#detach 1#disklist"), 0,
   {"Executing: disklist"}, {" 1 = MBR disk"}},
  {"detach_last_l", keep(std::string(attach("fdisk_ext.img")) + "#detach -l#disklist"), 0,
   {"Executing: disklist"}, {" 1 = MBR disk"}},
  {"detach_last_a", keep(std::string(attach("fdisk_ext.img")) + "#detach -a#disklist"), 0,
   {"Executing: disklist"}, {" 1 = MBR disk"}},
  {"detach_all", keep(std::string(attach("fdisk_ext.img")) + "#" + attach("fdisk_apm.img") + "#detach *#disklist"),
   0, {"Executing: disklist"}, {" 1 = ", " 2 = "}},
  {"detach_alone_usage", keep(std::string(attach("fdisk_ext.img")) + "#detach#disklist"), 0,
   {"Detach mapped partitionable medium", "-l   = Detach LAST disk", " 1 = MBR disk"}},
  {"detach_not_a_number", keep(std::string(attach("fdisk_ext.img")) + "#disklist#detach one"), 231,
   {" 1 = MBR disk", "Disknr is invalid : one"}},

  // DISK: read-only store, and a whole-disk FAT image switches to FAT.
  {"disk_read_only", keep(std::string(attach("fdisk_ext.img")) + "#disk 1 -R#store"), 0,
   {"Set to ReadOnly mode.", "Master   Boot Rec", "Current = Store A : RAW ImgFile Idisk 1 FDISK",
    "Read-Only!"}},
  {"disk_read_write_again", keep(std::string(attach("fdisk_ext.img")) + "#disk 1 -R -q#disk 1 -R- -q#store"), 0,
   {"Set to ReadOnly mode.", "Set to ReadWrite mode.", "Read/Write"}, {"Master   Boot Rec"}},
  {"disk_large_floppy_fat", keep(std::string(attach("fdisk_fat.img")) + "#disk 1#say mode=$_fsys"), 0,
   {"Executing: disk 1", "mode=FAT"}, {"mode=FDISK"}},
  {"disk_usage", "disk -?", 0, {"Select specified disk and display MBR contents, 'walk' shows EBR's too",
                                "-R-          : force the disk in Read-write mode"}},

  // WALK on patched chains.
  {"ebr_chain_links_to_itself", keep(std::string(attach("fdisk_walk_self.img")) + "#walk 1"), 207,
   {"Link to next  EBR : 0x00001800", "ERROR: links to same EBR sector, forming illegal logical loop!"}},
  {"ebr_chain_loops_back", keep(std::string(attach("fdisk_walk_loop.img")) + "#walk 1"), 207,
   {"WARNING: links BACK to an earlier EBR sector, illegal order!",
    "ERROR: links BACK to earlier EBR, forming illegal logical loop!"},
   {}, {{"WARNING: links BACK to an earlier EBR sector", 1}}},
  {"ebr_chain_second_backlink_batch", keep(std::string(attach("fdisk_walk_back2.img")) + "#walk 1"), 207,
   {"WARNING: links BACK to an earlier EBR sector, illegal order!"},
   {"Do you want to follow", "forming illegal logical loop"},
   {{"WARNING: links BACK to an earlier EBR sector", 2}}},
  {"ebr_chain_second_backlink_refused", keep(std::string(attach("fdisk_walk_back2.img")) + "#walk 1"), 207,
   {"Next EBR at 0x01800 is a BACKWARD link from the current EBR 0x02800",
    "Do you want to follow the link anyway, risking a logical loop ?", "[Y/N] : n"},
   {}, {}, "-d- -w- -B- -Q", "n\n"},
  {"ebr_chain_reaches_non_table", keep(std::string(attach("fdisk_walk_nontable.img")) + "#walk 1"), 246,
   {"Link to next  EBR : 0x00001801", "Shown sector type : ", " is unexpected, should be MBR or EBR!"}},

  // APMAP through the interpreter.
  {"apmap", keep(std::string(attach("fdisk_apm.img")) + "#apmap"), 0,
   {"nr Part-start", "Apple_partition_map:Apple", "#of MAC partitions: 5"}},
  {"apmap_detail", keep(std::string(attach("fdisk_apm.img")) + "#apmap -v"), 0,
   {"Disk sector 00000005 for MAC partition 5", "#of MAC partitions: 5"}, {"nr Part-start"}},

  // AUTOSHOW: set, cleared, then the default again at the next command.
  {"autoshow_set", "autoshow part -r -t-", 0, {"AutoShow command  : 'part -r -t-'"}},
  {"autoshow_reset", "autoshow part -r -t-#autoshow -#autoshow", 0,
   {"AutoShow command  : 'part -r -t-'", "AutoShow command  : ''", "AutoShow command  : 'part -r'"}},
  {"autoshow_too_long", keep("autoshow part " + std::string(130, 'x')), 231,
   {"AutoShow command is too long"}, {"AutoShow command  : 'part xx"}},

  // DISKSERIAL on an image: no block device, no serial.
  {"diskserial_usage", "diskserial", 0, {" Usage: diskserial  disk | . | *"}},
  {"diskserial_bad_disk", keep(std::string(attach("fdisk_ext.img")) + "#diskserial 5"), 0,
   {"Disknr is invalid : 5"}},

  // BROWSE argument checks.
  {"browse_usage", "browse -?", 0, {"Start a file/directory browse from a partition to be selected"}},
  {"browse_unknown_partition", keep(std::string(attach("fdisk_ext.img")) + "#browse 9"), 232,
   {"Partition '9' not found"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, FdiskDiskE2e, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// WALK on the chain sfdisk wrote shows every link at the sector the image
// holds and ends at the last EBR.
TEST(FdiskWalkE2e, ForwardChainShowsEveryLink)
{
  std::vector<unsigned> chain = ebrChain(image("fdisk_ext.img"));
  std::vector<std::string> lines;
  Case                  c = {"walk_forward", keep(std::string(attach("fdisk_ext.img")) + "#walk 1"), 0, {}};

  ASSERT_EQ(chain.size(), 3u);
  for (unsigned sector : chain)
  {
    lines.push_back(linkLine(sector));
  }
  c.expect.push_back("Master   Boot Rec");
  for (const std::string &l : lines)
  {
    c.expect.push_back(l.c_str());
    c.expect.push_back("Extended Boot Rec");
  }
  c.counts.push_back({"Link to next  EBR :", (int)chain.size()});
  c.absent.push_back("ERROR: links");
  qrne2e::checkCase(c);
}

// DISKLIST: one line for the image with its size.
TEST(FdiskDiskListE2e, ListsTheImageWithItsSize)
{
  struct stat st;
  char        size[64];

  ASSERT_EQ(stat(image("fdisk_ext.img").c_str(), &st), 0);
  snprintf(size, sizeof(size), "Size: %8.2lf GiB", (double)((unsigned long long)st.st_size >> 20) / 1024.0);
  Case c = {"disklist", keep(std::string(attach("fdisk_ext.img")) + "#" + attach("fdisk_apm.img") + "#disklist"), 0,
            {" 1 = MBR disk", keep(size), " 2 = "}};
  qrne2e::checkCase(c);
}

// DISKSERIAL runs no tool for an image file: an hdparm placed first in the
// PATH would leave a mark.
TEST(FdiskDiskSerialE2e, ImageFileRunsNoTool)
{
  qrntest::TempDir dir;
  std::string      mark = dir.file("ran");

  qrntest::writeFile(dir.file("hdparm"), "#!/bin/sh\ntouch " + qrntest::shellQuote(mark) + "\necho ' SerialNo=FAKE'\n");
  ASSERT_EQ(chmod(dir.file("hdparm").c_str(), 0755), 0);
  qrntest::RunResult r = qrntest::run(
    "cd " + qrntest::shellQuote(dir.path()) + " && PATH=" + qrntest::shellQuote(dir.path()) + ":$PATH " +
    qrntest::shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
    qrntest::shellQuote(std::string(attach("fdisk_ext.img")) + "#diskserial *"));
  std::string text = qrne2e::plainText(r.output);

  EXPECT_EQ(r.exitCode, 0) << text;
  EXPECT_NE(text.find("Disk  1 = "), std::string::npos) << text;
  EXPECT_NE(text.find("not a block device, no serial number available"), std::string::npos) << text;
  EXPECT_EQ(text.find("FAKE"), std::string::npos) << text;
  struct stat st;
  EXPECT_NE(stat(mark.c_str(), &st), 0) << "hdparm ran for an image file";
}

// A loop device over a copy of the image, detached again however the test ends.
class LoopDevice
{
public:
  explicit LoopDevice(const std::string &file)
  {
    qrntest::RunResult r = qrntest::run("losetup -f --show " + qrntest::shellQuote(file));

    if (r.exitCode == 0)
    {
      dev_ = r.output.substr(0, r.output.find('\n'));
    }
  }
  ~LoopDevice()
  {
    if (!dev_.empty())
    {
      (void)qrntest::run("losetup -d " + qrntest::shellQuote(dev_));
    }
  }
  LoopDevice(const LoopDevice &) = delete;
  LoopDevice &operator=(const LoopDevice &) = delete;
  const std::string &path() const { return dev_; }

private:
  std::string dev_;
};

// DISKSERIAL on a block device runs hdparm -i with the device as one
// argument, no shell between (the name below would run touch in a shell),
// and shows only the serial and error lines; without hdparm it gives 1041.
TEST(FdiskDiskSerialE2e, BlockDeviceRunsToolByArgumentVector)
{
  qrntest::TempDir dir;
  std::string      copy = dir.file("disk.img");
  std::string      name = "d;touch pwned";      // relative: the map keeps short names only
  std::string      link = dir.file(name);
  std::string      args = dir.file("args");

  ASSERT_EQ(qrntest::run("cp " + qrntest::shellQuote(image("fdisk_ext.img")) + " " + qrntest::shellQuote(copy)).exitCode, 0);
  LoopDevice loop(copy);
  if (loop.path().empty())
  {
    GTEST_SKIP() << "no loop device here (container without /dev/loop-control?)";
  }
  ASSERT_EQ(symlink(loop.path().c_str(), link.c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("none").c_str(), 0755), 0);
  qrntest::writeFile(dir.file("bin/hdparm"),
                     "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > " + qrntest::shellQuote(args) +
                     "\necho ' Model=FAKE, FwRev=1, SerialNo=QRN123'\necho ' Config={ Fixed }'\n"
                     "echo 'HDIO_GET_IDENTITY failed: Invalid argument' >&2\n");
  ASSERT_EQ(chmod(dir.file("bin/hdparm").c_str(), 0755), 0);

  struct
  {
    const char *name;
    const char *bin;
    int         exitCode;
    const char *present;
    const char *also;        // the tool's standard error is caught as well
    const char *absent;
  } cases[] = {
    {"fake hdparm", "bin", 0, "SerialNo=QRN123", "failed: Invalid argument", "Config={"},
    {"no hdparm", "none", 1041 & 255, "the 'hdparm' program is not available", "Disk  1 = ", "SerialNo"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string command = "attach -p:\"" + name + "\" loop#diskserial 1";
    qrntest::RunResult r = qrntest::run(
      "cd " + qrntest::shellQuote(dir.path()) + " && PATH=" + qrntest::shellQuote(dir.file(c.bin)) + " " +
      qrntest::shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " + qrntest::shellQuote(command));
    std::string text = qrne2e::plainText(r.output);

    EXPECT_EQ(r.exitCode, c.exitCode) << text;
    EXPECT_NE(text.find("Disk  1 = "), std::string::npos) << text;
    EXPECT_NE(text.find(c.present), std::string::npos) << text;
    EXPECT_NE(text.find(c.also), std::string::npos) << text;
    EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
  }
  EXPECT_EQ(qrntest::readFile(args), "[-i]\n[" + name + "]\n");
  struct stat st;
  EXPECT_NE(stat(dir.file("pwned").c_str(), &st), 0) << "the device name ran through a shell";
}
}
