// Move and copy end to end on images sfdisk, sgdisk, mkfs.fat and mcopy make
// at test time: the refusals change nothing; a move keeps the partition's
// bytes, type and active flag at the new place, which mtools reads there.
#include "tests/command/e2e_harness.h"

namespace
{
// 200 MiB: an active 100 MiB FAT16 at 1 MiB with files, 99 MiB free after
// it; part.bin holds the partition's bytes, before the table.
#define FAT_AT_1M                                                                                                  \
  "truncate -s 200M d.img && printf 'label: dos\\nstart=2048, size=204800, type=6, bootable\\n' | "               \
  "sfdisk -q d.img && mkfs.fat -F16 -n MYLABEL --offset 2048 d.img 102400 >/dev/null 2>&1 && "                  \
  "head -c 300000 /dev/urandom > f1.bin && echo hello > a.txt && mcopy -i d.img@@1M f1.bin ::F1.BIN && "        \
  "mcopy -i d.img@@1M a.txt ::A.TXT && dd if=d.img bs=512 skip=2048 count=204800 of=part.bin 2>/dev/null && "    \
  "mdir -b -i d.img@@1M :: > files && sfdisk -d d.img > before && sha256sum d.img > sum"

// The same partition at 10 MiB, so that 9 MiB are free before it.
#define FAT_AT_10M                                                                                                 \
  "truncate -s 200M d.img && printf 'label: dos\\nstart=20480, size=204800, type=6, bootable\\n' | "              \
  "sfdisk -q d.img && mkfs.fat -F16 -n MYLABEL --offset 20480 d.img 102400 >/dev/null 2>&1 && "                 \
  "head -c 300000 /dev/urandom > f1.bin && mcopy -i d.img@@10M f1.bin ::F1.BIN && "                               \
  "dd if=d.img bs=512 skip=20480 count=204800 of=part.bin 2>/dev/null && mdir -b -i d.img@@10M :: > files"

// A second, GPT disk with 249 MiB of free space after a Linux partition.
#define GPT_SECOND " && truncate -s 300M g.img && sgdisk -n 1:2048:+50M -t 1:8300 g.img >/dev/null && sgdisk -p g.img > gbefore"

const char *kUnchanged = "sha256sum -c sum >/dev/null";

// The partition's bytes at START (sectors) equal part.bin but for the
// HiddenSectors field, which names the start the volume has (hidden; -1:
// the one it had); fsck.fat finds it sound there and mtools lists the same
// files.
std::string hiddenAs(long hidden)
{
  return (hidden < 0) ? "cp part.bin want.bin"
                      : "python3 -c \"import struct; b = bytearray(open('part.bin', 'rb').read()); "
                        "struct.pack_into('<I', b, 28, " + std::to_string(hidden) + "); "
                        "open('want.bin', 'wb').write(b)\"";
}

std::string sameAt(const char *image, unsigned long start, long hidden = -1)
{
  std::string s = std::to_string(start);
  std::string patch = hiddenAs(hidden);

  return patch + " && dd if=" + image + " bs=512 skip=" + s + " count=204800 of=got.bin 2>/dev/null && "
         "cmp got.bin want.bin && fsck.fat -n got.bin >/dev/null && "
         "mdir -b -i " + image + "@@" + std::to_string(start * 512) + " :: | diff - files";
}

struct Verified
{
  qrne2e::Case c;
  std::string  verify;
};

TEST(PartMoveE2e, RefusalsChangeNothing)
{
  const Verified cases[] = {
    {{"no_direction", "attach -i:d.img#part 1#move -B", 231,
      {"* You MUST specify one of the '-f', '-e' or '-b' options!", " Usage: MOVE -b[:offset]"}, {"clone -!-"}, {},
      nullptr, nullptr, nullptr, FAT_AT_1M}, kUnchanged},
    {{"no_partition", "attach -i:d.img#move -e -B", 231,
      {"* Moving requires a harddisk partition to be selected."}, {}, {}, nullptr, nullptr, nullptr, FAT_AT_1M},
     kUnchanged},
    {{"copy_needs_area", "attach -i:d.img#part 1#move -e -c -B", 231,
      {"You can't use the '-c' option if no '-f' freespace-area is specified"}, {"clone -!-"}, {},
      nullptr, nullptr, nullptr, FAT_AT_1M}, kUnchanged},
    {{"back_with_area", "attach -i:d.img#part 1#move -b -f:2 -B", 231,
      {"You can't use the '-e' or '-f' option if '-b' is specified!"}, {"clone -!-"}, {},
      nullptr, nullptr, nullptr, FAT_AT_1M}, kUnchanged},
    {{"area_not_a_number", "attach -i:d.img#part 1#move -f:x -B", 231,
      {"* Need a NUMBER value for '-f' freespace option!"}, {"clone -!-"}, {}, nullptr, nullptr, nullptr, FAT_AT_1M},
     kUnchanged},
    {{"area_unknown", "attach -i:d.img#part 1#move -f:9 -B", 231, {"* Invalid freespace specification"}, {"clone -!-"},
      {}, nullptr, nullptr, nullptr, FAT_AT_1M}, kUnchanged},
    {{"area_too_small", "attach -i:d.img#part 1#move -f:2 -B", 231,
      {"* Selected freespace area is too small to hold the partition!"}, {"clone -!-"}, {},
      nullptr, nullptr, nullptr, FAT_AT_1M}, kUnchanged},
    {{"offset_zero", "attach -i:d.img#part 1#move -e:0 -B", 250, {"offset 0, no move required!"}, {"clone -!-"}, {},
      nullptr, nullptr, nullptr, FAT_AT_1M}, kUnchanged},
    {{"beyond_the_area", "attach -i:d.img#part 1#move -e:150 -B", 231,
      {"* New start position is AFTER allowed maximum,"}, {"clone -!-", "delete -B"}, {},
      nullptr, nullptr, nullptr, FAT_AT_1M}, kUnchanged},
  };
  for (const Verified &v : cases)
  {
    SCOPED_TRACE(v.c.name);
    qrne2e::checkCaseVerified(v.c, v.verify.c_str());
  }
}

TEST(PartMoveE2e, ForwardMoveClonesFirst)
{
  qrne2e::Case c = {"forward", "attach -i:d.img#part 1#move -e -B", 0,
                    {"Move towards END of adjacent freespace, offset 0x31800 Sectors",
                     "'SMART' clone option is ignored since areas are overlapping!",
                     "clone -!- -X -C- -a:0x32000,s -f:0x800,s -s:0x32000,s -d:1 -trace-", "delete -B 1",
                     "cr -B -M -I- pri 0x6 -a:0x32000,s -s:0x32000,s -d:1 -F -o", "MOVE completed successfully."},
                    {" -S", " -trace- -o"}, {}, nullptr, nullptr, nullptr, FAT_AT_1M};
  std::string verify = "sfdisk -d d.img | grep -q 'd.img1 : start=      204800, size=      204800, type=6, bootable' && " +
                       sameAt("d.img", 204800, 204800);

  qrne2e::checkCaseVerified(c, verify.c_str());
}

// Overlapping at the front: the entry goes first, the clone copies from
// low to high sectors.
TEST(PartMoveE2e, BackwardMoveDeletesFirst)
{
  qrne2e::Case c = {"backward", "attach -i:d.img#part 1#move -b -B", 0,
                    {"Move towards BEGIN of adjacent freespace", "delete -B 1", "clone -!- -X -C- -a:0x20,s", "-trace- -o",
                     "cr -B -M -I- pri 0x6 -a:0x20,s", "MOVE completed successfully."},
                    {}, {}, nullptr, nullptr, nullptr, FAT_AT_10M};
  std::string verify = "sfdisk -d d.img | grep -q 'd.img1 : start=          32, size=      204800, type=6, bootable' && " +
                       sameAt("d.img", 32, 32);

  qrne2e::checkCaseVerified(c, verify.c_str());
}

TEST(PartMoveE2e, EntryOnlyMoveSkipsTheData)
{
  qrne2e::Case c = {"entry_only", "attach -i:d.img#part 1#move -e:10 -C- -B", 0,
                    {"offset 0x5000 Sectors", "delete -B 1", "cr -B -M -I- pri 0x6 -a:0x5800,s", "MOVE completed"},
                    {"clone -!-"}, {}, nullptr, nullptr, nullptr, FAT_AT_1M};

  qrne2e::checkCaseVerified(c, "sfdisk -d d.img | grep -q 'd.img1 : start=       22528, size=      204800, type=6, "
                               "bootable' && dd if=d.img bs=512 skip=2048 count=204800 2>/dev/null | cmp - part.bin");
}

// Into the free space of another, GPT disk: a basic-data partition named
// after the label, the source left as it was.
TEST(PartMoveE2e, CopyToGptAreaOfAnotherDisk)
{
  qrne2e::Case c = {"copy_gpt", "attach -i:d.img#attach -i:g.img#part 1#move -c -f:4 -B", 0,
                    {"Copy to freespace area 4 on disk 2", "-trace- -S",
                     "cr -B -I- gpt -t:'ebd0a0a2-b9e5-4433-87c0-68b6b72699c7' -name:'Copy of MYLABEL'",
                     "COPY completed successfully."},
                    {"delete -B"}, {}, nullptr, nullptr, nullptr, FAT_AT_1M GPT_SECOND};
  std::string verify = "sgdisk -i 2 g.img > info && grep -q 'Microsoft basic data' info && "
                       "grep -q \"Partition name: 'Copy of MYLABEL'\" info && grep -q 'First sector: 104448 ' info && "
                       "sgdisk -v g.img | grep -q 'No problems found' && " + sameAt("g.img", 104448, 104448) +
                       " && sfdisk -d d.img | diff - before && " + sameAt("d.img", 2048);

  qrne2e::checkCaseVerified(c, verify.c_str());
}
}

