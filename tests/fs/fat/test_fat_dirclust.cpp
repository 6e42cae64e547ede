// Directory-cluster recognition over real trees made by mtools, over
// single entries patched into a free cluster, and the one read per cluster.
#include "fs/fat/fat_dirclust.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "tests/fs/fsimage.h"

#include <algorithm>
#include <functional>

namespace
{
using fsimg::Image;

// The I/O table takes plain function pointers, which a capturing lambda can't become. The fixed
// function below forwards to this object, so a test can swap in a lambda with state.
std::function<ssize_t(int, void *, size_t, off_t)> seamRead;
ssize_t readThrough(int fd, void *b, size_t n, off_t o) { return seamRead(fd, b, n, o); }

class FatDirCluster : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvSetAnsiMode(OV_ANSI_OFF);
    // Resetting the target for every test drops a lambda left by an earlier one, whose captured
    // locals no longer exist.
    seamRead = ::pread;
    qrntIo   = {readThrough, ::pwrite};
  }
  void TearDown() override
  {
    qrntIo = {::pread, ::pwrite};
    fsimg::freeFatRecord();
  }

  // Letters of every sector of the cluster, in order.
  static std::string letters(ULONG cluster)
  {
    std::string out;

    for (ULONG s = 0; s < fat->ClustSize; s++)
    {
      // The sectors are asked one by one in ascending order, so the string has ClustSize letters
      // and position s belongs to sector s of the cluster.
      out += (char)qrnFatDirClusterType(qrnFatClusterLsn(cluster) + s);
    }
    return out;
  }
  static std::string expect(char first, char rest)
  {
    // With 4 sectors per cluster, 's' and 'D' give "sDDD".
    std::string s(fat->ClustSize, rest);

    s[0] = first;
    return s;
  }
};

TEST_F(FatDirCluster, PopulatedTreesAnswerByContents)
{
  for (const char *name : {"f16.img", "f16s64.img", "f32.img"})
  {
    SCOPED_TRACE(name);
    Image img(name);

    fsimg::fillFatRecord(img.path());
    for (const std::string &dir : fsimg::allNames(img.path(), true))
    {
      std::vector<ULONG> chain = fsimg::showfatChain(img.path(), dir);
      // A path such as "::/DIR" has one slash and lies directly in the root, which gives 's'; a
      // deeper one such as "::/DIR/SUB" gives 'd'.
      char               first = (std::count(dir.begin(), dir.end(), '/') == 1) ? 's' : 'd';

      SCOPED_TRACE(dir);
      EXPECT_EQ(letters(chain[0]), expect(first, 'D'));
      // Only the first cluster of a directory starts with the "." and ".." entries, so the later
      // clusters of the chain show no 's' or 'd' at their start.
      for (size_t i = 1; i < chain.size(); i++)
      {
        EXPECT_EQ(letters(chain[i]), expect('D', 'D'));
      }
    }
    for (const char *file : {"::/A file with a rather long name.bin", "::/FRAG1.BIN", "::/FRAGMENT.BIN"})
    {
      for (ULONG c : fsimg::showfatChain(img.path(), file))
      {
        EXPECT_EQ(letters(c), expect('H', 'H')) << file << " cluster " << c;
      }
    }
    // The answer rests on contents alone: a cluster of zeros looks like an unused directory
    // cluster, so even a file's zeros count as 'D'.
    for (ULONG c : fsimg::showfatChain(img.path(), "::/ZEROS.BIN"))
    {
      EXPECT_EQ(letters(c), expect('D', 'D')) << "cluster " << c;
    }
    fsimg::freeFatRecord();
  }
}

