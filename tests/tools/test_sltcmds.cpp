// The lookup-table commands through the runner, in the test mode: paging
// and positions of slt, -a and -x, check's result, slt2list's masks, id
// and id -L, the mode without a module record.
#include "tests/tools/testmode.h"

#include "command/command.h"
#include "command/modeselect.h"

#include <regex>

namespace
{
using qrntest::Area;
using qrntest::PrintCapture;
using qrntest::TestMode;

ULONG allocMapCalls = 0;

// Stands in for the mode's allocation map handler. It counts its calls and sets the last allocated
// sector to a value the output can be searched for.
ULONG allocMap(ULN64, ULN64, char *, void *)
{
  allocMapCalls++;
  qrna->lastAllocated = 0x2A;
  return rc_ok;
}

class SltCmds : public qrntest::ToolTest
{
protected:
  // Both values are global and outlive a test. A listing position left over would make the first
  // slt go on from there instead of from entry 0.
  void SetUp() override
  {
    ToolTest::SetUp();
    qrna->explainRc = 0;
    nav.sltPos = 0;
  }

  // Runs one command line through the command runner from a local copy, cut at QRN_CMD_SIZE. An
  // empty string acts as a bare Enter.
  ULONG run(const char *cmd)
  {
    char line[QRN_CMD_SIZE];

    snprintf(line, sizeof(line), "%s", cmd);
    return qrnMultiCommand(line, 0, FALSE, FALSE, TRUE);
  }

  // 40 data areas of 2 sectors with a free sector after each.
  void fortyAreas()
  {
    openImage(200, false);
    std::vector<Area> areas;
    // Area i covers sectors 1 + 3i and 2 + 3i and carries the reference 0x100 + i. The last one is
    // at 118 and 119.
    for (ULN64 i = 0; i < 40; i++) areas.push_back({1 + 3 * i, 2, 'd', 0x100 + i});
    TestMode::get().areas = areas;
    // Marks all 200 sectors as allocated, the free ones between the areas too. A test that checks
    // the allocation has to clear those first.
    TestMode::get().use(0, 200);
  }

  // The "at N" index of the listing's first line.
  static long shownFrom(const std::string &text)
  {
    std::smatch m;
    return std::regex_search(text, m, std::regex(" at ([0-9]+) ")) ? std::stol(m[1]) : -1;
  }
  static int lines(const std::string &text)
  {
    return (int)std::count(text.begin(), text.end(), '\n');
  }
};

TEST_F(SltCmds, RepeatedSltPagesForwardAndEnterContinues)
{
  fortyAreas();                                         // 80 entries: boot, 40 data, 39 free between
  ULONG page = 13;                                      // 25 rows less 12 without a screen size
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("slt -v-"));
  EXPECT_EQ(0, shownFrom(out.text()));
  // The position is the entry the next slt starts from. While more entries follow, nav.down is ~0;
  // once the end is reached it equals nav.this_ and the position goes back to 0.
  EXPECT_EQ(page, nav.sltPos);
  EXPECT_EQ(~0ULL, nav.down);
  out.clear();
  EXPECT_EQ(rc_ok, run("slt"));
  EXPECT_EQ((long)page, shownFrom(out.text()));
  out.clear();
  EXPECT_EQ(rc_ok, run(""));                            // Enter goes on with the listing
  EXPECT_EQ((long)(2 * page), shownFrom(out.text()));
  out.clear();
  EXPECT_EQ(rc_ok, run("slt +"));                       // the last page again
  EXPECT_EQ((long)(2 * page), shownFrom(out.text()));
  out.clear();
  EXPECT_EQ(rc_ok, run("slt +5"));                      // moved on by 5 lines
  EXPECT_EQ((long)(2 * page + 5), shownFrom(out.text()));
  out.clear();
  // The last 10 of the 80 entries start at index 70.
  EXPECT_EQ(rc_ok, run("slt e 10"));
  EXPECT_EQ(70, shownFrom(out.text()));
  EXPECT_EQ(0u, nav.sltPos);                            // the end was reached
  EXPECT_EQ(nav.this_, nav.down);
  out.clear();
  EXPECT_EQ(rc_ok, run("slt a"));
  EXPECT_EQ(0, shownFrom(out.text()));
  // The 76 is the area's start sector in hex: 1 + 3 * 39 is 118, or 0x76. It is far beyond the
  // first page, so the whole table was listed.
  EXPECT_NE(std::string::npos, out.text().find("\n        76 ")) << out.text();   // the last area
}

