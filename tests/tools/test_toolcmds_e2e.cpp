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

// An ext4 volume, and a delfind program first on PATH that leaves a mark.
const char *kFakeDelfind =
  "mke2fs -q -F -t ext4 ext4.img 8M && mkdir bin && printf '#!/bin/sh\\ntouch \"$PWD/ran\"\\n' > bin/delfind && "
  "chmod +x bin/delfind && export PATH=\"$PWD/bin:$PATH\"";

// Pairs a harness case with a check on the files the run leaves behind. The program's own messages
// can't prove which bytes it wrote, so the wipe, export and import rows look at the image
// afterwards with separate tools.
struct FileCase
{
  // Stays the first member: the tables below initialize it with the inner pair of braces, and
  // verify follows behind it.
  qrne2e::Case c;
  // With nullptr the exit code and the output alone decide. The string isn't copied, so text built
  // at run time has to outlive the table that points to it.
  const char  *verify;       // shell commands in the working folder, must exit 0
};

// Runs one case and checks it in a fixed order: exit code, expected texts, absent texts, counts,
// then the files. The checks are EXPECTs, so a wrong exit code doesn't keep the later ones from
// reporting, and verify runs even after the output has failed.
void checkFileCase(const FileCase &f)
{
  // One folder serves the setup, the run and the verify commands, so it has to live until the end
  // of the function. Each call makes its own, which lets the rows reuse names such as raw.img.
  qrntest::TempDir   dir;
  qrntest::RunResult r    = qrne2e::runCase(f.c, dir.path());
  std::string        text = qrne2e::plainText(r.output);
  // End of the last text found; the search for the next one starts here.
  size_t             pos  = 0;

  // Set before the first check, so that a failure in any of them shows the case name and the whole
  // output.
  SCOPED_TRACE(std::string("case ") + f.c.name + "\n--- output ---\n" + text);
  EXPECT_EQ(f.c.exitCode, r.exitCode);
  for (const char *e : f.c.expect)
  {
    // Searching from pos makes the list an ordered one: a text that is printed only before its
    // predecessor counts as missing. Two equal entries would need two occurrences.
    size_t at = text.find(e, pos);

    EXPECT_NE(std::string::npos, at) << "missing, or out of order: \"" << e << "\"";
    // After a miss pos stays where it was, so the remaining texts are still looked for behind the
    // last one found and one missing line doesn't make the others fail with it.
    if (at != std::string::npos)
      pos = at + strlen(e);
  }
  // Searched from the start of the output, wherever the expected texts were found.
  for (const char *a : f.c.absent)
    EXPECT_EQ(std::string::npos, text.find(a)) << "unexpected: \"" << a << "\"";
  for (const qrne2e::Count &n : f.c.counts)
    EXPECT_EQ(n.times, qrne2e::occurrences(text, n.text)) << "count of \"" << n.text << "\"";
  if (f.verify != nullptr)
  {
    // The checks use <(...) process substitution, which a plain POSIX sh doesn't have, so bash is
    // named outright. The check is quoted as one word, and the cd before it lets it use bare file
    // names.
    qrntest::RunResult v = qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && bash -c " + qrntest::shellQuote(f.verify));

    EXPECT_EQ(0, v.exitCode) << "verify: " << f.verify << "\n" << v.output;
  }
}

