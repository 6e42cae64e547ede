// Fixups, runlists and the shared texts, on records built in memory.
#include "tests/fs/ntfs/ntimage.h"

#include "lib/filetime.h"

#include <cstring>

namespace
{
// A record of n 512-byte units whose fixup table holds the sequence
// number seq and whose units end in it, as on disk.
std::vector<BYTE> onDiskRecord(ULONG units, USHORT count, USHORT seq)
{
  std::vector<BYTE> r(units * 512, 0);

  memcpy(r.data(), "FILE", 4);
  // The fixup table starts at 0x30: the sequence word first, then one saved word per unit from
  // 0x32 on.
  r[4] = 0x30;
  r[6] = (BYTE)count;
  r[0x30] = (BYTE)seq;
  r[0x31] = (BYTE)(seq >> 8);
  // The count includes the sequence word, so a count of 3 covers two units. The bound on units
  // lets a case claim a count of 4 on a two-unit buffer without writing past its end.
  for (ULONG i = 0; i + 1 < count && i < units; i++)
  {
    r[0x32 + 2 * i]     = (BYTE)(0xA0 + i);   // the real last words
    r[0x33 + 2 * i]     = 0x55;
    r[512 * i + 510]    = (BYTE)seq;
    r[512 * i + 511]    = (BYTE)(seq >> 8);
  }
  return r;
}

TEST(NtfsFixups, ApplyChecksHeaderAndUnits)
{
  struct Case
  {
    const char *name;
    ULONG       units;
    // The count goes into the record's header, while sectors is what the caller passes; a count of
    // 4 needs three units, so with 2 sectors the call must answer 207.
    USHORT      count;
    ULONG       sectors;
    int         damageUnit;      // -1 none
    ULONG       rc;
  } cases[] = {
    {"two_units_checked", 2, 3, 2, -1, 0},
    {"count_past_buffer", 2, 4, 2, -1, 207},
    {"second_unit_damaged", 2, 3, 2, 1, 2},
    {"no_sectors", 2, 3, 0, -1, 207},
    {"count_one_nothing_to_do", 2, 1, 2, -1, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> r = onDiskRecord(c.units, c.count, 0x1234);

    if (c.damageUnit >= 0)
    {
      // Unit 1 ends at byte 1022, whose 0x34 becomes 0xCB and no longer matches the low byte of
      // sequence 0x1234.
      r[512 * c.damageUnit + 510] ^= 0xFF;
    }
    EXPECT_EQ(qrnNtfsFixupStructure(r.data(), c.sectors), c.rc);
    if (c.rc == 0 && c.count == 3)
    {
      // The saved words differ per unit, so a mix-up of table slots would show here.
      EXPECT_EQ(r[510], 0xA0);
      EXPECT_EQ(r[1022], 0xA1);
    }
    if (c.rc == 2)
    {
      EXPECT_EQ(r[510], 0xA0) << "the unit before the failing one stays restored";
    }
  }
  std::vector<BYTE> zero(1024, 0);
  EXPECT_EQ(qrnNtfsFixupStructure(zero.data(), 2), 207u);
}

TEST(NtfsFixups, UndoIncrementsAndWrapsTheSequence)
{
  // Sequence 0xFFFF plus one leaves 0 in sixteen bits; the table's first word and both unit ends
  // must carry it, with the real words still kept in the table.
  std::vector<BYTE> r = onDiskRecord(2, 3, 0xFFFF);

  ASSERT_EQ(qrnNtfsFixupStructure(r.data(), 2), 0u);
  ASSERT_EQ(qrnNtfsUnfixStructure(r.data()), 0u);
  EXPECT_EQ(qrnLe16(r.data() + 0x30), 0);
  EXPECT_EQ(qrnLe16(r.data() + 510), 0);
  EXPECT_EQ(qrnLe16(r.data() + 1022), 0);
  EXPECT_EQ(r[0x32], 0xA0);
  EXPECT_EQ(qrnNtfsFixupStructure(r.data(), 2), 0u) << "a written record reads back";
  // Only a table offset other than the 0x30 set by the builder makes the undo refuse.
  r[4] = 0x20;
  EXPECT_EQ(qrnNtfsUnfixStructure(r.data()), 207u);
}

TEST(NtfsRunlist, DecodeAndEncodeVectors)
{
  // With one sector per cluster, the cluster numbers in the vectors equal the sector numbers
  // expected in the chunks.
  ntfs->ClustSize = 1;
  struct Case
  {
    const char       *name;
    std::vector<BYTE> bytes;
    // The low nibble of a run's first byte is the size of its length field, the high nibble that
    // of its offset, which is signed and relative to the previous run. So 0x11 0x08 0xF0 after a
    // run at 256 is 8 clusters at 256 - 16 = 240. A high nibble of 0 means a sparse run, shown as
    // -1.
    std::vector<ntimg::Run> runs;
    bool              encodes;     // the bytes are also what encoding gives
  } cases[] = {
    {"one_run", {0x21, 0x10, 0x00, 0x01, 0x00}, {{256, 16}}, false},
    {"negative_offset", {0x21, 0x10, 0x00, 0x01, 0x11, 0x08, 0xF0, 0x00}, {{256, 16}, {240, 8}}, true},
    {"sparse_run", {0x01, 0x20, 0x00}, {{-1, 32}}, false},
    {"two_byte_fields", {0x22, 0x80, 0x00, 0xC8, 0x00, 0x00}, {{200, 128}}, true},
    {"zero_offset_eight_bytes", {0x81, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}, {{0, 2}}, true},
    {"one_byte_zero_offset", {0x11, 0x02, 0x00, 0x00}, {{0, 2}}, false},
    {"sixty_four_bit", {0x58, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00},
     {{0x200000000LL, 0x200000001ULL}}, false},
    {"cut_by_budget", {0x33, 0x10, 0x00}, {}, false},
    {"nibble_too_large", {0x19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x00}, {}, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    ULN64 expected = 0;
    for (const ntimg::Run &r : c.runs)
    {
      expected += r.length;
    }
    ULONG    chunks = 0;
    S_SPACE *space  = nullptr;
    // Header 0x33 needs seven bytes with its fields, so a budget of 3 ends the walk before any run
    // is taken; that still returns rc_ok, with no chunks.
    ULONG    budget = (c.bytes.size() == 3 && c.bytes[0] == 0x33) ? 3 : (ULONG)c.bytes.size();

    ASSERT_EQ(qrnNtfsAllocChain(c.bytes.data(), 0, expected, budget, 'f', &chunks, &space), rc_ok);
    EXPECT_EQ(ntimg::chunkRuns(chunks, space), c.runs);
    if (c.encodes)
    {
      ULONG length = 0;
      BYTE *out    = nullptr;

      ASSERT_EQ(qrnNtfsMkRunList(chunks, space, &length, &out), rc_ok);
      // Only the leading bytes are compared, because the encoder rounds its length up to a
      // multiple of 8.
      EXPECT_EQ(std::vector<BYTE>(out, out + c.bytes.size()), c.bytes);
      EXPECT_EQ(length % 8, 0u);
      EXPECT_GE(length, c.bytes.size());
      OvFreeMemory(out);
    }
    OvFreeMemory(space);
  }
  // 64-bit runs survive encoding too.
  S_SPACE big[2] = {{0x300000000LL, 0x200000001ULL, 0, 0}, {QRN_SPARSE_LSN, 0x90, 0, 0}};
  ULONG   length = 0;
  BYTE   *out    = nullptr;
  ULONG   chunks = 0;
  S_SPACE *back  = nullptr;

  ASSERT_EQ(qrnNtfsMkRunList(2, big, &length, &out), rc_ok);
  // The encoder's padded length serves as the budget, so the padding must not be read as further
  // runs.
  ASSERT_EQ(qrnNtfsAllocChain(out, 0, 0x200000001ULL + 0x90, length, 'f', &chunks, &back), rc_ok);
  EXPECT_EQ(ntimg::chunkRuns(chunks, back), (std::vector<ntimg::Run>{{0x300000000LL, 0x200000001ULL}, {-1, 0x90}}));
  OvFreeMemory(out);
  OvFreeMemory(back);
  EXPECT_EQ(qrnNtfsMkRunList(0, nullptr, &length, &out), 207u);
  // The cluster size is shared state, so it goes back to 8 for the tests that follow.
  ntfs->ClustSize = 8;
}

TEST(NtfsTexts, SizeCodesAndTypes)
{
  // A code with the top bit set is a negative power of two in bytes: 0xF6 is -10, giving 1024
  // bytes or 2 sectors whatever the cluster size. A positive code counts clusters, so 1 gives 8
  // sectors.
  EXPECT_EQ(qrnNtfsV2S(0xF6, 8), 2u);
  EXPECT_EQ(qrnNtfsV2S(0x01, 8), 8u);
  EXPECT_EQ(qrnNtfsV2S(0, 8), 0u);
  char text[64];
  // 0xDA is 'Z' with its top bit set, and both must give the same text. The trailing blanks count:
  // each text is 17 characters wide.
  struct { BYTE type; const char *text; } types[] = {
    {'f', "MFT regular File "}, {'D', "MFT  regular Dir "}, {'z', "MFT  deleted File"},
    {0xDA, "MFT Ghost record "}, {'Z', "MFT Ghost record "}, {'i', "SII security INDX"}, {8, "FILE Data Stream "},
    {29, "DIR  Index Root  "},
  };
  for (const auto &t : types)
  {
    char type = (char)t.type;

    ASSERT_EQ(qrnNtfsStype(0, 0, &type, text), rc_ok) << (int)t.type;
    EXPECT_STREQ(text, t.text);
  }
  char other = 'Q';
  EXPECT_EQ(qrnNtfsStype(0, 0, &other, text), 217u);
  // A 16-bit length of 7, then the seven letters in UTF-16LE, is what marks this sector as type
  // 's'.
  BYTE bootmgr[512] = {7, 0, 'B', 0, 'O', 0, 'O', 0, 'T', 0, 'M', 0, 'G', 0, 'R', 0};
  char st = 0;
  EXPECT_EQ(qrnNtfsIdent(0, 0, &st, bootmgr), rc_ok);
  EXPECT_EQ(st, 's');
}

TEST(NtfsTexts, TimesFollowTheOffset)
{
  // 2020-01-01 10:00:00 UTC as 100 ns units since 1601.
  ULN64 t = (1577872800ULL + 11644473600ULL) * 10000000ULL;
  BYTE  raw[8];
  char  text[128];
  struct { int tz; const char *text; } cases[] = {
    {0, "2020-01-01 10:00:00"}, {120, "2020-01-01 12:00:00"}, {-60, "2020-01-01 09:00:00"},
  };
  // The time is stored least significant byte first.
  for (int i = 0; i < 8; i++)
  {
    raw[i] = (BYTE)(t >> (8 * i));
  }
  for (const auto &c : cases)
  {
    // The offset is in minutes and is added to UTC: 120 turns 10:00 into 12:00.
    ntfs->TzOffset = c.tz;
    EXPECT_STREQ(qrnNtfsTime2str(raw, text), c.text);
  }
  ntfs->TzOffset = 0;
  BYTE zero[8] = {};
  // A time of zero prints as a placeholder instead of a date in 1601.
  EXPECT_STREQ(qrnNtfsTime2str(zero, text), "-00000000-00000000-");
}
}
