// Boot-record writers keep every copy of the boot record in step: the FAT32
// backup sector, the NTFS alternate at the volume's end, the exFAT backup
// region with its checksum sector.  Each row is checked afterwards by the
// filesystem's own checker in no-change mode and by comparing the copies.
#include "tests/command/e2e_harness.h"

namespace
{
// Partition 1 FAT32 at 2048, 2 NTFS at 90112 (made for a 255/63 geometry the
// disk does not have), 3 exFAT at 122880 (made in a file: PartitionOffset 0).
#define MIXED_DISK                                                                                                \
  "truncate -s 80M d.img && printf 'start=2048, size=88064, type=c\\nstart=90112, size=32768, type=7\\n"          \
  "start=122880, size=32768, type=7\\n' | sfdisk -q d.img && mkfs.fat -F32 --offset 2048 d.img 44032 >/dev/null && " \
  "truncate -s 16M n.img && mkntfs -F -f -q -p 90112 -H 255 -S 63 n.img >/dev/null 2>&1 && "                     \
  "dd if=n.img of=d.img bs=512 seek=90112 conv=notrunc status=none && truncate -s 16M e.img && "                 \
  "mkfs.exfat e.img >/dev/null && dd if=e.img of=d.img bs=512 seek=122880 conv=notrunc status=none && rm n.img e.img"

#define PART(n, start, count) "dd if=d.img of=" n " bs=512 skip=" #start " count=" #count " status=none && "
// Each checker clean, and each copy equal to its primary.
#define FAT32_OK                                                                                                  \
  PART("p1.img", 2048, 88064) "fsck.fat -n p1.img >/dev/null && cmp -s -n 512 p1.img <(dd if=p1.img bs=512 "       \
  "skip=6 count=1 status=none)"
#define NTFS_OK                                                                                                   \
  PART("p2.img", 90112, 32768) "out=$(ntfsfix -n p2.img 2>&1) && grep -q 'alternate boot sector... OK' <<<\"$out\" " \
  "&& cmp -s -n 512 p2.img <(dd if=p2.img bs=512 skip=32767 count=1 status=none)"
#define EXFAT_OK                                                                                                  \
  PART("p3.img", 122880, 32768) "fsck.exfat -n p3.img >/dev/null 2>&1 && cmp -s -n 6144 p3.img <(dd if=p3.img "    \
  "bs=512 skip=12 count=12 status=none)"
#define OD(file, offset, count) "$(od -An -v -t x1 -j $((" offset ")) -N " #count " " file " | tr -s ' \\n' ' ')"

using qrne2e::Verified;

TEST(BootCopiesE2e, FixpbrSerialLabelKeepCopies)
{
  const Verified rows[] = {
    {{"fat32_fixpbr", "attach -i:d.img#part 1#fixpbr -B", 0, {"Bootrecord successfully updated"}, {}, {}, nullptr,
      nullptr, nullptr, MIXED_DISK}, FAT32_OK},
    {{"fat32_serial", "attach -i:d.img#part 1#serial 1234ABCD -B", 0, {"0x1234ABCD written"}, {}, {}, nullptr,
      nullptr, nullptr, MIXED_DISK}, FAT32_OK},
    {{"fat32_label", "attach -i:d.img#part 1#label NEWLAB -B", 0, {"'NEWLAB' written"}, {}, {}, nullptr, nullptr,
      nullptr, MIXED_DISK}, FAT32_OK},
    // the alternate boot sector gets the geometry and the serial as well
    {{"ntfs_fixpbr", "attach -i:d.img#part 2#fixpbr -B", 0,
      {" Bootsector Geo-H : 255         => 64", "Bootrecord successfully updated"}, {}, {}, nullptr, nullptr, nullptr,
      MIXED_DISK}, NTFS_OK " && [ \"" OD("p2.img", "0x18", 4) "\" = ' 20 00 40 00 ' ]"},
    // a damaged sector count inside the volume gets no copy written there
    {{"ntfs_damaged_count_no_copy_inside", "attach -i:d.img#part 2#fixpbr -B", 0, {"Bootrecord successfully updated"},
      {}, {}, nullptr, nullptr, nullptr, MIXED_DISK " && printf '\\350\\003\\000\\000' | dd of=d.img bs=1 "
      "seek=$((90112*512+0x28)) conv=notrunc status=none && dd if=d.img bs=512 skip=$((90112+1000)) count=1 "
      "status=none | sha256sum > inside.txt"},
     "[ \"$(dd if=d.img bs=512 skip=$((90112+1000)) count=1 status=none | sha256sum)\" = \"$(cat inside.txt)\" ]"},
    {{"ntfs_serial", "attach -i:d.img#part 2#serial 0123456789ABCDEF -B", 0, {"0x0123456789ABCDEF written"}, {},
      {}, nullptr, nullptr, nullptr, MIXED_DISK},
     NTFS_OK " && [ \"" OD("p2.img", "32767*512+0x48", 8) "\" = ' ef cd ab 89 67 45 23 01 ' ]"},
    {{"ntfs_label", "attach -i:d.img#part 2#label NEWLAB -B", 0, {"'NEWLAB' written"}, {}, {}, nullptr, nullptr,
      nullptr, MIXED_DISK}, NTFS_OK " && [ \"$(ntfslabel p2.img)\" = NEWLAB ]"},
    // exFAT has no geometry or HiddenSectors (0x0B..0x3F stay zero): its
    // start is PartitionOffset, under the boot region's checksum
    {{"exfat_fixpbr", "attach -i:d.img#part 3#fixpbr -B", 0,
      {" PartitionOffset  : 0x0000000000  => 0x000001e000", "Bootrecord successfully updated"},
      {"Geo-H", "HiddenSectors    :"}, {}, nullptr, nullptr, nullptr, MIXED_DISK},
     EXFAT_OK " && [ \"" OD("p3.img", "0x0B", 53) "\" = \" $(printf '00 %.0s' $(seq 53))\" ] && "
     "[ \"" OD("p3.img", "0x40", 8) "\" = ' 00 e0 01 00 00 00 00 00 ' ]"},
    {{"exfat_fixhs_twice_needs_no_second_fix", "attach -i:d.img#part 3#fixhs -B#fixhs -B", 0,
      {"Bootrecord successfully updated", "PartitionOffset matches the partition-tables, no fix needed"}, {}, {},
      nullptr, nullptr, nullptr, MIXED_DISK}, EXFAT_OK},
    {{"exfat_serial", "attach -i:d.img#part 3#serial 1234ABCD -B", 0, {"0x1234ABCD written"}, {}, {}, nullptr,
      nullptr, nullptr, MIXED_DISK}, EXFAT_OK " && [ \"" OD("p3.img", "12*512+0x64", 4) "\" = ' cd ab 34 12 ' ]"},
    {{"exfat_label", "attach -i:d.img#part 3#label NEWLAB -B", 0, {"'NEWLAB' written"}, {}, {}, nullptr, nullptr,
      nullptr, MIXED_DISK}, EXFAT_OK " && [ \"$(tune.exfat -l p3.img 2>/dev/null | sed -n 's/^label: //p')\" = NEWLAB ]"},
  };
  qrne2e::checkVerified(rows);
}

// FAT12, FAT16 and FAT32 at 2048, 10240 and 51200, each holding h.txt.
#define FAT_DISK                                                                                                  \
  "truncate -s 80M f.img && printf 'start=2048, size=8192, type=1\\nstart=10240, size=40960, type=6\\n"          \
  "start=51200, size=88064, type=c\\n' | sfdisk -q f.img && mkfs.fat -F12 --offset 2048 f.img 4096 >/dev/null && " \
  "mkfs.fat -F16 --offset 10240 f.img 20480 >/dev/null && mkfs.fat -F32 --offset 51200 f.img 44032 >/dev/null && " \
  "for s in 2048 10240 51200; do echo text$s > h.txt && mcopy -i f.img@@$((s*512)) h.txt ::h.txt; done"
// exFAT in a GPT basic-data partition, beside an empty one of the same type.
#define GPT_EXFAT                                                                                                 \
  "truncate -s 40M f.img && sgdisk -o -n1:2048:+16M -t1:0700 -n2:36864:+2M -t2:0700 f.img >/dev/null && "          \
  "truncate -s 16M e.img && mkfs.exfat e.img >/dev/null && dd if=e.img of=f.img bs=512 seek=2048 conv=notrunc "    \
  "status=none && rm e.img"
#define ZERO(start) " && cp f.img f0.img && dd if=/dev/zero of=f.img bs=512 seek=" #start " count=1 conv=notrunc status=none"
#define FAT_CHECK(start, count)                                                                                  \
  "dd if=f.img of=p.img bs=512 skip=" #start " count=" #count " status=none && out=$(fsck.fat -n p.img 2>&1); "    \
  "grep -v -e '^fsck.fat' -e 'Label in boot sector is .QRN' -e 'Auto-removing label' -e '^$' "                     \
  "-e 'Leaving filesystem unchanged' -e 'p.img: 1 files' <<<\"$out\" | { ! grep .; } && "                          \
  "[ \"$(mtype -i f.img@@$((" #start "*512)) ::h.txt)\" = text" #start " ]"

TEST(BootCopiesE2e, FixbootWritesTheBootRecordOfTheVolumeFound)
{
  const Verified rows[] = {
    {{"fat12", "attach -i:f.img#part 1#fixboot", 0, {"FAT boot record successfully updated"}, {}, {}, nullptr,
      nullptr, nullptr, FAT_DISK ZERO(2048)}, FAT_CHECK(2048, 8192)},
    {{"fat16", "attach -i:f.img#part 2#fixboot", 0, {"FAT boot record successfully updated"}, {}, {}, nullptr,
      nullptr, nullptr, FAT_DISK ZERO(10240)}, FAT_CHECK(10240, 40960)},
    {{"fat32", "attach -i:f.img#part 3#fixboot", 0, {"updated from spare"}, {}, {}, nullptr, nullptr, nullptr,
      FAT_DISK ZERO(51200)}, FAT_CHECK(51200, 88064)},
    // the spare at the volume's end comes back: the image is the one before
    {{"ntfs", "attach -i:d.img#part 2#fixboot", 0, {"NTFS boot record successfully updated"}, {}, {}, nullptr,
      nullptr, nullptr, MIXED_DISK " && cp d.img f0.img && dd if=/dev/zero of=d.img bs=512 seek=90112 count=1 "
      "conv=notrunc status=none"}, "cmp d.img f0.img && " NTFS_OK},
    // type 07 or basic data and no NTFS in it: the exFAT backup region is restored
    {{"exfat_mbr_type_07", "attach -i:d.img#part 3#fixboot", 0,
      {"hold a valid exFAT backup boot region", "EFAT boot record updated from spare"},
      {"NTFS boot record successfully updated", "MFT-record"}, {}, nullptr, nullptr, nullptr,
      MIXED_DISK " && cp d.img f0.img && dd if=/dev/zero of=d.img bs=512 seek=122880 count=1 conv=notrunc "
      "status=none"}, "cmp d.img f0.img && " EXFAT_OK},
    {{"exfat_gpt_basic_data", "attach -i:f.img#part 1#fixboot", 0,
      {"hold a valid exFAT backup boot region", "EFAT boot record updated from spare"},
      {"NTFS boot record successfully updated"}, {}, nullptr, nullptr, nullptr, GPT_EXFAT ZERO(2048)},
     "cmp f.img f0.img"},
    // nothing to rebuild from: refused, nothing written
    {{"nothing_found_refused", "attach -i:f.img#part 2#fixboot", 246, {"FIXBOOT refused, nothing written"},
      {"successfully updated"}, {}, nullptr, nullptr, nullptr, GPT_EXFAT " && cp f.img f0.img"}, "cmp f.img f0.img"},
  };
  qrne2e::checkVerified(rows);
}

// Source at 2048 and an empty target of the same size at 94208, MBR or GPT.
#define CLONE_MBR(type)                                                                                           \
  "truncate -s 96M c.img && printf 'start=2048, size=90112, type=" type "\\nstart=94208, size=90112, type=" type  \
  "\\n' | sfdisk -q c.img && "
#define CLONE_GPT(type)                                                                                           \
  "truncate -s 96M c.img && sgdisk -o -n1:2048:92159 -t1:" type " -n2:94208:184319 -t2:" type " c.img >/dev/null && "
#define MK_EXFAT "truncate -s 44M v.img && mkfs.exfat v.img >/dev/null && dd if=v.img of=c.img bs=512 seek=2048 " \
  "conv=notrunc status=none"
#define MK_NTFS "truncate -s 44M v.img && mkntfs -F -f -q -p 2048 -H 64 -S 32 v.img >/dev/null 2>&1 && dd if=v.img " \
  "of=c.img bs=512 seek=2048 conv=notrunc status=none"
#define MK_FAT32 "mkfs.fat -F32 -h 2048 --offset 2048 c.img 45056 >/dev/null"
#define COPY "dd if=c.img of=t.img bs=512 skip=94208 count=90112 status=none && "
#define EXFAT_COPY_OK                                                                                             \
  COPY "fsck.exfat -n t.img >/dev/null 2>&1 && cmp -s -n 6144 t.img <(dd if=t.img bs=512 skip=12 count=12 "       \
  "status=none) && [ \"" OD("t.img", "0x40", 8) "\" = ' 00 70 01 00 00 00 00 00 ' ] && mkdir mnt && "             \
  "trap 'umount mnt 2>/dev/null; [ -n \"$dev\" ] && losetup -d \"$dev\"' EXIT && "                                \
  "dev=$(losetup -f --show -r t.img) && mount.exfat-fuse -o ro \"$dev\" mnt >/dev/null 2>&1 && mountpoint -q mnt"
#define NTFS_COPY_OK                                                                                              \
  COPY "out=$(ntfsfix -n t.img 2>&1) && grep -q 'alternate boot sector... OK' <<<\"$out\" && cmp -s -n 512 t.img "  \
  "<(dd if=t.img bs=512 skip=90111 count=1 status=none) && [ \"" OD("t.img", "0x1C", 4) "\" = ' 00 70 01 00 ' ]"
#define FAT32_COPY_OK                                                                                             \
  COPY "fsck.fat -n t.img >/dev/null && cmp -s -n 512 t.img <(dd if=t.img bs=512 skip=6 count=1 status=none) && "  \
  "[ \"" OD("t.img", "0x1C", 4) "\" = ' 00 70 01 00 ' ]"

// The copy's boot record is fixed as its own kind: exFAT keeps its boot
// region (PartitionOffset and checksum), NTFS and FAT32 their copies, and
// HiddenSectors is the target entry's start on GPT as on MBR.
TEST(BootCopiesE2e, CloneFixesTheCopyInItsOwnKind)
{
  const char *clone = "attach -i:c.img#part 2#clone -p:1 -B";
  const Verified rows[] = {
    {{"exfat_mbr", clone, 0, {"CLONE completed successfully."}, {"Geo-H", "HiddenSectors    :"}, {}, nullptr,
      nullptr, nullptr, CLONE_MBR("7") MK_EXFAT}, EXFAT_COPY_OK},
    {{"exfat_gpt", clone, 0, {"CLONE completed successfully."}, {"Geo-H", "HiddenSectors    :"}, {}, nullptr,
      nullptr, nullptr, CLONE_GPT("0700") MK_EXFAT}, EXFAT_COPY_OK},
    {{"ntfs_mbr", clone, 0, {"CLONE completed successfully.", "HiddenSectors    : 0x00000800  => 0x00017000"}, {},
      {}, nullptr, nullptr, nullptr, CLONE_MBR("7") MK_NTFS}, NTFS_COPY_OK},
    {{"ntfs_gpt", clone, 0, {"CLONE completed successfully.", "HiddenSectors    : 0x00000800  => 0x00017000"}, {},
      {}, nullptr, nullptr, nullptr, CLONE_GPT("0700") MK_NTFS}, NTFS_COPY_OK},
    {{"fat32_mbr", clone, 0, {"CLONE completed successfully.", "HiddenSectors    : 0x00000800  => 0x00017000"}, {},
      {}, nullptr, nullptr, nullptr, CLONE_MBR("c") MK_FAT32}, FAT32_COPY_OK},
    {{"fat32_gpt", clone, 0, {"CLONE completed successfully.", "HiddenSectors    : 0x00000800  => 0x00017000"}, {},
      {}, nullptr, nullptr, nullptr, CLONE_GPT("0700") MK_FAT32}, FAT32_COPY_OK},
    // an empty source leaves an empty copy: no boot-record fields written into it
    {{"empty_source_no_fix", "attach -i:c.img#part 1#clone -p:2 -B", 0, {"CLONE completed successfully."},
      {"Bootrecord successfully updated"}, {}, nullptr, nullptr, nullptr, CLONE_MBR("7") MK_NTFS},
     "cmp <(dd if=c.img bs=512 skip=2048 count=90112 status=none) <(head -c $((90112*512)) /dev/zero)"},
  };
  qrne2e::checkVerified(rows);
}
}  // namespace
