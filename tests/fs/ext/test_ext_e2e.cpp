// EXT mode through the program, on volumes mke2fs made from a small tree:
// the set-up sums and clean check, the superblock, backup and block-group
// displays against dumpe2fs and blkid, the partition names, the label and
// UUID writes checked by e2label, blkid and e2fsck, and damaged superblocks.
#include "tests/fs/volumes.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
using fsvol::grab;
using fsvol::shellQuote;
using fsvol::tool;

const char *kUuid    = "12345678-abcd-0123-4567-0123456789ab";
const char *kNewUuid = "87654321-abcd-0123-4567-0123456789ab";

struct Format
{
  const char *name;
  const char *options;     // mke2fs options
  const char *size;
  // Selects the branch of the UUID test: written and read back, or refused with the image
  // unchanged.
  bool        uuidWritable;
};

void PrintTo(const Format &f, std::ostream *os)
{
  *os << f.name;
}

// README and readme differ only in case, the hard link gives README's inode a second name, and the
// symbolic link points to a readme.txt that is not created.
void makeTree(const std::string &root)
{
  tool("mkdir -p " + shellQuote(root + "/home/user") + " " + shellQuote(root + "/dir1"));
  tool("printf 'upper\\n' > " + shellQuote(root + "/README"));
  tool("printf 'lower\\n' > " + shellQuote(root + "/readme"));
  tool("head -c 300000 /dev/urandom > " + shellQuote(root + "/dir1/big.bin"));
  tool("ln " + shellQuote(root + "/README") + " " + shellQuote(root + "/home/hardlink"));
  tool("ln -s readme.txt " + shellQuote(root + "/fastlink"));
}

// The -d option copies the tree in while the volume is made, so nothing has to be mounted. Label
// and UUID are fixed, which lets the tests compare displays with constants.
std::string makeExt(const qrntest::TempDir &dir, const Format &f, const char *name = "x.img")
{
  std::string img  = dir.file(name);
  std::string tree = dir.file("tree");

  makeTree(tree);
  tool("truncate -s " + std::string(f.size) + " " + shellQuote(img));
  tool(std::string("mke2fs -q -F -L QTEST -U ") + kUuid + " " + f.options + " -d " + shellQuote(tree) + " " + shellQuote(img));
  return img;
}

// Standard error is dropped so that the tool's banner stays out of the parsed text; header limits
// the dump to the superblock part.
std::string dumpe2fs(const std::string &img, bool header = false)
{
  return tool(std::string("dumpe2fs ") + (header ? "-h " : "") + shellQuote(img) + " 2>/dev/null");
}

class ExtMode : public ::testing::TestWithParam<Format>
{
};

TEST_P(ExtMode, SetUpCountsTheGroupsAndFindsTheVolumeClean)
{
  qrntest::TempDir   dir;
  std::string        img  = makeExt(dir, GetParam());
  std::string        dump = dumpe2fs(img);
  // Empty when dumpe2fs prints no such line; the expected text then falls back to 32 bytes, the
  // descriptor size without the 64bit feature.
  std::string        desc = grab(dump, "Group descriptor size: +([0-9]+)");
  std::string        gdt  = grab(dump, "Group descriptors at ([0-9]+-[0-9]+)");
  unsigned           groups = 0;
  std::istringstream lines(dump);

  for (std::string line; std::getline(lines, line);)
  {
    // The cheap prefix test comes first, so the regex is built and run only for lines that begin
    // with "Group ". The digits and colon it asks for leave out other lines with that beginning.
    groups += (line.rfind("Group ", 0) == 0) && std::regex_search(line, std::regex("^Group [0-9]+:"));
  }
  // Both ends of the range belong to the table: a range of 2-4 is 4 - 2 + 1 = 3 blocks.
  unsigned first = std::stoul(gdt.substr(0, gdt.find('-')));
  unsigned last  = std::stoul(gdt.substr(gdt.find('-') + 1));
  char     expect[128];

  snprintf(expect, sizeof(expect), "Group Descr. size : %2s bytes, in %u blocks, for %u groups\n",
           desc.empty() ? "32" : desc.c_str(), last - first + 1, groups);
  qrntest::RunResult r = imgcase::runIn(dir, "im x.img");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {expect, "Filesystem CLEAN  : No Groups/Bitmap alloc difference and status OK"}, {});
}

