// Saving, restoring, verifying and comparing images of an attached disk,
// the image file read back by a reader of its own, and damaged images.
#include "tests/image/image_e2e.h"

#include <set>

using imgtest::ImageDir;
using imgtest::Stream;

namespace
{
// Ends in the '#' that separates commands, so a test appends its own command directly, as in kOpen
// + "image t -z".
const std::string kOpen = "attach -i:disk1.raw#disk 1#";

// Blank stores of the fixture's size to restore onto.
std::string blank(const char *name, const char *fill)
{
  std::string n = name;

  // truncate writes nothing into a file that already has this size, so the result is all zeros
  // only if the name is not yet in use; MultiFileSets removes blank.raw first for this reason.
  if (fill == nullptr)
    return "truncate -s " + std::to_string(imgtest::kDiskSectors * 512) + " " + n;
  // The fill is given as octal digits, which tr reads after the backslash: "377" turns the zero
  // bytes into 0xFF.
  return "head -c " + std::to_string(imgtest::kDiskSectors * 512) + " /dev/zero | tr '\\0' '\\" + fill + "' > " + n;
}
}

class ImageSave : public ImageDir {};

TEST_F(ImageSave, CompressedImageHeaderAndBlocks)
{
  auto r = quarn(kOpen + "image disk1 -z");

  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "Save image  start : ")) << r.output;
  EXPECT_TRUE(has(r, "File compression  : Tpk32#     Buffering: 512 ")) << r.output;
  // The last sector is one less than the count: the disk has 80325 = 0x0139c5 sectors, numbered
  // from 0.
  EXPECT_TRUE(has(r, "Last sector done  : 0x0139c4")) << r.output;

  std::string f = read("disk1.imz");
  // Stops the test here if the file is short, since the reads below use fixed offsets up to byte
  // 512.
  ASSERT_GT(f.size(), 1024u);
  EXPECT_EQ(f.substr(0, 16), "QuarnImageFile #");
  EXPECT_EQ(f.substr(16, 8), "0001 on ");
  // The text area runs from byte 16 to 448, where the binary fields begin, so 432 bytes are taken.
  std::string text = f.substr(16, 432);
  size_t      eot  = text.find('\x1A');
  // Has to be an ASSERT: the next check forms an iterator from eot, which would be out of range if
  // the mark were not found.
  ASSERT_NE(eot, std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.begin() + eot, '\n'), 5) << "five CR LF lines";
  EXPECT_NE(text.find("Quarn Linux; version "), std::string::npos);
  EXPECT_NE(text.find("Base at : 0x0"), std::string::npos);
  EXPECT_EQ(text.find_first_not_of('\0', eot + 1), std::string::npos) << "text area zero after 0x1A";
  EXPECT_EQ(imgtest::get32(f, 448), 1u);                       // sequence
  EXPECT_EQ(imgtest::get32(f, 452), 0u);                       // first sector
  EXPECT_EQ(imgtest::get32(f, 456), 0x10u);                    // flags: compressed
  EXPECT_EQ(imgtest::get32(f, 460), imgtest::kDiskSectors);    // sectors
  EXPECT_EQ(imgtest::get32(f, 464), 512u * 512);               // bytes per buffer
  EXPECT_EQ(imgtest::get32(f, 472), imgtest::kDiskSectors);    // logical size
  EXPECT_EQ(imgtest::get32(f, 476), 512u);
  EXPECT_EQ(f.substr(480, 32), std::string(32, '\0'));

  Stream      s   = imgtest::walk(f);
  std::string raw = read("disk1.raw");
  // First source sector of the block being looked at. Blocks carry no position that is used here;
  // their place follows from their order alone.
  uint64_t    lsn = 0;

  EXPECT_EQ(s.signature, "Tpk32#");
  EXPECT_EQ(s.bufBytes, 512u * 512);
  EXPECT_EQ(s.end, f.size()) << "the blocks fill the file exactly";
  EXPECT_FALSE(s.endsWithMark);
  // Rounded up: 80325 sectors make 156 full buffers of 512 and a last one of 453, so 157 blocks.
  EXPECT_EQ(s.blocks.size(), (imgtest::kDiskSectors + 511) / 512);
  std::set<uint16_t> codes;
  for (const imgtest::Block &b : s.blocks)
  {
    // Full buffers give 262144 bytes; the last one is limited to what is left of the disk, 453 *
    // 512 = 231936 bytes.
    uint64_t    bytes = std::min<uint64_t>(512 * 512, (imgtest::kDiskSectors - lsn) * 512);
    std::string src   = raw.substr(lsn * 512, bytes);

    // Codes from 0xEEEE up hold the repeated byte in their low half, so it is masked off to leave
    // the kind of block: 0xFBE5 and 0xFB00 both count as 0xFB00. Lower codes are kept whole, as
    // their low byte tells the kinds apart.
    codes.insert(b.code >= 0xEEEE ? (b.code & 0xFF00) : b.code);
    ASSERT_TRUE(b.hasCrc || (b.code & 0xFF00) == 0xFB00) << std::hex << b.code;
    if (b.hasCrc)
    {
      // The CRC covers the expanded data, not the bytes stored in the file. That lets compressed
      // blocks be checked against the source disk without expanding them here.
      EXPECT_EQ(b.crc, imgtest::crc32(src.data(), src.size())) << "block at " << b.offset;
    }
    if (b.code == 0x0010)
    {
      EXPECT_EQ(f.substr(b.dataAt, b.length), src) << "stored block at " << b.offset;
    }
    if ((b.code & 0xFF00) == 0xFB00)
    {
      // Such a block has no CRC and no data to compare; the low byte of its code stands for the
      // whole buffer, which must therefore be that byte throughout.
      EXPECT_EQ(src, std::string(bytes, (char)(b.code & 0xFF)));
    }
    lsn += 512;
  }
  // The checks in the loop depend on the kind of block met, so these three make sure that the disk
  // gave at least one of each and no branch passed by never running.
  EXPECT_TRUE(codes.count(0x001C)) << "compressed blocks";
  EXPECT_TRUE(codes.count(0x0010)) << "random data stored as it is";
  EXPECT_TRUE(codes.count(0xFB00)) << "zero buffers as 2-byte blocks";
}

