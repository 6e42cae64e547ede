#!/bin/bash
# Makes the kept inputs of the EXT fuzz entry (fuzz_ext.cpp): small volumes
# that mke2fs made from a tree, each damaged in one structure the walks
# trust, stored without their zero tail (the entry restores it).  Run it
# again only to change the set: the inputs are kept as they are.
#   bash make_fuzz_corpus.sh <corpus folder>
set -euo pipefail

out=${1:?corpus folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

tree=$work/tree
mkdir -p "$tree/dir1" "$tree/home/user/deep"
printf 'nested\n' > "$tree/home/user/deep/note.txt"
printf 'upper\n' > "$tree/README"
head -c 20000 < <(yes 'big file line') > "$tree/dir1/big.bin"
for i in $(seq 1 40); do : > "$tree/dir1/file_with_a_long_name_$i"; done
ln -s readme.txt "$tree/fastlink"
head -c 12288 < <(yes 'fragment') > "$work/frag"

export E2FSPROGS_FAKE_TIME=1700000000

# volume <name> <mke2fs options>: a 256 KiB volume of 1 KiB blocks; /frag
# has every other block punched out, so its extents need a leaf block.
volume()
{
  local img=$work/$1.img
  shift
  truncate -s 256K "$img"
  mke2fs -q -F -b 1024 -N 64 -U 6b1f0c2e-3d4a-4b5c-8d6e-7f8091a2b3c4 -E hash_seed=6b1f0c2e-3d4a-4b5c-8d6e-7f8091a2b3c4 \
    "$@" -d "$tree" "$img"
  if debugfs -R "features" "$img" 2>/dev/null | grep -q extent; then
    printf 'write %s frag\npunch /frag 1 1\npunch /frag 3 3\npunch /frag 5 5\npunch /frag 7 7\npunch /frag 9 9\n' "$work/frag" \
      | debugfs -w -f - "$img" >/dev/null 2>&1
  fi
}

# put <image> <byte offset> <little-endian value> <bytes>
put()
{
  local v=$3 i bytes=""
  for ((i = 0; i < $4; i++)); do
    bytes+=$(printf '\\x%02x' $((v & 255)))
    v=$((v >> 8))
  done
  printf "$bytes" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

first_block() { debugfs -R "blocks $2" "$1" 2>/dev/null | awk '{print $1}'; }
inode_of() { debugfs -R "stat $2" "$1" 2>/dev/null | sed -n 's/^Inode: \([0-9]*\).*/\1/p'; }
# byte offset of an inode in the image
inode_at()
{
  local map
  map=$(debugfs -R "imap <$2>" "$1" 2>/dev/null)
  echo $(( $(sed -n 's/.*located at block \([0-9]*\),.*/\1/p' <<<"$map") * 1024 + $(sed -n 's/.*offset \(0x[0-9a-f]*\).*/\1/p' <<<"$map") ))
}

# keep <image> <name>: the input, its zero tail cut off
keep()
{
  local size
  size=$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print(len(d.rstrip(b"\0")))' "$1")
  head -c "$size" "$1" > "$out/$2"
}

volume base -t ext4 -O ^has_journal,^resize_inode,^metadata_csum
volume csum -t ext4 -O ^has_journal,^resize_inode
volume ext2 -t ext2
volume rev0 -t ext2 -r 0
keep "$work/base.img" ext4_intact
keep "$work/csum.img" ext4_csum_intact
keep "$work/ext2.img" ext2_intact

base=$work/base.img
dir1=$(inode_of "$base" /dir1)
dblk=$(( $(first_block "$base" /dir1) * 1024 ))
rblk=$(( $(first_block "$base" /) * 1024 ))

# Directory blocks: the record length of "..", the entry after the valid
# "." of the root; and of the last entry of the first block of /dir1, whose
# name length then says 255, so that a walk trusting the record reads past
# the block.
last=$(python3 -c '
import struct, sys
b = open(sys.argv[1], "rb").read()[int(sys.argv[2]):][:1024]
off = 0
while off + struct.unpack_from("<H", b, off + 4)[0] < 1024:
    off += struct.unpack_from("<H", b, off + 4)[0]
print(off)' "$base" "$dblk")
for c in zero:0 below_8:6 not_multiple_of_4:1010 past_block:2000; do
  cp "$base" "$work/x.img"
  put "$work/x.img" $(( rblk + 16 )) "${c#*:}" 2
  keep "$work/x.img" "dir_root_reclen_${c%%:*}"
  cp "$base" "$work/x.img"
  put "$work/x.img" $(( dblk + last + 4 )) "${c#*:}" 2
  put "$work/x.img" $(( dblk + last + 6 )) 255 1
  keep "$work/x.img" "dir_dir1_reclen_${c%%:*}"
done
# ext2 directories are read through the block map, not extents.
cp "$work/ext2.img" "$work/x.img"
put "$work/x.img" $(( $(first_block "$work/ext2.img" /dir1) * 1024 + 16 )) 0 2
keep "$work/x.img" ext2_dir_reclen_zero

# A directory that contains itself: the first entry after ".." of /dir1
# names /dir1 as a directory; and /home/user/deep lists /home as "deep2".
cp "$base" "$work/x.img"
put "$work/x.img" $(( dblk + 24 )) "$dir1" 4
put "$work/x.img" $(( dblk + 24 + 7 )) 2 1
keep "$work/x.img" dir_contains_itself
cp "$base" "$work/x.img"
deep=$(( $(first_block "$base" /home/user/deep) * 1024 ))
put "$work/x.img" $(( deep + 24 )) "$(inode_of "$base" /home)" 4
put "$work/x.img" $(( deep + 24 + 7 )) 2 1
keep "$work/x.img" dir_contains_its_ancestor

# Superblock fields the set-up divides by.
for c in inode_size_zero:0x58:2:0 blocks_per_group_zero:0x20:4:0 desc_size_zero:0xFE:2:0; do
  IFS=: read -r name off size value <<<"$c"
  for v in base csum; do
    cp "$work/$v.img" "$work/x.img"
    put "$work/x.img" $(( 1024 + off )) "$value" "$size"
    keep "$work/x.img" "sb_${name}_$v"
  done
done
# Superblock counts that size the walks and maps: a damaged one would make
# them visit billions of blocks or inodes on this 256 KiB volume.
for c in blocks_count_all_ones:0x04:4:0xFFFFFFFF inodes_per_group_all_ones:0x28:4:0xFFFFFFFF; do
  IFS=: read -r name off size value <<<"$c"
  for v in base ext2; do
    cp "$work/$v.img" "$work/x.img"
    put "$work/x.img" $(( 1024 + off )) "$value" "$size"
    keep "$work/x.img" "sb_${name}_$v"
  done
done
# Revision 0 has no inode size field: 0 there reads as 128.
cp "$work/rev0.img" "$work/x.img"
put "$work/x.img" $(( 1024 + 0x58 )) 0 2
keep "$work/x.img" sb_inode_size_zero_rev0

# Extent headers: in the inode of /dir1 (the root of its tree) and in the
# leaf block of /frag, below an index in the inode.
dir1at=$(inode_at "$base" "$dir1")
fragat=$(inode_at "$base" "$(inode_of "$base" /frag)")
leaf=$(( $(debugfs -R "dump_extents -n /frag" "$base" 2>/dev/null | awk '$1 ~ /^0\// {print $8; exit}') * 1024 ))
for c in dir1_depth_wrong:$(( dir1at + 0x28 + 6 )):9 dir1_count_wrong:$(( dir1at + 0x28 + 2 )):200 \
         frag_root_depth_zero:$(( fragat + 0x28 + 6 )):0 frag_root_depth_high:$(( fragat + 0x28 + 6 )):4 \
         frag_root_count_wrong:$(( fragat + 0x28 + 2 )):5 frag_leaf_depth_wrong:$(( leaf + 6 )):1 \
         frag_leaf_count_wrong:$(( leaf + 2 )):0xFFFF; do
  IFS=: read -r name off value <<<"$c"
  cp "$base" "$work/x.img"
  put "$work/x.img" "$off" "$value" 2
  keep "$work/x.img" "extent_$name"
done
# The index in the inode of /frag pointing at the inode's own block.
cp "$base" "$work/x.img"
put "$work/x.img" $(( fragat + 0x28 + 12 + 4 )) $(( fragat / 1024 )) 4
keep "$work/x.img" extent_index_to_inode_table

# Inline data, a volume of its own with 256-byte inodes: /home, /home/user
# and /home/user/deep keep their entries in i_block, /home/user/mid.txt its
# first 60 bytes there and the rest in the system.data attribute.
itree=$work/itree
cp -a "$tree" "$itree"
head -c 100 < <(yes 'inline part') > "$itree/home/user/mid.txt"
tree=$itree volume inline -t ext4 -I 256 -O inline_data,^has_journal,^resize_inode,^metadata_csum
inl=$work/inline.img
keep "$inl" inline_intact
userat=$(inode_at "$inl" "$(inode_of "$inl" /home/user)")
midat=$(inode_at "$inl" "$(inode_of "$inl" /home/user/mid.txt)")
dir1at=$(inode_at "$inl" "$(inode_of "$inl" /dir1)")
# The attribute entry of mid.txt: after i_extra_isize and the magic.
ea=$(( midat + 128 + $(od -An -tu2 -j $(( midat + 0x80 )) -N2 "$inl") + 4 ))
for c in dir_reclen_past_end:$(( userat + 0x28 + 8 )):200:2 dir_reclen_zero:$(( userat + 0x28 + 8 )):0:2 \
         dir_parent_itself:$(( userat + 0x28 )):$(inode_of "$inl" /home/user):4 \
         value_offset_outside:$(( ea + 2 )):0xFFF0:2 value_size_all_ones:$(( ea + 8 )):0xFFFFFFFF:4 \
         extra_isize_all_ones:$(( midat + 0x80 )):0xFFFF:2 flag_on_extent_dir:$(( dir1at + 0x20 )):0x10080000:4; do
  IFS=: read -r name off value size <<<"$c"
  cp "$inl" "$work/x.img"
  put "$work/x.img" "$off" "$value" "$size"
  keep "$work/x.img" "inline_$name"
done
