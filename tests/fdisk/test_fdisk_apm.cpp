// The Apple partition map display in process, on the parted image of
// make_fdisk_disks.sh attached as disk 1: the listing against the map as
// od dumps it from the file, the detail view, a map whose entry count
// ends the scan early, a first track without map sectors, and the driver
// descriptor map with a size that only fits little-endian and with a PC
// partition table in the same sector.
#include "command/modeselect.h"
#include "fdisk/fdskdisk.h"
#include "lib/args.h"
#include "lib/print.h"
#include "partition/apm_display.h"
#include "partition/diskinfo.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/command/batch_args.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string apmImage()
{
  // The shared fixture is only ever copied; SetUp gives each test its own file to patch.
  return qrntest::fixtureDir() + "/fdisk/fdisk_apm.img";
}

// Start and count are in sectors, already turned from the map's big-endian order into host
// numbers.
struct MapEntry
{
  unsigned    first;
  unsigned    count;
  std::string type;
  std::string name;
};

// The bytes of a file range as od dumps them.
std::string odBytes(const std::string &path, unsigned offset, unsigned count)
{
  // -An drops the offset column, which would otherwise parse as data, and -v stops od from folding
  // repeated lines into a "*", which would end the hex loop below early.
  qrntest::RunResult r = qrntest::run("od -An -v -tx1 -j " + std::to_string(offset) + " -N " +
                                      std::to_string(count) + " " + qrntest::shellQuote(path));
  std::istringstream in(r.output);
  std::string        bytes;
  unsigned           b;

  EXPECT_EQ(r.exitCode, 0) << r.output;
  while (in >> std::hex >> b)
  {
    bytes += (char)b;
  }
  return bytes;
}

unsigned be32(const std::string &s, size_t at)
{
  // Each byte goes through unsigned char first, since a plain char of 0x80 or more may be negative
  // and would set all the higher bits. The bytes 00 00 40 00 give 16384.
  return ((unsigned)(unsigned char)s[at] << 24) | ((unsigned)(unsigned char)s[at + 1] << 16) |
         ((unsigned)(unsigned char)s[at + 2] << 8) | (unsigned)(unsigned char)s[at + 3];
}

std::string field(const std::string &s, size_t at)
{
  // The field is 32 bytes wide and ends at the first NUL; with no NUL, find gives npos and substr
  // keeps all 32.
  std::string f = s.substr(at, 32);

  return f.substr(0, f.find('\0'));
}

// The map entries from the file: the count in the first entry, then one
// entry a sector.
std::vector<MapEntry> decodeMap(const std::string &path)
{
  std::vector<MapEntry> out;
  // The count is the big-endian word at offset 4 of sector 1; the loop also stops at sector 63, so
  // a wild count can't run on.
  unsigned              n = be32(odBytes(path, 512, 16), 4);

  for (unsigned s = 1; (s <= n) && (s < 64); s++)
  {
    // 80 bytes reach just to the end of the type field, which starts at 48 and is 32 long; the
    // name field before it starts at 16.
    std::string e = odBytes(path, s * 512, 80);

    out.push_back({be32(e, 8), be32(e, 12), field(e, 48), field(e, 16)});
  }
  return out;
}

// Overwrites bytes in place without truncating, so the rest of the image stays as it was. The
// tests call it before open(), so the program reads its disk information from the patched file.
void patch(const std::string &path, off_t offset, const void *data, size_t length)
{
  int fd = open(path.c_str(), O_WRONLY);

  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, data, length, offset), (ssize_t)length);
  close(fd);
}