namespace
{
// A label read from the disk goes into the composed create: its quote
// becomes '_', and "$" and "{{" reach the partition name as they stand.
TEST(PartMoveE2e, CopiedNameStaysOneArgument)
{
  qrne2e::Case c = {"label_quote", "attach -i:d.img#attach -i:g.img#part 1#move -c -f:4 -B", 0,
                    {"-name:'Copy of A_B$X{{Y'", "COPY completed successfully."}, {}, {}, nullptr, nullptr, nullptr,
                    "truncate -s 200M d.img && printf 'label: dos\\nstart=2048, size=204800, type=6\\n' | sfdisk -q d.img && "
                    "mkfs.fat -F16 -n \"A'B\\$X{{Y\" --offset 2048 d.img 102400 >/dev/null 2>&1" GPT_SECOND};

  qrne2e::checkCaseVerified(c, "sgdisk -i 2 g.img | grep -q \"Partition name: 'Copy of A_B\\$X{{Y'\"");
}
}

namespace
{
// A GPT partition moved on its disk keeps its type, unique GUID and
// attributes; its name gets the "M:" of a move.
TEST(PartMoveE2e, GptMoveKeepsTheEntry)
{
  qrne2e::Case c = {"gpt_move", "attach -i:d.img#part 1#move -e:20 -B", 0,
                    {"clone -!- -X -C- -a:0xA800,s", "delete -B 1", "-name:'M:my data' -attrib:'4000000000000000' -guid:'",
                     "MOVE completed successfully."},
                    {}, {}, nullptr, nullptr, nullptr,
                    "truncate -s 200M d.img && sgdisk -n 1:2048:+50M -t 1:0700 -c 1:'my data' -A 1:set:62 d.img >/dev/null && "
                    "mkfs.fat -F16 --offset 2048 d.img 51200 >/dev/null 2>&1 && "
                    "dd if=d.img bs=512 skip=2048 count=102400 of=part.bin 2>/dev/null && sgdisk -i 1 d.img > before"};

  // a GPT entry's first LBA is the volume's HiddenSectors
  qrne2e::checkCaseVerified(c, ("sgdisk -i 1 d.img > after && grep -q 'First sector: 43008 ' after && "
                                "grep -q \"Partition name: 'M:my data'\" after && "
                                "diff <(grep 'GUID\\|Attribute' before) <(grep 'GUID\\|Attribute' after) && " +
                                hiddenAs(43008) + " && dd if=d.img bs=512 skip=43008 count=102400 2>/dev/null | "
                                "cmp - want.bin && sgdisk -v d.img | grep -q 'No problems found'").c_str());
}
}