TEST_F(SltCmds, AreaOptionStartsAroundTheSectorOrAtTheLastPage)
{
  fortyAreas();
  PrintCapture out;

  // Sector 0x40 is 64, or 1 + 3 * 21, the start of data area 21. The boot sector and a free entry
  // after each area put it at index 1 + 2 * 21, which is 43, and the listing starts 4 entries
  // earlier.
  EXPECT_EQ(rc_ok, run("slt -v- -a:0x40"));             // entry 43 holds it: a third of a page before
  EXPECT_EQ(43 - 13 / 3, shownFrom(out.text()));
  out.clear();
  // Sector 0x150 is 336, past the image's 200 sectors. The command still succeeds and shows the
  // last 13 entries.
  EXPECT_EQ(rc_ok, run("slt -v- -a:0x150"));
  EXPECT_NE(std::string::npos, out.text().find("Specified sector 0x00000150 not found in SLT!")) << out.text();
  EXPECT_EQ(80 - 13, shownFrom(out.text()));
}

// The option must not fail or swallow the listing here: the first page appears as text and the
// position moves on by 13 as usual.
TEST_F(SltCmds, DialogOptionGoesOnWithoutADesktop)
{
  fortyAreas();
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("slt -P -v-"));
  EXPECT_EQ(0, shownFrom(out.text()));
  EXPECT_EQ(13u, nav.sltPos);
}

TEST_F(SltCmds, StopDiscardsTheTable)
{
  fortyAreas();
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("slt -v-"));
  EXPECT_EQ(QRN_SLT_READY, qrnSlTableStatus(nullptr));
  EXPECT_EQ(rc_ok, run("slt -x"));
  EXPECT_NE(std::string::npos, out.text().find("SLT build stopped")) << out.text();
  EXPECT_EQ(QRN_SLT_NONE, qrnSlTableStatus(nullptr));
}

TEST_F(SltCmds, CheckCountsErrorAreas)
{
  struct Row
  {
    const char *name;
    int         unallocated;       // data areas whose second sector is free
    ULONG       rc;
  } rows[] = {{"clean", 0, 0}, {"three_errors", 3, 3}};
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.name);
    fortyAreas();
    // Clears the entries for sectors 16, 19 and 22, one in each of areas 5, 6 and 7, so each of
    // them counts as one error.
    for (int i = 0; i < r.unallocated; i++) TestMode::get().bitmap[1 + 3 * (5 + i)] = false;
    // If these stayed allocated, the check would report the sectors between the areas as lost.
    for (ULN64 i = 0; i < 40; i++) TestMode::get().bitmap[3 + 3 * i] = false;   // the free sectors
    PrintCapture out;

    EXPECT_EQ(rc_ok, run("slt -v"));                    // check lists in the default form: verbose
    // The table just built was not checked against the allocation, so it is dropped and check has
    // to build its own.
    qrnSlTableReset();
    // The number of error areas is both the command's result and the value left in qrn_number, so
    // a result of 3 here is a count and not a failure code.
    EXPECT_EQ(r.rc, run("check"));
    EXPECT_EQ(r.rc, qrna->qrn_number);
    EXPECT_NE(std::string::npos, out.text().find("Total errors/warnings detected:   " + std::to_string(r.rc)));
    qrnSlTableReset();
    (void)qrntClose(store_);
  }
}

