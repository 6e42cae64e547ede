// Byte shift, clone and compare through the program on images of random
// bytes made at test time; the images are checked afterwards with cmp, dd
// and od in the working folder.
#include "tests/command/e2e_harness.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
using qrne2e::Verified;

// Both arguments are pasted into a string literal, so file has to be a literal itself and mib a
// bare number. The text ends without a separator, which is why its users join the pieces with " &&
// ".
#define RANDOM(file, mib) "dd if=/dev/urandom of=" file " bs=1M count=" #mib " status=none"
// Process substitution needs bash, a plain sh does not know it. The arithmetic expansion is there
// for hex positions: dd itself would read 0x10 as the product of 0 and 10, while $((0x10)) hands
// it 16.
#define SECTORS(file, from, count) "<(dd if=" file " bs=512 skip=$((" from ")) count=$((" count ")) status=none)"

// The image is 64 sectors, 32768 bytes, and s0.img keeps the bytes from before the run. Random
// content makes a shift by a wrong count show up.
const char *kShift = "dd if=/dev/urandom of=s.img bs=512 count=64 status=none && cp s.img s0.img";
// 64 MiB are 0x20000 sectors, room for six simulated errors at multiples of 0x5000, the last one
// at 0x1E000.
const char *kTwo   = RANDOM("a.img", 64) " && " RANDOM("b.img", 64);
// 4 MiB are 8192 sectors. b0.img keeps the target's old content, so that a refused clone or a
// sector skipped by a merge can be checked against it.
const char *kSmall = RANDOM("a.img", 4) " && " RANDOM("b.img", 4) " && cp b.img b0.img";
// a 6 MiB range in one pass, copied in pieces: the backward run takes them from the top
const char *kSame  = RANDOM("a.img", 16) " && cp a.img orig.img";
// Three sectors of b.img differ from a.img.
const char *kThree = RANDOM("a.img", 16) " && cp a.img b.img && for s in 100 3000 7000; do "
                     "printf XY | dd of=b.img bs=1 seek=$((s*512+7)) conv=notrunc status=none; done";
// An MBR with two partitions over random bytes; the target is all 0xFF.
const char *kSmart = RANDOM("a.img", 16) " && printf 'start=2048, size=4096, type=83\\nstart=8192, size=4096, "
                     "type=83\\n' | sfdisk -q a.img && head -c 16M /dev/zero | tr '\\0' '\\377' > b.img";

// An OS/2 LVM disk: DLAT sector at 62 and signature sector at the end of
// partition 1 under the disk name DISKNAME, each with its CRC (reflected
// CRC-32 without the final inversion); sector 5000 is data that merely
// holds the DLAT signature and the name at an offset.
const char *kLvm =
  "dd if=/dev/zero of=a.img bs=1M count=32 status=none && printf 'start=63, size=40960, type=7\\n' | sfdisk -q a.img && "
  "truncate -s 32M b.img && cat > lvm.py <<'EOF'\n"
  "import struct, sys, zlib\n"
  "crc = lambda s: (~zlib.crc32(bytes(s))) & 0xffffffff\n"
  "def dlat():\n"
  "    s = bytearray(512); s[0:8] = b'\\x02RMBPMFD'\n"
  "    struct.pack_into('<IIIIII', s, 0x0C, 0x1111, 0x1111, 0, 4, 255, 63); s[0x24:0x2C] = b'DISKNAME'\n"
  "    struct.pack_into('<IIII', s, 0x3C, 0x2222, 0x3333, 40960, 63); s[0x4E] = ord('C')\n"
  "    struct.pack_into('<I', s, 8, crc(s)); return s\n"
  "def sig():\n"
  "    s = bytearray(512); s[0:8] = b'2SCJKDRB'; s[0x19F:0x1A7] = b'DISKNAME'\n"
  "    struct.pack_into('<I', s, 8, crc(s)); return s\n"
  "def check(name):\n"
  "    b = open('b.img', 'rb').read(); a = open('a.img', 'rb').read()\n"
  "    for sec, at in ((62, 0x24), (41022, 0x19F)):\n"
  "        s = bytearray(b[sec*512:sec*512+512]); stored = struct.unpack_from('<I', s, 8)[0]; s[8:12] = bytes(4)\n"
  "        assert s[at:at+20] == name.ljust(20, b'\\0'), s[at:at+20]\n"
  "        assert stored == crc(s), sec\n"
  "    assert b[5000*512:5001*512] == a[5000*512:5001*512]\n"
  "if sys.argv[1] == 'check':\n"
  "    check(sys.argv[2].encode()); sys.exit(0)\n"
  "img = bytearray(open('a.img', 'rb').read())\n"
  "img[62*512:63*512] = dlat(); img[41022*512:41023*512] = sig()\n"
  "d = bytearray(512); d[100:108] = b'\\x02RMBPMFD'; d[100+0x24:100+0x2C] = b'DISKNAME'; img[5000*512:5001*512] = d\n"
  "open('a.img', 'wb').write(img)\n"
  "EOF\n"
  "python3 lvm.py make";

