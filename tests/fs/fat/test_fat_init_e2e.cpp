// FAT mode on volumes mkfs.fat and mtools make at test time: the summary
// against fsck.fat's view, the entry width from the cluster count, the
// spare and guessed layouts of damaged volumes, and the allocation figures
// against mdir.  Every run only reads: the image's hash stays the same.
#include "tests/command/image_cases.h"
#include "tests/fs/fsimage.h"

#include <cstdio>

namespace
{
using fsimg::shellQuote;

// One row of the table below, handed by value to the parameterised test: make builds the image,
// commands run against it, and the output is then held against expect and absent. Adding a row is
// enough to add a test, as long as its name differs from the others and is made of letters, digits
// and underscores, because it becomes part of the test's name.
struct InitCase
{
  const char              *name;
  const char              *make;      // shell run in the scratch folder, makes v.img
  const char              *commands;
  std::vector<const char *> expect;   // in this order
  std::vector<const char *> absent;
};

// Gives a number the shape the summary prints, so hex8(4) yields "0x00000004": upper-case digits,
// padded with zeros to eight. The ten characters and the terminator fit in the buffer.
std::string hex8(ULONG v)
{
  char text[16];

  snprintf(text, sizeof(text), "0x%8.8X", (unsigned)v);
  return text;
}

// GoogleTest finds this overload through the argument's namespace and uses it to show a failing
// row by name instead of as raw bytes. It therefore has to stay in the same namespace as InitCase.
void PrintTo(const InitCase &c, std::ostream *os)
{
  *os << c.name;
}

class FatInitE2e : public ::testing::TestWithParam<InitCase>
{
};

// Begins with "&&" because it is appended to an mkfs command, and each further step runs only when
// the one before succeeded. It writes a.txt into the current folder, so the shell must have
// changed to the scratch folder first. The allocation test also needs the ::/d1 it makes, as the
// target for a second file.
const char kPopulate[] = " && printf 'hello\\n' > a.txt && mmd -i v.img ::/d1 && mcopy -i v.img a.txt ::/d1/";

// Boot-record field offsets patched below: total sectors (32-bit) and the
// FAT32 spare copy at LSN 6.
const InitCase kCases[] =
{
  {"fat32_adds_its_own_lines", "mkfs.fat -C -F 32 v.img 80000 >/dev/null", "im -R- v.img",
   {"FAT entry size of : 32  Bits   (FAT32) will be forced.", "Root-Dir  Cluster : 0x00000002",
    "FreespaceInfo LSN : 0x00000001  Spare bootsec LSN : 0x00000006", "FAT32 free clust. : 0x",
    "FAT DIRTY status  : 0x00 = CLEAN", "= OK"}, {"Root-size sectors"}},
  {"quiet_leaves_the_summary_out", "mkfs.fat -C -F 16 v.img 32768 >/dev/null", "im -R- v.img -q",
   {"Size of FAT entry : 16  Bits", "FAT DIRTY status"}, {"Size, in clusters", "1st FAT start LSN"}},
  {"one_fat_shows_the_first_twice_and_no_crc", "mkfs.fat -C -F 16 -f 1 v.img 32768 >/dev/null", "im -R- v.img",
   {"1st FAT start LSN : 0x00000004  2nd FAT start LSN : 0x00000004"}, {"CRC-32"}},
  {"sixteen_sector_fat12_clusters_stay_fat12", "mkfs.fat -C -F 12 -s 16 v.img 30000 >/dev/null",
   "im -R- v.img -fs:FAT", {"Size of FAT entry : 12  Bits", "= OK"}, {"unmapped"}},
  {"fat12_of_16_mib_with_mkfs_own_clusters", "mkfs.fat -C -F 12 v.img 16384 >/dev/null",
   "im -R- v.img -fs:FAT", {"Size of FAT entry : 12  Bits"}, {}},
  {"largest_fat16_stays_fat16", "mkfs.fat -C -F 16 -s 1 -r 16 -g 1/1 v.img 33019 >/dev/null",
   "im -R- v.img -fs:FAT", {"Size of FAT entry : 16  Bits", "Size, in clusters : 0x0000FFF6"}, {}},
  {"fat16_name_on_fat32_is_forced", "mkfs.fat -C -F 32 v.img 80000 >/dev/null", "im -R- v.img -fs:FAT16",
   {"FAT entry size of : 16  Bits   (FAT16) will be forced.", "Size of FAT entry : 16  Bits"}, {}},
  {"fat99_is_ignored", "mkfs.fat -C -F 32 v.img 80000 >/dev/null", "im -R- v.img -fs:FAT99",
   {"FAT entry size of : 99  Bits   (FAT99) is invalid and will be ignored", "Size of FAT entry : 32  Bits"}, {}},
  {"changed_fat2_is_out_of_sync",
   "mkfs.fat -C -F 16 v.img 32768 >/dev/null && printf '\\x55' | dd of=v.img bs=1 seek=$((68*512+100)) conv=notrunc "
   "status=none", "im -R- v.img",
   {"out of sync!", "Warning: The first and second FAT areas are NOT identical!"}, {}},
  {"total_sectors_beyond_the_fat",
   "mkfs.fat -C -F 32 v.img 80000 >/dev/null && printf '\\x00\\x00\\x08\\x00' | dd of=v.img bs=1 seek=32 "
   "conv=notrunc status=none", "im -R- v.img",
   {"Warning: Number of sectors in the bootsector is LARGER than accounted for", "unmapped clusters!"}, {}},
  {"zeroed_fat32_boot_uses_the_spare",
   "mkfs.fat -C -F 32 v.img 80000 >/dev/null && dd if=/dev/zero of=v.img bs=512 count=1 conv=notrunc status=none",
   "im -R- v.img#fs fat32",
   {"Bootsector seems invalid, trying (FAT32) spare sectors 6 & 7", "Spare copy looks OK!",
    "Use 'fixboot' to replace the bootsector (0) by this spare ...", "Size of FAT entry : 32  Bits", "= OK"}, {}},
  {"zeroed_boot_and_spare_guess_the_layout",
   "mkfs.fat -C -F 32 v.img 80000 >/dev/null && dd if=/dev/zero of=v.img bs=512 count=1 conv=notrunc status=none"
   " && dd if=/dev/zero of=v.img bs=512 seek=6 count=1 conv=notrunc status=none",
   "im -R- v.img#fs fat32",
   {"Bootsector seems invalid, using most likely values ...", "Searching 1st FAT area ... found at 0x0020",
    "Searching 2nd FAT area ... found at 0x04ef", "Restricted functionality, CHECK and SLT functions disabled!"}, {}},
  {"root_of_two_sectors_shows_sizes_in_bytes", "mkfs.fat -C -F 12 -r 32 v.img 1440 >/dev/null", "im -R- v.img -q",
   {"|B Fat1, size: 4608 b   Fat2, size: 4608 b   Root, size: 1024 b    0%|"}, {}},
  {"type_list_names_the_fat_letters", "mkfs.fat -C -F 16 v.img 32768 >/dev/null", "im -R- v.img -q#???",
   {"'1' = First  FAT area      '2' = Second FAT area      '3' = Start 12-Bits FAT",
    "'4' = Start 16-Bits FAT    '8' = Start 32-Bits FAT    '\\' = Root directory   ",
    "'d' = Subdir, non-ROOT     's' = Subdir from ROOT     'D' = Directory data   ",
    "'E' = FAT1x, EA cluster    'A' = FAT1x EA data. sf"}, {}},
  {"zeroed_64mib_fat16_guesses_four_sector_clusters",
   "mkfs.fat -C -F 16 v.img 65536 >/dev/null && dd if=/dev/zero of=v.img bs=512 count=1 conv=notrunc status=none",
   "im -R- v.img#fs fat",
   {"Searching 1st FAT area ... found at 0x0004", "Searching 2nd FAT area ... found at 0x0084"}, {}},
};

// Each row gets its own folder, so the damage one row does to its v.img cannot reach another row.
TEST_P(FatInitE2e, Runs)
{
  const InitCase  &c = GetParam();
  qrntest::TempDir dir;

  ASSERT_EQ(fsimg::run("cd " + shellQuote(dir.path()) + " && export MTOOLS_SKIP_CHECK=1 && " + c.make).exitCode, 0);
  // Taken only after make has finished, since several rows overwrite parts of the image with dd;
  // from here on a different hash can only come from the run itself.
  std::string before = fsimg::sha256(dir.file("v.img"));

  qrntest::RunResult r = imgcase::runIn(dir, c.commands);

  // Attached to both checks that follow, so a missing line is reported together with the whole
  // output it was searched in.
  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
  imgcase::expectInOrder(r.output, c.expect, c.absent);
  EXPECT_EQ(before, fsimg::sha256(dir.file("v.img")));
}

INSTANTIATE_TEST_SUITE_P(Cases, FatInitE2e, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The summary's positions are those fsck.fat reports, on 512- and
// 4096-byte sectors alike, and the label comes from the root directory.
TEST(FatInitSummary, LayoutAgreesWithFsck)
{
  // The two rounds differ in sector size, yet the command further down is the same and names no
  // size. Equal figures in the second round thus show that positions are counted in the volume's
  // own 4096-byte sectors, as fsck.fat counts them.
  for (const char *make : {"mkfs.fat -C -F 16 -n MYLABEL v.img 32768", "mkfs.fat -C -F 16 -S 4096 -n MYLABEL v.img 65536"})
  {
    qrntest::TempDir dir;

    ASSERT_EQ(fsimg::run(std::string("cd ") + shellQuote(dir.path()) + " && " + make + " >/dev/null" + kPopulate +
                         " 2>&1").exitCode, 0);
    std::string v    = fsimg::tool("fsck.fat -n -v " + shellQuote(dir.file("v.img")));
    ULONG       fat1 = fsimg::num(v, "First FAT starts at byte \\d+ \\(sector (\\d+)\\)");
    // The second FAT lies directly behind the first, so its position is checked as fat1 + per;
    // with a FAT at sector 4 of 32 sectors that would be 36, or 0x00000024.
    ULONG       per  = fsimg::num(v, "bytes per FAT \\(= (\\d+) sectors\\)");
    ULONG       root = fsimg::num(v, "Root directory starts at byte \\d+ \\(sector (\\d+)\\)");
    ULONG       data = fsimg::num(v, "Data area starts at byte \\d+ \\(sector (\\d+)\\)");
    // Only clusters that hold data are counted here, while cluster numbers start at 2. The
    // summary's size includes the two reserved numbers, hence the cl + 2 below: 65524 data
    // clusters appear as 65526, or 0x0000FFF6, the figure the largest FAT16 row in the table
    // expects.
    ULONG       cl   = fsimg::num(v, "(\\d+) data clusters");

    qrntest::RunResult r = imgcase::runIn(dir, "im -R- v.img");

    SCOPED_TRACE(std::string(make) + "\n" + r.output);
    // The strings behind these c_str() pointers are temporaries that live until the end of this
    // whole call. Moving the list into a variable of its own would leave the pointers dangling.
    imgcase::expectInOrder(r.output,
                           {"Size of FAT entry : 16  Bits    FAT label in Root : MYLABEL",
                            ("Size, in clusters : " + hex8(cl + 2)).c_str(),
                            ("1st FAT start LSN : " + hex8(fat1) + "  2nd FAT start LSN : " + hex8(fat1 + per)).c_str(),
                            ("RootDirectory LSN : " + hex8(root) + "  Root-size sectors :").c_str(),
                            ("1st DataClust LSN : " + hex8(data)).c_str(), "FAT DIRTY status  : 0x00 = CLEAN",
                            "FAT1 CRC-32 value : 0x", "= OK"},
                           {});
  }
}

// alloc's free bytes are what mdir reports, and the resize minimum is the
// LSN after the highest cluster in use, as mshowfat lists it.
TEST(FatInitSummary, AllocAgreesWithMtools)
{
  for (const char *make : {"mkfs.fat -C -F 16 v.img 32768", "mkfs.fat -C -F 32 v.img 80000",
                           "mkfs.fat -C -F 12 v.img 1440"})
  {
    qrntest::TempDir dir;

    // b.bin is copied last, onto an otherwise nearly empty volume, because the check of the resize
    // minimum takes the highest cluster from this one file's chain. A file added after it could
    // own a higher cluster and make that check fail.
    ASSERT_EQ(fsimg::run(std::string("cd ") + shellQuote(dir.path()) + " && export MTOOLS_SKIP_CHECK=1 && " + make +
                         " >/dev/null" + kPopulate + " && head -c 70000 /dev/urandom > b.bin && mcopy -i v.img b.bin ::/d1/")
                .exitCode, 0);
    std::string img   = dir.file("v.img");
    std::string mdir  = fsimg::tool("mdir -i " + shellQuote(img) + " ::/");
    // Picks the free-space line first and only then drops everything but digits; without the grep,
    // sizes and dates of the listing would run into the number. The digits are compared as text,
    // so grouping blanks do not matter.
    std::string freeB = fsimg::run("printf '%s' " + shellQuote(mdir) + " | grep 'bytes free' | tr -dc '0-9'").output;
    std::vector<ULONG> chain = fsimg::showfatChain(img, "::/d1/b.bin");

    // Has to stop the test here: max_element on an empty chain returns the end iterator, which
    // must not be dereferenced further down.
    ASSERT_FALSE(chain.empty());
    std::string v    = fsimg::tool("fsck.fat -n -v " + shellQuote(img));
    ULONG       data = fsimg::num(v, "Data area starts at byte \\d+ \\(sector (\\d+)\\)");
    // In 512-byte sectors, the size these volumes are made with; 2048 bytes per cluster give 4.
    ULONG       cs   = fsimg::num(v, "(\\d+) bytes per cluster") / 512;

    qrntest::RunResult r = imgcase::runIn(dir, "im -R- v.img -q#alloc#alloc @");

    SCOPED_TRACE(std::string(make) + "\n" + r.output);
    std::string text = r.output;
    // Two alloc commands run, so the search goes backwards to take the last such line of the
    // output.
    size_t      at   = text.rfind("Unallocated space : ");
    ASSERT_NE(at, std::string::npos);
    size_t      end  = text.find(" bytes free", at);
    // The byte count stands between the last " = " and " bytes free". Starting three characters on
    // skips the sign itself, and the loop keeps digits only, so a text such as " = 1,024 bytes
    // free" would give "1024", the form mdir's figure was reduced to.
    size_t      eq   = text.rfind(" = ", end);
    std::string got;
    for (size_t i = eq + 3; i < end; i++)
    {
      // The cast matters because isdigit is undefined for negative values, which a plain char
      // above 127 can become.
      if (isdigit((unsigned char)text[i])) got += text[i];
    }
    EXPECT_EQ(got, freeB);
    ULONG highest = *std::max_element(chain.begin(), chain.end());
    // Cluster n starts at data + (n - 2) * cs, so the first sector after the highest cluster is
    // the start of highest + 1. With data 100, four sectors per cluster and highest 20 that is 100
    // + 19 * 4 = 176.
    EXPECT_NE(text.find("Min. size / Clust : " + hex8(data + (highest + 1 - 2) * cs)), std::string::npos);
    EXPECT_NE(text.find("Size for one line : "), std::string::npos);
  }
}

// FDISK mode's map counts each FAT partition's free clusters as
// unallocated; a partition whose boot sector is gone counts as used.
TEST(FatAreaInit, FdiskMapCountsFreeClusters)
{
  // The sfdisk script counts in 512-byte sectors and mkfs.fat's size argument in KiB, so 32768
  // there and 16384 here are the same 16 MiB. The last partition ends at sector 198656, which is
  // 97 MiB, inside the 100 MiB disk. Starts and sizes are repeated in the loop below and must be
  // changed together.
  qrntest::TempDir dir;
  std::string      disk = dir.file("disk.img");
  std::string      make =
    "truncate -s 100M " + shellQuote(disk) + " && printf 'label: dos\\nstart=2048, size=32768, type=6\\n"
    "start=34816, size=32768, type=1\\nstart=67584, size=131072, type=c\\n' | sfdisk -q " + shellQuote(disk) +
    " && mkfs.fat -F 16 --offset 2048 " + shellQuote(disk) + " 16384 >/dev/null" +
    " && mkfs.fat -F 12 --offset 34816 " + shellQuote(disk) + " 16384 >/dev/null" +
    " && mkfs.fat -F 32 -f 1 --offset 67584 " + shellQuote(disk) + " 65536 >/dev/null 2>&1";

  ASSERT_EQ(fsimg::run(make).exitCode, 0);
  std::vector<ULN64> partFree;
  // Start and length of each partition, in disk order, which makes partFree[0] to partFree[2]
  // match the order in which the boot sectors are zeroed. The first pair is spelled out because
  // the list takes its element type from it.
  for (std::pair<ULONG, ULONG> at : {std::pair{2048u, 32768u}, {34816u, 32768u}, {67584u, 131072u}})
  {
    // The partition is copied out so that fsck.fat finds the volume at byte 0; each round
    // overwrites the copy.
    std::string part = dir.file("p.img");
    ASSERT_EQ(fsimg::run("dd if=" + shellQuote(disk) + " of=" + shellQuote(part) + " bs=512 skip=" +
                         std::to_string(at.first) + " count=" + std::to_string(at.second) + " status=none").exitCode, 0);
    std::string v = fsimg::tool("fsck.fat -n -v " + shellQuote(part));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(v, m, std::regex("(\\d+)/(\\d+) clusters")));
    // fsck.fat prints used/total clusters, so the second number minus the first is what is free,
    // then turned into sectors. "10/8000 clusters" at 2048 bytes each would give 7990 * 4 = 31960.
    partFree.push_back((ULN64)(std::stoul(m[2].str()) - std::stoul(m[1].str())) *
                       (fsimg::num(v, "(\\d+) bytes per cluster") / 512));
  }
  auto unallocated = [&](const char *what) {
    qrntest::RunResult r = imgcase::runIn(dir, "attach -i:disk.img#alloc");
    std::smatch        m;

    // An ASSERT cannot be used in a lambda that returns a value, so a missing line is only
    // recorded here and the next statement returns 0 instead of reading a match that does not
    // exist.
    EXPECT_TRUE(std::regex_search(r.output, m, std::regex("Unallocated sects : 0x([0-9A-F]+)"))) << what << r.output;
    return m.empty() ? 0ULL : std::stoull(m[1].str(), nullptr, 16);
  };

  // Zeroing a boot sector one at a time takes away exactly that partition's
  // free clusters: the second partition's count is unaffected.
  ULN64 intact = unallocated("intact");
  // Nothing is restored between the steps: every later count also lacks the partitions zeroed
  // before it, which is why each is compared with its direct predecessor.
  ASSERT_EQ(fsimg::run("dd if=/dev/zero of=" + shellQuote(disk) + " bs=512 seek=2048 count=1 conv=notrunc status=none")
              .exitCode, 0);
  ULN64 noFirst = unallocated("first boot sector zeroed");
  ASSERT_EQ(fsimg::run("dd if=/dev/zero of=" + shellQuote(disk) + " bs=512 seek=34816 count=1 conv=notrunc status=none")
              .exitCode, 0);
  ULN64 noSecond = unallocated("two zeroed");
  ASSERT_EQ(fsimg::run("dd if=/dev/zero of=" + shellQuote(disk) + " bs=512 seek=67584 count=1 conv=notrunc status=none")
              .exitCode, 0);
  ULN64 none = unallocated("all zeroed");
  // Subtracting neighbouring counts cancels the space outside the partitions, which all runs
  // share. The values are unsigned, so a count that rose would wrap to a huge number and fail as
  // well.
  EXPECT_EQ(intact - noFirst, partFree[0]);
  EXPECT_EQ(noFirst - noSecond, partFree[1]);
  EXPECT_EQ(noSecond - none, partFree[2]) << "the one-FAT FAT32 partition";
}
}
