// The partition-table view on an sfdisk disk (signature, entries and the
// EBR chain walked through nav down, compared with sfdisk's own readings),
// on tables built byte by byte, and the legacy GRUB stage-1 block with the
// stage code it leads to, on an image that holds the stage area.
#include "partition/mbr_display.h"

#include "partition/identify.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/identify/identutil.h"
#include "tests/partition/sectorviews_fixtures.h"

#include <cstring>
#include <regex>
#include <vector>

namespace
{
bool has(const std::string &t, const std::string &w) { return t.find(w) != std::string::npos; }

// The search resumes one character after each hit, so overlapping matches count separately: "aa"
// is found twice in "aaa".
size_t count(const std::string &t, const std::string &w)
{
  size_t n = 0;
  for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) n++;
  return n;
}

void put32(BYTE *p, uint32_t v)
{
  // Stores the value low byte first whatever the host's byte order, as on-disk tables need:
  // 0x12345678 becomes 78 56 34 12.
  for (int i = 0; i < 4; i++) p[i] = (BYTE)(v >> (8 * i));
}

// A table entry with start and size, CHS left 0.
void entry(qrnid::Sector &s, int i, BYTE type, uint32_t start, uint32_t size)
{
  // The table starts at byte 446 with 16 bytes per entry, so i must be 0 to 3. Entry 3 starts at
  // 494 and ends at 509, right before the 55 AA signature.
  BYTE *e = &s[446 + 16 * i];
  e[4] = type;
  put32(e + 8, start);
  put32(e + 12, size);
}

// Fixture for tests that share the global stores, nav and qrna. Each test starts with reset stores
// and a zeroed nav, so a value found in nav afterwards comes from the test's own calls.
class PartTable : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrnid::resetStores();
    nav = {};
    // The GPT test overwrites this setting for each of its cases. TearDown puts it back even when
    // an ASSERT ends the test early.
    gptAuto_ = qrna->gptAuto;
  }
  void TearDown() override
  {
    qrna->gptAuto = gptAuto_;
    qrnid::resetStores();
  }
  // Returns just the text printed by this one call, since the capture lives only as long as the
  // function. The return code is dropped; tests judge the text and what the call leaves in nav.
  std::string show(const BYTE *s, BYTE kind, ULN64 psn)
  {
    qrntest::PrintCapture out;
    (void)qrnPartitionRecord(s, kind, psn);
    return out.text();
  }
  ULN64 gptAuto_ = 1;
};
}

TEST_F(PartTable, SfdiskDiskAndItsEbrChain)
{
  std::string img = qrnsv::image("mbr_ext.img");
  qrntest::RunResult id = qrntest::run("sfdisk --disk-id " + img);
  qrntest::RunResult js = qrntest::run("sfdisk --json " + img);
  std::vector<unsigned long> logicals;
  // Group 1 is the start sector. The pattern relies on sfdisk writing start, size and type side by
  // side in this order.
  std::regex  re("\"start\":\\s*(\\d+),\\s*\"size\":\\s*\\d+,\\s*\"type\":\\s*\"(\\w+)\"");
  ASSERT_EQ(id.exitCode, 0);
  ASSERT_EQ(js.exitCode, 0);
  for (auto it = std::sregex_iterator(js.output.begin(), js.output.end(), re); it != std::sregex_iterator(); ++it)
  {
    // The limit separates logical partitions from the extended entry, which begins at 6144. The
    // count check below confirms that exactly two starts remain.
    if (std::stoul((*it)[1]) >= 8192) logicals.push_back(std::stoul((*it)[1]));
  }
  ASSERT_EQ(logicals.size(), 2u) << js.output;
  // Skips the leading "0x" of sfdisk's answer and takes the eight hex digits. They are raised to
  // upper case to match the view's text; the cast is needed because toupper is undefined for
  // negative char values.
  std::string sig = id.output.substr(2, 8);
  for (auto &c : sig) c = (char)toupper((unsigned char)c);

  ASSERT_EQ(qrnid::openImage(img), rc_ok);
  qrnid::Sector mbr = qrnid::readSector(img, 0);
  std::string   text = show(mbr.data(), 'r', 0);
  EXPECT_TRUE(has(text, "MBR informational : 0x" + sig + " = Possible NT Disk Administrator signature\n")) << text;
  EXPECT_TRUE(has(text, "Offset   Fl|BeginCHS|Tp| EndCHS | BR-offset  |sectors     [Partition Table ]\n")) << text;
  EXPECT_EQ(count(text, "        +==+--------+==+--------+------------+-----------+\n"), 2u) << text;
  EXPECT_TRUE(has(text, "Partition index 0 : Type 0x06")) << text;
  EXPECT_TRUE(has(text, "Partition index 1 : Type 0x07")) << text;
  EXPECT_TRUE(has(text, "Partition index 2 : Type 0x05")) << text;
  // The fourth entry is empty and must not be listed.
  EXPECT_FALSE(has(text, "Partition index 3")) << text;
  EXPECT_EQ(nav.down, 6144u) << "the extended entry's begin";

  // The chain: each EBR leads to the next through nav down, then to 0.
  size_t seen = 0;
  // The body moves ebr on from nav.down, so the loop header only counts. The limit of 8 ends the
  // walk if a chain should point back into itself.
  for (ULN64 ebr = nav.down; (ebr != 0) && (seen < 8); seen++)
  {
    qrnid::Sector s = qrnid::readSector(img, ebr);
    char          begin[64];

    // The sector must be recognised as an EBR on its own content before it is shown as one.
    EXPECT_EQ(qrnIdentifySector(ebr, 0, s.data()), 'e') << ebr;
    text = show(s.data(), 'e', ebr);
    // Must come before logicals[seen] is used: a surplus EBR then fails here and does not read
    // past the vector.
    ASSERT_LT(seen, logicals.size());
    // A start of 8192, for example, is expected as 0x00002000. sfdisk's absolute sector is
    // compared, so the view has to add the EBR's position to the relative start in the entry.
    snprintf(begin, sizeof begin, " Begin sector PSN : 0x%8.8lX = ", logicals[seen]);
    EXPECT_TRUE(has(text, begin)) << text;
    EXPECT_FALSE(has(text, "MBR informational")) << text;
    // Valid only after show(), which sets nav.down for the EBR just displayed. The last EBR has to
    // leave 0 there, or the loop would go on.
    ebr = nav.down;
  }
  EXPECT_EQ(seen, 2u);
}

