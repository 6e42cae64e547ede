// The OS/2 LVM sector views on sectors built byte by byte: the CRC check
// against a CRC computed here bit by bit (no final inversion), the fields
// and lists of every sector kind, and the automatic displays of related
// sectors on an image, including a signature sector that names itself.
#include "partition/lvm_display.h"

#include "store/readdisplay.h"
#include "tests/identify/identutil.h"

#include <cstring>
#include <vector>

namespace
{
typedef std::vector<BYTE> Buf;

// Little-endian, as the on-disk LVM numbers are: 1000 becomes E8 03 00 00.
void put32(Buf &b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; i++) b[at + i] = (BYTE)(v >> (8 * i));
}

uint32_t get32(const Buf &b, size_t at)
{
  return (uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// Reflected CRC-32 (0xEDB88320), start all ones, no final inversion.
uint32_t lvmCrc(const BYTE *p, size_t n)
{
  // With this start value and no inversion at the end, the result is the complement of the usual
  // CRC-32.
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < n; i++)
  {
    crc ^= p[i];
    // One step per bit, lowest first: shift right, and apply the polynomial if the bit shifted out
    // was 1.
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
  }
  return crc;
}

// The sector with a correct CRC in the field at crcAt.
void seal(Buf &b, size_t crcAt)
{
  // The CRC is taken over the sector with its own field at zero, so this must come first; an old
  // value left there would change the result.
  put32(b, crcAt, 0);
  // Covers 512 bytes even when the buffer is larger.
  put32(b, crcAt, lvmCrc(b.data(), 512));
}

// Returned without a CRC: callers add entries first and seal last, since a later change makes the
// CRC wrong.
Buf dlat()
{
  Buf b(512, 0);
  const BYTE sig[8] = {0x02, 'R', 'M', 'B', 'P', 'M', 'F', 'D'};
  memcpy(&b[0], sig, 8);
  put32(b, 0x0C, 0xAABBCCDD);
  put32(b, 0x10, 0x11223344);
  put32(b, 0x18, 1000);
  put32(b, 0x1C, 255);
  put32(b, 0x20, 63);
  memcpy(&b[0x24], "[ D1 ]", 6);
  return b;
}

// Entries are 60 bytes from 0x3C, so entry 1 starts at 0x78. Serials contain the index, which lets
// a line of output be traced to its entry.
void dlatEntry(Buf &b, int i, uint32_t start, uint32_t size, char letter, BYTE onMenu)
{
  size_t e = 0x3C + 60 * i;
  put32(b, e + 0x00, 0x1000 + i);
  put32(b, e + 0x04, 0x2000 + i);
  put32(b, e + 0x08, size);
  put32(b, e + 0x0C, start);
  b[e + 0x10] = onMenu;
  b[e + 0x12] = (BYTE)letter;
  memcpy(&b[e + 0x14], "VOLNAME", 7);
  memcpy(&b[e + 0x28], "PARTNAME", 8);
}

bool has(const std::string &t, const std::string &w) { return t.find(w) != std::string::npos; }

size_t count(const std::string &t, const std::string &w)
{
  size_t n = 0;
  // Continues one character after each hit, so overlapping hits would count as well; the texts
  // searched here cannot overlap.
  for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) n++;
  return n;
}

class Lvm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrnid::resetStores();
    nav = {};
  }
  // An image opened by one test must not stay open for the next.
  void TearDown() override { qrnid::resetStores(); }
};
}

