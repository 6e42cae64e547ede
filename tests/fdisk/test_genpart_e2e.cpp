// GENPART and LVMREDO end to end on images sfdisk and sgdisk make, with
// OS/2 LVM information sectors the test writes itself: the script text
// against sfdisk's view of the disk, the names of the scripts, LVM names
// that cannot be carried, and the lvm commands LVMREDO composes.
#include "tests/command/e2e_harness.h"
#include "lib/ovtypes.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// gp.img: an active primary, a primary, an extended partition with two
// logicals, the last exactly 1 MiB.
#define GP_IMG \
  "truncate -s 64M gp.img && printf 'label: dos\\n2048,20480,6,*\\n22528,20480,83\\n43008,,5\\n45056,8192,83\\n" \
  "55296,2048,7\\n' | sfdisk -q gp.img "

// Writes a DLAT sector: image, sector, disk name, then entries of
// start:size:letter:menu:volume:partition (names with \x escapes).
const char *kDlatWriter =
  "import struct, sys, zlib\n"
  "img, sec, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]\n"
  "b = bytearray(512)\n"
  "b[0:8] = b'\\x02RMBPMFD'\n"
  "struct.pack_into('<6I', b, 0x0C, 0x1234, 0x1234, 0, 8, 255, 63)\n"
  "enc = lambda t: t.encode('latin-1').decode('unicode_escape').encode('latin-1')[:20]\n"
  "b[0x24:0x24 + len(enc(name))] = enc(name)\n"
  "for i, e in enumerate(sys.argv[4:]):\n"
  "    start, size, letter, menu, vol, part = e.split(':', 5)\n"
  "    o = 0x3C + 60 * i\n"
  "    struct.pack_into('<4IBBcB', b, o, 0x5000 + i, 0x6000 + i, int(size), int(start), int(menu), 0,\n"
  "                     letter.encode() if letter else b'\\0', 0)\n"
  "    b[o + 0x14:o + 0x14 + len(enc(vol))] = enc(vol)\n"
  "    b[o + 0x28:o + 0x28 + len(enc(part))] = enc(part)\n"
  "struct.pack_into('<I', b, 8, zlib.crc32(bytes(b)) ^ 0xFFFFFFFF)\n"
  "with open(img, 'r+b') as f:\n"
  "    f.seek(sec * 512)\n"
  "    f.write(b)\n";

// lvm.img on the 255/63 geometry of its DLAT: an LVM volume partition
// (0x35), one without LVM information and one with names, letter and menu.
std::string lvmImage(const std::string &entry3)
{
  return "truncate -s 64M lvm.img && printf 'label: dos\\n63,16002,35\\n16065,16065,83\\n32130,16065,7\\n' | "
         "sfdisk -q lvm.img 2>/dev/null && python3 dlat.py lvm.img 62 TESTDISK '63:16002::0:LVMVOL:LVMPART' " +
         entry3;
}

struct GpCase
{
  std::string              name;
  std::string              setup;
  std::string              commands;
  int                      exitCode;
  std::vector<std::string> expect;                 // output, in this order
  std::vector<std::string> absent = {};
  std::string              file = "";              // a script to read afterwards
  std::vector<std::string> lines = {};             // whole lines of it, in this order
  std::vector<std::string> lacks = {};             // substrings it must not hold
  const char              *switches = nullptr;
  const char              *input = nullptr;
};

void PrintTo(const GpCase &c, std::ostream *os)
{
  *os << c.name;
}

struct Ran
{
  qrntest::RunResult result;
  std::string        file;
};

Ran runGp(const qrntest::TempDir &dir, const GpCase &c)
{
  qrne2e::Case run = {c.name.c_str(), c.commands.c_str(), c.exitCode, {}};
  std::string  setup = "cat > dlat.py <<'EOF'\n" + std::string(kDlatWriter) + "EOF\n" + c.setup;
  Ran          out;

  run.setup    = setup.c_str();
  run.switches = c.switches;
  run.input    = c.input;
  out.result        = qrne2e::runCase(run, dir.path());
  out.result.output = qrne2e::plainText(out.result.output);
  if (!c.file.empty())
  {
    out.file = qrntest::readFile(dir.file(c.file));
  }
  return out;
}

