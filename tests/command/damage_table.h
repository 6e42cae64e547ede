// The damage table over the real-disk corpus: one size field of a
// peer-made volume patched to a value that would make a walk trusting it
// visit billions of blocks or sectors, and the containers the damaged
// volume is opened in.  The damage test and the damaged word sweep both
// run over it.
#pragma once

namespace qrndamage
{
struct Damage
{
  const char *name;
  const char *fs;        // corpus volume the patch is applied to
  long long   offset;    // byte offset of the patched field in the volume
  const char *bytes;     // what is written there, as hex; "" zeroes a sector
  const char *warning;   // what the set-up says about it
};

const Damage kDamage[] = {
  {"jfs_size_2_pow_40", "jfs", 32768 + 8, "0000000000010000", "JFS s_size : "},
  {"ext2_blocks_count_all_ones", "ext2", 1024 + 4, "ffffffff", "EXT s_blocks_count : 4294967295 blocks"},
  {"ext4_blocks_count_all_ones", "ext4", 1024 + 4, "ffffffff", "EXT s_blocks_count : 4294967295 blocks"},
  {"ext2_inodes_per_group_all_ones", "ext2", 1024 + 40, "ffffffff", "EXT s_inodes_per_group : 4294967295"},
  {"ext4_inodes_per_group_all_ones", "ext4", 1024 + 40, "ffffffff", "EXT s_inodes_per_group : 4294967295"},
  {"ntfs_mft_lcn_top_byte", "ntfs", 0x37, "01", "NTFS MFT LCN : 0x1000000"},
  {"hfsplus_total_blocks_all_ones", "hfsplus", 1024 + 44, "ffffffff", "HFS+ totalBlocks : 4294967295 blocks"},
  {"fat32_total_sectors_top_byte", "fat32", 32, "000001aa", "unmapped clusters!"},
  {"fat32_fat_sectors_all_ones", "fat32", 36, "ffffffff", "FAT FatSectors : 4294967295 sectors"},
  {"fat32_root_cluster_all_ones", "fat32", 44, "ffffffff", "FAT32 root cluster : 0xFFFFFFFF, outside the clusters"},
  // The data size of $MFT's $BITMAP (MFT record 0 at byte 16384, the
  // attribute at 328 of it) past what its runs hold.
  {"ntfs_mft_bitmap_size_past_its_runs", "ntfs", 16384 + 328 + 48, "0000100000000000",
   "NTFS attribute data size : 1048576 bytes"},
  {"hpfs_superblock_zeroed", "hpfs", 16 * 512, "", "No valid HPFS Super-block found"},
};

// The containers of the corpus a damaged volume is opened in, with the
// sector the volume starts at there (tests/fixtures/corpus/build.sh).
struct Container
{
  const char *name;
  long long   start;
  const char *open;      // opens damaged.img read-only, the volume selected
};

const Container kContainers[] = {
  {"vol", 0, "im -R damaged.img"},
  {"logical", 4096, "attach -i:damaged.img#part 1"},
  {"gpt", 2048, "attach -i:damaged.img#part 1"},
};
}
