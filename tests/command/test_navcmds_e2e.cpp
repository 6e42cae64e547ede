// Sector navigation and display commands on a FAT16 volume made by
// mkfs.fat, and the cluster commands in process under a mode handler that
// converts clusters the way a filesystem module would.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "command/gencmds.h"
#include "lib/args.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "tests/command/image_cases.h"

namespace
{
using imgcase::Case;

// Drives the commands in two ways. The rows of kCases are command lines that imgcase::checkCase
// runs and compares with an exit code and texts. ClusterCommands calls qrnNavCommand inside the
// test process instead: SetUp puts two converters into the shared qrna and registers a print hook
// that fills captured, run() parses a line before it calls the command, and TearDown takes
// converters and hook out again.
class NavCommandsE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(NavCommandsE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

const char *kFat = "cmd_fat16.img";

// A row gives name, images, command line, exit code, texts that must appear and texts that must
// not. With 255 heads and 63 sectors, CHS 1 0 1 is LSN 255 x 63 = 16065 = 0x3EC1, and sector 64 of
// track 0 runs on to LSN 63. In registers 01 C1 FF the low six bits of C1 are sector 1 and its top
// two extend the cylinder: 0x300 + 0xFF = 1023. show 64 dumps 64 x 512 = 0x8000 bytes, so its last
// line is 07FF0; show 65 ends with the line at 00040.
const Case kCases[] = {
  {"lsn_psn_show_the_boot_sector", {kFat}, "im -R- cmd_fat16.img#lsn 0#psn 0", 0,
   {"Executing: lsn 0", "Fsys boot sector", "mkfs.fat", "CMDFAT16",
    "Executing: psn 0", "Fsys boot sector", "mkfs.fat"}},
  {"trans_chs_of_cylinder_one", {kFat}, "im cmd_fat16.img#trans -c 1 0 1", 0,
   {"Translations, LSN :  0x00003EC1", "CHS:       1   0   1"}, {"WARNING"}},
  {"trans_last_sector_of_track_no_warning", {kFat}, "im cmd_fat16.img#trans -c 0 0 63", 0,
   {"Translations, LSN :  0x0000003E"}, {"WARNING"}},
  {"trans_sector_beyond_track_warns", {kFat}, "im cmd_fat16.img#trans -c 0 0 64", 0,
   {"WARNING, sector   : 64, invalid for current geometry! Head/Sect recalculated",
    "Translations, LSN :  0x0000003F"}},
  {"trans_head_beyond_geometry_warns", {kFat}, "im cmd_fat16.img#trans -c 0 255 1", 0,
   {"WARNING, head-nr  : 255, invalid for current geometry! Cyl/Head  recalculated",
    "CHS:       1   0   1"}},
  {"trans_bios_registers", {kFat}, "im cmd_fat16.img#trans -i 1 C1 FF", 0,
   {"Pte 01 c1 ff", "CHS:    1023   1   1"}},
  {"trans_without_argument_is_this", {kFat}, "im cmd_fat16.img#5#trans", 0,
   {"Translated 'this' :  0x00000005"}},
  {"gb_past_zero_stops_at_zero", {kFat}, "im cmd_fat16.img#4#gb 10", 0,
   {"Executing: gb 10", "LSN : 0x00000000 = Fsys boot sector"}},
  {"gf_default_is_one_on", {kFat}, "im cmd_fat16.img#4#gf", 0,
   {"Executing: gf", "LSN : 0x00000005"}},
  {"chs_displays_by_address", {kFat}, "im cmd_fat16.img#chs 0 0 2", 0,
   {"Executing: chs 0 0 2", "LSN : 0x00000001"}},
  {"chs_without_cylinder_prints_usage", {kFat}, "im cmd_fat16.img#chs", 0,
   {"Display sector specified by CHS address", "Usage:  chs  C  [H  [S]]"}},
  {"show_64_counts_sectors", {kFat}, "im cmd_fat16.img#lsn 0#show 64", 0,
   {"Current edit/write buffer contents:", "-00000-  eb 3c 90", "-07FF0-"}, {"-08000-"}},
  {"show_65_counts_bytes", {kFat}, "im cmd_fat16.img#lsn 0#show 65", 0,
   {"Current edit/write buffer contents:", "-00040-  be  "}, {"-00050-"}},
  {"show_upper_case_dumps_a_sector", {kFat}, "im cmd_fat16.img#lsn 0#SHOW", 0,
   {"-001F0-"}, {"-00200-"}},
  {"show_lower_case_dumps_256_bytes", {kFat}, "im cmd_fat16.img#lsn 0#show", 0,
   {"-000F0-"}, {"-00100-"}},
  {"checksum_verified", {kFat}, "im cmd_fat16.img#cs 0 -v:0x7EFF23B8", 0,
   {"Checksum sector   : 0x00000000 = 7EFF23B8, verify : OK"}},
  {"checksum_mismatch_gives_246", {kFat}, "im cmd_fat16.img#cs 0 -v:1", 246,
   {"7EFF23B8, mismatch, expected: 00000001"}},
  // Sector 0 is no inode: EXT mode leaves it to the generic type
  {"fi_without_mode_handler_prints_the_type", {kFat}, "im cmd_fat16.img -fs:EXT#fi 0", 0,
   {"SectorNr 000000000000 : 0x00000000 = Fsys boot sector"}},
  // The swap mode has no files to find
  {"findpath_without_mode_handler", {kFat}, "im cmd_fat16.img -fs:SWAP#findpath /docs", 0,
   {"findpath not implemented for SWAP yet"}},
  {"backslash_word_without_mode_handler", {kFat}, "im cmd_fat16.img -fs:SWAP#\\docs", 0,
   {"\\docs not implemented for SWAP yet"}},
  // data area at 100, 4-sector clusters; sectors before it belong to cluster 2
  {"clusters_follow_the_fat_layout", {kFat}, "im cmd_fat16.img#cl2s 5#s2cl 7", 0,
   {"LSN for ClusterNr :        5 = 00000070", "ClusterNr for LSN : 00000007 =        2"}},
  {"next_shows_down", {kFat}, "im cmd_fat16.img#lsn 3#next", 0,
   {"Executing: next", "LSN : 0x00000004"}},
  {"usage_instead_of_the_command", {kFat}, "im cmd_fat16.img#lsn 5 -?#gf 3 -?#cl 7 -?#trans 9 -?", 0,
   {"Usage:  lsn  [ssn] [-e:N]", "Usage:  gf  [distance]", "Usage:  cl  [cluster [command]]",
    "Usage:  trans  [lsn]"},
   {"LSN : 0x00000005", "LSN : 0x00000003", "Translations, LSN"}},
};

// The row's name becomes part of the test name, so gtest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Navigation, NavCommandsE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// raw reports the medium's size as the file system sees it.
TEST(NavRaw, SizeIsTheFileSizeInSectors)
{
  qrntest::TempDir dir;
  struct stat      st;
  char             expect[64];

  imgcase::copyImages(dir, {kFat});
  ASSERT_EQ(0, stat(dir.file(kFat).c_str(), &st));
  // The expected text comes from the file itself, so a new image size needs no edit here. 32768
  // sectors would give 0x00008000; the cast makes the argument fit %llX.
  snprintf(expect, sizeof(expect), "Raw disk size is  : 0x%8.8llX = ",
           (unsigned long long)(st.st_size / 512));
  qrntest::RunResult r = imgcase::runIn(dir, "im cmd_fat16.img#raw");

  SCOPED_TRACE(r.output);
  EXPECT_NE(std::string::npos, r.output.find(expect));
}

// --- cluster commands under a mode with cluster conversion -------------------

constexpr ULN64 kHighestCluster = 100;

// Clusters of 4 sectors from LSN 68 on, clusters 2 .. 100.
ULONG testLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  // An LSN of all ones asks for the highest cluster, which is how the commands learn the limit.
  // Other values must be 68 or more: LSN 80 gives 12 / 4 + 2 = 5.
  return (lsn == ~0ULL) ? (ULONG)kHighestCluster : (ULONG)((lsn - 68) / 4 + 2);
}

// Gives the first sector of a cluster, for clusters from 2 up: 100 becomes 98 * 4 + 68 = 460 =
// 0x1CC.
ULONG testCl2Lsn(ULN64 cluster, ULN64, char *, void *)
{
  return (ULONG)((cluster - 2) * 4 + 68);
}

// Global because the hook's callback is a plain function without access to the fixture.
std::string captured;

// Appends, so output that arrives in several calls can still be searched as one text.
void captureText(char *text, void *)
{
  captured += text;
}

class ClusterCommands : public ::testing::Test
{
protected:
  void SetUp() override
  {
    hook_ = {};
    hook_.buffer   = buffer_;
    hook_.size     = sizeof(buffer_);
    hook_.callback = captureText;
    hook_.active   = TRUE;
    // A fatal failure here makes gtest skip the test body, which could find no text without the
    // hook.
    ASSERT_TRUE(OvPrintHook(OVH_CLEAN, OVH_REGISTER, &hook_));
    qrna->FsLsn2Cl = testLsn2Cl;
    qrna->FsCl2Lsn = testCl2Lsn;
    captured.clear();
  }
  void TearDown() override
  {
    // qrna outlives the fixture, so converters left in it would reach later tests of the same
    // process.
    qrna->FsLsn2Cl = nullptr;
    qrna->FsCl2Lsn = nullptr;
    (void)OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &hook_);
  }