// The expected sum is built from dumpe2fs's group list: the length of each group less its free
// blocks, added up over the volume.
TEST_P(ExtMode, BlockGroupsSumAsDumpe2fsCounts)
{
  qrntest::TempDir   dir;
  std::string        img  = makeExt(dir, GetParam());
  std::string        dump = dumpe2fs(img);
  unsigned long long used = 0;
  unsigned long long size = 0;
  std::istringstream lines(dump);
  std::smatch        m;

  for (std::string line; std::getline(lines, line);)
  {
    if (std::regex_search(line, m, std::regex("^Group [0-9]+: \\(Blocks ([0-9]+)-([0-9]+)")))
    {
      // Blocks 1-8192 give 8192. The size is kept until the same group's free-blocks line arrives
      // further down, so the two kinds of line have to come in this order.
      size = std::stoull(m[2]) - std::stoull(m[1]) + 1;
    }
    else if (std::regex_search(line, m, std::regex("^ +([0-9]+) free blocks")))
    {
      // The pattern wants leading spaces and the number first, so the superblock's own "Free
      // blocks:" line is not added to the groups.
      used += size - std::stoull(m[1]);
    }
  }
  // A sum of zero would mean that the dump was not understood, not that the volume is empty.
  ASSERT_NE(used, 0u) << dump;
  qrntest::RunResult r = imgcase::runIn(dir, "im x.img -q#bg *");
  char               expect[64];

  snprintf(expect, sizeof(expect), "BM Used blocks: 0x%10.10llx = %12llu of ", used, used);
  EXPECT_NE(r.output.find(expect), std::string::npos) << expect << "\n" << r.output;
  // The volume is as mke2fs left it, so neither wording of an allocation difference may appear.
  EXPECT_EQ(r.output.find("Bitmap allocation differs"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Difference"), std::string::npos) << r.output;
}

TEST_P(ExtMode, SuperblockShowsEveryFeatureTheLabelAndTheUuid)
{
  // Maps the feature names that dumpe2fs prints to the program's texts. A feature that is on but
  // has no row stops the test, so a new mke2fs default needs a row here.
  static const std::map<std::string, const char *> texts =
  {
    {"has_journal", "Journaling present"},         {"ext_attr", "Extended attributes"},
    {"resize_inode", "Has GDT-reserved blocks"},   {"dir_index", "Directory indexes present"},
    {"filetype", "Filetype on DIR entries"},       {"extent", "File alloc uses extents"},
    {"64bit", "Block numbers are 64 bits"},        {"flex_bg", "Flexible Block Groups used"},
    {"sparse_super", "Sparse Super            ("}, {"large_file", "Large file support"},
    {"huge_file", "Huge files, size in blocks"},   {"dir_nlink", "Huge directories"},
    {"extra_isize", "Large Inodes exist in FS"},   {"metadata_csum", "FS uses Metadata CSUM"},
    {"uninit_bg", "Group descriptors have checksums"},
    {"metadata_csum_seed", "Metadata checksum seed is in superblock"},
  };
  qrntest::TempDir   dir;
  std::string        img  = makeExt(dir, GetParam());
  std::string        uuid = grab(tool("blkid -p -s UUID -o value " + shellQuote(img)), "([0-9a-f-]+)");
  std::string        features = grab(dumpe2fs(img, true), "Filesystem features: +([^\\n]*)");
  qrntest::RunResult r = imgcase::runIn(dir, "im x.img -q#super");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Superbl signature : 0xef53       in BlockGroup number: 0\n"), std::string::npos) << r.output;
  std::istringstream names(features);

  // An empty feature set is printed as "(none)", as for a volume without features; the loop then
  // ends at once.
  for (std::string name; (names >> name) && (name != "(none)");)
  {
    auto it = texts.find(name);

    ASSERT_NE(it, texts.end()) << "no text known for feature " << name;
    EXPECT_NE(r.output.find(std::string(" = ") + it->second), std::string::npos) << name << "\n" << r.output;
  }
  EXPECT_EQ(r.output.find("Unknown"), std::string::npos) << r.output;
  // Confirms that blkid reads the UUID given to mke2fs, before that value is looked for in the
  // program's output.
  EXPECT_EQ(uuid, kUuid);
  EXPECT_NE(r.output.find("Volume label      : QTEST\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Volume UUID       : {" + uuid + "}"), std::string::npos) << r.output;

  // The hex dump comes first and shows the superblock's own bytes.
  std::ifstream file(img, std::ios::binary);
  unsigned char raw[0x40];

  // The primary superblock starts at byte 1024 whatever the block size.
  file.seekg(1024);
  ASSERT_TRUE(file.read(reinterpret_cast<char *>(raw), sizeof(raw)));
  size_t shown = r.output.find("EXT2/3/4 superblock displayed as HEX dump and formatted ...\n");
  size_t sig   = r.output.find("Superbl signature");

  ASSERT_NE(shown, std::string::npos) << r.output;
  // The 0x40 bytes read make four rows, labelled by their offset: row 16 is looked up as "-00010-
  // ".
  for (unsigned row = 0; row < sizeof(raw); row += 16)
  {
    char label[16];
    char bytes[64];
    int  n = 0;

    snprintf(label, sizeof(label), "-%5.5X-  ", row);
    for (unsigned i = 0; i < 16; i++)
    {
      // Two spaces follow the eighth byte and one follows each of the others, the last included. A
      // row is 16 * 3 + 1 = 49 characters, which fits bytes with its terminator.
      n += snprintf(bytes + n, sizeof(bytes) - n, "%02x%s", raw[row + i], (i == 7) ? "  " : " ");
    }
    // Searching from the dump's heading keeps a like label printed earlier from matching.
    size_t at = r.output.find(label, shown);

    ASSERT_NE(at, std::string::npos) << label << "\n" << r.output;
    EXPECT_LT(at, sig) << r.output;
    EXPECT_NE(r.output.find(std::string(label) + bytes, at), std::string::npos) << bytes << "\n" << r.output;
  }
}

// The lists are compared as sets, so order and repeats do not count. A volume with one group, such
// as 64M in 4 KiB blocks (16384 of the 32768 a group can hold), has no backup, and both sets are
// empty.
TEST_P(ExtMode, BackupListMatchesDumpe2fs)
{
  qrntest::TempDir                  dir;
  std::string                       img  = makeExt(dir, GetParam());
  std::string                       dump = dumpe2fs(img);
  std::set<unsigned long long>      tools;
  std::set<unsigned long long>      ours;
  std::regex                        backup("Backup superblock at ([0-9]+)");
  std::regex                        listed("Superblock at bl:0x([0-9a-f]+)");
  qrntest::RunResult                r = imgcase::runIn(dir, "im x.img -q#bsl");

  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), backup); it != std::sregex_iterator(); ++it)
  {
    tools.insert(std::stoull((*it)[1]));
  }
  for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), listed); it != std::sregex_iterator(); ++it)
  {
    // The program lists block numbers in hexadecimal and dumpe2fs in decimal, hence the base given
    // here and not above.
    ours.insert(std::stoull((*it)[1], nullptr, 16));
  }
  EXPECT_EQ(ours, tools) << r.output;
}