TEST_F(Lvm, CrcIsCheckedAndTheCorrectValueLeftInTheBuffer)
{
  struct Case
  {
    const char *name;
    // The CRC field is at 8 in the DLAT and at 4 in the other three kinds, so it has to be given
    // per case.
    size_t      crcAt;
    Buf (*make)();
    ULONG (*view)(const BYTE *);
  } cases[] = {
    {"DLAT", 0x08, [] { return dlat(); }, qrnFdskLvmInfo},
    {"DLT", 0x04, [] { Buf b(512, 0); memcpy(&b[0], "RVMM", 4); return b; }, qrnFdskLvmDlt},
    {"BBT", 0x04, [] { Buf b(512, 0xFF); const BYTE s[4] = {'v', 'b', 'r', 1}; memcpy(&b[0], s, 4); return b; },
     qrnFdskLvmBBt},
    {"BBF", 0x04, [] { Buf b(512, 0); const BYTE s[4] = {'b', 'm', 'r', 0}; memcpy(&b[0], s, 4); return b; },
     qrnFdskLvmBBf},
  };
  for (const auto &c : cases)
  {
    Buf good = c.make();
    seal(good, c.crcAt);
    // Comes from the bitwise CRC above, independent of the code under test.
    uint32_t right = get32(good, c.crcAt);
    {
      qrntest::PrintCapture out;
      Buf b = good;
      EXPECT_EQ(c.view(b.data()), rc_ok);
      EXPECT_TRUE(has(out.text(), "    LVM sectorCRC : 0x" + [&] { char h[16]; snprintf(h, sizeof h, "%8.8X", right); return std::string(h); }() +
                                  "   checked, OK\n")) << c.name << out.text();
      // A sector with a good CRC has to come back unchanged.
      EXPECT_EQ(b, good) << c.name;
    }
    {
      qrntest::PrintCapture out;
      Buf  b = good;
      char line[96];
      // Damages one bit of the stored CRC and leaves the data alone, so the correct value is still
      // the one computed before.
      put32(b, c.crcAt, right ^ 0x00010000);
      EXPECT_EQ(c.view(b.data()), rc_ok);
      snprintf(line, sizeof line, "BAD! : 0x%8.8X is the correct CRC value\n", right);
      EXPECT_TRUE(has(out.text(), line)) << c.name << out.text();
      // The view takes a const pointer yet puts the corrected CRC into the caller's buffer, so
      // that buffer must be writable memory.
      EXPECT_EQ(get32(b, c.crcAt), right) << c.name;
    }
  }
  Buf b = dlat();
  put32(b, 8, 0);
  // The first call reports the mismatch and repairs the field, which is why the same call succeeds
  // right after it.
  EXPECT_EQ(qrnFdskLvmProcessCRC(b.data(), (QRN_LE32 *)&b[8]), rc_invalid_data);
  EXPECT_EQ(qrnFdskLvmProcessCRC(b.data(), (QRN_LE32 *)&b[8]), rc_ok);
}

TEST_F(Lvm, DlatEntriesLettersAndNavigation)
{
  Buf b = dlat();
  {
    qrntest::PrintCapture out;
    seal(b, 8);
    (void)qrnFdskLvmInfo(b.data());
    EXPECT_TRUE(has(out.text(), "Disk geometry Cyl :  1000 H:255 S:63 = 7.84 MiB ")) << out.text();
    EXPECT_TRUE(has(out.text(), "    Drive Serial# : 0xAABBCCDD = 2864434397 Name : [ D1 ]              \n")) << out.text();
    EXPECT_TRUE(has(out.text(), "checked, OK")) << out.text();
    // Entries left at zero produce no partition lines.
    EXPECT_FALSE(has(out.text(), "Partition 1st PSN")) << out.text();
  }

  struct Case
  {
    char        letter;
    BYTE        onMenu;
    const char *expect;
  } cases[] = {
    {0, 0, "    Volume letter : none    "},
    {'*', 0, "    Volume letter : * (auto)"},
    {'E', 1, "    Volume letter : E:      "},
  };
  for (const auto &c : cases)
  {
    qrntest::PrintCapture out;
    b = dlat();
    // Entry 0 stays empty on purpose: the view must skip it and go on to entries 1 and 2.
    dlatEntry(b, 1, 16128, 2048, c.letter, c.onMenu);
    dlatEntry(b, 2, 20000, 100, 'F', 0);
    seal(b, 8);
    // Cleared so that the targets below come from this pass.
    nav = {};
    (void)qrnFdskLvmInfo(b.data());
    EXPECT_TRUE(has(out.text(), c.expect)) << out.text();
    EXPECT_TRUE(has(out.text(), c.onMenu ? "bmgr : YES, on menu  " : "bmgr : not selectable")) << out.text();
    EXPECT_TRUE(has(out.text(), "Partition 1st PSN : 0x00003F00 = 16128      ")) << out.text();
    // With 255 heads and 63 sectors, 16128 is one cylinder of 16065 plus 63, giving cylinder 1,
    // head 1, sector 1.
    EXPECT_TRUE(has(out.text(), "CHS:      1   1 1   = 00003f00")) << out.text();
    // The last sector is start + size - 1 = 16128 + 2048 - 1 = 18175.
    EXPECT_TRUE(has(out.text(), "    Part last PSN : 0x000046FF = 18175      ")) << out.text();
    EXPECT_TRUE(has(out.text(), "(not CURRENT!)")) << out.text();
    EXPECT_TRUE(has(out.text(), "    Part. Serial# : 0x00002001 = 8193       Name : PARTNAME             PID: 00\n"))
      << out.text();
    EXPECT_EQ(count(out.text(), "Partition 1st PSN"), 2u);
    // One track before the partition: 16128 - 63 = 16065.
    EXPECT_EQ(nav.xtra, 16128u - 63u) << "the table sector of the first entry";
    // Down and up follow the last entry shown, not the first: its start 20000 and its end 20000 +
    // 100 - 1 = 20099.
    EXPECT_EQ(nav.down, 20000u);
    EXPECT_EQ(nav.up, 20099u);
  }
}