// overlap 1 lets whole lines ("\nline\n") follow each other directly.
void inOrder(const std::string &text, const std::vector<std::string> &want, const char *what, size_t overlap = 0)
{
  size_t pos = 0;

  for (const std::string &e : want)
  {
    size_t at = text.find(e, pos);

    EXPECT_NE(std::string::npos, at) << what << ": missing, or out of order: \"" << e << "\"";
    if (at != std::string::npos)
      pos = at + e.size() - overlap;
  }
}

class GenPartE2e : public ::testing::TestWithParam<GpCase>
{
};

TEST_P(GenPartE2e, Runs)
{
  const GpCase    &c = GetParam();
  qrntest::TempDir dir;
  Ran              r = runGp(dir, c);

  SCOPED_TRACE("case " + c.name + "\n--- output ---\n" + r.result.output + "\n--- " + c.file + " ---\n" + r.file);
  EXPECT_EQ(c.exitCode, r.result.exitCode);
  inOrder(r.result.output, c.expect, "output");
  for (const std::string &a : c.absent)
    EXPECT_EQ(std::string::npos, r.result.output.find(a)) << "unexpected: \"" << a << "\"";
  std::vector<std::string> lines;
  for (const std::string &l : c.lines)
    lines.push_back("\n" + l + "\n");
  inOrder("\n" + r.file, lines, c.file.c_str(), 1);
  for (const std::string &l : c.lacks)
    EXPECT_EQ(std::string::npos, r.file.find(l)) << c.file << " holds \"" << l << "\"";
}

const std::string kVol20 = "VOLUME_NAME_20_CHARS";

const GpCase kGenPart[] = {
  {"no_location_has_no_position", GP_IMG, "attach -i:gp.img#fdisk genpart 1 -f-", 0,
   {"Generating script : 'genpart1.qrn', for disk 1"}, {}, "genpart1.qrn",
   {"cr pri 0x06 10 -align- -S:0 -F", "cr log 0x07 4096,s -G:2048 -S:0 -X:2 -Y:1"}, {"-a:"}},
  {"all_disks_share_base_and_description", GP_IMG "&& cp gp.img two.img",
   "attach -i:gp.img#attach -i:two.img#fdisk genpart * backup first layout", 0,
   {"Generating script : 'backup1.qrn', for disk 1", "Generating script : 'backup2.qrn', for disk 2"}, {},
   "backup2.qrn", {";;defaultparam 1 2", ";------- first layout -------",
                   "  confirm Partitions will be recreated on disk $1~~first layout~~Press a key to start"}},
  {"option_base_takes_the_description_from_argument_two", GP_IMG "&& cp gp.img two.img",
   "attach -i:gp.img#attach -i:two.img#fdisk genpart 2 my disk -b:save", 0,
   {"Generating script : 'save2.qrn', for disk 2"}, {"save1.qrn"}, "save2.qrn",
   {";------- my disk -------", "log  save$1"}},
  {"base_name_loses_its_extension", GP_IMG, "attach -i:gp.img#fdisk genpart 1 layout.txt", 0,
   {"Generating script : 'layout1.qrn', for disk 1"}, {}, "layout1.qrn", {"log  layout$1"}},
  {"unwritable_target", GP_IMG, "attach -i:gp.img#fdisk genpart 1 -b:nodir/x", 110,
   {"Error opening script : 'nodir/x1.qrn' for write"}, {"Generating script"}},
  {"invalid_disk", GP_IMG, "attach -i:gp.img#fdisk genpart 9", 231, {"Disknr is invalid : "}},
  {"description_with_a_quote_is_refused", GP_IMG, "attach -i:gp.img#fdisk genpart 1 x \"it's\"", 231,
   {"The description 'it's' holds a quote or the command separator"}, {"Generating script"}},
  {"usage_without_argument", GP_IMG, "fdisk genpart", 0,
   {"Generate Quarn SCRIPT to create partitions for specified disk(s)", " Usage: GENPART disknr | . | *"}},
  {"lvm_names_are_cut_to_nineteen", lvmImage("'32130:16065:C:1:" + kVol20 + ":PART3'"),
   "attach -i:lvm.img#fdisk genpart 1", 0, {"Generating script : 'genpart1.qrn', for disk 1"}, {},
   "genpart1.qrn",
   {"cr pri 0x35 16002,s -a:0x3f,s -S:0 -L:\"-v:'LVMVOL' -p:'LVMPART'\"",
    "cr pri 0x83 16065,s -a:0x3ec1,s -S:1",
    "cr pri 0x07 16065,s -a:0x7d82,s -S:2 -L:\"-v:'" + kVol20.substr(0, 19) + "' -p:'PART3' -l:'C' -m\"",
    "lvm -d -n:'TESTDISK'"}},
  {"lvm_name_with_a_quote_is_left_out", lvmImage("'32130:16065:C:1:a\"b:PART3'"),
   "attach -i:lvm.img#fdisk genpart 1", 254, {"completed with warnings"}, {}, "genpart1.qrn",
   {"cr pri 0x07 16065,s -a:0x7d82,s -S:2",
    ";WARNING: LVM names of partition 3 not written, they hold characters a command line cannot carry",
    "lvm -d -n:'TESTDISK'"}},
  {"lvm_name_with_a_variable_is_left_out", lvmImage("'32130:16065:C:1:VOL:$x'"),
   "attach -i:lvm.img#fdisk genpart 1", 254, {}, {}, "genpart1.qrn",
   {";WARNING: LVM names of partition 3 not written, they hold characters a command line cannot carry"},
   {"$x"}},
};
INSTANTIATE_TEST_SUITE_P(GenPart, GenPartE2e, ::testing::ValuesIn(kGenPart),
                         [](const ::testing::TestParamInfo<GpCase> &info) { return info.param.name; });