// Buffer size, CRC and RLE forms by option; every block walked by the
// test's own reader.
TEST_F(ImageSave, BlockFormsByOption)
{
  struct Case
  {
    const char             *options;
    const char             *signature;
    // Expected false just for -b:127, whose buffers of 127 * 512 = 65024 bytes stay below 64 KiB;
    // the other rows keep the default of 262144 bytes.
    bool                    wide;
    // By these rows -6 puts 0x000C and 0x0000 in place of 0x001C and 0x0010, and -8 turns runs
    // from 0xFB00 into 0xFC00, or into 0xFF00 when given together with -6.
    std::vector<uint16_t>   present;      // codes (RLE as 0xXX00)
    // Codes of the other forms. Without this list, an image that mixed two forms would still pass.
    std::vector<uint16_t>   absent;
  } cases[] = {
    {"-z",        "Tpk32#", true,  {0x001C, 0xFB00},         {0xFC00, 0x000C, 0x0000}},
    {"-z -b:127", "Tpack#", false, {0x001C, 0xFB00},         {0xFC00}},
    {"-z -6",     "Tpk32#", true,  {0x000C, 0x0000, 0xFB00}, {0x0010, 0x001C, 0xFC00}},
    {"-z -8",     "Tpk32#", true,  {0x001C, 0xFC00},         {0xFB00, 0xFF00}},
    {"-z -6 -8",  "Tpk32#", true,  {0x000C, 0xFF00},         {0xFC00, 0xFB00, 0x0010, 0x001C}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.options);
    auto r = quarn(kOpen + "image t " + c.options);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r, std::string("File compression  : ") + c.signature)) << r.output;

    std::string        f = read("t.imz");
    Stream             s = imgtest::walk(f);
    std::set<uint16_t> codes;

    EXPECT_EQ(s.signature, c.signature);
    EXPECT_EQ(s.wide, c.wide);
    EXPECT_EQ(s.end, f.size());
    for (const imgtest::Block &b : s.blocks)
    {
      codes.insert(b.code >= 0xEEEE ? (b.code & 0xFF00) : b.code);
      if ((b.code & 0xFF00) == 0xFC00)
      {
        // A run of this kind has a length and a CRC. The buffer is rebuilt from the low byte of
        // the code and that length; the temporary string lives until the call has returned, so its
        // data pointer stays valid.
        EXPECT_EQ(b.crc, imgtest::crc32(std::string(b.length, (char)(b.code & 0xFF)).data(), b.length));
      }
    }
    for (uint16_t p : c.present)
    {
      EXPECT_TRUE(codes.count(p)) << std::hex << p;
    }
    for (uint16_t a : c.absent)
    {
      EXPECT_FALSE(codes.count(a)) << std::hex << a;
    }
    // The rows share one name, so the file is removed to keep a later row from reading the image
    // of an earlier one.
    ASSERT_EQ(sh("rm t.imz").exitCode, 0);
  }
}

