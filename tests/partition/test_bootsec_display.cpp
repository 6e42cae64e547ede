// The boot-sector view: which loader or filesystem it names, on sectors
// made by the real formatters (compared with what minfo and dump.exfat
// read from the same images) and on sectors built byte by byte for the
// loaders, the Boot Manager and the edge values of the parameter block.
#include "partition/bootsec_display.h"

#include "store/readdisplay.h"
#include "tests/identify/identutil.h"
#include "tests/partition/sectorviews_fixtures.h"

#include <cstring>
#include <regex>
#include <vector>

namespace
{
std::string svImage(const char *name)
{
  return qrnsv::image(name);
}

using qrntest::toolValue;

bool has(const std::string &text, const std::string &what)
{
  return text.find(what) != std::string::npos;
}

// Each test starts from emptied stores and a zeroed nav, because the view changes these globals
// and several tests assert nav.up afterwards. Without the reset, a value left by an earlier test
// could satisfy or break such a check.
class BootSector : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrnid::resetStores();
    nav = {};
    qrna->rootSn = 1;
  }
  void TearDown() override { qrnid::resetStores(); }

  // The capture object must exist before the view runs, since the view prints its lines instead of
  // returning them. A wrong result code is only an EXPECT, so the caller still gets the text and
  // can show it in its own failure message.
  std::string show(const BYTE *sector)
  {
    qrntest::PrintCapture out;
    EXPECT_EQ(qrnBootSector(sector), rc_ok);
    return out.text();
  }
};

// A FAT16-style boot sector with the fields the view reads.
qrnid::Sector fat16Sector()
{
  // Zero filling matters: the 32-bit total at 0x20 and the flag byte at 0x25 stay 0 until a test
  // patches them.
  qrnid::Sector s{};
  s[0] = 0xEB; s[1] = 0x3C; s[2] = 0x90;
  memcpy(&s[3], "TESTOEM ", 8);
  // Multi-byte fields are stored low byte first, so 0x00, 0x02 reads as 0x0200 = 512.
  s[0x0B] = 0x00; s[0x0C] = 0x02;        // 512 bytes per sector
  s[0x0D] = 4;
  s[0x0E] = 4;                           // reserved sectors
  s[0x10] = 2;
  s[0x11] = 0x00; s[0x12] = 0x02;        // 512 root entries
  // Bytes 0x00, 0x80 give 0x8000 = 32768. A total that is not zero here selects the 16-bit "Std nr
  // of sectors" line.
  s[0x13] = 0x00; s[0x14] = 0x80;        // 32768 sectors
  s[0x15] = 0xF8;
  s[0x16] = 32;                          // sectors per FAT
  // 32 sectors per track and 2 heads make 64 sectors per cylinder, so 32768 / 64 gives the 512
  // cylinders that the geometry case expects.
  s[0x18] = 32; s[0x1A] = 2;
  // 0x29 marks the extended boot record, meaning that the serial, label and format text behind it
  // are present.
  s[0x24] = 0x80; s[0x26] = 0x29;
  s[0x27] = 0x78; s[0x28] = 0x56; s[0x29] = 0x34; s[0x2A] = 0x12;
  memcpy(&s[0x2B], "HAND MADE  ", 11);
  memcpy(&s[0x36], "FAT16   ", 8);
  s[510] = 0x55; s[511] = 0xAA;
  return s;
}
}

