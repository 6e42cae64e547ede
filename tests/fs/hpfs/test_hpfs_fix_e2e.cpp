// HPFS repair writes through the program: the dirty bit, the checksums
// with the program stamp, and the bad-sector list to and from the SN
// list.  The test reads the written sectors back and sums them itself.
#include "fs/hpfs/hpfs_mode.h"
#include "tests/command/image_cases.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/fs/imagefile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

using hpfsgen::sum;
using hpfsgen::u32;

namespace
{
std::vector<BYTE> slurp(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);

  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void expectValidSums(const std::vector<BYTE> &v)
{
  std::vector<BYTE> spare(v.begin() + 17 * 512, v.begin() + 18 * 512);

  EXPECT_EQ(u32(v, 17 * 512 + 0x28), sum(&v[16 * 512]));
  spare[8] &= 0xFE;
  memset(&spare[0x2C], 0, 4);
  EXPECT_EQ(u32(v, 17 * 512 + 0x2C), sum(spare.data()));
}

class HpfsFixE2e : public ::testing::Test
{
protected:
  void SetUp() override
  {
    w_.build();
    w_.addFile("", "FILE.TXT", "data");
    w_.finish();
  }
  qrntest::RunResult run(const std::string &commands)
  {
    if (!written_)
    {
      EXPECT_TRUE(w_.write(dir_.file("h.img")));
      written_ = true;
    }
    qrntest::RunResult r = imgcase::runIn(dir_, commands.c_str());

    return r;
  }
  std::vector<BYTE> image() { return slurp(dir_.file("h.img")); }

  qrntest::TempDir dir_;
  hpfsgen::Writer  w_{16384};
  bool             written_ = false;
};

TEST_F(HpfsFixE2e, DirtyBitAndChecksums)
{
  qrntest::RunResult r = run("im h.img -R- -q#dirty d");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("HPFS Dirty bit is : Dirty"), std::string::npos) << r.output;
  std::vector<BYTE> v = image();

  EXPECT_EQ(v[17 * 512 + 8] & 1, 1);
  expectValidSums(v);
  r = run("im h.img#super");
  EXPECT_NE(r.output.find("Dirty bit         : Dirty"), std::string::npos) << r.output;

  r = run("im h.img -R- -q#dirty clean");
  EXPECT_NE(r.output.find("HPFS Dirty bit is : Clean"), std::string::npos) << r.output;
  v = image();
  EXPECT_EQ(v[17 * 512 + 8] & 1, 0);
  expectValidSums(v);

  // A damaged sum is made right again, with the stamp in the name field.
  v[17 * 512 + 0x28] ^= 0xFF;
  std::ofstream(dir_.file("h.img"), std::ios::binary).write((const char *)v.data(), (std::streamsize)v.size());
  r = run("im h.img -R- -q#fixcs");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Super- and spare-block updated and written to disk"), std::string::npos) << r.output;
  v = image();
  expectValidSums(v);
  std::string name((const char *)&v[16 * 512 + 0x40], 32);

  EXPECT_EQ(name.rfind("Quarn Linux ver ", 0), 0u) << name;
  EXPECT_NE(name.find("1.0"), std::string::npos) << name;
  EXPECT_EQ(u32(v, 16 * 512 + 0x60), 0u);              // the user-id table LSN behind it stays
}

TEST_F(HpfsFixE2e, WritingCommandsRefuseAReadOnlyImage)
{
  hpfsgen::Writer::put32(w_.at(HPFS_LSN_SUPER) + 0x14, 1);   // one bad sector for bsclear to clear
  {
    // Both sums valid again, so that the table check before bsimport passes.
    BYTE *spare = w_.at(HPFS_LSN_SPARE);
    BYTE  copy[512];

    hpfsgen::Writer::put32(spare + 0x28, sum(w_.at(HPFS_LSN_SUPER)));
    memcpy(copy, spare, 512);
    copy[8] &= 0xFE;
    memset(copy + 0x2C, 0, 4);
    hpfsgen::Writer::put32(spare + 0x2C, sum(copy));
  }
  (void)run("im h.img#?");
  std::string before = fsimg::sha256(dir_.file("h.img"));

  {
    FILE *f = fopen(dir_.file("bad.lsn").c_str(), "w");

    ASSERT_NE(f, nullptr);
    fprintf(f, "0x00002800\n");
    fclose(f);
  }
  // Every command that writes; each one's preconditions met so that only
  // the write access stops it.
  for (const char *c : {"dirty d", "dirty clean", "fixcs", "bsclear", "nobads", "import bad#check#bsimport",
                        "import bad#check#fixbs", "fixcp", "fixspare", "fixroot", "fixroot -r", "fixboot",
                        "fixboot -c", "fixboot -I13X"})
  {
    qrntest::RunResult r = run(std::string("im h.img#") + c);

    EXPECT_EQ(r.exitCode, 219) << c << "\n" << r.output;
  }
  EXPECT_EQ(before, fsimg::sha256(dir_.file("h.img")));
}