TEST_P(ExtMode, LabelIsWrittenAsTheToolsRead)
{
  qrntest::TempDir   dir;
  std::string        img = makeExt(dir, GetParam());
  qrntest::RunResult r   = imgcase::runIn(dir, "im x.img -R- -q#label NEWLBL -!-");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Sector 0x02 is byte 1024 on 512-byte sectors, where the first superblock starts.
  EXPECT_NE(r.output.find("Superblock update : 1st one at 0x02, whole sector: written"), std::string::npos) << r.output;
  EXPECT_EQ(tool("e2label " + shellQuote(img)), "NEWLBL\n");
  // With -f the check runs although the volume is marked clean, and -n keeps it from changing
  // anything. A superblock checksum left stale by the label write would show here.
  tool("e2fsck -fn " + shellQuote(img));
}

// A UUID change is refused where the metadata or descriptor checksums are
// seeded by it; elsewhere the tools read the new value and stay clean.
TEST_P(ExtMode, UuidIsWrittenOnlyWhereNoChecksumDependsOnIt)
{
  qrntest::TempDir   dir;
  std::string        img    = makeExt(dir, GetParam());
  // Taken before the command, so the refusing branch can show that no byte of the image changed.
  std::string        before = imgcase::sha256(img);
  qrntest::RunResult r = imgcase::runIn(dir, (std::string("im x.img -R- -q#uuid ") + kNewUuid).c_str());

  if (GetParam().uuidWritable)
  {
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(tool("blkid -p -s UUID -o value " + shellQuote(img)), std::string(kNewUuid) + "\n");
    tool("e2fsck -fn " + shellQuote(img));
  }
  else
  {
    EXPECT_EQ(r.exitCode, 252) << r.output;
    EXPECT_NE(r.output.find("metadata checksums of this filesystem depend on it"), std::string::npos) << r.output;
    EXPECT_EQ(imgcase::sha256(img), before);
  }
}