class FdiskApm : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    OvSetAnsiMode(OV_ANSI_OFF);
    qrna->readOnly = 0;
    qrna->batch    = 1;
    qrntInitStoreInfo();
    ASSERT_EQ(qrntSetDefaultStore(1), rc_ok);
    img_ = dir_.file("apm.img");
    ASSERT_EQ(qrntest::run("cp " + qrntest::shellQuote(apmImage()) + " " + qrntest::shellQuote(img_)).exitCode, 0);
  }

  void TearDown() override
  {
    (void)qrnCloseFileSystem();
    qrntest::closeStoresAndMappings();
    qrnFreeDiskInfo();
    qrna->batch = 0;
  }

  // Kept out of SetUp so that a test can patch img_ first. The image is attached, then the disk
  // information is read, and only then is disk 1 selected.
  void open()
  {
    ASSERT_EQ(qrnmCreateImageDisk(img_.c_str()), rc_ok);
    ASSERT_EQ(qrnReadDiskInfo((USHORT)0), rc_ok);
    ASSERT_EQ(qrnSelectDisk(1, FALSE, FALSE), rc_ok);
  }

  // Runs a command function on the parsed command; the output.
  std::string command(const char *text, ULONG (*fn)(), ULONG *rc = nullptr)
  {
    // The capture starts before the parse, so the returned text holds anything the parser prints
    // as well. fn takes no arguments: it works on the command parsed just before, which is dropped
    // again afterwards.
    qrntest::PrintCapture cap;
    ULONG                 r;

    EXPECT_EQ(OvaParseCommandString(text, TRUE, nullptr), rc_ok) << text;
    r = fn();
    OvaDropParsedCommand(FALSE);
    if (rc != nullptr)
    {
      *rc = r;
    }
    return cap.text();
  }

  std::string sector0()
  {
    std::string s(512, '\0');

    EXPECT_EQ(qrntReadLsn(qrntGetDefaultStore(), 0, 1, (BYTE *)s.data()), rc_ok);
    return s;
  }

  qrntest::TempDir dir_;
  std::string      img_;
};

// One listing line as the map entry should give it: number, decimal and hex start, size.
std::string listingLead(unsigned nr, const MapEntry &e)
{
  char line[64];

  // Entry 1 with start 1 and size 63 gives " 1 1          00000001|63" and then padding to ten
  // columns. The longest possible result is 41 characters, well inside the buffer.
  snprintf(line, sizeof(line), "%2u %-10u %8.8X|%-10u", nr, e.first, e.first, e.count);
  return line;
}

TEST_F(FdiskApm, ListsEveryMapEntryAsTheFileHoldsIt)
{
  std::vector<MapEntry> map = decodeMap(img_);
  ULONG                 rc  = 1;

  ASSERT_EQ(map.size(), 5u);                 // map, two partitions, two free areas
  open();
  std::string text = command("apmap", qrnFdskCmdApMap, &rc);
  EXPECT_EQ(rc, rc_ok);
  EXPECT_NE(text.find("nr Part-start   (hex)  Part-size    (hex)               Type:Name"), std::string::npos);
  size_t at = 0;
  for (unsigned i = 0; i < map.size(); i++)
  {
    std::string lead = listingLead(i + 1, map[i]);
    size_t      pos  = text.find(lead, at);

    ASSERT_NE(pos, std::string::npos) << lead << "\n" << text;
    // The type and name must stand on the same line as the numbers, so the search is cut at the
    // line end. Moving "at" there makes the next entry match further down, which checks the order
    // too.
    size_t eol = text.find('\n', pos);
    EXPECT_NE(text.substr(pos, eol - pos).find(map[i].type + ":" + map[i].name), std::string::npos)
      << text.substr(pos, eol - pos);
    at = eol;
  }
  EXPECT_NE(text.find("#of MAC partitions: 5"), std::string::npos) << text;
}

TEST_F(FdiskApm, DetailShowsEachEntryWithItsSectors)
{
  std::vector<MapEntry> map = decodeMap(img_);

  open();
  std::string text = command("apmap -v", qrnFdskCmdApMap);
  size_t      at   = 0;
  for (unsigned i = 0; i < map.size(); i++)
  {
    char head[64];
    char start[96];

    // Map entry n lies in sector n, so both numbers are i + 1: the third entry reads "Disk sector
    // 00000003 for MAC partition 3".
    snprintf(head, sizeof(head), "Disk sector %8.8X for MAC partition %u", i + 1, i + 1);
    snprintf(start, sizeof(start), "Decimal start block :%10u  size %10u", map[i].first, map[i].count);
    size_t pos = text.find(head, at);
    ASSERT_NE(pos, std::string::npos) << head << "\n" << text;
    EXPECT_NE(text.find(start, pos), std::string::npos) << start;
    at = pos + 1;
  }
  // The detail view replaces the table, so the table's heading must be absent while the closing
  // count stays.
  EXPECT_EQ(text.find("nr Part-start"), std::string::npos);
  EXPECT_NE(text.find("#of MAC partitions: 5"), std::string::npos);
}

TEST_F(FdiskApm, UsageForQuestionMark)
{
  open();
  std::string text = command("apmap -?", qrnFdskCmdApMap);
  EXPECT_NE(text.find("Display possible Apple-Partition-MAP records in the first disk track"), std::string::npos);
  EXPECT_EQ(text.find("#of MAC partitions"), std::string::npos);
}

