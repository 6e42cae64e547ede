// The sector-editing and boot-record commands through the program on
// images made at test time; what they wrote is checked afterwards with
// minfo, od and sha256sum in the working folder.
#include "tests/command/e2e_harness.h"

namespace
{
// Partition 1 FAT16 at 2048, partition 2 FAT32 at 43008, both by mkfs.fat.
#define FAT_DISK                                                                                                   \
  "truncate -s 64M d.img && printf 'start=2048, size=40960, type=6\\nstart=43008, type=b\\n' | sfdisk -q d.img && " \
  "mkfs.fat -F16 -g 64/32 -h 2048 --offset 2048 d.img 20480 >/dev/null && mkfs.fat -F32 --offset 43008 d.img 44032 >/dev/null"
// Wrong sectors per track, heads and hidden sectors in partition 1's boot sector.
#define WRONG_PBR                                                                                                  \
  " && printf '\\021\\000\\007\\000\\005\\000\\000\\000' | dd of=d.img bs=1 seek=$((2048*512+0x18)) conv=notrunc " \
  "status=none"
// Stores checksums that a row later compares with sha256sum -c to prove that the image did not
// change. The setups using it make d.img but no r.img, so sha256sum reports an error for the
// absent file; the message is dropped and the closing true makes the setup end with status 0.
#define SUM " && sha256sum d.img r.img 2>/dev/null > sum.txt; true"

// mkfs.fat counts in blocks of 1024 bytes: 20480 blocks are the 40960 sectors of partition 1,
// which ends where partition 2 starts (2048 + 40960 = 43008). The 44032 blocks of partition 2 are
// 88064 sectors and reach the end of the 64 MiB image, 131072 sectors. A change to one number
// needs the others changed too, and also the dd counts in FAT32_CLEAN.
const char *kFat      = FAT_DISK SUM;
// The eight octal bytes at 0x18 are little-endian fields: 17 sectors per track, 7 heads and 5
// hidden sectors, where the partition start calls for 2048. The checksum is taken after this
// damage, so a passing check means that the wrong values are still there.
const char *kWrongPbr = FAT_DISK WRONG_PBR SUM;
// Starts at sector 63 for the default serial number: the row expects the bytes 3f 00 00 ee, that
// is 0xEE00003F, whose low byte 0x3F is 63. No checksum is stored, so rows with this setup must
// check bytes instead.
const char *kAt63     = "truncate -s 32M d.img && printf 'start=63, type=6\\n' | sfdisk -q d.img && "
                        "mkfs.fat -F16 --offset 63 d.img 20000 >/dev/null";
// A bare filesystem without a partition table, so its rows open it with im and find the boot
// sector at offset 0 of the file.
const char *kNtfs     = "truncate -s 16M n.img && mkntfs -F -f -q n.img >/dev/null 2>&1";
// The image is 64 sectors of zeros, so a nonzero byte found later must have been written by the
// program. The checksum covers r.img only. data.bin has 3000 bytes, not a multiple of 512, and has
// its size compared after the edit command.
const char *kRaw      = "dd if=/dev/zero of=r.img bs=512 count=64 status=none && sha256sum r.img > sum.txt && "
                        "head -c 3000 /dev/urandom > data.bin";

// Partition 2 (FAT32) passes fsck.fat with a backup boot sector equal to the primary.
#define FAT32_CLEAN                                                                                                \
  "dd if=d.img of=p2.img bs=512 skip=43008 count=88064 status=none && out=$(fsck.fat -n p2.img 2>&1) && "         \
  "! grep -q 'differences between boot sector and its backup' <<<\"$out\" && cmp -s -n 512 p2.img <(dd "     \
  "if=p2.img bs=512 skip=6 count=1 status=none)"

// Rows with these switches feed "n" as standard input to decline the question. A command in the
// line that carries its own -B does not ask, so one answer is enough for "fixpbr#serial 1234ABCD
// -B".
const char *kLine = "-d- -w- -B- -Q";      // line mode without batch: the questions are asked

// Bytes of the image as od prints them, without offsets.
#define OD(file, offset, count) "$(od -An -v -t x1 -j $((" offset ")) -N " #count " " file " | tr -s ' \\n' ' ')"

// minfo's hidden sectors is sfdisk's start; heads and sectors are the geometry in effect.
const char *kGeoFixed =
  "start=$(sfdisk --json d.img | python3 -c 'import json,sys; print(json.load(sys.stdin)[\"partitiontable\"]"
  "[\"partitions\"][0][\"start\"])') && info=$(minfo -i d.img@@$((2048*512)) 2>/dev/null) && "
  "grep -qx \"hidden sectors: $start\" <<<\"$info\" && "
  "printf 'attach -i:d.img\\npart 1 -q\\nsay GEO $_p_geohead[1] $_p_geosect[1]\\n' > g.qrn && "
  "set -- $(\"$QRN_BIN/qrnlinx\" -d- -b -w- -B- -Q 'run g.qrn' | grep -ao 'GEO [0-9]* [0-9]*') && "
  "grep -qx \"heads: $2\" <<<\"$info\" && grep -qx \"sectors per track: $3\" <<<\"$info\"";

using qrne2e::Verified;

// fixpbr has to repair hidden sectors and geometry, fixhs the hidden sectors alone. After fixhs
// the bytes 11 00 07 00 are therefore still the wrong geometry, while 00 08 00 00 is 0x800, the
// start sector 2048. Without a selected partition the command ends with 252, and after a declined
// question with 250; in both cases the checksum must still match.
TEST(EditCmdsE2e, HiddenSectorsAndGeometry)
{
  // Each row pairs a run of the program with a shell command that inspects the image afterwards,
  // because the printed messages alone do not prove what reached the disk. kGeoFixed takes its
  // expected values from sfdisk and from the program's own geometry variables instead of
  // constants, so it holds for whatever geometry is in effect.
  const Verified rows[] = {
    {{"fixpbr_fixes_both", "attach -i:d.img#part 1#fixpbr -B", 0,
      {" HiddenSectors    : 0x00000005  => 0x00000800", "Bootrecord successfully updated", "PBR contents now  :"},
      {}, {}, nullptr, nullptr, nullptr, kWrongPbr}, kGeoFixed},
    {{"fixhs_leaves_the_geometry", "attach -i:d.img#part 1#fixhs -B", 0, {" HiddenSectors    : 0x"},
      {"Bootsector Geo-H"}, {}, nullptr, nullptr, nullptr, kWrongPbr},
     "[ \"" OD("d.img", "2048*512+0x18", 8) "\" = ' 11 00 07 00 00 08 00 00 ' ]"},
    {{"matching_values_need_no_fix", "attach -i:d.img#part 1#fixpbr -B", 0,
      {"HiddenSectors and Geometry fields match partition-tables, no fix needed"}, {"Bootrecord successfully"}, {},
      nullptr, nullptr, nullptr, kFat}, "sha256sum -c --quiet sum.txt"},
    {{"fdisk_mode_refuses", "attach -i:d.img#fixpbr -B", 252, {"No valid partition and filesystem selected"}, {}, {},
      nullptr, nullptr, nullptr, kWrongPbr}, "sha256sum -c --quiet sum.txt"},
    {{"declined_fix_gives_250", "attach -i:d.img#part 1#fixpbr", 250,
      {"Replace sector 0, the partition bootsector with the fixed one ?", "Command aborted, no changes made"}, {}, {},
      kLine, "n\n", nullptr, kWrongPbr}, "sha256sum -c --quiet sum.txt"},
    // the declined values must not reach the disk with the next write of the boot sector
    {{"declined_fix_not_written_by_serial", "attach -i:d.img#part 1#fixpbr#serial 1234ABCD -B", 0,
      {"Command aborted, no changes made", "New Volume Serial : 0x1234ABCD"}, {}, {}, kLine, "n\n", nullptr,
      kWrongPbr},
     "[ \"" OD("d.img", "2048*512+0x18", 8) "\" = ' 11 00 07 00 05 00 00 00 ' ] && "
     "[ \"" OD("d.img", "2048*512+0x27", 4) "\" = ' cd ab 34 12 ' ]"},
  };
  qrne2e::checkVerified(rows);
}

// The place of the fields depends on the filesystem: the serial number is at 0x27 in FAT16, at
// 0x43 in FAT32 and at 0x48, eight bytes long, in NTFS. It is stored with the low byte first, so
// 1234ABCD reads as cd ab 34 12. FAT32 keeps a backup boot sector at sector 6, so those rows also
// run FAT32_CLEAN, which fails if only the primary was updated.
TEST(EditCmdsE2e, SerialAndLabel)
{
  // Labels fill 11 bytes: NEWNAME is padded with four blanks (20). The FAT32 label row gives 12
  // letters and reads 12 bytes back; the last one, 46, is the F that begins the filesystem type
  // text after the label, which proves that the twelfth letter did not spill over.
  const Verified rows[] = {
    {{"serial_fat16", "attach -i:d.img#part 1#serial 1234ABCD -B", 0, {"0x1234ABCD written"}, {}, {}, nullptr,
      nullptr, nullptr, kFat}, "minfo -i d.img@@$((2048*512)) 2>/dev/null | grep -qx 'serial number: 1234ABCD'"},
    {{"serial_fat32", "attach -i:d.img#part 2#serial 1234ABCD -B", 0, {"0x1234ABCD written"}, {}, {}, nullptr,
      nullptr, nullptr, kFat},
     "minfo -i d.img@@$((43008*512)) 2>/dev/null | grep -qx 'serial number: 1234ABCD' && "
     "[ \"" OD("d.img", "43008*512+0x43", 4) "\" = ' cd ab 34 12 ' ] && " FAT32_CLEAN},
    {{"serial_default_in_batch", "attach -i:d.img#part 1#serial -B", 0, {}, {}, {}, nullptr, nullptr, nullptr, kAt63},
     "[ \"" OD("d.img", "63*512+0x27", 4) "\" = ' 3f 00 00 ee ' ]"},
    {{"serial_ntfs_16_digits", "im -R- n.img#serial 0123456789ABCDEF -B", 0, {}, {}, {}, nullptr, nullptr, nullptr,
      kNtfs}, "[ \"" OD("n.img", "0x48", 8) "\" = ' ef cd ab 89 67 45 23 01 ' ]"},
    {{"serial_fdisk_mode_refuses", "attach -i:d.img#serial 1234ABCD -B", 252, {"No valid partition or filesystem"},
      {}, {}, nullptr, nullptr, nullptr, kFat}, "sha256sum -c --quiet sum.txt"},
    {{"label_fat16", "attach -i:d.img#part 1#label NEWNAME -B", 0,
      {"New  Volume label : 'NEWNAME' written to the bootsector"}, {}, {}, nullptr, nullptr, nullptr, kFat},
     "[ \"" OD("d.img", "2048*512+0x2B", 11) "\" = ' 4e 45 57 4e 41 4d 45 20 20 20 20 ' ]"},
    {{"label_fat32_cut_to_11", "attach -i:d.img#part 2#label ABCDEFGHIJKL -B", 0,
      {"New  Volume label : 'ABCDEFGHIJK' written"}, {}, {}, nullptr, nullptr, nullptr, kFat},
     "[ \"" OD("d.img", "43008*512+0x47", 12) "\" = ' 41 42 43 44 45 46 47 48 49 4a 4b 46 ' ] && " FAT32_CLEAN},
    {{"serial_declined", "attach -i:d.img#part 1#serial 1234ABCD", 250,
      {"Update sector 0, the partition bootsector with this change ? [Y/N] :", "Command aborted, no changes made"},
      {}, {}, kLine, "n\n", nullptr, kFat}, "sha256sum -c --quiet sum.txt"},
    {{"label_declined", "attach -i:d.img#part 1#label NEWNAME", 250,
      {"Update sector 0, the partition bootsector with this change ? [Y/N] :"}, {}, {}, kLine, "n\n", nullptr, kFat},
     "sha256sum -c --quiet sum.txt"},
  };
  qrne2e::checkVerified(rows);
}

// With the read-only switch every boot-sector repair is refused before it writes.
TEST(EditCmdsE2e, ReadOnlyStoresStayUntouched)
{
  // The batch switches plus -R, which makes the opened stores read-only.
  const char *ro = "-d- -b -w- -B- -Q -R";
  // The commands carry -B, so nobody is asked, and the refusal must show as 219 and not as the 250
  // of a declined question. The success text must be absent and the checksum unchanged.
  const Verified rows[] = {
    {{"fixpbr", "attach -i:d.img#part 1#fixpbr -B", 219, {}, {"Bootrecord successfully"}, {}, ro, nullptr, nullptr,
      kWrongPbr}, "sha256sum -c --quiet sum.txt"},
    {{"serial", "attach -i:d.img#part 1#serial 1234ABCD -B", 219, {}, {"written"}, {}, ro, nullptr, nullptr, kFat},
     "sha256sum -c --quiet sum.txt"},
    {{"label", "attach -i:d.img#part 2#label NEWNAME -B", 219, {}, {"written"}, {}, ro, nullptr, nullptr, kFat},
     "sha256sum -c --quiet sum.txt"},
  };
  qrne2e::checkVerified(rows);
}

// An edit stays in memory until write puts it on the disk. Two bytes at 0x1FE end exactly at the
// sector end (510 + 2 = 512); at 0x1FF they would need 513 bytes, so that edit is refused with
// 231.
TEST(EditCmdsE2e, WriteAndEdit)
{
  // The first row checks the image twice. Sector 0x10 must end in 55 aa, read from byte 8192 + 508
  // = 8700 on, and after tr removes all zeros from the file these two bytes must be the only ones
  // left, so no other sector was touched. In the read-only row, im without -R- is what makes write
  // fail with 219.
  const Verified rows[] = {
    {{"edit_show_write", "im -R- r.img#0x10#edit 0x1FE -h:'55AA' -w-#show 512#write . -B", 0,
      {"Replaced by data of length 2 = 0x02:", "Use 'show' command to display, 'write' command to write it back (commit)",
       "-001F0-  00 00 00 00 00 00 00 00  00 00 00 00 00 00 55 aa", "Current sector contents written to 10"},
      {}, {}, nullptr, nullptr, nullptr, kRaw},
     "[ \"" OD("r.img", "0x10*512+0x1FC", 4) "\" = ' 00 00 55 aa ' ] && "
     "[ \"$(tr -d '\\0' < r.img | od -An -t x1 | tr -s ' \\n' ' ')\" = ' 55 aa ' ]"},
    {{"write_declined", "im -R- r.img#0x10#edit 0x1FE -h:'55AA' -w-#write .", 250,
      {"Write edited sector to sectornumber 00000010 ? [Y/N]:"}, {"written to"}, {}, kLine, "n\n", nullptr, kRaw},
     "sha256sum -c --quiet sum.txt"},
    {{"write_read_only", "im r.img#0x10#write . -B", 219, {}, {"written to"}, {}, nullptr, nullptr, nullptr, kRaw},
     "sha256sum -c --quiet sum.txt"},
    {{"edit_past_the_sector_end", "im -R- r.img#0x10#edit 0x1FF -h:'55AA' -w-", 231, {"does not fit"},
      {"Replaced by"}, {}, nullptr, nullptr, nullptr, kRaw}, "sha256sum -c --quiet sum.txt"},
    {{"position_and_p_clash", "im -R- r.img#edit 0x10 -p:3 -h:'55AA' -w-", 0, {"if position parameter is specified!"},
      {"Replaced by"}, {}, nullptr, nullptr, nullptr, kRaw}, nullptr},
    // without a desktop the editor does not open: 206
    // The editor needs the windowed mode: in line mode it says so, and
    // neither opens nor changes the file.
    {{"edit_file_in_line_mode", "edit data.bin", 0,
      {"The edit command is supported only in the windowed environment"},
      {"Editor initial SN", "Invalid filename", "Msg:"}, {}, nullptr, nullptr, nullptr, kRaw},
     "[ $(stat -c %s data.bin) = 3000 ]"},
    {{"edit_sector_in_line_mode", "im -R- data.bin#edit 0", 0,
      {"The edit command is supported only in the windowed environment"}, {"Msg:"}, {}, nullptr, nullptr,
      nullptr, kRaw}, nullptr},
  };
  qrne2e::checkVerified(rows);
}

TEST(EditCmdsE2e, TypesAndPte)
{
  // With an argument, type must print that one entry, so " 40 = " from the full table must not
  // appear. These rows need no image, and nothing on disk is inspected after them.
  const qrne2e::Case cases[] = {
    {"one_type", "type 7", 0, {"Partition type 7  : 0x07 = "}, {" 40 = "}},
    // 64 rows of four: the first row starts each column, the last ends them
    {"all_types", "type", 0, {" 00 = ", " 40 = ", " 80 = ", " c0 = ", " 3f = ", " 7f = ", " bf = ", " ff = "}, {},
     {{" c0 = ", 1}, {" ff = ", 1}}},
    {"pte_in_line_mode", "pte", 0, {"The pte command is supported only in the windowed environment of Quarn"}},
  };
  for (const qrne2e::Case &c : cases)
  {
    qrne2e::checkCase(c);
  }
}
}
