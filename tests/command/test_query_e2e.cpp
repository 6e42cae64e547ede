// The query command end to end, on images written by sfdisk and mkfs.fat
// and attached as disks: the value line, the result code a script sees
// (the exit code here: the value modulo 256), which values are cut to
// 0x7FFF and which are taken as they are, the usage text for an unknown
// item, and the query list for a bare query.  The query is the last
// command of a run, because its value is the run's result.
#include "tests/command/image_cases.h"

namespace
{
using imgcase::Case;

class QueryE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(QueryE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

const char *kMbr3  = "qm_mbr3.img";      // PIDs 1 FAT16, 2 Linux, 3 type 7; areas 1 to 4
const char *kTib   = "qm_tib.img";       // 1 TiB, one partition of 2,000,000,000 sectors
const char *kSmall = "qm_small.img";     // 1 primary, 2 logicals
#define ATTACH_MBR3  "attach -o- -i:qm_mbr3.img#"
#define ATTACH_TIB   "attach -o- -i:qm_tib.img#"
#define ATTACH_SMALL "attach -o- -i:qm_small.img#"

const Case kCases[] = {
  // Counts and validity
  {"parts_counts_three", {kMbr3}, ATTACH_MBR3 "query parts", 3, {"Value       parts : 0x0003 =    3\n"}},
  {"item_is_its_first_letters_any_case", {kMbr3}, ATTACH_MBR3 "query PArtitions", 3,
   {"Value  PArtitions : 0x0003 =    3\n"}},
  {"pv_beyond_the_last_pid_is_invalid", {kMbr3}, ATTACH_MBR3 "query pv 4", 1,
   {"Value          pv : 0x0001 =    1  on partition 3, disknumber: 1\n"}},
  {"pv_of_the_last_pid_is_valid", {kMbr3}, ATTACH_MBR3 "query pv 3", 0, {"pv : 0x0000 =    0"}},
  {"disks_counts_attached_images", {kMbr3, kSmall}, ATTACH_MBR3 ATTACH_SMALL "query disks", 2,
   {"Value       disks : 0x0002 =    2\n"}},
  {"dv_of_a_missing_disk", {kMbr3}, ATTACH_MBR3 "query dv 2", 1, {"dv : 0x0001 =    1  on disk 2"}},
  {"nothing_attached_has_no_partitions", {}, "query parts", 0, {"parts : 0x0000 =    0\n"}},
  {"nothing_attached_pv_is_invalid", {}, "query pv 1", 1, {"pv : 0x0001 =    1"}},

  // Sizes: MiB and KiB are cut to 0x7FFF, GiB are taken as they are
  {"dmib_of_a_tib_is_cut", {kTib}, ATTACH_TIB "query dmib 1", 0xFF,
   {"Value        dmib : 0x7fff = 32767  on disk 1\n"}},
  {"dgib_of_a_tib_is_not_cut", {kTib}, ATTACH_TIB "query dgib 1", 255,     // 1024: a low byte of 0 must not read as success
   {"Value        dgib : 0x0400 = 1024  on disk 1\n"}},
  {"pmib_of_a_large_partition_is_cut", {kTib}, ATTACH_TIB "query pmib 1", 0xFF, {"pmib : 0x7fff = 32767"}},
  {"pgib_of_a_large_partition", {kTib}, ATTACH_TIB "query pgib 1", 953 % 256, {"pgib : 0x03b9 =  953"}},
  {"pkib_of_a_large_partition_is_cut", {kTib}, ATTACH_TIB "query pkib 1", 0xFF, {"pkib : 0x7fff = 32767"}},
  {"pkib_of_a_20_mib_partition", {kMbr3}, ATTACH_MBR3 "query pkib 2", 255, {"pkib : 0x5000 = 20480"}},
  {"pmib_of_a_20_mib_partition", {kMbr3}, ATTACH_MBR3 "query pmib 2", 20,
   {"pmib : 0x0014 =   20  on partition 2, disknumber: 1"}},
  {"fmib_of_the_trailing_area", {kMbr3}, ATTACH_MBR3 "query fmib 4", 16,
   {"fmib : 0x0010 =   16  on freespace area 4, disknumber: 1"}},

  // Letters, flags and type bytes
  {"ptype_is_the_type_byte", {kMbr3}, ATTACH_MBR3 "query ptype 1", 6, {"ptype : 0x0006 =    6"}},
  {"pinfo_is_the_filesystem_letter", {kMbr3}, ATTACH_MBR3 "query pinfo 1", 'F', {"pinfo : 0x0046 =   70"}},
  {"dstyle_is_the_partitioning_letter", {kMbr3}, ATTACH_MBR3 "query dstyle 1", 'M', {"dstyle : 0x004d =   77"}},
  {"dy_of_a_whole_disk_filesystem", {"qm_fso.img"}, "attach -o- -i:qm_fso.img#query dy 1", 1,
   {"dy : 0x0001 =    1  on disk 1"}},
  {"dy_of_a_partitioned_disk", {kMbr3}, ATTACH_MBR3 "query dy 1", 0, {"dy : 0x0000 =    0"}},
  {"pprim_of_a_logical", {kSmall}, ATTACH_SMALL "query pprim 3", 0, {"pprim : 0x0000 =    0"}},
  {"dlog_counts_logicals", {kSmall}, ATTACH_SMALL "query dlog 1", 2, {"dlog : 0x0002 =    2  on disk 1"}},
  {"pfirst_is_a_cylinder", {kMbr3}, ATTACH_MBR3 "query pfirst 3", 64, {"pfirst : 0x0040 =   64"}},

  // Freespace areas by FID, and beyond the PIDs the last area of a disk
  {"fid_above_the_pids_is_the_last_area", {kMbr3}, ATTACH_MBR3 "query fid 9", 4,
   {"fid : 0x0004 =    4  on freespace area 4, disknumber: 1"}},
  {"fid_after_the_last_pid_of_disk_two", {kMbr3, kSmall}, ATTACH_MBR3 ATTACH_SMALL "query fid 9", 8,
   {"fid : 0x0008 =    8  on freespace area 8, disknumber: 2"}},
  {"ftype_is_the_kind_code", {kMbr3}, ATTACH_MBR3 "query ftype 4", 0xF3, {"ftype : 0x00f3 =  243"}},
  {"fprim_where_a_primary_fits", {kMbr3}, ATTACH_MBR3 "query fprim 4", 1, {"fprim : 0x0001 =    1"}},
  {"missing_area_is_invalid", {}, "query fvalid 2", 1,
   {"There is no freespace area with id 02\n", "fvalid : 0x0001 =    1  on freespace area 2"}},
  {"fvalid_of_an_area", {kMbr3}, ATTACH_MBR3 "query fvalid 30", 0, {"fvalid : 0x0000 =    0  on freespace area 4"}},
  {"missing_area_fmib_is_zero", {}, "query fmib 2", 0,
   {"There is no freespace area with id 02\n", "fmib : 0x0000 =    0"}},

  // Items a mode answers
  {"p0_is_only_for_ntfs", {kMbr3}, ATTACH_MBR3 "query p0 1", 0,
   {"Query P0 only supported on NTFS!\n", "p0 : 0x0000 =    0"}},
  {"pbootini_is_only_for_fat_and_ntfs", {kMbr3}, ATTACH_MBR3 "query pbtini 2", 0,
   {"Query PB only supported on primary FAT/NTFS!\n"}},
  {"x_is_the_free_size_item", {kMbr3}, ATTACH_MBR3 "query xgib 2", 0, {"xgib : 0x0000 =    0  on partition 2"},
   {"Usage: QUERY"}},

  // The program itself
  {"version_major", {}, "query version", 1, {"version : 0x0001 =    1\n"}},
  {"version_minor", {}, "query vminor", 0, {"vminor : 0x0000 =    0\n"}},

  // Unknown items and the bare command
  {"unknown_item_shows_the_usage", {kMbr3}, ATTACH_MBR3 "query zz", 0xFE,
   {"Usage: QUERY info-specifier [disk | freespace-id | partition-id | driveletter]\n",
    " Bmgr   = LVM On-BMGR-menu flag (PID/letter)   Inst    = LVM Installable flag\n"},
   {"Value"}},
  {"question_mark_shows_the_usage", {}, "query -?", 0, {"Usage: QUERY"}, {"Value"}},
  {"bare_query_lists_the_partitions", {kMbr3}, ATTACH_MBR3 "query", 0,
   {"Executing: query\n", " Id D A Dr Type Form"}, {"Usage: QUERY", "Value"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, QueryE2e, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
}