const GpCase kLvmRedo[] = {
  {"partitions_get_their_own_command", lvmImage("'32130:16065:C:1:VOLUME3:PART3'"),
   "attach -i:lvm.img#fdisk lvmredo 1 -B", 0,
   {"Redo LVM for disk : 1, in progress", "Executing: lvm -B 1 -D -i- -m-\n",
    "Partition 2 does NOT have any LVM information defined yet.",
    "Executing: lvm -B 3 -D -s -n:'TESTDISK' -v:'VOLUME3' -p:'PART3' -l:C -i- -m \n"},
   {"lvm -B 2"}},
  {"create_gives_the_bare_partition_a_command", lvmImage("'32130:16065:C:1:VOLUME3:PART3'"),
   "attach -i:lvm.img#fdisk lvmredo 1 -B -C", 0, {"Executing: lvm -B 1 -D -i- -m-\n", "Executing: lvm -B 2 -V\n",
   "Executing: lvm -B 3 -D"}, {"does NOT have"}},
  {"no_letter_and_no_menu", lvmImage("'32130:16065::0:VOLUME3:PART3'"), "attach -i:lvm.img#fdisk lvmredo 1 -B", 0,
   {"Executing: lvm -B 3 -D -s -n:'TESTDISK' -v:'VOLUME3' -p:'PART3' -l:- -i- -m-\n"}},
  // Names read from the disk keep the quote they need and stay literal.
  {"names_keep_their_quotes", lvmImage("'32130:16065:D:0:it'\\''s:a\"b$x'"), "attach -i:lvm.img#fdisk lvmredo 1 -B",
   0, {"Executing: lvm -B 3 -D -s -n:'TESTDISK' -v:\"it's\" -p:'a\"b$x' -l:D -i- -m-\n"}},
  {"name_with_the_separator_is_skipped", lvmImage("'32130:16065:C:1:a#b:PART3'"),
   "attach -i:lvm.img#fdisk lvmredo 1 -B", 252,
   {"Partition 3 skipped, its LVM names hold characters a command line cannot carry"}, {"lvm -B 3"}},
  {"gpt_disk_is_skipped", GP_IMG "&& truncate -s 32M g.img && sgdisk -o -n 1:2048:+8M g.img >/dev/null",
   "attach -i:gp.img#attach -i:g.img#fdisk lvmredo * -B", 0,
   {"Redo LVM for disk : 1, in progress", "Partition 1 does NOT have any LVM information defined yet.",
    "Redo LVM for disk : 2, skipped, disk style 'GPT' is not compatible with LVM!"},
   {"Executing: lvm"}},
  {"refused_question_runs_nothing", lvmImage("'32130:16065:C:1:VOLUME3:PART3'"),
   "attach -i:lvm.img#fdisk lvmredo *", 250,
   {"Refresh all LVM DLAT sectors, while keeping names and driveletters,", "for ALL disks ? [Y/N] : "},
   {"Executing: lvm", "Redo LVM for disk"}, "", {}, {}, "-d- -w- -B- -Q", "n"},
  {"invalid_disk", GP_IMG, "attach -i:gp.img#fdisk lvmredo 9 -B", 231, {"Disknr is invalid : 9"}},
};
INSTANTIATE_TEST_SUITE_P(LvmRedo, GenPartE2e, ::testing::ValuesIn(kLvmRedo),
                         [](const ::testing::TestParamInfo<GpCase> &info) { return info.param.name; });