TEST_F(PartTable, InformationalLinesAndEmptyEntries)
{
  // The same sector is reused through the whole test, and each step adds to what the previous one
  // left in it.
  qrnid::Sector s{};
  s[510] = 0x55; s[511] = 0xAA;
  std::string text = show(s.data(), 'r', 0);
  EXPECT_FALSE(has(text, "informational")) << text;
  EXPECT_FALSE(has(text, "Partition index")) << text;
  EXPECT_EQ(nav.down, 0u);

  // The value 1 here makes the view show the name that follows; with 2, further down, the line has
  // to vanish although the name is still there.
  s[0x18A] = 0x01;
  // Exactly eight bytes: BMNAME, an escape character and "[". The escape must come out as a dot,
  // so that a control character in the sector does not reach the terminal.
  memcpy(&s[0x18B], "BMNAME\x1b[", 8);
  text = show(s.data(), 'e', 4096);
  EXPECT_TRUE(has(text, "EBR informational : BMNAME.[     = IBM Bootmanager menu name, or LVM placeholder\n")) << text;
  s[0x18A] = 0x02;
  text = show(s.data(), 'e', 4096);
  EXPECT_FALSE(has(text, "EBR informational")) << text;

  // Only the last slot is filled. The number shown must be the slot, 3, and not a running count,
  // which would give 0.
  entry(s, 3, 0x83, 63, 1000);
  text = show(s.data(), 'r', 0);
  EXPECT_TRUE(has(text, "Partition index 3 : Type 0x83")) << text;
  EXPECT_EQ(count(text, "Partition index"), 1u) << text;
}

TEST_F(PartTable, GuardEntryShowsTheGptHeaderWhenAsked)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("gpt.img");
  std::string      disk(64 * 512, '\0');
  qrnid::Sector    pmbr{};

  pmbr[510] = 0x55; pmbr[511] = 0xAA;
  // Start 1 and size 63 cover sectors 1 to 63, the rest of the 64-sector image.
  entry(pmbr, 0, 0xEE, 1, 63);
  memcpy(&disk[512], "EFI PART", 8);
  // Only the GPT signature in sector 1 goes to the image. The guard MBR stays in memory and is
  // handed to the view directly, so sector 0 of the file remains zero.
  qrntest::writeFile(img, disk);
  ASSERT_EQ(qrnid::openImage(img), rc_ok);

  // The header is expected only with the setting on, a type of EE or EF, and base 0. The last two
  // cases each break one of these conditions.
  struct Case
  {
    const char *name;
    ULN64       gptAuto;
    BYTE        type;
    ULN64       base;
    bool        shown;
  } cases[] = {
    {"EE, setting on", 1, 0xEE, 0, true},
    {"EF, setting on", 1, 0xEF, 0, true},
    {"setting off", 0, 0xEE, 0, false},
    {"non-zero base", 1, 0xEE, 2048, false},
  };
  for (const auto &c : cases)
  {
    qrna->gptAuto = c.gptAuto;
    pmbr[446 + 4] = c.type;
    nav = {};
    // A non-zero start value, so that the 0 expected below proves the view has set it.
    nav.this_ = 77;
    std::string text = show(pmbr.data(), 'r', c.base);
    EXPECT_EQ(has(text, "CRC="), c.shown) << c.name << "\n" << text;
    if (c.shown)
    {
      EXPECT_EQ(nav.this_, 0u) << c.name;
      EXPECT_EQ(nav.down, 0u) << c.name;
    }
  }
}

