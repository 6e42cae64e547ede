// Partition lists and the boot-sector view of qrnlinx show the labels the
// root directories hold, not the boot-sector copies.
#include "tests/command/image_cases.h"
#include "tests/fs/fsimage.h"

namespace
{
using fsimg::shellQuote;

// The FAT16 partition gets different labels in its two places: ROOTLBL in the root and BOOTLBL at
// byte 43 of its boot sector, which starts at 2048 * 512 = 1048576. The exFAT volume is built in a
// file of its own and copied in; its 32 MiB fill the 65536 sectors exactly.
TEST(FatLabelE2e, PartitionListShowsRootDirectoryLabels)
{
  qrntest::TempDir dir;
  std::string      disk = dir.file("disk.img");
  std::string      ex   = dir.file("ex.img");
  std::string      make =
    "truncate -s 64M " + shellQuote(disk) + " && printf 'label: dos\\nstart=2048, size=32768, type=6\\n"
    "start=36864, size=65536, type=7\\n' | sfdisk -q " + shellQuote(disk) +
    " && mkfs.fat -F 16 --offset 2048 " + shellQuote(disk) + " 16384 >/dev/null" +
    " && MTOOLS_SKIP_CHECK=1 mlabel -i " + shellQuote(disk) + "@@1M ::ROOTLBL" +
    " && printf 'BOOTLBL    ' | dd of=" + shellQuote(disk) + " bs=1 seek=$((1048576 + 43)) conv=notrunc status=none" +
    " && truncate -s 32M " + shellQuote(ex) + " && mkfs.exfat -L EXLBL " + shellQuote(ex) + " >/dev/null" +
    " && dd if=" + shellQuote(ex) + " of=" + shellQuote(disk) + " bs=512 seek=36864 conv=notrunc status=none";

  ASSERT_EQ(fsimg::run(make).exitCode, 0);
  // Without this check the search for BOOTLBL below could come up empty simply because the patch
  // had missed its place.
  ASSERT_EQ(fsimg::bytesAt(disk, 1048576 + 43, 7), (std::vector<BYTE>{'B', 'O', 'O', 'T', 'L', 'B', 'L'}));

  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:disk.img -o-#part -w-");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ROOTLBL"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("EXLBL"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("BOOTLBL"), std::string::npos) << r.output;

  // The second half works on a copy, in a folder of its own, so the shared fixture stays as it is.
  qrntest::TempDir vol;
  ASSERT_EQ(fsimg::run("cp " + shellQuote(fsimg::fixture("ex4K.img")) + " " + shellQuote(vol.file("ex.img"))).exitCode, 0);
  r = imgcase::runIn(vol, "im -R- ex.img#0");
  EXPECT_NE(r.output.find("Partition label   : LBL\n"), std::string::npos) << r.output;
}
}