// The whole script of the layout, with the time of its making masked.
TEST(GenPartScript, FollowsTheLayout)
{
  qrntest::TempDir dir;
  GpCase           c = {"template", GP_IMG, "attach -i:gp.img#fdisk genpart 1", 0, {}, {}, "genpart1.qrn"};
  Ran              r = runGp(dir, c);
  std::string      masked = std::regex_replace(r.file, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"),
                                               "YYYY-MM-DD hh:mm:ss");

  ASSERT_EQ(0, r.result.exitCode) << r.result.output;
  EXPECT_EQ(";Script generated by GENPART, recreate partitions\n"
            "; ~ param1 = [disk-number]~~Default is the original disk number 1~\n"
            ";\n"
            ";;defaultparam 1 1\n"
            ";\n"
            ";-------  -------\n"
            ";GENPART disk:1 = 'Iraw D1    64.0 MiB' on YYYY-MM-DD hh:mm:ss Geo CHS:     64  64 32 \n"
            ";Quarn Linux; version 1.0 2026-12-27 (c) 2026 the Quarn developers\n"
            ";\n"
            "log  genpart$1\n"
            "about -P-\n"
            ";\n"
            "$quiet = $_batch\n"
            "if $quiet == 0\n"
            "  confirm Partitions will be recreated on disk $1~~~~Press a key to start\n"
            "endif\n"
            ";\n"
            "fdisk disk $1\n"
            ";\n"
            "; show begin situation\n"
            ";\n"
            "part -m -n -e -d\n"
            "part -d;\n"
            "newmbr  -d  -clean  ;start with empty disk!\n"
            ";\n"
            "batch on ;no more confirmations from here ...\n"
            ";\n"
            "geo 64 64 32\n"
            ";\n"
            "cr pri 0x06 10 -a:0x800,s -align- -S:0 -F\n"
            "cr pri 0x83 10 -a:0x5800,s -align- -S:1\n"
            "cr log 0x83 10240,s -a:0xa800,s -G:2048 -S:0 -X:2 -Y:2\n"
            "cr log 0x07 4096,s -a:0xd000,s -G:2048 -S:0 -X:2 -Y:1\n"
            ";\n"
            "if $quiet == 0\n"
            "  batch off\n"
            "endif\n"
            ";\n"
            "; show result\n"
            ";\n"
            "screen off\n"
            "pt * -d -r\n"
            "part -m -n -e -d\n"
            "screen on\n"
            "part -d\n"
            ";\n"
            "log\n"
            ";\n"
            "if $quiet == 0\n"
            "  confirm Recreate partitions completed, press a key to exit the Quarn program ...\n"
            "endif\n"
            "q\n",
            masked);
}

