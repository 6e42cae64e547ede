// Volumes the filesystems' own mkfs tools make at test time, with one
// on-disk count or link patched to a value that a walk trusting it would
// follow for billions of blocks, or around a loop; checksums over the
// patched structure are made consistent again, so the damage reaches the
// parsers.  Every word must end by itself within two seconds of CPU time,
// say what it did not believe, change nothing and leave no sanitizer
// report.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/command/damage_table.h"
#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

#ifdef __SANITIZE_ADDRESS__
constexpr double kCpuScale = 4.0;   // the sanitizer build's runs do several times the work
#else
constexpr double kCpuScale = 1.0;
#endif

double childCpuSeconds()
{
  struct rusage u{};

  getrusage(RUSAGE_CHILDREN, &u);
  return (double)u.ru_utime.tv_sec + (double)u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec +
         (double)u.ru_stime.tv_usec / 1e6;
}

// Shell helpers of the recipes, run in the scratch folder:
//   patch FILE OFFSET HEX       writes the bytes at the offset
//   exfatsum FILE               recomputes the main boot region's checksum
//   fatentry FILE NAME          byte offset of NAME's root entry (11-char field)
//   ext2inode FILE INO          byte offset of the inode (debugfs imap)
const char kHelpers[] =
  "patch() { python3 -c 'import sys; f = open(sys.argv[1], \"r+b\"); f.seek(int(sys.argv[2])); "
  "f.write(bytes.fromhex(sys.argv[3]))' \"$1\" \"$2\" \"$3\"; }; "
  "exfatsum() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"r+b\"); r = f.read(11 * 512); s = 0\n"
  "for i, b in enumerate(r):\n"
  "    if i not in (106, 107, 112): s = (((s >> 1) | ((s & 1) << 31)) + b) & 0xFFFFFFFF\n"
  "f.seek(11 * 512); f.write(struct.pack(\"<I\", s) * 128)' \"$1\"; }; "
  "fatentry() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"rb\"); b = f.read(512)\n"
  "bps, res, fats = struct.unpack_from(\"<H\", b, 11)[0], struct.unpack_from(\"<H\", b, 14)[0], b[16]\n"
  "size = struct.unpack_from(\"<H\", b, 22)[0] or struct.unpack_from(\"<I\", b, 36)[0]\n"
  "root = (res + fats * size) * bps; f.seek(root); d = f.read(4096)\n"
  "print(next(root + i for i in range(0, 4096, 32) if d[i:i + 11] == sys.argv[2].ljust(11).encode()))' "
  "\"$1\" \"$2\"; }; "
  "ext2inode() { debugfs -R \"imap <$2>\" \"$1\" 2>/dev/null | sed -n "
  "'s/.*located at block \\([0-9]*\\), offset 0x\\([0-9a-f]*\\).*/\\1 \\2/p' | "
  "{ read blk off; echo $((blk * 1024 + 0x$off)); }; }; ";

struct Row
{
  const char              *name;
  const char              *recipe;   // makes and patches v.img
  const char              *warning;  // what the first word's run says
  std::vector<const char *> words;
};

void PrintTo(const Row &r, std::ostream *os)
{
  *os << r.name;
}

#define REISER "truncate -s 40M v.img && mkreiserfs -q -f v.img >/dev/null 2>&1 && patch v.img 65536 "
#define EXFAT "truncate -s 32M v.img && mkfs.exfat v.img >/dev/null && patch v.img 92 "
#define EXT4 "mkdir -p t && head -c 5000 /dev/urandom > t/f.bin && mke2fs -q -F -t ext4 -b 1024 -d t v.img 8M && " \
             "patch v.img $(( $(ext2inode v.img 2) + 52 )) "
