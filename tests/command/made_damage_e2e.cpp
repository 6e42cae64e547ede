// Volumes the filesystems' own mkfs tools make at test time, with one
// on-disk count or link patched to a value that a walk trusting it would
// follow for billions of blocks, or around a loop; checksums over the
// patched structure are made consistent again, so the damage reaches the
// parsers.  Every word must end by itself within two seconds of CPU time,
// say what it did not believe, change nothing and leave no sanitizer
// report.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/command/damage_table.h"
#include "tests/command/e2e_harness.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/damage_recipes.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::childCpuSeconds;
using qrntest::kCpuScale;
using qrntest::kDamageHelpers;
using qrntest::shellQuote;

struct Row
{
  const char              *name;
  const char              *recipe;   // makes and patches v.img
  const char              *warning;  // what the first word's run says
  std::vector<const char *> words;    // a word starting with '!' is a whole line of its own
  const char              *open = "im -R v.img";
  int                       reads = 1;   // times the open reads the structure, each telling its warnings
  const char              *corpus = nullptr;  // the corpus volume the recipe copies ($CORPUS/fs/vol.img)
};

// The warnings told more often than the open reads the structure.
std::string toldTooOften(const std::string &text, int reads)
{
  std::istringstream in(qrndamage::repeatedWarnings(text));
  std::string        line;
  std::string        more;

  while (std::getline(in, line))
  {
    if (std::stoi(line) > reads)
      more += line + "\n";
  }
  return more;
}

void PrintTo(const Row &r, std::ostream *os)
{
  *os << r.name;
}

const std::vector<const char *> kReadWords = {"", "alloc", "slt", "check", "browse /"};

// XFS will not make a volume below 300 MiB; it stays sparse.
#define XFS "truncate -s 300M v.img && mkfs.xfs -q -f v.img && patch v.img "
#define APFS "truncate -s 128M v.img && mkapfs v.img >/dev/null && patch v.img "
#define SWAP "truncate -s 8M v.img && mkswap v.img >/dev/null 2>&1 && patch v.img "
// A FAT volume with one file, h.txt, in its root; FATFILE patches its
// directory entry (at $e).
#define FATVOL "mkfs.fat -C v.img 8192 >/dev/null && export MTOOLS_SKIP_CHECK=1 && printf 'hello\\n' > h.txt && " \
               "mcopy -i v.img h.txt ::/"
#define FATFILE FATVOL " && e=$(fatentry v.img 'H       TXT') && patch v.img "
// The FAT volume as the program's own IMZ image, named v.img.
#define IMZ FATVOL " && \"$Q\" -d- -b -w- -B- -Q 'im -R v.img#image i -z' >/dev/null && mv i.imz v.img && " \
            "patch v.img "
// The FAT volume as partition 1 of a dynamic VDI disk (qemu-img): header at
// 0, block table at 0x200, data at 0x400.
#define VDI FATVOL " && truncate -s 12M d.raw && printf 'label: dos\\nstart=2048, type=6\\n' | sfdisk -q d.raw && " \
            "dd if=v.img of=d.raw bs=1M seek=1 conv=notrunc status=none && qemu-img convert -O vdi d.raw v.img && " \
            "patch v.img "
// The FAT volume as GPT partition 1 (sgdisk) at 1 MiB: primary header at
// byte 512, its entries from byte 1024.
#define GPT FATVOL " && mv v.img f.img && truncate -s 16M v.img && sgdisk -n 1:2048:+8M -t 1:0700 v.img >/dev/null && " \
            "dd if=f.img of=v.img bs=512 seek=2048 conv=notrunc status=none && patch v.img "

const std::vector<const char *> kFileWords = {"\\h.txt#saveto out", "filefind#recover out", "delfind", "undelete",
                                              "check", "browse /", "find -o:*Q! hello"};
#define EXT4FILE "mkdir -p t && head -c 5000 /dev/urandom > t/f.bin && mke2fs -q -F -t ext4 -b 1024 -d t v.img 8M && " \
                 "patch v.img $(( $(ext2inode v.img 12) + "
