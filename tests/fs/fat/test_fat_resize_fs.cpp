// Resizing FAT volumes through the mode's handler, on mkfs.fat images that
// mtools filled and truncate grew: fsck.fat judges every result, mtools
// show that the tree and every file's bytes survive, and a refusal leaves
// the image's hash as it was.
#include "fs/fat/fat_resize.h"
#include "tests/command/image_cases.h"
#include "tests/fs/fat/fatmode.h"

namespace
{
using fsimg::shellQuote;

// A tree with files in the first clusters (the ones a growth moves), a
// second-level directory and a file of several clusters, copied to host
// files the checks compare with.
#define POPULATE                                                                                          \
  " && mmd -i v.img ::/d1 ::/d1/d2 && printf 'hello\\n' > a.txt && mcopy -i v.img a.txt ::/d1/d2/"   \
  " && head -c 70000 /dev/urandom > b.bin && mcopy -i v.img b.bin ::/d1/"                                \
  " && head -c 3000 /dev/urandom > c.bin && mcopy -i v.img c.bin ::/"                                     \
  " && for i in 1 2 3 4 5 6 7 8; do printf 'file %s\\n' $i > f$i.txt; mcopy -i v.img f$i.txt ::/d1/d2/; done" \
  " && mdir -/ -b -i v.img ::/ > tree.txt"

const char kContents[] =
  "mdir -/ -b -i v.img ::/ | cmp - tree.txt && mcopy -n -i v.img ::/d1/d2/a.txt a.out && cmp a.out a.txt"
  " && mcopy -n -i v.img ::/d1/b.bin b.out && cmp b.out b.bin && mcopy -n -i v.img ::/c.bin c.out && cmp c.out c.bin"
  " && for i in 1 2 3 4 5 6 7 8; do mcopy -n -i v.img ::/d1/d2/f$i.txt g.out && cmp g.out f$i.txt || exit 1; done";

class FatResizeFS : public fatmode::FatModeImage
{
protected:
  struct Result
  {
    ULONG       rc;
    std::string out;
  };
  Result resize(ULN64 sectors)
  {
    QRNPARTINFO           p = {};
    qrntest::PrintCapture cap;
    ULONG                 rc;

    p.bpsector = 512;
    rc         = qrna->FsResizeFS(sectors, 0, nullptr, &p);
    return {rc, cap.text()};
  }

