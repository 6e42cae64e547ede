#!/usr/bin/env bash
# A tree of some hundred files with ASCII names (fusefat takes no others)
# written through fusefat onto a FAT16 or FAT32 volume, and what fusefat's
# read-only mount of the volume then shows.  In DIR:
#   vol.img       the bare volume
#   mbr.img       the volume as MBR primary 1 at 1 MiB
#   peer/         the tree as the read-only mount shows it
# Exits 77 when the machine has no FUSE.
set -euo pipefail
dir=${1:?usage: fat_fusefat_tree.sh DIR 16|32}
bits=${2:?usage: fat_fusefat_tree.sh DIR 16|32}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$dir"
export LC_ALL=C.UTF-8 TZ=UTC
. "$here/../../support/mount_cleanup.sh"

if [ ! -c /dev/fuse ]; then
  echo "no FUSE: cannot write through fusefat"
  exit 77
fi
case $bits in
  16) truncate -s 32M vol.img; mkfs.fat -F 16 -s 2 vol.img >/dev/null ;;
  32) truncate -s 48M vol.img; mkfs.fat -F 32 -s 1 vol.img >/dev/null ;;
  *) echo "unknown FAT $bits"; exit 2 ;;
esac
mkdir -p tree/bigdir "tree/Nested One/Nested Two/Nested Three" tree/deep
for i in $(seq 1 150); do
  head -c $(( (i * 397) % 5000 )) /dev/urandom > "tree/bigdir/A file with a forty character name $(printf %03d "$i").txt"
done
for n in "Nested One" "Nested One/Nested Two" "Nested One/Nested Two/Nested Three"; do
  head -c 3000 /dev/urandom > "tree/$n/in this folder.bin"
done
p=tree/deep
for i in $(seq -w 1 20); do p=$p/level$i; done
mkdir -p "$p" && printf 'bottom\n' > "$p/bottom.txt"
head -c 300000 /dev/urandom > "tree/Large random file.bin"
: > tree/empty.txt
printf 'short\n' > tree/SHORT.TXT

mnt=$(mktemp -d)
fusefat -o rw+ vol.img "$mnt" >/dev/null 2>&1
cp -r tree/. "$mnt"/
cleanup
mnt=$(mktemp -d)
fusefat -o ro vol.img "$mnt" >/dev/null 2>&1
mkdir -p peer
cp -r "$mnt"/. peer/
cleanup
trap - EXIT

sectors=$(( $(stat -c %s vol.img) / 512 ))
truncate -s $(( (sectors + 4096) * 512 )) mbr.img
printf 'label: dos\nstart=2048, size=%d, type=%s\n' "$sectors" "$([ "$bits" = 16 ] && echo 6 || echo c)" |
  sfdisk -q mbr.img >/dev/null
dd if=vol.img of=mbr.img bs=512 seek=2048 conv=notrunc status=none
# the boot sector's hidden sectors: where the partition starts
printf '\x00\x08\x00\x00' | dd of=mbr.img bs=1 seek=$(( 2048 * 512 + 28 )) conv=notrunc status=none