TEST_F(BootSector, FormattedVolumesMatchTheirToolsReadings)
{
  // FAT: the label and serial of the boot record as minfo reads them.
  struct FatCase
  {
    const char *image;
    // The expected text is followed directly by a line end, so padding counts: FAT16 is shown with
    // its three blanks, FAT32 without any.
    const char *format;
  } fats[] = {{"fat16.img", "FAT16   "}, {"fat32.img", "FAT32"}};
  for (const auto &c : fats)
  {
    std::string   img    = svImage(c.image);
    // The pattern keeps whatever stands between the quotes, including padding blanks, because the
    // whole line up to its end is compared below.
    std::string   label  = toolValue("minfo -i " + img + " ::", "disk label=\"([^\"]*)\"");
    std::string   serial = toolValue("minfo -i " + img + " ::", "serial number: ([0-9A-F]{8})");
    qrnid::Sector s      = qrnid::readSector(img, 0);
    std::string   text   = show(s.data());

    EXPECT_TRUE(has(text, std::string("Bootsector format : ") + c.format + "\n")) << c.image << text;
    EXPECT_TRUE(has(text, "Part. creator     : mkfs.fat\n")) << c.image << text;
    EXPECT_TRUE(has(text, "Partition label   : " + label + "\n")) << c.image << text;
    EXPECT_TRUE(has(text, "Volume-serial nr  : 0x" + serial + "\n")) << c.image << text;
    EXPECT_TRUE(has(text, "FAT DIRTY status  :       0x00 = CLEAN")) << c.image << text;
  }

  // exFAT: the label lives in the root directory only; no creator line.
  {
    std::string img    = svImage("exfat.img");
    std::string label  = toolValue("dump.exfat " + img, "Volume label:\\s*(\\S*)");
    std::string serial = toolValue("dump.exfat " + img, "Volume Serial:\\s*0x([0-9a-f]+)");
    qrnid::Sector s    = qrnid::readSector(img, 0);

    // The pattern captures lower-case digits while the view prints upper case. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (auto &ch : serial) ch = (char)toupper((unsigned char)ch);
    // The sector passed to the view does not hold the label, so the image must be open and
    // nav.this_ must point at the boot sector before show is called.
    ASSERT_EQ(qrnid::openImage(img), rc_ok);
    nav.this_ = 0;
    std::string text = show(s.data());
    EXPECT_TRUE(has(text, "Bootsector format : EXFAT   \n")) << text;
    EXPECT_TRUE(has(text, "Partition label   : " + label + "\n")) << text;
    EXPECT_TRUE(has(text, "Volume-serial nr  : 0x" + serial + "\n")) << text;
    // Both sizes are stored as powers of two: shift 9 gives 512 bytes per sector and shift 3 gives
    // 8 sectors, so a cluster is 4096 bytes.
    EXPECT_TRUE(has(text, "Bytes per sector  :     0x0200 =  512 (2^9)  0x0008 = 8 sectors/cluster (2^3)")) << text;
    EXPECT_FALSE(has(text, "Part. creator")) << text;
  }

  // NTFS: creator "Win NT", the OEM text as format, no label, the 64-bit
  // total, and nav up at the backup boot sector.
  {
    qrnid::Sector s    = qrnid::readSector(svImage("ntfs.img"), 0);
    ULN64         total = 0;
    // Going from the highest byte down assembles the little-endian total without depending on the
    // byte order of the host.
    for (int i = 7; i >= 0; i--) total = (total << 8) | s[0x28 + i];
    std::string text = show(s.data());

    EXPECT_TRUE(has(text, "Bootsector format : NTFS    \n")) << text;
    EXPECT_TRUE(has(text, "Part. creator     : Win NT\n")) << text;
    EXPECT_FALSE(has(text, "Partition label")) << text;
    EXPECT_TRUE(has(text, "Vol nr of sectors : ")) << text;
    // The size byte is signed: 246 - 256 = -10 stands for 2^10 = 1024 bytes, which is 2 sectors of
    // 512.
    EXPECT_TRUE(has(text, "FILE  record size : 2    (size value : 246)")) << text;
    EXPECT_EQ(nav.up, total - 1);
    EXPECT_EQ(nav.down, 1u);
  }
}

// A recognised loader replaces the parameter block lines, so each case checks the format line and
// also whether the label or the "not present" line appears. The offsets sit on both sides of the
// limits: 99 is ignored, while 100 and 506 count.
TEST_F(BootSector, LoadersAreRecognisedBeforeAnyBpb)
{
  struct Case
  {
    const char *name;
    size_t      at;
    const char *text;
    const char *expect;
    bool        bpb;        // the BPB lines still show
  } cases[] = {
    {"LILO at 2 wins over GRUB and the BPB", 2, "LILO", "Bootsector format : LILO, the Linux Loader\n", false},
    {"GRUB from byte 100 on", 100, "GRUB", "Bootsector format : GRUB, GRand Unified Bootloader, stage1 code\n", false},
    {"GRUB just before the signature", 506, "GRUB", "GRand Unified Bootloader", false},
    {"GRUB before byte 100 does not count", 99, "GRUB", "Bootsector format : FAT16   \n", true},
    {"LILO elsewhere does not count", 3, "LILO", "Bootsector format : FAT16   \n", true},
  };
  for (const auto &c : cases)
  {
    qrnid::Sector s = fat16Sector();
    // Only the first case carries both loader texts, which is what makes it a test of precedence
    // and not just of detection.
    if (c.at == 2)
    {
      memcpy(&s[300], "GRUB", 4);        // LILO must win over it
    }
    // Exactly four bytes are copied, without a terminator. At offset 506 they fill 506 to 509 and
    // leave the signature at 510 intact.
    memcpy(&s[c.at], c.text, 4);
    std::string text = show(s.data());
    EXPECT_TRUE(has(text, c.expect)) << c.name << "\n" << text;
    // The flag is checked in both directions: the label line must appear when it is true, and the
    // "not present" line when it is false.
    EXPECT_EQ(has(text, "Partition label"), c.bpb) << c.name << "\n" << text;
    EXPECT_EQ(has(text, "PC style BPB info : not present\n"), !c.bpb) << c.name << "\n" << text;
  }
}

