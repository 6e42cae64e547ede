// Object selection, store and geometry commands on images made by mkfs.fat
// and sfdisk: the area that base computes, what im opens and selects, the
// stores, the sector and cluster sizes, and partition selection refused
// while the disk model holds no disks.
#include "tests/command/image_cases.h"

namespace
{
using imgcase::Case;

// Runs a table of command lines through imgcase::checkCase, one test for each row. A row chains
// several commands with '#', so later ones work on the state that earlier ones left, and a closing
// say often prints a variable such as $_fsys or $_object to make that state visible. Rows with an
// empty image list cover commands that need no image, among them the refusals with an exit code
// other than 0.
class ObjCommandsE2e : public ::testing::TestWithParam<Case>
{
};

// The body is the same for the whole table; a new case needs only a new row in kCases.
TEST_P(ObjCommandsE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

// A FAT volume without a partition table, so im selects FAT16 mode for it. The command strings
// spell the file name out again, so a rename has to change both.
const char *kFat  = "cmd_fat16.img";
// The partitioned counterpart: opening it selects FDISK mode, and $_object reads 4 instead of a
// file system's name.
const char *kDisk = "cmd_disk.img";

// Bases are worked out in sectors. 1 MiB is 2048 sectors, below the boundary at 255 x 63 = 16065 =
// 0x3EC1, and -l adds a track of 63 to give 0x3F00. From 0 the base moves to 63 = 0x3F, while the
// end stays at 2048 - 1 = 0x7FF, so the area is shorter than the size asked for. Plain numbers are
// decimal although the message says HEX: 100 shows as 0x064. A refused form leaves the whole
// image, 0 to 0x7FFF, as the area, still with exit code 0.
const Case kCases[] = {
  // An image gets 255 heads and 63 sectors per track, so 1 MiB rounds up
  // to the first cylinder boundary.
  {"base_mib_rounds_up_to_a_cylinder", {kFat}, "im cmd_fat16.img#base -a:1", 0,
   {"Set base to specified absolute position", "Base : 0x03EC1 - "}},
  {"base_logical_adds_a_track", {kFat}, "im cmd_fat16.img#base -a:1 -l", 0,
   {"Base : 0x03F00 - "}},
  {"base_zero_moves_one_track", {kFat}, "im cmd_fat16.img#base -a:0", 0, {"Base : 0x03F - "}},
  {"base_zero_sectors_is_exact", {kFat}, "im cmd_fat16.img#base -a:0,s", 0, {"Base : 0x00 - "}},
  {"base_size_ends_the_area", {kFat}, "im cmd_fat16.img#base -a:0 -s:1", 0,
   {"Base : 0x03F - 0x07FF "}},     // one MiB less the track it moved on
  {"base_end_below_start_is_raised", {kFat}, "im cmd_fat16.img#base 100 50", 0,
   {"Set base to specified HEX / symbolic value", "Base : 0x064 - 0x064", "Size : 0x00000001"}},
  {"base_from_this", {kFat}, "im cmd_fat16.img#20#base . 30", 0,
   {"Set base to current sector 'this'", "Base : 0x014 - 0x01E"}},
  {"base_then_lsn_is_relative", {kFat}, "im cmd_fat16.img#base 4#lsn 0#say $_base", 0,
   {"Executing: lsn 0", "absolute sector 0x00000004", "4\n"}},
  {"base_size_needs_absolute", {kFat}, "im cmd_fat16.img#base -s:5", 0,
   {"* '-s' size only valid with '-a' absolute position", "Base : 0x00 - 0x07FFF"}},
  {"base_forms_exclude_each_other", {kFat}, "im cmd_fat16.img#base 20 -a:1", 0,
   {"if 'start-sn' is specified!", "Base : 0x00 - 0x07FFF"}},
  {"base_without_partition", {kFat}, "im cmd_fat16.img#base -p", 0,
   {"Set base to specified partition area", "* Need a PARTITION to be selected!",
    "Base : 0x00 - 0x07FFF"}},
  {"base_usage_changes_nothing", {kFat}, "im cmd_fat16.img#base -?", 0,
   {"BASE  -a:start-pos [-s:size] [-logical]", "Default is decimal MiB."}, {"Base : 0x"}},

  {"im_of_partitioned_disk_selects_fdisk", {kDisk}, "im cmd_disk.img#say $_fsys $_object", 0,
   {"Enabling FS /mode : FDISK", "FDISK 4\n"}},
  {"im_of_fat_volume_selects_fat", {kFat}, "im cmd_fat16.img#say $_fsys", 0, {"FAT16\n"}},
  {"im_is_read_only_by_default", {kFat}, "im cmd_fat16.img", 0,
   {"Store A : Set to ReadOnly mode."}},
  {"im_minus_r_minus_stays_writable", {kFat}, "im cmd_fat16.img -R-", 0, {},
   {"Set to ReadOnly mode."}},
  {"im_without_mode_selection_is_still_read_only", {kFat}, "im cmd_fat16.img -f-#say $_fsys", 0,
   {"Store A : Set to ReadOnly mode."}, {"FAT16\n"}},
  {"im_missing_file_gets_imz_extension", {}, "im nothere", 2,
   {"Image file 'nothere.imz' not found"}},
  {"im_existing_name_keeps_it", {kFat}, "im cmd_fat16.img -e:xyz#say $_drive", 0,
   {"cmd_fat16.img\n"}, {"cmd_fat16.img.xyz"}},
  {"im_folder_opens_no_file", {kFat}, "im sub/#say $_object", 252, {"Image selection needs the windowed desktop"},
   {"not found"}},

  {"sto_d_selects_the_system_store", {kFat}, "im cmd_fat16.img#sto d#say $_store", 0,
   {"0\n"}},
  {"sto_s_only_shows", {kFat}, "im cmd_fat16.img#sto s#say $_store", 0,
   {"Store S or 0 is reserved for Quarn internal use ...", "RAW= cmd_fat16.img", "1\n"}},
  {"sto_switch_reinitialises_the_mode", {kFat}, "im cmd_fat16.img#sto b#sto a", 0,
   {"Switch to store A : re-initialize mode (FS) ...", "RAW= cmd_fat16.img"}},
  {"sto_alone_lists_a_and_b", {}, "sto", 0,
   {"To select a store : 'sto   a|A|1  |  b|B|2   [-R | -R-]' (Read-Only)", "Store A", "Store B"}},

  {"geo_sets_the_logical_geometry", {kFat}, "im cmd_fat16.img#geo 100 16 63#say $_geohead", 0,
   {"L-Geo", "Cyl :      100 H: 16 S:63", "16\n"}},
  {"bps_takes_standard_sizes_only", {kFat}, "im cmd_fat16.img#bps 4096#bps 1000", 0,
   {"Bytes per sector  : 4096 = 0x1000", "Bytes per sector  : 512 = 0x200"}},
  {"scl_zero_becomes_one", {kFat}, "im cmd_fat16.img#scl 8#scl 0", 0,
   {"Clustersize       : 8 = 0x8", "Clustersize       : 1 = 0x1"}},

  {"close_resets_the_object", {kFat}, "im cmd_fat16.img#close#say $_object", 0,
   {"Current object closed, status values reset to 0 0 -- --none--", "0\n"}},
  {"eject_without_drive_prints_usage", {kFat}, "im cmd_fat16.img#close#eject", 0,
   {"EJECT a removable disk (like USB) using a driveletter", "Usage:  eject  [drive]"},
   {"ejected ..."}},
  {"part_zero_is_invalid", {}, "part 0", 231, {"Invalid partition specification: '0'"}},
  {"part_other_text_is_invalid", {}, "part %3", 231, {"Invalid partition specification: '%3'"}},
  {"part_option_clash", {}, "part 3 -f", 0, {"if a partition is specified!"}},
  {"part_without_disks_selects_nothing", {}, "part 3", 244, {}},
  {"fdisk_word_switches_to_fdisk_mode", {kFat},
   "im cmd_fat16.img#fdisk apmap#say $_fsys $_object", 0,
   {"#of MAC partitions: 0", "FDISK 4\n"}},
  {"fs_selects_the_named_mode", {kDisk}, "im cmd_disk.img#fs fat16#say $_fsys", 0,
   {"Enabling FS /mode : FDISK", "Executing: fs fat16", "FAT16\n"}},
  {"pt_goes_to_fdisk", {kFat}, "im cmd_fat16.img#pt 2", 232, {"QRN FDISK command : pt 2", "Partition '2' not found"}},
  {"disk_stays_inside_the_program", {}, "disk", 244, {}, {"executed by operating system"}},
  {"vol_builds_the_device_name", {}, "vol nosuchdev_x", 2,
   {"Attempt to open   : /dev/nosuchdev_x", "Error opening device or volume '/dev/nosuchdev_x'"}},
  // the shell gets df and its options as words, not one quoted word
  {"vol_runs_df_with_its_options", {}, "vol", 0, {"'df' info plus mounted", "Filesystem"}, {"not found"}},
};

// Takes the test's suffix from the row, as in Objects/ObjCommandsE2e.Runs/part_zero_is_invalid, so
// --gtest_filter can pick a single row. Two rows with the same name would make gtest stop before
// it runs a test.
INSTANTIATE_TEST_SUITE_P(Objects, ObjCommandsE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });
}