TEST_F(FatDirCluster, Fat32RootClusterWithLabelIsNotDirectoryData)
{
  Image img("f32root2.img");

  fsimg::fillFatRecord(img.path());
  ULONG rootCl = qrnFatLsn2Cl(fat->Root, 0, nullptr, nullptr);
  ULONG second = qrnFatValue(rootCl);

  // A value at or above the reserved range is an end mark or the like, not a cluster number, and
  // could not be turned into a sector below.
  ASSERT_LT(second, QRNFAT_RESERVED) << "the root needs a second cluster";
  EXPECT_EQ(qrnFatDirClusterType(fat->Root), 'H');
  EXPECT_EQ(qrnFatDirClusterType(qrnFatClusterLsn(second)), 'D');
}

struct EntryCase
{
  const char       *name;
  std::vector<BYTE> entry;      // patched at entry 5 of an otherwise zero cluster
  char              expect;
};

// A plausible short entry: "FILE    TXT", archive, a date and time, cluster 5.
std::vector<BYTE> shortEntry(USHORT date = 0x5A21, USHORT time = 0x6000, ULONG cluster = 5)
{
  std::vector<BYTE> e(32, 0);

  // The defaults form an entry that passes: date 0x5A21 is 1 January 2025 and time 0x6000 is
  // 12:00:00. A case changes one property at a time, so a refusal points at that property.
  memcpy(e.data(), "FILE    TXT", 11);
  e[11] = 0x20;
  e[22] = (BYTE)time;
  e[23] = (BYTE)(time >> 8);
  e[24] = (BYTE)date;
  e[25] = (BYTE)(date >> 8);
  // Only the low half of the cluster number is stored; bytes 20 and 21, the high half on FAT32,
  // stay zero.
  e[26] = (BYTE)cluster;
  e[27] = (BYTE)(cluster >> 8);
  return e;
}

std::vector<BYTE> slot(BYTE sequence, BYTE type = 0)
{
  std::vector<BYTE> e(32, 0);

  // Bit 0x40 marks the last slot of a long name and the low bits carry its number: 0x54 is last
  // and number 20, 0x55 last and number 21. The cases accept 1 and 20 and refuse 0 and 21.
  e[0]  = sequence;
  e[1]  = 'a';
  e[11] = 0x0F;
  e[12] = type;
  e[13] = 0x4B;
  return e;
}

std::vector<BYTE> with(std::vector<BYTE> e, size_t at, BYTE value)
{
  // The entry arrives by value, so the change touches only this copy.
  e[at] = value;
  return e;
}