TEST_F(BootSector, FlagByteAndFieldEdges)
{
  struct Case
  {
    const char *name;
    // A lambda without captures converts to this plain function pointer. An empty one tests the
    // sector just as fat16Sector builds it.
    void (*patch)(qrnid::Sector &);
    // Some values need arithmetic: 512 root entries of 32 bytes fill 16384 / 512 = 32 = 0x20
    // sectors. For the 32-bit total the 16-bit field is cleared first, and a 1 in the second byte
    // of the field at 0x20 reads as 0x100.
    const char *expect;
  } cases[] = {
    {"FAT dirty 2", [](qrnid::Sector &s) { s[0x25] = 2; },
     "FAT DIRTY status  :       0x02 = DIRTY, surface-SCAN/CHKDSK required (MS)\n"},
    {"FAT dirty 7", [](qrnid::Sector &s) { s[0x25] = 7; }, "FAT DIRTY status  :       0x07 = DIRTY ? non-standard value!\n"},
    {"HPFS boot drive 0x81", [](qrnid::Sector &s) { memcpy(&s[0x36], "HPFS    ", 8); s[0x25] = 0x81; },
     "Dr. letter in BPB :       0x81 = D:\n"},
    {"HPFS data partition", [](qrnid::Sector &s) { memcpy(&s[0x36], "HPFS    ", 8); s[0x25] = 0x01; },
     "Dr. letter in BPB :       0x01 = Not bootable, data partition\n"},
    {"diskette media", [](qrnid::Sector &s) { s[0x15] = 0xF0; }, "Media type        :       0xF0 = diskette\n"},
    {"16-bit total", [](qrnid::Sector &) {}, "Std nr of sectors : 0x00008000 ="},
    {"32-bit total", [](qrnid::Sector &s) { s[0x13] = s[0x14] = 0; s[0x21] = 0x01; }, "Big nr of sectors : 0x00000100 ="},
    {"root directory", [](qrnid::Sector &) {}, "  Sectors in ROOT : 0x00000020 ="},
    {"geometry of the BPB", [](qrnid::Sector &) {}, "BPB formatted Geo : 0x02, 0x20 = H:   2 S: 32  Cylinders:   512.000 (BrBPB-Geo)\n"},
    {"serial", [](qrnid::Sector &) {}, "Volume-serial nr  : 0x12345678\n"},
  };
  for (const auto &c : cases)
  {
    // A fresh sector per case keeps one patch from leaking into the next.
    qrnid::Sector s = fat16Sector();
    c.patch(s);
    std::string text = show(s.data());
    EXPECT_TRUE(has(text, c.expect)) << c.name << "\n" << text;
  }
  // This checks what the last case left behind. Its sector is unpatched, so the value is 32768 - 1
  // = 0x7FFF; a new last case with another total would need another number here.
  EXPECT_EQ(nav.up, 0x7FFFu);
}

TEST_F(BootSector, Fat32WithoutFatSizeSkipsOnlyTheFatLines)
{
  qrnid::Sector s = qrnid::readSector(svImage("fat32.img"), 0);
  // The unpatched sector is shown first, to prove that the FAT lines do appear and that their
  // absence later comes from the cleared field.
  std::string   full = show(s.data());

  EXPECT_TRUE(has(full, "  Offset 1st  FAT :")) << full;
  EXPECT_TRUE(has(full, "  Entries in ROOT : unlimited\n")) << full;
  // On FAT32 these four bytes hold the sectors per FAT. On FAT16 the same offsets hold the drive
  // number, the flag byte and the signature.
  memset(&s[0x24], 0, 4);
  std::string text = show(s.data());
  EXPECT_FALSE(has(text, "  Offset 1st  FAT :")) << text;
  EXPECT_FALSE(has(text, "  RootDir Cluster :")) << text;
  EXPECT_TRUE(has(text, "F32 BPB signature :       0x29")) << text;
  // The serial is written out here, so the FAT32 image has to be formatted with exactly this
  // number.
  EXPECT_TRUE(has(text, "Volume-serial nr  : 0x0BADF00D\n")) << text;
}