TEST_F(HpfsFixE2e, BadSectorListExportAndClear)
{
  const hpfsgen::Manifest &m = w_.manifest();
  BYTE *list = w_.at(m.badList);

  // 3 entries in the first block, 2 in a second one the first names.
  ULONG second = m.root + 40;
  hpfsgen::Writer::put32(list, second);
  for (ULONG i = 0; i < 3; i++)
  {
    hpfsgen::Writer::put32(list + 4 * (1 + i), 9000 + i);
  }
  hpfsgen::Writer::put32(w_.at(second) + 4, 9100);
  hpfsgen::Writer::put32(w_.at(second) + 8, 9101);
  hpfsgen::Writer::put32(w_.at(HPFS_LSN_SUPER) + 0x14, 5);
  w_.use(second, 4);
  for (ULONG s : {9000, 9001, 9002, 9100, 9101})
  {
    w_.use(s, 1);
  }
  // Only 3 are in the first block: entries 4.. of it are empty and counted.
  qrntest::RunResult r = run("im h.img#bsexport");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"Finished copying 5 LSN's to QRN list",
                                    "Successfully exported 5 bad sectors to Sectorlist:"}, {});

  r = run("im h.img -R- -q#bsclear");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"Total bad sectors : ", "HPFS bad-sector list reset to ZERO bad sectors.",
                                    "Super- and spare-block updated and written to disk"}, {});
  std::vector<BYTE> v = image();

  EXPECT_EQ(u32(v, 16 * 512 + 0x14), 0u);
  for (ULONG i = 0; i < 512; i++)
  {
    EXPECT_EQ(u32(v, (size_t)m.badList * 512 + 4 * i), 0u) << i;
  }
  // The listed sectors are free again in band 0's bitmap.
  for (ULONG s : {9000U, 9001U, 9002U})
  {
    EXPECT_TRUE(v[(size_t)m.bandBitmaps[0] * 512 + s / 8] & (1 << (s % 8))) << s;
  }
  expectValidSums(v);
  r = run("im h.img -R- -q#bsclear");
  EXPECT_NE(r.output.find("No bad sectors present, no action required"), std::string::npos) << r.output;
}

// 600 sectors fill the first list block (511) and one more the lookup table
// finds free space for; the export gives all of them back.
TEST_F(HpfsFixE2e, BadSectorImportAfterCheck)
{
  const hpfsgen::Manifest &m = w_.manifest();
  {
    FILE *f = fopen(dir_.file("bad.lsn").c_str(), "w");

    ASSERT_NE(f, nullptr);
    for (ULONG i = 0; i < 600; i++)
    {
      fprintf(f, "0x%08X\n", 10000 + i);
    }
    fclose(f);
  }
  qrntest::RunResult r = run("im h.img -R- -q#import bad#bsimport");

  EXPECT_NE(r.output.find("run the 'CHECK'command"), std::string::npos) << r.output;
  r = run("im h.img -R- -q#import bad#check#bsimport");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"Write table at LSN: ", "Write table at LSN: ",
                                    "Finished putting 600 LSN's in HPFS bad-sector list"}, {});
  std::vector<BYTE> v = image();
  ULONG second = u32(v, (size_t)m.badList * 512);

  ASSERT_NE(second, 0u);
  ASSERT_LT(second + 4, m.sectors);
  ULONG n1 = 0, n2 = 0;

  for (ULONG i = 1; i < 512; i++)
  {
    n1 += (u32(v, (size_t)m.badList * 512 + 4 * i) != 0);
    n2 += (u32(v, (size_t)second * 512 + 4 * i) != 0);
  }
  EXPECT_EQ(n1, 511u);
  EXPECT_EQ(n2, 89u);
  EXPECT_EQ(u32(v, (size_t)second * 512), 0u);
  EXPECT_EQ(u32(v, 16 * 512 + 0x14), 600u);
  expectValidSums(v);
  r = run("im h.img#bsexport");
  EXPECT_NE(r.output.find("Successfully exported 600 bad sectors to Sectorlist:"), std::string::npos) << r.output;
}
} // namespace

