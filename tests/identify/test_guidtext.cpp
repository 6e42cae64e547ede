// GUID texts against what sgdisk and mke2fs wrote, the text check and
// parser, and the FAT attribute letters.
#include "store/guidtext.h"

#include "tests/identify/identutil.h"

#include <cctype>
#include <cstring>
#include <fstream>

namespace
{
// sgdisk prints GUIDs in upper case and the program in lower case. The cast is needed because
// toupper is undefined for negative char values.
std::string upper(std::string s)
{
  for (char &c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// With swapping, the first three groups are stored little-endian and the last eight bytes in text
// order: a0b1c2d3 becomes d3 c2 b1 a0, e4f5 becomes f5 e4, and c8d9 stays c8 d9.
TEST(GuidText, SwapRoundTrip)
{
  static const BYTE expect[16] = {0xd3, 0xc2, 0xb1, 0xa0, 0xf5, 0xe4, 0xb7, 0xa6,
                                  0xc8, 0xd9, 0xea, 0xeb, 0xec, 0xed, 0xee, 0xef};
  BYTE uuid[16] = {};

  ASSERT_EQ(qrnUidStringToBinary("{a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeeef}", uuid, TRUE), rc_ok);
  EXPECT_EQ(memcmp(uuid, expect, 16), 0);
  EXPECT_STREQ(qrnFsUuidValueString(uuid), "{a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeeef}");
  EXPECT_STREQ(qrnFsUuidValueNoSwap(uuid), "{d3c2b1a0-f5e4-b7a6-c8d9-eaebecedeeef}");

  BYTE back[16] = {};
  // This text spells the stored bytes in order, so reading it without swapping must give the same
  // 16 bytes.
  ASSERT_EQ(qrnUidStringToBinary("{D3C2B1A0-F5E4-B7A6-C8D9-EAEBECEDEEEF}", back, FALSE), rc_ok);
  EXPECT_EQ(memcmp(back, expect, 16), 0);                       // upper case read
  EXPECT_STREQ(qrnFsUuidValueNoSwap(back), "{d3c2b1a0-f5e4-b7a6-c8d9-eaebecedeeef}");

  // The GUID is appended to what the buffer holds, so the buffer needs room for the prefix, 38
  // characters and the final zero.
  char text[64] = "GUID ";
  EXPECT_STREQ(qrntrFsUuidValue(text, uuid, TRUE), "GUID {a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeeef}");
}

TEST(GuidText, Validity)
{
  struct { const char *text; BOOL valid; } cases[] =
  {
    {"{a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeeef}", TRUE},
    {"{A0B1C2D3-E4F5-A6B7-C8D9-EAEBECEDEEEF}", TRUE},
    {"{a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeeef} and more", TRUE},
    {"{a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeee}", FALSE},        // 37 characters
    {"{a0b1c2d3-e4f5 a6b7-c8d9-eaebecedeeef}", FALSE},       // blank for a dash
    {"(a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeeef)", FALSE},
    {"{a0b1c2d3-e4f5-a6b7-c8d9-eaebecedeeeg}", FALSE},
    {"", FALSE},
  };
  for (const auto &c : cases)
  {
    BYTE uuid[16];
    // The fill value shows any partial write. The text ending in "eeeg" has 15 good bytes before
    // the bad digit, and none of them may reach the result.
    memset(uuid, 0x5A, sizeof(uuid));
    EXPECT_EQ(qrnUidStringIsValid(c.text), c.valid) << c.text;
    EXPECT_EQ(qrnUidStringToBinary(c.text, uuid, TRUE), c.valid ? rc_ok : rc_value_error) << c.text;
    if (!c.valid)
    {
      for (BYTE b : uuid) EXPECT_EQ(b, 0x5A) << "result touched for " << c.text;
    }
  }
}

// The unique GUID of GPT entry 1 (bytes 16..31 of the entry at LBA 2) as
// "sgdisk -i 1" prints it.
TEST(GuidText, GptEntryMatchesSgdisk)
{
  std::ifstream info(qrnid::image("gpt_info.txt"));
  std::string   line, sgdisk;
  while (std::getline(info, line))
  {
    if (line.rfind("Partition unique GUID: ", 0) == 0)
    {
      sgdisk = line.substr(strlen("Partition unique GUID: "));
    }
  }
  // Also catches a missing file or line, which would leave sgdisk empty.
  ASSERT_EQ(sgdisk.size(), 36u);
  qrnid::Sector entry = qrnid::readSector(qrnid::image("gpt.img"), 2);
  // The first 16 bytes of an entry are the partition type GUID, so the unique one starts at 16.
  // GPT stores both in the swapped form.
  EXPECT_EQ(upper(qrnFsUuidValueString(entry.data() + 16)), "{" + sgdisk + "}");

  BYTE parsed[16];
  ASSERT_EQ(qrnUidStringToBinary(("{" + sgdisk + "}").c_str(), parsed, TRUE), rc_ok);
  EXPECT_EQ(memcmp(parsed, entry.data() + 16, 16), 0);
}

// The UUID that mke2fs -U stored at byte 104 of the superblock (byte 1024).
TEST(GuidText, ExtUuidIsStoredInTextOrder)
{
  // Sector 2 begins at byte 1024, so offset 104 in this buffer is offset 104 in the superblock.
  qrnid::Sector sb = qrnid::readSector(qrnid::image("ext2.img"), 2);
  EXPECT_STREQ(qrnFsUuidValueNoSwap(sb.data() + 104), "{01234567-89ab-cdef-0123-456789abcdef}");
}

// Each letter has a fixed column, in the order L A S H R D, for the bits 0x08, 0x20, 0x04, 0x02,
// 0x01 and 0x10. Only 0x08 alone is written out as " Label"; 0x28 gives "LA    ".
TEST(FatAttrib, Letters)
{
  struct { BYTE attrib; const char *text; } cases[] =
  {
    {0x08, " Label"}, {0x18, "L    D"}, {0x21, " A  R "}, {0x3F, "LASHRD"},
    {0x00, "      "}, {0x02, "   H  "}, {0x04, "  S   "}, {0x28, "LA    "},
  };
  for (const auto &c : cases)
  {
    // The leading character shows that the letters are appended and the existing text is kept.
    char text[16] = ">";
    EXPECT_STREQ(qrntrFatAttrib(text, c.attrib), (std::string(">") + c.text).c_str()) << (int)c.attrib;
  }
}
}