ULN64 le32(const std::string &img, ULN64 offset)
{
  ULN64 v = 0;

  for (int i = 3; i >= 0; i--)
    v = (v << 8) | (unsigned char)img[offset + i];
  return v;
}

// With -s every size and position is the sector value sfdisk reports; a
// logical counts from its EBR, found by following the link entries, and
// -G gives the gap from the EBR to the logical.
TEST(GenPartScript, SectorValuesEqualSfdisk)
{
  qrntest::TempDir dir;
  GpCase           c = {"sectors", GP_IMG, "attach -i:gp.img#fdisk genpart 1 -s", 0, {}, {}, "genpart1.qrn"};
  Ran              r = runGp(dir, c);

  ASSERT_EQ(0, r.result.exitCode) << r.result.output;
  std::string img = qrntest::readFile(dir.file("gp.img"));
  qrntest::RunResult dump = qrntest::run("sfdisk -d " + qrntest::shellQuote(dir.file("gp.img")));
  std::stringstream  in(dump.output);
  std::string        line;
  std::string        want;
  ULN64              extStart = 0;
  int                extSlot  = 0;
  int                slot     = 0;
  std::vector<std::pair<ULN64, int>> ebrs;            // EBR sector and the slot of the link to it

  while (std::getline(in, line))
  {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("start=\\s*(\\d+), size=\\s*(\\d+), type=(\\w+)")))
      continue;
    if (m[3] == "5")
    {
      extStart = std::stoull(m[1]);
      extSlot  = slot;
    }
    slot++;
  }
  // The chain: the MBR's extended entry leads to the first EBR, each EBR's
  // extended entry to the next.
  for (ULN64 ebr = extStart, link = extSlot, hops = 0; (ebr != 0) && (hops < 8); hops++)
  {
    ebrs.push_back({ebr, (int)link});
    ULN64 next = 0;
    for (int e = 0; e < 4; e++)
    {
      ULN64 at = ebr * 512 + 446 + 16 * e;
      if ((unsigned char)img[at + 4] == 0x05)
      {
        next = extStart + le32(img, at + 8);
        link = e;
      }
    }
    ebr = next;
  }
  std::stringstream again(dump.output);
  size_t            logical = 0;
  slot = 0;
  while (std::getline(again, line))
  {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("start=\\s*(\\d+), size=\\s*(\\d+), type=(\\w+)")))
      continue;
    ULN64 start = std::stoull(m[1]);
    ULN64 size  = std::stoull(m[2]);
    int   type  = std::stoi(m[3], nullptr, 16);
    char  text[128];

    if (type == 5)
    {
      slot++;
      continue;
    }
    if (start < extStart)
    {
      snprintf(text, sizeof(text), "cr pri 0x%02x %llu,s -a:0x%llx,s -S:%d%s\n", type, (unsigned long long)size,
               (unsigned long long)start, slot++, (line.find("bootable") != std::string::npos) ? " -F" : "");
    }
    else
    {
      ASSERT_LT(logical, ebrs.size());
      ULN64 ebr = ebrs[logical].first;
      snprintf(text, sizeof(text), "cr log 0x%02x %llu,s -a:0x%llx,s -G:%llu -S:0 -X:%d -Y:%d\n", type,
               (unsigned long long)(start + size - ebr), (unsigned long long)ebr, (unsigned long long)(start - ebr),
               extSlot, ebrs[logical].second);
      logical++;
    }
    want += text;
  }
  EXPECT_EQ(2u, logical);
  EXPECT_NE(std::string::npos, r.file.find(";\n" + want + ";\n")) << r.file << "\nwanted:\n" << want;
  EXPECT_EQ(std::string::npos, r.file.find("\ngeo ")) << r.file;
}

