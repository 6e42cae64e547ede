// EXT files whose data may lie in the inode: small files of 1, 59, 60 and
// 61 bytes, each all zeros without blocks (a hole: i_block then holds an
// empty extent header, which is no data) and with data, and on inline_data
// volumes files and folders whose data lies in the inode (i_block and the
// system.data attribute), found by path, listed and saved.  mke2fs -d
// writes them; every saved file equals the source.  And bigalloc volumes.
#include "tests/fs/volumes.h"

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

struct Layout
{
  const char *name;
  const char *options;     // mke2fs options
  bool        partition;
};

void PrintTo(const Layout &l, std::ostream *os)
{
  *os << l.name;
}

class ExtResident : public ::testing::TestWithParam<Layout>
{
};

TEST_P(ExtResident, SavedFilesEqualTheSource)
{
  qrntest::TempDir dir;
  std::string      src = dir.file("src");
  std::string      img = dir.file("x.img");
  auto             q   = [&](const std::string &p) { return shellQuote(src + "/" + p); };

  tool("mkdir -p " + q("small/inner/deeper") + " " + q("wide"));
  for (int n : {1, 59, 60, 61})
  {
    std::string len = std::to_string(n);

    tool("truncate -s " + len + " " + q("hole" + len) + " && head -c " + len + " /dev/urandom > " + q("data" + len));
  }
  // Folders of two entries fit in i_block (mke2fs puts a larger one in a
  // block, the kernel's driver into the attribute: the corpus has those);
  // a file of 150 bytes needs the attribute.
  tool("echo inner > " + q("small/inner/deeper/leaf.txt") + " && echo s > " + q("small/s.txt"));
  tool("for i in 1 2 3; do echo $i > " + q("wide") + "/entry$i.txt; done");
  tool("head -c 150 /dev/urandom > " + q("wide/mid150.bin") + " && : > " + q("empty"));
  tool("truncate -s 64M " + shellQuote(img));
  tool(std::string("mke2fs -q -F ") + GetParam().options + " -d " + shellQuote(src) + " " + shellQuote(img));
  std::string open = "im -R x.img";

  if (GetParam().partition)
  {
    fsvol::disk(dir.file("d.img"), 80, img, "83");
    open = "attach -i:d.img -R-#part 1";
  }
  qrntest::RunResult r = imgcase::runIn(dir, (open + "#browse /#recover out * -r").c_str(), "-d- -b -w- -B- -Q -E:i");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  tool("rm -rf " + shellQuote(dir.file("out/lost+found")));
  qrntest::RunResult diff = qrntest::run("diff -r " + shellQuote(src) + " " + shellQuote(dir.file("out")) + " 2>&1");

  EXPECT_EQ(diff.exitCode, 0) << diff.output << "\n" << r.output;
  // A folder below inline folders found by path, and its list.
  qrntest::RunResult list =
    imgcase::runIn(dir, (open + "#browse /small/inner/deeper#list -f").c_str(), "-d- -b -w- -B- -Q -E:i");

  EXPECT_EQ(list.exitCode, 0) << list.output;
  EXPECT_NE(list.output.find("/small/inner/deeper/leaf.txt"), std::string::npos) << list.output;
  if (std::string(GetParam().options).find("inline_data") != std::string::npos)
  {
    // The inode display shows the bytes the save takes, attribute and all.
    qrntest::RunResult shown = imgcase::runIn(dir, (open + "#\\data61").c_str(), "-d- -b -w- -B- -Q");

    EXPECT_NE(shown.output.find("Allocation using  : INLINE DATA"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("INLINE in the inode, 61 of 61 bytes held"), std::string::npos) << shown.output;
  }
}

const Layout kLayouts[] = {
  {"ext4_bare", "-t ext4", false},
  {"ext4_inline_bare", "-t ext4 -O inline_data", false},
  {"ext4_inline_partition", "-t ext4 -O inline_data -I 512", true},
  {"ext2_bare", "-t ext2 -b 1024", false},
};

INSTANTIATE_TEST_SUITE_P(Layouts, ExtResident, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout> &i) { return std::string(i.param.name); });
}

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

