// Resize and expand end to end on images sfdisk, sgdisk and mkfs.fat make at
// test time: the refusals change nothing, an expand rewrites the entry that
// the partitioning tools read back with its type, flag and GUIDs.
#include "tests/command/e2e_harness.h"

namespace
{
// A 200 MiB disk, a 100 MiB active FAT16 partition at 1 MiB holding a file,
// 99 MiB free after it; "before" keeps the table as sfdisk reads it.
#define FAT_MBR                                                                                                    \
  "truncate -s 200M d.img && printf 'label: dos\\nstart=2048, size=204800, type=6, bootable\\n' | "               \
  "sfdisk -q d.img && mkfs.fat -F16 -n MYLABEL --offset 2048 d.img 102400 >/dev/null 2>&1 && "                  \
  "echo hello > a.txt && mcopy -i d.img@@1M a.txt ::A.TXT && sfdisk -d d.img > before"

// The same on a GPT disk: one named basic-data partition of 100 MiB.
#define FAT_GPT                                                                                                    \
  "truncate -s 200M d.img && sgdisk -n 1:2048:+100M -t 1:0700 -c 1:keepme d.img >/dev/null && "                 \
  "mkfs.fat -F16 -n MYLABEL --offset 2048 d.img 102400 >/dev/null 2>&1 && sgdisk -i 1 d.img > before"

// Compares sfdisk's dump after the run with the "before" dump that FAT_MBR wrote during setup. It
// cannot serve FAT_GPT, whose "before" holds sgdisk's text instead.
const char *kTableUnchanged = "sfdisk -d d.img | diff - before";

// Pairs a command case with a shell check on the image it leaves behind, so a refusal is judged by
// the disk as well as by its message and exit code.
struct Verified
{
  qrne2e::Case c;
  // Null when the case builds no image, as in the usage row; the relative names in the other rows'
  // check need the folder where the setup ran.
  const char  *verify;
};

TEST(PartSizeE2e, RefusalsLeaveTheTable)
{
  // The sizes are chosen against the 100 MiB partition: 150 is no shrink, 50,m is no expansion,
  // -f:200 asks for more free space than the partition has, and 1,s leaves a single sector for the
  // existing data. Commands without a selected partition give 252, the other refusals 231.
  const Verified cases[] = {
    {{"resize_without_partition", "attach -i:d.img#resize 50", 252,
      {"* Resizing is only supported on harddisk partitions.", " Usage: RESIZE  size"}, {"RESIZE to"}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"resize_size_and_split", "attach -i:d.img#part 1#resize 50 -s", 231,
      {"if 'size' is specified!", " Usage: RESIZE  size"}, {"Size after update"}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"resize_split_and_max", "attach -i:d.img#part 1#resize -s -m", 231,
      {" Usage: RESIZE  size"}, {"Size after update"}, {}, nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"resize_split_text", "attach -i:d.img#part 1#resize -s:half", 231,
      {"* Need a NUMBER value for '-s' size option!", " Usage: RESIZE  size"}, {}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"resize_free_too_much", "attach -i:d.img#part 1#resize -f:200", 231,
      {"* Specified freespace too large for partition!"}, {}, {}, nullptr, nullptr, nullptr, FAT_MBR},
     kTableUnchanged},
    {{"resize_no_size_in_batch", "attach -i:d.img#part 1#resize", 231, {" Usage: RESIZE  size"}, {}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"resize_below_minimum", "attach -i:d.img#part 1#resize 1,s -B -align-", 231,
      {"The specified new size is too small to contain the existing data!"}, {}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"resize_larger", "attach -i:d.img#part 1#resize 150", 231,
      {"* Remaining size bigger than the current partition size!"}, {}, {}, nullptr, nullptr, nullptr, FAT_MBR},
     kTableUnchanged},
    {{"expand_without_partition", "attach -i:d.img#expand -s", 252,
      {"Expanding is only supported on harddisk partitions.", " Usage: EXPAND  [size]"}, {}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"expand_smaller", "attach -i:d.img#part 1#expand 50,m -align-", 231,
      {"* Expanded size smaller than the current partition size!"}, {"fdisk -B delete"}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"expand_split_text", "attach -i:d.img#part 1#expand -s:all", 231,
      {"* Need a NUMBER value for '-s' size option!", " Usage: EXPAND  [size]"}, {}, {},
      nullptr, nullptr, nullptr, FAT_MBR}, kTableUnchanged},
    {{"usage", "resize ?#expand -?", 0, {" Usage: RESIZE  size", " Usage: EXPAND  [size]"}, {}, {}}, nullptr},
  };
  for (const Verified &v : cases)
  {
    // The checks happen inside a shared helper, so without the name a failure would not tell which
    // row it belongs to.
    SCOPED_TRACE(v.c.name);
    qrne2e::checkCaseVerified(v.c, v.verify);
  }
}

// The filesystem shrinks first, then the entry; expand grows the entry to
// FAT16's maximum and then the filesystem.  fsck.fat checks each on its own.
TEST(PartSizeE2e, FatShrinksAndGrowsBack)
{
  // 50 MiB is 102400 sectors, the 0x19000 in the expected text. The setup also saves a recursive
  // listing in "files" before the shrink; both later checks compare against it.
  qrne2e::Case shrink = {"resize_fat", "attach -i:d.img#part 1#resize 50 -B", 0,
                         {"RESIZE to a remaining size of 50", "Size after update : 0x00019000",
                          "Resize filesystem : successful"},
                         {"fdisk -B delete"}, {}, nullptr, nullptr, nullptr, FAT_MBR " && mdir -/ -b -i d.img@@1M :: > files"};
  // Shared by both steps: the expand has no setup of its own and works on the d.img that the
  // shrink left here.
  qrntest::TempDir dir;

  qrne2e::checkOutput(shrink, qrne2e::runCase(shrink, dir.path()));
  // Each run starts a new shell, so the folder is entered every time. The whole check is quoted as
  // one argument for bash, and a failure is reported without stopping the test.
  auto verify = [&](const char *what) {
    qrntest::RunResult v = qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && bash -c " + qrntest::shellQuote(what));
    EXPECT_EQ(0, v.exitCode) << what << "\n" << v.output;
  };
  // dd copies exactly the sectors the entry covers, so a filesystem still claiming more than
  // 102400 sectors would not fit in p.bin. mdir reads at 1 MiB, which is sector 2048, the
  // unchanged start.
  verify("sfdisk -d d.img | grep -q 'd.img1 : start=        2048, size=      102400, type=6, bootable' && "
         "dd if=d.img bs=512 skip=2048 count=102400 of=p.bin 2>/dev/null && fsck.fat -n p.bin && "
         "mdir -/ -b -i d.img@@1M :: | diff - files");

  // The free space would allow 407552 sectors (409600 - 2048), but the result stops at 262144,
  // which is 128 MiB. Here the MBR entry is deleted and created again before the filesystem grows
  // into it.
  qrne2e::Case grow = {"expand_fat", "attach -i:d.img#part 1#expand -s -B", 0,
                       {"EXPAND to maximum size 128 MiB", "fdisk -B delete 1 1 -L-", "cr -B -M pri 0x06 262144,s",
                        " -F -o", "resize -B -max -X", "Expand filesystem : successful"},
                       {" WARNING: filesystem not resized "}, {}};
  qrne2e::checkOutput(grow, qrne2e::runCase(grow, dir.path()));
  // dd replaces the smaller p.bin of the first check. The listing still has to match the one saved
  // before the shrink, so the names must survive both steps.
  verify("sfdisk -d d.img | grep -q 'd.img1 : start=        2048, size=      262144, type=6, bootable' && "
         "dd if=d.img bs=512 skip=2048 count=262144 of=p.bin 2>/dev/null && fsck.fat -n p.bin && "
         "mdir -/ -b -i d.img@@1M :: | diff - files");
}

// On GPT the entry is changed without the delete and create of the MBR path, hence both are
// expected to be absent from the output. The new last sector is 2048 + 262144 - 1 = 264191.
TEST(PartSizeE2e, ExpandGptRaisesTheLastLba)
{
  qrne2e::Case c = {"expand_gpt", "attach -i:d.img#part 1#expand -s -B", 0,
                    {"Expand GPT style  : new size =    128.0 MiB", "resize -B -max -X", "Expand filesystem : successful"},
                    {"fdisk -B delete", "cr -B"}, {}, nullptr, nullptr, nullptr, FAT_GPT};

  // Filters out the two lines that must differ and compares the rest, so the GUIDs, name, first
  // sector and attributes have to stay the same. The <( ) substitution needs bash.
  qrne2e::checkCaseVerified(c, "sgdisk -i 1 d.img > after && grep -q 'Last sector: 264191 ' after && "
                               "diff <(grep -v 'Last sector\\|Partition size' before) "
                               "<(grep -v 'Last sector\\|Partition size' after) && sgdisk -v d.img | "
                               "grep -q 'No problems found' && dd if=d.img bs=512 skip=2048 count=262144 of=p.bin "
                               "2>/dev/null && fsck.fat -n p.bin");
}
}