// Entry 3 says the map has three entries: the scan stops there although
// sectors 4 and 5 still hold entries.
TEST_F(FdiskApm, MapCountEndsTheScan)
{
  const BYTE three[4] = {0, 0, 0, 3};

  for (int s = 1; s <= 3; s++)
  {
    // The count is patched in each of the first three entries, for sector 3 at byte 1540, so they
    // agree on three whichever one the scan goes by.
    patch(img_, s * 512 + 4, three, 4);
  }
  open();
  std::string text = command("apmap", qrnFdskCmdApMap);
  EXPECT_NE(text.find("#of MAC partitions: 3"), std::string::npos) << text;
  // Numbers are printed two wide, so a fourth line would begin with " 4 ".
  EXPECT_EQ(text.find("\n 4 "), std::string::npos) << text;
}

TEST_F(FdiskApm, TrackWithoutMapSectorsCountsNone)
{
  std::string zero(63 * 512, '\0');

  // Clears sectors 1 to 63 and leaves the driver descriptor in sector 0 alone. With nothing to
  // list, the heading and the rule must be missing too.
  patch(img_, 512, zero.data(), zero.size());
  open();
  std::string text = command("apmap", qrnFdskCmdApMap);
  EXPECT_NE(text.find("#of MAC partitions: 0"), std::string::npos) << text;
  EXPECT_EQ(text.find("nr Part-start"), std::string::npos);
  EXPECT_EQ(text.find("=========="), std::string::npos);
}

TEST_F(FdiskApm, DriverMapViews)
{
  // Each case changes only a copy of sector 0 in memory. The map on the disk stays whole, which is
  // why the count of 5 is expected in every view.
  struct
  {
    const char *name;
    BOOL        bigBlockCount;
    BOOL        pcSignature;
    USHORT      drivers;                     // 0: as parted wrote it
    const char *present;
    const char *absent;
  } cases[] = {
    {"plain", FALSE, FALSE, 0, "Disk blocks, size :      16384 dec", "Warning: size interpreted as little-endian"},
    {"block count beyond the disk", TRUE, FALSE, 0, "Warning: size interpreted as little-endian", nullptr},
    {"hybrid with a PC table", FALSE, TRUE, 0, "Partition Table", nullptr},
    {"driver count beyond the sector", FALSE, FALSE, 0x0100,
     "DDM key values seem to be invalid, restrict display to 60 entries!\n  Driver #1 start", "  Driver #61 "},
  };

  open();
  for (const auto &c : cases)
  {
    // Read anew for each case, so one case's changes don't carry over to the next.
    std::string s = sector0();

    SCOPED_TRACE(c.name);
    ASSERT_EQ(s.substr(0, 2), "ER");
    if (c.bigBlockCount)
    {
      // Read big-endian this is 268435456 blocks, far over the 16384 of the plain case; read
      // little-endian the same bytes give 16, which fits the disk.
      s[4] = 0x10; s[5] = 0; s[6] = 0; s[7] = 0;       // 0x10000000 blocks big-endian
    }
    if (c.drivers != 0)
    {
      // Stored big-endian, 0x0100 is 256 drivers, over the limit of 60. The output must then hold
      // driver 60 but not driver 61.
      s[16] = (char)(c.drivers >> 8); s[17] = (char)(c.drivers & 0xFF);
    }
    if (c.pcSignature)
    {
      s[510] = 0x55; s[511] = (char)0xAA;
    }
    qrntest::PrintCapture cap;
    // The view takes the sector as an argument and so can't go through command(), but it still
    // runs with a parsed command in place.
    ASSERT_EQ(OvaParseCommandString("t A", TRUE, nullptr), rc_ok);
    EXPECT_EQ(qrnFdskMacDDM((const BYTE *)s.data()), rc_ok);
    OvaDropParsedCommand(FALSE);
    EXPECT_NE(cap.text().find("Block size, bytes :"), std::string::npos) << cap.text();
    EXPECT_NE(cap.text().find(c.present), std::string::npos) << cap.text();
    if (c.absent != nullptr)
    {
      EXPECT_EQ(cap.text().find(c.absent), std::string::npos) << cap.text();
    }
    EXPECT_NE(cap.text().find("#of MAC partitions: 5"), std::string::npos);
    if (c.drivers != 0)
    {
      EXPECT_NE(cap.text().find("  Driver #60 start"), std::string::npos) << cap.text();
    }
  }
}
}
