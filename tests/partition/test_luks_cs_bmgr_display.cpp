// LUKS and CoreStorage headers built byte by byte, and the Boot Manager
// index lookup against partition records set up in the test.
#include "partition/luks_cs_bmgr_display.h"

#include "store/readdisplay.h"
#include "tests/identify/identutil.h"

#include <cstring>
#include <vector>

namespace
{
bool has(const std::string &t, const std::string &w) { return t.find(w) != std::string::npos; }

// LUKS stores its numbers big-endian: 4096 becomes 00 00 10 00.
void be32(BYTE *p, uint32_t v)
{
  p[0] = (BYTE)(v >> 24); p[1] = (BYTE)(v >> 16); p[2] = (BYTE)(v >> 8); p[3] = (BYTE)v;
}

// Builds a version 1 header. With allEnabled false, key slot 1 is the one active slot, which shows
// that slots are judged one by one.
qrnid::Sector luks(bool allEnabled)
{
  qrnid::Sector s{};
  const BYTE magic[6] = {'L', 'U', 'K', 'S', 0xBA, 0xBE};
  memcpy(&s[0], magic, 6);
  // Low byte of a big-endian 16-bit version at offset 6.
  s[7] = 1;
  memcpy(&s[8], "aes", 3);
  memcpy(&s[40], "xts-plain64", 11);
  memcpy(&s[72], "sha256", 6);
  be32(&s[104], 4096);
  // Counted in bytes; the display must turn 64 into 512 bits.
  be32(&s[108], 64);
  memcpy(&s[168], "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", 36);
  // Slots are 48 bytes from offset 208, so slot 5 ends at 496 and slot 6 would run past byte 512.
  // Six is therefore the number that fits in one sector.
  for (int n = 0; n < 6; n++)
  {
    // The two state values the LUKS format defines for an enabled and a disabled slot.
    be32(&s[208 + 48 * n], (allEnabled || n == 1) ? 0x00AC71F3 : 0x0000DEAD);
  }
  return s;
}
}

TEST(LuksHeader, FieldsSlotsAndPayload)
{
  qrnid::resetStores();
  for (bool all : {true, false})
  {
    qrntest::PrintCapture out;
    qrnid::Sector         s = luks(all);
    // Emptied in each pass, so the target checked at the end comes from this call.
    nav = {};
    EXPECT_EQ(qrnFdskLuksHdr(s.data()), rc_ok);
    const std::string &t = out.text();
    EXPECT_TRUE(has(t, "Header    version : 1\n")) << t;
    // The blanks before the line end belong to the expected text, as names are padded to a fixed
    // width.
    EXPECT_TRUE(has(t, "Cipher       Mode : xts-plain64                     \n")) << t;
    EXPECT_TRUE(has(t, "Crypto key length : 512 bits\n")) << t;
    EXPECT_TRUE(has(t, "Crypto area  UUID : 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0    \n")) << t;
    EXPECT_TRUE(has(t, "Crypto key slot 1 : ENABLED\n")) << t;
    EXPECT_TRUE(has(t, all ? "Crypto key slot 5 : ENABLED\n" : "Crypto key slot 5 : -\n")) << t;
    EXPECT_TRUE(has(t, all ? "Crypto key slot 0 : ENABLED\n" : "Crypto key slot 0 : -\n")) << t;
    // Slots that do not fit in the sector must be shown as unknown, not as disabled.
    EXPECT_TRUE(has(t, "Crypto key slot 6 : ?\nCrypto key slot 7 : ?\n")) << t;
    EXPECT_TRUE(has(t, "Payload    Offset : 0x00001000 = ")) << t;
    EXPECT_TRUE(has(t, " from start\n")) << t;
    // The payload offset, 0x1000 sectors, becomes the target for moving down.
    EXPECT_EQ(nav.down, 4096u);
  }
}

