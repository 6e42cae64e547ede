#!/usr/bin/env bash
# A FAT12, FAT16, FAT32 (written by mtools) or exFAT (written through
# exfat-fuse on a loop device) volume with deleted files of every kind a
# user meets: contiguous, fragmented around live files, long and non-ASCII
# names, eight names that share their last 13 characters, a file whose
# clusters a live file took, a deleted folder with its files.  In DIR:
#   vol.img       the bare volume        logical.img  it as the first logical
#   deleted/      the deleted files' contents, as they were written
#   live/         the files still on the volume
# Exits 77 when exFAT is asked for and the machine has no FUSE or loop device.
set -euo pipefail
dir=${1:?usage: fat_deleted_volume.sh DIR 12|16|32|exfat}
kind=${2:?usage: fat_deleted_volume.sh DIR 12|16|32|exfat}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$dir"
export LC_ALL=C.UTF-8 TZ=UTC MTOOLS_SKIP_CHECK=1
mkdir -p deleted live
. "$here/../../support/mount_cleanup.sh"

case $kind in
  12) truncate -s 4M vol.img;  mkfs.fat -F 12 -s 2 -S 512 vol.img >/dev/null ;;
  16) truncate -s 16M vol.img; mkfs.fat -F 16 -s 2 -S 512 vol.img >/dev/null ;;
  32) truncate -s 40M vol.img; mkfs.fat -F 32 -s 1 -S 512 vol.img >/dev/null ;;
  exfat)
    if [ ! -c /dev/fuse ] || ! losetup -f >/dev/null 2>&1; then
      echo "no FUSE or no loop device: cannot write exFAT through exfat-fuse"
      exit 77
    fi
    truncate -s 16M vol.img
    mkfs.exfat -c 4K vol.img >/dev/null
    dev=$(losetup -f --show vol.img)
    mnt=$(mktemp -d)
    mount.exfat-fuse "$dev" "$mnt" >/dev/null 2>&1 ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac

# put HOSTFILE NAME: write a file onto the volume
put() {
  if [ -n "$mnt" ]; then cp "$1" "$mnt/$2"; sync; else mcopy -i vol.img "$1" "::/$2"; fi
}
del() {
  if [ -n "$mnt" ]; then rm "$mnt/$1"; sync; else mdel -i vol.img "::/$1"; fi
}
mkd() {
  if [ -n "$mnt" ]; then mkdir "$mnt/$1"; else mmd -i vol.img "::/$1"; fi
}
deltree() {
  if [ -n "$mnt" ]; then rm -r "$mnt/$1"; sync; else mdeltree -i vol.img "::/$1"; fi
}

# A folder deleted with its files.
mkd "deleted folder"
mkdir "deleted/deleted folder"
for i in 1 2 3; do
  head -c $((9000 + i * 777)) /dev/urandom > "deleted/deleted folder/inner file $i.bin"
  put "deleted/deleted folder/inner file $i.bin" "deleted folder/inner file $i.bin"
done
i=0
for n in "Contiguous deleted file number "{1..8}.bin "Überlänge Größe ñandú 日本語.dat" \
         "a name long enough to need more than one slot of any short-name scheme at all.txt"; do
  i=$((i + 1))
  head -c $((3000 + i * 2111)) /dev/urandom > "deleted/$n"
  put "deleted/$n" "$n"
done
# Holes between live files, then one file written into them: its clusters
# lie around the live ones.
for i in 1 2 3 4 5 6; do
  head -c 3000 /dev/urandom > hole.tmp; put hole.tmp "hole$i.tmp"
  head -c 5000 /dev/urandom > "live/keep$i.bin"; put "live/keep$i.bin" "keep$i.bin"
done
for i in 1 2 3 4 5 6; do del "hole$i.tmp"; done
rm hole.tmp
head -c 17000 /dev/urandom > deleted/fragmented.bin
put deleted/fragmented.bin fragmented.bin
# A file whose clusters a live file takes after its deletion: its bytes are
# gone, nothing of the live file may come back under its name.
# It lies in a live folder, so that its entry is not taken for the new file.
mkd kept
head -c 30000 /dev/urandom > reused.bin
put reused.bin kept/reused.bin
del kept/reused.bin
rm reused.bin
# mtools starts a FAT32 search at the FSInfo hint, which points past the
# deleted file: start it from the volume's first cluster, as an allocator
# that fills the lowest free clusters does.
[ "$kind" = 32 ] && printf '\x02\x00\x00\x00' | dd of=vol.img bs=1 seek=$((512 + 492)) conv=notrunc status=none
head -c 40000 /dev/urandom > live/over.bin
put live/over.bin over.bin
del fragmented.bin
for f in deleted/*; do
  [ -f "$f" ] && [ "$f" != deleted/fragmented.bin ] && del "${f#deleted/}"
done
deltree "deleted folder"
cleanup
trap - EXIT
# The same volume as the first logical partition (sfdisk's 1 MiB-aligned layout).
sectors=$(( $(stat -c %s vol.img) / 512 ))
truncate -s $(( (sectors + 6144) * 512 )) logical.img
type=$([ "$kind" = exfat ] && echo 7 || echo c)
printf 'label: dos\nstart=2048, size=%d, type=5\nstart=4096, size=%d, type=%s\n' $(( sectors + 4096 )) "$sectors" "$type" |
  sfdisk -q logical.img >/dev/null
dd if=vol.img of=logical.img bs=512 seek=4096 conv=notrunc status=none