TEST_F(ImageSave, RawImageEqualsTheDisk)
{
  auto r = quarn(kOpen + "image disk1");

  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "File compression  : none  ")) << r.output;
  // A raw image has no header: one extra byte anywhere, or a missing one, would make cmp fail.
  EXPECT_EQ(sh("cmp disk1.img disk1.raw").exitCode, 0);
}

// A run that fails keeps what it wrote only as NAME.incomplete, also when
// an earlier failed run left one; where even that rename fails, it says
// so, since the partial file then keeps the name of a whole image.  The
// source is a VDI cut short, whose read fails part-way.
TEST_F(ImageSave, FailedRunsKeepOnlyTheIncompleteFile)
{
  ASSERT_EQ(sh("qemu-img convert -O vdi disk1.raw whole.vdi && cp whole.vdi cut.vdi"
               " && truncate -s $(($(stat -c %s whole.vdi) / 2)) cut.vdi").exitCode, 0);
  // The second run starts with the out.imz.incomplete of the first in place and must end with the
  // same single file.
  for (int run = 1; run <= 2; run++)
  {
    SCOPED_TRACE(run);
    auto r = quarn("attach -i:cut.vdi#disk 1#image out -z");

    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r, "Incomplete image  : kept as out.imz.incomplete")) << r.output;
    // The exact listing also shows that no out.imz is left beside the incomplete file.
    EXPECT_EQ(sh("ls out*").output, "out.imz.incomplete\n");
  }
  // A file cannot be renamed onto a directory, so a directory of that name makes the rename fail,
  // also for root, whom file permissions would not stop.
  ASSERT_EQ(sh("rm out.imz.incomplete && mkdir -p out.imz.incomplete/held").exitCode, 0);
  auto r = quarn("attach -i:cut.vdi#disk 1#image out -z");

  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "Incomplete image  : out.imz could not be renamed to out.imz.incomplete, ")) << r.output;
}

TEST_F(ImageSave, UsageWithoutFileName)
{
  auto r = quarn(kOpen + "image");

  EXPECT_EQ(r.exitCode, 252);
  EXPECT_TRUE(has(r, " Usage: IMAGE filename  [firstsector  [size]] [options]")) << r.output;
}

// Gives every test of this suite a fresh disk1.imz next to the disk1.raw it was made from.
class ImageRestore : public ImageDir
{
protected:
  void SetUp() override
  {
    ImageDir::SetUp();
    auto r = quarn(kOpen + "image disk1 -z");
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its image.
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
};

TEST_F(ImageRestore, VerifyAsksForOneImagefile)
{
  for (const char *option : {"-t", "-test"})
  {
    SCOPED_TRACE(option);
    // The second argument answers the question that the verify asks before it starts.
    auto r = quarn(kOpen + "restore disk1 " + option, "y\n", "-d- -w- -B- -Q");

    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r, "VERIFY 1 imagefile disk1.imz on CRC values")) << r.output;
    EXPECT_TRUE(has(r, "Imagefile 'disk1.imz' verified without errors.")) << r.output;
  }
  // Answering no must not look like a verified image: the result is 250 instead of 0, and no
  // "verified" line is shown.
  auto r = quarn(kOpen + "restore disk1 -t", "n\n", "-d- -w- -B- -Q");
  EXPECT_EQ(r.exitCode, 250) << r.output;
  EXPECT_FALSE(has(r, "verified")) << r.output;
}

