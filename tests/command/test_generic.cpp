// The generic command set in process: how a command word is classified,
// which table row takes it, and the single-character and sector-number
// forms on a small image, with a mode handler of the test's own that
// records what is displayed.
#include "command/command.h"
#include "command/generic.h"
#include "lib/args.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/command/batch_args.h"
#include "tests/support/capture.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Words made of hex digits count as sector numbers even when they are English words, such as add,
// cafe and bad. The empty word and single letters like q are in this group too, although they can
// act as commands; a word such as map or help, with letters outside the hex digits, is not.
TEST(GenericWords, SectorWordsAreToldApartFromCommands)
{
  struct
  {
    const char *word;
    BOOL        sector;
  } cases[] = {
    {"add", TRUE},   {"cafe", TRUE},  {"bad", TRUE},   {"0t100", TRUE}, {"0x1F,s", TRUE}, {"0n12", TRUE},
    {"+5", TRUE},    {"-", TRUE},     {".3", TRUE},    {"a", TRUE},     {"q", TRUE},      {"", TRUE},
    {"map", FALSE},  {"??", FALSE},   {"help", FALSE}, {"this", FALSE}, {"\\docs", FALSE}, {"/x", FALSE},
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ(c.sector, qrnGenericIsSectorWord(c.word)) << "'" << c.word << "'";
  }
}

// An exact match must win, or "pt" would take "pte" and "wipe" would take "wipelst". Rows differ
// in what else they accept: "closeall" finds QRNG_CLOSE, but "wiper" finds nothing, and "recov" is
// long enough for QRNG_RECOVER while "reco" is not. Case is ignored, and a leading backslash or
// slash selects a row by itself.
TEST(GenericWords, ExactWordsComeBeforePrefixes)
{
  struct
  {
    const char *word;
    ULONG       code;              // 0: no row
  } cases[] = {
    {"mem", QRNG_MEM},           {"memstat", QRNG_MEMSTAT},   {"MEMSTAT", QRNG_MEMSTAT},
    {"pt", QRNG_PT},             {"pte", QRNG_PTE},           {"ptedit", QRNG_PTE},
    {"RECOVER", QRNG_RECOVER},   {"recov", QRNG_RECOVER},     {"reco", 0},
    {"wipe", QRNG_WIPE},         {"wipelst", QRNG_WIPELST},   {"wipesecure", QRNG_WIPESECURE},
    {"wipefree", QRNG_WIPEFREE}, {"zerofree", QRNG_WIPEFREE}, {"wiper", 0},
    {"store", QRNG_STORE},       {"sto", QRNG_STORE},         {"compare", QRNG_COMP},
    {"findpath", QRNG_FINDPATH}, {"\\docs", QRNG_FINDPATH},  {"findspace", QRNG_FINDSPACE},
    {"finder", QRNG_FIND},       {"/text", QRNG_SEARCH},      {"search", QRNG_SEARCH},
    {"geometry", QRNG_GEO},      {"imgrab", QRNG_SVGRAB},     {"svgrabbed", QRNG_SVGRAB},
    {"svexpand", QRNG_SVEXPAND}, {"expander", QRNG_EXPAND},   {"resize", QRNG_RESIZE},
    {"closeall", QRNG_CLOSE},    {"clos", 0},                 {"cl", QRNG_CL},
    {"cl2s", QRNG_CL2S},         {"???", QRNG_TYPES},         {"??", QRNG_HELP},
    {"fs", QRNG_FDISK},          {"FDISK", QRNG_FDISK},       {"image", QRNG_IMAGE},
    {"sim", QRNG_IMAGE},         {"wrim", QRNG_RESTORE},      {"qrndisk", QRNG_QRNDISK},
    {"gbx", QRNG_GB},            {"next", QRNG_NEXT},         {"albit", 0},
    {"nosuch", 0},               {"help", 0},                 {"disklist", QRNG_FDISK},
  };

  for (const auto &c : cases)
  {
    const QRNGENWORD *w = qrnGenericLookup(c.word);

    EXPECT_EQ(c.code, (w != nullptr) ? w->code : 0U) << "'" << c.word << "'";
    if ((w != nullptr) && (c.code != QRNG_TYPES) && (c.code != QRNG_HELP))
    {
      EXPECT_NE(nullptr, w->handler) << c.word;
    }
  }
}