namespace
{
// A logical moves with its EBR: the clone and the recreated entry agree on
// where the data starts after it, the 1 MiB gap sfdisk left, the size and
// the container's MBR slot stay as they were.
TEST(PartMoveE2e, LogicalMovesWithItsEbr)
{
  qrne2e::Case c = {"logical", "attach -i:d.img#part 2#move -e:20 -B", 0,
                    {"clone -!- -X -C- -a:0xD800,s -f:0x3800,s", "delete -B 2", "cr -B -M -I- log 0x6 -a:0xD000,s",
                     " -G:2048 -X:1 -o", "MOVE completed successfully."},
                    {}, {}, nullptr, nullptr, nullptr,
                    "truncate -s 200M d.img && printf 'label: dos\\nstart=2048, size=10240, type=83\\nstart=12288, type=5\\n"
                    "start=14336, size=204800, type=6\\n' | sfdisk -q d.img && "
                    "mkfs.fat -F16 -n LOGI --offset 14336 d.img 102400 >/dev/null 2>&1 && head -c 100000 /dev/urandom > f && "
                    "mcopy -i d.img@@$((14336*512)) f ::F.BIN && dd if=d.img bs=512 skip=14336 count=204800 of=part.bin "
                    "2>/dev/null"};

  // a logical's HiddenSectors is its offset from its EBR, the gap kept
  qrne2e::checkCaseVerified(c, ("sfdisk -d d.img | grep -q 'd.img5 : start=       55296, size=      204800, type=6' && "
                               "[ $(sfdisk -d d.img | grep -c start=) -eq 3 ] && "
                               "sfdisk -d d.img | grep -q '^d.img2 : start=.*type=5$' && " + hiddenAs(2048) + " && "
                               "dd if=d.img bs=512 skip=55296 count=204800 2>/dev/null | cmp - want.bin && "
                               "mtype -i d.img@@$((55296*512)) ::F.BIN | cmp - f").c_str());
}
}


