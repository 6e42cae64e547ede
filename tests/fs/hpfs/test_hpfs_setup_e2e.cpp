// HPFS mode set-up through the program, on volumes the test-time writer
// lays out: the summary, the superblock and spareblock displays, the
// defaults for damaged blocks, and the commands this build does not have.
// Every run only reads: the image's hash stays the same.
#include "tests/command/image_cases.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tests/fs/imagefile.h"

#include <cstdio>
#include <functional>

namespace
{
// Gives an LSN the form the program prints, eight upper-case digits: 20 becomes 0x00000014.
std::string hex8(ULONG v)
{
  char text[16];

  snprintf(text, sizeof(text), "0x%8.8X", (unsigned)v);
  return text;
}

struct SetupCase
{
  const char                                             *name;
  // Runs between build and write, so it changes the sectors in memory. Null leaves the volume as
  // built.
  std::function<void(hpfsgen::Writer &)>                  damage;
  const char                                             *commands;
  int                                                     exitCode;
  // A function rather than a fixed list, because the LSNs to look for are known only once the
  // writer has built its manifest.
  std::function<std::vector<std::string>(const hpfsgen::Manifest &)> expect;   // in this order
  std::vector<const char *>                               absent;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const SetupCase &c, std::ostream *os)
{
  *os << c.name;
}

class HpfsSetupE2e : public ::testing::TestWithParam<SetupCase>
{
};

// The names become GoogleTest names, so they must be unique and hold only letters, digits and
// underscores. A # separates the commands of one run.
const SetupCase kCases[] =
{
  {"clean_volume_reports_its_dirty_bit", nullptr, "im h.img", 0,
   [](const hpfsgen::Manifest &) { return std::vector<std::string>{"FileSys Dirty bit : Clean"}; },
   {"No valid HPFS", "Invalid lsn for CodePage", "Errors getting"}},
  {"dirty_bit_is_reported",
   [](hpfsgen::Writer &w) { w.at(HPFS_LSN_SPARE)[8] |= HPFS_SP_DIRTY; }, "im h.img", 0,
   [](const hpfsgen::Manifest &) { return std::vector<std::string>{"FileSys Dirty bit : Dirty"}; }, {}},
  {"super_shows_spare_then_super", nullptr, "im h.img#super", 0,
   [](const hpfsgen::Manifest &m)
   {
     // The order matters: the spareblock's lines come first, and the superblock's begin at the
     // version line.
     return std::vector<std::string>{
       "Dirty bit         : Clean", "Max Hotfixes      : ", "CodePage      LSN : " + hex8(m.cpInfo),
       "SpareDirs sectors :",
       "HPFS FileSys vers : 2.2        = Classic HPFS", "ROOT dir      LSN : " + hex8(m.root),
       "Dir band Map  LSN : " + hex8(m.dirBandMap), "Dir band      LSN : " + hex8(m.dirBandStart),
       "Dir band End  LSN : " + hex8(m.dirBandStart + m.dirBandSize - 1), "Bitmap Indir. LSN : " + hex8(20),
       "Total sectors     : " + hex8(m.sectors), "Bad list      LSN : " + hex8(m.badList),
       "Last Chkdsk  (/f) : Never", "UserIdTable   LSN : 0x00000000"};
   },
   {"New HPFS version"}},
  // The default superblock itself is checked in-process; on disk nothing changes.
  {"zero_superblock_uses_defaults",
   [](hpfsgen::Writer &w) { memset(w.at(HPFS_LSN_SUPER), 0, HPFS_SECTOR); }, "im h.img", 0,
   [](const hpfsgen::Manifest &)
   {
     // The spareblock is still intact here, so its dirty bit is reported even though the
     // superblock fell back to defaults.
     return std::vector<std::string>{"No valid HPFS Super-block found, using defaults",
                                     "'findroot' and 'fixroot'", "FileSys Dirty bit : Clean"};
   },
   {}},
  {"damaged_spareblock_uses_defaults",
   [](hpfsgen::Writer &w) { hpfsgen::Writer::put32(w.at(HPFS_LSN_SPARE) + 0x10, 600); }, "im h.img", 0,
   [](const hpfsgen::Manifest &)
   {
     // 600 hotfixes in use exceed what the spareblock may hold, so it is refused as a whole and
     // the dirty bit line must not appear.
     return std::vector<std::string>{"No valid HPFS Spare-block found, using defaults",
                                     "Use the 'FIXSPARE' command"};
   },
   {"FileSys Dirty bit"}},
  {"wrong_codepage_lsn_is_reported",
   [](hpfsgen::Writer &w) { hpfsgen::Writer::put32(w.at(HPFS_LSN_SPARE) + 0x20, w.manifest().root); }, "im h.img",
   0,
   [](const hpfsgen::Manifest &)
   {
     // The root fnode is a sector inside the volume, so it is the contents that give the wrong LSN
     // away, not its range. The first text spans two output lines and must match at the line break
     // too.
     return std::vector<std::string>{"Invalid lsn for CodePage sector, you might want to\n"
                                     "use the 'findcp' and 'fixcp' commands to fix this",
                                     "Errors getting codepage-tables, codepage information unreliable!"};
   },
   {}},
  {"newer_version_is_flagged",
   [](hpfsgen::Writer &w) { w.at(HPFS_LSN_SUPER)[9] = 4; }, "im h.img#super", 0,
   [](const hpfsgen::Manifest &)
   { return std::vector<std::string>{"HPFS FileSys vers : 2.4        = New HPFS version!, Quarn update time!"}; },
   {"No valid HPFS Super-block"}},
  // A damaged count far past the image: the map stops at the image's end
  // instead of testing two thousand million sectors one by one.
  {"sector_count_past_the_image_ends_the_map",
   [](hpfsgen::Writer &w) { hpfsgen::Writer::put32(w.at(HPFS_LSN_SUPER) + 0x10, 0x7FFFFFF0); }, "im h.img#alloc", 0,
   [](const hpfsgen::Manifest &)
   { return std::vector<std::string>{"Unallocated sects : ", "Minimum vol. size : ", "Unallocated sects : "}; },
   {}},
  {"help_lists_the_mode_commands", nullptr, "im h.img#?", 0,
   [](const hpfsgen::Manifest &)
   {
     return std::vector<std::string>{"Active filesystem : HPFS, specific commands are:",
                                     " SUPER           = Display the filesystem SPARE and SUPERBLOCK sectors"};
   },
   {}},
  {"findbase_on_the_volume_itself", nullptr, "im h.img#findbase", 0,
   [](const hpfsgen::Manifest &m)
   {
     char limits[64];

     // For 16384 sectors the upper limit reads 0x00003FFF. The text is copied into a std::string
     // on return, so the local buffer may go.
     snprintf(limits, sizeof(limits), "Base limits set to: 0x00000000 - 0x%8.8X", m.sectors - 1);
     return std::vector<std::string>{limits, "Re-initializing to 'fs HPFS' ..."};
   },
   {"not available"}},
  {"bs_prefix_is_a_mode_word", nullptr, "im h.img#bsexp", 0,
   [](const hpfsgen::Manifest &)
   { return std::vector<std::string>{"Successfully exported 0 bad sectors to Sectorlist:"}; },
   {"not available"}},
};

TEST_P(HpfsSetupE2e, Runs)
{
  const SetupCase &c = GetParam();
  qrntest::TempDir dir;
  hpfsgen::Writer  w(16384);

  w.build();
  // A std::function made from nullptr is empty and would throw if called.
  if (c.damage)
  {
    c.damage(w);
  }
  ASSERT_TRUE(w.write(dir.file("h.img")));
  std::string before = fsimg::sha256(dir.file("h.img"));
  qrntest::RunResult r = imgcase::runIn(dir, c.commands);
  // This vector owns the texts. The list of pointers built from it below stays valid only while it
  // is neither changed nor destroyed.
  std::vector<std::string> expect = c.expect(w.manifest());
  std::vector<const char *> wanted;

  for (const std::string &e : expect)
  {
    wanted.push_back(e.c_str());
  }
  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
  EXPECT_EQ(c.exitCode, r.exitCode);
  imgcase::expectInOrder(r.output, wanted, c.absent);
  // EXPECT does not stop the test, so the image is compared even when the output did not match.
  EXPECT_EQ(before, fsimg::sha256(dir.file("h.img")));
}

// Without the name generator the cases would be listed by index only.
INSTANTIATE_TEST_SUITE_P(Cases, HpfsSetupE2e, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
} // namespace

namespace
{
// The volume as partition 1 at sector 2048 of an sfdisk disk with room
// behind it: the size it could grow to, and the OS/2 limit above that.
TEST(HpfsSetupPartition, ShowsTheSizeItCouldGrowTo)
{
  // The partition ends at sector 18432. The 1024 sectors behind it in the first row are too few
  // for a maximum size to be shown, while 100000 are enough. The last disk has 0x8100000 sectors,
  // 64.5 GiB, so the byte count needs 64 bits.
  struct { const char *what; ULN64 disk; std::vector<const char *> expect; std::vector<const char *> absent; } cases[] =
  {
    {"no room", 2048 + 16384 + 1024, {"FileSys Dirty bit : Clean"}, {"Maximum vol. size"}},
    {"free space behind", 2048 + 16384 + 100000, {"FileSys Dirty bit : Clean", "Maximum vol. size : ",
                                                  " (for Expanding into freespace)"}, {"OS/2 HPFS limit"}},
    {"beyond the limit", 0x8100000ULL, {"Maximum vol. size : ", " (for Expanding, OS/2 HPFS limit)"}, {}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    qrntest::TempDir dir;
    hpfsgen::Writer  w(16384);

    w.build();
    ASSERT_TRUE(w.write(dir.file("v.img")));
    std::string d = qrntest::shellQuote(dir.file("d.img"));
    // The order of the steps counts: truncate makes the sparse disk, sfdisk writes the table, and
    // dd puts the volume at the partition's start. Without notrunc dd would cut the disk off and
    // lose the space behind the partition; sparse skips zero blocks, which already read as zero
    // there.
    ASSERT_EQ(qrntest::run("truncate -s " + std::to_string(c.disk * 512) + " " + d +
                           " && printf 'label: dos\\nstart=2048, size=16384, type=7\\n' | sfdisk -q " + d +
                           " && dd if=" + qrntest::shellQuote(dir.file("v.img")) + " of=" + d +
                           " bs=512 seek=2048 conv=notrunc,sparse status=none").exitCode, 0);
    // The disk beyond the limit is sparse but large: only the part with data is hashed.
    auto hash = [&] { return qrntest::run("head -c " + std::to_string((2048 + 16384) * 512) + " " + d + " | sha256sum").output; };
    // The hashed 18432 sectors, 9437184 bytes, cover the partition table, the gap and the whole
    // volume. It has to be taken after dd and before the program runs.
    std::string before = hash();
    qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img -R-#part 1");

    SCOPED_TRACE(r.output);
    EXPECT_EQ(r.exitCode, 0);
    imgcase::expectInOrder(r.output, c.expect, c.absent);
    EXPECT_EQ(before, hash());
  }
}
} // namespace