// One call of the display handler: the sector asked for and the info value passed with it.
struct Shown
{
  ULN64 lsn;
  ULN64 info;
};
std::vector<Shown> shown;

// The mode's own display: records it and links 'down' to the next sector.
ULONG recordDisplay(ULN64 lsn, ULN64 info, char *, void *)
{
  shown.push_back({lsn, info});
  nav.down = lsn + 1;
  nav.up   = 0x77;
  return rc_ok;
}

ULN64 rootSn = 0;

// Path lookup for the mode slot that ignores the path and answers with rootSn. The result goes
// back through the data pointer, which the caller must point at a QRNFINDINFO.
ULONG rootFindPath(ULN64, ULN64, char *, void *data)
{
  QRNFINDINFO *f = static_cast<QRNFINDINFO *>(data);

  f->sn   = rootSn;
  f->info = 0;
  return rc_ok;
}

// Runs the generic set against a real store, an image of 4096 sectors (2 MiB), with the display
// replaced by recordDisplay.
class Generic : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    std::string data(4096 * 512, '\0');
    for (int s = 0; s < 4096; s++)
    {
      // Each sector starts with its own number, so dumped text tells which sector was read. The
      // longest, "sector 4095", fits in the 16 bytes with its terminator.
      snprintf(&data[s * 512], 16, "sector %d", s);
    }
    qrntInitStoreInfo();
    path_ = dir_.file("generic.img");
    qrntest::writeFile(path_, data);
    store_ = qrntGetDefaultStore();
    ULONG files = 0;
    ASSERT_EQ(rc_ok, qrntOpenImageFile(store_, path_.c_str(), FALSE, TRUE, FALSE, &files));
    qrnEmptyHandlerTable();
    // Installed after the table is emptied, so that the recording display is the one in place when
    // the test runs.
    qrna->FsDisplayLsnInfo = recordDisplay;
    qrna->batch     = 1;
    qrna->explainRc = 1;
    qrna->dumpBytes = 256;
    // Lends the fixture's arrays to the global anchor; snSize has to match their length of 8.
    qrna->snlist    = list_;
    qrna->sninfo    = info_;
    qrna->snSize    = 8;
    // Element 0 holds the number of entries, so 0 makes the list empty.
    list_[0] = 0;
    // The four links get different values, so the recorded sector number shows which link a
    // command followed.
    nav = QRNNAVINFO{};
    nav.this_ = 0x100;
    nav.down  = 0x101;
    nav.up    = 0x50;
    nav.xtra  = 0x60;
    shown.clear();
  }

  void TearDown() override
  {
    (void)qrntClose(store_);
    qrnEmptyHandlerTable();
    // The arrays end with the fixture object, so the anchor must not keep pointing at them.
    qrna->snlist = nullptr;
    qrna->sninfo = nullptr;
    qrna->snSize = 0;
  }

  // Calls the generic set directly, without the dispatcher, so the result is the set's own answer.
  // The command is parsed first because qrnGenericCommand takes no arguments, and it is dropped
  // only after the result is saved.
  ULONG run(const char *cmd)
  {
    OVA_ELEMENT *el = nullptr;
    ULONG        rc;

    EXPECT_EQ(rc_ok, OvaParseCommandString(cmd, FALSE, &el)) << cmd;
    rc = qrnGenericCommand();
    OvaDropParsedCommand(FALSE);
    return rc;
  }

  qrntest::TempDir dir_;
  std::string      path_;
  ULONG            store_ = 0;
  ULN64            list_[8] = {};
  USHORT           info_[8] = {};
};