TEST_F(ImageRestore, CompareWithTheSource)
{
  auto r = quarn(kOpen + "restore disk1 -c");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "The imagefile and selected-object are identical")) << r.output;

  // Changes one byte, number 7 of sector 40000, after the image was made. conv=notrunc keeps the
  // rest of the disk behind it, so this byte is the sole difference.
  ASSERT_EQ(sh("printf 'X' | dd of=disk1.raw bs=1 seek=$((40000*512+7)) conv=notrunc status=none").exitCode, 0);
  r = quarn(kOpen + "restore disk1 -c");
  EXPECT_EQ(r.exitCode, 246) << r.output;
  // Matches just the leading "0x0" of the zero-padded number, so the sector reported is not pinned
  // down.
  EXPECT_TRUE(has(r, "does not match object at LSN: 0x0")) << r.output;
  EXPECT_TRUE(has(r, "The imagefile and selected-object are NOT identical")) << r.output;
}

TEST_F(ImageRestore, RestoreOntoBlankDisk)
{
  ASSERT_EQ(sh(blank("blank.raw", nullptr)).exitCode, 0);
  auto r = quarn("attach -i:blank.raw#disk 1#restore disk1");

  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(sh("cmp blank.raw disk1.raw").exitCode, 0);
  // The FAT partition covers sectors 2048 to 34815 and the ext4 one starts right behind it, at
  // 34816. Both checkers run with -n on extracted copies, so they change nothing.
  EXPECT_EQ(sh("dd if=blank.raw of=p1 bs=512 skip=2048 count=32768 status=none && fsck.fat -n p1").exitCode, 0);
  EXPECT_EQ(sh("dd if=blank.raw of=p2 bs=512 skip=34816 count=16384 status=none && e2fsck -fn p2").exitCode, 0);
}

TEST_F(ImageRestore, MissingImage)
{
  auto r = quarn(kOpen + "restore nothing");

  EXPECT_EQ(r.exitCode, 232);
  EXPECT_TRUE(has(r, "Imagefile 'nothing' not found!")) << r.output;
}

// A store opened read-only is neither written nor read for restore and
// compare, which need write access; a verify reads the image only.
TEST_F(ImageRestore, ReadOnlyStoreIsLeftAlone)
{
  // A raw image of 2048 zero sectors: if it were restored after all, it would wipe the start of
  // the disk and change the checksum.
  ASSERT_EQ(sh("head -c 1048576 /dev/zero > zero.img").exitCode, 0);
  std::string before = sha("disk1.raw");

  // im opens read-only by default and with -R; the refusal is the result
  // of the whole run, never 0, also when the question was answered yes.
  for (const char *open : {"im disk1.raw", "im -R disk1.raw"})
  {
    for (const char *what : {"zero.img", "disk1 -c", "disk1 -t"})
    {
      for (bool asked : {false, true})
      {
        SCOPED_TRACE(std::string(open) + ", " + what + (asked ? ", answered y" : ""));
        auto r = asked ? quarn(std::string(open) + "#restore " + what, "y\n", "-d- -w- -B- -Q")
                       : quarn(std::string(open) + "#restore " + what);
        // Of the three argument strings just "disk1 -t" contains "-t", so the verify is expected
        // to succeed and the restore and the compare to be refused with 219.
        EXPECT_EQ(r.exitCode, (strstr(what, "-t") != nullptr) ? 0 : 219) << r.output;
        EXPECT_EQ(sha("disk1.raw"), before);
      }
    }
  }
}

// An image is judged by its own header, whatever is open: a sound one
// verifies, a cut one fails, and a restore that cannot hold all of it
// says so.
TEST_F(ImageRestore, JudgedByTheImageItself)
{
  // Sizes in bytes: 256 per sector of the source gives half its size, 1024 gives twice its size.
  std::string half = std::to_string(imgtest::kDiskSectors * 256);
  std::string twice = std::to_string(imgtest::kDiskSectors * 1024);

  ASSERT_EQ(sh("truncate -s " + half + " small.raw && truncate -s " + twice + " large.raw && "
               "head -c $(( $(stat -c %s disk1.imz) / 2 )) disk1.imz > cut.imz").exitCode, 0);
  // The row that restores disk1 onto large.raw also prepares the cmp after the loop, so that check
  // depends on it.
  struct Row
  {
    const char *commands;
    int         exitCode;
    const char *shows;
  } rows[] = {
    {"restore disk1 -t", 0, "Imagefile 'disk1.imz' verified without errors."},
    {"attach -i:small.raw#disk 1#restore disk1 -t", 0, "verified without errors."},
    {"attach -i:large.raw#disk 1#restore disk1 -t", 0, "verified without errors."},
    {"restore cut -t", 252, " sectors it holds: the image is cut or damaged"},
    {"attach -i:large.raw#disk 1#restore cut -t", 252, " sectors it holds: the image is cut or damaged"},
    {"attach -i:large.raw#disk 1#restore disk1", 0, "Last sector done  : 0x0139c4"},
    {"attach -i:small.raw#disk 1#restore disk1", 245, "restore incomplete!"},
  };
  for (const Row &row : rows)
  {
    SCOPED_TRACE(row.commands);
    auto r = quarn(row.commands);

    EXPECT_EQ(r.exitCode, row.exitCode) << r.output;
    EXPECT_TRUE(has(r, row.shows)) << r.output;
    EXPECT_FALSE(has(r, "Minor warning")) << r.output;
  }
  // large.raw is twice as long as the source, so the comparison ends at the source's length.
  EXPECT_EQ(sh("cmp -n " + std::to_string(imgtest::kDiskSectors * 512) + " large.raw disk1.raw").exitCode, 0);
}