namespace
{
// The directory band of a rebuilt superblock, worked out by hand for two
// sizes: one whose middle band has bit 15 set, one with neither bit.
TEST(HpfsDirBandLayout, FollowsTheSectorCount)
{
  struct { ULONG sectors, root, size, start, end, map; } cases[] =
  {
    {2000000, 0x100, 19528, 983044, 1002571, 983028},
    {1000000, 0x100, 9764, 491520, 501283, 491508},
    {1000000, 18, 9764, 491520, 501283, 491516},
  };
  for (const auto &c : cases)
  {
    S_SUPER s = {};

    s.Sectors = c.sectors;
    qrnHpfsLayoutDirBand(&s, c.root);
    EXPECT_EQ(s.DirBandSize, c.size) << c.sectors;
    EXPECT_EQ(s.DirBandStart, c.start) << c.sectors;
    EXPECT_EQ(s.DirBandEnd, c.end) << c.sectors;
    EXPECT_EQ(s.DirBandMap, c.map) << c.sectors;
  }
}

TEST_F(HpfsFixE2e, RootCodePageAndSpareRepairs)
{
  const hpfsgen::Manifest &m = w_.manifest();

  hpfsgen::Writer::put32(w_.at(HPFS_LSN_SUPER) + 0x0C, 0);            // the root is lost
  hpfsgen::Writer::put32(w_.at(HPFS_LSN_SPARE) + 0x20, 0x30);         // and the code page
  char start[16];

  snprintf(start, sizeof(start), "0x%X", m.root + 1);        // the search climbs from the first file
  qrntest::RunResult r = run(std::string("im h.img -R- -q#findroot ") + start + "#fixroot");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {"SUPERBLOCK updated with RootDirectory LSN:", "Rootdir LSN changed from"}, {});
  std::vector<BYTE> v = image();

  EXPECT_EQ(u32(v, 16 * 512 + 0x0C), m.root);
  expectValidSums(v);

  r = run("im h.img -R- -q#findcp#fixcp");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  v = image();
  EXPECT_EQ(u32(v, 17 * 512 + 0x20), m.cpInfo) << r.output;
  expectValidSums(v);

  r = run("im h.img -R- -q#fixspare");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"New SPAREBLOCK created from superblock and CodePage sector",
                                    "New SPAREBLOCK with updated checksums written to disk"}, {});
  v = image();
  EXPECT_EQ(u32(v, 17 * 512 + 0x20), m.cpInfo);
  expectValidSums(v);
}
} // namespace

namespace
{
// A boot record from the template for the partition at sector 2048 of an
// sfdisk disk, in both code forms; the fields read back byte by byte.
TEST(HpfsFixBoot, FillsTheTemplateFromThePartition)
{
  struct { const char *options; const char *text; ULONG check; const char *oem; } cases[] =
  {
    {"-I13X", "I13X-capable bootcode selected, requires I13X capable MBR too!", 0x0575, "QRN I13X"},
    {"", "I13X-capable bootcode selected, no I13X check (allow GRUB etc).", 0x9090, "QRN I13X"},
    {"-c", "Classic, non I13X-capable bootcode selected", 0x9090, "QRN HPFS"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    qrntest::TempDir dir;
    hpfsgen::Writer  w(16384);

    w.build();
    ASSERT_TRUE(w.write(dir.file("v.img")));
    std::string d = qrntest::shellQuote(dir.file("d.img"));
    ASSERT_EQ(qrntest::run("truncate -s " + std::to_string((2048 + 16384 + 2048) * 512) + " " + d +
                           " && printf 'label: dos\\nstart=2048, size=16384, type=7\\n' | sfdisk -q " + d +
                           " && dd if=" + qrntest::shellQuote(dir.file("v.img")) + " of=" + d +
                           " bs=512 seek=2048 conv=notrunc status=none").exitCode, 0);
    qrntest::RunResult r = imgcase::runIn(dir, (std::string("attach -i:d.img -R-#part 1#fixboot - ") + c.options).c_str());

    SCOPED_TRACE(r.output);
    EXPECT_EQ(r.exitCode, 0);
    imgcase::expectInOrder(r.output, {c.text, "No boot driveletter has been set, data partition only",
                                      "The following new HPFS bootsector has been prepared:",
                                      "HPFS boot record successfully updated"}, {});
    std::vector<BYTE> v = slurp(dir.file("d.img"));
    const BYTE *b = &v[2048 * 512];

    EXPECT_EQ(std::string((const char *)b + 3, 8), c.oem);
    EXPECT_EQ(b[0x81] | (b[0x82] << 8), c.check);
    EXPECT_EQ(b[0x13] | (b[0x14] << 8), 16384);                 // below 65536: the small count
    EXPECT_EQ(u32(v, 2048 * 512 + 0x20), 0u);
    EXPECT_EQ(u32(v, 2048 * 512 + 0x1C), 2048u);                // hidden sectors
    EXPECT_EQ(u32(v, 2048 * 512 + 0x27), 0xEE000000u + 2048);   // serial from the volume's PSN
    EXPECT_EQ(b[0x25], 0);
    EXPECT_EQ(b[0x1FE] | (b[0x1FF] << 8), 0xAA55);
    EXPECT_EQ(std::string((const char *)b + 0x36, 8), "HPFS    ");
  }
}
} // namespace
