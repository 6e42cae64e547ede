#!/usr/bin/env bash
# The volumes the sweep needs beside the corpus, one per mode that the
# corpus has no volume of, each bare and as MBR primary 1 at 1 MiB:
#   OUT/xfs/      mkfs.xfs with a few files from a prototype file
#   OUT/reiser/   mkreiserfs, empty (its tools write no files unmounted)
#   OUT/apfs/     mkapfs, an empty container with one volume
#   OUT/swap/     mkswap
#   OUT/dumpfs/   an OS/2 dump partition: the header written below, a dump
#                 of random bytes behind it
#   OUT/aux/      random bytes, no filesystem at all
# Each folder holds vol.img and mbr.img.  A stamp keyed on this script keeps
# the set for the build.
set -euo pipefail
out=${1:?usage: make_sweep_volumes.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
stamp="$out/.stamp"
key=$(sha1sum <"$here/make_sweep_volumes.sh" | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  exit 0
fi
rm -rf "$out"
mkdir -p "$out"
export TZ=UTC LC_ALL=C

# mbr DIR TYPE: DIR/vol.img as the first primary partition of an MBR disk.
mbr() {
  local d=$1 vol=$1/vol.img bytes sectors
  # mkfs.xfs leaves its log allocated though it reads as zeros.
  cp --sparse=always "$vol" "$vol.tmp" && mv "$vol.tmp" "$vol"
  bytes=$(stat -c %s "$vol")
  sectors=$(( (bytes + 511) / 512 ))
  truncate -s $(( bytes + 2 * 1048576 )) "$d/mbr.img"
  printf 'label: dos\nstart=2048, size=%d, type=%s\n' "$sectors" "$2" | sfdisk -q "$d/mbr.img" >/dev/null
  dd if="$vol" of="$d/mbr.img" bs=1M seek=1 conv=notrunc,sparse status=none
}

# noise COUNT SEED: COUNT bytes of a fixed pseudo-random sequence.
noise() {
  python3 -c 'import random, sys; sys.stdout.buffer.write(random.Random(int(sys.argv[2])).randbytes(int(sys.argv[1])))' "$1" "$2"
}

# XFS will not make a volume below 300 MiB; the file stays sparse.
d=$out/xfs
mkdir -p "$d/tree/sub"
printf 'hello from the sweep\n' >"$d/tree/hello.txt"
noise 70000 1 >"$d/tree/sub/data.bin"
cat >"$d/proto" <<EOF
/dev/null
0 0
d--755 0 0
hello.txt ---644 0 0 $d/tree/hello.txt
sub d--755 0 0
data.bin ---644 0 0 $d/tree/sub/data.bin
\$
\$
EOF
truncate -s 300M "$d/vol.img"
mkfs.xfs -q -f -L CORPUS -p "$d/proto" "$d/vol.img"
rm -rf "$d/tree" "$d/proto"
mbr "$d" 83

# The default journal does not fit a small volume.
d=$out/reiser
mkdir -p "$d"
truncate -s 32M "$d/vol.img"
mkreiserfs -q -f -s 513 -l CORPUS "$d/vol.img" >/dev/null 2>&1
mbr "$d" 83

# mkapfs refuses containers below 128 MiB.
d=$out/apfs
mkdir -p "$d"
truncate -s 128M "$d/vol.img"
mkapfs -L CORPUS "$d/vol.img" >/dev/null
mbr "$d" af

d=$out/swap
mkdir -p "$d"
truncate -s 8M "$d/vol.img"
mkswap -L CORPUS "$d/vol.img" >/dev/null 2>&1
mbr "$d" 82

# The dump header: 16 MiB partition, room for every sector but the
# header, a dump of 3,000,000 bytes completed 2026-12-28 14:37:05 (BCD).
d=$out/dumpfs
mkdir -p "$d"
truncate -s 16M "$d/vol.img"
noise 3000000 2 | dd of="$d/vol.img" bs=512 seek=1 conv=notrunc status=none
python3 - "$d/vol.img" <<'PY'
import struct, sys
size = 3000000
header = bytearray(512)
struct.pack_into('<IIII', header, 0, 0, size, 1, 11)
header[0x10:0x18] = bytes([0x37, 0x14, 0x00, 0x05, 0x26, 0x20, 0x28, 0x12])
struct.pack_into('<II', header, 0x18, 16 * 2048 - 1, size)
with open(sys.argv[1], 'r+b') as f:
    f.write(header)
PY
mbr "$d" 0a

# Nothing a module knows: random bytes in a partition type of no filesystem.
d=$out/aux
mkdir -p "$d"
noise 4194304 3 >"$d/vol.img"
mbr "$d" 7f

echo "$key" >"$stamp"
