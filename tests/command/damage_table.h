// The damage table over the real-disk corpus: one size field of a
// peer-made volume patched to a value that would make a walk trusting it
// visit billions of blocks or sectors, and the containers the damaged
// volume is opened in.  The damage test and the damaged word sweep both
// run over it.
#pragma once

#include <cctype>
#include <set>
#include <sstream>
#include <string>

namespace qrndamage
{
// The warnings that one command of a run prints more than once: a damaged
// structure is told once with its count, not once per window, extent or
// entry read.  A warning may follow other text on its line (a frame, a
// field printed without its line end), so each is counted in the whole
// output of its command.
inline std::string repeatedWarnings(const std::string &text)
{
  std::string repeated;
  size_t      from = 0;

  while (from < text.size())
  {
    size_t      next = text.find("Executing: ", from + 1);
    std::string piece = text.substr(from, (next == std::string::npos) ? std::string::npos : next - from);
    std::istringstream    in(piece);
    std::string           line;
    std::set<std::string> told;

    while (std::getline(in, line))
    {
      std::string lower;
      bool        warning = false;

      for (char c : line)
      {
        lower += (char)tolower((unsigned char)c);
      }
      for (const char *mark : {"warn", "fail", "clip", "ignor", "not read", "not walked", "outside", "past the",
                               "beyond", "invalid", "damaged"})
      {
        warning = warning || (lower.find(mark) != std::string::npos);
      }
      line.erase(0, line.find_first_not_of(" *"));
      if (!warning || line.empty() || (lower.find("errors/warnings detected") != std::string::npos) ||
          !told.insert(line).second)
      {
        continue;
      }
      int n = 0;

      for (size_t at = piece.find(line); at != std::string::npos; at = piece.find(line, at + line.size()))
      {
        n++;
      }
      if (n > 1)
      {
        repeated += std::to_string(n) + " x " + line + "\n";
      }
    }
    from = (next == std::string::npos) ? text.size() : next;
  }
  return repeated;
}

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
