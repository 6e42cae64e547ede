// The FAT command set through the program, on images mkfs.fat, mtools and
// sfdisk make at test time: fsck.fat -n judges every write, mtools show
// that the tree and contents survive, and a refused or declined command
// leaves the image's hash as it was.
#include "tests/command/image_cases.h"
#include "tests/fs/fsimage.h"

#include <cstdio>
#include <regex>

namespace
{
using fsimg::shellQuote;

// One row of the table, filled by position, so the order of the fields is part of every row in
// `kCases`. A new field belongs at the end with a default value; put anywhere else, it shifts the
// values behind it in every row. The strings are literals and stay valid for the whole run, so
// copies of a row may share the pointers.
struct WriteCase
{
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, or GoogleTest rejects it.
  const char               *name;
  // Runs in bash behind `kHelpers`, so it may call `fat1` or `fatbytes` on the image it has just
  // made. The steps are chained with && because only the final exit status is looked at, and v.img
  // has to exist at the end: its hash is taken right afterwards.
  const char               *make;      // shell run in the scratch folder
  // One string holds the whole session, with # between the commands: "im -R- v.img#fs fat#format
  // -B" opens the image, sets the filesystem mode and then formats. Relative names such as f.sim
  // or out refer to the scratch folder, where `check` looks for them.
  const char               *commands;
  // A value other than 0 does not have to mean that nothing was done. `dirty 7` ends with 7 after
  // writing that status, and the fat2os row ends with 250 although partitions 1 and 3 were changed
  // and only 2 was skipped. The declined rows expect 250 and the read-only rows 219.
  int                       exitCode;
  // Texts from several commands go in the order the commands run, so a text that is printed twice
  // can be pinned to the later place by what is listed before it. An empty list leaves the proof
  // to the exit code, the hash and `check`.
  std::vector<const char *> expect;    // in this order
  // Mostly the closing or success line of a command that should have stopped, such as "bytes
  // available on disk" after a declined FORMAT. This catches a command that returns the right code
  // but went on regardless.
  std::vector<const char *> absent;
  // Offsets here are worked out from what fsck.fat reports, not fixed. For `fatset 40 -size:5000`,
  // 5000 bytes in clusters of 2048 need 3 clusters, 0x40 to 0x42. A FAT16 entry takes 2 bytes, so
  // cluster 0x40 lies at fat1 + 128, and the six bytes there read 4100 4200 ffff: next 0x41, next
  // 0x42, end of chain. The second copy is the same distance further on as one FAT is long.
  const char               *check;     // shell that must succeed afterwards, or nullptr
  // False leaves the hash uncompared; it does not demand a change. A row for a command that writes
  // therefore needs a `check` that proves the write took place.
  bool                      same;      // v.img (or disk.img) keeps its hash
  // These last two have defaults, so most rows can stop after `same`. A row that sets `input` has
  // to give `switches` as well, since the values go by position.
  const char               *switches = nullptr;
  // The answer to a confirmation prompt, with its newline: "n\n" declines, "y\n" accepts.
  const char               *input    = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// `WriteCase`. Without it a failing case would be shown as a dump of the struct's raw bytes,
// pointers included, instead of its name.
void PrintTo(const WriteCase &c, std::ostream *os)
{
  *os << c.name;
}

// Shell helpers of the checks: clean [img], fsv [img] (fsck.fat -n -v),
// hexat img offset count, and the FAT layout fsck.fat reports.
const char kHelpers[] =
  "clean() { fsck.fat -n \"${1:-v.img}\" >/dev/null 2>&1; }; "
  "fsv() { fsck.fat -n -v \"${1:-v.img}\" 2>&1; }; "
  "hexat() { od -An -t x1 -j \"$2\" -N \"$3\" \"$1\" | tr -d ' \\n'; }; "
  "fat1() { fsv \"$@\" | sed -n 's/^First FAT starts at byte \\([0-9]*\\).*/\\1/p'; }; "
  "fatbytes() { fsv \"$@\" | sed -n 's/^ *\\([0-9]*\\) bytes per FAT.*/\\1/p'; }; "
  "datastart() { fsv \"$@\" | sed -n 's/^Data area starts at byte \\([0-9]*\\).*/\\1/p'; }; "
  "clusters() { fsv \"$@\" | sed -n 's/^ *\\([0-9]*\\) data clusters.*/\\1/p'; }; "
  // fsck.fat -n finds nothing but a boot-sector label missing in the root
  "onlylabel() { fsck.fat -n \"${1:-v.img}\" > fsck.txt 2>&1; grep -q \"^Label in boot sector is 'QRN.*', but there is "
  "no volume label in root directory.$\" fsck.txt && [ $(grep -cvE '^(fsck.fat|Label in boot|  Auto-removing|$|Leaving|"
  "v.img:)' fsck.txt) -eq 0 ]; }; ";

// A tree with a file in a second-level directory and a 70,000-byte file,
// its listing and a copy of the image to compare with.
#define POPULATE                                                                                                    \
  " >/dev/null && mmd -i v.img ::/d1 ::/d1/d2 && printf 'hello\\n' > a.txt && mcopy -i v.img a.txt ::/d1/d2/"     \
  " && head -c 70000 /dev/urandom > b.bin && mcopy -i v.img b.bin ::/d1/ && mdir -/ -b -i v.img ::/ > tree.txt"   \
  " && cp --sparse=always v.img orig.img"
// Starts with &&, so a command must stand before it; a row with no other check writes "true"
// CONTENTS. It reads tree.txt and b.bin, which POPULATE leaves in the scratch folder, so it only
// works in rows whose `make` uses POPULATE. Comparing the listing catches lost, renamed and
// reordered entries, while the 70,000 random bytes show a broken or misplaced cluster chain. The
// -n lets mcopy overwrite b.out without asking.
#define CONTENTS                                                                                                    \
  " && mdir -/ -b -i v.img ::/ | cmp - tree.txt && mtype -i v.img ::/d1/d2/a.txt | grep -qx hello"                \
  " && mcopy -n -i v.img ::/d1/b.bin b.out && cmp b.out b.bin"
// conv=notrunc is essential: without it dd would cut the image off behind the sector it writes.
// The number is pasted into the shell text as seek, so ZERO(6) clears bytes 3072 to 3583, the
// spare boot sector of a FAT32 made by mkfs.fat. The checks read that spare with tail -c +3073,
// because tail counts bytes from 1. It begins with &&, so it follows the command that creates
// v.img.
#define ZERO(lsn) " && dd if=/dev/zero of=v.img bs=512 seek=" #lsn " count=1 conv=notrunc status=none"

// Used by the rows that supply `input`, and those rows leave -B off the command too. With "n" the
// prompt must show and the image stay as it was. With "y" the command must refuse before it asks:
// if a prompt did come up, it would be accepted and the changed hash would fail the case.
const char kNoBatch[] = "-d- -w- -B- -Q";

// Some byte offsets in the checks follow the on-disk format. FSInfo is sector 1, so byte 1000 (512
// + 488) is its free-cluster count and 1004 (512 + 492) its next-free hint. For `dirty s`, fat1 +
// 3 is the high byte of FAT16 entry 1, where bf means that bit 14 is cleared. A FAT32 label at
// byte 71 has its twin in the spare at 3072 + 71 = 3143. Rows that refuse or only print set
// `same`, most often with no `check`.
const WriteCase kCases[] =
{
  // Help, usage and the words that are not FAT's.
  {"help_lists_the_set", "mkfs.fat -C -F 16 v.img 32768 >/dev/null", "im -R- v.img#?", 0,
   {"Active filesystem : FAT, specific commands are:", " FATSELECT [fat] = ", " SUBFIND  [opts] = "}, {}, nullptr, true},
  {"usages_for_dash_question", "mkfs.fat -C -F 16 v.img 32768 >/dev/null",
   "im -R- v.img#bootini -?#fatselect -?#fatshow -?#firstfree -?#fixboot -?#format -?#bsclear -?#filefind -?"
   "#delfind -?#fatset#fatsim#fatwrim#setroot", 0,
   {"Display and optionally fix the partition-index", "Select to use First or Second FAT area",
    "Show contents of (part of) the FAT area", "Find first free cluster", "Fix the bootsector for a FAT16 or FAT32",
    "Format current object with the FAT filesystem", "Reset bad-sector administration in both FAT areas",
    "Find normal files, directory entries", "Find deleted files, directory entries",
    "Set FAT-allocation chain for specified cluster/size", "Save all sectors for the FAT table to a file",
    "Restore all sectors for the FAT table from a file", "SETROOT is only useful on FAT32 filesystems!"},
   {}, nullptr, true},

  // FORMAT
  {"format_fat16_64mib", "truncate -s 64M v.img", "im -R- v.img#fs fat#format -f:16 -v:TESTVOL -B", 0,
   // the line starts clean: its size text is appended to a cleared buffer
   {"\nFormat FAT object : 64.0 MiB as FAT16, clustersize 2048   Label:TESTVOL", "bytes available on disk",
    "bytes in each allocation unit.", "available allocation units on disk"}, {},
   "clean && fsv | grep -q '2 FATs, 16 bit entries' && [ \"$(fatlabel v.img)\" = TESTVOL ] && printf 'x1\\n' > f.txt"
   " && mcopy -i v.img f.txt ::/ && mtype -i v.img ::/f.txt | grep -qx x1 && clean", false},
  {"format_floppy_fat12", "truncate -s 1474560 v.img", "im -R- v.img#fs fat#format -B", 0,
   {"as FAT12, clustersize 512"}, {},
   "clean && fsv | grep -q 'Media byte 0xf0' && fsv | grep -q 'First FAT starts at byte 512 (sector 1)'"
   " && fsv | grep -q '(= 9 sectors)' && fsv | grep -q 'Root directory starts at byte 9728 (sector 19)'"
   " && fsv | grep -q 'Data area starts at byte 16896 (sector 33)' && [ $(hexat v.img 512 3) = f0ffff ]", false},
  {"format_fat32_300mib", "truncate -s 300M v.img", "im -R- v.img#fs fat#format -f:32 -B", 0, {"as FAT32"}, {},
   "clean && fsv | grep -q '32 bit entries' && cmp <(head -c 1536 v.img) <(tail -c +3073 v.img | head -c 1536)"
   " && [ $(od -An -t u4 -j 1000 -N 4 v.img) -eq $(( $(clusters) - 1 )) ]"
   " && [ $(hexat v.img $(fat1) 12) = f8ffff0ffffffffff8ffff0f ]", false},
  {"format_300mib_defaults_to_fat16", "truncate -s 300M v.img", "im -R- v.img#fs fat#format -B", 0, {"as FAT16"},
   {}, "clean && fsv | grep -q '16 bit entries'", false},
  {"format_4096_byte_sectors_fat12", "truncate -s 64M v.img", "im -R- v.img#bps 4096#fs fat#format -B", 0,
   {"as FAT12"}, {},
   "clean && fsv | grep -q '4096 bytes per logical sector' && fsv | grep -q '12 bit entries' && [ $(clusters) -lt 4085 ]"
   " && [ $(stat -c %s v.img) -eq 67108864 ]", false},
  {"format_test_only_writes_nothing", "truncate -s 64M v.img", "im -R- v.img#fs fat#format -f:16 -V -t -B", 0,
   {"RAW cluster count : 0x", "Sectors per FAT   : 0x00000080   Fat1 at :0x00000001   Fat2 at :0x00000081",
    "Root directory at : 0x00000101   size : 0x0020", "Size to be zeroed : 0x00000121   sectorsize: 512"},
   {"bytes available on disk"}, nullptr, true},
  {"format_long_clears_the_data_area", "head -c 4M /dev/zero | tr '\\0' '\\377' > v.img",
   "im -R- v.img#fs fat#format -l -B", 0, {"as FAT12"}, {},
   "clean && d=$(datastart) && [ $(tail -c +$((d + 1)) v.img | head -c $((4194304 - d - 512)) | tr -d '\\000' | wc -c)"
   " -eq 0 ]", false},
  {"format_partition_sets_type", "truncate -s 100M v.img && printf 'label: dos\\nstart=2048, size=131072, type=83\\n'"
   " | sfdisk -q v.img", "attach -i:v.img#part 1#fs fat#format -f:16 -B", 0, {"Type for part  ID :"}, {},
   "dd if=v.img bs=512 skip=2048 count=131072 status=none > p.img && clean p.img && fsv p.img | grep -q ' 2048 hidden"
   " sectors' && sfdisk -d v.img | grep -q 'type=6'", false},
  // the listing after it shows the new volume, not the FAT32 that was there
  {"format_fat32_partition_as_fat16", "truncate -s 300M v.img && printf 'start=2048, size=204800, type=c\\n' | "
   "sfdisk -q v.img && mkfs.fat -F32 -s 1 -n OLDLABEL --offset 2048 v.img 102400 >/dev/null 2>&1",
   "attach -i:v.img#part 1#format -f:16 -B", 0,
   {"as FAT16, clustersize 2048", "Type for part  ID : 01 changed from 0c to 06", "Executing: part . -a-",
    "Bootrec-OEM-name: Quar", " Partition Label  : QRN", " Brec ClusterSize : 0x00000004 =     2.0 KiB in 4 sector(s)"},
   {"Msg: 208", "clipped"},
   "dd if=v.img bs=512 skip=2048 count=204800 status=none > p.img && clean p.img && fsv p.img | grep -q "
   "'16 bit entries'", false},
  {"format_declined", "truncate -s 64M v.img", "im -R- v.img#fs fat#format -f:16", 250,
   {"Proceed with FORMAT ? [Y/N] : "}, {"bytes available on disk"}, nullptr, true, kNoBatch, "n\n"},
  {"format_read_only", "truncate -s 64M v.img", "im v.img#fs fat#format -f:16 -B", 219,
   {"Formatting not possible, object is not writable ..."}, {"bytes available on disk"}, nullptr, true},
  {"format_fat32_reserved_area_too_small", "truncate -s 300M v.img", "im -R- v.img#fs fat#format -f:32 -a:1", 231,
   {"FAT32 needs at least 9 reserved sectors before the first FAT, not 1"}, {"Proceed with FORMAT"}, nullptr, true,
   kNoBatch, "y\n"},
  {"format_fat16_too_few_clusters_small", "truncate -s 2M v.img", "im -R- v.img#fs fat#format -f:16", 231,
   {"FAT16 with "}, {"Proceed with FORMAT"}, nullptr, true, kNoBatch, "y\n"},
  {"format_fat16_too_few_clusters_large", "truncate -s 64M v.img", "im -R- v.img#fs fat#format -f:16 -c:64", 231,
   {"FAT16 with "}, {"Proceed with FORMAT"}, nullptr, true, kNoBatch, "y\n"},

  // FIXBOOT
  {"fixboot_rebuilds_a_zeroed_fat16", "mkfs.fat -C -F 16 v.img 65536" POPULATE ZERO(0),
   "im -R- v.img#fs fat#fixboot M -B", 0, {"The following new FAT bootsector has been prepared:",
   "FAT boot record successfully updated"}, {},
   "onlylabel" CONTENTS, false},
  // a zeroed FAT12/16 boot sector: the cluster size comes from the FATs found, not the sector count
  {"fixboot_zeroed_fat12_forced", "mkfs.fat -C -F 12 -s 4 v.img 8192" POPULATE ZERO(0),
   "im -R- v.img#fs fat12#fixboot M -B", 0, {"FAT entry size of : 12  Bits   (FAT12) will be forced.",
   "4 sectors per cluster for FAT12", "Size of FAT entry : 12  Bits", "FAT boot record successfully updated"}, {},
   "onlylabel" CONTENTS, false},
  {"fixboot_zeroed_fat12_found", "mkfs.fat -C -F 12 -s 4 v.img 8192" POPULATE ZERO(0),
   "im -R- v.img#fs fat#fixboot M -B", 0, {"4 sectors per cluster for FAT12", "FAT boot record successfully updated"},
   {}, "onlylabel" CONTENTS, false},
  {"fixboot_zeroed_fat16_8k_clusters", "mkfs.fat -C -F 16 -s 16 v.img 131072" POPULATE ZERO(0),
   "im -R- v.img#fs fat#fixboot M -B", 0, {"16 sectors per cluster for FAT16"}, {}, "onlylabel" CONTENTS, false},
  {"fixboot_zeroed_no_geometry_fits", "mkfs.fat -C -F 12 -s 4 v.img 8192" POPULATE ZERO(0),
   "im -R- v.img#fs fat16#fixboot M -B", 252, {"No cluster size fits the FATs found", "No FAT16 geometry fits"},
   {"successfully updated"}, nullptr, true},
  {"fixboot_keeps_512_root_entries", "mkfs.fat -C -F 12 v.img 8192" POPULATE, "im -R- v.img#fixboot M -B", 0, {}, {},
   "fsv | grep -q '512 root directory entries' && onlylabel" CONTENTS, false},
  {"fixboot_keeps_1024_root_entries", "mkfs.fat -C -F 16 -r 1024 v.img 65536" POPULATE, "im -R- v.img#fixboot M -B",
   0, {}, {}, "fsv | grep -q '1024 root directory entries' && onlylabel" CONTENTS, false},
  {"fixboot_keeps_one_fat", "mkfs.fat -C -F 16 -f 1 v.img 65536" POPULATE, "im -R- v.img#fixboot O -B", 0, {}, {},
   "fsv | grep -q '1 FATs, 16 bit entries' && [ $(hexat v.img 0 3) = eb4490 ] && onlylabel" CONTENTS, false},
  {"fixboot_x_on_fat16_builds_msdos", "mkfs.fat -C -F 16 v.img 65536" POPULATE, "im -R- v.img#fixboot x -B", 0,
   {}, {}, "[ \"$(dd if=v.img bs=1 skip=486 count=22 status=none)\" = 'IO      SYSMSDOS   SYS' ]"
   " && [ $(hexat v.img 0 3) = eb3c90 ] && [ \"$(dd if=v.img bs=1 skip=3 count=8 status=none)\" = Quar15.x ]",
   false},
  {"fixboot_any_letter_on_fat32_builds_win98", "mkfs.fat -C -F 32 v.img 614400" POPULATE,
   "im -R- v.img#fixboot O -B", 0, {}, {},
   "[ $(hexat v.img 0 3) = eb5890 ] && [ $(hexat v.img 90 3) = fa33c0 ] && [ $(hexat v.img 44 4) = 02000000 ]"
   CONTENTS, false},
  {"fixboot_fat32_from_spare", "mkfs.fat -C -F 32 v.img 614400" POPULATE ZERO(0), "im -R- v.img#fs fat32#fixboot -B",
   0, {"FAT32 boot record updated from spare ..."}, {},
   "clean && cmp <(head -c 512 v.img) <(tail -c +3073 v.img | head -c 512)" CONTENTS, false},
  {"fixboot_2_copies_two_sectors", "mkfs.fat -C -F 32 v.img 614400" POPULATE ZERO(0) ZERO(1),
   "im -R- v.img#fs fat32#fixboot 2 -B", 0, {"FAT32 boot record updated from spare ..."}, {},
   "cmp <(head -c 1024 v.img) <(tail -c +3073 v.img | head -c 1024)" CONTENTS, false},
  // a zeroed record's sector count is the object's: mkfs.fat is given one
  // it keeps whole (1,228,752 sectors), so the FSInfo free count still holds
  {"fixboot_9_from_guesses", "mkfs.fat -C -F 32 v.img 614376" POPULATE ZERO(0) ZERO(6),
   "im -R- v.img#fs fat32#fixboot 9 -B", 0, {"FAT boot record successfully updated"}, {},
   "onlylabel && cmp <(head -c 512 v.img) <(tail -c +3073 v.img | head -c 512)" CONTENTS, false},
  {"fixboot_declined", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#fixboot M", 250,
   {"Do you want to replace the current filesystem bootsector (sector 0)"}, {"successfully updated"}, nullptr, true,
   kNoBatch, "n\n"},
  {"fixboot_read_only", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im v.img#fixboot M -B", 219, {},
   {"successfully updated"}, nullptr, true},

  // FAT2OS in FDISK mode: FAT16, a type 07 partition holding FAT, FAT32
  {"fat2os_per_partition_type", "truncate -s 200M v.img && printf 'label: dos\\nstart=2048, size=65536, type=6\\n"
   "start=67584, size=65536, type=7\\nstart=133120, size=266240, type=c\\n' | sfdisk -q v.img"
   " && mkfs.fat -F 16 --offset 2048 v.img 32768 >/dev/null && mkfs.fat -F 16 --offset 67584 v.img 32768 >/dev/null"
   " && mkfs.fat -F 32 --offset 133120 v.img 133120 >/dev/null 2>&1 && dd if=v.img bs=512 skip=2048 count=1 "
   "status=none > p1.bin && dd if=v.img bs=512 skip=67584 count=1 status=none > p2.bin",
   "attach -i:v.img#fat2os 1 1 MSDOS#fat2os 3 1 MSDOS#fat2os 2 1 MSDOS", 250,
   {"Partition  1 changed", "to boot MSDOS", "Partition  3 changed",
    "to boot Win-98 (FAT32)", "Skipped part  2, no FAT type"}, {},
   "dd if=v.img bs=512 skip=2048 count=65536 status=none > p1.img && clean p1.img && cmp <(head -c 62 p1.img | tail -c"
   " 51) <(head -c 62 p1.bin | tail -c 51) && [ \"$(dd if=p1.img bs=1 skip=486 count=22 status=none)\" ="
   " 'IO      SYSMSDOS   SYS' ] && cmp p2.bin <(tail -c +$((67584 * 512 + 1)) v.img | head -c 512)"
   " && dd if=v.img bs=512 skip=133120 count=266240 status=none > p3.img && clean p3.img"
   " && [ $(hexat p3.img 0 3) = eb5890 ] && [ $(hexat p3.img 90 2) = fa33 ]", false},

  // DIRTY
  {"dirty_d_then_fsck_sees_it", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#dirty d", 0,
   {"FAT DIRTY status  : 0x01 = DIRTY, surface-SCAN/CHKDSK required (MS)"}, {},
   "fsck.fat -n v.img | grep -q 'Dirty bit is set. Fs was not properly unmounted and some data may be corrupt.'", false},
  {"dirty_c_makes_it_clean", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#dirty d#dirty c", 0,
   {"0x00 = CLEAN"}, {}, "clean", false},
  {"dirty_s_writes_two", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#dirty s", 0, {"0x02 = DIRTY"}, {},
   "[ $(hexat v.img 37 1) = 02 ] && [ $(hexat v.img $(( $(fat1) + 3 )) 1) = bf ]", false},
  {"dirty_7_is_non_standard", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#dirty 7", 7,
   {"DIRTY, non-standard value or read/write error occured"}, {}, "[ $(hexat v.img 37 1) = 07 ]", false},
  {"dirty_alone_shows_usage_and_status", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#dirty", 0,
   {"Usage: dirty  clean | dirty | scan | status-value", "2 = Surface-SCAN required", "0x00 = CLEAN"}, {}, nullptr,
   true},
  {"dirty_read_only", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im v.img#dirty d", 219, {}, {}, nullptr, true},

  // Label and serial through the boot-sector fixes
  {"label_and_serial", "mkfs.fat -C -F 16 v.img 65536" POPULATE, "im -R- v.img#label NEWNAME -B#serial 1234ABCD -B", 0,
   {"New  Volume label : 'NEWNAME' synchronized to ROOT directory"}, {},
   "[ \"$(fatlabel v.img)\" = NEWNAME ] && [ \"$(dd if=v.img bs=1 skip=43 count=7 status=none)\" = NEWNAME ] && clean"
   " && minfo -i v.img | grep -q 'serial number: 1234ABCD'" CONTENTS, false},

  // FIRSTFREE
  {"firstfree_fat32_writes_the_hint", "mkfs.fat -C -F 32 v.img 614400" POPULATE, "im -R- v.img#firstfree -B", 0,
   {"found at CL-number 0x", "FAT32 2nd boot record updated '1st Cl to use' to 0x"}, {},
   "clean && [ $(od -An -t u4 -j 1004 -N 4 v.img) -eq $(( $(mshowfat -i v.img ::/d1/b.bin | tr -c '0-9\\n' ' ' "
   "| awk '{print $NF}') + 1 )) ]", false},
  {"firstfree_refuses_a_damaged_fsinfo", "mkfs.fat -C -F 32 v.img 614400 >/dev/null && printf 'XXXX' | dd of=v.img "
   "bs=1 seek=512 conv=notrunc status=none", "im -R- v.img#firstfree -B", 207, {"found at CL-number 0x"},
   {"updated '1st Cl to use'"}, nullptr, true},
  {"firstfree_fat16_only_prints", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#firstfree -B", 0,
   {"found at CL-number 0x00000002"}, {"updated"}, nullptr, true},

  // BSCLEAR: a free cluster marked bad in both FATs
  {"bsclear_resets_the_marks", "mkfs.fat -C -F 16 v.img 65536" POPULATE " && f=$(fatbytes) && o=$(fat1)"
   " && for a in $((o + 200)) $((o + f + 200)); do printf '\\xf7\\xff' | dd of=v.img bs=1 seek=$a conv=notrunc "
   "status=none; done", "im -R- v.img#bsclear", 0, {"Total bad sectors : ", ", have been reset"}, {},
   "clean && o=$(fat1) && n=$(( 2 * $(fatbytes) )) && cmp <(tail -c +$((o + 1)) v.img | head -c $n) "
   "<(tail -c +$((o + 1)) orig.img | head -c $n)" CONTENTS, false},

  // FATSET on 2,048-byte clusters
  {"fatset_sets_a_chain_in_both_fats", "mkfs.fat -C -F 16 -s 4 v.img 65536 >/dev/null",
   "im -R- v.img#fatset 40 -size:5000", 0,
   {"Set FAT alloc chain starting at Cluster: 0x40 for 3 clusters (5000 bytes)",
    "Writing pending changes to FAT-areas on previously opened FS ..."}, {},
   "o=$(fat1) && f=$(fatbytes) && [ $(hexat v.img $((o + 128)) 6) = 41004200ffff ]"
   " && [ $(hexat v.img $((o + f + 128)) 6) = 41004200ffff ]", false},
  {"fatset_from_a_list_entry", "mkfs.fat -C -F 16 v.img 65536" POPULATE " && o=$(fat1) && f=$(fatbytes) && for a in"
   " $((o + 10)) $((o + f + 10)); do dd if=/dev/zero of=v.img bs=1 seek=$a count=70 conv=notrunc status=none; done",
   "im -R- v.img#filefind b.bin#fatset .0", 0,
   {"Set FAT alloc chain starting at Cluster: 0x5 for 35 clusters (70000 bytes)"}, {}, "clean" CONTENTS, false},
  {"fatset_size_zero_does_nothing", "mkfs.fat -C -F 16 -s 4 v.img 65536 >/dev/null", "im -R- v.img#fatset 40 -size:0",
   0, {}, {"Set FAT alloc chain"}, nullptr, true},

  // FINDROOT and SETROOT on FAT32 with a wrong root cluster
  {"findroot_setroot_fixboot", "mkfs.fat -C -F 32 v.img 614400" POPULATE " && for s in 0 6; do printf '\\x00\\x10' |"
   " dd of=v.img bs=1 seek=$((s * 512 + 44)) conv=notrunc status=none; done",
   "im -R- v.img#fs fat32#findroot#setroot .0#fixboot 9 -B", 0,
   {"Possible root DIR : 00000002 = LSN: 0x0980", "possible Rootdirectories found",
    "Root directory at : 00000980 = cluster: 00000002\n", "Use 'fixboot 9' to write this value to the bootsector",
    "FAT boot record successfully updated"}, {}, "true" CONTENTS, false},
  // SETROOT alone is its usage; a sector inside a cluster sets the root at
  // the cluster's start, in memory only (mkfs.fat puts cluster 2 at 0x980).
  {"setroot_usage_and_sector_in_a_cluster", "mkfs.fat -C -F 32 v.img 614400 >/dev/null",
   "im -R- v.img#setroot#setroot 983", 0,
   {"Set rootdirectory sector (LSN) for FAT32 bootsector", "Usage: setroot   hex-sectornumber or .nnnn listnumber",
    "Root directory at : 00000980 = cluster: 00000002\n", "Use 'fixboot 9' to write this value to the bootsector"},
   {}, nullptr, true},
  {"findroot_on_fat16_warns", "mkfs.fat -C -F 16 v.img 65536 >/dev/null", "im -R- v.img#findroot", 0,
   {"FINDROOT only useful on FAT32 filesystems!"}, {"Searching for possible"}, nullptr, true},

  // PATH, SPACE, FATSHOW, FATSELECT and the searches
  {"path_needs_the_slt", "mkfs.fat -C -F 16 v.img 65536" POPULATE, "im -R- v.img -q#path 0x128 1", 232,
   {"No FAT path to Root found, need to build SLT first!"}, {}, nullptr, true},
  {"path_and_space_after_slt", "mkfs.fat -C -F 16 v.img 65536" POPULATE, "im -R- v.img#slt#path 0x128 -e:2#space 3",
   0, {"Found path to root: '/d1/d2/a.txt'", "Space for cluster : 00000003", "Total allocation : 0x00000004"}, {},
   nullptr, true},
  {"fatshow_and_fatselect", "mkfs.fat -C -F 16 v.img 65536 >/dev/null && mmd -i v.img ::/d1", "im -R- v.img#fatshow 32#fatselect 2", 0,
   {"Media-type f8", "<eof>", "<free>", "Successfully read FAT sectors from LSN : 0x00000084"}, {}, nullptr, true},
  {"filefind_by_name_and_ext", "mkfs.fat -C -F 16 v.img 65536" POPULATE " && mcopy -i v.img a.txt ::/readme.txt"
   " && mcopy -i v.img a.txt ::/d1/readme.txt && mcopy -i v.img a.txt ::/d1/d2/readme.txt",
   "im -R- v.img#filefind readme.txt#list -f#filefind *.txt#list -f", 0,
   {"Find file (entry) : README  TXT", "/readme.txt", "/d1/readme.txt", "/d1/d2/readme.txt",
    "Find files by EXT : txt", "/d1/d2/a.txt"}, {}, nullptr, true},
  {"delfind_and_recover", "mkfs.fat -C -F 16 v.img 65536" POPULATE " && mdel -i v.img ::/d1/b.bin && mkdir out",
   "im -R- v.img#delfind#list -f#recover out * -p-", 0, {"Find deleted file : ", "/d1/!.bin"}, {},
   "cmp out/*.bin b.bin", false},
  {"subfind_from_root", "mkfs.fat -C -F 16 v.img 65536" POPULATE, "im -R- v.img#subfind s", 0,
   {"Find subdirectory : from ROOT only : find -t:s", "Found next at LSN : 0x00000124"}, {}, nullptr, true},

  // FATSIM and FATWRIM through the image commands
  {"fatsim_saves_the_first_fat", "mkfs.fat -C -F 16 v.img 65536" POPULATE, "im -R- v.img#fatsim f.sim", 0, {}, {},
   "o=$(fat1) && cmp f.sim <(tail -c +$((o + 1)) v.img | head -c $(fatbytes))", false},
  {"fatwrim_restores_the_second_fat", "mkfs.fat -C -F 16 v.img 65536" POPULATE " && o=$(fat1) && f=$(fatbytes) &&"
   " tail -c +$((o + 1)) v.img | head -c $f > f.sim && printf 'XX' | dd of=v.img bs=1 seek=$((o + f + 100)) "
   "conv=notrunc status=none", "im -R- v.img#fatwrim f.sim 2", 0, {}, {},
   "clean && cmp <(tail -c +$(( $(fat1) + 1 )) v.img | head -c $(fatbytes)) "
   "<(tail -c +$(( $(fat1) + $(fatbytes) + 1 )) v.img | head -c $(fatbytes))", false},

  // A FAT32 whose sector 0 says FATSz32 = 0xFFFFFFFF: the second FAT lies
  // 2 TiB away by that field.  The writers refuse before anything is
  // written (the image keeps its size and bytes), and the spare keeps the
  // sound field; a label on a sound sector 0 with a differing spare changes
  // only the label bytes there.
  {"fat32_fatsz_all_ones_dirty_refused", "mkfs.fat -C -F 32 v.img 40960 >/dev/null && printf '\\xff\\xff\\xff\\xff' |"
   " dd of=v.img bs=1 seek=36 conv=notrunc status=none", "im -R- v.img#dirty d", 252,
   {"FAT FatSectors : 4294967295 sectors", "its layout is a guess, nothing written"},
   {"successfully updated"}, "[ $(stat -c %s v.img) -eq 41943040 ]", true},
  {"fat32_fatsz_all_ones_label_keeps_the_spare", "mkfs.fat -C -F 32 v.img 40960 >/dev/null && printf "
   "'\\xff\\xff\\xff\\xff' | dd of=v.img bs=1 seek=36 conv=notrunc status=none", "im -R- v.img#label NEWLBL", 252,
   {"The FAT32 boot sector is damaged and its spare at LSN 6 is not: nothing written."}, {"synchronized"},
   "[ $(hexat v.img 3108 4) != ffffffff ]", true},
  {"fat32_label_writes_only_the_label_into_the_spare", "mkfs.fat -C -F 32 v.img 40960 >/dev/null && printf 'DAMAGED!' |"
   " dd of=v.img bs=1 seek=3 conv=notrunc status=none", "im -R- v.img#label NEWLBL", 0,
   {"written to the bootsector", "synchronized to ROOT directory"}, {},
   "[ \"$(dd if=v.img bs=1 skip=3075 count=8 status=none)\" = mkfs.fat ] && "
   "[ \"$(dd if=v.img bs=1 skip=3143 count=11 status=none)\" = 'NEWLBL     ' ] && "
   "[ \"$(dd if=v.img bs=1 skip=71 count=11 status=none)\" = 'NEWLBL     ' ]", false},

  // RESIZE of a FAT12 whose BPB is nonsense (no bytes per sector, no
  // sectors per cluster, no root entries, FATSz16 0xFFFF): refused before
  // the partition or the volume is touched.
  {"resize_refuses_a_nonsense_boot_record", "truncate -s 20M v.img && printf 'label: dos\\nstart=2048, size=30720, "
   "type=1\\n' | sfdisk -q v.img && mkfs.fat -F 12 --offset 2048 v.img 15360 >/dev/null && "
   "printf '\\x00\\x00\\x00' | dd of=v.img bs=1 seek=$((1048576 + 11)) conv=notrunc status=none && "
   "printf '\\x00\\x00' | dd of=v.img bs=1 seek=$((1048576 + 17)) conv=notrunc status=none && "
   "printf '\\xff\\xff' | dd of=v.img bs=1 seek=$((1048576 + 22)) conv=notrunc status=none",
   "attach -i:v.img#part 1#resize 4 -B", 252,
   {"The FAT boot record fails the checks of the set-up: the filesystem is not resized.", "Filesystem is NOT resized!"},
   {"successful"}, "sfdisk -d v.img 2>/dev/null | grep -q 'size=       30720'", true},

  // BOOTINI
  {"bootini_changes_the_default_index", "mkfs.fat -C -F 16 v.img 65536 >/dev/null && printf '[boot loader]\\r\\n"
   "default=multi(0)disk(0)rdisk(0)partition(1)\\\\WINDOWS\\r\\n' > boot.ini && mcopy -i v.img boot.ini ::/",
   "im -R- v.img#bootini 2 -B", 0, {"Search for the (first) boot.ini file in the filesystem ..."}, {},
   "mtype -i v.img ::/boot.ini | grep -q 'partition(2)' && clean", false},
};

// Holds no state on purpose: each case builds its image in a folder of its own, so the cases can
// run alone, in any order or side by side.
class FatWriteE2e : public ::testing::TestWithParam<WriteCase>
{
};

// Takes one row through its stages: build the image, hash it, run the program, then judge the
// output, the hash and the result of the shell check. Only a failed build ends the case early; the
// later stages use EXPECT, so one run reports everything that is wrong with a case.
TEST_P(FatWriteE2e, Runs)
{
  const WriteCase &c = GetParam();
  qrntest::TempDir dir;
  // The export reaches the inner bash through the environment and keeps mtools from rejecting an
  // image over its own geometry checks. The prefix is for the shell steps only; the program gets
  // its folder through `dir`. The trailing && stops a script from running elsewhere if the cd
  // fails.
  std::string      cd = "cd " + shellQuote(dir.path()) + " && export MTOOLS_SKIP_CHECK=1 && ";

  // bash is named explicitly because the scripts use <( ), which a plain sh need not know. Helpers
  // and script are quoted together as one word, so $f or $(fat1) is expanded by the inner bash,
  // where the functions are defined, and not by the outer shell. An ASSERT, since nothing after it
  // means anything without an image.
  ASSERT_EQ(fsimg::run(cd + "bash -c " + shellQuote(std::string(kHelpers) + c.make)).exitCode, 0) << c.make;
  // Taken after the build and before the program starts, so damage done on purpose by `make`
  // counts as part of the original state.
  std::string before = fsimg::sha256(dir.file("v.img"));

  qrntest::RunResult r = imgcase::runIn(dir, c.commands, c.switches, c.input);

  // Adds the program's output to any failure reported from here to the end of the body. It has to
  // come after the run, which supplies the text, and before the first check that should carry it.
  SCOPED_TRACE(std::string("case ") + c.name + "\n--- output ---\n" + r.output);
  EXPECT_EQ(c.exitCode, r.exitCode);
  imgcase::expectInOrder(r.output, c.expect, c.absent);
  // Compared before `check` runs, because a check may itself write to v.img: the one for the 64
  // MiB FAT16 format copies f.txt onto the volume.
  if (c.same)
  {
    EXPECT_EQ(before, fsimg::sha256(dir.file("v.img")));
  }
  if (c.check != nullptr)
  {
    // The redirection stands outside the quotes and so covers the whole inner bash; messages from
    // any tool in the script end up in `k.output` and are shown on failure.
    qrntest::RunResult k = fsimg::run(cd + "bash -c " + shellQuote(std::string(kHelpers) + c.check) + " 2>&1");

    // The text behind << is evaluated only when the comparison fails, so the extra fsck.fat run
    // costs nothing in a passing case.
    EXPECT_EQ(k.exitCode, 0) << c.check << "\n" << k.output << "\n" << fsimg::tool("fsck.fat -n -v " +
                                                                                shellQuote(dir.file("v.img")), false);
  }
}

// The generator turns a row's name into the test name, giving
// Cases/FatWriteE2e.Runs/format_declined for example, so a single case can be picked with
// --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Cases, FatWriteE2e, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
}

namespace
{
// What FORMAT announces (-V layout, closing lines) is what fsck.fat then
// reads from the volume, for FAT12, FAT16 and FAT32.
TEST(FatFormatE2e, AnnouncedLayoutIsWhatFsckReads)
{
  // The empty string leaves the choice of the FAT type to FORMAT. The FAT32 branches below compare
  // against the exact text "-f:32", so an added FAT32 variant with more options would be treated
  // as one with a fixed root area.
  for (const char *opts : {"-f:16", "", "-f:32"})
  {
    qrntest::TempDir dir;
    std::string      img  = dir.file("v.img");
    std::string      cmds = std::string("im -R- v.img#fs fat#format -V -B ") + opts;

    // A sparse file of zeros: there is no old boot record for FORMAT to take values from, and
    // fsck.fat can only read what FORMAT wrote.
    ASSERT_EQ(fsimg::run("truncate -s 64M " + shellQuote(img)).exitCode, 0);
    qrntest::RunResult r = imgcase::runIn(dir, cmds.c_str());
    // Has to run after the format, as it is the independent reading that every announced number is
    // compared with.
    std::string        v = fsimg::tool("fsck.fat -n -v " + shellQuote(img));

    SCOPED_TRACE(cmds + "\n" + r.output + "\n" + v);
    ASSERT_EQ(r.exitCode, 0);
    // The pattern captures the sector in the brackets, not the byte offset before it, because
    // FORMAT announces its layout in sectors.
    ULONG fat1  = fsimg::num(v, "First FAT starts at byte \\d+ \\(sector (\\d+)\\)");
    ULONG per   = fsimg::num(v, "bytes per FAT \\(= (\\d+) sectors\\)");
    ULONG data  = fsimg::num(v, "Data area starts at byte \\d+ \\(sector (\\d+)\\)");
    ULONG count = fsimg::num(v, "(\\d+) data clusters");
    ULONG unit  = fsimg::num(v, "(\\d+) bytes per cluster");
    // Reused for each expected line. The casts at the calls make the arguments fit the printf
    // formats whatever the width of ULONG.
    char  line[160];

    // The second FAT starts where the first ends. With a FAT at sector 1 and 0x80 sectors per FAT,
    // as in the table's test-only FAT16 case, the line reads 0x00000001 and 0x00000081. The search
    // is literal, so the zero padding and the case of the hex digits have to agree too.
    snprintf(line, sizeof(line), "Fat1 at :0x%8.8X   Fat2 at :0x%8.8X", (unsigned)fat1, (unsigned)(fat1 + per));
    EXPECT_NE(r.output.find(line), std::string::npos) << line;
    // FAT32 keeps its root directory in an ordinary cluster chain, so it has no fixed root area
    // whose start and size could be compared.
    if (strcmp(opts, "-f:32") != 0)
    {
      ULONG root = fsimg::num(v, "Root directory starts at byte \\d+ \\(sector (\\d+)\\)");

      // The root area fills the gap up to the data area, so its size is a difference: in that same
      // FAT16 layout the root is at 0x101 and the data at 0x121, which gives 0x0020 sectors.
      snprintf(line, sizeof(line), "Root directory at : 0x%8.8X   size : 0x%4.4x", (unsigned)root,
               (unsigned)(data - root));
      EXPECT_NE(r.output.find(line), std::string::npos) << line;
    }
    // On a new FAT32 volume the root directory already occupies one cluster, so one less is
    // available than fsck.fat counts. FAT12 and FAT16 have their root outside the clusters and
    // offer all of them.
    ULONG units = (strcmp(opts, "-f:32") == 0) ? count - 1 : count;

    // Widened before the multiplication, so the byte count cannot overflow where ULONG has 32
    // bits. The number is right-aligned in 15 columns, and those leading blanks are part of the
    // text searched for.
    snprintf(line, sizeof(line), "%15llu bytes available on disk", (unsigned long long)units * unit);
    EXPECT_NE(r.output.find(line), std::string::npos) << line;
    snprintf(line, sizeof(line), "%15lu bytes in each allocation unit.", (unsigned long)unit);
    EXPECT_NE(r.output.find(line), std::string::npos) << line;
    snprintf(line, sizeof(line), "%15lu available allocation units on disk", (unsigned long)units);
    EXPECT_NE(r.output.find(line), std::string::npos) << line;
    // Matching numbers alone do not prove a sound filesystem; fsck.fat ends with 0 only if it
    // finds no errors, and -n keeps it from altering the image.
    EXPECT_EQ(fsimg::run("fsck.fat -n " + shellQuote(img)).exitCode, 0);
  }
}
}

// The allocation totals add up to the volume as fsck.fat counts it:
// reserved, FAT and root areas, the clusters and the tail too short for
// a cluster.
TEST(FatAllocE2e, TotalsCoverTheWholeVolume)
{
  // One image for each FAT type, because the areas differ: FAT12 and FAT16 have a root area of
  // their own, whereas on FAT32 the root is counted among the clusters. mkfs.fat takes these sizes
  // in blocks of 1 KiB.
  for (const char *make : {"mkfs.fat -C -F 12 -s 4 v.img 8191", "mkfs.fat -C -F 16 v.img 32768",
                           "mkfs.fat -C -F 32 v.img 140000"})
  {
    SCOPED_TRACE(make);
    qrntest::TempDir dir;

    // The 300,000-byte file puts allocated clusters on the volume, so the allocated total covers
    // file data as well as the system areas.
    ASSERT_EQ(fsimg::run("cd " + shellQuote(dir.path()) + " && " + make + " >/dev/null && head -c 300000 "
                         "/dev/urandom > f.bin && mcopy -i v.img f.bin ::/").exitCode, 0);
    // Opened without -R-, which the writing cases pass: the allocation display needs only to read.
    qrntest::RunResult r = imgcase::runIn(dir, "im v.img#alloc");
    std::string        out = qrne2e::plainText(r.output);
    std::string        v   = fsimg::tool("fsck.fat -n -v " + shellQuote(dir.file("v.img")));
    // Holds iterators into `out` and not copies, so `out` must stay alive and unchanged until the
    // three numbers have been converted.
    std::smatch        m;

    ASSERT_EQ(r.exitCode, 0) << out;
    // The two totals must stand on consecutive lines: [^\n]* skips the rest of a line but cannot
    // run past its end. An ASSERT, because without a match the groups are empty and std::stoul
    // would throw.
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Unallocated sects : 0x([0-9A-F]+)[^\\n]*\\nAllocated sectors "
                                                     ": 0x([0-9A-F]+)[^\\n]*of total 0x([0-9A-F]+)")))
      << out;
    // The groups hold the digits without their 0x, so base 16 has to be given; in base 10 a value
    // such as 1F would be read as 1 with no error.
    unsigned long unalloc = std::stoul(m[1], nullptr, 16);
    unsigned long alloc   = std::stoul(m[2], nullptr, 16);
    unsigned long total   = std::stoul(m[3], nullptr, 16);

    // Checks the total against an outside count first. The sum below would also hold if the
    // program had the volume's size wrong and split that wrong size consistently.
    EXPECT_EQ(total, fsimg::num(v, "(\\d+) sectors total")) << v;
    // Fails when an area is left out of both figures or counted in both, for example the reserved
    // sectors or the FATs.
    EXPECT_EQ(alloc + unalloc, total);
  }
}