namespace
{
// An MBR carrying the GRUB stage-1 block that points at psn.
qrnid::Sector grubMbr(BYTE drive, uint32_t psn)
{
  qrnid::Sector s{};
  // A short jump: 2 + 0x48 leads to 0x4A, just past the parameter fields filled in below.
  s[0] = 0xEB; s[1] = 0x48;
  // Version bytes, major first, expected in the output as 3.2.
  s[0x3E] = 3; s[0x3F] = 2;
  s[0x40] = drive;
  s[0x41] = 1;
  // Offset 0x8000, low byte first. With the segment 0x0800 at 0x48 it is shown as 0800:8000.
  s[0x42] = 0x00; s[0x43] = 0x80;
  put32(&s[0x44], psn);
  s[0x48] = 0x00; s[0x49] = 0x08;
  memcpy(&s[0x180], "GRUB ", 5);
  s[510] = 0x55; s[511] = 0xAA;
  return s;
}

// The first 1024 bytes of stage code at psn.
std::string stageArea(uint32_t psn, uint16_t segment, uint32_t next, const std::string &tail)
{
  // Two sectors: the fields up to 0x1FF close the first one, and those from 0x200 on belong to the
  // second.
  std::string a(1024, '\0');
  memcpy(&a[0x100], "Loading stage2", 14);
  // A valid area names the sector right after its own start here, so psn 10 needs 11.
  put32((BYTE *)&a[0x1F8], next);
  a[0x1FC] = 100;
  a[0x1FE] = (char)(segment & 0xFF); a[0x1FF] = (char)(segment >> 8);
  a[0x206] = 3; a[0x207] = 2;
  // The tail is cut to the 494 bytes left between 0x212 and the end of the area, so a long one
  // can't write past the buffer.
  memcpy(&a[0x212], tail.data(), std::min(tail.size(), a.size() - 0x212));
  (void)psn;
  return a;
}
}

TEST_F(PartTable, GrubStageOneAndItsStageCode)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("grub.img");
  std::string      disk(12000 * 512, '\0');
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  // The 28 includes the literal's own closing zero.
  std::string      s15("0.97\0\0\0\x04\0/boot/grub/stage2\0", 28);

  disk.replace(10 * 512, 1024, stageArea(10, QRN_GRUB_SEG_STAGE2, 11, std::string("0.97\0/boot/grub/menu.lst\0", 26)));
  disk.replace(20 * 512, 1024, stageArea(20, QRN_GRUB_SEG_STAGE15, 21, s15));
  // The next sector should be 31 here; 99 makes the area invalid although its loading text is
  // present.
  disk.replace(30 * 512, 1024, stageArea(30, QRN_GRUB_SEG_STAGE2, 99, "0.97"));
  // Fills the area to its last byte with no closing zero, so the version text has to be bounded by
  // the area's size.
  disk.replace(40 * 512, 1024, stageArea(40, 0x1234, 41, std::string(1024 - 0x212, 'V')));
  disk.replace(9000 * 512, 1024, stageArea(9000, QRN_GRUB_SEG_STAGE2, 9001, std::string("0.97\0x\0", 7)));
  qrntest::writeFile(img, disk);
  ASSERT_EQ(qrnid::openImage(img), rc_ok);
  // A number that differs from the BIOS-drive results, so "disknr : 5" can only come from the
  // current store.
  sti[qrntGetDefaultStore()].Fsi.disknr = 5;
  ASSERT_GT(qrntGeoSectors(qrntGetDefaultStore()), 40u) << "the stage areas lie in the first track";

  // BIOS drives count from 0x80 and disk numbers from 1, so 0x81 gives disk 2. Drives 0 and 0xFF
  // stand for the current disk. An rc of 0xFFFFFFFF means that any error will do.
  struct Case
  {
    const char              *name;
    BYTE                     drive;
    uint32_t                 psn;
    ULONG                    rc;
    std::vector<const char *> expect;
  } cases[] = {
    {"stage 2, drive 0x81", 0x81, 10, rc_ok,
     {"GRUB stageX  @PSN : 0x0000000a   GRUB intermediate stage 1.5 code.\n",
      "StageX  segm:addr : 0800:8000    Forcing LBA : Yes\n", "Stage1 install by : 3.2      ",
      "    Boot Disk # : 0x81   = disknr : 2\n", "    LoadSegment : 0x0820 = stage 2 code\n",
      "GRUB code version : 0.97    ", "GRUB Config file  : /boot/grub/menu.lst\n"}},
    {"stage 1.5, drive 0xFF is the current disk", 0xFF, 20, rc_ok,
     {"   = disknr : 5\n", "stage 1.5 code\n", "GRUB config files :    Disk and partition can not be resolved!\n",
      "GRUB next stage   : /boot/grub/stage2\n"}},
    {"drive 0 is the current disk", 0x00, 10, rc_ok, {"   = disknr : 5\n"}},
    {"next sector wrong", 0x80, 30, rc_invalid_data,
     {"GRUB Stage-X area : Loading text is invalid!   Unlikely to boot!\n"}},
    {"version text up to the end of the area", 0x80, 40, rc_ok, {"UNKNOWN stage segment!\n", "GRUB code version : VVVV"}},
    {"beyond the first track, no partition", 0x80, 9000, rc_ok, {"   Disk and partition can not be resolved!\n"}},
    {"beyond the image", 0x80, 50000, 0xFFFFFFFF, {"GRUB Stage-X area : 0x0000c350 can not be read!\n"}},
  };
  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;
    qrnid::Sector         s = grubMbr(c.drive, c.psn);
    // TRUE asks for the details as well, such as the segment and address line.
    ULONG                 rc = qrnFdskGrubStage1(s.data(), TRUE);

    if (c.rc == 0xFFFFFFFF)
    {
      EXPECT_NE(rc, rc_ok) << c.name;
    }
    else
    {
      EXPECT_EQ(rc, c.rc) << c.name << "\n" << out.text();
    }
    for (const char *e : c.expect)
    {
      EXPECT_TRUE(has(out.text(), e)) << c.name << ": " << e << "\n" << out.text();
    }
  }

  // In the table view the block shows without details.
  qrnid::Sector s = grubMbr(0x80, 10);
  std::string text = show(s.data(), 'r', 0);
  EXPECT_TRUE(has(text, "GRUB stageX  @PSN : 0x0000000a")) << text;
  EXPECT_FALSE(has(text, "StageX  segm:addr")) << text;
}