// For runs that must be refused: cmp fails as soon as a single byte of the image was written.
const char *kSame2 = "cmp s.img s0.img";
// The 0n prefix marks a decimal number; 20480 is the 0x5000 by which the skipped areas below are
// spaced.
const char *kSim20480 = "-d- -b -w- -B- -Q -simulate:0n20480";
// 2048 is 0x800, so a clone of 8192 sectors meets errors at 2048, 4096 and 6144, while sector 0
// reads normally.
const char *kSim2048  = "-d- -b -w- -B- -Q -simulate:0n2048";

// Sectors holding 0xFE fill in b.img, and sectors of b.img equal to a.img
// (or to b0.img with "old"), as the python reader sees them.
#define PY_SECTORS(body) "python3 -c \"a=open('a.img','rb').read(); b=open('b.img','rb').read(); " \
  "o=open('b0.img','rb').read(); S=lambda d,n: d[n*512:(n+1)*512]; " body "\""

TEST(CloneE2e, ByteShift)
{
  // Sector 0x10 starts at byte 8192. Shifting two sectors left by 2 puts bytes 8194 to 9217 at
  // 8192 to 9215, so the last two come from sector 0x12, which itself stays as it was. Shifting
  // right puts two zero bytes in front and drops the last two of the range; with a buffer of one
  // sector, bytes 510 and 511 of the first sector have to be carried into the second. Lengths 0
  // and 512 sit just outside what is accepted. A nullptr after the case means that exit code and
  // output are the whole check.
  const Verified rows[] = {
    {{"left_two_bytes", "im -R- s.img#shiftl -l:2 -F:0x10 -s:2 -B", 0,
      {"Sector byte shift : 0x02 =   2 bytes LEFT, buffer   256 sect"}, {"limited"}, {}, nullptr, nullptr, nullptr,
      kShift},
     "cmp " SECTORS("s.img", "0x10", "2") " <(dd if=s0.img bs=1 skip=$((0x10*512+2)) count=1024 status=none) && "
     "cmp " SECTORS("s.img", "0x12", "50") " " SECTORS("s0.img", "0x12", "50") " && "
     "cmp " SECTORS("s.img", "0", "0x10") " " SECTORS("s0.img", "0", "0x10")},
    {{"right_over_a_chunk_border", "im -R- s.img#shiftr -l:2 -F:0x10 -s:2 -b:1 -B", 0, {"bytes RIGHT, buffer     1 sect"},
      {}, {}, nullptr, nullptr, nullptr, kShift},
     "python3 -c \"a=open('s0.img','rb').read(); b=open('s.img','rb').read(); o=16*512; "
     "assert b[o:o+1024]==b'\\0\\0'+a[o:o+1022] and b[:o]==a[:o] and b[o+1024:]==a[o+1024:]\""},
    {{"buffer_limit_notice", "im -R- s.img#shiftl -b:300 -B", 0, {"Buffer size for '-b' option limited to 256 sectors"},
      {}, {}, nullptr, nullptr, nullptr, kShift}, nullptr},
    // the store clips the read of the sector after the range: the fill comes in
    {{"left_at_the_store_end", "im -R- s.img#shiftl -l:2 -F:62 -s:2 -B", 0, {}, {}, {}, nullptr, nullptr, nullptr,
      kShift},
     "python3 -c \"a=open('s0.img','rb').read(); b=open('s.img','rb').read(); o=62*512; "
     "assert len(b)==len(a) and b[o:o+1022]==a[o+2:] and b[-2:]==b'\\xfe\\xfe' and b[:o]==a[:o]\""},
    {{"range_past_the_end_is_clipped", "im -R- s.img#shiftl -l:2 -F:60 -s:10 -B", 0, {"size : 0x00000004"}, {}, {},
      nullptr, nullptr, nullptr, kShift},
     "[ $(stat -c %s s.img) = 32768 ] && cmp -n $((60*512)) s.img s0.img"},
    {{"zero_bytes_refused", "im -R- s.img#shiftl -l:0 -B", 231, {}, {"Sector byte shift"}, {}, nullptr, nullptr,
      nullptr, kShift}, kSame2},
    {{"a_whole_sector_refused", "im -R- s.img#shiftr -l:512 -B", 231, {}, {"Sector byte shift"}, {}, nullptr, nullptr,
      nullptr, kShift}, kSame2},
    {{"read_only_store", "im s.img#shiftr -l:2 -s:4 -B", 219, {}, {"Sector byte shift"}, {}, nullptr, nullptr,
      nullptr, kShift}, kSame2},
    {{"declined", "im -R- s.img#shiftl -l:2", 250, {"Are you sure you want to SHIFT-LEFT this object ? [Y/N] :"}, {},
      {}, "-d- -w- -B- -Q", "n\n", nullptr, kShift}, kSame2},
  };
  qrne2e::checkVerified(rows);
}

