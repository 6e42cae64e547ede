// The stores and the disk model on disks that once broke them: image sizes
// from the file, opens of things that are no medium, re-reads of the disks
// while records are in use, refused and impossible GPT writes, disk text
// with control characters, and the generic words not built yet.  Each case
// runs the program on copies of the faults/ fixture images.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/command/image_cases.h"
#include "tests/support/testutil.h"

namespace
{
struct FaultCase
{
  const char               *name;
  std::vector<const char *> images;            // from the faults/ fixtures
  const char               *commands;          // "@" stands for the working folder
  int                       exitCode;
  std::vector<const char *> expect;            // in this order, colour codes stripped
  std::vector<const char *> absent = {};
  const char               *setup = nullptr;   // shell, run in the folder first
  const char               *switches = nullptr;
  bool                      unchanged = false; // every image keeps its bytes and size
  const char               *after = nullptr;   // shell, run in the folder afterwards
  std::vector<const char *> afterExpect = {};
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
  *os << c.name;
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void checkFaultCase(const FaultCase &c)
{
  qrntest::TempDir         dir;
  std::vector<std::string> before;
  std::string              in = "cd " + qrntest::shellQuote(dir.path()) + " && ";

  for (const char *img : c.images)
  {
    std::string from = qrntest::fixtureDir() + "/faults/" + img;
    ASSERT_EQ(0, qrntest::run("cp --sparse=always " + qrntest::shellQuote(from) + " " +
                              qrntest::shellQuote(dir.file(img))).exitCode) << "fixture missing: " << from;
    before.push_back(imgcase::sha256(dir.file(img)) +
                     qrntest::run("stat -c %s " + qrntest::shellQuote(dir.file(img))).output);
  }
  if (c.setup != nullptr)
  {
    ASSERT_EQ(0, qrntest::run(in + c.setup).exitCode) << c.setup;
  }

  // a hang (a FIFO opened for reading) ends in the timeout's 124
  std::string commands = replaceAll(c.commands, "@", dir.path());
  qrntest::RunResult r = qrntest::run(in + "timeout 60 " + qrntest::shellQuote(qrne2e::program()) + " " +
                                      (c.switches ? c.switches : qrne2e::kDefaultSwitches) + " " +
                                      qrntest::shellQuote(commands));
  std::string text = qrne2e::plainText(r.output);

  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + text);
  EXPECT_EQ(c.exitCode, r.exitCode);
  imgcase::expectInOrder(text, c.expect, c.absent);
  // text from the disks never reaches the terminal raw, and nothing crashed
  for (const char *raw : {"\x1b[2J", "\x07", "\x01", "AddressSanitizer", "runtime error"})
    EXPECT_EQ(std::string::npos, r.output.find(raw)) << "raw in the output: " << qrntest::shellQuote(raw);
  if (c.unchanged)
  {
    for (size_t i = 0; i < c.images.size(); i++)
      EXPECT_EQ(before[i], imgcase::sha256(dir.file(c.images[i])) +
                qrntest::run("stat -c %s " + qrntest::shellQuote(dir.file(c.images[i]))).output)
        << c.images[i] << " changed";
  }
  if (c.after != nullptr)
  {
    std::string later = qrntest::run(in + c.after).output;

    SCOPED_TRACE(std::string("--- after ---\n") + later);
    imgcase::expectInOrder(later, c.afterExpect, {});
  }
}

class StoreFaultsE2e : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(StoreFaultsE2e, Runs)
{
  checkFaultCase(GetParam());
}

std::string caseName(const ::testing::TestParamInfo<FaultCase> &info)
{
  return info.param.name;
}

const char *kKeepGoing = "-d- -b -w- -B- -Q -E:i";

// An attached RAW image is as large as its file; geometry rounds up or a
// table points further, and neither makes sectors that are not there.
const FaultCase kSizes[] = {
  {"raw_image_sized_by_its_file", {"mbr64.img"}, "attach -i:mbr64.img#raw#sto#psn 0x1ffff", 0,
   {"Raw disk size is  : 0x00020000 =    64.0 MiB", "Store A : RAW ImgFile Idisk 1 FDISK  size:   64.0 MiB"},
   {"Raw disk size is  : 0x000234C9", "Msg:"}},
  {"sector_past_the_file_is_beyond_the_limit", {"mbr64.img"}, "attach -i:mbr64.img#psn 0x20000", 245,
   {"SN exceeds current limit"}, {"Unknown error"}},
  {"table_entry_past_the_end_keeps_the_size", {"entry_past_end.img"}, "attach -i:entry_past_end.img#raw", 0,
   {"Partition extends beyond end of disk (for S-Geo)", "Raw disk size is  : 0x00008000 =    16.0 MiB"},
   {"1824.0 GiB"}},
  {"free_area_ends_at_the_disk_end", {"entry_past_end.img"}, "attach -i:entry_past_end.img#query fmib", 16,
   {"FreeSpace Pri/Log", "16.0|", "fmib : 0x0010 =   16"}, {"1867"}},
  {"empty_image_browsed", {"empty.img"}, "im empty.img#psn 0", 245,
   {"SN exceeds current limit", "size:    0.0 KiB"}, {"Read error"}},
  {"empty_image_attached", {"empty.img"}, "attach -i:empty.img#psn 0", 245,
   {"SN exceeds current limit"}, {"Unknown error", "8192.0 EiB"}},
  {"regular_file_as_volume_sized_by_the_file", {"mbr64.img"}, "vol @/mbr64.img#sto", 0,
   {"size:   64.0 MiB"}, {"62.5 GiB"}},
};
INSTANTIATE_TEST_SUITE_P(Sizes, StoreFaultsE2e, ::testing::ValuesIn(kSizes), caseName);

// Whatever is no regular file or block device is refused at once, saying
// what it is; a FIFO never blocks the open.
const FaultCase kOpens[] = {
  {"im_folder", {}, "im adir", 15, {"Not an image file : 'adir' is a directory"}, {"not found", "Msg:"},
   "mkdir adir"},
  {"im_fifo", {}, "im afifo", 15, {"Not an image file : 'afifo' is not a regular file or block device"},
   {"not found", "Msg:"}, "mkfifo afifo"},
  {"im_socket", {}, "im asock", 15, {"Not an image file : 'asock' is not a regular file or block device"},
   {}, "python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('asock')\""},
  {"im_character_device", {}, "im /dev/zero", 15,
   {"Not an image file : '/dev/zero' is not a regular file or block device"}},
  {"attach_fifo", {}, "attach -i:afifo", 15, {"'afifo' is not a regular file or block device"}, {},
   "mkfifo afifo"},
  {"attach_character_device", {}, "attach -i:/dev/zero", 15,
   {"'/dev/zero' is not a regular file or block device"}, {"TiB"}},
  {"dev_folder", {}, "dev @/adir", 15, {"is a directory"}, {"62.5 GiB"}, "mkdir adir"},
  {"vol_fifo", {}, "vol @/afifo", 15, {"is not a regular file or block device"}, {}, "mkfifo afifo"},
  {"dev_character_device", {}, "dev /dev/zero", 15, {"Not a volume      : '/dev/zero' is not a regular file"}},
};
INSTANTIATE_TEST_SUITE_P(Opens, StoreFaultsE2e, ::testing::ValuesIn(kOpens), caseName);

// Re-reads of the disks free the records that the store, the listings and
// the open mode point into; under the address sanitizer a stale pointer
// would end the run.
const FaultCase kRereads[] = {
  {"one_sector_image_reread", {"one_sector.img"}, "attach -i:one_sector.img#part -xml#part -g", 0,
   {"Quarn XML overview ready."}},
  {"extended_at_end_reread", {"ext_at_end.img"}, "attach -i:ext_at_end.img#part 1#part -xml#part -r", 0,
   {"Quarn XML overview ready."}},
  {"extended_at_end_geometry_reread", {"ext_at_end.img"}, "attach -i:ext_at_end.img#part 1#part -xml#part -g", 0,
   {"Quarn XML overview ready."}},
  {"extended_at_end_freespace_reread", {"ext_at_end.img"}, "attach -i:ext_at_end.img#part 1#part -xml#part -F",
   0, {"Quarn XML overview ready."}},
  {"extended_at_end_map_reread", {"ext_at_end.img"}, "attach -i:ext_at_end.img#part 1#part -xml#map -r", 0,
   {"Quarn XML overview ready."}},
  {"extended_at_lba0_overview", {"ext_at_lba0.img"}, "attach -i:ext_at_lba0.img#part -xml", 0,
   {"Quarn XML overview ready."}},
};
INSTANTIATE_TEST_SUITE_P(Rereads, StoreFaultsE2e, ::testing::ValuesIn(kRereads), caseName);

// A refused table edit changes nothing, not even in memory; a GPT write
// that cannot place both copies writes neither.
const FaultCase kGptWrites[] = {
  {"refused_delete_is_not_written_by_a_later_edit", {"gpt4.img"},
   "attach -i:gpt4.img#sto a -R#delete 2#sto a -R-#settype 3 1 8302", 0,
   {"Executing: delete 2", "Object is Read-Only", "Executing: settype 3 1 8302", "GPT info written successfully"},
   {}, nullptr, kKeepGoing, false, "sgdisk -p gpt4.img",
   {" 8300  boot", " 8300  root", " 8302  home", " 8300  data"}},
  {"refused_delete_all_is_not_written_by_a_later_edit", {"gpt4.img"},
   "attach -i:gpt4.img#sto a -R#delete * 1#sto a -R-#settype 3 1 8302", 0,
   {"Executing: delete * 1", "Object is Read-Only", "GPT info written successfully"},
   {}, nullptr, kKeepGoing, false, "sgdisk -p gpt4.img",
   {" 8300  boot", " 8300  root", " 8302  home", " 8300  data"}},
  {"alternate_beyond_the_disk_writes_neither_copy", {"gpt_alt_far.img"},
   "attach -i:gpt_alt_far.img#settype 1 1 8302", 245, {"SN exceeds current limit"},
   {"GPT info written successfully"}, nullptr, nullptr, true},
  {"image_cut_below_the_table_is_not_grown", {"gpt_cut.img"}, "attach -i:gpt_cut.img#settype 1 1 8302", 245,
   {"SN exceeds current limit"}, {"GPT info written successfully"}, nullptr, nullptr, true},
};
INSTANTIATE_TEST_SUITE_P(GptWrites, StoreFaultsE2e, ::testing::ValuesIn(kGptWrites), caseName);

// Labels and names holding ESC [2J, BEL and 0x01 show those bytes as '.'
// on every display path (the raw bytes are checked for every case).
const FaultCase kDiskText[] = {
  {"fat_label_in_the_listing", {"fat_ctl.img"}, "attach -i:fat_ctl.img#part", 0, {"A.[2J..", "A.[2J.."}},
  {"fat_label_in_the_separated_list", {"fat_ctl.img"}, "attach -i:fat_ctl.img#part -s", 0, {",A.[2J..  "}},
  {"fat_label_of_one_partition", {"fat_ctl.img"}, "attach -i:fat_ctl.img#part 1", 0,
   {"Partition Label  : A.[2J.."}},
  {"fat_label_verbose", {"fat_ctl.img"}, "attach -i:fat_ctl.img#part -v", 0, {"A.[2J.."}},
  {"fat_label_in_the_map", {"fat_ctl.img"}, "attach -i:fat_ctl.img#map", 0, {"Executing: map"}},
  {"fat_label_in_the_query_list", {"fat_ctl.img"}, "attach -i:fat_ctl.img#query", 0, {"P 06 FAT1 A.[2J.."}},
  {"gpt_name_in_the_separated_list", {"gpt_ctl.img"}, "attach -i:gpt_ctl.img#part -s", 0, {",N.[2J..Z"}},
  {"gpt_name_in_the_query_list", {"gpt_ctl.img"}, "attach -i:gpt_ctl.img#query", 0, {"N.[2J..Z"}},
  {"gpt_name_of_one_partition", {"gpt_ctl.img"}, "attach -i:gpt_ctl.img#part 1", 0, {"N.[2J.."}},
  {"apm_name_in_the_listing", {"apm_ctl.img"}, "attach -i:apm_ctl.img#part#part -s#query", 0,
   {"M.[2J..", ",M.[2J..Z"}},
  {"gpt_name_in_the_overview_is_utf8", {"gpt_cafe.img"}, "attach -i:gpt_cafe.img#part -xml", 0,
   {"Quarn XML overview ready."}, {}, nullptr, nullptr, false,
   "grep -o 'gptpart=\"[^\"]*\"' qrndisks.rdf; xmllint --noout qrndisks.rdf && echo xml-well-formed",
   {"gptpart=\"café €\"", "xml-well-formed"}},
  // read from the alternate header, the guard is no partition beside them
  {"backup_only_gpt_guard_has_no_device_number", {"gpt_backup_only.img"}, "attach -i:gpt_backup_only.img", 0,
   {"|01 | 1|  |Linux Data", "|02 | 2|  |Linux Data"}, {"GPT-guard"}},
};
INSTANTIATE_TEST_SUITE_P(DiskText, StoreFaultsE2e, ::testing::ValuesIn(kDiskText), caseName);

// Words whose command is not built yet fail with 252 and say so; a script
// that checks results never takes them for work done.
const FaultCase kStandins[] = {
  {"start_shows_the_compact_about", {}, "raw", 0, {" Quarn Linux : 1.0", " OS   version : ", "Executing: raw"},
   {"Further notices", "Msg: 252"}, nullptr, "-d- -b -w- -Q"},
  {"disklist_switches_from_a_filesystem_mode", {"fat_ctl.img"}, "attach -i:fat_ctl.img#part 1#disklist", 0,
   {"The 'disklist' command switches to FDISK mode", " 1 = MBR disk"}, {"not found"}},
};
INSTANTIATE_TEST_SUITE_P(Standins, StoreFaultsE2e, ::testing::ValuesIn(kStandins), caseName);
}
