// GPT reading, validation and display on images sgdisk wrote, compared
// with what sgdisk itself reports; damaged copies made the way dd would.
#include "partition/gpt_display.h"
#include "partition/gpt_read.h"
#include "partition/gpttypes.h"
#include "partition/cbinfo.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "tests/partition/gpt_testdisk.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace
{
using qrngpt::GptDisk;

std::string upper(std::string s)
{
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)toupper(c); });
  return s;
}

// The value after "label: " on the line of sgdisk -i output that holds it.
std::string field(const std::string &info, const std::string &label)
{
  size_t at = info.find(label + ": ");
  if (at == std::string::npos)
    return "";
  at += label.size() + 2;
  return info.substr(at, info.find('\n', at) - at);
}

int count(const std::string &text, const std::string &what)
{
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
    n++;
  return n;
}

std::string hex16(unsigned long long v)
{
  char t[32];
  snprintf(t, sizeof(t), "0x%16.16llx", v);
  return t;
}

TEST(GptCrc, KnownValues)
{
  EXPECT_EQ(qrnGptCrc32("abc", 3), 0x352441C2u);
  EXPECT_EQ(qrnGptCrc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(qrnGptCrc32("abc", 0), 0u);

  // the header CRC treats its own field as zero, wherever it is cut
  BYTE hdr[92];
  for (int i = 0; i < 92; i++)
    hdr[i] = (BYTE)(i * 7 + 1);
  BYTE zeroed[92];
  memcpy(zeroed, hdr, sizeof(hdr));
  memset(zeroed + 16, 0, 4);
  for (ULONG len : {0u, 10u, 16u, 18u, 20u, 92u})
  {
    EXPECT_EQ(qrnGptHeaderCrc(hdr, len), qrnGptCrc32(zeroed, len)) << len;
  }
}

class GptRead : public GptDisk
{
protected:
  void SetUp() override { attach("gpt_basic.img"); }

  std::string sector(ULN64 psn)
  {
    std::string s(512, '\0');
    EXPECT_EQ(qrntPsnReadCount(qrntGetDefaultStore(), psn, 1, nullptr, (BYTE *)&s[0]), rc_ok);
    return s;
  }

  std::string show(const std::string &sec, ULONG *rc = nullptr)
  {
    qrntest::PrintCapture out;
    ULONG r = qrnGptHdr((const BYTE *)sec.data());
    if (rc != nullptr)
      *rc = r;
    return out.text();
  }

  // The header at LBA 1 with a changed 32-bit field and a CRC fixed up to
  // match, so that only the field itself is wrong.
  std::string primaryWith(size_t offset, uint32_t value)
  {
    std::string s = sector(1);
    memcpy(&s[offset], &value, 4);
    memset(&s[16], 0, 4);
    uint32_t crc = qrnGptCrc32(s.data(), 92);
    memcpy(&s[16], &crc, 4);
    return s;
  }
};

TEST_F(GptRead, ValidatesWhatSgdiskWrote)
{
  BYTE *h = nullptr;
  BYTE *a = nullptr;

  ASSERT_EQ(qrnGptReadValidateLba(1, &h, &a), rc_ok);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(memcmp(a, peek(2, 128 * 128).data(), 128 * 128), 0);
  OvFreeMemory(h);
  OvFreeMemory(a);
  EXPECT_EQ(qrnGptReadValidateLba(disk()->sectors - 1, nullptr, nullptr), rc_ok);
  // the protective MBR is no header; nothing is handed out
  h = (BYTE *)1;
  EXPECT_EQ(qrnGptReadValidateLba(0, &h, nullptr), rc_st_mismatch);
  EXPECT_EQ(h, nullptr);
}

TEST_F(GptRead, EntryCountsAndHeaderSizeBounds)
{
  struct Case
  {
    size_t   offset;
    uint32_t value;
    ULONG    rc;
    bool     arrayRead;
  } cases[] = {
    {80, 3, rc_invalid_data, false},      // NumberOfPartitionEntries
    {80, 4097, rc_invalid_data, false},
    {84, 127, rc_invalid_data, false},    // SizeOfPartitionEntry
    {84, 4097, rc_invalid_data, false},
    {80, 4, rc_invalid_data, true},       // accepted, only the array CRC differs
    {80, 4096, rc_invalid_data, true},
    {84, 4096, rc_invalid_data, true},
    {12, 513, rc_st_mismatch, false},     // HeaderSize beyond the sector
    {12, 512, rc_invalid_data, true},     // CRC taken over 512 bytes now
  };
  for (const Case &c : cases)
  {
    std::string s = primaryWith(c.offset, c.value);
    BYTE       *a = (BYTE *)1;

    SCOPED_TRACE(std::to_string(c.offset) + "=" + std::to_string(c.value));
    EXPECT_EQ(qrnGptValidateHdr((const BYTE *)s.data(), &a), c.rc);
    EXPECT_EQ(a != nullptr, c.arrayRead);
    OvFreeMemory(a);
  }

  std::string bad = sector(1);
  bad[0] = 'e';
  EXPECT_EQ(qrnGptValidateHdr((const BYTE *)bad.data(), nullptr), rc_st_mismatch);

  BYTE *a = nullptr;
  EXPECT_EQ(qrnGptReadPta(2, 4, 128, &a), rc_ok);
  ASSERT_NE(a, nullptr);
  OvFreeMemory(a);
  EXPECT_EQ(qrnGptReadPta(2, 4096, 4096, &a), rc_ok);     // 32768 sectors
  ASSERT_NE(a, nullptr);
  OvFreeMemory(a);
  EXPECT_NE(qrnGptReadPta(disk()->sectors + 10, 128, 128, &a), rc_ok);   // the store's code
  EXPECT_EQ(a, nullptr);
}

TEST_F(GptRead, LoadingFallsBackToTheAlternate)
{
  BOOL pv = FALSE, av = FALSE;
  ULN64 last = disk()->sectors - 1;

  ASSERT_EQ(load(&pv, &av), rc_ok);
  EXPECT_TRUE(pv);
  EXPECT_TRUE(av);
  EXPECT_EQ(hdr()->MyLBA, 1u);

  // a wrong alternate location is made good by the primary's AlternateLBA
  ASSERT_EQ(qrnGptReadAlternate(disk(), last - 5, &pv, &av), rc_ok);
  EXPECT_TRUE(pv);
  EXPECT_TRUE(av);

  // damaged alternate, valid primary
  std::string altHdr = peek(last, 512);
  poke(last, std::string(512, '\0'));
  ASSERT_EQ(load(&pv, &av), rc_ok);
  EXPECT_TRUE(pv);
  EXPECT_FALSE(av);
  poke(last, altHdr);

  // dd zeroes LBA 1: the alternate header and its own array are loaded
  std::string primary = peek(1, 512);
  poke(1, std::string(512, '\0'));
  ASSERT_EQ(load(&pv, &av), rc_ok);
  EXPECT_FALSE(pv);
  EXPECT_TRUE(av);
  ASSERT_NE(disk()->gptHdr, nullptr);
  EXPECT_EQ(hdr()->MyLBA, last);
  EXPECT_EQ(hdr()->PartitionEntryLBA, last - 32);
  poke(last - 32, std::string(512, '\x55'));             // the alternate array differs now...
  ASSERT_EQ(load(&pv, &av), rc_st_mismatch);             // ...so neither copy is valid, and
  EXPECT_FALSE(av);                                      // the result is the primary's
  EXPECT_EQ(disk()->gptHdr, nullptr);                    // a zero sector is no header at all

  // a primary with a bad CRC and no valid alternate stays loaded
  poke(1, primary);
  std::string broken = primary;
  broken[56] ^= 1;                                       // DiskGUID, header CRC now wrong
  poke(1, broken);
  ASSERT_EQ(load(&pv, &av), rc_invalid_data);
  EXPECT_FALSE(pv);
  ASSERT_NE(disk()->gptHdr, nullptr);
  ASSERT_NE(disk()->gptArray, nullptr);
  EXPECT_EQ(hdr()->MyLBA, 1u);
}

TEST_F(GptRead, HeaderViewMatchesSgdisk)
{
  ULONG rc = 99;
  nav = {};
  std::string text = show(sector(1), &rc);

  EXPECT_EQ(rc, rc_ok) << text;
  EXPECT_NE(text.find("GPT hdr signature : EFI PART"), std::string::npos) << text;
  EXPECT_NE(text.find("header  CRC-32 : 0x"), std::string::npos) << text;
  EXPECT_EQ(count(text, "  (ok)\n"), 2) << text;
  EXPECT_NE(text.find("PSN  start of PTA : 0x0000000000000002"), std::string::npos) << text;
  EXPECT_NE(text.find("PSN alt. header: " + hex16(disk()->sectors - 1)), std::string::npos) << text;
  EXPECT_NE(upper(text).find("GUID FOR THE DISK : {11111111-2222-3333-4444-555555555555}"), std::string::npos) << text;
  EXPECT_NE(text.find("has 2 used entries out of 128."), std::string::npos) << text;
  EXPECT_EQ(nav.down, 18432u);                           // start of the entry with index 1

  for (int n = 1; n <= 3; n++)
  {
    std::string info  = qrngpt::tool("sgdisk -i " + std::to_string(n), img_);
    std::string start = field(info, "First sector");
    std::string end   = field(info, "Last sector");
    std::string type  = field(info, "Partition GUID code").substr(0, 36);
    std::string uniq  = field(info, "Partition unique GUID");
    std::string name  = field(info, "Partition name");
    std::string attrs = field(info, "Attribute flags");

    SCOPED_TRACE(info);
    char head[64];
    snprintf(head, sizeof(head), "\nGUID part %3d type: {", n - 1);
    size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    std::string block = upper(text.substr(at, text.find("PID :", at) - at));
    EXPECT_NE(block.find("{" + type + "}"), std::string::npos) << block;
    EXPECT_NE(block.find("GUID FOR THIS PART: {" + uniq + "}"), std::string::npos) << block;
    EXPECT_NE(block.find(upper("start : " + hex16(std::stoull(start)) + "    end : " +
                               hex16(std::stoull(end.substr(0, end.find(' ')))))), std::string::npos) << block;
    EXPECT_NE(block.find("P-ATTRIBUTE FLAGS : 0X" + attrs), std::string::npos) << block;
    EXPECT_NE(block.find(upper("GPT partition name: " + name.substr(1, name.size() - 2))), std::string::npos) << block;
    if (n == 3)
    {
      EXPECT_NE(block.find("CUSTOM  GPT GUID!"), std::string::npos) << block;
    }
  }
}

TEST_F(GptRead, DamagedArrayIsReportedWhileEntriesStayVisible)
{
  // dd zeroes LBA 1; the alternate is what the disk keeps
  poke(1, std::string(512, '\0'));
  ASSERT_EQ(load(), rc_ok);
  std::string alt((const char *)disk()->gptHdr, 512);

  // then a name byte of partition 3 in the alternate array changes
  ULN64 pta = hdr()->PartitionEntryLBA;
  std::string arr = peek(pta, 512);
  arr[2 * 128 + 56] = 'K';
  poke(pta, arr);

  ULONG rc = 0;
  std::string text = show(alt, &rc);
  EXPECT_EQ(rc, rc_invalid_data);
  EXPECT_NE(text.find("PTArray CRC-32 : 0x"), std::string::npos);
  EXPECT_NE(text.find("  (bad)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CRC over Partition Table Array does not match CRC stored in header!\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("CRC over GPT header does not match"), std::string::npos) << text;
  EXPECT_NE(text.find("GPT partition name: Kustom one"), std::string::npos) << text;
  EXPECT_NE(text.find("GUID part   0 type"), std::string::npos) << text;

  // a header whose array cannot be read shows its own lines only
  std::string far = alt;
  uint64_t beyond = disk()->sectors + 100;
  memcpy(&far[72], &beyond, 8);
  text = show(far, &rc);
  EXPECT_NE(rc, rc_ok) << text;
  EXPECT_NE(rc, rc_invalid_data) << text;
  EXPECT_NE(text.find("GUID for the disk"), std::string::npos) << text;
  EXPECT_EQ(text.find("GUID part"), std::string::npos) << text;

  // any sector identified as a header: a HeaderSize of 4 GiB is bounded
  std::string huge = alt;
  memset(&huge[12], 0xFF, 4);
  text = show(huge, &rc);
  EXPECT_EQ(rc, rc_invalid_data) << text;
  EXPECT_NE(text.find("CRC over GPT header does not match CRC stored in the header itself!\n"), std::string::npos) << text;
}

TEST_F(GptRead, InvalidAndHalfEmptyEntries)
{
  std::vector<BYTE> arr(8 * 256, 0);
  auto put64 = [&](size_t at, uint64_t v) { memcpy(&arr[at], &v, 8); };

  // entry 0: only bytes beyond the first 128 are set, so it is empty
  arr[200] = 0x11;
  // entry 1: first LBA above last LBA
  memcpy(&arr[256], qrnGuid_LINUX_DATA, 16);
  put64(256 + 32, 5000);
  put64(256 + 40, 4000);
  // entry 2: a plain one
  memcpy(&arr[512], qrnGuid_LINUX_SWAP, 16);
  put64(512 + 32, 6000);
  put64(512 + 40, 6999);

  qrntest::PrintCapture out;
  ULONG known = qrnGptShowPta(arr.data(), 8, 256);
  std::string text = out.text();

  EXPECT_EQ(known, 2u);
  EXPECT_EQ(text.find("GUID part   0"), std::string::npos) << text;
  size_t one = text.find("GUID part   1");
  size_t two = text.find("GUID part   2");
  ASSERT_NE(one, std::string::npos) << text;
  ASSERT_NE(two, std::string::npos) << text;
  std::string invalid = text.substr(one, two - one);
  EXPECT_NE(invalid.find("INVALID"), std::string::npos) << invalid;
  EXPECT_EQ(invalid.find("Calculated   size : 0x"), std::string::npos) << invalid;
  EXPECT_NE(text.substr(two).find("Calculated   size : 0x000003E8"), std::string::npos) << text;
}

TEST_F(GptRead, EntryStepsAndAccess)
{
  ASSERT_EQ(load(), rc_ok);
  QRNCBINFO cbi = {};
  cbi.disknr = 1;

  struct Step
  {
    bool   next;
    BOOL   found;
    USHORT entry;
    ULN64  sn;
  } steps[] = {
    {false, FALSE, 0, 0},          // nothing before entry 0
    {true, TRUE, 1, 18432},
    {true, TRUE, 2, 51200},
    {true, FALSE, 2, 51200},       // the last used entry: unchanged
    {false, TRUE, 1, 18432},
    {false, TRUE, 0, 2048},
  };
  for (const Step &s : steps)
  {
    BOOL found = s.next ? qrnGptNextEntry(&cbi) : qrnGptPrevEntry(&cbi);
    EXPECT_EQ(found, s.found);
    EXPECT_EQ(cbi.entry, s.entry);
    EXPECT_EQ(cbi.sn, s.sn);
  }

  BYTE *h = nullptr, *a = nullptr;
  cbi.entry = 127;
  EXPECT_EQ(qrnGptDiskGetEntry(&cbi, &h, &a), disk()->gptArray + 127 * 128);
  EXPECT_EQ(h, disk()->gptHdr);
  EXPECT_EQ(a, disk()->gptArray);
  cbi.entry = 128;
  EXPECT_EQ(qrnGptDiskGetEntry(&cbi, nullptr, nullptr), nullptr);
  cbi.entry  = 0;
  cbi.disknr = 2;
  EXPECT_EQ(qrnGptDiskGetEntry(&cbi, nullptr, nullptr), nullptr);
  EXPECT_FALSE(qrnGptNextEntry(&cbi));
}

TEST_F(GptRead, TableAreas)
{
  ULN64 first = 7, last = 7;
  EXPECT_FALSE(qrnGptLsnInTableArea(disk(), 5, &first, &last));   // nothing loaded
  EXPECT_EQ(first, 7u);
  ASSERT_EQ(load(), rc_ok);

  struct
  {
    ULN64 sn;
    BOOL  in;
    ULN64 first, last;
  } cases[] = {
    {0, TRUE, 0, 33}, {33, TRUE, 0, 33}, {34, FALSE, 7, 7}, {131038, FALSE, 7, 7},
    {131039, TRUE, 131039, 131071}, {131071, TRUE, 131039, 131071},
  };
  for (const auto &c : cases)
  {
    first = last = 7;
    EXPECT_EQ(qrnGptLsnInTableArea(disk(), c.sn, &first, &last), c.in) << c.sn;
    EXPECT_EQ(first, c.first) << c.sn;
    EXPECT_EQ(last, c.last) << c.sn;
  }
}
}