#define FATDIR(bits, kib) "mkfs.fat -C -F " #bits " v.img " #kib " >/dev/null && export MTOOLS_SKIP_CHECK=1 && " \
             "mmd -i v.img ::/A ::/A/B && printf 'x\\n' > f.txt && mcopy -i v.img f.txt ::/A/B/ && " \
             "e=$(fatentry v.img A) && patch v.img $((e + 26)) 0100 && patch v.img $((e + 20)) 0000"

const std::vector<const char *> kReadWords = {"", "alloc", "slt", "check", "browse /"};

const Row kRows[] = {
  {"reiserfs_block_count_all_ones", REISER "ffffffff", "ReiserFS s_block_count : 4294967295 blocks", kReadWords},
  {"reiserfs_block_count_all_ones_but_one", REISER "feffffff", "ReiserFS s_block_count : 4294967294 blocks",
   kReadWords},
  {"reiserfs_block_count_top_bit", REISER "00000080", "ReiserFS s_block_count : 2147483648 blocks", kReadWords},
  // fsck.exfat stops at once on these ("too large cluster count").
  {"exfat_cluster_count_all_ones_checksum_kept", EXFAT "ffffffff && exfatsum v.img",
   "exFAT ClusterCount : 4294967295 clusters", kReadWords},
  {"exfat_cluster_count_top_bit_checksum_kept", EXFAT "00000080 && exfatsum v.img",
   "exFAT ClusterCount : 2147483648 clusters", kReadWords},
  // The root directory's first extent at a logical block past the volume.
  {"ext4_root_extent_logical_all_ones", EXT4 "ffffffff", "EXT extent logical block : 4294967295",
   {"browse /", "slt", "check", "undelete", "filefind", "\\f.bin#saveto out"}},
  {"ext4_root_extent_logical_all_ones_but_one", EXT4 "feffffff", "EXT extent logical block : 4294967294",
   {"browse /", "slt", "check"}},
  {"ext4_root_extent_logical_top_bit", EXT4 "00000080", "EXT extent logical block : 2147483648",
   {"browse /", "slt", "check"}},
  // The fileset inode map's first xad (inode 16 at sector 0x68, xad
  // length at byte 264 of it).
  {"jfs_fileset_map_xad_length_0xfffffe",
   "truncate -s 32M v.img && mkfs.jfs -q v.img >/dev/null && patch v.img $((0x68 * 512 + 264)) feffff",
   "JFS xad length : 16777214 blocks", {"check", "slt", "browse /", "alloc"}},
  // A folder starting at cluster 1: the file search over the folders'
  // space went round for ever.
  {"fat12_folder_start_cluster_1", FATDIR(12, 4096), "starts at cluster 0x1, below 2; not walked",
   {"filefind f", "delfind", "check", "browse /"}},
  {"fat32_folder_start_cluster_1", FATDIR(32, 40960), "starts at cluster 0x1, below 2; not walked",
   {"filefind f", "delfind", "check", "browse /"}},
};

class MadeDamage : public ::testing::TestWithParam<Row>
{
};

