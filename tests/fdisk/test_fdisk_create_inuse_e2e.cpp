// CR of a logical whose new EBR would land on a volume that is still there,
// as when a table is rebuilt from the boot sectors a search found: refused
// with the sector and what lies there, nothing written; one gap before the
// volume the logical is created and the volume stays whole.
#include "tests/command/e2e_harness.h"

namespace
{
// A FAT16 primary at 2048 and an extended container from 8192 whose EBRs
// are lost; the FAT16 or ext4 volume that was its logical still at 10240.
#define LOST_LOGICAL                                                                                              \
  "truncate -s 64M d.img && printf 'start=2048, size=6144, type=6\\nstart=8192, type=5\\n' | sfdisk -q d.img && "
#define FAT16_AT_10240 LOST_LOGICAL "mkfs.fat -F16 --offset 10240 d.img 20480 >/dev/null && mcopy -i d.img@@$((10240*512)) /etc/hostname ::h.txt"
#define EXT4_AT_10240 LOST_LOGICAL "mke2fs -q -F -t ext4 -E offset=$((10240*512)) d.img 20M >/dev/null 2>&1"
#define SUM " && sha256sum d.img > sum.txt"

using qrne2e::Verified;

TEST(FdiskCreateInUse, NewEbrNeverOverwritesAVolume)
{
  const Verified rows[] = {
    {{"ebr_on_fat16_boot_sector", "attach -i:d.img#cr -l -t:06 -s:40960,s -a:10240,s", 246,
      {"The new EBR at sector 0x02800 would overwrite a filesystem boot sector there, partition not created."},
      {"Create partition  : successful"}, {}, nullptr, nullptr, nullptr, FAT16_AT_10240 SUM},
     "sha256sum -c --quiet sum.txt"},
    {{"ebr_on_ext4_start", "attach -i:d.img#cr -l -t:83 -s:40960,s -a:10240,s", 246,
      {"The new EBR at sector 0x02800 would overwrite the start of an EXT volume there"},
      {"Create partition  : successful"}, {}, nullptr, nullptr, nullptr, EXT4_AT_10240 SUM},
     "sha256sum -c --quiet sum.txt"},
    // one gap before, as sfdisk places it: the volume is the new logical
    {{"ebr_one_gap_before_keeps_fat16", "attach -i:d.img#cr -l -t:06 -s:40992,s -a:10208,s", 0,
      {"Create partition  : successful"}, {}, {}, nullptr, nullptr, nullptr, FAT16_AT_10240},
     "sfdisk -d d.img | grep -q 'start= *10240, size= *40960, type=6' && "
     "dd if=d.img of=p.img bs=512 skip=10240 count=40960 status=none && fsck.fat -n p.img >/dev/null && "
     "mtype -i d.img@@$((10240*512)) ::h.txt | cmp -s - /etc/hostname"},
    {{"ebr_one_gap_before_keeps_ext4", "attach -i:d.img#cr -l -t:83 -s:40992,s -a:10208,s", 0,
      {"Create partition  : successful"}, {}, {}, nullptr, nullptr, nullptr, EXT4_AT_10240},
     "dd if=d.img of=p.img bs=512 skip=10240 count=40960 status=none && e2fsck -fn p.img >/dev/null 2>&1"},
  };
  qrne2e::checkVerified(rows);
}
}  // namespace