TEST_F(ImageRestore, ImageInformation)
{
  auto r = quarn("imzinfo disk1");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "IMZ info for 'disk1.imz':\n\nQuarnImageFile #0001 on ")) << r.output;
  // 80325 sectors of 512 bytes are 41126400 bytes, printed with dots between the thousands.
  EXPECT_TRUE(has(r, "Expanded:          41.126.400 bytes, or 80325 = 0x0139c5 sectors")) << r.output;

  // Two files of one raw set, the second found by its number: 1000000 + 4096 = 1004096 bytes,
  // which is 1961 whole sectors and 64 bytes more.
  ASSERT_EQ(sh("head -c 1000000 disk1.raw > raw.img && head -c 4096 disk1.raw > raw.002").exitCode, 0);
  r = quarn("imzinfo raw.img");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "RAW imagefile or other filetype (no IMZ header found):")) << r.output;
  EXPECT_TRUE(has(r, "Img size:           1.004.096 bytes, or 1961 = 0x07a9 sectors")) << r.output;
  EXPECT_TRUE(has(r, "in 2 RAW image files")) << r.output;
}

TEST_F(ImageDir, MultiFileSets)
{
  struct Case
  {
    const char *options;
    const char *first;
    bool        imz;
  } cases[] = {
    {"-z -m:1", "big.imz", true},
    {"-m:4",    "big.img", false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.options);
    // Parts are counted below by which files exist, so those of the row before must go first.
    // blank.raw goes too, as it would otherwise still hold the disk restored by that row.
    ASSERT_EQ(sh("rm -f big.* blank.raw && " + blank("blank.raw", nullptr)).exitCode, 0);
    auto r = quarn(kOpen + "image big " + c.options);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::vector<std::string> parts = {c.first};
    // The first part has the extension of its type, the later ones a number padded to three
    // digits: 2 gives big.002 and 12 gives big.012. The loop ends at the first number without a
    // file or with an empty one.
    for (int n = 2; imgtest::fileSize(file("big." + std::string(n < 10 ? "00" : "0") + std::to_string(n))) > 0; n++)
      parts.push_back("big." + std::string(n < 10 ? "00" : "0") + std::to_string(n));
    // With three parts there is at least one in the middle, which both follows a part and is
    // followed by one.
    ASSERT_GE(parts.size(), 3u);
    EXPECT_TRUE(has(r, ", " + std::to_string(parts.size()) + " files")) << r.output;
    if (c.imz)
    {
      // Sector at which the current part has to begin: the sum of what the blocks of the parts
      // before it cover.
      uint32_t first = 0;
      for (size_t i = 0; i < parts.size(); i++)
      {
        std::string f = read(parts[i]);
        Stream      s = imgtest::walk(f);

        EXPECT_EQ(f.substr(0, 16), "QuarnImageFile #");
        EXPECT_EQ(imgtest::get32(f, 448), i + 1);
        EXPECT_EQ(imgtest::get32(f, 452), first);
        // The header counts the sectors from the start of this part to the end of the disk, not
        // those held in the part itself.
        EXPECT_EQ(imgtest::get32(f, 460), imgtest::kDiskSectors - first);
        // A mark closes each part that another one follows; the last part ends with its last
        // block.
        EXPECT_EQ(s.endsWithMark, i + 1 < parts.size()) << parts[i];
        if (s.endsWithMark)
        {
          EXPECT_EQ(s.markSeq, i + 1);
        }
        EXPECT_EQ(s.end, f.size());
        // Counts the last block as full, so after the last part the sum can pass the end of the
        // disk (157 * 512 = 80384); by then it is no longer used.
        first += (uint32_t)s.blocks.size() * 512;
      }
    }
    if (c.imz)
    {
      r = quarn(kOpen + "restore big -t", "y\n", "-d- -w- -B- -Q");
      EXPECT_TRUE(has(r, "VERIFY " + std::to_string(parts.size()) + " imagefiles big.imz on CRC values")) << r.output;
      EXPECT_TRUE(has(r, "Imagefile 'big.imz' verified without errors.")) << r.output;
    }
    // The name is given without an extension, so the restore has to find big.imz in one row and
    // big.img in the other.
    r = quarn("attach -i:blank.raw#disk 1#restore big");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r, " " + std::to_string(parts.size()) + " files")) << r.output;
    EXPECT_EQ(sh("cmp blank.raw disk1.raw").exitCode, 0);
  }
}