// The numbers follow from the image: NEEDLE starts at byte 509 (0x1FD) of sector 77 (0x4D), with
// three letters on each side of the border, and TAIL at byte 500 (0x1F4) of sector 2047 (0x7FF),
// the last one. The rows without a hit end with 232, so the exit code tells a finished search
// without hits from one that found something.
TEST(ToolCmdsE2e, Find)
{
  // The last field of a row is the shell command that makes its image. In the inverted row,
  // sectors 0x4C to 0x7FF are 2047 - 76 + 1 = 1972; without the three listed as absent, 1969 are
  // left, so the start sector itself is counted there. In the throughput row TAIL lies one sector
  // behind the start, 128 GiB into a sparse 256 GiB image, so the search is over at once although
  // its sector number is high.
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
    {"verbose_repeat_shows_each_hit_sector", "im -R- raw.img#find -o:*+ -a:'TAIL'", 0,
     {"Matched in sector : 0x07FF at position: 0x1F4", "LSN : 0x000007FF = Unidentified data",
      "1 search-hits upto SN 0x7ff"}, {}, {}, nullptr, nullptr, nullptr, kNeedle},
    // a directory-entry type compares at the name's position 13 by default
    {"fixed_position_of_a_directory_type", "im -R- raw.img#find -t:D -o:*@ -a:'TAIL'", 232,
     {"Searching pattern : ASCII - case-sensitive, at pos 0x00D", "0 search-hits"}, {}, {},
     nullptr, nullptr, nullptr, kNeedle},
    // the throughput is timed from the search's start, whatever its sector
    {"throughput_after_a_high_start", "im -R- big.img#find -a:'TAIL' -f:0x10000000", 0,
     {"1 search-hits upto SN 0x10000001"}, {"Duration  (H:M:S)"}, {}, nullptr, nullptr, nullptr,
     "truncate -s 256G big.img && printf TAIL | dd of=big.img bs=512 seek=$((0x10000001)) conv=notrunc 2>/dev/null"},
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
// Every cylinder-stepped sector of a zeroed image on a 255-head, 63-sector
// geometry: sectors 0, 6, 62, 63, 69 of the first cylinder and the same
// steps from 16065 on, with the second cylinder's last sector before it.
TEST(ToolCmdsE2e, FindStepsThroughCylinders)
{
  // The image is all zeroes and the pattern is 00, so each sector the search visits is a hit and
  // the list shows the steps themselves. A cylinder has 255 * 63 = 16065 (0x3EC1) sectors: five
  // hits from 0 on, then 0x3EC0 right before the next cylinder, then 0x3EC1 plus 0, 6, 62, 63 and
  // 69, which makes 11. The 9 MiB hold 18432 sectors, so a third cylinder, from 32130 on, isn't
  // reached.
  const qrne2e::Case c = {"cylinder_steps", "im -R- c.img#find -o:*~! -h:'00' -f:0#list -w", 0,
    {"11 search-hits upto SN 0x3f06", "000000000000.0000   000000000006.0000   00000000003E.0000   00000000003F.0000",
     "000000000045.0000   000000003EC0.0000   000000003EC1.0000   000000003EC7.0000",
     "000000003EFF.0000   000000003F00.0000   000000003F06.0000"}, {}, {}, nullptr, nullptr, nullptr,
    "truncate -s 9M c.img"};

  qrne2e::checkCase(c);
}

// The text is random and the number of matches differs from run to run, so the expected counts
// come from grep on the same image and not from a table. The exit code isn't compared, only the
// line with the count.
TEST(ToolCmdsE2e, FindHitsAgreeWithGrep)
{
  // Shared by grep and both searches: the cases below have no setup of their own and use the t.img
  // made here.
  qrntest::TempDir dir;
  std::string      cd = "cd " + qrntest::shellQuote(dir.path()) + " && ";

  ASSERT_EQ(0, qrntest::run(cd + "base64 /dev/urandom | head -c 4M > t.img").exitCode);
  // grep -b prints the byte offset of each match, and the offset divided by 512 is the sector in
  // which it starts. A match at byte 1023 runs on into sector 2 but counts for sector 1; matches
  // at 1000 and 1020 both give sector 1, which sort -u leaves once.
  std::string sectors = qrntest::run(cd + "grep -boa -F QRN t.img | awk -F: '{print int($1/512)}' | sort -u | wc -l").output;
  // grep -o returns matches that don't overlap. QRN can't overlap itself, so none is lost and the
  // count can be compared with that of 'M'.
  std::string all     = qrntest::run(cd + "grep -oa -F QRN t.img | wc -l").output;
  const struct { const char *options; std::string count; } rows[] = {{"*!", sectors}, {"*!M", all}};

  for (const auto &row : rows)
  {
    // The command text differs per row, so it is filled in below.
    qrne2e::Case c = {"hits", nullptr, 0, {}};
    std::string  cmd = std::string("im -R- t.img#find -o:") + row.options + " -a:'QRN'";
    // Only a pointer is stored: cmd has to stay unchanged until runCase has returned.
    c.commands       = cmd.c_str();
    qrntest::RunResult r = qrne2e::runCase(c, dir.path());
    char expect[64];

    // The newline in front anchors the number at the start of its line; without it an expected 16
    // would also be found in 116. stoul drops the line end that wc prints. The image has 4 MiB /
    // 512 = 8192 sectors, so the last one is 0x1fff.
    snprintf(expect, sizeof(expect), "\n%lu search-hits upto SN 0x1fff", std::stoul(row.count));

    EXPECT_NE(std::string::npos, qrne2e::plainText(r.output).find(expect)) << row.options << "\n" << r.output;
  }
}

// A forward search reads hundreds of sectors at once and scans them in one
// go: matches that cross a sector border near the ends of those reads
// still count for their first sector (and not with '%'), a match that
// crosses a border right before one inside a sector does not hide it, and
// a match that ends with the last sector of the image is found.
TEST(ToolCmdsE2e, FindAcrossTheBordersOfItsReads)
{
  // Each of the nine sectors in the loop gets NEEDLE at byte 509, three letters in it and three in
  // the next. The tenth needle lies inside sector 3072, right after the one that crosses from
  // 3071. The eleventh starts at byte 506 of sector 4095 and its six letters end with the last
  // byte of the image.
  const char *needles =
    "dd if=/dev/zero of=n.img bs=512 count=4096 2>/dev/null && "
    "for s in 0 510 511 512 1021 1022 1023 1532 3071; do printf NEEDLE | dd of=n.img bs=1 seek=$((512*s+509)) "
    "conv=notrunc 2>/dev/null; done && printf NEEDLE | dd of=n.img bs=1 seek=$((512*3072+16)) conv=notrunc "
    "2>/dev/null && printf NEEDLE | dd of=n.img bs=1 seek=$((512*4095+506)) conv=notrunc 2>/dev/null";
  // The first row expects all eleven start sectors, such as 510 = 0x1FE and 3071 = 0xBFF. With '%'
  // the nine that cross a border drop out and 0xC00 and 0xFFF remain. The third row starts at
  // 0x600 = 1536, just past the needle in 1532, so there are 1535 sectors without a match start
  // before 0xBFF.
  const qrne2e::Case cases[] = {
    {"spanning_hits", "im -R- n.img#find -o:*! -f:0 -a:'NEEDLE'#list -w", 0,
     {"11 search-hits upto SN 0xfff", "000000000000.0000   0000000001FE.0000   0000000001FF.0000   000000000200.0000",
      "0000000003FD.0000   0000000003FE.0000   0000000003FF.0000   0000000005FC.0000",
      "000000000BFF.0000   000000000C00.0000   000000000FFF.0000"}, {}, {}, nullptr, nullptr, nullptr, needles},
    {"single_sectors_keep_the_inner_ones", "im -R- n.img#find -o:*!% -f:0 -a:'NEEDLE'#list -w", 0,
     {"2 search-hits upto SN 0xfff", "000000000C00.0000   000000000FFF.0000"}, {"0000000001FF.0000"}, {}, nullptr,
     nullptr, nullptr, needles},
    {"first_hit_after_many_empty_reads", "im -R- n.img#find -f:0x600 -a:'NEEDLE'", 0,
     {"Matched in sector : 0x0BFF at position: 0x1FD", "Found next at LSN : 0x00000BFF"}, {}, {}, nullptr, nullptr,
     nullptr, needles},
  };
  for (const qrne2e::Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrne2e::checkCase(c);
  }
}

TEST(ToolCmdsE2e, ScanSpeedCslist)
{
  // The checksum is taken before the run, so sha256sum -c afterwards shows whether a scan changed
  // the data.
  const char *img4m = "dd if=/dev/zero of=s.img bs=1M count=4 2>/dev/null && sha256sum s.img > s.sum";
  // With a bad sector at each multiple of 2048, the 8192 sectors (0x2000) hold three: 0x800,
  // 0x1000 and 0x1800; the exit code of these rows is the number found. In the skipping row the
  // scan goes on at 3560, which is 488 more than a multiple of 512. Steps of 512 keep that
  // remainder, so no later start meets a bad sector. On the read-only store the scan has to end
  // with 219 before it prints its method.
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
    // The trace adds the row's name here too, so a failure can be matched to the table without
    // reading the output.
    SCOPED_TRACE(f.c.name);
    checkFileCase(f);
  }
}

