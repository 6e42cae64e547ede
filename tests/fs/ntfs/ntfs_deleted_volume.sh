#!/usr/bin/env bash
# An NTFS volume written through ntfs-3g with deleted files of every kind a
# user meets: contiguous, fragmented after interleaved writes, long and
# non-ASCII names, a deleted folder with its files.  In DIR:
#   vol.img       the bare volume        logical.img  it as the first logical
#   deleted/      the deleted files' contents, as they were written
#   live/         the files still on the volume
# Exits 77 when the machine cannot mount through FUSE.
set -euo pipefail
dir=${1:?usage: ntfs_deleted_volume.sh DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$dir"
[ -c /dev/fuse ] || { echo "no /dev/fuse: cannot write NTFS through ntfs-3g"; exit 77; }
export LC_ALL=C.UTF-8
. "$here/../../support/mount_cleanup.sh"
mnt=$(mktemp -d)
mkdir -p deleted live
truncate -s 24M vol.img
mkntfs -F -f -q vol.img >/dev/null 2>&1
ntfs-3g vol.img "$mnt"
i=0
for n in "Contiguous deleted file number "{1..8}.bin "Überlänge Größe ñandú 日本語.dat" \
         "a name long enough to need more than one slot of any short-name scheme at all.txt"; do
  i=$((i + 1))
  head -c $((3000 + i * 5111)) /dev/urandom > "deleted/$n"
  cp "deleted/$n" "$mnt/$n"
done
# Interleaved appends leave each of these in several runs.
for f in frag1.bin frag2.bin; do : > "deleted/$f"; done
for i in 1 2 3 4 5 6; do
  head -c 9000 /dev/urandom >> deleted/frag1.bin; cat deleted/frag1.bin > "$mnt/frag1.bin"; sync
  head -c 7000 /dev/urandom >> deleted/frag2.bin; cat deleted/frag2.bin > "$mnt/frag2.bin"; sync
  head -c 8192 /dev/urandom > "live/keep$i.bin"; cp "live/keep$i.bin" "$mnt/keep$i.bin"; sync
done
mkdir "$mnt/gone" deleted/gone
for i in 1 2 3; do
  head -c $((20000 + i * 777)) /dev/urandom > "deleted/gone/inner$i.bin"
  cp "deleted/gone/inner$i.bin" "$mnt/gone/"
done
sync
( cd deleted && find . -type f -print0 | while IFS= read -r -d '' f; do rm "$mnt/$f"; done )
rmdir "$mnt/gone"
cleanup
trap - EXIT
# The same volume as the first logical partition (sfdisk's 1 MiB-aligned layout).
sectors=$(( $(stat -c %s vol.img) / 512 ))
truncate -s $(( (sectors + 6144) * 512 )) logical.img
printf 'label: dos\nstart=2048, size=%d, type=5\nstart=4096, size=%d, type=7\n' $(( sectors + 4096 )) "$sectors" |
  sfdisk -q logical.img >/dev/null
dd if=vol.img of=logical.img bs=512 seek=4096 conv=notrunc status=none