TEST_F(ImageDir, SmartImageSkipsFreeSpace)
{
  auto r = quarn(kOpen + "image smart -S");

  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "SmartUse optimize : ")) << r.output;
  EXPECT_TRUE(has(r, "Smart-image")) << r.output;

  // Filled with 0xFF and not with zeros, so that a sector the restore skipped can be told from one
  // it wrote as zero.
  ASSERT_EQ(sh(blank("ff.raw", "377")).exitCode, 0);
  r = quarn("attach -i:ff.raw#disk 1#restore smart");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // the gap after the partition table is free space in FDISK mode too
  EXPECT_EQ(sh("cmp -n 512 ff.raw disk1.raw").exitCode, 0) << "partition table";
  // the free clusters and blocks of both partitions are skipped: their
  // files and structures come back, their free space keeps the fill
  EXPECT_EQ(sh("dd if=ff.raw of=e_got bs=512 skip=34816 count=16384 status=none && "
               "dd if=disk1.raw of=e_want bs=512 skip=34816 count=16384 status=none && "
               "e2fsck -fn e_got >/dev/null 2>&1 && "
               "debugfs -R 'ls -l /' e_got 2>/dev/null >got.ls && debugfs -R 'ls -l /' e_want 2>/dev/null >want.ls && "
               "cmp got.ls want.ls && test $(tr -d '\\377' < e_got | wc -c) -lt $((16384*512))").exitCode, 0)
    << "ext4 partition";
  // The FAT16 partition starts at 2048 * 512 bytes, the offset given to mcopy after "@@". Files
  // are compared by content, and the partition's first 2048 sectors byte by byte.
  EXPECT_EQ(sh("export MTOOLS_SKIP_CHECK=1 && mcopy -s -m -i ff.raw@@$((2048*512)) ::/ got && "
               "mcopy -s -m -i disk1.raw@@$((2048*512)) ::/ want && diff -r got want && "
               "cmp -n $((2048*512)) -i $((2048*512)) ff.raw disk1.raw").exitCode, 0) << "FAT16 files and boot area";
  // tail counts bytes from 1, hence the + 1. The second partition ends at sector 51200; the check
  // begins one 512-sector buffer later, at 51712, and expects nothing but 0xFF up to the end.
  EXPECT_EQ(sh("tail -c +$((51712*512+1)) ff.raw | tr -d '\\377' | wc -c | grep -qx 0").exitCode, 0)
    << "free space left as it was";

  // the image attached as a disk, saved again: zeros where nothing was read
  r = quarn("attach -i:smart.imz#disk 1#image back");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // 49152 sectors are both partitions together, 32768 + 16384, so here their skipped free space is
  // compared as well.
  EXPECT_EQ(sh("cmp -n $((49152*512)) -i $((2048*512)) back.img disk1.raw").exitCode, 0);
  // The same tail that kept its 0xFF in ff.raw must read as zeros here, since the attached image
  // has no data for it.
  EXPECT_EQ(sh("tail -c +$((51712*512+1)) back.img | tr -d '\\0' | wc -c | grep -qx 0").exitCode, 0);
}