// The script run on a blank disk of the same size gives it the same
// primaries: positions are read back as the hexadecimal sectors written.
TEST(GenPartScript, RecreatesThePrimariesOnABlankDisk)
{
  qrntest::TempDir dir;
  GpCase c = {"roundtrip",
              "truncate -s 64M one.img && printf 'label: dos\\n2048,20480,6,*\\n22528,20480,83\\n43008,8192,83\\n' | "
              "sfdisk -q one.img && truncate -s 64M blank.img",
              "attach -i:one.img#attach -i:blank.img#fdisk genpart 1 -b:save -s#run save1 2", 0, {}, {}, "",
              {}, {}, nullptr, "    \n\n\n\n"};
  Ran    r = runGp(dir, c);

  ASSERT_EQ(0, r.result.exitCode) << r.result.output;
  auto table = [&](const char *img) {
    qrntest::RunResult d = qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && sfdisk -d " + img +
                                        " | grep -v label-id | sed 's/^[a-z]*\\.img/X/; s/device: .*//'");
    return d.output;
  };
  EXPECT_EQ(table("one.img"), table("blank.img"));
}
}

namespace
{
// Shell helpers of the round trips on d.img: st N / sz N are partition N's
// start and size by sfdisk, mk<fs> N makes a filesystem holding data.bin
// there, ck<fs> N checks it with the filesystem's own tools and reads the
// file back, parts lists every partition's start, size and type but the
// extended container's.
const char kRoundTripHelpers[] =
  "set -e; st() { sfdisk -d d.img | sed -n \"s/^d.img$1 : start= *\\([0-9]*\\).*/\\1/p\"; }; "
  "sz() { sfdisk -d d.img | sed -n \"s/^d.img$1 : .*size= *\\([0-9]*\\).*/\\1/p\"; }; "
  "at() { dd if=d.img of=p.img bs=512 skip=$(st $1) count=$(sz $1) status=none; }; "
  "mkfat() { mkfs.fat -F 16 -s 2 --offset $(st $1) d.img $(( $(sz $1) / 2 )) >/dev/null && "
  "  mcopy -i d.img@@$(( $(st $1) * 512 )) data.bin ::/data.bin; }; "
  "ckfat() { at $1 && fsck.fat -n p.img > fsck.txt 2>&1 && ! grep -q -i 'differ\\|error\\|seek\\|read' fsck.txt && "
  "  mcopy -n -i p.img ::/data.bin out.bin && cmp out.bin data.bin; }; "
  "mkext() { at $1 && mkdir -p tree && cp data.bin tree/ && mke2fs -q -F -t ext4 -d tree p.img && "
  "  dd if=p.img of=d.img bs=512 seek=$(st $1) conv=notrunc status=none; }; "
  "ckext() { at $1 && e2fsck -fn p.img >/dev/null 2>&1 && debugfs -R 'cat /data.bin' p.img 2>/dev/null | cmp - data.bin; }; "
  "mkntfs_() { at $1 && mkntfs -F -f -q -p $(st $1) -H 64 -S 32 p.img && ntfscp -f p.img data.bin data.bin >/dev/null && "
  "  dd if=p.img of=d.img bs=512 seek=$(st $1) conv=notrunc status=none; }; "
  "ckntfs() { at $1 && ntfsfix -n p.img >/dev/null && ntfscat p.img data.bin | cmp - data.bin; }; "
  "parts() { sfdisk -d d.img | sed -n 's/^d.img[0-9]* : \\(start=.*type=[0-9a-f]*\\).*/\\1/p' | "
  "  grep -v 'type=\\(5\\|f\\|85\\)$'; }; "
  "ctype() { sfdisk -d d.img | sed -n 's/^d.img[0-9]* : .*type=\\(5\\|f\\|85\\)$/container \\1/p'; }; "
  "[ -e data.bin ] || head -c 150000 /dev/urandom > data.bin; ";

struct RoundTrip
{
  const char *name;
  const char *make;       // the table and the filesystems on d.img
  const char *check;      // the filesystems afterwards
};

// MBR disks as the partitioning tools make them, logicals 1 MiB after
// their EBR or right behind it, sizes of whole and of odd MiB.
const RoundTrip kRoundTrips[] = {
  {"sfdisk_three_logicals",
   "truncate -s 96M d.img && printf 'label: dos\\n2048,20480,6,*\\n22528,16384,83\\n38912,,5\\n,12288,6\\n,16384,7\\n"
   ",8192,83\\n' | sfdisk -q d.img && mkfat 1 && mkext 2 && mkfat 5 && mkntfs_ 6 && mkext 7",
   "ckfat 1 && ckext 2 && ckfat 5 && ckntfs 6 && ckext 7"},
  // the container reaches past its last logical
  {"sfdisk_container_larger", "truncate -s 96M d.img && printf 'label: dos\\n2048,30720,6\\n32768,98304,5\\n"
   "34816,16384,83\\n53248,55296,6\\n' | sfdisk -q d.img && mkfat 1 && mkext 5 && mkfat 6",
   "ckfat 1 && ckext 5 && ckfat 6"},
  {"parted", "truncate -s 96M d.img && parted -s d.img mklabel msdos mkpart primary 1MiB 11MiB mkpart extended 11MiB "
   "90MiB mkpart logical 12MiB 20MiB mkpart logical 21MiB 33MiB 2>/dev/null && mkext 1 && mkfat 5 && mkext 6",
   "ckext 1 && ckfat 5 && ckext 6"},
  {"fdisk", "truncate -s 96M d.img && printf 'o\\nn\\np\\n1\\n\\n+10M\\nn\\ne\\n2\\n\\n\\nn\\n\\n+6M\\nn\\n\\n+9M\\n"
   "t\\n5\\n6\\nt\\n6\\n7\\nw\\n' | fdisk d.img >/dev/null 2>&1 && mkfat 1 && mkfat 5 && mkntfs_ 6",
   "ckfat 1 && ckfat 5 && ckntfs 6"},
  {"odd_sizes", "truncate -s 96M d.img && printf 'label: dos\\n2048,29696,6\\n31744,20481,83\\n53248,,5\\n,10241,6\\n"
   ",12800,6\\n' | sfdisk -q d.img && mkfat 1 && mkext 2 && mkfat 5 && mkfat 6",
   "ckfat 1 && ckext 2 && ckfat 5 && ckfat 6"},
};
}

