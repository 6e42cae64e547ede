// The writers of a volume that keeps copies of its superblock or boot
// record, run on volumes the mkfs tools made with one copy damaged, the
// primary or the copy.  Whatever the writer does, the filesystem's own
// checker judges the volume no worse afterwards, a copy that was sound is
// not overwritten with the damaged field, a writer that refuses ends
// non-zero with its reason and leaves the volume as it was, and no byte
// outside the volume changes: the bare image keeps its size, and in an MBR
// partition between random bytes those bytes stay as they were.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

constexpr long long kGap = 2048;   // sectors before the partition, and random ones after it

struct Volume
{
  const char               *fs;         // and the damage
  const char               *make;       // makes f.img
  const char               *fsck;       // the peer's checker, in no-change mode
  const char               *type;       // MBR partition type
  long long                 primary;    // byte offset of the damaged field in the primary
  long long                 copy;       // and in the copy
  const char               *damage;     // its bytes, hexadecimal
  std::vector<const char *> words;
  const char               *ownLabel = nullptr;   // builds a new record whose label the root does not hold
  bool                      checksum = false;     // the field is a checksum over what the writers change
};

enum class Hit { primary, copy };
enum class Layout { bare, mbr };

struct Row
{
  const Volume *v;
  Hit           hit;
  Layout        layout;
};

const char kPatch[] = "patch() { python3 -c 'import sys; f = open(sys.argv[1], \"r+b\"); f.seek(int(sys.argv[2])); "
                      "f.write(bytes.fromhex(sys.argv[3]))' \"$1\" \"$2\" \"$3\"; }; ";

// Damages the set-ups check: a zero block size or a size past the store
// (JFS), a FAT size past the store or a zero sector size (FAT32), a zero
// cluster size or a sector count past the store (NTFS), a sector shift past
// 4 KiB or a zeroed region checksum (exFAT), and, under ext4's metadata
// checksum, a zero inode count.  `dirty d` is followed by `dirty c` where
// the peer counts a dirty volume as an error.
const Volume kVolumes[] = {
  {"jfs_block_size", "truncate -s 32M f.img && mkfs.jfs -q f.img >/dev/null", "jfs_fsck -n", "83", 64 * 512 + 16,
   120 * 512 + 16, "00000000",
   {"label NEW", "label -l NEWLBL -!-", "dirty d", "uuid 87654321-abcd-0123-4567-0123456789ab", "sbver linux",
    "fixboot -B"}},
  {"fat32_fat_size", "mkfs.fat -C -F 32 -h 2048 f.img 40960 >/dev/null", "fsck.fat -n", "c", 36, 6 * 512 + 36, "ffffffff",
   {"label NEW", "dirty d#dirty c", "fixboot -B", "resize 15 -B"}, "fixboot -B"},
  {"ntfs_cluster_size", "truncate -s 16M f.img && mkntfs -F -f -q -p 2048 -H 255 -S 63 f.img >/dev/null 2>&1", "ntfsfix -n",
   "7", 13, (16LL * 2048 - 1) * 512 + 13, "00", {"label NEW", "dirty d", "fixboot -B", "resize 10 -B"}},
  {"exfat_sector_shift", "truncate -s 32M f.img && mkfs.exfat f.img >/dev/null", "fsck.exfat -n", "7", 108, 12 * 512 + 108, "ff",
   {"label NEW", "dirty d#dirty c", "serial 1234ABCD", "fixboot -B"}},
  {"ext4_inode_count", "mkdir t && echo hi > t/a && mke2fs -q -F -t ext4 -b 1024 -d t f.img 16M", "e2fsck -fn", "83", 1024,
   8193LL * 1024, "00000000", {"label NEW", "uuid 87654321-abcd-0123-4567-0123456789ab"}},
  {"jfs_size_2_pow_40", "truncate -s 32M f.img && mkfs.jfs -q f.img >/dev/null", "jfs_fsck -n", "83", 64 * 512 + 8,
   120 * 512 + 8, "0000000000010000",
   {"label NEW", "dirty d", "uuid 87654321-abcd-0123-4567-0123456789ab", "sbver linux", "fixboot -B"}},
  {"fat32_sector_size_zero", "mkfs.fat -C -F 32 -h 2048 f.img 40960 >/dev/null", "fsck.fat -n", "c", 11,
   6 * 512 + 11, "0000", {"label NEW", "dirty d#dirty c", "fixboot -B", "resize 15 -B"}, "fixboot -B"},
  {"ntfs_volume_sectors_past_the_store",
   "truncate -s 16M f.img && mkntfs -F -f -q -p 2048 -H 255 -S 63 f.img >/dev/null 2>&1", "ntfsfix -n", "7", 0x28,
   (16LL * 2048 - 1) * 512 + 0x28, "0000000000000100", {"label NEW", "dirty d", "fixboot -B", "resize 10 -B"}},
  {"exfat_region_checksum", "truncate -s 32M f.img && mkfs.exfat f.img >/dev/null", "fsck.exfat -n", "7", 11 * 512,
   23 * 512, "00000000", {"label NEW", "dirty d#dirty c", "serial 1234ABCD", "fixboot -B"}, nullptr, true},
};

