// Volumes made at test time by the filesystems' own mkfs tools with one
// on-disk count or link patched: the shell helpers a recipe calls, and the
// recipes of the volumes whose damaged field a trusting walk would follow
// for billions of blocks or around a loop, which the damage tests of the
// words and of the sectors read share.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace qrntest
{
// Shell helpers of the recipes, run in the scratch folder before them:
//   patch FILE OFFSET HEX       writes the bytes at the offset
//   exfatsum FILE               recomputes the main boot region's checksum
//   fatentry FILE NAME          byte offset of NAME's root entry (11-char field)
//   ext2inode FILE INO          byte offset of the inode (debugfs imap)
//   ext2sum FILE INO            recomputes the inode's metadata_csum
//   xfssum FILE                 recomputes the v5 superblock's CRC32c
//   apfssum FILE                recomputes block 0's Fletcher-64
//   gptsum FILE                 recomputes the primary GPT's array and header CRCs
//   efatfile FILE               byte offset of the root's first file entry set (not a folder)
//   efatsetsum FILE OFFSET      recomputes that entry set's checksum
//   ntfsdata FILE NAME          byte offset of NAME's non-resident $DATA attribute in its MFT record
inline constexpr char kDamageHelpers[] =
  "patch() { python3 -c 'import sys; f = open(sys.argv[1], \"r+b\"); f.seek(int(sys.argv[2])); "
  "f.write(bytes.fromhex(sys.argv[3]))' \"$1\" \"$2\" \"$3\"; }; "
  "exfatsum() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"r+b\"); r = f.read(11 * 512); s = 0\n"
  "for i, b in enumerate(r):\n"
  "    if i not in (106, 107, 112): s = (((s >> 1) | ((s & 1) << 31)) + b) & 0xFFFFFFFF\n"
  "f.seek(11 * 512); f.write(struct.pack(\"<I\", s) * 128)' \"$1\"; }; "
  "fatentry() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"rb\"); b = f.read(512)\n"
  "bps, res, fats = struct.unpack_from(\"<H\", b, 11)[0], struct.unpack_from(\"<H\", b, 14)[0], b[16]\n"
  "size = struct.unpack_from(\"<H\", b, 22)[0] or struct.unpack_from(\"<I\", b, 36)[0]\n"
  "root = (res + fats * size) * bps; f.seek(root); d = f.read(4096)\n"
  "print(next(root + i for i in range(0, 4096, 32) if d[i:i + 11] == sys.argv[2].ljust(11).encode()))' "
  "\"$1\" \"$2\"; }; "
  "ext2inode() { debugfs -R \"imap <$2>\" \"$1\" 2>/dev/null | sed -n "
  "'s/.*located at block \\([0-9]*\\), offset 0x\\([0-9a-f]*\\).*/\\1 \\2/p' | "
  "{ read blk off; echo $((blk * 1024 + 0x$off)); }; }; "
  "ext2sum() { debugfs -w -n -R \"sif <$2> checksum calc\" \"$1\" >/dev/null 2>&1; }; "
  "xfssum() { python3 -c '\n"
  "import sys, struct\n"
  "t = []\n"
  "for i in range(256):\n"
  "    c = i\n"
  "    for _ in range(8): c = (c >> 1) ^ 0x82F63B78 if c & 1 else c >> 1\n"
  "    t.append(c)\n"
  "f = open(sys.argv[1], \"r+b\"); b = bytearray(f.read(512)); b[224:228] = bytes(4); c = 0xFFFFFFFF\n"
  "for x in b: c = t[(c ^ x) & 0xFF] ^ (c >> 8)\n"
  "f.seek(224); f.write(struct.pack(\"<I\", c ^ 0xFFFFFFFF))' \"$1\"; }; "
  "apfssum() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"r+b\"); b = f.read(4096); s1 = s2 = 0\n"
  "for (w,) in struct.iter_unpack(\"<I\", b[8:]):\n"
  "    s1 = (s1 + w) % 0xFFFFFFFF; s2 = (s2 + s1) % 0xFFFFFFFF\n"
  "c1 = 0xFFFFFFFF - ((s1 + s2) % 0xFFFFFFFF); c2 = 0xFFFFFFFF - ((s1 + c1) % 0xFFFFFFFF)\n"
  "f.seek(0); f.write(struct.pack(\"<Q\", c2 << 32 | c1))' \"$1\"; }; "
  "gptsum() { python3 -c '\n"
  "import sys, struct, zlib\n"
  "f = open(sys.argv[1], \"r+b\"); f.seek(512); h = bytearray(f.read(512))\n"
  "lba, n, size = struct.unpack_from(\"<QII\", h, 72)\n"
  "if n * size <= 1 << 20 and lba < 1 << 30:\n"
  "    f.seek(lba * 512); struct.pack_into(\"<I\", h, 88, zlib.crc32(f.read(n * size)))\n"
  "struct.pack_into(\"<I\", h, 16, 0); struct.pack_into(\"<I\", h, 16, zlib.crc32(bytes(h[:92])))\n"
  "f.seek(512); f.write(h)' \"$1\"; }; "
  "efatfile() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"rb\"); b = f.read(512)\n"
  "heap, root = struct.unpack_from(\"<I\", b, 88)[0], struct.unpack_from(\"<I\", b, 96)[0]\n"
  "at = (heap + ((root - 2) << b[109])) << b[108]; f.seek(at); d = f.read(1 << (b[108] + b[109]))\n"
  "print(next(at + i for i in range(0, len(d), 32) if d[i] == 0x85 and not d[i + 4] & 0x10))' \"$1\"; }; "
  "efatsetsum() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"r+b\"); at = int(sys.argv[2]); f.seek(at); d = f.read(32 * 20); s = 0\n"
  "for i in range((d[1] + 1) * 32):\n"
  "    if i not in (2, 3): s = ((((s >> 1) | (s << 15)) & 0xFFFF) + d[i]) & 0xFFFF\n"
  "f.seek(at + 2); f.write(struct.pack(\"<H\", s))' \"$1\" \"$2\"; }; "
  "ntfsdata() { python3 -c '\n"
  "import sys, struct\n"
  "f = open(sys.argv[1], \"rb\"); b = f.read(512)\n"
  "mft = struct.unpack_from(\"<Q\", b, 48)[0] * b[13] * struct.unpack_from(\"<H\", b, 11)[0]\n"
  "for rec in range(16, 128):\n"
  "    f.seek(mft + rec * 1024); r = f.read(1024)\n"
  "    if r[:4] != b\"FILE\" or not r[22] & 1: continue\n"
  "    at = struct.unpack_from(\"<H\", r, 20)[0]; named = False\n"
  "    while at < 1024 - 16:\n"
  "        t, l = struct.unpack_from(\"<II\", r, at)\n"
  "        if t == 0xFFFFFFFF or l == 0: break\n"
  "        named = named or (t == 0x30 and sys.argv[2].encode(\"utf-16-le\") in r[at:at + l])\n"
  "        if t == 0x80 and named and r[at + 8]: print(mft + rec * 1024 + at); sys.exit(0)\n"
  "        at += l\n"
  "sys.exit(1)' \"$1\" \"$2\"; }; ";
}

