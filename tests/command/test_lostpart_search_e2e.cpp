// The lost-partition searches on a disk whose MBR is gone: QRNDISK and
// bsfind find the FAT boot sectors, the EBR and the ext4 superblock that
// lies 1 KiB into its volume, one row per hit with the sector's type.
#include "tests/command/e2e_harness.h"

namespace
{
// FAT32 at 2048, ext4 at 206848, an extended container with a FAT16
// logical at 516096 (its EBR at 514048), then sector 0 zeroed.
const char *kLostDisk =
  "truncate -s 400M d.img && printf 'start=2048, size=204800, type=c\\nstart=206848, size=307200, type=83\\n"
  "start=514048, type=5\\nstart=516096, size=204800, type=6\\n' | sfdisk -q d.img && "
  "mkfs.fat -F32 --offset 2048 d.img 102400 >/dev/null 2>&1 && mkfs.fat -F16 --offset 516096 d.img 102400 "
  ">/dev/null 2>&1 && mke2fs -q -F -t ext4 -E offset=$((206848*512)) d.img 150M && "
  "dd if=/dev/zero of=d.img bs=512 count=1 conv=notrunc status=none";

const std::vector<const char *> kFound = {
  "0x00000800 = Fsys boot sector", "0x00032802 = EXT  superblock *", "0x0007D800 = Extended Boot Rec",
  "0x0007E000 = Fsys boot sector"};

// Every hit a row of its own, and no row without the sector's type.
const std::vector<const char *> kNoJam = {"LsnInfo value", "=:"};

TEST(LostPartSearchE2e, FindsWhatItAnnounces)
{
  const qrne2e::Case cases[] = {
    {"qrndisk_all_ext", "attach -i:d.img#qrndisk 1 A -s:EXT", 0, kFound, {}, {{"EXT  superblock *", 1}},
     nullptr, nullptr, nullptr, kLostDisk},
    {"bsfind_both", "attach -i:d.img#bsfind * Both", 0, kFound, kNoJam,
     {{"EXT  superblock *", 1}, {"4 search-hits", 1}}, nullptr, nullptr, nullptr, kLostDisk},
    {"bsfind_mib", "attach -i:d.img#bsfind * MiB", 0, kFound, kNoJam, {{"4 search-hits", 1}}, nullptr, nullptr,
     nullptr, kLostDisk},
    // the word alone is where to search, the types are the default ones
    {"bsfind_word_alone", "attach -i:d.img#bsfind Both", 0,
     {"Search sect types : MBR/EBR, BOOT, LVM + SUPERBLOCKS on Cyl. and 1-MiB boundaries", kFound[0], kFound[1],
      kFound[2], kFound[3]}, kNoJam, {}, nullptr, nullptr, nullptr, kLostDisk},
    // without the superblock type the ext4 volume is not listed
    {"bsfind_without_superblocks", "attach -i:d.img#bsfind brelL Both", 0,
     {kFound[0], kFound[2], kFound[3]}, {"superblock *", "LsnInfo value", "=:"}, {{"3 search-hits", 1}}, nullptr,
     nullptr, nullptr, kLostDisk},
    // -s narrows the superblocks to the kind named, boot sectors and EBRs
    // are still found
    {"qrndisk_both_other_kind", "attach -i:d.img#qrndisk 1 B -s:XFS", 0, {kFound[0], kFound[2], kFound[3]},
     {"superblock *"}, {{"3 search-hits", 1}}, nullptr, nullptr, nullptr, kLostDisk},
    {"qrndisk_both_ext", "attach -i:d.img#qrndisk 1 B -s:ext", 0, kFound, {}, {{"EXT  superblock *", 1}},
     nullptr, nullptr, nullptr, kLostDisk},
    {"bsfind_kind_unknown", "attach -i:d.img#bsfind * Both -s:FAT", 231,
     {"Superblock kind 'FAT' is none of REISER, EXT, XFS, HFS, NTFS, HPFS, JFS or ANY"}, {"search-hits"}, {},
     nullptr, nullptr, nullptr, kLostDisk},
    {"bsfind_usage_closes_its_bracket", "bsfind -?", 0, {" [types]  [All | Cyl | MiB | Both]\n"}},
  };
  for (const qrne2e::Case &c : cases)
    qrne2e::checkCase(c);
}
}  // namespace