// Bigalloc volumes of 64 KiB clusters, with 1 KiB blocks over three groups
// and with 4 KiB blocks: they open, their used sectors and the allocation
// map's count what e2fsck counts, their tree saves as debugfs dumps it, and
// the lookup table owns whole clusters.
struct Bigalloc
{
  const char *name;
  const char *options;
  const char *size;
  bool        partition;
};

void PrintTo(const Bigalloc &b, std::ostream *os)
{
  *os << b.name;
}

class ExtBigalloc : public ::testing::TestWithParam<Bigalloc>
{
};

TEST_P(ExtBigalloc, OpensCountsAndSaves)
{
  const Bigalloc  &b = GetParam();
  qrntest::TempDir dir;
  std::string      src = dir.file("src");
  std::string      img = dir.file("x.img");
  auto             q   = [&](const std::string &p) { return shellQuote(src + "/" + p); };

  tool("mkdir -p " + q("a/b") + " && echo one > " + q("a/one.txt") + " && echo two > " + q("a/b/two.txt"));
  tool("head -c 300000 /dev/urandom > " + q("a/big.bin") + " && truncate -s 1M " + q("sparse.bin"));
  tool(std::string("truncate -s ") + b.size + " " + shellQuote(img));
  tool(std::string("mke2fs -q -F -t ext4 -O bigalloc -C 65536 ") + b.options + " -d " + shellQuote(src) + " " +
       shellQuote(img));
  // "N/M blocks" of e2fsck, in 512-byte sectors.
  std::string        fsck  = tool("e2fsck -fn " + shellQuote(img));
  std::string        bsize = fsvol::grab(tool("dumpe2fs -h " + shellQuote(img)), "Block size: *([0-9]+)");
  unsigned long long used  = std::stoull(fsvol::grab(fsck, "([0-9]+)/[0-9]+ blocks")) * std::stoull(bsize) / 512;
  char               want[32];

  snprintf(want, sizeof(want), "0x%8.8llX", used);
  std::string open = "im -R x.img";

  if (b.partition)
  {
    fsvol::disk(dir.file("d.img"), 1300, img, "83");
    open = "attach -i:d.img -R-#part 1";
  }
  qrntest::RunResult r =
    imgcase::runIn(dir, (open + "#alloc#browse /#recover out * -r").c_str(), "-d- -b -w- -B- -Q -E:i");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("not usable"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(std::string("Used #sectors  FS : ") + want), std::string::npos) << want << "\n" << r.output;
  EXPECT_NE(r.output.find(std::string("Allocated sectors : ") + want), std::string::npos) << want << "\n" << r.output;
  EXPECT_NE(r.output.find("Filesystem CLEAN"), std::string::npos) << r.output;
  tool("mkdir " + shellQuote(dir.file("peer")));
  tool("debugfs -R " + shellQuote("rdump / " + dir.file("peer")) + " " + shellQuote(img));
  qrntest::RunResult diff =
    qrntest::run("diff -r " + shellQuote(dir.file("peer")) + " " + shellQuote(dir.file("out")) + " 2>&1");

  EXPECT_EQ(diff.exitCode, 0) << diff.output << "\n" << r.output;
  // The lookup table gives every allocated cluster an owner: the sectors
  // of a cluster past its file's or bitmap's blocks are no lost data.
  qrntest::RunResult slt = imgcase::runIn(dir, (open + "#slt * -c -v-").c_str(), "-d- -b -w- -B- -Q");

  EXPECT_EQ(slt.exitCode, 0) << slt.output;
  EXPECT_NE(slt.output.find("BlockAlloc Bitmap"), std::string::npos) << slt.output;
  EXPECT_EQ(slt.output.find("Unidentified data"), std::string::npos) << slt.output;
}

const Bigalloc kBigalloc[] = {
  {"blocks_1k_three_groups", "-b 1024", "1200M", false},
  {"blocks_4k", "-b 4096", "256M", false},
  {"blocks_4k_partition", "-b 4096", "256M", true},
};

