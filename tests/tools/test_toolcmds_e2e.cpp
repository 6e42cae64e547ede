// The sector-tool and sector-list commands through the program on images
// made at test time; files the commands wrote are checked with cmp, dd and
// grep after the run.
#include "tests/command/e2e_harness.h"

#include <cstdio>
#include <string>

namespace
{
// A zeroed 1 MiB image with NEEDLE across the border of sectors 77 and 78,
// and TAIL in the last sector.
const char *kNeedle =
  "dd if=/dev/zero of=raw.img bs=512 count=2048 2>/dev/null && "
  "printf NEEDLE | dd of=raw.img bs=1 seek=$((512*77+509)) conv=notrunc 2>/dev/null && "
  "printf TAIL | dd of=raw.img bs=1 seek=$((512*2047+500)) conv=notrunc 2>/dev/null";
// 1 MiB of text, so that every byte a wipe writes shows in cmp.
const char *kText = "base64 /dev/urandom | head -c 1M > raw.img && cp raw.img orig.img";

struct FileCase
{
  qrne2e::Case c;
  const char  *verify;       // shell commands in the working folder, must exit 0
};

void checkFileCase(const FileCase &f)
{
  qrntest::TempDir   dir;
  qrntest::RunResult r    = qrne2e::runCase(f.c, dir.path());
  std::string        text = qrne2e::stripEscapes(r.output);
  size_t             pos  = 0;

  SCOPED_TRACE(std::string("case ") + f.c.name + "\n--- output ---\n" + text);
  EXPECT_EQ(f.c.exitCode, r.exitCode);
  for (const char *e : f.c.expect)
  {
    size_t at = text.find(e, pos);

    EXPECT_NE(std::string::npos, at) << "missing, or out of order: \"" << e << "\"";
    if (at != std::string::npos)
      pos = at + strlen(e);
  }
  for (const char *a : f.c.absent)
    EXPECT_EQ(std::string::npos, text.find(a)) << "unexpected: \"" << a << "\"";
  for (const qrne2e::Count &n : f.c.counts)
    EXPECT_EQ(n.times, qrne2e::occurrences(text, n.text)) << "count of \"" << n.text << "\"";
  if (f.verify != nullptr)
  {
    qrntest::RunResult v = qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && bash -c " + qrntest::shellQuote(f.verify));

    EXPECT_EQ(0, v.exitCode) << "verify: " << f.verify << "\n" << v.output;
  }
}

TEST(ToolCmdsE2e, Find)
{
  const qrne2e::Case cases[] = {
    {"first_hit_across_the_border", "im -R- raw.img#find -a:'NEEDLE'#lsn", 0,
     {"Matched in sector : 0x04D at position: 0x1FD", "Found next at LSN : 0x0000004D",
      "1 search-hits upto SN 0x4d, search finished."}, {}, {}, nullptr, nullptr, nullptr, kNeedle},
    {"single_sector_reads_miss_it", "im -R- raw.img#find -o:% -a:'NEEDLE'", 232,
     {"0 search-hits upto SN 0x7ff, search finished."}, {"Matched in sector"}, {}, nullptr, nullptr, nullptr, kNeedle},
    {"backward_finds_it", "im -R- raw.img#find -o:*- -f:0x200 -a:'NEEDLE'", 0,
     {"Matched in sector : 0x04D at position: 0x1FD", "1 search-hits upto SN 0x0, search finished."}, {}, {},
     nullptr, nullptr, nullptr, kNeedle},
    {"backward_from_0_ends_at_once", "im -R- raw.img#find -o:'-' -f:0 -a:'NEEDLE'", 232,
     {"0 search-hits upto SN 0x0, search finished."}, {}, {}, nullptr, nullptr, nullptr, kNeedle},
    {"pattern_in_the_last_sector", "im -R- raw.img#find -o:*! -a:'TAIL'", 0,
     {".00001 = 0000000007FF : ", "1 search-hits upto SN 0x7ff"}, {}, {},
     nullptr, nullptr, nullptr, kNeedle},
    {"start_offset_skips_the_start_sector", "im -R- raw.img#find -o:*! -f:0x4D -n -a:'NEEDLE'", 232,
     {"0 search-hits"}, {}, {}, nullptr, nullptr, nullptr, kNeedle},
    {"inverted_with_and_pattern", "im -R- raw.img#find -o:*!^ -f:0x4C -a:'NEEDLE' -A:'TAIL'#list -w", 0,
     {"1969 search-hits"}, {"00000000004D", "0000000007FE", "0000000007FF"}, {}, nullptr, nullptr, nullptr, kNeedle},
    {"fixed_position", "im -R- raw.img#find -o:*!@500 -a:'TAIL'", 0,
     {"1 search-hits"}, {}, {}, nullptr, nullptr, nullptr, kNeedle},
    {"case_insensitive", "im -R- raw.img#find -o:*!$ -a:'needle'", 0,
     {"1 search-hits"}, {}, {}, nullptr, nullptr, nullptr, kNeedle},
    {"usage_without_pattern", "im -R- raw.img#find", 0, {"Find sectors of given types", "-o:options"}, {}, {},
     nullptr, nullptr, nullptr, kNeedle},
  };
  for (const qrne2e::Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrne2e::checkCase(c);
  }
}

// The hit counts agree with grep: distinct sectors of the match starts, and
// with 'M' every match.
TEST(ToolCmdsE2e, FindHitsAgreeWithGrep)
{
  qrntest::TempDir dir;
  std::string      cd = "cd " + qrntest::shellQuote(dir.path()) + " && ";

  ASSERT_EQ(0, qrntest::run(cd + "base64 /dev/urandom | head -c 4M > t.img").exitCode);
  std::string sectors = qrntest::run(cd + "grep -boa -F QRN t.img | awk -F: '{print int($1/512)}' | sort -u | wc -l").output;
  std::string all     = qrntest::run(cd + "grep -oa -F QRN t.img | wc -l").output;
  const struct { const char *options; std::string count; } rows[] = {{"*!", sectors}, {"*!M", all}};

  for (const auto &row : rows)
  {
    qrne2e::Case c = {"hits", nullptr, 0, {}};
    std::string  cmd = std::string("im -R- t.img#find -o:") + row.options + " -a:'QRN'";
    c.commands       = cmd.c_str();
    qrntest::RunResult r = qrne2e::runCase(c, dir.path());
    char expect[64];

    snprintf(expect, sizeof(expect), "\n%lu search-hits upto SN 0x1fff", std::stoul(row.count));

    EXPECT_NE(std::string::npos, qrne2e::stripEscapes(r.output).find(expect)) << row.options << "\n" << r.output;
  }
}

TEST(ToolCmdsE2e, ScanSpeedCslist)
{
  const char *img4m = "dd if=/dev/zero of=s.img bs=1M count=4 2>/dev/null && sha256sum s.img > s.sum";
  const FileCase cases[] = {
    {{"scan_lists_the_simulated_bad_sectors", "im -R- s.img#scan", 3,
      {"Bad spot found at : 0x00000800", "Bad spot found at : 0x00001000", "Bad spot found at : 0x00001800",
       "3 Bad sectors found!  You can use the 'list -w' command to show,"}, {}, {{"Bad spot found at : ", 3}},
      "-d- -b -w- -B- -Q -simulate:0n2048", nullptr, nullptr, img4m}, nullptr},
    // Resumed at 2048 + 512 + 1000, no later transfer starts at a multiple of 2048.
    {{"scan_skips_after_each_bad_area", "im -R- s.img#scan -skipbads:1000", 1,
      {"Size to skip on each BAD-sector area", "Bad spot found at : 0x00000800"},
      {"Bad spot found at : 0x00001000", "Bad spot found at : 0x00001800"}, {}, "-d- -b -w- -B- -Q -simulate:0n2048", nullptr, nullptr, img4m}, nullptr},
    {{"write_scan_keeps_the_data", "im -R- s.img#scan w -B", 0,
      {"SectorScan method : Fast Read/Write", "No bad sectors were detected during the scan."}, {}, {},
      nullptr, nullptr, nullptr, img4m}, "sha256sum -c s.sum"},
    {{"precise_with_one_sector_buffers", "im -R- s.img#scan -b:1", 0, {"SectorScan method : Precise Read-only",
      "Use the '-w' option"}, {}, {}, nullptr, nullptr, nullptr, img4m}, nullptr},
    {{"write_scan_on_read_only_store", "im s.img#scan w -B", 219, {}, {"SectorScan method"}, {},
      nullptr, nullptr, nullptr, img4m}, "sha256sum -c s.sum"},
    {{"cslist_superblock_positions", "im -R- s.img#cslist -s#list -w", 0,
      {"SN list contains  : 14 special sector(s)", "000000000000", "000000000001", "000000000006", "000000000010",
       "00000000003E", "00000000003F", "000000000040", "000000000041", "000000000045", "00000000004F"}, {}, {},
      nullptr, nullptr, nullptr, img4m}, nullptr},
    {{"speed_stops_at_the_end_of_a_small_store", "im -R- s.img#speed", 0,
      {"I/O speed for max : 6 seconds, testing Read-only, buffer"}, {}, {},
      nullptr, nullptr, nullptr, "dd if=/dev/zero of=s.img bs=512 count=700 2>/dev/null"}, nullptr},
  };
  for (const FileCase &f : cases)
  {
    SCOPED_TRACE(f.c.name);
    checkFileCase(f);
  }
}

TEST(ToolCmdsE2e, Wipe)
{
  const FileCase cases[] = {
    {{"wipe_zeroes_only_the_range", "im -R- raw.img#wipe z 0x10 5,s -B", 0, {}, {}, {},
      nullptr, nullptr, nullptr, kText},
     "cmp -l orig.img raw.img | awk 'NR==1{f=$1} {l=$1} END{exit !(f>=8193 && l<=10752)}' && "
     "dd if=raw.img bs=512 skip=16 count=5 2>/dev/null | cmp -s - <(head -c 2560 /dev/zero) && "
     "cmp -s <(head -c 8192 orig.img) <(head -c 8192 raw.img) && "
     "cmp -s <(tail -c +10753 orig.img) <(tail -c +10753 raw.img)"},
    {{"wipe_without_object", "wipe", 252, {"No volume, partition or disk opened in default store ("}},
     nullptr},
    {{"wipesecure_three_passes", "im -R- raw.img#wipesecure -B", 0,
      {"wipe -B -hex:'6aa6'", "wipe -B -hex:'a66a'", "wipe -B -Verify -random'",
       "DoD 5220.22 SECURE wipe ALL sectors completed."}, {}, {}, nullptr, nullptr, nullptr, kText},
     "! cmp -s orig.img raw.img"},
    {{"wipesecure_declined", "im -R- raw.img#wipesecure", 250, {"Are you sure you want to SECURE-WIPE"}, {}, {},
      "-d- -w- -B- -Q", "n\n", nullptr, kText}, "cmp orig.img raw.img"},
    {{"wipesecure_read_only", "im raw.img#wipesecure -B", 219, {}, {"First pass"}, {},
      nullptr, nullptr, nullptr, kText}, "cmp orig.img raw.img"},
    {{"wipefree_without_filesystem", "im -R- raw.img#wipefree", 0,
      {"There is no partition, volume or other filesystem object selected ..."}, {}, {},
      nullptr, nullptr, nullptr, kText}, "cmp orig.img raw.img"},
    {{"format_not_supported", "im -R- raw.img#format", 0, {"format command not supported for filesystem"}, {}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    {{"listed_sectors_get_the_pattern", "im -R- raw.img#listset 0x20 4#wipel ! -h:'DEADBEEF' -B", 0,
      {"Finished wiping   : 4 sectors"}, {}, {}, nullptr, nullptr, nullptr, kText},
     "cmp -l orig.img raw.img | awk 'NR==1{f=$1} {l=$1} END{exit !(f>=16385 && l<=18432)}' && "
     "cmp -s <(head -c 16384 orig.img) <(head -c 16384 raw.img) && "
     "cmp -s <(tail -c +18433 orig.img) <(tail -c +18433 raw.img) && "
     "dd if=raw.img bs=512 skip=32 count=4 2>/dev/null | od -v -An -tx1 | tr -s ' \\n' '\\n\\n' | grep -v '^$' | "
     "paste -sd' ' | grep -Eq '^(de ad be ef ?)+$'"},
    {{"wipel_declined", "im -R- raw.img#listset 0x20 4#wipel ! -h:'DEADBEEF'", 250,
      {"Are you sure you want to wipe sectors from the Sectorlist"}, {}, {}, "-d- -w- -B- -Q", "n\n", nullptr, kText},
     "cmp orig.img raw.img"},
  };
  for (const FileCase &f : cases)
  {
    SCOPED_TRACE(f.c.name);
    checkFileCase(f);
  }
}

TEST(ToolCmdsE2e, SectorList)
{
  const FileCase cases[] = {
    {{"listset_1000_shows_nothing", "im -R- raw.img#listset 0x100 0n1000#list -n", 0,
      {"SN list contains  : 1000 entries"}, {"Range of sectornumbers"}, {}, nullptr, nullptr, nullptr, kText}, nullptr},
    {{"listset_100_shows_ranges", "im -R- raw.img#listset 0x100 0n100", 0,
      {"Range of sectornumbers: 0x000000000100 .. 0x000000000163"}, {}, {}, nullptr, nullptr, nullptr, kText}, nullptr},
    {{"listset_clips", "im -R- raw.img#listset 0x100 0n1000#listset -c:5", 0,
      {"SN list contains  : 5 entries"}, {}, {}, nullptr, nullptr, nullptr, kText}, nullptr},
    {{"sort_unique", "im -R- raw.img#listset 0x10 0n200#listset 0x20 0n10#sort -d -u#list -n", 0,
      {"200 sector numbers in sorted list", "SN list contains  : 200 entries"}, {}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    {{"export_with_data", "im -R- raw.img#listset 0x30 2#listset 0x10 1#export x.l05 -d", 0, {}, {}, {},
      nullptr, nullptr, nullptr, kText},
     "test -f x.l05 && cmp x.b05 <(dd if=orig.img bs=512 skip=48 count=2 2>/dev/null; "
     "dd if=orig.img bs=512 skip=16 count=1 2>/dev/null)"},
    {{"export_lsn_names_bin", "im -R- raw.img#listset 0x30 2#export x -d", 0, {}, {}, {},
      nullptr, nullptr, nullptr, kText}, "test -f x.lsn && test -f x.bin"},
    {{"import_restores", "im -R- raw.img#listset 0x30 2#export x.l05 -d#im -R- copy.img#import x.l05 -d -B", 0, {}, {},
      {}, nullptr, nullptr, nullptr,
      "base64 /dev/urandom | head -c 1M > raw.img && cp raw.img orig.img && cp raw.img copy.img && "
      "dd if=/dev/zero of=copy.img bs=512 seek=48 count=2 conv=notrunc 2>/dev/null"}, "cmp orig.img copy.img"},
    {{"delshow_lists_deleted", "im -R- raw.img#delshow *.doc", 0, {"Show deleted files from list ...",
      "Path + Filename"}, {}, {}, nullptr, nullptr, nullptr, kText}, nullptr},
    {{"arealist_empty", "im -R- raw.img#arealist", 0, {"Area list size is : "}, {"Area at sector nr"}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    {{"findspace_without_space", "im -R- raw.img#findspace", 0,
      {"There is no 'findSPACE info available yet, for current filesystem/mode!"}, {}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    {{"dirfind_without_handler", "im -R- raw.img#dirfind", 0, {"dirfind not implemented for "}, {}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    {{"browse_without_handler", "im -R- raw.img#browse x", 0, {"BROWSE not implemented for 'Mode="}, {}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    {{"undelete_without_handler", "im -R- raw.img#undelete", 0, {"UNDELETE not implemented for 'Mode="}, {}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    {{"saveto_without_handler", "im -R- raw.img#saveto", 246, {}, {}, {}, nullptr, nullptr, nullptr, kText}, nullptr},
  };
  for (const FileCase &f : cases)
  {
    SCOPED_TRACE(f.c.name);
    checkFileCase(f);
  }
}

TEST(ToolCmdsE2e, LaterEnginesAreStandIns)
{
  for (const char *word : {"clone", "comp", "qrncheck", "qrndisk", "qrnfast", "move", "resize", "expand"})
  {
    std::string  cmd    = std::string("im -R- raw.img#") + word;
    std::string  expect = std::string("The command '") + word + "' is not available in this build";
    qrne2e::Case c      = {word, cmd.c_str(), 252, {expect.c_str()}, {}, {}, nullptr, nullptr, nullptr, kText};

    SCOPED_TRACE(word);
    qrne2e::checkCase(c);
  }
}
}