TEST_P(MadeDamage, EveryWordEndsAtOnceWithAWarning)
{
  const Row       &row = GetParam();
  qrntest::TempDir dir;
  std::string      cd = "cd " + shellQuote(dir.path()) + " && ";
  qrntest::RunResult made = qrntest::run(cd + "bash -c " + shellQuote(std::string(kHelpers) + "set -e; " + row.recipe));

  ASSERT_EQ(0, made.exitCode) << row.recipe << "\n" << made.output;
  std::string before = qrntest::run("sha256sum " + shellQuote(dir.file("v.img"))).output;

  for (size_t w = 0; w < row.words.size(); w++)
  {
    std::string word = row.words[w];

    SCOPED_TRACE(word);
    std::string open = "im -R v.img" + (word.empty() ? std::string() : "#" + word);
    std::string line = cd + "timeout 30 " + shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                       shellQuote(open);
    double             cpu = childCpuSeconds();
    qrntest::RunResult r = qrntest::run(line);
    std::string        text = qrne2e::plainText(r.output);

    cpu = childCpuSeconds() - cpu;
    EXPECT_LT(cpu, 2.0 * kCpuScale) << text.substr(0, 3000);
    // Not killed by the timeout (124) or a signal: the run ended by itself.
    EXPECT_GE(r.exitCode, 0);
    EXPECT_NE(124, r.exitCode) << text.substr(0, 3000);
    EXPECT_EQ("", qrndamage::repeatedWarnings(text)) << text.substr(0, 3000);
    if (w == 0)
    {
      EXPECT_NE(std::string::npos, text.find(row.warning)) << text.substr(0, 3000);
    }
    for (const char *fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    {
      size_t at = text.find(fault);

      EXPECT_EQ(std::string::npos, at) << text.substr(at == std::string::npos ? 0 : at, 3000);
    }
  }
  EXPECT_EQ(before, qrntest::run("sha256sum " + shellQuote(dir.file("v.img"))).output);
}

// Writers whose place comes from a damaged field of a bare image opened
// appendable (im's default): the write past the store is refused with 245
// before any copy is written, and the image keeps its size and bytes.
struct WriterRow
{
  const char *name;
  const char *recipe;   // makes and patches v.img
  const char *word;
  long long   size;     // of v.img as made
  int         rc;       // the refusal: 245 for the place, 252 for a layout the writer does not trust
};

void PrintTo(const WriterRow &r, std::ostream *os)
{
  *os << r.name;
}

// The MFT mirror's cluster (boot sector byte 0x38) at 2^30 clusters.
#define NTFS_MIRROR "truncate -s 16M v.img && mkfs.ntfs -q -F v.img >/dev/null 2>&1 && patch v.img 56 00000040"

const WriterRow kWriterRows[] = {
  {"ntfs_label_mirror_past_the_store", NTFS_MIRROR, "label NEW", 16LL << 20, 245},
  {"ntfs_dirty_mirror_past_the_store", NTFS_MIRROR, "dirty d", 16LL << 20, 245},
  {"fat32_dirty_fat_size_all_ones", "mkfs.fat -C -F 32 v.img 40960 >/dev/null && patch v.img 36 ffffffff",
   "dirty d", 40LL << 20, 252},
};

class MadeDamageWriter : public ::testing::TestWithParam<WriterRow>
{
};

TEST_P(MadeDamageWriter, WritePastTheStoreIsRefusedAndNothingIsWritten)
{
  const WriterRow   &row = GetParam();
  qrntest::TempDir   dir;
  std::string        cd   = "cd " + shellQuote(dir.path()) + " && ";
  qrntest::RunResult made = qrntest::run(cd + "bash -c " + shellQuote(std::string(kHelpers) + "set -e; " + row.recipe));

  ASSERT_EQ(0, made.exitCode) << row.recipe << "\n" << made.output;
  std::string        before = qrntest::run("sha256sum " + shellQuote(dir.file("v.img"))).output;
  std::string        line   = cd + "timeout 30 " + shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches +
                     " " + shellQuote(std::string("im -R- v.img#") + row.word);
  qrntest::RunResult r    = qrntest::run(line);
  std::string        text = qrne2e::plainText(r.output);

  EXPECT_EQ(row.rc, r.exitCode) << text.substr(0, 3000);
  struct stat st{};

  ASSERT_EQ(0, stat(dir.file("v.img").c_str(), &st));
  EXPECT_EQ(before.substr(0, 64), qrntest::run("sha256sum " + shellQuote(dir.file("v.img"))).output.substr(0, 64))
    << text.substr(0, 3000);
  EXPECT_EQ(row.size, (long long)st.st_size);
}

INSTANTIATE_TEST_SUITE_P(Volumes, MadeDamageWriter, ::testing::ValuesIn(kWriterRows),
                         [](const ::testing::TestParamInfo<WriterRow> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Volumes, MadeDamage, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });
}