// The last value of a row follows from the features: csum_seed stays writable because its seed is
// stored in the superblock, while uninit_bg does not, although metadata_csum is off, because its
// descriptor checksums take in the UUID.
INSTANTIATE_TEST_SUITE_P(Formats, ExtMode, ::testing::Values(
  Format{"ext4_4k", "-t ext4 -b 4096", "64M", false},
  Format{"ext4_1k", "-t ext4", "16M", false},
  Format{"ext4_4k_groups", "-t ext4 -b 4096", "300M", false},
  Format{"ext4_1k_groups", "-t ext4 -b 1024", "300M", false},
  Format{"ext2_1k", "-t ext2 -b 1024", "32M", true},
  Format{"ext3", "-t ext3", "32M", true},
  Format{"rev0", "-t ext2 -r 0", "32M", true},
  Format{"no_csum", "-t ext4 -O ^metadata_csum,^64bit", "64M", true},
  Format{"uninit_bg", "-t ext4 -O ^metadata_csum,^64bit,uninit_bg", "64M", false},
  Format{"csum_seed", "-t ext4 -O metadata_csum_seed", "64M", true}),
  [](const auto &info) { return std::string(info.param.name); });

// Descriptor byte offset of a field of group g on the 1 KiB-block ext4
// volume: the table starts at block 2, 64 bytes per descriptor.
constexpr unsigned long long kGdt1k = 2048;

TEST(ExtModeState, DirtyVolumesAreReported)
{
  struct Case
  {
    const char *name;
    bool        patchFree;     // two descriptors' free counts raised by 10
    bool        stateZero;
    const char *said;
  } cases[] =
  {
    {"descriptors_disagree", true, false, "Filesystem DIRTY  : Groups/Bitmap alloc difference: 20 blocks "},
    {"never_mounted", false, true, "Filesystem Dirty  : As set in the superblock status: 0\n"},
  };
  for (const Case &c : cases)
  {
    qrntest::TempDir dir;
    std::string      img = makeExt(dir, Format{"ext4_1k", "-t ext4", "16M", false});

    if (c.patchFree)
    {
      // A 16M volume in 1 KiB blocks has two groups; 10 blocks too many in each descriptor make
      // the 20 that both messages must name.
      for (unsigned g = 0; g < 2; g++)
      {
        unsigned char free[2];

        // For group 1 this is byte 2048 + 64 + 12 = 2124. The bitmaps are left alone, so only the
        // descriptors' counts move.
        fsvol::readAt(img, kGdt1k + g * 64 + 0x0C, free, 2);
        // The count is little-endian on disk and is put together and split by bytes, which works
        // whatever the host's byte order.
        unsigned value = (free[0] | (free[1] << 8)) + 10;

        free[0] = (unsigned char)value;
        free[1] = (unsigned char)(value >> 8);
        fsvol::writeAt(img, kGdt1k + g * 64 + 0x0C, free, 2);
      }
    }
    if (c.stateZero)
    {
      unsigned char zero[2] = {0, 0};

      fsvol::writeAt(img, 1024 + 0x3A, zero, 2);
    }
    qrntest::RunResult r = imgcase::runIn(dir, "im x.img#bg *");

    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.name << "\n" << r.output;
    if (c.patchFree)
    {
      EXPECT_NE(r.output.find("Bitmap allocation differs by 20 blocks"), std::string::npos) << r.output;
    }
  }
}