TEST_F(FatDirCluster, EntryCases)
{
  // The limits are tested from both sides. 0x7F9F is 31 December 2043 and passes, while 0x7FA0,
  // one higher, would be month 13. 0xBF80 reads as 23:60 and still passes; 0xBF81 does not. A
  // deleted entry passes whatever follows its 0xE5, but a free entry must be zero to its last
  // byte.
  const EntryCase cases[] = {
    {"valid_short_entry", shortEntry(), 'D'},
    {"date_zero", shortEntry(0), 'H'},
    {"date_last_day_of_2043", shortEntry(0x7F9F), 'D'},
    {"date_beyond_2043", shortEntry(0x7FA0), 'H'},
    {"time_23_60", shortEntry(0x5A21, 0xBF80), 'D'},
    {"time_beyond", shortEntry(0x5A21, 0xBF81), 'H'},
    {"cluster_beyond_the_fat", shortEntry(0x5A21, 0x6000, 0xFFFF), 'H'},
    {"forbidden_character", with(shortEntry(), 3, '+'), 'H'},
    {"zero_byte_in_name", with(shortEntry(), 3, 0), 'H'},
    {"second_label", with(shortEntry(), 11, 0x08), 'H'},
    {"slot_last_number_1", slot(0x41), 'D'},
    {"slot_number_20", slot(0x54), 'D'},
    {"slot_number_0", slot(0x40), 'H'},
    {"slot_number_21", slot(0x55), 'H'},
    {"slot_with_type", slot(0x41, 1), 'H'},
    {"deleted_entry_of_junk", with(std::vector<BYTE>(32, 0x3C), 0, 0xE5), 'D'},
    {"free_entry_with_data", with(std::vector<BYTE>(32, 0), 31, 1), 'H'},
    {"all_same_bytes", std::vector<BYTE>(32, 0x20), 'H'},
  };
  Image img("f16.img");

  fsimg::fillFatRecord(img.path());
  ULONG free = fat->RawClust - 1;
  ULN64 at   = qrnFatClusterLsn(free) * 512;

  for (const EntryCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Clearing the whole cluster first leaves the entry under test as its only content; it lands
    // at byte 160, entry 5.
    fsimg::patch(img.path(), at, std::vector<BYTE>(fat->ClustSize * 512, 0));
    fsimg::patch(img.path(), at + 5 * 32, c.entry);
    // Answers are remembered per cluster, and the patch goes to the image file without passing
    // through that memory. Without this call a case could get the letter of the one before it.
    qrnFatDirClusterForget();
    EXPECT_EQ(qrnFatDirClusterType(qrnFatClusterLsn(free)), c.expect);
  }

  // A cluster of zeros, and the first cluster of a subdirectory by its ".."
  std::vector<BYTE> dot = shortEntry(), dotdot = shortEntry();

  memcpy(dot.data(), ".          ", 11);
  memcpy(dotdot.data(), "..         ", 11);
  dot[11] = dotdot[11] = 0x10;
  // A ".." entry with cluster 0 means that the parent is the root, hence 's'; cluster 5 stands for
  // an ordinary parent directory, hence 'd'.
  for (ULONG parent : {0u, 5u})
  {
    dotdot[26] = (BYTE)parent;
    fsimg::patch(img.path(), at, std::vector<BYTE>(fat->ClustSize * 512, 0));
    fsimg::patch(img.path(), at, dot);
    fsimg::patch(img.path(), at + 32, dotdot);
    qrnFatDirClusterForget();
    EXPECT_EQ(letters(free), expect(parent == 0 ? 's' : 'd', 'D'));
  }
  fsimg::patch(img.path(), at, std::vector<BYTE>(fat->ClustSize * 512, 0));
  qrnFatDirClusterForget();
  EXPECT_EQ(letters(free), expect('D', 'D'));
}

TEST_F(FatDirCluster, EachClusterIsReadOnce)
{
  Image img("f16.img");
  ULONG reads = 0;

  fsimg::fillFatRecord(img.path());
  seamRead = [&](int fd, void *b, size_t n, off_t o) { reads++; return ::pread(fd, b, n, o); };
  // The sector just before cluster 2 lies outside the data area, so it is answered without
  // reading.
  EXPECT_EQ(qrnFatDirClusterType(fat->ClTwo - 1), 'H');
  EXPECT_EQ(reads, 0u);
  for (ULONG c = 2; c < 12; c++)
  {
    (void)letters(c);
  }
  // Clusters 2 to 11 are ten, and letters() asks for every sector in them; one read per cluster
  // means that later sectors are answered from what the first one fetched.
  EXPECT_EQ(reads, 10u);
}

TEST(FatNames, ValidShortNames)
{
  struct Case
  {
    const char *name;
    ULONG       length;
    BOOL        valid;
  } cases[] = {
    {"FILE    TXT", 11, TRUE}, {"A~1     B  ", 11, TRUE}, {"FILE\0   TXT", 11, FALSE},
    {"FI:E    TXT", 11, FALSE}, {"FILE    TX*", 11, FALSE}, {"FILE    TX*", 10, TRUE},
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ(qrnValidFatName(c.name, c.length), c.valid) << c.name;
  }
  for (char bad : std::string(":;\"|\\=?*<>,+[]/"))
  {
    char name[12] = "ABCDEFGHTXT";

    // The bad character replaces the 'E', inside an otherwise valid name, so it alone can cause
    // the refusal.
    name[4] = bad;
    EXPECT_FALSE(qrnValidFatName(name, 11)) << bad;
  }
}
}