// The verdict depends on two fields together: 32 reserved sectors count as protected with 0 root
// entries, but not with 16. It is appended to the format line, hence the blank at the start of
// each text.
TEST_F(BootSector, BootManagerProtectionVerdicts)
{
  struct Case
  {
    BYTE        reserved;
    BYTE        rootEntries;
    const char *verdict;
  } cases[] = {
    {28, 0, " (BM partly protected by older Quarn, use BMFIX)"},
    {1, 0, " (BM NOT protected against W2K chkdsk, use BMFIX)"},
    {32, 0, " (IBM BMGR protected against W2K chkdsk)"},
    {32, 16, " (BM NOT protected against W2K chkdsk, use BMFIX)"},
  };
  for (const auto &c : cases)
  {
    qrnid::Sector s = fat16Sector();
    memcpy(&s[3], "APJ&WN", 6);
    // The version is kept in tenths, so 21 is printed as 21 / 10 and 21 % 10. The byte directly
    // follows the six-character name at offset 3.
    s[0x09] = 21;                        // version 2.1
    s[0x0E] = c.reserved;
    s[0x11] = c.rootEntries; s[0x12] = 0;
    // The sector byte also carries the top two cylinder bits: 0x41 is sector 1 plus 0x40, which
    // adds 256 to the low cylinder byte 0x02 and gives 258.
    s[0x4C] = 1; s[0x4D] = 0x41; s[0x4E] = 0x02;      // data sector CHS 258 1 1
    s[0x51] = 0x01; s[0x52] = 0x00; s[0x54] = 0;      // boot position CHS 0 0 1
    std::string text = show(s.data());
    EXPECT_TRUE(has(text, std::string("Bootsector format : FAT16   ") + c.verdict + "\n")) << text;
    EXPECT_TRUE(has(text, "Part. creator     : APJ&WN  = IBM BMGR version: 2.1\n")) << text;
    EXPECT_TRUE(has(text, "BMGR datasector @ : CHS:    258   1 1    boot @ : CHS:      0   0 1  \n")) << text;
    // The total is still 32768, yet nav.up is 1 and not 0x7FFF as for a plain FAT16 sector.
    EXPECT_EQ(nav.up, 1u);
  }
}

TEST_F(BootSector, ExfatFieldsOutOfRangeAreShownInvalid)
{
  qrnid::Sector s = qrnid::readSector(svImage("exfat.img"), 0);

  // The exFAT standard allows shifts from 9 to 12. Neither 2^40 nor 2^200 is a usable size, so
  // sizes and sector numbers derived from them must be shown as invalid.
  s[0x6C] = 40;                          // bytes-per-sector shift
  s[0x6D] = 200;                         // sectors-per-cluster shift
  std::string text = show(s.data());
  EXPECT_TRUE(has(text, "Bytes per sector  :     invalid")) << text;
  EXPECT_TRUE(has(text, "invalid sectors/cluster (2^200)")) << text;
  EXPECT_TRUE(has(text, "LSN = invalid")) << text;
  EXPECT_TRUE(has(text, "Cluster heap size : 0x00000E00 = invalid")) << text;

  // Reading the sector again drops the bad shifts, so that only the root cluster is wrong in the
  // second half.
  s = qrnid::readSector(svImage("exfat.img"), 0);
  // Cluster numbers start at 2, so 1 has no position on the disk and no sector number can be
  // derived from it.
  s[0x60] = 1; s[0x61] = s[0x62] = s[0x63] = 0;   // root cluster below 2
  text = show(s.data());
  EXPECT_TRUE(has(text, "  RootDir Cluster : 0x00000001     LSN = invalid\n")) << text;
  // The heap size does not depend on the root cluster: 0xE00 = 3584 clusters of 4 KiB are 14336
  // KiB, or 14.0 MiB.
  EXPECT_TRUE(has(text, "Cluster heap size : 0x00000E00 = 14.0 MiB")) << text;
}