// Exit code 246 comes from differing contents as well as from unequal sector sizes, so the rows
// also test the text to tell the two apart.
TEST(CloneE2e, CloneAndCompareDisks)
{
  // The order of the attach commands gives the disk numbers: a.img becomes disk 1, the source, and
  // b.img disk 2, the target.
  const char *two = "attach -i:a.img#attach -i:b.img#";
  // The rows store c_str() pointers into these strings, so the strings must stay alive and
  // unchanged until the loop at the end is done.
  std::string clone   = std::string(two) + "clone -d:1 -D:2 -B";
  std::string comp    = std::string(two) + "comp -d:1 -D:2";
  std::string compL   = comp + " -l";
  // The compare finds differences and would end with 246. The row adds -E:i, so that the list
  // command after it still runs and the exit code is 0.
  std::string listed  = compL + "#list -w";
  // Disk 2 gets its sector size changed to 4096 before the clone, so source and target no longer
  // agree; b.img must then stay untouched.
  std::string sizes   = std::string(two) + "disk 2#bps 4096#clone -d:1 -B";
  // cmp -l counts bytes from 1, hence the $1-1. For sector 100 the bytes 51207 and 51208 were
  // overwritten; cmp prints 51208 and 51209, and both give 100, printed as 000000000064. The
  // output ascends, so uniq can reduce the two lines to one per sector.
  std::string wanted  = std::string(kThree) + " && cmp -l a.img b.img | awk '{printf \"%012X\\n\", int(($1-1)/512)}' | "
                        "uniq > want";
  // With kThree the sectors 100, 3000 and 7000 differ. With -l the compare counts all 3; without
  // it the run ends at the first differing chunk with a count of 1 and 0x64, which is sector 100.
  // Where the target is smaller, cmp -n limits the check to the 2 MiB both images have.
  const Verified rows[] = {
    {{"clone_whole_disk", clone.c_str(), 0, {"CLONE completed successfully."}, {"WARNING"}, {}, nullptr, nullptr,
      nullptr, kTwo}, "cmp a.img b.img"},
    {{"compare_identical", comp.c_str(), 0, {"The compared areas are identical"}, {"NOT identical"}, {}, nullptr,
      nullptr, nullptr, "truncate -s 64M a.img && cp a.img b.img"}, nullptr},
    {{"compare_lists_every_difference", compL.c_str(), 246,
      {"Different sectors : 3", "holds all differences", "The compared areas are NOT identical"},
      {"Sector-type mismatch"}, {}, nullptr,
      nullptr, nullptr, kThree}, nullptr},
    // the listed LSNs are the sectors cmp finds different
    {{"compare_list_holds_the_lsns", listed.c_str(), 0, {"SN list contains  : 3 entries"}, {}, {},
      "-d- -b -w- -B- -Q -E:i", nullptr, nullptr,
      wanted.c_str()},
     nullptr},
    // the count is what the run ends with, never the text of 246
    {{"compare_stops_at_the_first_chunk", comp.c_str(), 246, {"Different sectors : 1", "First difference  : 0x00000064"},
      {"Sector-type mismatch"}, {}, nullptr, nullptr, nullptr, kThree}, nullptr},
    {{"smaller_target_warns_on_clone", clone.c_str(), 0, {" WARNING: Clone size mismatch ", "CLONE completed"}, {},
      {}, nullptr, nullptr, nullptr, RANDOM("a.img", 4) " && " RANDOM("b.img", 2)},
     "cmp -n $((2*1024*1024)) a.img b.img"},
    {{"smaller_target_no_warning_on_compare", comp.c_str(), 246, {"NOT identical"}, {"WARNING"}, {}, nullptr,
      nullptr, nullptr, RANDOM("a.img", 4) " && " RANDOM("b.img", 2)}, nullptr},
    {{"sector_sizes_differ", sizes.c_str(), 246, {"Error: sectorsize of 'to' and 'from' store not equal!"},
      {"completed"}, {}, nullptr, nullptr, nullptr, kSmall}, "cmp b.img b0.img"},
    // no store set: said as such, never as an empty store of 8192 EiB
    {{"no_from_object", "clone -B", 231, {"No source store set", " Usage: CLONE | COMP"},
      {"interpretation loop", "EiB", "Msg:"}, {}, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {{"no_from_object_compare", "comp -B", 231, {"No source store set", " Usage: CLONE | COMP"},
      {"EiB", "Msg:"}, {}, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {{"read_only_target", clone.c_str(), 219, {}, {"completed"}, {}, "-d- -b -w- -B- -Q -R", nullptr, nullptr,
      kSmall}, "cmp b.img b0.img"},
  };
  // One row needs the program's output and a file from its setup side by side, so the rows are
  // walked here instead of going through checkVerified.
  for (const Verified &v : rows)
  {
    // The row is picked by its name. Renaming it in the table alone would send it down the normal
    // path, where its nullptr verify drops the comparison with want without any failure.
    if (strcmp(v.c.name, "compare_list_holds_the_lsns") == 0)
    {
      // the run's list against what cmp found
      qrntest::TempDir   dir;
      // The row's setup writes want into this folder during the run, so the same dir must still
      // exist when the file is read below.
      qrntest::RunResult r    = qrne2e::runCase(v.c, dir.path());
      std::string        text = qrne2e::plainText(r.output);
      std::string        want = qrntest::readFile(dir.file("want"));

      EXPECT_EQ(0, r.exitCode);
      // This also guards the loop below: with an empty want it would run zero times and the test
      // would pass without comparing a single LSN.
      EXPECT_EQ(3u, std::count(want.begin(), want.end(), '\n')) << want;
      // A line is 12 hex digits and a newline, so at takes the values 0, 13 and 26 and reaches the
      // size at 39. The loop relies on the newline after the last entry: without it find gives
      // npos, and npos + 1 is 0 again.
      for (size_t at = 0; at < want.size(); at = want.find('\n', at) + 1)
      {
        EXPECT_NE(std::string::npos, text.find(want.substr(at, 12))) << want.substr(at, 12) << "\n" << text;
      }
      continue;
    }
    qrne2e::checkCaseVerified(v.c, v.verify);
  }
}

TEST(CloneE2e, DirectionAndSmart)
{
  // The source of the first row is sectors 0 to 12287 and its target 2048 to 14335. Copied
  // forward, sectors from 2048 on would be overwritten before they are read, so the run has to go
  // backward; with source and target swapped, forward is the order that keeps the data. In the
  // smart row the partitions cover 2048 to 6143 and 8192 to 12287. The gap between them and the
  // area behind must still be 0xFF: tr deletes those bytes and wc has to count 0.
  const Verified rows[] = {
    {{"overlap_forward_target_runs_backward", "attach -i:a.img#disk 1#clone -d:1 -a:1 -s:0x3000 -B", 0,
      {"Copy direction SN : Backward,", "same disk", "CLONE completed"}, {}, {}, nullptr, nullptr, nullptr, kSame},
     "cmp " SECTORS("a.img", "2048", "12288") " " SECTORS("orig.img", "0", "12288")},
    {{"target_before_source_runs_forward", "attach -i:a.img#disk 1#clone -d:1 -f:1 -s:0x3000 -B", 0,
      {"Copy direction SN : Forward, ", "same disk"}, {}, {}, nullptr, nullptr, nullptr, kSame},
     "cmp " SECTORS("a.img", "0", "12288") " " SECTORS("orig.img", "2048", "12288")},
    {{"smart_fdisk_clone", "attach -i:a.img#attach -i:b.img#clone -d:1 -D:2 -S -B", 0,
      {"Smart-clone", "SmartUse optimize : "}, {}, {}, nullptr, nullptr, nullptr, kSmart},
     "cmp " SECTORS("a.img", "0", "1") " " SECTORS("b.img", "0", "1") " && "
     "cmp " SECTORS("a.img", "2048", "4096") " " SECTORS("b.img", "2048", "4096") " && "
     "cmp " SECTORS("a.img", "8192", "4096") " " SECTORS("b.img", "8192", "4096") " && "
     "[ \"$(dd if=b.img bs=512 skip=6144 count=2048 status=none | tr -d '\\377' | wc -c)\" = 0 ] && "
     "[ \"$(dd if=b.img bs=512 skip=12288 status=none | tr -d '\\377' | wc -c)\" = 0 ]"},
  };
  qrne2e::checkVerified(rows);
}

TEST(CloneE2e, LvmDiskName)
{
  // Partition 1 ends at 63 + 40960 - 1 = 41022, where the signature sector sits. The check wants
  // the longer name in both LVM sectors, padded with zeros to 20 bytes, and a CRC that fits it,
  // computed with its own field at offset 8 set to zero. Sector 5000 must be copied unchanged, so
  // finding the signature somewhere inside a sector is no reason to rename.
  const Verified rows[] = {
    {{"dash_text_appended", "attach -i:a.img#attach -i:b.img#clone -d:1 -D:2 -B -name:'-X'", 0, {"CLONE completed"},
      {}, {}, nullptr, nullptr, nullptr, kLvm}, "python3 lvm.py check DISKNAME-X"},
    {{"date_appended", "attach -i:a.img#attach -i:b.img#clone -d:1 -D:2 -B -name", 0, {"CLONE completed"}, {}, {},
      nullptr, nullptr, nullptr, kLvm}, "python3 lvm.py check DISKNAME$(date +%Y%m%d)"},
  };
  qrne2e::checkVerified(rows);
}

TEST(CloneE2e, BadAreas)
{
  // An area is 4096 = 0x1000 sectors, so after an error at 0x5000 the copy resumes at 0x6000 and
  // meets the next one at 0xA000. That gives six clone commands, with equal -a and -f because
  // source and target positions match.
  const char *retry =
    "grep -qx ';Script generated by CLONE -skipbads, RETRY bad areas for disks:  -d:1 -D:2' d2dretry.qrn && "
    "[ $(grep -c '^clone -B -E:i -M  -d:1 -D:2 -a:0x[0-9a-f]*,s -f:0x[0-9a-f]*,s -s:0x1000,s$' d2dretry.qrn) = 6 ] && "
    "grep -qx 'clone -B -E:i -M  -d:1 -D:2 -a:0x5000,s -f:0x5000,s -s:0x1000,s' d2dretry.qrn && "
    "for s in 0x5000 0xa000 0xf000 0x14000 0x19000 0x1e000; do grep -q \"^clone.* -f:$s,s \" d2dretry.qrn; done";
  // The same three errors are run three ways: ignored, the sectors hold 0xFE; merged, they keep
  // what b0.img has; in plain batch mode the run ends with 23 after the 2048 sectors before the
  // first error were copied. The four backslashes before xfe become two in the C++ string and one
  // inside the shell's double quotes, which is what python needs.
  const Verified rows[] = {
    {{"skipbads_records_areas", "attach -i:a.img#attach -i:b.img#clone -d:1 -D:2 -skipbads:4096 -B#arealist", 0,
      {"Skipped on CLONE  : ", "Area at sector nr : 0x00005000  size : 0x00001000", "Generating script : ",
       "Skipped on CLONE  : "},
      {}, {{"Area at sector nr : ", 12}}, kSim20480, nullptr, nullptr, kTwo}, retry},
    {{"ignore_writes_the_fill", "attach -i:a.img#attach -i:b.img#clone -d:1 -D:2 -B -E:i", 0,
      {"Read  error on     1 sector(s) at sector 0x0000000000000800.  Ignore, continue ...", "0xFE pattern"}, {}, {},
      kSim2048, nullptr, nullptr, kSmall},
     PY_SECTORS("bad=[n for n in range(8192) if S(b,n)!=S(a,n)]; assert bad==[2048,4096,6144], bad; "
                "assert all(S(b,n)==b'\\\\xfe'*512 for n in bad)")},
    {{"merge_leaves_the_old_data", "attach -i:a.img#attach -i:b.img#clone -d:1 -D:2 -B -E:i -M", 0,
      {"not touched in resulting clone"}, {}, {}, kSim2048, nullptr, nullptr, kSmall},
     PY_SECTORS("bad=[n for n in range(8192) if S(b,n)!=S(a,n)]; assert bad==[2048,4096,6144], bad; "
                "assert all(S(b,n)==S(o,n) for n in bad)")},
    {{"batch_quits_at_the_first_error", "attach -i:a.img#attach -i:b.img#clone -d:1 -D:2 -B", 23,
      {"at sector 0x0000000000000800.  Aborting"}, {"completed successfully"}, {}, kSim2048, nullptr, nullptr, kSmall},
     "cmp -n $((2048*512)) a.img b.img"},
  };
  qrne2e::checkVerified(rows);
}
}