// Numbers are hex unless marked: "abc" is 0xABC, while "0t100" is decimal 100. The option -e:5
// arrives at the display as info 0x8005, the entry number with the top bit set.
TEST_F(Generic, SectorNumberWordsDisplayThatSector)
{
  struct
  {
    const char *cmd;
    ULN64       lsn;
    ULN64       info;
  } cases[] = {
    {"abc", 0xABC, 0}, {"a", 0xA, 0}, {"0t100", 100, 0}, {"cafe", 0xCAFE, 0}, {"+5", 0x105, 0},
    {"abc -e:5", 0xABC, 0x8005}, {"1F", 0x1F, 0},
  };

  for (const auto &c : cases)
  {
    shown.clear();
    // "+5" counts from the current sector, 0x100 + 5 = 0x105, and each display moves that sector,
    // so it is reset for each case.
    nav.this_ = 0x100;
    EXPECT_EQ(rc_ok, run(c.cmd)) << c.cmd;
    ASSERT_EQ(1U, shown.size()) << c.cmd;
    EXPECT_EQ(c.lsn, shown[0].lsn) << c.cmd;
    EXPECT_EQ(c.info, shown[0].info) << c.cmd;
    EXPECT_EQ(c.lsn, nav.this_) << c.cmd;
  }
}

// RC_CMD_UNKNOWN lets the dispatcher try elsewhere. The letter h is a dump command only with an
// argument, so alone it goes on like an unknown word.
TEST_F(Generic, WordsThatAreNoCommandGoOn)
{
  const char *words[] = {"h", "H", "z", "nosuch", "this"};

  for (const char *w : words)
  {
    EXPECT_EQ(RC_CMD_UNKNOWN, run(w)) << w;
  }
  EXPECT_TRUE(shown.empty());
}

// From 0x100, "+" gives 0x101 and two "-" give 0xFF, with nothing displayed. The empty command
// then follows nav.down, which these moves left at 0x101.
TEST_F(Generic, PlusMovesThisWithoutDisplayAndEnterShowsDown)
{
  nav.downInfo = 0x8003;
  EXPECT_EQ(rc_ok, run("+"));
  EXPECT_EQ(0x101U, nav.this_);
  EXPECT_EQ(rc_ok, run("-"));
  EXPECT_EQ(rc_ok, run("-"));
  EXPECT_EQ(0xFFU, nav.this_);
  EXPECT_TRUE(shown.empty());

  EXPECT_EQ(rc_ok, run(""));
  ASSERT_EQ(1U, shown.size());
  EXPECT_EQ(0x101U, shown[0].lsn);                  // 'down', not the moved sector
  EXPECT_EQ(0x8003U, shown[0].info);
  // The info value belongs to one step only and is cleared once it has been passed on.
  EXPECT_EQ(0U, nav.downInfo);
}

// Displaying 0x50 and then 0x60 sets down to 0x51 and then 0x61, so the order of the commands
// matters: "d" shows 0x61 and not the 0x101 from SetUp.
TEST_F(Generic, UpXtraDownAndRedisplay)
{
  EXPECT_EQ(rc_ok, run("u"));
  EXPECT_EQ(rc_ok, run("x"));
  EXPECT_EQ(rc_ok, run("d"));
  ASSERT_EQ(3U, shown.size());
  EXPECT_EQ(0x50U, shown[0].lsn);
  EXPECT_EQ(0x60U, shown[1].lsn);
  EXPECT_EQ(0x61U, shown[2].lsn);                   // 'down' as the display of 'xtra' left it

  nav.this_ = 0x200;
  nav.down  = 0x300;
  // An odd start value, so that the 512 after "t B" and the 256 after plain "t" can come only from
  // the commands.
  qrna->dumpBytes = 1;
  EXPECT_EQ(rc_ok, run("t B"));
  EXPECT_EQ(0x200U, shown.back().lsn);
  EXPECT_EQ(0x201U, nav.xtra);                      // what the display made 'down'
  EXPECT_EQ(0x300U, nav.down);                      // kept
  EXPECT_EQ(512U, qrna->dumpBytes);
  EXPECT_EQ(rc_ok, run("t"));
  EXPECT_EQ(256U, qrna->dumpBytes);
}

TEST_F(Generic, SectorListEntries)
{
  qrntest::PrintCapture out;

  EXPECT_EQ(rc_value_error, run(".0"));
  EXPECT_NE(std::string::npos, out.text().find("Sectorlist is empty!"));
  out.clear();
  EXPECT_EQ(rc_value_error, run("."));
  EXPECT_NE(std::string::npos, out.text().find("No Sector-list index specified"));

  // Entry .N sits in element N + 1, after the count. With a count of 2 the last valid index is .1,
  // stored in list_[2], and .2 must be refused without a display.
  list_[0] = 2;
  list_[1] = 0x400;
  list_[2] = 0x500;
  info_[2] = 0x8007;
  EXPECT_EQ(rc_ok, run(".1"));
  ASSERT_EQ(1U, shown.size());
  EXPECT_EQ(0x500U, shown[0].lsn);
  EXPECT_EQ(0x8007U, shown[0].info);
  out.clear();
  EXPECT_EQ(rc_value_error, run(".2"));
  EXPECT_NE(std::string::npos, out.text().find("Sector-list index : .2 is invalid, the last one is .1"));
  EXPECT_EQ(1U, shown.size());
}

