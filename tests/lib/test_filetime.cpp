// File times: FAT/OS/2 packed times checked against directory entries that
// mtools writes, Windows file times, and reading and setting the times of
// host files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "lib/filetime.h"
#include "tests/support/testutil.h"

namespace
{
struct FatStamp
{
  const char *name;      // 8.3 name as written into the image
  const char *touch;     // time given to touch, UTC, even seconds
  time_t      unix;
};

// Times the conversions must get right: the epoch of the format, leap days
// before and after February, a year end, the last even second of a day.
const FatStamp kStamps[] = {
  { "T1980.BIN", "1980-01-01 00:00:00", 315532800 },
  { "TLEAP.BIN", "2016-02-29 23:59:58", 1456790398 },
  { "T2016.BIN", "2016-03-01 00:00:00", 1456790400 },
  { "T2017.BIN", "2017-03-01 00:00:00", 1488326400 },
  { "TNOON.BIN", "2023-11-14 12:34:56", 1699965296 },
  { "T1999.BIN", "1999-12-31 23:59:58", 946684798 },
  { "T2099.BIN", "2099-12-31 22:10:04", 4102438204 },
};

// Little-endian 16-bit value at an offset of a byte string.
USHORT le16(const std::string &s, size_t off)
{
  return (USHORT)((BYTE)s[off] | ((BYTE)s[off + 1] << 8));
}

// One FAT12 image with a file per stamp copied in by mcopy -m (which keeps
// the modification time); returns the packed (date, time) of each entry.
class FatEntries : public ::testing::Test
{
protected:
  qrntest::TempDir dir;
  std::string      image;

  void SetUp() override
  {
    image = dir.file("fat.img");
    qrntest::RunResult r = qrntest::run("mkfs.fat -C " + qrntest::shellQuote(image) + " 1440");
    ASSERT_EQ(0, r.exitCode) << r.output;
    for (const FatStamp &s : kStamps)
    {
      std::string src = dir.file(s.name);
      qrntest::writeFile(src, "x");
      r = qrntest::run("TZ=UTC touch -d '" + std::string(s.touch) + "' " + qrntest::shellQuote(src) +
                       " && TZ=UTC MTOOLS_SKIP_CHECK=1 mcopy -m -i " + qrntest::shellQuote(image) +
                       " " + qrntest::shellQuote(src) + " ::" + s.name);
      ASSERT_EQ(0, r.exitCode) << r.output;
    }
  }

  // Finds the root-directory entry of an 8.3 name; FALSE when it is absent.
  bool entry(const char *name, USHORT *date, USHORT *time)
  {
    std::string img = qrntest::readFile(image);
    if (img.size() < 512)
    {
      return false;
    }
    size_t bps      = le16(img, 11);
    size_t reserved = le16(img, 14);
    size_t fats     = (BYTE)img[16];
    size_t rootents = le16(img, 17);
    size_t fatsize  = le16(img, 22);
    size_t root     = (reserved + fats * fatsize) * bps;

    char want[12];
    const char *dot = strchr(name, '.');
    snprintf(want, sizeof(want), "%-8.*s%-3s", (int)(dot - name), name, dot + 1);
    for (size_t i = 0; i < rootents && root + i * 32 + 32 <= img.size(); i++)
    {
      size_t e = root + i * 32;
      if (img.compare(e, 11, want) == 0)
      {
        *time = le16(img, e + 22);       // last write time
        *date = le16(img, e + 24);       // last write date
        return true;
      }
    }
    return false;
  }
};

TEST_F(FatEntries, PackedTimesMatchWhatMtoolsWrote)
{
  for (const FatStamp &s : kStamps)
  {
    USHORT date = 0;
    USHORT time = 0;
    ASSERT_TRUE(entry(s.name, &date, &time)) << s.name;
    EXPECT_EQ(s.unix, ovOS2FileTime2t(&date, &time)) << s.touch;

    USHORT mydate = 0;
    USHORT mytime = 0;
    ovCt2OS2FileTime(s.unix, &mydate, &mytime);
    EXPECT_EQ(date, mydate) << s.touch;
    EXPECT_EQ(time, mytime) << s.touch;
  }
}

TEST(FatTime, PackedFieldsTakenAsTheyCome)
{
  struct Case { USHORT date; USHORT time; time_t unix; };
  const Case cases[] = {
    { 0x0021, 0x0000, 315532800 },              // 1980-01-01
    { 0x0001, 0x0000, 315532800 },              // month 0 adds no month lengths
    { 0x0021, 0x0001, 315532802 },              // seconds count in pairs
    { 0x0021, 0xBF7D, 315532800 + 23 * 3600 + 59 * 60 + 58 },
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.unix, ovOS2FileTime2t(&c.date, &c.time)) << std::hex << c.date << " " << c.time;
  }
  // an odd second rounds down when packed
  USHORT date = 0;
  USHORT time = 0;
  ovCt2OS2FileTime(315532800 + 119, &date, &time);
  EXPECT_EQ(0x0021, date);
  EXPECT_EQ((USHORT)((1 << 5) | 29), time);
}

TEST(WinFileTime, EpochOffsetAndMinutes)
{
  struct Case { ULN64 units; int minutes; time_t unix; };
  const Case cases[] = {
    { 116444736000000000ULL,              0,   0 },
    { 116444736000000000ULL,              60,  3600 },
    { 116444736000000000ULL + 9999999,    0,   0 },           // truncated, not rounded
    { 116444736000000000ULL + 17000000000000000ULL, 0, 1700000000 },
    { 116444736000000000ULL + 17000000000000000ULL, -120, 1700000000 - 7200 },
  };
  for (const Case &c : cases)
  {
    OVWFTIME ft = { (ULONG)(c.units & 0xFFFFFFFF), (ULONG)(c.units >> 32) };
    EXPECT_EQ(c.unix, ovWinFileTime2t(&ft, c.minutes)) << c.units;
  }

  OVWFTIME ft = { 1, 1 };
  ovCt2WinFileTime(0, &ft);
  EXPECT_EQ(116444736000000000ULL, ((ULN64)ft.hi << 32) | ft.lo);
  ovCt2WinFileTime(1700000000, &ft);
  EXPECT_EQ(1700000000, ovWinFileTime2t(&ft, 0));
}

TEST(HostFileTime, SetAndGet)
{
  qrntest::TempDir dir;
  std::string f = dir.file("saved");
  qrntest::writeFile(f, "x");
  time_t access = 1456790398;
  time_t modify = 315532800;
  EXPECT_EQ(0u, OvSetFileTime(f.c_str(), nullptr, &access, &modify));

  time_t c = 0, a = 0, m = 0;
  EXPECT_EQ(0u, OvGetFileTime(f.c_str(), &c, &a, &m));
  EXPECT_EQ(access, a);
  EXPECT_EQ(modify, m);
  struct stat st;
  ASSERT_EQ(0, stat(f.c_str(), &st));
  EXPECT_EQ(st.st_ctime, c);                   // status change stands for creation
  EXPECT_EQ(0u, OvGetFileTime(f.c_str(), nullptr, nullptr, &m));

  EXPECT_EQ(87u, OvSetFileTime(f.c_str(), nullptr, nullptr, &modify));
  EXPECT_EQ(2u, OvSetFileTime(dir.file("missing").c_str(), nullptr, &access, &modify));
  m = 42;
  EXPECT_EQ(2u, OvGetFileTime(dir.file("missing").c_str(), nullptr, nullptr, &m));
  EXPECT_EQ(42, m);
}
}
