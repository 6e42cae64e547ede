#!/usr/bin/env bash
# Deleted FAT files whose long names are hard to take back: names of 12, 13,
# 14, 26 and 27 characters (13 and 26 fill their last slot, no terminator),
# short names that do not start with the long name's first letter (the "~1"
# names a writer makes, a CJK name where the writer takes one), and a deleted folder whose entries fill
# three clusters of 512 bytes.  Written and deleted by mtools or through
# fusefat (the FUSE driver's own short names and deletion marks).  In DIR:
#   vol.img       the volume, 512-byte clusters
#   deleted/      the deleted files' contents, at the paths they had
#   live/         the files still on the volume
# exfat500: an exFAT folder of 500 files emptied through exfat-fuse, which
# shrinks the folder to one cluster and frees the clusters that held the
# other entry sets.
# Exits 77 when fusefat or exfat-fuse is asked for and the machine has no
# FUSE (or no loop device).
set -euo pipefail
dir=${1:?usage: fat_named_deletions.sh DIR mtools16|fusefat16|fusefat32|exfat500}
kind=${2:?usage: fat_named_deletions.sh DIR mtools16|fusefat16|fusefat32|exfat500}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$dir"
export LC_ALL=C.UTF-8 TZ=UTC MTOOLS_SKIP_CHECK=1
mkdir -p deleted live
. "$here/../../support/mount_cleanup.sh"

if [ "$kind" = exfat500 ]; then
  if [ ! -c /dev/fuse ] || ! losetup -f >/dev/null 2>&1; then
    echo "no FUSE or no loop device: cannot write exFAT through exfat-fuse"
    exit 77
  fi
  truncate -s 64M vol.img
  mkfs.exfat -c 4K vol.img >/dev/null
  dev=$(losetup -f --show vol.img)
  mnt=$(mktemp -d)
  mount.exfat-fuse "$dev" "$mnt" >/dev/null 2>&1
  head -c 7000 /dev/urandom > "live/Live file kept.bin"
  cp "live/Live file kept.bin" "$mnt/"
  mkdir "$mnt/folder" deleted/folder
  for i in $(seq 1 500); do
    head -c $((100 + i)) /dev/urandom > "deleted/folder/file $i.bin"
  done
  cp deleted/folder/* "$mnt/folder/"
  sync
  rm "$mnt"/folder/*
  sync
  cleanup
  trap - EXIT
  exit 0
fi
case $kind in
  *16) truncate -s 16M vol.img; mkfs.fat -F 16 -s 1 -S 512 vol.img >/dev/null ;;
  *32) truncate -s 40M vol.img; mkfs.fat -F 32 -s 1 -S 512 vol.img >/dev/null ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
case $kind in
  fusefat*)
    if [ ! -c /dev/fuse ]; then
      echo "no FUSE: cannot write through fusefat"
      exit 77
    fi
    mnt=$(mktemp -d)
    fusefat -o rw+ vol.img "$mnt" >/dev/null 2>&1 ;;
esac

put() {
  if [ -n "$mnt" ]; then cp "$1" "$mnt/$2"; else mcopy -i vol.img "$1" "::/$2"; fi
}
del() {
  if [ -n "$mnt" ]; then rm "$mnt/$1"; else mdel -i vol.img "::/$1"; fi
}
mkd() {
  if [ -n "$mnt" ]; then mkdir "$mnt/$1"; else mmd -i vol.img "::/$1"; fi
}
# fusefat empties a folder but refuses to remove it (and marks its entry
# 0x00, which no search for deleted entries reads)
deltree() {
  if [ -n "$mnt" ]; then rm -r "$mnt/$1" 2>/dev/null || true; else mdeltree -i vol.img "::/$1"; fi
}

# A live file between the deleted ones: nothing of it may come back.
head -c 7000 /dev/urandom > "live/Live file kept.bin"
put "live/Live file kept.bin" "Live file kept.bin"
i=0
for n in Abcdefgh.txt Abcdefghi.txt Abcdefghij.txt Abcdefghijklmnopqrstuv.txt Abcdefghijklmnopqrstuvw.txt \
         Abcdefghijklmnopqrstuvwx.txt "~tilde first.txt" "日本語ファイル 1.txt"; do
  i=$((i + 1))
  # fusefat refuses names beyond Latin-1
  [ -n "$mnt" ] && [ "$n" = "日本語ファイル 1.txt" ] && continue
  head -c $((1000 + i * 513)) /dev/urandom > "deleted/$n"
  put "deleted/$n" "$n"
done
# Nine entries of five slots each and "." and "..": three clusters.
mkd "Deleted folder of three clusters"
mkdir "deleted/Deleted folder of three clusters"
for i in 1 2 3 4 5 6 7 8 9; do
  n="Deleted folder of three clusters/A file name of some length, number $i.bin"
  head -c $((600 + i * 100)) /dev/urandom > "deleted/$n"
  put "deleted/$n" "$n"
done
for f in deleted/*; do
  [ -f "$f" ] && del "${f#deleted/}"
done
deltree "Deleted folder of three clusters"
cleanup
trap - EXIT