  // Runs one command of the family as the dispatcher would.
  ULONG run(const char *cmd, ULONG code, const char *word)
  {
    OVA_ELEMENT *el = nullptr;

    // The command takes its arguments from the parsed line, so parsing comes first. The line stays
    // current afterwards for the caller to inspect, and the caller must drop it. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    EXPECT_EQ(rc_ok, OvaParseCommandString(cmd, TRUE, &el));
    return qrnNavCommand(code, word);
  }

  OVH_INFO hook_;
  char     buffer_[4096];
};

// 101 = 0x65 is one past the limit that testLsn2Cl reports. The result must be rc_ok, not
// rc_pending, and word 0 must still be the original command.
TEST_F(ClusterCommands, BeyondTheLastClusterRunsNothing)
{
  struct Row
  {
    const char *cmd;
    ULONG       code;
    const char *word;
  } rows[] = {
    {"cl 101", QRNG_CL, "cl"},
    {"cl 101 h", QRNG_CL, "cl"},
    {"cl2s 101", QRNG_CL2S, "cl2s"},
  };

  for (const Row &r : rows)
  {
    // Without this the message of an earlier row would satisfy the search.
    captured.clear();
    EXPECT_EQ(rc_ok, run(r.cmd, r.code, r.word)) << r.cmd;
    EXPECT_NE(std::string::npos, captured.find("Invalid cluster nr: 0x00000065")) << r.cmd << captured;
    EXPECT_EQ(std::string(r.word), OvaGetArgv(OVA_SEL_CURRENT, 0)) << "the command was replaced";
    OvaDropParsedCommand(FALSE);
  }
}