TEST_F(Lvm, LinkAndRelocationTables)
{
  // DLT: lines up to the first zero drive serial, at most 62.
  for (ULONG links : {0u, 5u, 62u})
  {
    qrntest::PrintCapture out;
    Buf  b(512, 0);
    char used[40];
    memcpy(&b[0], "RVMM", 4);
    for (ULONG i = 0; i < links; i++)
    {
      put32(b, 0x0C + 8 * i, 0x100 + i);
      put32(b, 0x10 + 8 * i, 0x200 + i);
    }
    seal(b, 4);
    (void)qrnFdskLvmDlt(b.data());
    snprintf(used, sizeof used, " Nr of links used : %-8u\n", links);
    EXPECT_TRUE(has(out.text(), used)) << out.text();
    EXPECT_EQ(count(out.text(), ": DriveSerial# : "), links);
  }

  // BBT: pairs up to the first bad sector 0xFFFFFFFF.
  for (ULONG pairs : {0u, 3u})
  {
    qrntest::PrintCapture out;
    // Filled with 0xFF, so the end mark stands directly behind the pairs written below.
    Buf b(512, 0xFF);
    const BYTE s[4] = {'v', 'b', 'r', 1};
    memcpy(&b[0], s, 4);
    put32(b, 8, 7);
    for (ULONG i = 0; i < pairs; i++)
    {
      put32(b, 0x0C + 8 * i, 0x50 + i);
      put32(b, 0x10 + 8 * i, 0x90 + i);
    }
    seal(b, 4);
    (void)qrnFdskLvmBBt(b.data());
    EXPECT_EQ(count(out.text(), ": Bad sector # : "), pairs) << out.text();
    if (pairs != 0)
    {
      // Lines are numbered from 0, so number 2 is the third pair: 0x50 + 2 and 0x90 + 2.
      EXPECT_TRUE(has(out.text(), "  2: Bad sector # : 0x00000052,  Replacement sect : 0x00000092\n")) << out.text();
    }
  }

  // DLF: links in use, at most 60, the class line, and the feature
  // sequence number only when the buffer reaches past the sector.
  struct Case
  {
    ULONG       cls;
    const char *classText;
  } classes[] = {{0, "Partition "}, {1, "Aggregate "}, {2, "Volume    "}, {9, "Unknown!! "}};
  for (const auto &c : classes)
  {
    qrntest::PrintCapture out;
    // Two sectors long, because the sequence number lies at 0x200, just past the first one. The
    // CRC does not cover it.
    Buf b(1024, 0);
    memcpy(&b[0], "WANC", 4);
    put32(b, 0x0C, 200);                 // more than the 60 that fit
    // Sixty links of 8 bytes from 0x10 end at 0x1F0, just before the class field at 0x1F4.
    for (ULONG i = 0; i < 60; i++) put32(b, 0x10 + 8 * i, 1 + i);
    put32(b, 0x1F4, c.cls);
    b[0x1F8] = 1;
    put32(b, 0x200, 4242);
    seal(b, 4);
    (void)qrnFdskLvmDlf(b.data(), 1024);
    EXPECT_TRUE(has(out.text(), std::string("LVM Feature class : ") + [&] { char t[16]; snprintf(t, sizeof t, "%10u", c.cls); return std::string(t); }() +
                                " = " + c.classText + "        Top of Class: Yes\n")) << out.text();
    EXPECT_TRUE(has(out.text(), "  feature  seq-nr : 4242    ")) << out.text();
    // The count of 200 in the sector must be cut to 60, or the view would read class data and
    // beyond as links.
    EXPECT_EQ(count(out.text(), ": DriveSerial# : "), 60u);
  }
  {
    qrntest::PrintCapture out;
    Buf b(512, 0);
    memcpy(&b[0], "WANC", 4);
    seal(b, 4);
    (void)qrnFdskLvmDlf(b.data());
    // Without a size argument the view may not look past the sector, so the sequence number stays
    // blank.
    EXPECT_TRUE(has(out.text(), "  feature  seq-nr :              Aggregate-S# : 0")) << out.text();
    EXPECT_TRUE(has(out.text(), "Top of Class: No\n")) << out.text();
  }
}