// A version 2 header has a salt where version 1 keeps its key length and
// payload offset: neither may be shown or followed.
TEST(LuksHeader, Version2ShowsItsOwnFields)
{
  qrnid::resetStores();
  qrntest::PrintCapture out;
  qrnid::Sector         s{};
  const BYTE            magic[6] = {'L', 'U', 'K', 'S', 0xBA, 0xBE};

  memcpy(&s[0], magic, 6);
  s[7]  = 2;
  // Byte 14 of the big-endian 64-bit size at offset 8: 0x4000 = 16384.
  s[14] = 0x40;                                   // header size 16384
  memcpy(&s[24], "LUKSLBL", 7);
  memcpy(&s[72], "sha256", 6);
  for (int i = 104; i < 168; i++)
  {
    // Gives the old payload field at 104 the bytes F9 FA FB FC, so reading it in the version 1 way
    // would show up as a large, wrong offset.
    s[i] = (BYTE)(0x91 + i);                      // salt
  }
  memcpy(&s[168], "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", 36);
  nav = {};
  // A marker that has to survive the call, proving that no payload target was set.
  nav.down = 7;
  EXPECT_EQ(qrnFdskLuksHdr(s.data()), rc_ok);
  const std::string &t = out.text();
  EXPECT_TRUE(has(t, "Header    version : 2\n")) << t;
  EXPECT_TRUE(has(t, "Header area  size : 16384 bytes\n")) << t;
  EXPECT_TRUE(has(t, "Header      label : LUKSLBL\n")) << t;
  EXPECT_TRUE(has(t, "Header   checksum : sha256\n")) << t;
  EXPECT_TRUE(has(t, "Crypto area  UUID : 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0    \n")) << t;
  EXPECT_FALSE(has(t, "Crypto key length")) << t;
  EXPECT_FALSE(has(t, "Payload    Offset")) << t;
  EXPECT_EQ(nav.down, 7u);
}

// Unlike LUKS, the numbers in this header are little-endian, as the byte pairs below show.
TEST(CoreStorageHeader, FieldsAndUuidsInStoredOrder)
{
  qrntest::PrintCapture out;
  qrnid::Sector         s{};

  s[0x08] = 1;
  s[0x30] = 0x00; s[0x31] = 0x02;                 // 512
  s[0x60] = 0x00; s[0x61] = 0x10;                 // 4096
  s[0x64] = 0x00; s[0x65] = 0x20;                 // 8192
  s[0x68] = 0x00; s[0x69] = 0x00; s[0x6A] = 0x10; // 0x100000
  // Key length in bytes; 16 * 8 gives the 128 bits expected below.
  s[0xA8] = 16;
  s[0xAC] = 2;
  for (int i = 0; i < 16; i++)
  {
    // Counting bytes make the order visible: the UUID must print as 00010203, whereas a GPT-style
    // conversion would give 03020100. The neighbouring fields get other patterns, so text taken
    // from a wrong offset fails.
    s[0xB0 + i]  = (BYTE)i;
    s[0x130 + i] = (BYTE)(0xF0 + i);
    s[0x140 + i] = (BYTE)(0x10 * i);
  }
  EXPECT_EQ(qrnFdskCoreStg(s.data()), rc_ok);
  const std::string &t = out.text();
  // Three lines in one string, which also checks that they follow each other directly.
  EXPECT_TRUE(has(t, "Header    version : 1\nSectorsize, bytes : 512\nBlocksize,  bytes : 4096\n")) << t;
  EXPECT_TRUE(has(t, "Meta label Offset : 0x00100000\n")) << t;
  EXPECT_TRUE(has(t, "MetadataBlocksize : 0x0000002000 = ")) << t;
  EXPECT_TRUE(has(t, " =         8.192 bytes\n")) << t;
  EXPECT_TRUE(has(t, "Crypto key length : 128 bits\nCryptoAlg version : 2\n")) << t;
  EXPECT_TRUE(has(t, "Aes-Xts-Key1 UUID : {00010203-0405-0607-0809-0a0b0c0d0e0f}\n")) << t;
  EXPECT_TRUE(has(t, "PhysicalVolume ID : {f0f1f2f3-f4f5-f6f7-f8f9-fafbfcfdfeff}\n")) << t;
}

