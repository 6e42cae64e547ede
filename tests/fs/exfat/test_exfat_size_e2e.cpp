// An exFAT file whose data length says more than its FAT chain holds (two
// files written through exfat-fuse in turns, so that the chain is a chain,
// then the length patched): the save writes what the chain holds, says so
// and ends non-zero.
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

// Two fragmented files of 32 KiB; 77 without a loop device or FUSE.
const char kMake[] = R"SH(
set -eu
. "$1/../../support/mount_cleanup.sh"
if [ ! -c /dev/fuse ] || ! losetup -f >/dev/null 2>&1; then echo "no FUSE or no loop device"; exit 77; fi
truncate -s 16M v.img
mkfs.exfat -c 4K v.img >/dev/null
dev=$(losetup -f --show v.img)
mnt=$(mktemp -d)
mount.exfat-fuse "$dev" "$mnt" >/dev/null 2>&1
for i in 1 2 3 4 5 6 7 8; do
  head -c 4096 /dev/urandom >> "$mnt/a.bin"; sync
  head -c 4096 /dev/urandom >> "$mnt/b.bin"; sync
done
cp "$mnt/a.bin" a.orig
cleanup
python3 - <<'PY'
import struct
d = bytearray(open('v.img', 'rb').read())
name = 'a.bin'.encode('utf-16-le')
for i in range(0, len(d) - 96, 32):
    if d[i] == 0x85 and d[i + 32] == 0xC0 and d[i + 64] == 0xC1 and d[i + 66:i + 66 + len(name)] == name:
        struct.pack_into('<Q', d, i + 32 + 8, 100000)
        struct.pack_into('<Q', d, i + 32 + 24, 100000)
        open('v.img', 'r+b').write(d)
        break
else:
    raise SystemExit('no entry set for a.bin')
PY
)SH";

TEST(ExfatSizeE2e, DataLengthBeyondTheChainSavesTheChain)
{
  qrntest::TempDir   dir;
  std::string        source = __FILE__;
  std::string        here   = qrntest::run("realpath " + shellQuote(source.substr(0, source.rfind('/')))).output;
  std::string        in     = "cd " + shellQuote(dir.path()) + " && ";

  here = here.substr(0, here.find('\n'));
  qrntest::RunResult made   = qrntest::run(in + "bash -c " + shellQuote(kMake) + " make " + shellQuote(here) + " 2>&1");

  if (made.exitCode == 77)
  {
    GTEST_SKIP() << made.output;
  }
  ASSERT_EQ(0, made.exitCode) << made.output;
  qrntest::RunResult r = qrntest::run(in + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q -E:i " +
                                      shellQuote("im -R v.img#browse /#recover out *"));
  std::string text = qrne2e::plainText(r.output);

  EXPECT_NE(0, r.exitCode) << text;
  EXPECT_NE(std::string::npos, text.find("size 100000 in the entry, 32768 in its clusters: saved 32768\n")) << text;
  EXPECT_EQ("32768\n", qrntest::run(in + "stat -c %s out/a.bin").output);
  EXPECT_EQ(0, qrntest::run(in + "cmp out/a.bin a.orig").exitCode);
}
}
