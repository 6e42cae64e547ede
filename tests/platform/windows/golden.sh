#!/usr/bin/env bash
# The Windows and the Linux program on the same images: each row runs one
# command line on both (qrnwin.exe under wine from the tests' drive q:) and
# their outputs must agree once colours, line ends, the start-up lines that
# name the program and its folder, the platform word and the names of image
# disks (Linux device names there, the listing's "Iraw D1" on Windows) are
# taken out.
# Images are made by sfdisk, sgdisk, mkfs.fat and qemu-img; the IMZ by the
# Linux program.  An image opened by itself and closed unwritten keeps its
# size and content.
#   golden.sh <qrnwin.exe> <qrnlinx> <wine dir>
set -uo pipefail
exe=$(realpath "$1") linx=$(realpath "$2") dir=$(realpath "$3")
. "$(dirname "$0")/wineenv.sh" "$dir"
work=$dir/work/golden
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
fail=0

truncate -s 16M mbr.img
printf 'start=2048, size=8192, type=c\nstart=10240, type=5\nstart=12288, size=4096, type=83\n' |
  sfdisk -q mbr.img >/dev/null
truncate -s 16M gpt.img
sgdisk -o -n 1:2048:+4M -t 1:0700 -c 1:data -n 2:0:0 -t 2:8300 gpt.img >/dev/null
mkfs.fat -C -n GOLDEN fat.img 8192 >/dev/null
qemu-img convert -f raw -O vdi mbr.img mbr.vdi
"$linx" -d- -w- -b -B- -Q 'attach -i:gpt.img#disk 1#image gptz -z' >/dev/null 2>&1
if [ ! -s gptz.imz ]; then
  echo "FAIL: the Linux program made no IMZ image"
  exit 1
fi

# Corpus volumes of the Linux build (tests/fixtures/corpus) for the paths
# of the modules that split them themselves.
corpus=$(dirname "$linx")/../corpus
for fs in ntfs jfs hfsplus hpfs; do
  if ! cp "$corpus/$fs/vol.img" "c-$fs.img"; then
    echo "FAIL: no corpus volume $fs in $corpus (the Linux build's tests make it)"
    exit 1
  fi
done

sw="-d- -w- -b -B- -Q"
# @ stands for the image folder: q:\golden\ on Windows, the folder's path on
# Linux; the comparison takes both out again.
rows=(
  'im "@mbr.img"#part'
  "im mbr.img#part"
  "attach -i:mbr.img#part#map#walk"
  "attach -i:mbr.img#disk 1#H 0#h 2048 2"
  "attach -i:gpt.img#part#map#walk"
  "attach -i:gpt.img#disk 1#H 1#h 2048"
  "im fat.img#walk#H 0"
  "attach -i:fat.img#part#map"
  "attach -i:gptz.imz#part#map#walk#disk 1#H 2048"
  "attach -i:mbr.vdi#part#map#walk#disk 1#H 0"
)
# A path of several components, with either separator and one at the end.
for fs in ntfs jfs hfsplus hpfs; do
  rows+=("im c-$fs.img#\\nest\\n1\\n2\\f2.txt" "im c-$fs.img#findpath nest/n1\\n2/" "im c-$fs.img#\\A\\#d")
  rows+=("im c-$fs.img#browse nest\\n1/")
done

# CR before LF, trailing blank lines and the lines that name the program,
# its folder and platform; the search's echo of a path shows it with the
# platform's separator.  Into a file both write plain text: a colour,
# cursor or shift byte is a failure of its own, not something to take out.
norm() {
  tr -d '\r' <"$1" |
    sed -e 's/Quarn Linux  1\.0/Quarn PLATFORM 1.0/; s/Quarn Win32  1\.0/Quarn PLATFORM 1.0/' \
        -e 's/q:\\golden\\//g' -e "s|$work/||g" \
        -e 's|Iraw D1[p ]|/dev/Ida|g; s|IMZ  D1[p ]|/dev/Zda|g; s|Vbox D1[p ]|/dev/Bda|g' \
        -e 's|<Iraw D1>|</dev/Ida>|g; s|<IMZ  D1>|</dev/Zda>|g; s|<Vbox D1>|</dev/Bda>|g; s/-\{2,\}+$/-+/' \
        -e "/find path: '/ y|\\\\|/|" -e "/^Listed files\/dirs : / y|\\\\|/|" |
    grep -av 'Quarn  invocation :\|Working directory :' |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

for row in "${rows[@]}"; do
  rm -f ./*.xmz                          # an IMZ's index: each run builds its own
  timeout 120 wine "$exe" $sw "${row//@/q:\\golden\\}" >win.out 2>&1 </dev/null
  wrc=$?
  rm -f ./*.xmz
  # shellcheck disable=SC2086
  timeout 120 "$linx" $sw "${row//@/$work/}" >lin.out 2>&1 </dev/null
  lrc=$?
  rm -f ./*.xmz
  for out in lin.out win.out; do
    if LC_ALL=C grep -q $'[\x1b\x0e\x0f]' "$out"; then
      echo "FAIL: '$row': terminal control bytes in $out:"
      LC_ALL=C grep -a $'[\x1b\x0e\x0f]' "$out" | head -5 | cat -v
      fail=1
    fi
  done
  # A browsed path is shown with one separator between its names, a typed
  # trailing one too ("/nest/n1//" once).
  if grep -aE '^Listed files/dirs : .*(//|\\\\)' lin.out win.out; then
    echo "FAIL: '$row': a doubled separator in the browsed path"
    fail=1
  fi
  if [ "$wrc" != "$lrc" ] || ! diff <(norm lin.out) <(norm win.out) >diff.out; then
    echo "FAIL: '$row': rc $wrc on Windows, $lrc on Linux; Linux < > Windows:"
    head -40 diff.out
    fail=1
  fi
done

# The tables must have been read: a comparison of two empty listings
# would prove nothing.
timeout 120 wine "$exe" $sw 'attach -i:gpt.img#part' >win.out 2>&1 </dev/null
if ! norm win.out | grep -q 'data'; then
  echo "FAIL: the GPT partition name is missing from the Windows listing:"
  norm win.out
  fail=1
fi

# Windows names an image disk and its partitions as its listings do, and
# says that an image partition has no volume: no Linux device name.
timeout 120 wine "$exe" $sw 'attach -i:mbr.img#part#part 1' >win.out 2>&1 </dev/null
for text in "<Iraw D1      MBR disk  1>" "UNIX devicename: Iraw D1p1" \
            " Volume info on   : Iraw D1p1           no volume, a partition of an image disk"; do
  if ! tr -d '\r' <win.out | grep -qF -- "$text"; then
    echo "FAIL: no '$text' in the Windows partition listing:"
    tr -d '\r' <win.out | cat -A | head -60
    fail=1
  fi
done
if grep -aq '/dev/' win.out; then
  echo "FAIL: the Windows partition listing names a Linux device:"
  grep -a '/dev/' win.out
  fail=1
fi

for img in mbr.vdi fat.img; do
  before=$(stat -c %s "$img")$(sha256sum <"$img")
  timeout 120 wine "$exe" $sw "im $img" >win.out 2>&1 </dev/null
  after=$(stat -c %s "$img")$(sha256sum <"$img")
  if [ "$before" != "$after" ]; then
    echo "FAIL: 'im $img' changed the file"
    fail=1
  fi
done

cd "$dir/work" && rm -rf "$work"
exit $fail