  // fsck.fat finds nothing, its data clusters fill the new size, and the
  // tree and every file are as they were.
  void expectSound(ULN64 sectors)
  {
    std::string fsck = sh("fsck.fat -n -v v.img; echo rc=$?");
    ULONG       data = fsimg::num(fsck, "Data area starts at byte \\d+ \\(sector (\\d+)\\)");
    ULONG       cs   = fsimg::num(fsck, "(\\d+) bytes per cluster") / 512;

    EXPECT_NE(fsck.find("rc=0"), std::string::npos) << fsck;
    EXPECT_EQ(sh("fsck.fat -n v.img | grep -cv -e '^fsck.fat ' -e '^v.img: '"), "0\n") << fsck;
    ASSERT_NE(cs, 0u) << fsck;
    EXPECT_EQ(fsimg::num(fsck, "(\\d+) data clusters"), (sectors - data) / cs) << fsck;
    EXPECT_TRUE(ok(kContents)) << sh("mdir -/ -b -i v.img ::/ | diff - tree.txt");
  }
};

struct GrowCase
{
  const char               *name;
  const char               *mkfs;      // makes v.img, then populated
  ULN64                     sectors;   // the new size, v.img grown to it
  std::vector<const char *> expect;    // in this order
  std::vector<const char *> absent;
};

void PrintTo(const GrowCase &c, std::ostream *os)
{
  *os << c.name;
}

const GrowCase kGrow[] =
{
  {"fat16_in_place_64_to_100_mib", "mkfs.fat -C -F 16 v.img 65536", 204800,
   {"FAT areas need ", "Expand FAT area in-place at sector: 0x04\n", "Clearing new part of the FAT-area",
    "Locating ALL directory sectors", "Updating cluster-number in ALL directory entries",
    "Updating all cluster-numbers in resized FAT-area", "Move ", "FAT16 Root directory moved to sector  :  0x0",
    "new FAT-area to FAT2 at: 0x", "FAT16 filesystem resized to a new size of: "},
   {"temp space", "to FAT1 at"}},
  {"fat16_one_fat_grows_in_temp_space", "mkfs.fat -C -F 16 -f 1 v.img 65536", 204800,
   {"Expand FAT area to temp space at sector: 0x0", "new FAT-area to FAT1 at: 0x00000004.",
    "FAT16 filesystem resized"}, {"in-place", "to FAT2 at"}},
  // The moved clusters would land where the grown FATs end.
  {"fat16_nearly_empty_to_127_mib", "mkfs.fat -C -F 16 v.img 65536", 260096,
   {"Expand FAT area to temp space", "to FAT1 at", "to FAT2 at", "FAT16 filesystem resized"}, {}},
  {"fat32_300_mib_to_3_gib", "mkfs.fat -C -F 32 v.img 307200", 6291456,
   {"Expand FAT area to temp space", "FAT32 Root directory cluster updated to: 0x", "to FAT1 at", "to FAT2 at",
    "FAT32 filesystem resized"}, {"Root directory moved"}},
  {"fat12_in_place", "mkfs.fat -C -F 12 -s 1 v.img 1024", 3072,
   {"Expand FAT area in-place", "FAT12 filesystem resized"}, {}},
  {"fat12_temp_space", "mkfs.fat -C -F 12 -s 4 v.img 4096", 14336,
   {"Expand FAT area to temp space", "FAT12 filesystem resized"}, {}},
  {"shrink_fat16_size_field_only", "mkfs.fat -C -F 16 v.img 65536", 120000, {"FAT16 filesystem resized"},
   {"FAT areas need"}},
};

class FatResizeGrow : public FatResizeFS, public ::testing::WithParamInterface<GrowCase>
{
};

TEST_P(FatResizeGrow, TreeAndContentsSurvive)
{
  const GrowCase &c = GetParam();

  make(std::string(c.mkfs) + " >/dev/null" + POPULATE + " && truncate -s " + std::to_string(c.sectors * 512) +
       " v.img");
  open();
  Result r = resize(c.sectors);

  EXPECT_EQ(r.rc, rc_ok) << r.out;
  imgcase::expectInOrder(r.out, c.expect, c.absent);
  close();
  expectSound(c.sectors);
}

INSTANTIATE_TEST_SUITE_P(Cases, FatResizeGrow, ::testing::ValuesIn(kGrow),
                         [](const auto &info) { return std::string(info.param.name); });

// Around the largest 16-bit size: each size lands in one field, the other
// is 0, and a second resize on the result works from that field.
TEST_F(FatResizeFS, SizeFieldsAroundSixteenBits)
{
  struct
  {
    ULN64       sectors;
    const char *field16;
    const char *field32;
  } cases[] = {{0xFFFF, "ffff", "00000000"}, {0x10000, "0000", "00000100"}, {0xFFF0, "f0ff", "00000000"}};

  make(std::string("mkfs.fat -C -F 16 -s 1 v.img 30720 >/dev/null") + POPULATE + " && truncate -s " +
       std::to_string(0x10000 * 512) + " v.img");
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.sectors);
    open();
    Result r = resize(c.sectors);

    EXPECT_EQ(r.rc, rc_ok) << r.out;
    close();
    EXPECT_EQ(sh("od -An -t x1 -j 19 -N 2 v.img | tr -d ' \\n'"), c.field16);
    EXPECT_EQ(sh("od -An -t x1 -j 32 -N 4 v.img | tr -d ' \\n'"), c.field32);
    expectSound(c.sectors);
  }
}