namespace
{
// Two 100 MiB FAT32 partitions holding f1.bin, 200 MiB free after them:
// the first with its backup boot sector at 6, the second at 3
// (mkfs.fat -b), where nothing but the boot record says it is.
#define FAT32_PAIR                                                                                                  \
  "truncate -s 400M d.img && printf 'label: dos\\nstart=2048, size=204800, type=c\\nstart=206848, size=204800, "    \
  "type=c\\n' | sfdisk -q d.img && mkfs.fat -F32 -s 1 -h 2048 -n SRC --offset 2048 d.img 102400 >/dev/null && "      \
  "mkfs.fat -F32 -s 2 -b 3 -h 206848 -n DST --offset 206848 d.img 102400 >/dev/null && "                          \
  "head -c 300000 /dev/urandom > f1.bin && mcopy -i d.img@@1M f1.bin ::F1.BIN && "                                  \
  "mcopy -i d.img@@$((206848 * 512)) f1.bin ::F1.BIN"

// ck N: partition N of d.img passes fsck.fat -n without a boot/backup
// difference, its backup boot sector (where the boot record names it)
// equals sector 0, and f1.bin reads back; hs N: its HiddenSectors field
// is its start.
const char kFat32Check[] =
  "at() { sfdisk -d d.img | sed -n \"s/^d.img$1 : start= *\\([0-9]*\\), size= *\\([0-9]*\\).*/\\\\$2/p\"; }; "
  "ck() { dd if=d.img of=p.img bs=512 skip=$(at $1 1) count=$(at $1 2) status=none && out=$(fsck.fat -n p.img 2>&1) && "
  "  echo \"$out\" && ! grep -q 'differences between boot sector and its backup' <<<\"$out\" && "
  "  b=$(od -An -t u2 -j 50 -N 2 p.img | tr -d ' ') && [ \"$b\" -gt 0 ] && "
  "  cmp -n 512 p.img <(dd if=p.img bs=512 skip=$b count=1 status=none) && mtype -i p.img ::F1.BIN | cmp - f1.bin; }; "
  "hs() { [ $(od -An -t u4 -j 28 -N 4 p.img | tr -d ' ') -eq $(at $1 1) ]; }; ";
}

