// Fixed-endian record fields and the raw-buffer readers: the byte order on
// both sides, at offsets that are not aligned, and signed fields.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/ondisk.h"

namespace
{
#pragma pack(push, 1)
// Packing to 1 puts the multi-byte fields at odd offsets, as the offsets beside them show. Without
// it the compiler could insert padding and the record would no longer match kBytes.
struct S_MIXED
{
  BYTE            tag;    // 0x00
  QRN_LE32        le32;   // 0x01
  QRN_BE16        be16;   // 0x05
  QRN_BE64        be64;   // 0x07
  QRN_LE<int16_t> sle16;  // 0x0F
  QRN_BE<int32_t> sbe32;  // 0x11
};
#pragma pack(pop)
// 1 + 4 + 2 + 8 + 2 + 4 = 21 bytes, or 0x15.
static_assert(sizeof(S_MIXED) == 0x15);

// One row per field. FE FF read low byte first is 0xFFFE, or -2; FF FF FF 85 read high byte first
// is -123.
const BYTE kBytes[sizeof(S_MIXED)] = {
  0xAA,
  0x78, 0x56, 0x34, 0x12,
  0xBE, 0xEF,
  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
  0xFE, 0xFF,
  0xFF, 0xFF, 0xFF, 0x85,
};
}

TEST(OnDisk, FieldsReadTheirOwnByteOrderAndWriteItBack)
{
  S_MIXED r;
  memcpy(&r, kBytes, sizeof(r));

  EXPECT_EQ((ULONG)r.le32, 0x12345678u);
  EXPECT_EQ((USHORT)r.be16, 0xBEEFu);
  EXPECT_EQ((ULN64)r.be64, 0x0123456789ABCDEFull);
  EXPECT_EQ((int16_t)r.sle16, -2);
  EXPECT_EQ((int32_t)r.sbe32, -123);

  S_MIXED w;
  memset(&w, 0, sizeof(w));
  // Comparing the whole record afterwards also catches a field that writes into its neighbour.
  w.tag   = 0xAA;
  w.le32  = 0x12345678u;
  w.be16  = 0xBEEF;
  w.be64  = 0x0123456789ABCDEFull;
  w.sle16 = -2;
  w.sbe32 = -123;
  EXPECT_EQ(memcmp(&w, kBytes, sizeof(w)), 0);
}

TEST(OnDisk, RawReadersTakeAnyOffset)
{
  // The same bytes are read both ways: offset 5 holds BE EF 01 23, so le32 is 0x2301EFBE and be32
  // is 0xBEEF0123. Offset 17 is the last at which four bytes still fit.
  struct { size_t at; ULONG le32; ULONG be32; USHORT le16; USHORT be16; } cases[] = {
    {1, 0x12345678u, 0x78563412u, 0x5678, 0x7856},
    {5, 0x2301EFBEu, 0xBEEF0123u, 0xEFBE, 0xBEEF},
    {17, 0x85FFFFFFu, 0xFFFFFF85u, 0xFFFF, 0xFFFF},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(qrnLe32(kBytes + c.at), c.le32) << c.at;
    EXPECT_EQ(qrnBe32(kBytes + c.at), c.be32) << c.at;
    EXPECT_EQ(qrnLe16(kBytes + c.at), c.le16) << c.at;
    EXPECT_EQ(qrnBe16(kBytes + c.at), c.be16) << c.at;
  }
  EXPECT_EQ(qrnBe64(kBytes + 7), 0x0123456789ABCDEFull);
  EXPECT_EQ(qrnLe64(kBytes + 7), 0xEFCDAB8967452301ull);
}

TEST(OnDisk, CompoundOperatorsChangeTheFieldInItsOwnOrder)
{
  S_MIXED r;
  memcpy(&r, kBytes, sizeof(r));

  // b[] is in stored order: b[1] is the second lowest byte of le32, while b[0] is the highest of
  // be16. There 0xBEEF - 0xF0 = 0xBDFF borrows from the high byte, turning BE into BD.
  r.le32 += 0x100;           // a carry into the second byte
  r.be16 -= 0x00F0;
  r.be64 |= 0x1000000000000000ull;
  // 0xFFFE & 0x7FFF clears the sign bit, so -2 becomes 0x7FFE.
  r.sle16 &= (int16_t)0x7FFF;
  EXPECT_EQ((ULONG)r.le32, 0x12345778u);
  EXPECT_EQ(r.le32.b[1], 0x57);
  EXPECT_EQ((USHORT)r.be16, 0xBDFFu);
  EXPECT_EQ(r.be16.b[0], 0xBD);
  EXPECT_EQ((ULN64)r.be64, 0x1123456789ABCDEFull);
  EXPECT_EQ((int16_t)r.sle16, 0x7FFE);
}
