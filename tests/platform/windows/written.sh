#!/usr/bin/env bash
# What the Windows program writes, against what the Linux program writes
# from the same images: files recovered and saved from a FAT, an ext4 and
# an NTFS volume (text with LF, CR LF and Ctrl-Z bytes, 70,000 random
# bytes), a raw and a compressed image of a disk, its partition-table save,
# and each written back onto a blank disk by either program, and a tree of
# names outside ASCII.  Every file
# must be byte for byte the one qrnlinx writes; the headers of images and
# table saves differ only in the time of their making and the platform
# word, and a table save's partition records in the partitions' names.  Volumes are made by mkfs.fat/mtools, mke2fs -d and mkntfs/ntfscp,
# the disk by sfdisk.
#   written.sh <qrnwin.exe> <qrnlinx> <wine dir>
set -uo pipefail
exe=$(realpath "$1") linx=$(realpath "$2") dir=$(realpath "$3")
. "$(dirname "$0")/wineenv.sh" "$dir"
work=$dir/work/written
rm -rf "$work"
mkdir -p "$work/src" "$work/lin" "$work/win"
cd "$work" || exit 1
fail=0

printf 'hello quarn\n' >src/lf.txt
printf 'dos\r\nunix\nmac\rend of text\x1a after\n' >src/crlf.txt
head -c 70000 /dev/urandom >src/rnd.bin
set -e
mkfs.fat -C -n WFAT fat.img 4096 >/dev/null
MTOOLS_SKIP_CHECK=1 mcopy -i fat.img src/* ::/
mke2fs -q -t ext4 -d src ext4.img 8M >/dev/null
truncate -s 8M ntfs.img
mkntfs -F -Q -L WNTFS ntfs.img >/dev/null 2>&1
for f in src/*; do
  ntfscp -q ntfs.img "$f" "$(basename "$f")"
done
truncate -s 8M disk.img
printf 'start=2048, type=c\n' | sfdisk -q disk.img
dd if=fat.img of=disk.img bs=1M seek=1 conv=notrunc status=none
for p in lin win; do
  cp fat.img ext4.img ntfs.img disk.img "$p/"
  truncate -s 8M "$p/b-raw.img" "$p/b-imz.img" "$p/b-pt.img" "$p/b-other.img"
done
set +e

sw="-d- -w- -b -B- -Q"
run() {                                  # run <lin|win> <command line>
  if [ "$1" = lin ]; then
    # shellcheck disable=SC2086
    (cd lin && timeout 120 "$linx" $sw "$2" >out.txt 2>&1 </dev/null)
  else
    # shellcheck disable=SC2086
    (cd win && timeout 120 wine "$exe" $sw "$2" >out.txt 2>&1 </dev/null)
  fi
}

# The header text of an image or table save with its time and platform
# word blanked, same length, and in the partition records of a table save
# the name of each partition on its platform ("/dev/Ida1", "Iraw D1p1"):
# the rest of the file stays as written.
#   plain <file> <header bytes>
plain() {
  perl -0777 -pe "substr(\$_, 0, $2) =~ s/\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d/YYYY-MM-DD hh:mm:ss/g;
                  substr(\$_, 0, $2) =~ s/Quarn (Linux|Win32)/Quarn XXXXX/g;
                  s/Iraw D1p(\\d)/\\/dev\\/Ida\\1/g if $2 == 384" "$1"
}

# Each row: the command line, then the files it must write, each as
# <name>[:<header bytes>], the same name in both programs' folders.
# The commands that read an image of the other program come last.
rows=(
  "im fat.img#dirfind#recover fat *|fat/lf.txt fat/crlf.txt fat/rnd.bin"
  'im ext4.img#\#saveto ext4 . -r|ext4/lf.txt ext4/crlf.txt ext4/rnd.bin'
  'im ntfs.img#\#saveto ntfs . -r|ntfs/lf.txt ntfs/crlf.txt ntfs/rnd.bin'
  "attach -i:disk.img#disk 1#image raw#image imz -z|raw.img imz.imz:448"
  "attach -i:disk.img#psave 1 pt|pt.pd1:384"
  "attach -i:b-raw.img#disk 1#restore raw|b-raw.img"
  "attach -i:b-imz.img#disk 1#restore imz|b-imz.img"
  "attach -i:b-pt.img#prestore 1 pt.pd1 -c-|b-pt.img"
)
for row in "${rows[@]}"; do
  IFS='|' read -r cmd files <<<"$row"
  run lin "$cmd"
  lrc=$?
  run win "$cmd"
  wrc=$?
  if [ "$lrc" != 0 ] || [ "$wrc" != 0 ]; then
    echo "FAIL: '$cmd': rc $wrc on Windows, $lrc on Linux; Windows output:"
    tr -d '\r' <win/out.txt | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tail -20
    fail=1
    continue
  fi
  for f in $files; do
    name=${f%%:*} head=0
    [ "$name" != "$f" ] && head=${f#*:}
    if [ ! -f "lin/$name" ] || [ ! -f "win/$name" ]; then
      echo "FAIL: '$cmd' wrote no $name (Linux: $([ -f "lin/$name" ] && echo yes || echo no))"
      fail=1
    elif ! cmp -s <(plain "lin/$name" "$head") <(plain "win/$name" "$head"); then
      echo "FAIL: '$cmd': $name differs, $(stat -c %s "win/$name") bytes on Windows, $(stat -c %s "lin/$name") on Linux:"
      cmp <(plain "lin/$name" "$head") <(plain "win/$name" "$head") 2>&1 | head -3
      fail=1
    fi
  done
done

# Against the sources, so that two equal but wrong copies fail too.
for p in lin win; do
  for v in fat ext4 ntfs; do
    for f in lf.txt crlf.txt rnd.bin; do
      cmp -s "src/$f" "$p/$v/$f" || { echo "FAIL: $p: $v/$f is not the file the volume holds"; fail=1; }
    done
  done
  for b in b-raw.img b-imz.img; do
    cmp -s disk.img "$p/$b" || { echo "FAIL: $p: the restore into $b is not the disk"; fail=1; }
  done
  for s in 0 2048; do
    cmp -s <(dd if=disk.img bs=512 skip=$s count=1 status=none) \
      <(dd if="$p/b-pt.img" bs=512 skip=$s count=1 status=none) ||
      { echo "FAIL: $p: prestore did not write sector $s back"; fail=1; }
  done
done

# Each program restores the other's compressed image.
for p in lin win; do
  other=$([ $p = lin ] && echo ../win/imz.imz || echo '..\lin\imz.imz')
  run $p "attach -i:b-other.img#disk 1#restore $other"
  rc=$?
  if [ "$rc" != 0 ] || ! cmp -s disk.img "$p/b-other.img"; then
    echo "FAIL: $p restores the other program's image: rc $rc"
    tr -d '\r' <"$p/out.txt" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tail -10
    fail=1
  fi
done

# A failed image run twice in one folder: each program keeps only
# out.imz.incomplete and says so (Windows' rename once refused to replace
# the older one and the partial file kept the name of a whole image).  The
# source is a VDI cut short, whose read fails part-way.
qemu-img convert -O vdi disk.img cut.vdi && truncate -s $(($(stat -c %s cut.vdi) / 2)) cut.vdi
for p in lin win; do
  cp cut.vdi "$p/"
  for n in 1 2; do
    run $p "attach -i:cut.vdi#disk 1#image out -z"
    rc=$?
    left=$(cd $p && ls out.i* 2>/dev/null | tr '\n' ' ')
    if [ "$rc" = 0 ] || [ "$left" != "out.imz.incomplete " ] ||
      ! tr -d '\r' <"$p/out.txt" | grep -qF "Incomplete image  : kept as out.imz.incomplete"; then
      echo "FAIL: $p: failed image run $n: rc $rc, left '$left'"
      tr -d '\r' <"$p/out.txt" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tail -6
      fail=1
    fi
  done
done

# Names Windows cannot store, in an ext4 tree: qrnwin maps each to a name
# it can hold and says so once, saves every file (those after a mapped
# name too) and ends 0; qrnlinx keeps them as they are.
#   name on the volume|name on Windows
names=('lt<gt>|lt_gt_' 'CON|_CON' 'nul.txt|_nul.txt' 'trail.|trail_' 'a:b.txt|a_b.txt' 'q?.txt|q_.txt'
  'x|y|x_y' 'com3.log|_com3.log' 'zz after.txt|zz after.txt')
rm -rf nsrc && mkdir -p nsrc/t
for n in "${names[@]}"; do
  v=${n%|*}
  echo "$v" >"nsrc/t/$v"
done
mke2fs -q -t ext4 -d nsrc names.img 8M >/dev/null
for p in lin win; do
  cp names.img "$p/"
  run $p 'im names.img#\#saveto names . -r'
  rc=$?
  if [ "$rc" != 0 ]; then
    echo "FAIL: $p: the save of the names Windows cannot store ended $rc:"
    tr -d '\r' <"$p/out.txt" | tail -12
    fail=1
  fi
  for n in "${names[@]}"; do
    v=${n%|*} w=${n##*|}
    [ $p = lin ] && w=$v
    if [ "$(cat "$p/names/t/$w" 2>/dev/null)" != "$v" ]; then
      echo "FAIL: $p: '$v' not saved as '$w'"
      fail=1
    fi
    if [ $p = win ] && [ "$v" != "$w" ] &&
      ! tr -d '\r' <win/out.txt | grep -qF "Name '$v' cannot be stored here, saved as '$w'"; then
      echo "FAIL: win: the mapping of '$v' was not reported"
      fail=1
    fi
  done
done

# Names outside ASCII: an ext4 tree with Greek, Cyrillic and CJK names in
# an image whose own name is one, saved from a working folder that has one
# too.  Both programs write the same names, byte for byte in UTF-8 (the
# Windows program once took the bytes as characters of the code page), and
# the files the volume holds.
rm -rf usrc && mkdir -p 'usrc/Ωμέγα/Папка' 'usrc/漢字'
printf 'alpha\n' >'usrc/Ωμέγα.txt'
printf 'cyrillic\n' >'usrc/Ωμέγα/Папка/Привет мир.txt'
printf 'cjk\n' >'usrc/漢字/テスト.bin'
printf 'mixed\n' >'usrc/Ωμέγα/Ж漢ü.log'
mke2fs -q -t ext4 -d usrc u8.img 8M >/dev/null
for p in lin win; do
  mkdir -p "$p/Ωδ" && cp u8.img "$p/Ωδ/Ωvol.img"
  if [ $p = lin ]; then
    (cd "$p/Ωδ" && timeout 120 "$linx" $sw 'im Ωvol.img#\#saveto u8 . -r' >out.txt 2>&1 </dev/null)
  else
    (cd "$p/Ωδ" && timeout 120 wine "$exe" $sw 'im Ωvol.img#\#saveto u8 . -r' >out.txt 2>&1 </dev/null)
  fi
  rc=$?
  if [ "$rc" != 0 ]; then
    echo "FAIL: $p: the save of the names outside ASCII ended $rc:"
    tr -d '\r' <"$p/Ωδ/out.txt" | tail -8
    fail=1
  fi
  while IFS= read -r f; do
    cmp -s "usrc/$f" "$p/Ωδ/u8/$f" || { echo "FAIL: $p: '$f' not saved as the volume holds it"; fail=1; }
  done < <(cd usrc && find . -type f | LC_ALL=C sort)
done
if ! cmp -s <(cd lin/Ωδ/u8 && find . | LC_ALL=C sort) <(cd win/Ωδ/u8 && find . | LC_ALL=C sort); then
  echo "FAIL: the names outside ASCII differ (< Linux, > Windows):"
  diff <(cd lin/Ωδ/u8 && find . | LC_ALL=C sort) <(cd win/Ωδ/u8 && find . | LC_ALL=C sort) | head -10
  fail=1
fi

# qrncheck with the program in a folder of its own on drive q: (q:\bin),
# started from another, and with the program and the working folder
# outside every wine drive (wine names both "unix\..." there, which once
# read as a folder relative to the current one): the scripts are found
# beside the program's file and qrncheck 1 writes the result logs of the
# FAT partition, each the one qrnlinx writes after the classes that differ
# by platform: the platform word and letter, the time of each command and
# of the image header, the system and user lines, the throughput lines
# (left out by either when a save took no measurable time),
# the partition's device name and its volume line, the script's folder,
# and the blank lines and background note of the Windows table build.  A
# script that others may write is refused by both.
#   plainlog <file>
plainlog() {
  tr -d '\r' <"$1" | perl -pe 's/Quarn (Linux|Win32)/Quarn XXXXX/g; s/QRN[lw]fat/QRNxfat/g;
    s/^Command timestamp : .*/Command timestamp : T/; s/^( OS   version| Current user) : .*/$1 : X/;
    s/^ (Unmounted dev\.|Volume info on) .*/ VOLUME LINE/;
    s/-E:i \x27[^\x27]*qrnfat\.qrn\x27/-E:i \x27DIR\/qrnfat.qrn\x27/;
    s/<(\/dev\/Ida|Iraw D1) +MBR/<DEV MBR/; s/\/dev\/Ida(\d)/DEV$1/g; s/Iraw D1p(\d)/DEV$1/g;
    $_ = "" if /^$/ || /^Building SLT in the background/ || /^ *[0-9.]+ \(seconds\) : /'
}
mkdir -p bin chk "$dir/outside"
cp "$exe" "$(dirname "$exe")"/*.qrn bin/
truncate -s 32M chk/chk.img
printf 'label: dos\n2048,24576,6\n26624,,83\n' | sfdisk -q chk/chk.img
mkfs.fat -F 16 --offset 2048 chk/chk.img 12288 >/dev/null 2>&1
cp chk/chk.img "$dir/outside/"
(cd chk && timeout 120 "$linx" $sw 'attach -i:chk.img#qrncheck 1' >lout.txt 2>&1 </dev/null)
lrc=$?
for where in 'q:\written\bin' outside; do
  if [ "$where" = outside ]; then
    out=$dir/outside
    (cd "$out" && rm -f QRN* && timeout 120 wine "$exe" $sw 'attach -i:chk.img#qrncheck 1' >out.txt 2>&1 </dev/null)
  else
    out=chk
    (cd chk && timeout 120 wine 'q:\written\bin\qrnwin.exe' $sw 'attach -i:chk.img#qrncheck 1' >out.txt 2>&1 </dev/null)
  fi
  wrc=$?
  if [ "$lrc" != 0 ] || [ "$wrc" != 0 ] || [ ! -s chk/QRNlfat.p01 ] || [ ! -s "$out/QRNwfat.p01" ]; then
    echo "FAIL: qrncheck 1 from $where: rc $wrc on Windows, $lrc on Linux; Windows output:"
    tr -d '\r' <"$out/out.txt" | tail -8
    ls "$out"
    fail=1
    continue
  fi
  cmp -s chk/QRNlfat.b01 "$out/QRNwfat.b01" || { echo "FAIL: qrncheck 1 from $where: QRNwfat.b01 differs"; fail=1; }
  if ! cmp -s <(plain chk/QRNlfat.i01 448) <(plain "$out/QRNwfat.i01" 448); then
    echo "FAIL: qrncheck 1 from $where: QRNwfat.i01 differs:"
    cmp <(plain chk/QRNlfat.i01 448) <(plain "$out/QRNwfat.i01" 448) 2>&1 | head -3
    fail=1
  fi
  if ! diff -q <(plainlog chk/QRNlfat.p01) <(plainlog "$out/QRNwfat.p01") >/dev/null; then
    echo "FAIL: qrncheck 1 from $where: QRNwfat.p01 differs (< Linux, > Windows):"
    diff <(plainlog chk/QRNlfat.p01) <(plainlog "$out/QRNwfat.p01") | head -12
    fail=1
  fi
done
chmod 666 bin/qrnfat.qrn
(cd chk && rm -f QRNw* && timeout 120 wine 'q:\written\bin\qrnwin.exe' $sw 'attach -i:chk.img#qrncheck 1' >out.txt 2>&1 </dev/null)
wrc=$?
if [ "$wrc" != 234 ] || [ -e chk/QRNwfat.p01 ]; then
  echo "FAIL: a script that others may write ran: rc $wrc"
  fail=1
fi

cd "$dir/work" && [ $fail = 0 ] && rm -rf "$work" "$dir/outside"
exit $fail
