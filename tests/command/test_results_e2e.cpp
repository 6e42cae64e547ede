// What a command ends with says what happened: a partition, disk or inode
// that is not there 232, an argument that cannot be used 231, a refusal
// 252, a write the user declined 250; none of these leaves the images
// changed.  Each image is made by the tool that owns its format.
#include "tests/command/e2e_harness.h"

namespace
{
// Each case's image, and its checksum for the check after.
const char kNtfs[] = "truncate -s 16M n.img && mkntfs -q -F -f n.img >/dev/null 2>&1 && sha256sum *.img > sum.txt";
const char kExt[]  = "truncate -s 8M e.img && mkfs.ext2 -q -F e.img && sha256sum *.img > sum.txt";
const char kJfs[]  = "truncate -s 16M j.img && mkfs.jfs -q j.img >/dev/null && sha256sum *.img > sum.txt";
const char kFat[]  = "mkfs.fat -C f.img 8192 >/dev/null && sha256sum *.img > sum.txt";
const char kGpt[]  = "truncate -s 32M g.img && sgdisk -n 1:2048:+4M -t 1:8300 g.img >/dev/null && "
                     "sha256sum *.img > sum.txt";
// A primary (PID 1) and a logical (PID 2).
const char kMbr[]  = "truncate -s 32M m.img && "
                     "printf 'label: dos\\n2048,4096,83\\n8192,8192,5\\n10240,2048,83\\n' | sfdisk -q m.img && "
                     "sha256sum *.img > sum.txt";
// FAT in a primary (PID 1).
const char kMbrFat[] = "truncate -s 32M m.img && printf 'label: dos\\n2048,16384,6\\n' | sfdisk -q m.img && "
                       "mkfs.fat --offset 2048 m.img 8192 >/dev/null 2>&1 && sha256sum *.img > sum.txt";
const char kSame[] = "sha256sum -c --quiet sum.txt";

// Interactive line mode: the questions are asked and answered from stdin.
const char kAsk[] = "-d- -w- -B- -Q";

const qrne2e::Verified kResults[] = {
  {{"format_not_supported_in_ntfs", "im n.img#format", 252, {"format command not supported for filesystem NTFS"},
    {}, {}, nullptr, nullptr, nullptr, kNtfs}, kSame},
  {{"ext_inode_past_the_last", "im e.img#ino 999999", 231, {"Invalid INODE  nr : ", "Max  INODE number : "}, {}, {},
    nullptr, nullptr, nullptr, kExt}, kSame},
  {{"jfs_inode_past_the_last", "im j.img#ino 999999", 231, {"Invalid INODE  nr : 0x000f423f"}, {}, {}, nullptr,
    nullptr, nullptr, kJfs}, kSame},
  // A negative sector number, or one past 64 bits, would wrap to sector 0
  // or to another sector.
  {{"psn_negative", "im f.img#psn -1", 231, {"is not valid: sector numbers are not negative"}, {}, {}, nullptr,
    nullptr, nullptr, kFat}, kSame},
  {{"psn_past_64_bits", "im f.img#psn 99999999999999999999999", 231, {"is not valid: negative, or larger than 64 bits"},
    {}, {}, nullptr, nullptr, nullptr, kFat}, kSame},
  // A FIFO named like an image: refused at once, as im refuses it, not
  // waited on in open().
  {{"imzinfo_refuses_a_fifo", "imzinfo x.imz", 15, {"Not an image file : 'x.imz' is not a regular file"}, {}, {},
    nullptr, nullptr, nullptr, "mkfifo x.imz && touch a.img && sha256sum *.img > sum.txt"}, kSame},
  {{"gpt_delete_unknown_pid", "attach -i:g.img#delete 9", 232, {"Partition '9' not found"}, {}, {}, nullptr, nullptr,
    nullptr, kGpt}, kSame},
  {{"gpt_settype_unknown_pid", "attach -i:g.img#settype 9 1 8200", 232, {"Partition '9' not found"}, {}, {}, nullptr,
    nullptr, nullptr, kGpt}, kSame},
  {{"pte_with_a_table_in_line_mode", "attach -i:m.img#pte 0", 231,
    {"The pte command is supported only in the windowed environment"}, {}, {}, nullptr, nullptr, nullptr, kMbr},
   kSame},
  {{"delete_all_with_one_disk_attached", "attach -i:m.img#delete *", 252,
    {"Deleting ALL partitions only supported for a single disk!"}, {}, {}, nullptr, nullptr, nullptr, kMbr}, kSame},
  {{"startable_on_a_logical", "attach -i:m.img#startable 2", 252,
    {"Setting a logical partition STARTABLE (ACTIVE) is not supported"}, {}, {}, nullptr, nullptr, nullptr, kMbr},
   kSame},
  // The failed selection leaves the open volume and its mode as they were:
  // the root listing after it still reads the FAT.
  {{"part_unknown_pid_keeps_the_open_volume", "attach -i:m.img#part 1#part 9#\\", 0,
    {"Executing: part 9", "Partition '9' not found", "Msg: 232", "RootDirectory LSN"}, {}, {}, "-d- -b -w- -B- -Q -E:i",
    nullptr, nullptr, kMbrFat}, kSame},
  // The browse found nothing to list: the recovery after it saved nothing.
  {{"recover_after_a_failed_browse", "im f.img#browse /nothere#recover out *", 232,
    {"Path not found", "0 files recovered, 0 failed out of a total of 0.", "nothing to recover"}, {}, {},
    "-d- -b -w- -B- -Q -E:i", nullptr, nullptr, kFat}, kSame},
  {{"fixchs_unknown_disk", "attach -i:m.img#fixchs 9", 232, {"Disknr is invalid : 9"}, {"CHS for"}, {}, nullptr,
    nullptr, nullptr, kMbr}, kSame},
  {{"uuid_not_a_uuid", "im -R- e.img#uuid 1234", 231, {"Invalid UUID value: '1234'"}, {}, {}, nullptr, nullptr,
    nullptr, kExt}, kSame},

  // Declined: the question was asked, "n" ends 250.
  {{"generic_label_declined", "im -R- f.img#label NEWLAB", 250, {"[Y/N] :"}, {"written to the bootsector"}, {}, kAsk,
    "n\n", nullptr, kFat}, kSame},
  {{"ext_label_declined", "im -R- e.img#label NEWLAB", 250, {"Write Volume LABEL 'NEWLAB' to superblock ? [Y/N] : "},
    {}, {}, kAsk, "n\n", nullptr, kExt}, kSame},
  {{"ntfs_label_declined", "im -R- n.img#label NEWLAB", 250, {"Write Volume LABEL 'NEWLAB' to $Volume ? [Y/N] : "},
    {}, {}, kAsk, "n\n", nullptr, kNtfs}, kSame},
  {{"uuid_option_with_leading_digit_declined", "im -R- e.img#uuid -u:12345678-abcd-0123-4567-0123456789ab", 250,
    {"Write UUID {12345678-abcd-0123-4567-0123456789ab} on PID 0 ? [Y/N] :"}, {"has no STRING value"}, {}, kAsk,
    "n\n", nullptr, kExt}, kSame},
  {{"newmbr_declined", "attach -i:m.img -R-#newmbr 1", 250, {"Write new bootcode in MBR on disk 1", "[Y/N] : "},
    {"refreshed"}, {}, kAsk, "n\n", nullptr, kMbr}, kSame},
  {{"mbr_delete_declined", "attach -i:m.img -R-#delete 1", 250, {"Delete this partition ? [Y/N] : "}, {}, {}, kAsk,
    "n\n", nullptr, kMbr}, kSame},
  {{"gpt_delete_declined", "attach -i:g.img -R-#delete 1", 250, {"Delete this partition ? [Y/N] : "}, {}, {}, kAsk,
    "n\n", nullptr, kGpt}, kSame},
  {{"mbr2gpt_declined", "attach -i:m.img -R-#mbr2gpt 1", 250,
    {"Convert disk 1 to GPT and remove ALL current MBR partitions ? [Y/N]"}, {}, {}, kAsk, "n\n", nullptr, kMbr},
   kSame},
  {{"gpt2mbr_declined", "attach -i:g.img -R-#gpt2mbr 1", 250,
    {"Convert disk 1 to MBR-style, removing ALL current GPT partitions ?", "[Y/N] : "}, {}, {}, kAsk, "n\n", nullptr,
    kGpt}, kSame},
  {{"gpt_settype_declined", "attach -i:g.img -R-#settype 1 1 8200", 250,
    {"Change the type for this partition to 'Linux Swap' ? [Y/N] : "}, {}, {}, kAsk, "n\n", nullptr, kGpt}, kSame},

  // The option form takes a UUID that starts with a digit, and writes it.
  {{"uuid_option_with_leading_digit_writes", "im -R- e.img#uuid -u:12345678-abcd-0123-4567-0123456789ab", 0,
    {"Volume UUID now   : {12345678-abcd-0123-4567-0123456789ab}"}, {"has no STRING value"}, {}, nullptr, nullptr,
    nullptr, kExt},
   "[ \"$(blkid -p -o value -s UUID e.img)\" = 12345678-abcd-0123-4567-0123456789ab ] && e2fsck -fn e.img >/dev/null"},
};

class ResultsE2e : public testing::TestWithParam<qrne2e::Verified>
{
};

TEST_P(ResultsE2e, EndsWithWhatHappened)
{
  qrne2e::checkCaseVerified(GetParam().c, GetParam().verify);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultsE2e, testing::ValuesIn(kResults),
                         [](const testing::TestParamInfo<qrne2e::Verified> &i) { return std::string(i.param.c.name); });
}