namespace
{
// NTFS's own resize handler behind the command: shrunk, then grown into the
// free space after it; ntfsfix and ntfsresize accept each result.
TEST(PartSizeE2e, NtfsShrinksAndGrowsBack)
{
  qrntest::TempDir dir;
  // The volume is made as a separate 100 MiB file and copied to sector 2048; conv=notrunc keeps
  // d.img at its 200 MiB. Shrinking to 80 MiB gives 163840 sectors, or 0x28000.
  qrne2e::Case     shrink = {"resize_ntfs", "attach -i:d.img#part 1#resize 80 -B", 0,
                             {" INFO: NTFS resize hint ", "Size after update : 0x00028000", "Resize filesystem : successful"},
                             {}, {}, nullptr, nullptr, nullptr,
                             "truncate -s 100M p.bin && mkntfs -Q -F -q -p 2048 -H 64 -S 32 -L NTV p.bin >/dev/null 2>&1 && "
                             "truncate -s 200M d.img && printf 'label: dos\\nstart=2048, size=204800, type=7\\n' | "
                             "sfdisk -q d.img && dd if=p.bin of=d.img bs=512 seek=2048 conv=notrunc 2>/dev/null"};
  auto verify = [&](const std::string &what) {
    qrntest::RunResult v = qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && bash -c " + qrntest::shellQuote(what));
    EXPECT_EQ(0, v.exitCode) << what << "\n" << v.output;
  };
  // Puts one sector count into both the table pattern and dd's count, so entry and filesystem are
  // checked against the same size. ntfsfix -n and ntfsresize -i change nothing in the copy.
  auto checked = [](const char *size) {
    return std::string("sfdisk -d d.img | grep -q 'd.img1 : start= *2048, size= *") + size + ", type=7' && "
           "dd if=d.img bs=512 skip=2048 count=" + size + " of=p.bin 2>/dev/null && ntfsfix -n p.bin && "
           "ntfsresize -i -f p.bin | grep -q 'Current volume size: '";
  };

  qrne2e::checkOutput(shrink, qrne2e::runCase(shrink, dir.path()));
  verify(checked("163840"));
  // No FAT16 limit applies here: 405504 sectors are 198 MiB, ending at sector 407552, 1 MiB before
  // the end of the disk.
  qrne2e::Case grow = {"expand_ntfs", "attach -i:d.img#part 1#expand -s -B", 0,
                       {"fdisk -B delete 1 1 -L-", "cr -B -M pri 0x07 405504,s", "resize -B -max -X",
                        "Expand filesystem : successful"}, {}, {}};
  qrne2e::checkOutput(grow, qrne2e::runCase(grow, dir.path()));
  verify(checked("405504"));
}
}