TEST(ExtModeListing, PartitionsAreNamedWithLabelAndUuid)
{
  // The last row has extents but no journal and is still expected under the name EXT2.
  struct Volume
  {
    const char *options;
    const char *label;
    const char *name;
  } volumes[] =
  {
    {"-t ext2", "L2", "EXT2"}, {"-t ext3", "L3", "EXT3"}, {"-t ext4", "L4", "EXT4"}, {"-t ext2 -O extent", "L5", "EXT2"},
  };
  qrntest::TempDir dir;
  std::string      disk = dir.file("d.img");
  std::string      table = "label: dos\\n";
  std::string      uuids[4];

  for (int i = 0; i < 4; i++)
  {
    // Each partition is 16384 sectors, exactly the 8M of its volume, with 2048 sectors between
    // neighbours. The last one ends at sector 57344 + 16384 = 73728, which is 36 MiB into the 40M
    // disk.
    table += "start=" + std::to_string(2048 + i * 18432) + ", size=16384, type=83\\n";
  }
  tool("truncate -s 40M " + shellQuote(disk));
  tool("printf '" + table + "' | sfdisk -q " + shellQuote(disk));
  for (int i = 0; i < 4; i++)
  {
    std::string vol = dir.file("v" + std::to_string(i) + ".img");

    tool("truncate -s 8M " + shellQuote(vol));
    tool(std::string("mke2fs -q -F ") + volumes[i].options + " -L " + volumes[i].label + " " + shellQuote(vol));
    uuids[i] = grab(tool("blkid -p -s UUID -o value " + shellQuote(vol)), "([0-9a-f-]+)");
    // Without conv=notrunc, dd would cut the disk image at the seek position and so lose the space
    // of the later partitions.
    tool("dd if=" + shellQuote(vol) + " of=" + shellQuote(disk) + " bs=512 seek=" + std::to_string(2048 + i * 18432) +
         " conv=notrunc status=none");
  }
  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img#part#part 1#part 2#part 3#part 4");

  for (int i = 0; i < 4; i++)
  {
    std::regex row(std::string("\\|") + volumes[i].name + " +\\|Linux +\\|" + volumes[i].label + " ");

    EXPECT_TRUE(std::regex_search(r.output, row)) << volumes[i].label << "\n" << r.output;
    EXPECT_NE(r.output.find("Uuid : {" + uuids[i] + "}"), std::string::npos) << uuids[i] << "\n" << r.output;
  }
}

// With 4096-byte sectors the superblock is bytes 1024 to 2047 of sector 0, and the sector is
// written whole. The 1024 bytes before it and the 2048 after it have to come back unchanged.
TEST(ExtModeWrites, SuperblockOnLargeSectorsKeepsTheRestOfSectorZero)
{
  qrntest::TempDir   dir;
  std::string        img = makeExt(dir, Format{"ext4_4k", "-t ext4 -b 4096", "64M", false});
  unsigned char      before[4096];
  unsigned char      after[4096];

  fsvol::readAt(img, 0, before, sizeof(before));
  qrntest::RunResult r = imgcase::runIn(dir, "im x.img -R- -q#bps 4096#label BIG4K -!-");

  // The sector is 0x00 here, not 0x02 as on 512-byte sectors, because byte 1024 lies inside the
  // first large sector.
  EXPECT_NE(r.output.find("Superblock update : 1st one at 0x00, whole sector: written"), std::string::npos) << r.output;
  fsvol::readAt(img, 0, after, sizeof(after));
  EXPECT_EQ(memcmp(before, after, 1024), 0);
  EXPECT_EQ(memcmp(before + 2048, after + 2048, 2048), 0);
  EXPECT_EQ(tool("e2label " + shellQuote(img)), "BIG4K\n");
  tool("e2fsck -fn " + shellQuote(img));
}

TEST(ExtModeWrites, NothingIsWrittenWhereItMustNotBe)
{
  // The third row opens the image with -R-, as the successful writes do, so its refusal comes from
  // the braces and not from read-only access.
  struct Case
  {
    const char *name;
    const char *commands;
    int         exitCode;
    const char *said;
  } cases[] =
  {
    {"label_read_only", "im x.img -q#label NEWLBL -!-", 219, "Read-Only"},
    {"uuid_read_only", "im x.img -q#uuid 87654321-abcd-0123-4567-0123456789ab", 219, "Read-Only"},
    {"uuid_in_braces", "im x.img -R- -q#uuid {87654321-abcd-0123-4567-0123456789ab}", 231, "Invalid UUID value: '"},
  };
  for (const Case &c : cases)
  {
    qrntest::TempDir   dir;
    // This format allows a UUID change, so the refusals cannot come from the checksum rule.
    std::string        img    = makeExt(dir, Format{"no_csum", "-t ext4 -O ^metadata_csum,^64bit", "64M", true});
    std::string        before = imgcase::sha256(img);
    qrntest::RunResult r      = imgcase::runIn(dir, c.commands);

    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.name << "\n" << r.output;
    EXPECT_EQ(imgcase::sha256(img), before) << c.name;
  }
}