// With an argument only the first letter of the word counts: "abc 5" runs command a on sector 5,
// whereas "abc" alone displays sector 0xABC.
TEST_F(Generic, DumpsTakeTheFirstLetterWhenAnArgumentFollows)
{
  qrntest::PrintCapture out;

  // Without a mode display the text comes from the image itself, so "sector 5" proves that the
  // right sector was read.
  qrna->FsDisplayLsnInfo = nullptr;
  EXPECT_EQ(rc_ok, run("abc 5"));
  EXPECT_EQ(5U, nav.this_);
  EXPECT_NE(std::string::npos, out.text().find("sector 5"));
  EXPECT_EQ(256U, qrna->dumpBytes);
  EXPECT_EQ(rc_ok, run("H 7"));
  EXPECT_EQ(7U, nav.this_);
  EXPECT_EQ(512U, qrna->dumpBytes);                 // the upper-case default, one sector
  out.clear();
  EXPECT_EQ(rc_ok, run("h -?"));
  EXPECT_NE(std::string::npos, out.text().find("Usage:  h  lsn | . [size [S]]"));
  EXPECT_NE(std::string::npos, out.text().find("-4"));
  out.clear();
  EXPECT_EQ(rc_ok, run("a -?"));
  EXPECT_EQ(std::string::npos, out.text().find("-4"));
}

// SetUp turns explainRc on, so the 0 afterwards shows that quitting switched it off.
TEST_F(Generic, QuitClearsTheResultText)
{
  EXPECT_EQ(RC_QUIT_BIT, run("q"));
  EXPECT_EQ(0U, qrna->explainRc);
  EXPECT_EQ(RC_QUIT_BIT, run("Q"));
}

// Without a path handler the command prints a message, still gives rc_ok and displays nothing.
// With one, the sector it finds, 0x33, goes to the mode's display.
TEST_F(Generic, BackslashAloneShowsTheRootThroughTheMode)
{
  qrntest::PrintCapture out;

  EXPECT_EQ(rc_ok, run("\\"));
  EXPECT_TRUE(shown.empty());
  EXPECT_NE(std::string::npos, out.text().find("\\ not implemented for"));

  rootSn = 0x33;
  qrna->FsFindPath = rootFindPath;
  EXPECT_EQ(rc_ok, run("\\"));
  ASSERT_EQ(1U, shown.size());
  EXPECT_EQ(0x33U, shown[0].lsn);
}

TEST_F(Generic, HelpCommands)
{
  qrntest::PrintCapture out;
  std::string           version = std::string(QrnPlatformText) + " " + QrnVersionDate;
  std::string           colon   = std::string(QrnPlatformText) + ": " + QrnVersionDate;

  EXPECT_EQ(rc_ok, run("?"));
  EXPECT_NE(std::string::npos, out.text().find("Quarn application specific commands\n==================================="));
  EXPECT_NE(std::string::npos, out.text().find(" q                = Quit\n" + colon));
  out.clear();
  EXPECT_EQ(rc_ok, run("??"));
  EXPECT_NE(std::string::npos, out.text().find("Quarn application specific commands"));
  EXPECT_NE(std::string::npos, out.text().find(" q                = Quit\n" + version + "\n"));
  EXPECT_EQ(std::string::npos, out.text().find(colon));

  int lines = 0;
  // The help table ends with a null pointer. A line may have at most 80 characters, and whoever
  // adds or removes one must adjust the count of 107.
  for (int i = 0; qrnGenericHelp[i] != nullptr; i++)
  {
    EXPECT_LE(strlen(qrnGenericHelp[i]), 80U) << qrnGenericHelp[i];
    lines++;
  }
  EXPECT_EQ(107, lines);
}
}