#define EXT4FILESUM " && ext2sum v.img 12"
const std::vector<const char *> kExtFileWords = {"\\f.bin#saveto out", "filefind#recover out", "undelete", "check",
                                                 "slt", "browse /"};
const std::vector<const char *> kDiskWords = {"", "part", "map", "part 1#slt", "part 1#check",
                                              "part 1#\\h.txt#saveto out", "part 1#filefind#recover out"};

const Row kRows[] = {
  // The root directory's first extent at a logical block past the volume.
  {"ext4_root_extent_logical_all_ones", EXT4 "ffffffff" EXT4SUM, "EXT extent logical block : 4294967295",
   {"browse /", "slt", "check", "undelete", "filefind", "\\f.bin#saveto out"}},
  {"ext4_root_extent_logical_all_ones_but_one", EXT4 "feffffff" EXT4SUM, "EXT extent logical block : 4294967294",
   {"browse /", "slt", "check"}},
  {"ext4_root_extent_logical_top_bit", EXT4 "00000080" EXT4SUM, "EXT extent logical block : 2147483648",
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
  // Directory entries and inodes of a file: a size past what the volume
  // holds saves what the clusters or blocks hold, no more.
  {"fat12_file_size_all_ones", FATFILE "$((e + 28)) ffffffff", "size 4294967295 in the entry, 2048 in its clusters",
   kFileWords},
  {"fat12_file_start_cluster_past_the_volume", FATFILE "$((e + 26)) f6ff", "Cluster value is invalid for current volume",
   kFileWords},
  // exfatprogs writes no files: the corpus volume (written through
  // exfat-fuse) gives the entry sets.  Both stream lengths of the root's
  // first file at 2^63 - 1, the set's checksum made right again.
  {"exfat_file_data_length_past_the_volume_set_checksum_kept",
   "cp --sparse=always \"$CORPUS/exfat/vol.img\" v.img && e=$(efatfile v.img) && "
   "patch v.img $((e + 40)) ffffffffffffff7f && patch v.img $((e + 56)) ffffffffffffff7f && efatsetsum v.img $e",
   "size 9223372036854775807 in the entry", {"filefind#recover out", "delfind", "undelete", "check", "browse /", "slt"},
   "im -R v.img", 1, "exfat"},
  // The file's one extent (at 52 of its inode: block, length, start high,
  // start low) leaving the volume, the inode's checksum made right again.
  {"ext4_file_extent_length_past_the_volume", EXT4FILE "56)) ff7f" EXT4FILESUM,
   "Data allocation   : type or structure contents are inconsistent!", kExtFileWords},
  {"ext4_file_extent_start_high_all_ones", EXT4FILE "58)) ffff" EXT4FILESUM,
   "Data allocation   : type or structure contents are inconsistent!", kExtFileWords},
  {"ext4_file_extent_start_all_ones", EXT4FILE "60)) ffffffff" EXT4FILESUM,
   "Data allocation   : type or structure contents are inconsistent!", kExtFileWords},
  // A file ntfscp wrote, its $DATA sizes (real at 48, initialised at 56 of
  // the attribute) at 2^63 - 1.
  {"ntfs_file_data_size_past_the_volume",
   "truncate -s 16M v.img && mkntfs -q -F v.img >/dev/null 2>&1 && head -c 9000 /dev/urandom > big.bin && "
   "ntfscp -q v.img big.bin big.bin && a=$(ntfsdata v.img big.bin) && "
   "patch v.img $((a + 48)) ffffffffffffff7f && patch v.img $((a + 56)) ffffffffffffff7f",
   "size 9223372036854775807 in the entry", {"\\big.bin#saveto out", "filefind#recover out", "delfind", "check", "slt",
                                             "browse /", "mft"}},
  {"ext4_file_size_all_ones",
   "mkdir -p t && printf hello > t/h.txt && mke2fs -q -F -t ext4 -b 1024 -d t v.img 8M && "
   "debugfs -w -R 'sif <12> size 0xFFFFFFFFFFFF' v.img >/dev/null 2>&1",
   "EXT i_size : 281474976710655 bytes, more than a file of 1024-byte blocks can hold", kFileWords},
  // XFS v5 and APFS check their own checksums: each patch is followed by
  // the checksum a sound volume would carry.
  {"xfs_data_blocks_all_ones", XFS "8 ffffffffffffffff && xfssum v.img",
   "XFS sb_dblocks : 18446744073709551615 blocks, more than the store holds", {"", "super", "slt", "check", "alloc"}},
  {"xfs_block_size_zero", XFS "4 00000000 && xfssum v.img", "XFS block size    : 0 bytes, not usable",
   {"", "super", "slt", "check"}},
  {"apfs_block_count_all_ones", APFS "40 ffffffffffffffff && apfssum v.img",
   "APFS nx_block_count : 18446744073709551615 blocks, more than the store holds", {"", "super", "dump *", "slt", "check"}},
  {"apfs_block_size_zero", APFS "36 00000000 && apfssum v.img", "defaults used", {"", "super", "dump *", "slt"}},
  // The swap header's size and bad-page count: nothing walks them, but a
  // header that claims more than its partition is named.
  {"swap_last_page_all_ones", SWAP "1028 ffffffff", "SWAP last_page : 4294967295, past the partition's last page",
   {"", "super", "slt", "check", "alloc"}},
  {"swap_bad_pages_all_ones", SWAP "1032 ffffffff", "SWAP nr_badpages : 4294967295, more than the header page holds",
   {"", "super", "slt"}},
  // IMZ header fields of an image opened as the volume.
  {"imz_sector_count_all_ones", IMZ "460 ffffffff", "4294967295 sectors do not fit",
   {"", "slt", "\\h.txt#saveto out", "!imzinfo v.img"}},
  {"imz_sector_count_high_all_ones", IMZ "484 ffffffff", "sectors do not fit", {"", "slt", "!imzinfo v.img"}},
  {"imz_buffer_size_zero", IMZ "464 00000000", "0 bytes per buffer", {"", "slt", "!imzinfo v.img"}},
  {"imz_sector_size_all_ones", IMZ "476 ffffffff", "4294967295 bytes per sector", {"", "slt", "!imzinfo v.img"}},
  // VDI header and block table fields, the disk attached.
  {"vdi_blocks_all_ones", VDI "384 ffffffff", "block table lies outside the file", kDiskWords, "attach -i:v.img"},
  {"vdi_table_offset_all_ones", VDI "340 ffffffff", "block table lies outside the file", kDiskWords,
   "attach -i:v.img"},
  {"vdi_data_offset_zero", VDI "344 00000000", "data area lies outside the blocks' place", kDiskWords,
   "attach -i:v.img"},
  {"vdi_data_offset_all_ones", VDI "344 ffffffff", "data area lies outside the blocks' place", kDiskWords,
   "attach -i:v.img"},
  {"vdi_sector_size_zero", VDI "360 00000000", "sector size is not a power of two", kDiskWords, "attach -i:v.img"},
  {"vdi_block_size_zero", VDI "376 00000000", "block size is not a multiple", kDiskWords, "attach -i:v.img"},
  {"vdi_allocated_all_ones", VDI "388 ffffffff", "allocated block count exceeds", kDiskWords, "attach -i:v.img"},
  {"vdi_block_past_the_allocated", VDI "512 ffffff00", "block 0 is at index 16777215 of only 2 allocated", kDiskWords,
   "attach -i:v.img"},
  {"vdi_two_blocks_at_one_index", VDI "516 00000000", "blocks 0 and 1 are both at index 0", kDiskWords,
   "attach -i:v.img"},
  // GPT header and entry fields, both CRCs recomputed, so that the primary
  // header passes its checks as far as its CRC goes.  attach reads the
  // tables three times and tells each warning once.
  {"gpt_entry_count_all_ones", GPT "592 ffffffff && gptsum v.img", "GPT primary header info at disk start is missing",
   kDiskWords, "attach -i:v.img"},
  {"gpt_entry_size_zero", GPT "596 00000000 && gptsum v.img", "GPT primary header info at disk start is missing",
   kDiskWords, "attach -i:v.img"},
  {"gpt_entries_lba_all_ones", GPT "584 ffffffffffffffff && gptsum v.img",
   "GPT primary header info at disk start is missing", kDiskWords, "attach -i:v.img"},
  {"gpt_first_usable_past_last_usable", GPT "552 ffffffffffffffff && gptsum v.img",
   "GPT primary header info at disk start is missing", kDiskWords, "attach -i:v.img"},
  {"gpt_last_usable_and_entry_end_past_the_disk", GPT "560 ffffffffffffffff && patch v.img 1064 ffffffffffff0000 && gptsum v.img",
   "Partition extends beyond end of disk", kDiskWords, "attach -i:v.img"},
  {"gpt_entry_end_past_last_usable", GPT "1064 ffffffffffffff00 && gptsum v.img",
   "GPT partition array, ignored invalid entry: 0", {"", "part", "map"}, "attach -i:v.img"},
};

class MadeDamage : public ::testing::TestWithParam<Row>
{
};

TEST_P(MadeDamage, EveryWordEndsAtOnceWithAWarning)
{
  const Row       &row = GetParam();

  if ((row.corpus != nullptr) && !qrncorpus::skipped(row.corpus).empty())
  {
    GTEST_SKIP() << row.corpus << ": " << qrncorpus::skipped(row.corpus);
  }
  qrntest::TempDir dir;
  std::string      cd = "cd " + shellQuote(dir.path()) + " && ";
  // $Q: the recipes of images the program itself writes call it.
  qrntest::RunResult made = qrntest::run(cd + "Q=" + shellQuote(qrne2e::program()) + " CORPUS=" +
                                         shellQuote(qrncorpus::root()) + " bash -c " +
                                         shellQuote(std::string(kDamageHelpers) + "set -e; " + row.recipe));

  ASSERT_EQ(0, made.exitCode) << row.recipe << "\n" << made.output;
  std::string before = qrntest::run("sha256sum " + shellQuote(dir.file("v.img"))).output;
  struct stat image{};

  ASSERT_EQ(0, stat(dir.file("v.img").c_str(), &image));

  for (size_t w = 0; w < row.words.size(); w++)
  {
    std::string word = row.words[w];

    SCOPED_TRACE(word);
    std::string open = (word[0] == '!') ? word.substr(1) : row.open + (word.empty() ? std::string() : "#" + word);
    std::string line = cd + "rm -rf out && mkdir out && timeout 30 " + shellQuote(qrne2e::program()) + " " +
                       qrne2e::kDefaultSwitches + " " + shellQuote(open);
    double             cpu = childCpuSeconds();
    qrntest::RunResult r = qrntest::run(line);
    std::string        text = qrne2e::plainText(r.output);

    cpu = childCpuSeconds() - cpu;
    EXPECT_LT(cpu, 2.0 * kCpuScale) << text.substr(0, 3000);
    // Not killed by the timeout (124) or a signal: the run ended by itself.
    EXPECT_GE(r.exitCode, 0);
    EXPECT_NE(124, r.exitCode) << text.substr(0, 3000);
    EXPECT_EQ("", toldTooOften(text, row.reads)) << text.substr(0, 3000);
    if (w == 0)
    {
      EXPECT_NE(std::string::npos, text.find(row.warning)) << text.substr(0, 3000);
    }
    for (const char *fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    {
      size_t at = text.find(fault);

      EXPECT_EQ(std::string::npos, at) << text.substr(at == std::string::npos ? 0 : at, 3000);
    }
    // Whatever size a damaged entry or inode gives, a saved file holds no
    // more than the image it came from.
    qrntest::RunResult largest = qrntest::run(cd + "find out -type f -printf '%s\\n' | sort -n | tail -1");
    std::string        bytes = largest.output.substr(0, largest.output.find('\n'));

    EXPECT_LE(bytes.empty() ? 0LL : std::stoll(bytes), (long long)image.st_size) << text.substr(0, 3000);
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
  qrntest::RunResult made = qrntest::run(cd + "bash -c " + shellQuote(std::string(kDamageHelpers) + "set -e; " + row.recipe));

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

INSTANTIATE_TEST_SUITE_P(Volumes, MadeDamage,
                         ::testing::ValuesIn(qrntest::setUpCountsThen(kReadWords, kRows)),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });
}