// Superblock fields the set-up divides by or walks with, damaged: the
// displays and the group walk finish without a crash or an endless loop.
TEST(ExtModeDamage, BrokenGeometryIsSurvived)
{
  struct Case
  {
    const char   *name;
    unsigned      offset;      // within the superblock
    unsigned      size;
    unsigned long value;
  } cases[] =
  {
    {"blocks_per_group_zero", 0x20, 4, 0},
    {"blocks_per_group_huge", 0x20, 4, 0xFFFFFFFF},
    {"inodes_per_group_zero", 0x28, 4, 0},
    {"inode_size_zero", 0x58, 2, 0},
    {"desc_size_zero", 0xFE, 2, 0},
    {"desc_size_odd", 0xFE, 2, 48},
    {"first_data_block_past_end", 0x14, 4, 0xFFFFFFF0},
    {"block_count_zero", 0x04, 4, 0},
  };
  for (const Case &c : cases)
  {
    qrntest::TempDir dir;
    std::string      img = makeExt(dir, Format{"ext4_1k", "-t ext4", "16M", false});
    // The value is laid out little-endian and c.size picks how much is written: 48 as a two-byte
    // field becomes 30 00.
    unsigned char    bytes[4] = {(unsigned char)c.value, (unsigned char)(c.value >> 8), (unsigned char)(c.value >> 16),
                                 (unsigned char)(c.value >> 24)};

    fsvol::writeAt(img, 1024 + c.offset, bytes, c.size);
    qrntest::RunResult r = imgcase::runIn(dir, "im x.img#super#bg *#bg 0 -v#bsl#abg");

    // A process killed by a signal is reported as 128 plus the signal number, 139 for a
    // segmentation fault. The limit also rejects the program's own refusal codes above it, such as
    // 231.
    EXPECT_LT(r.exitCode, 128) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find("Superbl signature : 0xef53"), std::string::npos) << c.name << "\n" << r.output;
  }
}
}

namespace
{
TEST(ExtModeSuperblock, UnknownFeatureIsNamedWithTheProgramVersion)
{
  qrntest::TempDir dir;
  std::string      img = makeExt(dir, Format{"ext4_1k", "-t ext4", "16M", false});
  unsigned char    ro;

  // The field starts at 0x64 and is little-endian, so bit 0 of the byte at 0x65 is 0x100 of the
  // whole. The byte is read first to keep its other feature bits.
  fsvol::readAt(img, 1024 + 0x65, &ro, 1);
  ro |= 0x01;                           // read-only feature 0x100, unknown to the module
  fsvol::writeAt(img, 1024 + 0x65, &ro, 1);
  qrntest::RunResult r = imgcase::runIn(dir, "im x.img -q#super");

  // The expected line carries the program's name and version and has to change with them.
  EXPECT_NE(r.output.find("Read-Only Feature : 0x00000100 = Unknown  READ-ONLY   feature(s) for Quarn 1.0\n"),
            std::string::npos) << r.output;
}
}

namespace
{
// A first-inode hint past the inode count: the inode search warns and still
// finds every file, as it does on the volume mke2fs made.
TEST(ExtModeDamage, FirstInodeHintPastTheInodesIsNotFollowed)
{
  qrntest::TempDir dir;
  std::string      img   = makeExt(dir, Format{"ext4_1k", "-t ext4", "16M", false});
  // The count on the untouched volume is the reference; each damaged run below must find the same
  // number.
  std::string      found = grab(imgcase::runIn(dir, "im -R x.img#filefind").output, "found ([0-9]+) Inodes");

  ASSERT_NE(found, "");
  // The values are the largest 32-bit number, one that would be negative if held as signed, and a
  // modest one that is still past the last inode.
  for (unsigned long value : {0xFFFFFFFFUL, 0x80000000UL, 0x10000UL})
  {
    unsigned char bytes[4] = {(unsigned char)value, (unsigned char)(value >> 8), (unsigned char)(value >> 16),
                              (unsigned char)(value >> 24)};

    // Each turn overwrites the same four bytes, so the volume needs no restoring in between.
    fsvol::writeAt(img, 1024 + 0x54, bytes, 4);
    qrntest::RunResult r = imgcase::runIn(dir, "im -R x.img#filefind");

    EXPECT_NE(r.output.find("EXT s_first_ino : " + std::to_string(value) + ", past the last inode"), std::string::npos)
      << r.output;
    EXPECT_EQ(grab(r.output, "found ([0-9]+) Inodes"), found) << r.output;
  }
}
}