// rc_pending tells that the parsed words were replaced by another command that has still to run.
TEST_F(ClusterCommands, ClusterBecomesADisplayCommand)
{
  struct Row
  {
    const char *cmd;
    // Without a further command the address itself becomes word 0 and word 1 is empty; with one,
    // that command comes first and the address follows.
    const char *word0;
    const char *word1;
  } rows[] = {
    {"cl 5", "0x050", ""},              // cluster 5 is LSN 68 + 3 * 4
    {"cl 100 h", "h", "0x01CC"},        // the highest cluster, as a hex dump
  };

  for (const Row &r : rows)
  {
    EXPECT_EQ(rc_pending, run(r.cmd, QRNG_CL, "cl")) << r.cmd;
    EXPECT_EQ(std::string(r.word0), OvaGetArgv(OVA_SEL_CURRENT, 0)) << r.cmd;
    EXPECT_EQ(std::string(r.word1), OvaGetArgv(OVA_SEL_CURRENT, 1)) << r.cmd;
    OvaDropParsedCommand(FALSE);
  }
}

TEST_F(ClusterCommands, ConversionsGoThroughTheMode)
{
  // cl without an argument converts the current sector: (80 - 68) / 4 + 2 = 5.
  nav.this_ = 0x50;
  EXPECT_EQ(rc_ok, run("cl", QRNG_CL, "cl"));
  EXPECT_NE(std::string::npos, captured.find("Current cluster nr: 0x00000005")) << captured;
  OvaDropParsedCommand(FALSE);
  captured.clear();
  EXPECT_EQ(rc_ok, run("cl2s 5", QRNG_CL2S, "cl2s"));
  EXPECT_NE(std::string::npos, captured.find("LSN for ClusterNr :        5 = 00000050")) << captured;
  OvaDropParsedCommand(FALSE);
  captured.clear();
  // The argument is decimal and the echo hexadecimal: 88 is 0x58, in cluster (88 - 68) / 4 + 2 =
  // 7.
  EXPECT_EQ(rc_ok, run("s2cl 88", QRNG_S2CL, "s2cl"));
  EXPECT_NE(std::string::npos, captured.find("ClusterNr for LSN : 00000058 =        7")) << captured;
  OvaDropParsedCommand(FALSE);
}
}