std::vector<Row> rows()
{
  std::vector<Row> all;

  for (const Volume &v : kVolumes)
    for (Hit h : {Hit::primary, Hit::copy})
      for (Layout l : {Layout::bare, Layout::mbr})
        all.push_back({&v, h, l});
  return all;
}

std::string rowName(const Row &r)
{
  return std::string(r.v->fs) + (r.hit == Hit::primary ? "_primary_damaged" : "_copy_damaged") +
         (r.layout == Layout::bare ? "_bare" : "_in_mbr");
}

void PrintTo(const Row &r, std::ostream *os)
{
  *os << rowName(r);
}

class WriterCopies : public ::testing::TestWithParam<Row>
{
protected:
  std::string sh(const std::string &cmd)
  {
    qrntest::RunResult r = qrntest::run("cd " + shellQuote(dir_.path()) + " && bash -c " +
                                        shellQuote(std::string(kPatch) + "set -e; " + cmd));

    EXPECT_EQ(0, r.exitCode) << cmd << "\n" << r.output;
    return r.output;
  }
  int fsck(const std::string &file)
  {
    return qrntest::run(std::string(GetParam().v->fsck) + " " + shellQuote(dir_.file(file)) + " >/dev/null 2>&1")
      .exitCode;
  }
  std::string bytes(const std::string &file, long long at, long long count)
  {
    return sh("od -An -v -t x1 -j " + std::to_string(at) + " -N " + std::to_string(count) + " " + file +
              " | tr -d ' \\n'");
  }

  qrntest::TempDir dir_;
};

TEST_P(WriterCopies, PeerVerdictNoWorseAndNothingOutsideTheVolume)
{
  const Row    &row = GetParam();
  const Volume &v   = *row.v;
  long long     len = (long long)strlen(v.damage) / 2;

  sh(v.make);
  sh("patch f.img " + std::to_string(row.hit == Hit::primary ? v.primary : v.copy) + " " + v.damage);
  long long sectors = std::stoll(sh("echo $(( $(stat -c %s f.img) / 512 ))"));
  int       before  = fsck("f.img");
  // The sound copy's field as mkfs wrote it.
  long long sound   = (row.hit == Hit::primary) ? v.copy : v.primary;
  std::string kept  = bytes("f.img", sound, len);

  for (const char *word : v.words)
  {
    SCOPED_TRACE(word);
    std::string open;
    bool        resize = (strncmp(word, "resize", 6) == 0);

    if (row.layout == Layout::bare)
    {
      if (resize)
        continue;   // resizes a partition only
      sh("cp f.img v.img");
      open = std::string("im -R- v.img#") + word;
    }
    else
    {
      sh("head -c $(( (" + std::to_string(2 * kGap + sectors) + ") * 512 )) /dev/urandom > v.img && printf 'start=" +
         std::to_string(kGap) + ", size=" + std::to_string(sectors) + ", type=" + v.type +
         "\\n' | sfdisk -q v.img && dd if=f.img of=v.img bs=512 seek=" + std::to_string(kGap) +
         " conv=notrunc status=none");
      open = std::string("attach -i:v.img#part 1#") + word;
    }
    // Outside the volume: the MBR sector (its table changes on a resize
    // only), the gap before the partition and the random sectors after it.
    std::string outside = "{ dd if=v.img bs=512 count=1 status=none | head -c " + std::string(resize ? "446" : "512") +
                          "; dd if=v.img bs=512 skip=1 count=" + std::to_string(kGap - 1) +
                          " status=none; dd if=v.img bs=512 skip=" +
                          std::to_string(kGap + sectors) + " status=none; } | sha256sum";
    std::string        out0 = (row.layout == Layout::mbr) ? sh(outside) : "";
    std::string        size0 = sh("stat -c %s v.img");
    qrntest::RunResult r = qrntest::run("cd " + shellQuote(dir_.path()) + " && timeout 60 " +
                                        shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                                        shellQuote(open));
    std::string        text = qrne2e::plainText(r.output);

    EXPECT_EQ(size0, sh("stat -c %s v.img")) << text;
    if (row.layout == Layout::mbr)
    {
      EXPECT_EQ(out0, sh(outside)) << text;
      sh("dd if=v.img of=a.img bs=512 skip=" + std::to_string(kGap) + " count=" + std::to_string(sectors) +
         " status=none");
    }
    else
    {
      sh("cp v.img a.img");
    }
    EXPECT_NE(124, r.exitCode) << text;
    if (r.exitCode != 0)
    {
      EXPECT_NE(std::string::npos, text.find("Msg: " + std::to_string(r.exitCode))) << text;
      // A writer that gives up does so before its first write.
      EXPECT_EQ(sh("cmp -s f.img a.img && echo same || echo changed"), "same\n") << text;
    }
    // fsck.fat removes the new record's label, which the root lacks.
    if ((v.ownLabel == nullptr) || (strcmp(word, v.ownLabel) != 0))
    {
      EXPECT_LE(fsck("a.img"), before) << text;
    }
    if (!v.checksum)
    {
      EXPECT_EQ(kept, bytes("a.img", sound, len)) << "the sound copy took the damaged field\n" << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, WriterCopies, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row> &info) { return rowName(info.param); });
}
