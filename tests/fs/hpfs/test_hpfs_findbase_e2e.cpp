// The volume start search on an sfdisk disk whose partition at sector
// 0x800 holds a generated volume: each structure it can go by leads back
// to 0x800, and the area it sets is the volume the mode then reads.
#include "fs/hpfs/hpfs_mode.h"
#include "tests/command/image_cases.h"
#include "tests/fs/hpfs/hpfsgen.h"

#include <fstream>

namespace
{
constexpr ULONG START  = 0x800;
constexpr ULONG VOLUME = 16384;
constexpr ULONG STRAY  = 0x400;     // a code-page sector left in the gap before the partition

class HpfsFindBase : public ::testing::Test
{
protected:
  void SetUp() override
  {
    hpfsgen::Writer w(VOLUME);

    w.build();
    w.addFile("", "FILE.TXT", "data");
    w.finish();
    m_ = w.manifest();
    ASSERT_TRUE(w.write(dir_.file("v.img")));
    std::string d = qrntest::shellQuote(dir_.file("d.img"));
    std::string v = qrntest::shellQuote(dir_.file("v.img"));

    ASSERT_EQ(qrntest::run("truncate -s " + std::to_string((START + VOLUME + 2048) * 512) + " " + d +
                           " && printf 'label: dos\\nstart=" + std::to_string(START) + ", size=" +
                           std::to_string(VOLUME) + ", type=7\\n' | sfdisk -q " + d +
                           " && dd if=" + v + " of=" + d + " bs=512 seek=" + std::to_string(START) +
                           " conv=notrunc status=none" +
                           " && dd if=" + v + " of=" + d + " bs=512 skip=" + std::to_string(m_.cpInfo) +
                           " seek=" + std::to_string(STRAY) + " count=1 conv=notrunc status=none").exitCode, 0);
  }
  // The whole disk in HPFS mode, the search started at sector from.
  qrntest::RunResult findbase(ULONG from, const std::string &args, const std::string &after = "",
                              const char *word = "findbase")
  {
    char cmd[256];

    snprintf(cmd, sizeof(cmd), "im d.img -R-#fs hpfs#0x%x#%s %s%s", from, word, args.c_str(), after.c_str());
    return imgcase::runIn(dir_, cmd);
  }

  qrntest::TempDir   dir_;
  hpfsgen::Manifest  m_;
};

TEST_F(HpfsFindBase, EveryUsableStructureLeadsToTheVolumeStart)
{
  struct Case { const char *word; const char *types; ULONG from; };
  const Case cases[] =
  {
    {"findbase", "", START + 0x100},              // the default letters
    {"findbase", "s", 1},
    {"findbase", "p", START + HPFS_LSN_SUPER + 1},
    {"findbase", "d", START + 20},
    {"autobase", "", START + 20},
  };
  for (const Case &c : cases)
  {
    qrntest::RunResult r = findbase(c.from, c.types, "#super", c.word);

    SCOPED_TRACE(std::string(c.word) + " " + c.types + "\n" + r.output);
    EXPECT_EQ(r.exitCode, 0);
    char limits[64];

    snprintf(limits, sizeof(limits), "Base limits set to: 0x%8.8X - 0x%8.8X", START, START + VOLUME - 1);
    imgcase::expectInOrder(r.output, {"Original found SN : ", limits, "Re-initializing to 'fs HPFS' ...",
                                      "HPFS FileSys vers : 2.2"}, {"Findbase can't use:"});
  }
}
// The type letters decide what a hit the search cannot go by does: a single
// letter ends the command there, more letters go on to the next hit.
TEST_F(HpfsFindBase, HitsItCannotUseAndNoHit)
{
  struct Case { const char *name; const char *types; ULONG from; int exitCode;
                std::vector<const char *> expect, absent; };
  const Case cases[] =
  {
    {"one letter stops at the stray code page", "c", 1, 252,
     {"Original found SN : 0x00000400", "Findbase can't use:"}, {"Base limits set to:", "Re-initializing"}},
    {"more letters go on to the superblock", "cs", 1, 0,
     {"Original found SN : 0x00000400", "Findbase can't use:", "Original found SN : 0x00000810",
      "Base limits set to: 0x00000800 - 0x000047FF", "Re-initializing to 'fs HPFS' ..."}, {}},
    {"nothing behind the volume", "s", START + VOLUME, 252, {"\nNo ", " found\n"}, {"Original found SN", "Base limits set to:"}},
  };
  for (const Case &c : cases)
  {
    qrntest::RunResult r = findbase(c.from, c.types);

    SCOPED_TRACE(std::string(c.name) + "\n" + r.output);
    EXPECT_EQ(r.exitCode, c.exitCode);
    imgcase::expectInOrder(r.output, c.expect, c.absent);
  }
}
} // namespace