// GRUB 2's boot.img, as the distribution ships it, keeps core.img's 64-bit
// sector at 0x5C and its boot drive (0xFF: the BIOS's) at 0x64; its bytes
// at the old stage-1 offsets are code and parameter block.
TEST_F(PartTable, Grub2BootImagePointsAtCoreImage)
{
  std::string      boot = qrntest::readFile("/usr/lib/grub/i386-pc/boot.img");
  qrntest::TempDir dir;
  std::string      img = dir.file("grub2.img");

  // Has to hold before the loops copy 512 bytes out of the string.
  ASSERT_EQ(512u, boot.size()) << "grub-pc-bin's boot.img";
  // The image is all zeros, with no loader code at sector 1, and the call is still expected to
  // return rc_ok.
  qrntest::writeFile(img, std::string(12000 * 512, '\0'));
  ASSERT_EQ(qrnid::openImage(img), rc_ok);
  sti[qrntGetDefaultStore()].Fsi.disknr = 5;

  struct
  {
    const char              *name;
    uint64_t                 core;          // 0: as shipped
    std::vector<const char *> expect;
  } cases[] = {
    {"as shipped, core.img right behind the MBR", 0,
     {"GRUB stageX  @PSN : 0x00000001   GRUB intermediate stage 1.5 code.\n", "StageX  segm:addr : 0000:8000\n",
      "Boot Disk # : 0xff   = disknr : 5\n"}},
    {"all 64 bits of the sector", 0x100000022ULL, {"GRUB stageX  @PSN : 0x100000022   Disk and partition can not"}},
  };
  for (const auto &c : cases)
  {
    qrnid::Sector s{};

    memcpy(s.data(), boot.data(), 512);
    if (c.core != 0)
    {
      // The sector is split into two 32-bit halves, low half first. For 0x100000022 these are 0x22
      // and 1, so a reader that took only the low half would show sector 0x22.
      put32(&s[0x5C], (uint32_t)c.core);
      put32(&s[0x60], (uint32_t)(c.core >> 32));
    }
    qrntest::PrintCapture out;
    ULONG                 rc = qrnFdskGrubStage1(s.data(), TRUE);

    EXPECT_EQ(rc_ok, rc) << c.name;
    for (const char *e : c.expect)
    {
      EXPECT_TRUE(has(out.text(), e)) << c.name << ": " << e << "\n" << out.text();
    }
  }
  // The MBR view finds it by its text, as it does the older stage 1.
  qrnid::Sector s{};

  memcpy(s.data(), boot.data(), 512);
  std::string text = show(s.data(), 'r', 0);
  EXPECT_TRUE(has(text, "GRUB stageX  @PSN : 0x00000001")) << text;
}
