// Image commands: enlarging a raw virtual-machine image (checked against
// the file itself), the commands the fronts build for the disk-image
// subsystem, their messages for missing files, and the quoting of file
// names pasted into those commands.
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "command/gencmds.h"
#include "store/anchor.h"
#include "tests/command/image_cases.h"

namespace
{
using imgcase::Case;

class ImgCommandsE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(ImgCommandsE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

const char *kFat = "cmd_fat16.img";

const Case kCases[] = {
  {"svexpand_usage_without_size", {}, "svexpand vm.hdd", 0,
   {"Expand SVISTA standard (RAW) imagefile to a larger size",
    "Usage: svexpand  filename  newSize  [geoHead  [geoSect]]", "-q -G svexpand x:/vmfile.hdd 3,g"}},
  {"svexpand_missing_file", {}, "svexpand nothere 30", 2,
   {"Image file 'nothere.hdd' not found"}},
  {"imzinfo_missing_file", {}, "imzinfo x", 232,
   {"Compressed image file 'x.imz' not found ..."}},
  {"imzinfo_usage_without_file", {}, "imzinfo", 0,
   {"Display information from an (IMZ compressed) imagefile", "Usage:  imzinfo   filename"}},
  {"raw2imz_missing_source", {}, "raw2imz x", 232, {"RAW image file 'x.img' not found ..."}},
  {"raw2imz_usage_without_source", {}, "raw2imz", 0,
   {"Create a compressed imagefile (IMZ) from a RAW image or other file"}},
  {"raw2imz_builds_the_image_command", {kFat}, "raw2imz cmd_fat16.img -M -m:100", 0,
   {"Executing: image 'cmd_fat16' -I:'cmd_fat16.img' -z -M -m:100", "to cmd_fat16.imz"}},
  {"raw2imz_default_split_size", {kFat}, "raw2imz cmd_fat16 out -m", 0,
   {"Executing: image 'out' -I:'cmd_fat16.img' -z -m:650", "to out.imz"}},
  {"imz2raw_missing_source", {}, "imz2raw x", 232,
   {"Compressed image file 'x.imz' not found ..."}},
  {"im_z_of_a_plain_image_browses_it", {kFat}, "imz cmd_fat16.img", 0,
   {"Executing: im 'cmd_fat16.img'", "Listed files/dirs :          0 in ROOT"}},
  {"image_front_saves_the_opened_image", {kFat}, "im cmd_fat16.img#image out.imz", 0,
   {"Save image  start : 0x00, size 0x00008000", "to out.imz", "Last sector done  : 0x07fff"}},
  {"im_missing_dot_slash_name", {}, "im ./x.img", 2, {"Image file './x.img' not found"}},
  {"im_empty_name_gives_the_usage", {}, "im \"\"", 231,
   {"No image file name given", "Usage:  im  [fname | dir]"}},
  // without a desktop there is no dialog: the image opened before is
  // closed, so that a script's next command cannot work on it
  {"im_without_a_name_in_line_mode_closes_the_previous_image", {kFat},
   "im cmd_fat16.img#im#say drive=$_drive#wipe 0 1", 252,
   {"Image selection needs the windowed desktop", "drive=--", "No volume, partition or disk opened"},
   {}, "-d- -b -w- -B- -Q -E:i"},
  {"im_of_a_folder_in_line_mode", {}, "im .", 252, {"Image selection needs the windowed desktop"}},
};

INSTANTIATE_TEST_SUITE_P(Images, ImgCommandsE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

constexpr long long kCylinder = 255LL * 63 * 512;
constexpr long long kFatBytes = 16LL << 20;

long long fileSize(const std::string &path)
{
  struct stat st;

  return (stat(path.c_str(), &st) == 0) ? (long long)st.st_size : -1;
}

// TRUE when every byte from offset to the end of the file is zero.
bool zeroFrom(const std::string &path, long long offset)
{
  std::ifstream in(path, std::ios::binary);
  char          buf[65536];

  in.seekg(offset);
  while (in)
  {
    in.read(buf, sizeof(buf));
    for (std::streamsize i = 0; i < in.gcount(); i++)
      if (buf[i] != 0)
        return false;
  }
  return true;
}

std::string headSha(const std::string &path, long long bytes)
{
  return qrntest::run("head -c " + std::to_string(bytes) + " " + qrntest::shellQuote(path) +
                      " | sha256sum").output.substr(0, 64);
}

class SvExpand : public ::testing::Test
{
protected:
  void SetUp() override
  {
    imgcase::copyImages(dir_, {kFat});
    ASSERT_EQ(0, qrntest::run("mv " + dir_.file(kFat) + " " + dir_.file("vm.hdd")).exitCode);
    before_ = imgcase::sha256(image());
  }
  std::string image() const { return dir_.file("vm.hdd"); }

  qrntest::TempDir dir_;
  std::string      before_;
};

TEST_F(SvExpand, ThreeGibIsWholeCylindersWithTheLastSectorWritten)
{
  // 3 GiB is 391.6 cylinders of 255 x 63 sectors: 392 whole ones.
  qrntest::RunResult r = imgcase::runIn(dir_, "svexpand vm.hdd 3,g -z-");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find("Expanding image to: "));
  EXPECT_NE(std::string::npos, r.output.find("Finished."));
  EXPECT_EQ(392 * kCylinder, fileSize(image()));
  EXPECT_TRUE(zeroFrom(image(), 392 * kCylinder - 512));
  EXPECT_EQ(imgcase::sha256(qrntest::fixtureDir() + "/" + kFat), headSha(image(), kFatBytes));
}

TEST_F(SvExpand, AddedSectorsAreZeroAndTheOldOnesKept)
{
  std::string original = qrntest::fixtureDir() + "/" + kFat;
  qrntest::RunResult r = imgcase::runIn(dir_, "svexpand vm.hdd 30");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(4 * kCylinder, fileSize(image()));            // 30 MiB: 3.8 cylinders
  EXPECT_TRUE(zeroFrom(image(), kFatBytes));
  EXPECT_EQ(imgcase::sha256(original), headSha(image(), kFatBytes));
}

// Nothing is written when the size does not grow, in test mode, or under
// the program's read-only switch.
TEST_F(SvExpand, ChangesNothing)
{
  struct Row
  {
    const char *name;
    const char *commands;
    const char *switches;
    int         exitCode;
    const char *text;
  } rows[] = {
    {"not_larger", "svexpand vm.hdd 10", nullptr, 231, ""},
    {"test_mode", "svexpand vm.hdd 30 -t", nullptr, 0, "Just testing!"},
    {"read_only_switch", "svexpand vm.hdd 30", "-d- -b -w- -B- -Q -R", 219, ""},
  };

  for (const Row &row : rows)
  {
    qrntest::RunResult r = imgcase::runIn(dir_, row.commands, row.switches);

    SCOPED_TRACE(std::string(row.name) + "\n" + r.output);
    EXPECT_EQ(row.exitCode, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find(row.text));
    EXPECT_EQ(before_, imgcase::sha256(image()));
    EXPECT_EQ(kFatBytes, fileSize(image()));
  }
}

// A name that exists as given is opened as it stands; only a missing one
// gets the default extension.
TEST(ImageOpen, ExistingNameWithoutExtension)
{
  qrntest::TempDir dir;

  imgcase::copyImages(dir, {kFat});
  ASSERT_EQ(0, qrntest::run("mv " + dir.file(kFat) + " " + dir.file("plainname")).exitCode);
  qrntest::RunResult r = imgcase::runIn(dir, "im plainname#say $_drive $_fsys");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.output.find("plainname FAT16\n"));
  EXPECT_EQ(std::string::npos, r.output.find("plainname.imz"));
}

// Names starting with "./", "../" or a byte above 0x7f name the file itself.
TEST(ImageOpen, RelativeAndUtf8NamesOpenTheFile)
{
  struct Row
  {
    const char *place;      // where the image is put, under the folder
    const char *workDir;    // where the program runs, under the folder
    const char *name;       // as given to im
  } rows[] = {
    {"x.img", "", "./x.img"},
    {"d/x.img", "w", "../d/x.img"},
    {"\xc3\xa9.img", "", "\xc3\xa9.img"},
  };

  for (const Row &row : rows)
  {
    qrntest::TempDir dir;
    std::string      place = dir.file(row.place);
    std::string      work  = dir.file(row.workDir);

    ASSERT_EQ(0, qrntest::run("mkdir -p " + qrntest::shellQuote(place.substr(0, place.rfind('/'))) + " " +
                              qrntest::shellQuote(work) + " && cp " +
                              qrntest::shellQuote(qrntest::fixtureDir() + "/" + kFat) + " " +
                              qrntest::shellQuote(place)).exitCode);
    std::string  cmd = std::string("im '") + row.name + "'#say fs=$_fsys";
    qrne2e::Case c   = {"", cmd.c_str(), 0, {}};
    qrntest::RunResult r = qrne2e::runCase(c, work);

    SCOPED_TRACE(std::string(row.name) + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("fs=FAT16"));
  }
}

// im opens a partitioned image as one object: it says that attach reads
// its partitions, for each kind of table, and says nothing for a volume.
TEST(ImageOpen, PartitionTableHint)
{
  const struct
  {
    const char *name;
    const char *make;
    bool        hint;
  } cases[] = {
    {"mbr", "truncate -s 16M x.img && echo 'start=2048, type=83' | sfdisk -q x.img", true},
    {"gpt", "truncate -s 16M x.img && sgdisk -n 1:2048:+4M x.img >/dev/null 2>&1", true},
    {"apm", "echo hi >f.txt && xorriso -as mkisofs -quiet -o x.img -hfsplus -apm-block-size 2048 f.txt 2>/dev/null",
     true},
    {"fat_volume", "mkfs.fat -C x.img 8192 >/dev/null", false},
    {"ext4_volume", "mke2fs -q -F -t ext4 x.img 8M", false},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrntest::TempDir dir;
    ASSERT_EQ(0, qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && " + c.make).exitCode);
    qrntest::RunResult r = imgcase::runIn(dir, "im x.img");

    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_EQ(c.hint, r.output.find("this image holds a partition table: 'attach -i:x.img' reads its partitions\n") !=
                         std::string::npos) << r.output;
  }
}

// Commands that write the object, run on an image opened read-only.
TEST(ImageReadOnly, WritingCommandsLeaveTheImage)
{
  const char *commands[] = {
    "im cmd_fat16.img#restore back.imz",
    "im cmd_fat16.img#wrim back.imz",
  };

  for (const char *cmd : commands)
  {
    qrntest::TempDir dir;

    imgcase::copyImages(dir, {kFat});
    std::string before = imgcase::sha256(dir.file(kFat));
    qrntest::RunResult r = imgcase::runIn(dir, cmd);

    SCOPED_TRACE(std::string(cmd) + "\n" + r.output);
    EXPECT_NE(0, r.exitCode);
    EXPECT_EQ(before, imgcase::sha256(dir.file(kFat)));
  }
}

// A name pasted into a command between quotes must stay one argument.
TEST(QuotableName, RefusesWhatQuotingCannotKeep)
{
  struct Row
  {
    const char *name;
    BOOL        resolve;
    BOOL        ok;
    char        quote;
  } rows[] = {
    {"plain.img", TRUE, TRUE, '\''},
    {"it's.img", TRUE, TRUE, '"'},
    {"say \"hi\".img", TRUE, TRUE, '\''},
    {"both'and\".img", TRUE, FALSE, 0},
    {"a#b.img", FALSE, FALSE, 0},           // the runner splits at the separator first
    {"$HOME.img", TRUE, FALSE, 0},
    {"$HOME.img", FALSE, TRUE, '\''},
    {"x{{1+1}}.img", TRUE, FALSE, 0},
  };
  ULN64 resolve = qrna->resolveVars;

  for (const Row &r : rows)
  {
    char quote = 0;

    qrna->resolveVars = r.resolve;
    EXPECT_EQ(r.ok, qrnGenQuotableName(r.name, &quote)) << r.name;
    if (r.ok)
    {
      EXPECT_EQ(r.quote, quote) << r.name;
    }
  }
  qrna->resolveVars = resolve;
}
}