namespace
{
// Model records of disk 1: primaries at the given begin head/CHS words.
class BmIndex : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The lookup works on the global partition array, so the real one is saved and replaced by the
    // test's records.
    savedInfo_ = qrnPartInfo;
    savedNr_   = qrnNrPart;
    // Sized once for four records. The global pointer refers into this vector, so it must not grow
    // later, and primary() can be called four times at most.
    parts_.assign(4, QRNPARTINFO{});
    qrnPartInfo = parts_.data();
    qrnNrPart   = 0;
    // Room for 23 disks with four 16-byte entries each; disk n uses entries (n - 1) * 4 up to 3
    // further.
    data_.assign(23 * 4 * 16, 0);
  }
  void TearDown() override
  {
    // Without this the globals would keep pointing into a vector that dies with the fixture.
    qrnPartInfo = savedInfo_;
    qrnNrPart   = savedNr_;
  }
  void primary(USHORT disk, BYTE head, USHORT secCyl)
  {
    QRNPARTINFO &p = parts_[qrnNrPart++];
    // Read after the increment above, so ids start at 1 while the array index starts at 0.
    p.id = qrnNrPart;
    p.disknr = disk;
    p.primary = 1;
    p.partent.FirstHead = head;
    p.partent.FirstSecCyl = secCyl;
  }
  // Follows the layout of an MBR entry: begin head at byte 1, then the sector and cylinder word
  // with its low byte first.
  void bmEntry(ULONG index, BYTE head, USHORT secCyl)
  {
    data_[index * 16 + 1] = head;
    data_[index * 16 + 2] = (BYTE)secCyl;
    data_[index * 16 + 3] = (BYTE)(secCyl >> 8);
  }
  S_PARTENTRY tableEntry(BYTE head, USHORT secCyl)
  {
    S_PARTENTRY e{};
    e.FirstHead = head;
    e.FirstSecCyl = secCyl;
    return e;
  }
  std::vector<QRNPARTINFO> parts_;
  std::vector<BYTE>        data_;
  QRNPARTINFO             *savedInfo_ = nullptr;
  USHORT                   savedNr_ = 0;
};
}

TEST_F(BmIndex, ExactMatchFreeEntryOrNone)
{
  ULONG index = 0;

  // Disk 2 uses entries 4..7; entry 6 is the partition's own.
  bmEntry(4, 1, 0x0001);
  bmEntry(6, 0, 0x4101);
  primary(2, 1, 0x0001);
  S_PARTENTRY mine = tableEntry(0, 0x4101);
  // Entry 5 is free and comes earlier, but an exact match on 6 has to win over it.
  EXPECT_TRUE(qrnFdskGetBmiIndex(2, &mine, data_.data(), &index));
  EXPECT_EQ(index, 6u);

  // No exact match: the first entry no primary of the disk claims (4 is
  // claimed by the primary at head 1, word 1).
  S_PARTENTRY other = tableEntry(7, 0x0203);
  EXPECT_TRUE(qrnFdskGetBmiIndex(2, &other, data_.data(), &index));
  EXPECT_EQ(index, 5u);

  // A primary on another disk claims nothing here.
  primary(1, 0, 0x0000);
  // The new record's head 0 and word 0 equal the still empty entry 5, so a lookup that ignored the
  // disk number would move on to 6.
  EXPECT_TRUE(qrnFdskGetBmiIndex(2, &other, data_.data(), &index));
  EXPECT_EQ(index, 5u);

  // All four claimed.
  bmEntry(5, 2, 0x0002);
  bmEntry(7, 3, 0x0003);
  primary(2, 2, 0x0002);
  primary(2, 3, 0x0003);
  qrnNrPart = 4;
  // Turns the record of disk 1 into a fourth primary of disk 2, and the next lines give it the
  // start of entry 6. Entries 4 to 7 are then claimed.
  parts_[1] = parts_[0];
  parts_[1].partent.FirstHead = 0;
  parts_[1].partent.FirstSecCyl = 0x4101;
  EXPECT_FALSE(qrnFdskGetBmiIndex(2, &other, data_.data(), &index));
  EXPECT_EQ(index, 0xFFFFFFFFu);

  // 0 and 24 lie just outside the 23 disks. The data pointer is null here, so the range has to be
  // checked before the table is read, and the index must still be set to the none value.
  for (USHORT disk : {0, 24})
  {
    index = 0;
    EXPECT_FALSE(qrnFdskGetBmiIndex(disk, &mine, nullptr, &index)) << disk;
    EXPECT_EQ(index, 0xFFFFFFFFu) << disk;
  }
}