// The checked build flags two areas: the lost clusters at 48 to 55, and the file area 80 to 103
// whose last cluster is not allocated. Without a mask option slt2list takes the lost one alone,
// -m:0 takes every entry, and -m:1 takes the file area.
TEST_F(SltCmds, SltToListTakesLostClusterAreasByDefault)
{
  openImage(200, false, 4);
  TestMode &m = TestMode::get();
  m.use(0, 10);
  m.use(12, 2);                                         // lost: 48..55
  m.use(20, 5);                                         // the file area misses a cluster
  m.areas = {{1, 39, 'd', ~0ULL}, {80, 24, 'f', 0x10}};
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("slt -c -v-"));
  // Drops the text of the building command, so that the searches below see only the later
  // listings.
  out.clear();
  EXPECT_EQ(rc_ok, run("slt 0 * -m -v"));
  EXPECT_NE(std::string::npos, out.text().find("Total errors/warnings detected:   2")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Areas allocated but not linked:   1")) << out.text();
  EXPECT_EQ(2u, qrna->qrn_number);
  out.clear();
  EXPECT_EQ(rc_ok, run("slt 0 * -v"));                  // without the mask: no such line
  EXPECT_EQ(std::string::npos, out.text().find("Areas allocated but not linked")) << out.text();
  EXPECT_EQ(rc_ok, run("slt2list"));
  EXPECT_EQ((std::vector<ULN64>{48}), std::vector<ULN64>(qrna->snlist + 1, qrna->snlist + 1 + qrna->snlist[0]));
  EXPECT_EQ(rc_ok, run("slt2list -m:0"));
  ULONG count = 0;
  (void)qrnSlTableStatus(&count);
  EXPECT_EQ(count, qrna->snlist[0]);
  EXPECT_EQ(rc_ok, run("slt2list 2 -m:1"));             // linked but not allocated, two sectors each
  EXPECT_EQ((std::vector<ULN64>{80, 81}), std::vector<ULN64>(qrna->snlist + 1, qrna->snlist + 1 + qrna->snlist[0]));
}

// Sectors 0x10 and 0x11 are the two sectors of area 5, whose reference is 0x105. The second id
// must use the table that the first one built, so the building message may appear only once.
TEST_F(SltCmds, IdBuildsTheTableOnceAndShowsTheOwner)
{
  fortyAreas();
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("id 0x10"));
  EXPECT_EQ(rc_ok, run("id 0x11 -v-"));
  std::string text = out.text();
  size_t first = text.find("Building sector lookup table, please wait ...");
  EXPECT_NE(std::string::npos, first) << text;
  EXPECT_EQ(std::string::npos, text.find("Building sector lookup table", first + 1)) << text;
  EXPECT_NE(std::string::npos, text.find("SLT searched  LSN : 0x00000010")) << text;
  EXPECT_NE(std::string::npos, text.find("Owner record at 105")) << text;   // the area's reference
}

// The table describes the filesystem that was open, so it must not survive the close.
TEST_F(SltCmds, ClosingTheModeResetsTheTable)
{
  fortyAreas();
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("slt -v-"));
  EXPECT_EQ(QRN_SLT_READY, qrnSlTableStatus(nullptr));
  EXPECT_EQ(rc_ok, qrnCloseFileSystem());
  EXPECT_EQ(QRN_SLT_NONE, qrnSlTableStatus(nullptr));
}

TEST_F(SltCmds, IdOfTheLastSectorComputesTheAllocationMapFirst)
{
  fortyAreas();
  qrna->FsAllocMap    = allocMap;
  // Zero stands for not yet known, which makes the first id -L call the handler. The second finds
  // 0x2A there and does not call it again.
  qrna->lastAllocated = 0;
  allocMapCalls       = 0;
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("id -L -v-"));
  EXPECT_EQ(1u, allocMapCalls);
  EXPECT_NE(std::string::npos, out.text().find("LSN : 0x0000002A")) << out.text();
  EXPECT_EQ(rc_ok, run("id -L -v-"));
  EXPECT_EQ(1u, allocMapCalls);                         // known now
}

// Without a module record slt has no mode to build for. It says so, returns rc_ok and leaves no
// table behind.
TEST_F(SltCmds, ModeWithoutModuleRecord)
{
  openImage(100, false);
  qrna->modeRecord = nullptr;
  PrintCapture out;

  EXPECT_EQ(rc_ok, run("slt"));
  EXPECT_NE(std::string::npos, out.text().find("slt command not supported for filesystem ")) << out.text();
  EXPECT_EQ(QRN_SLT_NONE, qrnSlTableStatus(nullptr));
}
}