namespace
{
// A logical FAT16 with a 1 MiB gap after its EBR: the recreated entry keeps
// the gap, so the filesystem stays where it is, and the recreated container
// its MBR slot.
TEST(PartSizeE2e, LogicalKeepsItsPlace)
{
  // The container starts at 12288 (0x3000) and the filesystem at 14336, hence -G:2048. The created
  // size counts that gap: 2048 + 262144 = 264192. Partition 2 is selected again after the resize,
  // before the expand.
  qrne2e::Case c = {"logical", "attach -i:d.img#part 2#resize 50 -B#part 2#expand -s -B", 0,
                    {"Resize : Logical  : new size =     50.0 MiB", "cr -B -M log 0x06 264192,s -a:0x3000,s -d:1 -G:2048 -X:1 -o",
                     "Expand filesystem : successful"},
                    {}, {}, nullptr, nullptr, nullptr,
                    "truncate -s 200M d.img && printf 'label: dos\\nstart=2048, size=10240, type=83\\nstart=12288, type=5\\n"
                    "start=14336, size=204800, type=6\\n' | sfdisk -q d.img && "
                    "mkfs.fat -F16 -n LOGI --offset 14336 d.img 102400 >/dev/null 2>&1 && echo x > a.txt && "
                    "mcopy -i d.img@@$((14336*512)) a.txt ::A.TXT"};

  // d.img5 is the first logical partition, and its start must still be 14336. The container's size
  // is left open, but it must remain d.img2 at 12288. mdir takes a byte offset, so the start is
  // multiplied by 512.
  qrne2e::checkCaseVerified(c, "sfdisk -d d.img | grep -q 'd.img5 : start=       14336, size=      262144, type=6' && "
                               "sfdisk -d d.img | grep -q '^d.img2 : start=       12288, .*type=5$' && "
                               "dd if=d.img bs=512 skip=14336 count=262144 of=p.bin 2>/dev/null && fsck.fat -n p.bin && "
                               "mdir -b -i d.img@@$((14336*512)) :: | grep -q A.TXT");
}
}