// A recipe makes v.img in the scratch folder and patches it; the patch's
// bytes follow the macro.
#define REISER "truncate -s 40M v.img && mkreiserfs -q -f v.img >/dev/null 2>&1 && patch v.img 65536 "
#define EXFAT "truncate -s 32M v.img && mkfs.exfat v.img >/dev/null && patch v.img 92 "
// The root directory's first extent (at 52 of inode 2).
#define EXT4 "mkdir -p t && head -c 5000 /dev/urandom > t/f.bin && mke2fs -q -F -t ext4 -b 1024 -d t v.img 8M && " \
             "patch v.img $(( $(ext2inode v.img 2) + 52 )) "
// The EXT rows' inode checksums (metadata_csum) are made right again.
#define EXT4SUM " && ext2sum v.img 2"
// Folder A at cluster 1, its size 0 (no patch bytes follow).
#define FATDIR(bits, kib) "mkfs.fat -C -F " #bits " v.img " #kib " >/dev/null && export MTOOLS_SKIP_CHECK=1 && " \
             "mmd -i v.img ::/A ::/A/B && printf 'x\\n' > f.txt && mcopy -i v.img f.txt ::/A/B/ && " \
             "e=$(fatentry v.img A) && patch v.img $((e + 26)) 0100 && patch v.img $((e + 20)) 0000"

namespace qrntest
{
// A damaged volume as a row of a table: its name, its recipe and the
// warning a run on it says.
struct DamageRecipe
{
  const char *name;
  const char *recipe;
  const char *warning;
};

// Counts that the set-up itself walks, so that every word reading the
// volume meets them.  fsck.exfat stops at once on the exFAT ones ("too
// large cluster count").
inline const std::vector<DamageRecipe> kSetUpCounts = {
  {"reiserfs_block_count_all_ones", REISER "ffffffff", "ReiserFS s_block_count : 4294967295 blocks"},
  {"reiserfs_block_count_all_ones_but_one", REISER "feffffff", "ReiserFS s_block_count : 4294967294 blocks"},
  {"reiserfs_block_count_top_bit", REISER "00000080", "ReiserFS s_block_count : 2147483648 blocks"},
  {"exfat_cluster_count_all_ones_checksum_kept", EXFAT "ffffffff && exfatsum v.img",
   "exFAT ClusterCount : 4294967295 clusters"},
  {"exfat_cluster_count_top_bit_checksum_kept", EXFAT "00000080 && exfatsum v.img",
   "exFAT ClusterCount : 2147483648 clusters"},
};

// A table's rows: one for each set-up count, run with the words, then the
// table's own.
template <class Row, class Words, size_t N>
std::vector<Row> setUpCountsThen(const Words &words, const Row (&own)[N])
{
  std::vector<Row> all;

  for (const DamageRecipe &d : kSetUpCounts)
    all.push_back({d.name, d.recipe, d.warning, words});
  all.insert(all.end(), std::begin(own), std::end(own));
  return all;
}
}
