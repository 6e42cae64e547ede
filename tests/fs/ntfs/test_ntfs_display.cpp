// The NTFS record displays through the program, on copies of the fixture
// volumes; ntfsinfo and fls say what the records hold.
#include "tests/fs/ntfs/ntcopy.h"

namespace
{
using ntimg::Copy;
using ntimg::count;
using qrntest::shellQuote;



// Pads to eight upper-case digits, the way the program prints MFT numbers, so 37 becomes
// 0x00000025; a wider value simply grows longer.
std::string hex(ULN64 v)
{
  char t[32];

  snprintf(t, sizeof(t), "0x%08llX", (unsigned long long)v);
  return t;
}

TEST(NtfsDisplay, FileRecordsShowTheirNumberNamesAndAllocation)
{
  Copy c("n.img");

  for (const char *path : {"d1/big.bin", "small.txt", "Long Directory Name"})
  {
    SCOPED_TRACE(path);
    ULN64              n    = ntimg::mftOf(c.path, path);
    std::string        info = ntimg::tool("ntfsinfo -v -i " + std::to_string(n) + " " + shellQuote(c.path));
    qrntest::RunResult r    = c.read("mft " + std::to_string(n), " -a-");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Calculated MFT nr : " + hex(n)), std::string::npos) << r.output;
    // The names are counted against ntfsinfo instead of a fixed number, so a record holding more
    // than one $FILE_NAME attribute must show each of them.
    EXPECT_EQ(count(r.output, "   Attribute 0030 : File Name      Id:"), count(info, "Dumping attribute $FILE_NAME"));
    if (std::string(path) == "d1/big.bin")
    {
      EXPECT_NE(r.output.find(" Allocation Check : OK         Saveto/Recover/Undelete of filedata is possible"),
                std::string::npos) << r.output;
      EXPECT_NE(r.output.find("     Runlist:"), std::string::npos);
    }
  }
}

TEST(NtfsDisplay, AttributeListShowsEachRelatedRecordOnceInOrder)
{
  Copy               c("n.img");
  ULN64              n    = ntimg::mftOf(c.path, "frag.bin");
  std::string        info = ntimg::tool("ntfsinfo -v -i " + std::to_string(n) + " " + shellQuote(c.path));
  std::vector<ULN64> want;
  std::regex         ref("MFT reference:\\t(\\d+) ");
  for (std::sregex_iterator it(info.begin(), info.end(), ref), end; it != end; ++it)
  {
    ULN64 r = std::stoull((*it)[1].str());
    // Keeps the first mention of each record in ntfsinfo's order and drops the base record itself,
    // because the program is expected to display a related record once even when several list
    // entries refer to it.
    if ((r != n) && (std::find(want.begin(), want.end(), r) == want.end()))
    {
      want.push_back(r);
    }
  }
  // With fewer than two related records the comparison below could not show a wrong order.
  ASSERT_GE(want.size(), 2u);
  qrntest::RunResult r = c.read("mft " + std::to_string(n), " -a-");
  EXPECT_NE(r.output.find("   attribute 0020 : list contents"), std::string::npos) << r.output;
  std::vector<ULN64> shown;
  std::regex         autoLine("Automatic display : Related MFT record nr  : 0x([0-9A-F]+)");
  for (std::sregex_iterator it(r.output.begin(), r.output.end(), autoLine), end; it != end; ++it)
  {
    // The captured digits carry no 0x prefix, hence the explicit base 16.
    shown.push_back(std::stoull((*it)[1].str(), nullptr, 16));
  }
  EXPECT_EQ(shown, want);

  // 'down' after the automatic displays: the record behind the base.
  r = c.read("mft " + std::to_string(n) + "#", " -a-");
  imgcase::expectInOrder(r.output, {("Calculated MFT nr : " + hex(n + 1)).c_str()}, {});

  r = c.read("mft " + std::to_string(n) + " -v-", " -a-");
  // With -v- the only attributes left are file names: the count of all attribute headings must
  // equal the count of 0030 headings.
  EXPECT_EQ(count(r.output, "   Attribute "), 0u + count(r.output, "   Attribute 0030"));
  EXPECT_EQ(count(r.output, "Automatic display"), 0u);
}

TEST(NtfsDisplay, IndexRecordsListTheirNames)
{
  Copy        c("n.img");
  ULN64       dir  = ntimg::mftOf(c.path, "many");
  std::vector<std::vector<ntimg::Run>> runs = ntimg::ntfsinfoRuns(c.path, dir, "$INDEX_ALLOCATION");
  ASSERT_FALSE(runs.empty());
  char lsn[32];
  // An LCN counts 4096-byte clusters and the program takes 512-byte sectors, so LCN 100 becomes
  // sector 800 and is sent as 0x0320.
  snprintf(lsn, sizeof(lsn), "0x0%llX", (unsigned long long)runs[0][0].lcn * 8);
  qrntest::RunResult r = c.read(lsn, " -a-");
  EXPECT_NE(r.output.find("Part of directory : /many"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" Nr    MftRecLSN  Creation/LastAccess Attr. Modified / Filename             Filesize    Mft-nr"),
            std::string::npos);
  EXPECT_TRUE(std::regex_search(r.output, std::regex("entry\\d{5}\\.txt"))) << r.output;
}

TEST(NtfsDisplay, RestartPageListsEmptyClientLists)
{
  Copy c("n.img");
  // The volume's own $LogFile is all 0xFF: a restart page goes in front.
  std::vector<std::vector<ntimg::Run>> runs = ntimg::ntfsinfoRuns(c.path, 2, "$DATA");
  ASSERT_FALSE(runs.empty());
  ULN64             at = (ULN64)runs[0][0].lcn * 4096;
  std::vector<BYTE> page(4096, 0);
  memcpy(page.data(), "RSTR", 4);
  // The update sequence array starts at 0x1E and has 9 words: the sequence number and one saved
  // word for each of the eight sectors. Its 18 bytes end at 0x30, where the restart area begins.
  page[4] = 0x1E; page[6] = 9;
  page[0x1E] = 1;
  // Each sector must end in the sequence number 1 set above, or the page would fail its fixup
  // check before the client lists are shown.
  for (int i = 0; i < 8; i++) { page[512 * i + 510] = 1; }
  // Little-endian 0x1000 in both places: system page size and log page size are 4096.
  page[17] = 0x10; page[21] = 0x10;
  page[24] = 0x30;
  page[26] = 1; page[28] = 1;
  page[0x30 + 8] = 1;
  // 0xFFFF in the free and in-use list heads means that the list has no client.
  page[0x30 + 10] = 0xFF; page[0x30 + 11] = 0xFF;
  page[0x30 + 12] = 0xFF; page[0x30 + 13] = 0xFF;
  page[0x30 + 14] = 0x02;
  ntimg::patch(c.path, at, page);
  char lsn[32];
  snprintf(lsn, sizeof(lsn), "0x0%llX", (unsigned long long)at / 512);
  qrntest::RunResult r = c.read(lsn, " -a-");
  EXPECT_NE(r.output.find("# in the FreeList : 0xffff     = 65535 (empty)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("# in the UsedList : 0xffff     = 65535 (empty)"), std::string::npos) << r.output;
}

TEST(NtfsDisplay, DamagedRecordsShowTheirFixupError)
{
  Copy  c("n.img");
  ULN64 n = ntimg::mftOf(c.path, "small.txt");
  std::vector<BYTE> boot = ntimg::bytesAt(c.path, 0x30, 8);
  ULN64 mft = 0;
  // The boot record stores the MFT's cluster number little-endian, so the bytes are taken from the
  // highest down.
  for (int i = 7; i >= 0; i--) mft = (mft << 8) | boot[i];
  // The MFT's first run is long enough for the first records.
  ULN64 at = mft * 4096 + n * 1024;
  // Only the last two bytes of the record's second sector change. They no longer match the update
  // sequence number, while the first sector stays valid, so the error must name sector 1, counted
  // from 0.
  ntimg::patch(c.path, at + 1022, {0x00, 0x00});
  char lsn[32];
  snprintf(lsn, sizeof(lsn), "0x0%llX", (unsigned long long)at / 512);
  qrntest::RunResult r = c.read(lsn, " -a-");
  EXPECT_NE(r.output.find("Error in fixup at : MFT sector: 1"), std::string::npos) << r.output;
}

} // namespace