// Within the FAT's reach only the size fields, FSInfo and the spare change
// (a shrink, then a growth to the whole image); FSInfo's free count follows
// the clusters cut off or added, which fsck.fat checks.
TEST_F(FatResizeFS, Fat32WithinReachChangesOnlyTheBootSectors)
{
  make(std::string("mkfs.fat -C -F 32 v.img 307200 >/dev/null") + POPULATE + " && cp v.img orig.img");
  for (ULN64 sectors : {600000ULL, 614400ULL})
  {
    SCOPED_TRACE(sectors);
    open();
    Result r = resize(sectors);

    EXPECT_EQ(r.rc, rc_ok) << r.out;
    EXPECT_EQ(r.out.find("FAT areas need"), std::string::npos);
    close();
    // The sectors that differ from the volume mkfs.fat made (which was
    // 24 sectors short of the image).
    EXPECT_EQ(sh("cmp -l orig.img v.img | awk '{print int(($1-1)/512)}' | sort -un | grep -vx -e 1 -e 6 -e 7 | tr '\\n' ' '"),
              "0 ") << sh("cmp -l orig.img v.img");
    EXPECT_TRUE(ok("tail -c +3073 v.img | cmp -n 1024 v.img -"));
    expectSound(sectors);
  }
}

// Refusals before the question, the question itself and a store without
// write access: the image keeps its hash.
TEST_F(FatResizeFS, RefusedResizesWriteNothing)
{
  struct
  {
    const char *name;
    const char *mkfs;
    ULN64       sectors;    // new size; the image is grown to it unless grow is 0
    ULN64       grow;
    ULONG       rc;
    bool        batch;
    bool        readOnly;
    const char *expect;
  } cases[] = {
    {"declined", "mkfs.fat -C -F 16 v.img 65536", 204800, 204800, rc_no_change, false, false,
     "Resize this FAT16 filesystem to a new size of: "},
    {"read_only", "mkfs.fat -C -F 16 v.img 65536", 204800, 204800, RC_READ_ONLY_OBJECT, true, true, ""},
    {"beyond_the_object", "mkfs.fat -C -F 16 v.img 65536", 204800, 0, rc_value_error, true, false,
     "The new size is larger than the object"},
    {"beyond_fat16_range", "mkfs.fat -C -F 16 v.img 65536", 600000, 600000, rc_value_error, true, false,
     "beyond the cluster range"},
    {"fat16_below_4085_clusters", "mkfs.fat -C -F 16 -s 1 v.img 30720", 4500, 0, rc_value_error, true, false,
     "fewer than 4085 clusters"},
    {"below_the_last_used_cluster", "mkfs.fat -C -F 16 v.img 65536 >/dev/null" POPULATE, 400, 0, rc_value_error, true, false,
     "below the minimum size"},
    // A full one-FAT volume whose FAT maps exactly its size: there is no
    // room behind the last used cluster for the clusters the FAT takes.
    {"full_one_fat_volume", "mkfs.fat -C -F 16 -f 1 -s 1 -r 16 -g 1/1 v.img 16448 >/dev/null"
     " && head -c $(( $(mdir -i v.img ::/ | sed -n 's/^ *\\([0-9 ]*\\) bytes free/\\1/p' | tr -d ' ') )) /dev/urandom"
     " > full.bin && mcopy -i v.img full.bin ::/ && [ \"$(mdir -i v.img ::/ | grep -c ' 0 bytes free')\" = 1 ]",
     32896 + 8, 32896 + 8, rc_value_error, false, false, "Not enough free space behind the last used cluster"},
  };

  ovwa->desktop = 0;
  OvSetBatchMode(FALSE);
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    make(std::string("rm -f v.img && ") + c.mkfs + " >/dev/null" +
         ((c.grow != 0) ? " && truncate -s " + std::to_string(c.grow * 512) + " v.img" : std::string()));
    std::string before = sh("sha256sum < v.img");

    open(c.readOnly);
    qrna->batch = c.batch;
    answer(c.batch ? "" : "n\n");
    Result r = resize(c.sectors);

    EXPECT_EQ(r.rc, c.rc) << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
    if (c.rc == rc_value_error)
    {
      EXPECT_EQ(r.out.find("Resize this FAT"), std::string::npos) << r.out;
    }
    close();
    EXPECT_EQ(sh("sha256sum < v.img"), before);
  }
}
}
