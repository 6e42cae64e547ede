// APFS container mode through the program, on a container mkapfs made: the
// container superblock, the object scan against the test's own checksum
// count, damaged superblocks and the partition listing.
#include "tests/fs/volumes.h"

#include <vector>

namespace
{
using fsvol::grab;
using fsvol::hex8;
using fsvol::shellQuote;
using fsvol::tool;

// In 512-byte sectors this is 1,433,600 (0x15E000), and in 4 KiB blocks 179,200. It has to agree
// with the 700M in makeApfs, or the expected container size is wrong.
constexpr unsigned long long kBytes = 700ULL << 20;

// The returned path lies inside dir, so dir must outlive its use. The default name is the one the
// command lines spell out; a caller that passes another must use that in its own commands.
std::string makeApfs(const qrntest::TempDir &dir, const char *name = "a.img")
{
  std::string img = dir.file(name);

  tool("truncate -s 700M " + shellQuote(img));
  tool("mkapfs -L QTEST " + shellQuote(img));
  return img;
}

// The checksum as the format defines it, written apart from the module.
bool validBlock(const uint32_t *w, size_t words)
{
  uint64_t a = 0;
  uint64_t b = 0;

  // An all-zero block sums to zero and would pass below. A stored checksum of all ones counts as
  // zero too, because the modulus is 2^32 - 1, so both patterns are turned down before the sums
  // are made.
  if ((w[0] == 0 && w[1] == 0) || (w[0] == 0xFFFFFFFF && w[1] == 0xFFFFFFFF))
  {
    return false;
  }
  // The data words after the 8-byte checksum go in first and the two checksum words last. The
  // order matters, since the second sum weights a word by its position. Reducing at each step
  // keeps both sums far below 64 bits.
  for (size_t i = 2; i < words; i++)
  {
    a = (a + w[i]) % 0xFFFFFFFF;
    b = (b + a) % 0xFFFFFFFF;
  }
  for (size_t i = 0; i < 2; i++)
  {
    a = (a + w[i]) % 0xFFFFFFFF;
    b = (b + a) % 0xFFFFFFFF;
  }
  return a == 0 && b == 0;
}

// Reads the image in steps of 4,096 bytes, the block size mkapfs is expected to use here, and
// stops at the first short read. A block counts when its checksum holds and its type is listed, so
// the list must match the types the module gives a letter of their own.
unsigned countRecognised(const std::string &img)
{
  static const int types[] = {1, 2, 3, 5, 7, 11, 12, 13, 17};
  std::vector<uint32_t> block(1024);
  unsigned              n  = 0;
  FILE                 *f  = fopen(img.c_str(), "rb");

  // An EXPECT, because ASSERT cannot be used in a function that returns a value. The null checks
  // below then let a failed open end with a count of 0.
  EXPECT_NE(f, nullptr);
  while ((f != nullptr) && (fread(block.data(), 4096, 1, f) == 1))
  {
    // The type sits in the low 16 bits of the word at byte 24, and the flags above it are cut off:
    // 0x40000002 is type 2.
    int type = (int)(block[6] & 0xFFFF);

    if (validBlock(block.data(), block.size()) && (std::find(std::begin(types), std::end(types), type) != std::end(types)))
    {
      n++;
    }
  }
  if (f != nullptr)
  {
    fclose(f);
  }
  return n;
}

TEST(ApfsMode, ContainerSuperblock)
{
  qrntest::TempDir   dir;
  std::string        img = makeApfs(dir);
  qrntest::RunResult r   = imgcase::runIn(dir, "im a.img#super");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(std::regex_search(r.output, std::regex("Header   checksum : 0x[0-9a-f]{16} OK ")), false) << r.output;
  // The size is counted in 512-byte sectors, 0x15E000 of them, and 8 sectors per block are 4,096
  // bytes. The string behind c_str() is a temporary that lives until the end of this statement,
  // long enough for the call.
  imgcase::expectInOrder(r.output, {"APFS C-superblock", ("FS Container size : " + hex8(kBytes / 512)).c_str(),
                                    "Sect/Block   size : 0x00000008"}, {"BAD"});
}

// The letters s and D select container and volume superblocks, and 10 caps the number of blocks
// shown. The test wants both kinds, no more than the cap, and none of the other types the last
// pattern names.
TEST(ApfsMode, DumpOfSuperblockTypesIsLimited)
{
  qrntest::TempDir dir;

  makeApfs(dir);
  qrntest::RunResult r = imgcase::runIn(dir, "im a.img#dump 10 0 sD");
  std::regex         line("Recognized Block  : 0x[0-9a-f]{8} = sector-LSN: 0x[0-9a-f]{16} = APFS ([CV])-superblock");
  unsigned           shown = 0;
  bool               volume = false;

  // A default-made iterator marks the end of the matches. Group 1 of the pattern is C or V, and
  // one V is enough to set the flag.
  for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), line); it != std::sregex_iterator(); ++it)
  {
    shown++;
    volume |= ((*it)[1] == "V");
  }
  EXPECT_GE(shown, 2u) << r.output;
  EXPECT_LE(shown, 10u);
  EXPECT_TRUE(volume) << r.output;
  EXPECT_NE(r.output.find("Volume name       : QTEST"), std::string::npos) << r.output;
  EXPECT_EQ(std::regex_search(r.output, std::regex("Recognized Block  : .*= APFS (Checkpoint|generic node)")), false);
}