INSTANTIATE_TEST_SUITE_P(Layouts, ExtBigalloc, ::testing::ValuesIn(kBigalloc),
                         [](const ::testing::TestParamInfo<Bigalloc> &i) { return std::string(i.param.name); });
}

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

// An inline file whose system.data value offset points past the inode's
// record: the save takes i_block's 60 bytes, says so and fails; the folder
// beside it still saves whole.
TEST(ExtInlineDamage, ValueOutsideTheRecordSavesIBlockAndFails)
{
  qrntest::TempDir dir;
  std::string      src = dir.file("src");
  std::string      img = dir.file("x.img");

  tool("mkdir -p " + shellQuote(src + "/d") + " && echo beside > " + shellQuote(src + "/d/beside.txt"));
  tool("head -c 100 /dev/urandom > " + shellQuote(src + "/data100"));
  tool("truncate -s 16M " + shellQuote(img) + " && mke2fs -q -F -t ext4 -b 4096 -I 256 -O inline_data -d " +
       shellQuote(src) + " " + shellQuote(img));
  std::string        imap   = tool("debugfs -R 'imap /data100' " + shellQuote(img));
  unsigned long long block  = std::stoull(fsvol::grab(imap, "located at block ([0-9]+)"));
  unsigned long long offset = std::stoull(fsvol::grab(imap, "offset (0x[0-9a-f]+)"), nullptr, 16);
  unsigned long long inode  = block * 4096 + offset;
  unsigned char      extra[2];

  fsvol::readAt(img, inode + 0x80, extra, 2);
  // The first entry's e_value_offs, after the 4-byte magic at 128 + extra.
  unsigned long long at = inode + 128 + (extra[0] | (extra[1] << 8)) + 4 + 2;

  tool("printf '\\360\\377' | dd of=" + shellQuote(img) + " bs=1 seek=" + std::to_string(at) +
       " conv=notrunc status=none");
  qrntest::RunResult r = imgcase::runIn(dir, "im -R x.img#browse /#recover out * -r", "-d- -b -w- -B- -Q -E:i");

  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("lies outside its record: its first 60 bytes saved"), std::string::npos) << r.output;
  qrntest::RunResult shown = imgcase::runIn(dir, "im -R x.img#\\data100", "-d- -b -w- -B- -Q");

  EXPECT_NE(shown.output.find("60 of 100 bytes held (i_block and system.data), system.data lies outside the record"),
            std::string::npos)
    << shown.output;
  EXPECT_EQ(tool("cat " + shellQuote(dir.file("out/d/beside.txt"))), "beside\n") << r.output;
  std::string saved = dir.file("out/data100");

  EXPECT_EQ(tool("head -c 60 " + shellQuote(src + "/data100") + " | cmp - " + shellQuote(saved) + " -n 60 && echo same"),
            "same\n")
    << "the saved file starts with i_block's 60 bytes";
  EXPECT_EQ(tool("tail -c +61 " + shellQuote(saved) + " | tr -d '\\0' | wc -c"), "0\n") << "and nothing else";
}
}

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

// A bigalloc superblock whose clusters per group disagree with its blocks
// per group: the set-up names the fields instead of blaming the sector
// size, and a browse then fails instead of listing a made-up volume.
TEST(ExtBigallocDamage, ClustersPerGroupWrongIsNamed)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("x.img");

  tool("truncate -s 64M " + shellQuote(img) + " && mke2fs -q -F -t ext4 -b 4096 -O bigalloc -C 65536 " + shellQuote(img));
  tool("printf '\\000\\020\\000\\000' | dd of=" + shellQuote(img) + " bs=1 seek=" + std::to_string(1024 + 0x24) +
       " conv=notrunc status=none");
  qrntest::RunResult r = imgcase::runIn(dir, "im -R x.img#browse /", "-d- -b -w- -B- -Q");

  EXPECT_NE(r.output.find("EXT bigalloc      : block size 4096, cluster size 65536, 524288 blocks and 4096 clusters "
                          "per group, first data block 0: these do not fit together"),
            std::string::npos)
    << r.output;
  EXPECT_EQ(r.output.find("not usable on"), std::string::npos) << r.output;
  EXPECT_NE(r.exitCode, 0) << r.output;
}
}
