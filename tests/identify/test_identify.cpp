// Sector identification against the first sectors of images that real tools
// wrote, crafted sectors for the rules no tool exercises, the mode's Ident
// handler going first, and the checksum and table-plausibility helpers.
#include "partition/identify.h"

#include "store/geometry.h"
#include "tests/identify/identutil.h"

#include <cstring>

namespace
{
using qrnid::Sector;

struct ImageCase
{
  const char *image;
  uint64_t    sector;
  BYTE        type;
};

class Identify : public ::testing::Test
{
protected:
  void SetUp() override { qrnid::resetStores(); }
};

// Checks the sector types by position and content. Values of 0x80 plus a character are types of
// their own, so 0x80 + '7' is not the same as '7'.
TEST(IdentifyImages, FirstSectorsOfRealImages)
{
  static const ImageCase cases[] =
  {
    {"fat12.img",   0,    'b'},
    {"fat16.img",   0,    'b'},
    {"fat32.img",   0,    'b'},
    {"fat32.img",   1,    0x80 + '7'},   // FSInfo
    {"fat32.img",   2,    '0'},
    {"fat32.img",   6,    'b'},          // the backup boot sector
    {"exfat.img",   0,    'b'},
    {"ntfs.img",    0,    'b'},
    {"mbr_ext.img", 0,    'r'},
    {"mbr_ext.img", 6144, 'e'},          // EBR at the start of the extended container
    {"gpt.img",     0,    'r'},          // protective MBR
    {"gpt.img",     1,    'G'},
    {"gpt.img",     2,    'H'},          // the entry array is not typed here
    {"gpt.img",     3,    '0'},          // empty entries
    {"mac.img",     0,    'A'},
    {"mac.img",     1,    'a'},
    {"swap.img",    0,    '0'},
  };

  // This test does not use the Identify fixture, so it has to reset the stores itself; a base left
  // in store 1 would turn an MBR into an EBR.
  qrnid::resetStores();
  for (const auto &c : cases)
  {
    Sector s = qrnid::readSector(qrnid::image(c.image), c.sector);
    EXPECT_EQ(qrnIdentifySector(c.sector, 0, s.data()), c.type) << c.image << " sector " << c.sector;
  }
}

// A sector with the boot signature and the given partition-table bytes.
Sector bootSigned(BYTE first)
{
  // Everything but the first byte and the signature is zero, so the partition table is empty until
  // setEntry fills it.
  Sector s{};
  s[0]   = first;
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

// Writes one of the four table entries, slot 0 to 3. Slot 3 ends at byte 509, just before the boot
// signature. The CHS fields stay zero.
void setEntry(Sector &s, int slot, BYTE status, BYTE type, uint32_t start, uint32_t count)
{
  BYTE *e = s.data() + 446 + 16 * slot;

  memset(e, 0, 16);
  e[0] = status;
  e[4] = type;
  // Copies in host byte order, which matches the on-disk format only on a little-endian machine.
  memcpy(e + 8, &start, 4);
  memcpy(e + 12, &count, 4);
}

// A jump instruction with no partition entries means a boot sector, and unlike with a filled table
// the position makes no difference.
TEST_F(Identify, JumpWithEmptyTableIsABootSectorEvenAtPsnZero)
{
  Sector s = bootSigned(0xEB);
  EXPECT_EQ(qrnIdentifySector(0, 0, s.data()), 'b');
  EXPECT_EQ(qrnIdentifySector(63, 0, s.data()), 'b');
}

// The sector is the same in both calls; only the position decides between 'r' and 'e'. The usable
// entry also outweighs the jump byte, which would otherwise give 'b'.
TEST_F(Identify, TableIsMbrAtPsnZeroAndEbrElsewhere)
{
  Sector s = bootSigned(0xEB);
  setEntry(s, 0, 0x80, 0x07, 63, 1000);
  EXPECT_EQ(qrnIdentifySector(0, 0, s.data()), 'r');
  EXPECT_EQ(qrnIdentifySector(12345, 0, s.data()), 'e');
}

// Slot 1 holds a good entry in every case, so one bad status byte in any slot is enough to reject
// the whole table. The sector then falls through to the unknown boot record type, 0x80 + 'n'.
TEST_F(Identify, StatusBitsInvalidateTheTable)
{
  struct { BYTE status; int slot; BYTE type; } cases[] =
  {
    {0x80, 0, 'e'}, {0x00, 0, 'e'}, {0x80, 3, 'e'},
    {0x02, 0, 0x80 + 'n'}, {0x08, 1, 0x80 + 'n'}, {0x10, 2, 0x80 + 'n'},
    {0x20, 3, 0x80 + 'n'}, {0x40, 0, 0x80 + 'n'},
  };
  for (const auto &c : cases)
  {
    Sector s = bootSigned(0x00);
    setEntry(s, 1, 0x00, 0x83, 2048, 4096);
    // Must come after setEntry, which clears the whole entry and would wipe the status when the
    // slot is 1.
    s[446 + 16 * c.slot] = c.status;
    EXPECT_EQ(qrnIdentifySector(100, 0, s.data()), c.type) << std::hex << (int)c.status;
  }
}

// The table is empty in all cases, so the later rules decide. The code bytes 0x33 and 0xFA give
// 'r' even at PSN 7, while a sector with no known mark is 'r' only at PSN 0.
TEST_F(Identify, BootRecordRulesInOrder)
{
  struct Case
  {
    const char *name;
    BYTE        first;
    int         textAt;
    const char *text;
    uint64_t    psn;
    BYTE        type;
  } cases[] =
  {
    {"mbr code 0x33",          0x33, -1,  nullptr,    7, 'r'},
    {"mbr code 0xFA",          0xFA, -1,  nullptr,    7, 'r'},
    {"grub at psn 0",          0x00, 300, "GRUB",     0, 'r'},
    {"lilo in a partition",    0x00, 300, "LILO",     9, 'b'},
    {"jfs type field",         0x00, 54,  "JFS     ", 9, 'b'},
    {"hpfs type field",        0x00, 54,  "HPFS    ", 9, 'b'},
    {"fat type field",         0x00, 54,  "FAT     ", 9, 'b'},
    {"unknown at psn 0",       0x00, -1,  nullptr,    0, 'r'},
    {"unknown elsewhere",      0x00, -1,  nullptr,    9, 0x80 + 'n'},
  };
  for (const auto &c : cases)
  {
    Sector s = bootSigned(c.first);
    // textAt is -1 in the cases without a text and must not be used as an offset.
    if (c.text != nullptr)
    {
      memcpy(s.data() + c.textAt, c.text, strlen(c.text));
    }
    EXPECT_EQ(qrnIdentifySector(c.psn, 0, s.data()), c.type) << c.name;
  }
}

// All four code bytes have to match; changing just the last from 0x46 to 0x47 makes the sector an
// unknown boot record.
TEST_F(Identify, Fat32ThirdBootSectorNeedsItsCodeBytes)
{
  Sector s = bootSigned(0x00);
  s[1] = 0x66; s[2] = 0x0F; s[3] = 0xB6; s[4] = 0x46;
  EXPECT_EQ(qrnIdentifySector(2, 0, s.data()), 0x80 + '9');
  s[4] = 0x47;
  EXPECT_EQ(qrnIdentifySector(2, 0, s.data()), 0x80 + 'n');
}

TEST_F(Identify, SignaturesWithoutBootSignature)
{
  struct Case
  {
    const char *name;
    // A vector and not a string, because some signatures contain a zero byte that would end a C
    // string early.
    std::vector<BYTE> head;
    BYTE        type;
  } cases[] =
  {
    {"lvm dlat",         {0x02, 'R', 'M', 'B', 'P', 'M', 'F', 'D'}, 'l'},
    {"lvm signature",    {'2', 'S', 'C', 'J', 'K', 'D', 'R', 'B'}, 'L'},
    {"lvm removed",      {'B', 'B', 'R', 'e', 'm', 'o', 'v', 'e'}, 'V'},
    {"drive-link feat",  {'W', 'A', 'N', 'C'}, 'p'},
    {"drive-link table", {'R', 'V', 'M', 'M'}, 'P'},
    {"bad-block feat",   {0x62, 0x6D, 0x72, 0x00}, 'q'},
    {"bad-block table",  {0x76, 0x62, 0x72, 0x01}, 'Q'},
    {"imz 16",           {'T', 'p', 'a', 'c', 'k', '#'}, 0x80 + 'T'},
    {"imz 32",           {'T', 'p', 'k', '3', '2', '#'}, 0x80 + 'U'},
    {"not quite luks",   {'L', 'U', 'K', 'S', 0xBA, 0xBF}, 'H'},
  };
  for (const auto &c : cases)
  {
    // The filler 0x11 gives neither an empty sector nor a boot signature, so the head bytes alone
    // select the type. A head that no rule knows ends as 'H'.
    Sector s = qrnid::filled(0x11);
    memcpy(s.data(), c.head.data(), c.head.size());
    EXPECT_EQ(qrnIdentifySector(5, 0, s.data()), c.type) << c.name;
  }
}

// A LUKS1 header as cryptsetup writes it: magic, version, cipher and mode
// names, hash name, payload offset, key bytes.
TEST_F(Identify, LuksHeader)
{
  Sector s{};
  const BYTE magic[6] = {'L', 'U', 'K', 'S', 0xBA, 0xBE};

  memcpy(s.data(), magic, 6);
  // LUKS numbers are big-endian, so this is the low byte of the 16-bit version at 6.
  s[7] = 1;
  strcpy((char *)s.data() + 8, "aes");
  strcpy((char *)s.data() + 40, "xts-plain64");
  strcpy((char *)s.data() + 72, "sha256");
  s[106] = 0x10;                                   // payload offset 4096 (big-endian)
  s[111] = 64;                                     // key bytes
  EXPECT_EQ(qrnIdentifySector(0, 0, s.data()), 'C');
}

// The 'C' 'S' signature alone is not enough: the sizes must make sense too, or the sector is plain
// data.
TEST_F(Identify, CoreStorageHeaderChecksItsSizes)
{
  Sector s{};
  s[0] = 0x12;                                     // checksum, not zero
  memset(s.data() + 4, 0xFF, 4);
  s[88] = 'C'; s[89] = 'S';
  // Sizes are little-endian: 0x10 in the second byte of the field at 48 is 0x1000, and 0x02 at 97
  // makes the field at 96 equal to 0x200.
  s[49] = 0x10;                                    // block size 4096
  s[97] = 0x02;                                    // 512
  EXPECT_EQ(qrnIdentifySector(0, 0, s.data()), 'v');
  s[48] = 1;                                       // 4097: not a multiple of 512
  EXPECT_EQ(qrnIdentifySector(0, 0, s.data()), 'H');
}

// A fill type needs all 512 bytes to be equal; a single different byte, at 300 or at 17, turns the
// sector into 'H'.
TEST_F(Identify, FilledSectors)
{
  EXPECT_EQ(qrnIdentifySector(0, 0, qrnid::filled(0x00).data()), '0');
  EXPECT_EQ(qrnIdentifySector(0, 0, qrnid::filled(0xFE).data()), '5');
  EXPECT_EQ(qrnIdentifySector(0, 0, qrnid::filled(0xF6).data()), '6');

  Sector almost{};
  almost[300] = 1;
  EXPECT_EQ(qrnIdentifySector(0, 0, almost.data()), 'H');
  Sector fe = qrnid::filled(0xFE);
  fe[17] = 0xFF;
  EXPECT_EQ(qrnIdentifySector(0, 0, fe.data()), 'H');
}

// The sector number passed in is relative to the store. LSN 0 with base 2048 is PSN 2048, so the
// table counts as an EBR although the LSN is 0.
TEST_F(Identify, PsnFollowsTheStoreBase)
{
  Sector s = bootSigned(0xEB);
  setEntry(s, 0, 0x00, 0x83, 63, 1000);
  sti[1].BasePsn = 2048;                           // LSN 0 of a partition
  EXPECT_EQ(qrnIdentifySector(0, 0, s.data()), 'e');
  sti[1].BasePsn = 0;
  EXPECT_EQ(qrnIdentifySector(0, 0, s.data()), 'r');
}

// The current mode's handler, with what it returned and left in the type.
ULONG identRc;
BYTE  identType;
ULN64 identSeenInfo;
// Stands in for a mode's identification handler. It records the info it was given, and the test
// sets its answer through identRc and identType.
ULONG fakeIdent(ULN64, ULN64 info, char *type, void *)
{
  identSeenInfo = info;
  *type = (char)identType;
  return identRc;
}

TEST_F(Identify, ModeHandlerGoesFirst)
{
  // The generic rules call this sector 0x80 + '7', so a result of 'D' can come only from the
  // handler.
  Sector fsinfo = qrnid::readSector(qrnid::image("fat32.img"), 1);

  qrna->FsIdent = fakeIdent;
  identRc = 0;   identType = 'D';
  EXPECT_EQ(qrnIdentifySector(1, 0x8003, fsinfo.data()), 'D');
  EXPECT_EQ(identSeenInfo, 0x8003u);
  // identType is still 'D' here, so this also shows that a matching generic rule overrides the
  // type a declining handler left behind.
  identRc = rc_pending;                            // declined: the generic rules decide
  EXPECT_EQ(qrnIdentifySector(1, 0, fsinfo.data()), 0x80 + '7');
  identType = 'Z';                                 // declined, type changed: kept when no rule matches
  // Data that no generic rule matches would be 'H' without the handler's change.
  Sector data = qrnid::filled(0x11);
  EXPECT_EQ(qrnIdentifySector(1, 0, data.data()), 'Z');
  // The variable is shared with later tests, which would otherwise still get the fake handler.
  qrna->FsIdent = nullptr;
}

TEST_F(Identify, ContentsAreNotChanged)
{
  const char *images[] = {"fat16.img", "fat32.img", "mbr_ext.img", "gpt.img"};
  for (const char *name : images)
  {
    Sector s    = qrnid::readSector(qrnid::image(name), 0);
    // Both functions get a writable buffer, so only a comparison with a copy shows that any byte
    // they mask is put back.
    Sector copy = s;
    (void)qrnIdentifySector(0, 0, s.data());
    (void)qrnCheckSum(s.data());
    EXPECT_EQ(s, copy) << name;
  }
}

// The FAT dirty byte changes on every mount, so the checksum treats it as 0: byte 37 for FAT12 and
// FAT16, byte 65 for FAT32. Even 0xFF must give the same sum, so the whole byte is ignored and not
// just single bits.
TEST(CheckSum, DirtyBytesAreMasked)
{
  struct Case
  {
    const char *image;
    int         dirtyByte;
  } cases[] = {{"fat12.img", 37}, {"fat16.img", 37}, {"fat32.img", 65}};

  for (const auto &c : cases)
  {
    Sector s = qrnid::readSector(qrnid::image(c.image), 0);
    Sector masked = s;
    masked[c.dirtyByte] = 0;
    ULONG clean = qrnid::referenceChecksum(masked);
    for (BYTE v : {0x00, 0x01, 0x03, 0xFF})
    {
      s[c.dirtyByte] = v;
      EXPECT_EQ(qrnCheckSum(s.data()), clean) << c.image << " byte " << c.dirtyByte << "=" << (int)v;
    }
  }
}

TEST(CheckSum, OtherSectorsAreSummedAsTheyAre)
{
  Sector ntfs = qrnid::readSector(qrnid::image("ntfs.img"), 0);
  EXPECT_EQ(qrnCheckSum(ntfs.data()), qrnid::referenceChecksum(ntfs));
  EXPECT_EQ(qrnCheckSum(qrnid::filled(0xF6).data()), 0xFFFFFFF0u);
  EXPECT_EQ(qrnCheckSum(qrnid::filled(0xFE).data()), 0xFFFFFFC0u);

  // "FAT" at 54 and "FAT32" at 82 together: nothing is masked.
  Sector both{};
  memcpy(both.data() + 54, "FAT", 3);
  memcpy(both.data() + 82, "fat32", 5);
  // Both candidate bytes are nonzero, so masking either one would change the sum.
  both[37] = 9;
  both[65] = 7;
  EXPECT_EQ(qrnCheckSum(both.data()), qrnid::referenceChecksum(both));
}

// In a spare block the dirty bit in byte 8 and the four bytes at 44 vary while the volume is in
// use, and neither may affect the sum.
TEST(CheckSum, HpfsSpareBlockVolatileFields)
{
  const BYTE sig[8] = {0x49, 0x18, 0x91, 0xF9, 0xC5, 0x29, 0x52, 0xFA};
  Sector s = qrnid::filled(0x20);
  memcpy(s.data(), sig, 8);
  s[8] = 0x20;
  memset(s.data() + 44, 0, 4);
  // Taken while the dirty bit and the counter are zero, so it is the sum that must still come out
  // after both are set.
  ULONG clean = qrnid::referenceChecksum(s);

  s[8] |= 0x01;                                    // dirty bit
  s[44] = 0x34; s[47] = 0x12;                      // the counter at 44
  Sector before = s;
  EXPECT_EQ(qrnCheckSum(s.data()), clean);
  // The masking may not remain in the caller's buffer.
  EXPECT_EQ(s, before);
}

// A table counts as plausible when it has an entry with nonzero type, start and count and no bad
// status bits. Each failing case breaks just one of these conditions.
TEST(XbrTable, Plausibility)
{
  struct Case
  {
    const char *name;
    BYTE        status;
    BYTE        type;
    uint32_t    start;
    uint32_t    count;
    BOOL        valid;
  } cases[] =
  {
    {"one ntfs entry",  0x00, 0x07, 63, 1000, TRUE},
    {"active entry",    0x80, 0x07, 63, 1000, TRUE},
    {"count zero",      0x00, 0x07, 63, 0,    FALSE},
    {"start zero",      0x00, 0x07, 0,  1000, FALSE},
    {"type zero",       0x00, 0x00, 63, 1000, FALSE},
    {"status bit 0x40", 0x40, 0x07, 63, 1000, FALSE},
  };
  Sector empty = bootSigned(0);
  EXPECT_FALSE(qrnValidXbrTableEntries(empty.data())) << "all-zero table";
  for (const auto &c : cases)
  {
    Sector s = bootSigned(0);
    // The entry goes to slot 2 with the slots before it empty, so the check may not stop at the
    // first unused entry.
    setEntry(s, 2, c.status, c.type, c.start, c.count);
    EXPECT_EQ(qrnValidXbrTableEntries(s.data()), c.valid) << c.name;
  }
  // Tables written by a real tool, an MBR and an EBR, must pass as well as the crafted ones.
  Sector real = qrnid::readSector(qrnid::image("mbr_ext.img"), 0);
  EXPECT_TRUE(qrnValidXbrTableEntries(real.data()));
  Sector ebr = qrnid::readSector(qrnid::image("mbr_ext.img"), 6144);
  EXPECT_TRUE(qrnValidXbrTableEntries(ebr.data()));
}
}