namespace
{
// A signature sector for a partition at start with one feature.
Buf signature(uint32_t start, uint32_t featureId, uint32_t primary, uint32_t fakeEbr)
{
  Buf b(512, 0);
  memcpy(&b[0], "2SCJKDRB", 8);
  put32(b, 0x0C, 0x55AA);
  put32(b, 0x10, start);
  // Inclusive end: 8192 sectors from start finish at start + 8191.
  put32(b, 0x14, start + 8191);
  put32(b, 0x18, 8192);
  put32(b, 0x2C, fakeEbr);
  // Major and minor version, shown together as 1.2.
  b[0x30] = 1; b[0x32] = 2;
  memcpy(&b[0x34], "PART", 4);
  memcpy(&b[0x48], "VOL", 3);
  put32(b, 0x5C, featureId);
  put32(b, 0x60, primary);
  put32(b, 0x68, 1);
  b[0x70] = 2;
  b[0x74] = 1;
  b[0x14C] = '*';
  memcpy(&b[0x14E], "a comment", 9);
  // Last step, after the final field is set; here the CRC field is at 8.
  seal(b, 8);
  return b;
}
}

TEST_F(Lvm, SignatureShowsItsFeatureSectorsOnce)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("lvm.img");
  // Just large enough to hold sector 8000, the highest one used.
  Buf              disk(8200 * 512, 0);

  // Bad-block relocation at primary 1 of a partition at 4096: the feature
  // header lies at 4097.
  Buf bbf(512, 0);
  const BYTE sg[4] = {'b', 'm', 'r', 0};
  memcpy(&bbf[0], sg, 4);
  // A value that can be recognised in the output, proving that this sector was read from the
  // image.
  put32(bbf, 0x0C, 77);
  seal(bbf, 4);
  memcpy(&disk[4097 * 512], bbf.data(), 512);
  // A signature sector at 8000 that names itself as drive-linking data.
  Buf self = signature(4096, QRN_LVM_DRIVE_LINKING, 8000, 0);
  memcpy(&disk[8000 * 512], self.data(), 512);
  // The automatic display reads related sectors from the open store, so the image must be complete
  // before it is opened.
  qrntest::writeFile(img, std::string((const char *)disk.data(), disk.size()));
  ASSERT_EQ(qrnid::openImage(img), rc_ok);

  {
    qrntest::PrintCapture out;
    Buf b = signature(4096, QRN_LVM_BAD_BLOCK_REL, 1, 0);
    Buf before = b;
    (void)qrnFdskLvmSign(b.data());
    // For this feature the primary value counts from the partition start: 4096 + 1 = 4097 =
    // 0x1001.
    EXPECT_TRUE(has(out.text(), "Feature prim. PSN : 0x00001001   Feature-id : 101        = Bad Block Relocation\n"))
      << out.text();
    EXPECT_TRUE(has(out.text(), "    Volume letter : * (auto)\n")) << out.text();
    EXPECT_TRUE(has(out.text(), "    LVM   version : 1.2\n")) << out.text();
    EXPECT_TRUE(has(out.text(), "        status-ind : active\n")) << out.text();
    EXPECT_TRUE(has(out.text(), "Automatic display : Related Bad Block Relocation sectors ...")) << out.text();
    EXPECT_TRUE(has(out.text(), " size repl. table : 77      ")) << out.text();
    EXPECT_EQ(b, before) << "the caller's sector survives the automatic display";
    EXPECT_EQ(nav.down, 4095u);
  }
  {
    qrntest::PrintCapture out;
    Buf b = self;
    (void)qrnFdskLvmSign(b.data());
    size_t shown = count(out.text(), "Automatic display : Related Drive Linking sectors");
    // The related display must appear at least once; a second time is tolerated, as the sector
    // shown is again a signature with the same link.
    EXPECT_GE(shown, 1u);
    EXPECT_LE(shown, 2u) << "a signature naming itself must not recurse without end";
    // Here the value serves as an absolute sector number; added to the start it would be 12096,
    // beyond the image.
    EXPECT_EQ(nav.xtra, 8000u);
  }
}