// The scan covers the container and no more: a store that goes on past it,
// or a block count past the store, must not turn the end into a read error.
struct DumpAllCase
{
  const char *name;
  const char *grow;          // truncate size after mkapfs, or nullptr
  bool        countPastStore; // nx_block_count set beyond the image
  const char *end;           // the closing line's block numbers
  const char *warning;       // a line the damage must still print, or nullptr
};

// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const DumpAllCase &c, std::ostream *os)
{
  *os << c.name;
}

class ApfsDumpAll : public ::testing::TestWithParam<DumpAllCase>
{
};

TEST_P(ApfsDumpAll, CountsEveryValidObjectAndEndsAtTheContainer)
{
  const DumpAllCase &c = GetParam();
  qrntest::TempDir   dir;
  std::string        img = makeApfs(dir);

  // The added bytes read as zeros, which validBlock rejects, so growing the store leaves the
  // expected count as it was.
  if (c.grow != nullptr)
  {
    tool(std::string("truncate -s ") + c.grow + " " + shellQuote(img));
  }
  if (c.countPastStore)
  {
    // Little endian with only byte 4 set, which makes 2^32 = 4,294,967,296 blocks, far past the
    // 179,200 in the image.
    const unsigned char count[8] = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};

    // The checksum is not renewed, so block 0 no longer validates and drops out of the count.
    fsvol::writeAt(img, 40, count, sizeof(count));
  }
  // Counted after the changes above, so that the test and the program judge the same bytes.
  unsigned           expect = countRecognised(img);
  qrntest::RunResult r      = imgcase::runIn(dir, "im a.img#dump *");
  std::string        n      = grab(r.output, "Recognized blocks dumped: ([0-9]+), ");

  // Stops here when the closing line is absent, as std::stoul throws on an empty string. The
  // message keeps the last 2,000 characters, since a full dump is long.
  ASSERT_FALSE(n.empty()) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
  // Without this floor, two counts of zero would agree and pass.
  EXPECT_GT(expect, 5u);
  EXPECT_EQ(std::stoul(n), expect);
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
  EXPECT_NE(r.output.find(std::string("last block analysed: ") + c.end), std::string::npos)
      << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
  if (c.warning != nullptr)
  {
    EXPECT_NE(r.output.find(c.warning), std::string::npos) << r.output.substr(0, 3000);
  }
}

// 700 MiB of 4 KiB blocks is 0x2bc00; 720 MiB 0x2d000.
INSTANTIATE_TEST_SUITE_P(Containers, ApfsDumpAll, ::testing::Values(
  DumpAllCase{"sound", nullptr, false, "0x02bc00 of 0x02bc00", nullptr},
  DumpAllCase{"store_longer_than_the_container", "720M", false, "0x02bc00 of 0x02bc00", nullptr},
  DumpAllCase{"block_count_past_the_store", nullptr, true, "0x02bc00 of 0x02bc00",
              "APFS nx_block_count : 4294967296 blocks, more than the store holds (179200), clipped"}),
  [](const auto &info) { return std::string(info.param.name); });

struct DamageCase
{
  const char               *name;
  unsigned                  offset;
  std::vector<unsigned char> bytes;
  std::vector<const char *> expect;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
  *os << c.name;
}

class ApfsDamage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(ApfsDamage, SuperblockStillShown)
{
  const DamageCase &c = GetParam();
  qrntest::TempDir  dir;
  std::string       img = makeApfs(dir);

  // The bytes replace part of block 0 and its checksum stays as it was.
  fsvol::writeAt(img, c.offset, c.bytes.data(), c.bytes.size());
  qrntest::RunResult r = imgcase::runIn(dir, "im a.img#super");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, c.expect, {});
}

// Offset 36 holds the block size in little endian: 00 00 10 00 is 1,048,576 and E8 03 00 00 is
// 1,000. Both are refused, and the display falls back to 8 sectors per block. The byte at 3000
// leaves the fields alone, so there only the checksum is reported BAD.
INSTANTIATE_TEST_SUITE_P(Blocks, ApfsDamage, ::testing::Values(
  DamageCase{"flipped_byte_in_block_0", 3000, {0x5A}, {"APFS C-superblock", " BAD "}},
  DamageCase{"block_size_1_MiB", 36, {0x00, 0x00, 0x10, 0x00},
             {"Error reading APFS container Super-block at block 0, defaults used!", "Sect/Block   size : 0x00000008"}},
  DamageCase{"block_size_1000", 36, {0xE8, 0x03, 0x00, 0x00},
             {"Error reading APFS container Super-block at block 0, defaults used!", "Sect/Block   size : 0x00000008"}}),
  [](const auto &info) { return std::string(info.param.name); });

TEST(ApfsMode, PartitionListingNamesTheContainer)
{
  qrntest::TempDir dir;
  std::string      vol = makeApfs(dir, "vol.img");
  std::string      img = dir.file("d.img");

  tool("truncate -s 720M " + shellQuote(img));
  tool("sgdisk -n 1:2048:+700M -t 1:7C3457EF-0000-11AA-AA11-00306543ECAC " + shellQuote(img));
  // Partition 1 starts at sector 2048, which is 1 MiB, hence seek=1 with 1 MiB blocks. notrunc
  // keeps the 19 MiB behind the volume, where the backup partition table lies. sparse skips zero
  // blocks, which works because the target already reads as zeros there.
  tool("dd if=" + shellQuote(vol) + " of=" + shellQuote(img) + " bs=1M seek=1 conv=notrunc,sparse status=none");
  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img#part 1");

  EXPECT_NE(r.output.find("FileSyst. format : APFS"), std::string::npos) << r.output;
}
}