// Generated, the table wiped, the script run in batch mode: sfdisk lists
// the same partitions and every filesystem and file is still there.
TEST(GenPartScript, RoundTripsRecreateTheDisk)
{
  for (const RoundTrip &t : kRoundTrips)
  {
    for (const char *form : {"", " -s"})
    {
      SCOPED_TRACE(std::string(t.name) + form);
      qrntest::TempDir dir;
      std::string      cd = "cd " + qrntest::shellQuote(dir.path()) + " && bash -c ";
      auto shell = [&](const std::string &line) {
        return qrntest::run(cd + qrntest::shellQuote(std::string(kRoundTripHelpers) + line) + " 2>&1");
      };
      qrntest::RunResult made = shell(std::string(t.make) + " && { parts; ctype; } > before.txt");

      ASSERT_EQ(0, made.exitCode) << made.output;
      GpCase gen = {"gen", "true", std::string("attach -i:d.img#fdisk genpart 1 -b:gp") + form, 0, {}, {}, "gp1.qrn"};
      Ran    g   = runGp(dir, gen);
      ASSERT_EQ(0, g.result.exitCode) << g.result.output;

      ASSERT_EQ(0, shell("dd if=/dev/zero of=d.img bs=512 count=1 conv=notrunc status=none").exitCode);
      GpCase run = {"run", "true", "attach -i:d.img#run gp1 1", 0, {}};
      Ran    r   = runGp(dir, run);
      EXPECT_EQ(0, r.result.exitCode) << g.file << r.result.output;

      qrntest::RunResult same = shell("{ parts; ctype; } > after.txt && diff before.txt after.txt");
      EXPECT_EQ(0, same.exitCode) << same.output << g.file;
      qrntest::RunResult fs = shell(t.check);
      EXPECT_EQ(0, fs.exitCode) << fs.output << g.file;
    }
  }
}