// Every change of a FAT32 partition's boot record reaches its backup too,
// wherever the boot record keeps it.
TEST(PartMoveE2e, Fat32BackupBootSectorFollowsEveryChange)
{
  const qrne2e::Verified rows[] = {
    {{"clone_onto_a_partition", "attach -i:d.img#part 2#clone -p:1 -B", 0,
      {"CLONE completed successfully.", "HiddenSectors    : 0x00000800  => 0x00032800",
       "Bootrecord successfully updated"},
      {}, {}, nullptr, nullptr, nullptr, FAT32_PAIR}, "ck 2 && hs 2"},
    {{"move", "attach -i:d.img#part 2#move -e -B", 0, {"MOVE completed successfully."}, {}, {}, nullptr, nullptr,
      nullptr, FAT32_PAIR}, "[ $(at 2 1) -eq 614400 ] && ck 2 && hs 2"},
    {{"resize_backup_at_6", "attach -i:d.img#part 1#resize 80 -B", 0, {"Resize filesystem : successful"}, {}, {},
      nullptr, nullptr, nullptr, FAT32_PAIR}, "[ $(at 1 2) -eq 163840 ] && ck 1 && hs 1"},
    {{"resize_backup_at_3", "attach -i:d.img#part 2#resize 80 -B", 0, {"Resize filesystem : successful"}, {}, {},
      nullptr, nullptr, nullptr, FAT32_PAIR}, "[ $(at 2 2) -eq 163840 ] && ck 2 && hs 2 && "
      "cmp -n 512 /dev/zero <(dd if=d.img bs=512 skip=$((206848 + 6)) count=1 status=none)"},
    {{"expand_backup_at_3", "attach -i:d.img#part 2#expand -s -B", 0, {"Expand filesystem : successful"}, {}, {},
      nullptr, nullptr, nullptr, FAT32_PAIR}, "[ $(at 2 2) -gt 204800 ] && ck 2 && hs 2"},
  };
  for (const qrne2e::Verified &v : rows)
  {
    SCOPED_TRACE(v.c.name);
    qrne2e::checkCaseVerified(v.c, (std::string(kFat32Check) + v.verify).c_str());
  }
}

namespace
{
// mk T: a 50 MiB volume of kind T made in p.img and put at 1 MiB of d.img.
const char kMoveKinds[] =
  "mk() { truncate -s 50M p.img && case $1 in fat32) mkfs.fat -F32 -h 2048 p.img >/dev/null;; "
  "  ntfs) mkntfs -F -f -q -p 2048 -H 64 -S 32 p.img;; exfat) mkfs.exfat p.img >/dev/null;; esac && "
  "  dd if=p.img of=d.img bs=512 seek=2048 conv=notrunc status=none; }; ";

// ck T: the volume at 43008 passes the peer's check and names that start.
const char kMovedCheck[] =
  "ck() { dd if=d.img of=q.img bs=512 skip=43008 count=102400 status=none && case $1 in "
  "  fat32) fsck.fat -n q.img >/dev/null && [ $(od -An -t u4 -j 28 -N 4 q.img | tr -d ' ') -eq 43008 ] && "
  "    cmp -n 512 q.img <(dd if=q.img bs=512 skip=6 count=1 status=none);; "
  "  ntfs) ntfsfix -n q.img >/dev/null && [ $(od -An -t u4 -j 28 -N 4 q.img | tr -d ' ') -eq 43008 ];; "
  "  exfat) fsck.exfat -n q.img >/dev/null && [ $(od -An -t u8 -j 64 -N 8 q.img | tr -d ' ') -eq 43008 ] && "
  "    cmp -n 6144 q.img <(dd if=q.img bs=512 skip=12 count=12 status=none);; "
  "  esac; }; ";
}

// A volume moved to another start gets the boot-record fields that name
// it (HiddenSectors, exFAT's PartitionOffset under its checksum, in the
// backup boot sector or region too), so the peer's checker finds it sound.
TEST(PartMoveE2e, MovedVolumeNamesItsNewStart)
{
  const char *mbr = "truncate -s 200M d.img && printf 'label: dos\\nstart=2048, size=102400, type=%s\\n' | sfdisk -q d.img";
  const char *gpt = "truncate -s 200M d.img && sgdisk -n 1:2048:+50M -t 1:0700 d.img >/dev/null";
  struct Row
  {
    const char *kind;
    const char *mbrType;
  };
  const Row rows[] = {{"fat32", "c"}, {"ntfs", "7"}, {"exfat", "7"}};

  for (const Row &r : rows)
  {
    for (bool onGpt : {false, true})
    {
      char table[256];

      snprintf(table, sizeof(table), onGpt ? gpt : mbr, r.mbrType);
      std::string name  = std::string(r.kind) + (onGpt ? "_gpt" : "_mbr");
      std::string setup = std::string(kMoveKinds) + table + " && mk " + r.kind;
      std::string check = std::string(kMovedCheck) + "ck " + r.kind;

      SCOPED_TRACE(name);
      qrne2e::Case c = {name.c_str(), "attach -i:d.img#part 1#move -e:20 -B", 0, {"MOVE completed successfully."}, {},
                        {}, nullptr, nullptr, nullptr, setup.c_str()};
      qrne2e::checkCaseVerified(c, check.c_str());
    }
  }
}