// A wipe is judged by its limits as much as by its pattern: the bytes before and after the range
// are compared with orig.img, the copy made in the setup. Base64 text has no zero bytes, so no
// zeroed byte can pass as unchanged.
TEST(ToolCmdsE2e, Wipe)
{
  // Sectors 16 to 20 are bytes 8192 to 10751. cmp -l and tail count from 1, hence 8193, 10752 and
  // 10753. If nothing was written, awk gets no lines, f stays 0 and the check fails. Octal 303 is
  // the byte C3. The last secure pass writes random data, so that row can only ask for a
  // difference. The declined rows bring their own options and an "n" as input, since the question
  // has to be asked, and then want an image without any change.
  const FileCase cases[] = {
    {{"wipe_zeroes_only_the_range", "im -R- raw.img#wipe z 0x10 5,s -B", 0, {}, {}, {},
      nullptr, nullptr, nullptr, kText},
     "cmp -l orig.img raw.img | awk 'NR==1{f=$1} {l=$1} END{exit !(f>=8193 && l<=10752)}' && "
     "dd if=raw.img bs=512 skip=16 count=5 2>/dev/null | cmp -s - <(head -c 2560 /dev/zero) && "
     "cmp -s <(head -c 8192 orig.img) <(head -c 8192 raw.img) && "
     "cmp -s <(tail -c +10753 orig.img) <(tail -c +10753 raw.img)"},
    // the pattern in single quotes as the usage writes it: hex bytes
    {{"wipe_hex_pattern_argument", "im -R- raw.img#wipe 'c3c3' 0x10 2,s -B", 0,
      {"Wipe uses the repeated pattern with length 2:"}, {}, {}, nullptr, nullptr, nullptr, kText},
     "cmp -s <(head -c 8192 orig.img) <(head -c 8192 raw.img) && "
     "cmp -s <(tail -c +9217 orig.img) <(tail -c +9217 raw.img) && "
     "dd if=raw.img bs=512 skip=16 count=2 2>/dev/null | cmp -s - <(head -c 1024 /dev/zero | tr '\\0' '\\303')"},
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
    {{"format_not_supported", "im -R- raw.img#format", 252, {"format command not supported for filesystem",
      "Use 'fs fat' to select the FAT mode"}, {}, {},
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

// The list is built by one command and used by the next, so a row chains them with '#' in one run.
// A second listset adds to the list, while its -c option cuts it down.
TEST(ToolCmdsE2e, SectorList)
{
  // 100 entries from 0x100 end at 0x163. The sort row lists 16 to 215 and then 32 to 41 again; the
  // ten doubles go and 200 stay. The export check reads sectors 48, 49 and then 16, so the data
  // has to be in list order, not in sector order. A name ending in .l05 puts the data in .b05, a
  // name without an extension gives .lsn and .bin. For the import, sectors 48 and 49 of the copy
  // are zeroed first, so only data that was really written back makes it equal to orig.img.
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
    {{"undelete_without_handler", "im -R- raw.img#undelete", 252, {"UNDELETE not implemented for 'Mode="}, {}, {},
      nullptr, nullptr, nullptr, kText}, nullptr},
    // EXT saves files but has no deleted-file search: neither the search word
    // undelete builds nor the same word typed by the user reaches a program
    // of that name, since it is a command of other modes.
    {{"undelete_without_search", "im ext4.img#undelete", 252, {"UNDELETE not implemented for 'Mode=EXT4'"},
      {"executed by operating system"}, {}, nullptr, nullptr, nullptr, kFakeDelfind}, "test ! -e ran"},
    {{"typed_word_of_another_mode_stays_inside", "im -R- ext4.img#delfind", 252,
      {"'delfind' is not supported in mode EXT"}, {"executed by operating system"}, {},
      nullptr, nullptr, nullptr, kFakeDelfind}, "test ! -e ran"},
    {{"saveto_without_handler", "im -R- raw.img#saveto", 246, {}, {}, {}, nullptr, nullptr, nullptr, kText}, nullptr},
  };
  for (const FileCase &f : cases)
  {
    SCOPED_TRACE(f.c.name);
    checkFileCase(f);
  }
}
}

namespace
{
// A text-filled disk with two primaries, a gap between them, and an
// extended partition of two logicals; no partition holds a filesystem.
const char *kDisk =
  "base64 /dev/urandom | head -c 16M > d.img && "
  "printf 'label: dos\\nstart=2048, size=4096, type=83\\nstart=8192, size=4096, type=83\\n"
  "start=14336, size=16384, type=5\\nstart=16384, size=4096, type=83\\nstart=22528, size=4096, type=83\\n' | "
  "sfdisk -q d.img >/dev/null 2>&1 && cp d.img orig.img && "
  // the EBRs: the extended start, and from there its link entry's start
  "ebr2=$(( 14336 + $(od -An -tu4 -j $((14336*512 + 446 + 16 + 8)) -N4 d.img) )) && "
  "echo \"0 1\" > keep && echo \"14336 1\" >> keep && echo \"$ebr2 1\" >> keep && "
  "sfdisk -d d.img | sed -n 's/.*start= *\\([0-9]*\\), size= *\\([0-9]*\\), type=\\([0-9a-f]*\\).*/\\1 \\2 \\3/p' | "
  "awk '$3 != 5 {print $1, $2}' >> keep";

// Ranges of "start count" lines in the file keep are byte-identical.
const char *kKeepIdentical =
  "test $(wc -l < keep) -eq 7 && while read s n; do "
  "cmp -s <(dd if=orig.img bs=512 skip=$s count=$n 2>/dev/null) <(dd if=d.img bs=512 skip=$s count=$n 2>/dev/null) "
  "|| { echo \"changed: $s $n\"; exit 1; }; done < keep";

// In d.img partition 1 covers sectors 2048 to 6143 and partition 2 starts at 8192, which leaves a
// gap of 2048 sectors. One needle is put in sector 2148 (0x864), inside partition 1, the other in
// 6154 (0x180A), inside the gap, so a search limited to allocated or to free space must find
// exactly one of them.
TEST(ToolCmdsE2e, FdiskMode)
{
  // NEEDLE inside partition 1 and in the gap after it
  std::string needles = std::string(kDisk) +
    " && printf NEEDLE | dd of=d.img bs=1 seek=$((512*2148+7)) conv=notrunc 2>/dev/null"
    " && printf NEEDLE | dd of=d.img bs=1 seek=$((512*6154+7)) conv=notrunc 2>/dev/null";
  // two FAT primaries made in place, two logicals without a filesystem
  const char *fats =
    "truncate -s 16M b.img && "
    "printf 'label: dos\\nstart=2048, size=4096, type=1\\nstart=6144, size=4096, type=1\\n"
    "start=10240, size=20480, type=5\\nstart=12288, size=4096, type=83\\nstart=18432, size=4096, type=83\\n' | "
    "sfdisk -q b.img >/dev/null 2>&1 && "
    "mkfs.fat --offset 2048 b.img 2048 >/dev/null && mkfs.fat --offset 6144 b.img 2048 >/dev/null && cp b.img orig.img";
  // The gap is 2048 * 512 = 1048576 bytes and octal 245 is the byte A5. The keep file names seven
  // ranges that must not change: the partition table sector, the two EBRs and the four partitions.
  // Its line count is tested first, because a list that came out too short would let the loop pass
  // without comparing them. Kept as a string object since the table only holds its c_str().
  std::string wipeVerify =
    // the gap between partitions 1 and 2 is pattern now, the rest as it was
    "cmp -s <(dd if=d.img bs=512 skip=6144 count=2048 2>/dev/null) <(head -c 1048576 /dev/zero | tr '\\0' '\\245') && "
    "! cmp -s orig.img d.img && " + std::string(kKeepIdentical);
  // The five boot sectors are 0, the FAT starts 2048 and 6144, the extended start 10240 and the
  // second EBR at 16384 (0x4000); the logicals at 12288 and 18432 hold no filesystem and aren't
  // listed. The wipefree row is a test run: it reports 0xFD9 = 4057 of the partition's 4096
  // sectors as cleared, and the image must stay identical. In the last row the question is
  // answered with "y" and the read-only store still ends the command with 219, so the refusal
  // comes after the question.
  const FileCase cases[] = {
    {{"find_allocated_only", "attach -i:d.img#find -o:*] -a:'NEEDLE'#list -w", 0,
      {"1 search-hits upto SN 0x7fff", "   000000000864.0000"}, {"00000000180A"}, {}, nullptr, nullptr, nullptr,
      needles.c_str()}, nullptr},
    {{"find_free_only", "attach -i:d.img#find -o:*[ -a:'NEEDLE'#list -w", 0,
      {"1 search-hits upto SN 0x7fff", "   00000000180A.0000"}, {"000000000864"}, {}, nullptr, nullptr, nullptr,
      needles.c_str()}, nullptr},
    {{"bsfind_on_mib_boundaries", "attach -i:b.img#bsfind brel M#list -w", 0,
      {"Search sect types : 'brel' on MiB boundaries only (Win-7)", "SN list contains  : 5 entries",
       "000000000000.0000   000000000800.0000   000000001800.0000   000000002800.0000", "000000004000.0000"},
      {}, {}, nullptr, nullptr, nullptr, fats},
     // the EBR positions, the FAT starts and the link entry as sfdisk wrote them
     "sfdisk --json b.img | grep -q '\"start\": *2048' && sfdisk --json b.img | grep -q '\"start\": *6144' && "
     "test $(( 10240 + $(od -An -tu4 -j $((10240*512 + 446 + 16 + 8)) -N4 b.img) )) -eq 16384 && "
     "test \"$(od -An -tx1 -j $((2048*512+510)) -N2 b.img)\" = ' 55 aa' && "
     "test \"$(od -An -tx1 -j $((6144*512+510)) -N2 b.img)\" = ' 55 aa'"},
    {{"wipe_free_patterns_only_free_areas", "attach -i:d.img#wipe -f -h:'A5' -B", 0,
      {"Wipe method used  : REAL wipe freespace", "Cleared freespace : "}, {}, {}, nullptr, nullptr, nullptr, kDisk},
     wipeVerify.c_str()},
    // partition 2 holds FAT12, for which no module writes free space yet
    // FAT mode knows its free clusters: a test wipe over them, nothing written
    {{"wipefree_opens_the_partition", "attach -i:b.img#wipefree 2 -t", 0,
      {"Executing: part '2' -q", "Partition   size : 0x00001000", "Wipe method used  : TEST only freespace",
       "Cleared freespace : 0x00000FD9"},
      {"not supported"}, {}, nullptr, nullptr, nullptr, fats}, "cmp orig.img b.img"},
    {{"wipefree_without_object", "attach -i:d.img#wipefree", 0,
      {"There is no partition, volume or other filesystem object selected ..."}, {}, {}, nullptr, nullptr, nullptr,
      kDisk}, "cmp orig.img d.img"},
    {{"format_not_supported", "attach -i:d.img#format", 252, {"format command not supported for filesystem FDISK"}, {},
      {}, nullptr, nullptr, nullptr, kDisk}, nullptr},
    {{"wipel_on_read_only_store_after_the_question", "im raw.img -P-#listset 0x20 4#wipel ! -h:'DEADBEEF'", 219,
      {"Are you sure you want to wipe sectors from the Sectorlist"}, {"Finished wiping"}, {}, "-d- -w- -B- -Q", "y\n",
      nullptr, kText}, "cmp orig.img raw.img"},
  };
  for (const FileCase &f : cases)
  {
    // Names the row, which matters here because rows share the same disk setups and differ only in
    // their commands.
    SCOPED_TRACE(f.c.name);
    checkFileCase(f);
  }
}
}