// A GPT disk, or one whose MBR is a GPT guard, has no MBR tables to
// recreate: its script would remove the guard and write MBR entries.
TEST(GenPartScript, GptDisksAreRefused)
{
  const qrne2e::Verified rows[] = {
    {{"gpt_disk", "attach -i:g.img#fdisk genpart 1 -b:gp", 252,
      {"Disk 1, no script : GENPART recreates MBR tables; this disk is GPT: save it with psave"},
      {"Generating script"}, {}, nullptr, nullptr, nullptr,
      "truncate -s 32M g.img && sgdisk -o -n 1:2048:+8M -n 2:0:+4M g.img >/dev/null && sha256sum g.img > sum.txt"},
     "sha256sum -c --quiet sum.txt && [ ! -e gp1.qrn ]"},
    // the guard alone, both GPT headers gone
    {{"protective_mbr_only", "attach -i:g.img#fdisk genpart 1 -b:gp", 252, {"this disk is GPT: save it with psave"},
      {"Generating script"}, {}, nullptr, nullptr, nullptr,
      "truncate -s 32M g.img && sgdisk -o -n 1:2048:+8M g.img >/dev/null && dd if=/dev/zero of=g.img bs=512 seek=1 "
      "count=1 conv=notrunc status=none && dd if=/dev/zero of=g.img bs=512 seek=65535 count=1 conv=notrunc "
      "status=none && sha256sum g.img > sum.txt"},
     "sha256sum -c --quiet sum.txt && [ ! -e gp1.qrn ]"},
    // every other disk still gets its script
    {{"gpt_beside_mbr", "attach -i:gp.img#attach -i:g.img#fdisk genpart * -b:gp", 252,
      {"Generating script : 'gp1.qrn', for disk 1", "Disk 2, no script"}, {}, {}, nullptr, nullptr, nullptr,
      GP_IMG "&& truncate -s 32M g.img && sgdisk -o -n 1:2048:+8M g.img >/dev/null"},
     "[ -s gp1.qrn ] && [ ! -e gp2.qrn ]"},
    // a script made for an MBR disk, run on a GPT disk: its newmbr -clean
    // refuses, so neither the guard nor a cr line reaches the disk
    {{"mbr_script_on_gpt_disk", "attach -i:gp.img#attach -i:g.img#fdisk genpart 1 -b:gp#run gp1 2", 254,
      {"NEWMBR -clean on disk 2 refused: sector 0 is the guard of a GPT whose headers check"},
      {"Partition-table initialized", "refreshed"}, {}, nullptr, "n\n", nullptr,
      GP_IMG "&& truncate -s 32M g.img && sgdisk -o -n 1:2048:+8M -n 2:0:+4M g.img >/dev/null && "
      "sha256sum g.img > sum.txt"},
     "sha256sum -c --quiet sum.txt && sgdisk -v g.img | grep -q '^No problems found'"},
    // the alternate header alone still names a sound GPT
    {{"mbr_script_on_gpt_alternate_only", "attach -i:gp.img#attach -i:g.img#fdisk genpart 1 -b:gp#run gp1 2", 254,
      {"NEWMBR -clean on disk 2 refused"}, {"refreshed"}, {}, nullptr, "n\n", nullptr,
      GP_IMG "&& truncate -s 32M g.img && sgdisk -o -n 1:2048:+8M g.img >/dev/null && dd if=/dev/zero of=g.img "
      "bs=512 seek=1 count=1 conv=notrunc status=none && sha256sum g.img > sum.txt"},
     "sha256sum -c --quiet sum.txt"},
  };
  qrne2e::checkVerified(rows);
}

// The style conversions replace a sound GPT on purpose, after their own
// question: their newmbr -clean is not refused.
TEST(GenPartScript, Gpt2MbrStillClearsTheGuard)
{
  const qrne2e::Verified rows[] = {
    {{"gpt2mbr", "attach -i:g.img#batch on#fdisk gpt2mbr 1 -a", 0, {"Bootcode in MBR on disk 1 refreshed"},
      {"refused"}, {}, nullptr, nullptr, nullptr,
      "truncate -s 32M g.img && sgdisk -o -n 1:2048:+8M g.img >/dev/null"},
     "sfdisk -d g.img | grep -q '^label: dos' && ! sfdisk -d g.img | grep -q 'g.img1'"},
  };
  qrne2e::checkVerified(rows);
}
