// Damaged and crafted image files: repairs of known damage, CRC
// mismatches, early ends and header values that must be refused before
// they are used.
#include "tests/image/image_e2e.h"

#include <functional>
#include <optional>

using imgtest::ImageDir;

namespace
{
const std::string kOpen = "attach -i:disk1.raw#disk 1#";

struct Damage
{
  const char                         *name;
  const char                         *options;     // of the image command
  std::function<bool(std::string &)>  mutate;      // FALSE: the image lacks what the case needs
  const char                         *command;     // run with the damaged t.imz, disk 1 attached
  int                                 exitCode;
  std::vector<std::string>            expect;
  bool                                sameData;    // restored disk equals the source
};

void PrintTo(const Damage &d, std::ostream *os)
{
  *os << d.name;
}

// The first block of the file with this code (and, when not 0, this length).
std::optional<imgtest::Block> find(const std::string &file, uint16_t code, uint32_t length)
{
  for (const imgtest::Block &b : imgtest::walk(file).blocks)
  {
    if ((b.code == code) && ((length == 0) || (b.length == length)))
    {
      return b;
    }
  }
  return std::nullopt;
}
}

class ImageDamage : public ImageDir, public ::testing::WithParamInterface<Damage> {};

TEST_P(ImageDamage, Restore)
{
  const Damage &d = GetParam();
  auto          r = quarn(kOpen + "image t " + d.options);

  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string f = read("t.imz");
  ASSERT_TRUE(d.mutate(f)) << "the image has no block the case can damage";
  qrntest::writeFile(file("t.imz"), f);
  ASSERT_EQ(sh("truncate -s " + std::to_string(imgtest::kDiskSectors * 512) + " blank.raw").exitCode, 0);

  r = quarn(std::string("attach -i:blank.raw#disk 1#") + d.command);
  EXPECT_EQ(r.exitCode, d.exitCode) << r.output;
  for (const std::string &e : d.expect)
  {
    EXPECT_TRUE(has(r, e)) << "missing \"" << e << "\"\n" << r.output;
  }
  if (d.sameData)
  {
    EXPECT_EQ(sh("cmp blank.raw disk1.raw").exitCode, 0);
  }
}

const Damage kDamage[] = {
  {"image_cut_short", "-z",
   [](std::string &f) { f.resize(f.size() / 2); return true; },
   "restore t", 252, {"Imagefile ended after 0x0", " of the 0x0139c5 sectors it holds: the image is cut or damaged"},
   false},
  // 2-byte lengths, no CRC field and a buffer below 0xEEEE bytes: only
  // there does the length after a lost code read as the buffer size
  {"block_code_lost", "-z -6 -b:64",
   [](std::string &f) {
     std::optional<imgtest::Block> b = find(f, 0x0000, 64 * 512);
     if (!b) return false;
     f.erase(b->offset, 2);
     return true;
   },
   "restore t", 254,
   {"Missing 2 bytes in NON-compressed data near LSN: 0x0", "Major warning!    : 1 blocks in the restored image had errors"},
   true},
  {"length_byte_lost", "-z -6 -b:64",
   [](std::string &f) {
     std::optional<imgtest::Block> b = find(f, 0x0000, 64 * 512);
     if (!b) return false;
     f.erase(b->offset + 2, 1);
     return true;
   },
   "restore t", 254, {"Missing 1 byte  in NON-compressed data near LSN: 0x0", "Major warning!"}, true},
  {"data_byte_flipped_under_crc", "-z",
   [](std::string &f) {
     std::optional<imgtest::Block> b = find(f, 0x0010, 0);
     if (!b) return false;
     f[b->dataAt + 100] ^= 0x5A;
     return true;
   },
   "restore t", 254, {"CRC mismatch in imagefile near offset 0x", "Major warning!"}, false},
  {"sector_size_4096", "-z",
   [](std::string &f) { imgtest::put32(f, 476, 4096); return true; },
   "restore t", 246, {"Sectorsize in IMZ : 4096 does not match current sectorsize: 512"}, false},
  {"buffer_size_zero", "-z",
   [](std::string &f) { imgtest::put32(f, 464, 0); return true; },
   "restore t", 207, {"Image header of 't.imz' is damaged"}, false},
  {"buffer_not_whole_sectors", "-z",
   [](std::string &f) { imgtest::put32(f, 464, 1000); return true; },
   "restore t", 207, {"Image header of 't.imz' is damaged"}, false},
  {"block_type_unknown", "-z",
   [](std::string &f) {
     std::optional<imgtest::Block> b = find(f, 0x001C, 0);
     if (!b) return false;
     f[b->offset] = 0x33;
     return true;
   },
   "restore t", 252, {"Invalid data-type 0033, compressed image seems damaged."}, false},
  {"rle_length_beyond_buffer", "-z -8",
   [](std::string &f) {
     std::optional<imgtest::Block> b = find(f, 0xFC00, 0);
     if (!b) return false;
     imgtest::put32(f, b->offset + 2, 0x7FFFFFF0);
     return true;
   },
   "restore t", 252, {"Invalid data-length 2147483632, compressed image seems damaged."}, false},
  // Header fields the stream or the imaged object contradicts: damage in
  // verify and restore alike, never a 0 with half the image or output
  // past the object's sectors.
  {"sector_count_halved", "-z",
   [](std::string &f) { imgtest::put32(f, 460, imgtest::get32(f, 460) / 2); return true; },
   "restore t", 207, {"goes on past the 0x0", "sectors its header holds: the header is damaged"}, false},
  {"sector_count_halved_verify", "-z",
   [](std::string &f) { imgtest::put32(f, 460, imgtest::get32(f, 460) / 2); return true; },
   "restore t -t", 207, {"sectors its header holds: the header is damaged"}, false},
  {"buffer_size_times_64", "-z",
   [](std::string &f) { imgtest::put32(f, 464, imgtest::get32(f, 464) * 64); return true; },
   "restore t", 207, {"in the header, 262144 in the stream: the image is damaged"}, false},
  {"buffer_size_times_64_verify", "-z",
   [](std::string &f) { imgtest::put32(f, 464, imgtest::get32(f, 464) * 64); return true; },
   "restore t -t", 207, {"in the stream: the image is damaged"}, false},
  {"file_cut_after_its_header", "-z", [](std::string &f) { f.resize(512); return true; },
   "restore t", 252, {"Imagefile 't.imz' is cut: it ends after its header"}, false},
  {"file_empty", "-z", [](std::string &f) { f.clear(); return true; },
   "restore t -t", 252, {"Imagefile 't.imz' is cut: it ends before any data"}, false},
  {"first_sector_past_the_object", "-z",
   [](std::string &f) { imgtest::put32(f, 452, 0xFFFFFFFE); return true; },
   "restore t", 207, {"Image header of 't.imz' is damaged: first sector 0x0fffffffe"}, false},
};

INSTANTIATE_TEST_SUITE_P(Images, ImageDamage, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<Damage> &info) { return info.param.name; });

// Attaching a crafted image refuses it with a message; nothing is mapped.
TEST_F(ImageDir, CraftedHeaderRefusedByAttach)
{
  auto r = quarn(kOpen + "image t -z");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // 0 and 1000 fail the header's own checks; 64 times the buffer the
  // stream was written with would have units served from wrong places.
  for (uint32_t buf : {0u, 1000u, imgtest::get32(read("t.imz"), 464) * 64})
  {
    SCOPED_TRACE(buf);
    std::string f = read("t.imz");
    imgtest::put32(f, 464, buf);
    qrntest::writeFile(file("c.imz"), f);
    r = quarn("attach -i:c.imz");
    EXPECT_EQ(r.exitCode, 207) << r.output;
    EXPECT_TRUE(has(r, "Image header of 'c.imz' is damaged")) << r.output;
    EXPECT_FALSE(has(r, "Imagedisk:")) << r.output;
  }
  // A sector count cut to half: the second half of the stream is there,
  // and the disk would have served a short object as if sound.
  std::string f = read("t.imz");
  imgtest::put32(f, 460, imgtest::get32(f, 460) / 2);
  qrntest::writeFile(file("c.imz"), f);
  r = quarn("attach -i:c.imz");
  EXPECT_EQ(r.exitCode, 207) << r.output;
  EXPECT_TRUE(has(r, "sectors its header holds: the header is damaged")) << r.output;
  EXPECT_FALSE(has(r, "Imagedisk:")) << r.output;
}

// A split set whose parts are out of place or missing: each part names its
// sequence number and first sector, so the wrong one is refused by name
// before anything of it is written, and a missing one is named.
TEST_F(ImageDir, SplitSetPartsAreCheckedByPlace)
{
  auto r = quarn(kOpen + "image sp -z -m:1");

  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(sh("test -f sp.004").exitCode, 0) << r.output;
  uint32_t first3 = imgtest::get32(read("sp.003"), 452);
  uint32_t first4 = imgtest::get32(read("sp.004"), 452);

  ASSERT_EQ(sh("cp sp.003 keep.003 && cp sp.004 sp.003").exitCode, 0);
  for (const char *command : {"restore sp -t", "restore sp"})
  {
    SCOPED_TRACE(command);
    ASSERT_EQ(sh("rm -f blank.raw && truncate -s " + std::to_string(imgtest::kDiskSectors * 512) + " blank.raw").exitCode,
              0);
    r = quarn(std::string("attach -i:blank.raw#disk 1#") + command);
    EXPECT_EQ(r.exitCode, 252) << r.output;
    EXPECT_TRUE(has(r, "Image file 'sp.003' is part 4 of a set")) << r.output;
    EXPECT_TRUE(has(r, "expected here is part 3")) << r.output;
    // Nothing of part 4 reached part 3's place: the sectors there stay zero.
    EXPECT_EQ(sh("cmp -s -i " + std::to_string(first3 * 512ULL) + ":0 -n " +
                 std::to_string((first4 - first3) * 512ULL) + " blank.raw /dev/zero").exitCode, 0);
  }
  ASSERT_EQ(sh("rm sp.003").exitCode, 0);
  r = quarn("attach -i:blank.raw#disk 1#restore sp -t");
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "Image file 'sp.003', part 3 of the set, not found")) << r.output;
  ASSERT_GT(first4, first3);
  ASSERT_EQ(sh("cp keep.003 sp.003").exitCode, 0);
  r = quarn("attach -i:blank.raw#disk 1#restore sp");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(sh("cmp blank.raw disk1.raw").exitCode, 0);
}

// A destination filesystem that fills up: the raw and the compressed image
// end alike, with 29 and the same "may be full" text.
TEST_F(ImageDir, FullDestinationEndsWithWriteError29)
{
  struct Mount
  {
    std::string at;
    ~Mount()
    {
      if (!at.empty())
      {
        (void)qrntest::run("umount " + qrntest::shellQuote(at));
      }
    }
  } full;

  ASSERT_EQ(sh("mkdir full && mount -t tmpfs -o size=1M tmpfs full").exitCode, 0);
  full.at = file("full");
  for (const char *options : {"", " -z"})
  {
    SCOPED_TRACE(options);
    auto r = quarn(kOpen + "image full/x" + options);

    EXPECT_EQ(r.exitCode, 29) << r.output;
    EXPECT_TRUE(has(r, "The destination drive may be full, out of diskspace!")) << r.output;
    ASSERT_EQ(sh("rm -f full/*").exitCode, 0);
  }
}
