// Progress: the bar of block characters, the -G figure on standard output
// with its rate limit, the fast-part weighting, an empty job, and the
// allocation-display and alignment rules the displays size themselves by.
#include "store/progress.h"

#include "lib/args.h"
#include "lib/timer.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "tests/identify/identutil.h"

#include <cstdio>
#include <cstring>

namespace
{
// Standard output into a file while it lives.
class StdoutCapture
{
public:
  // Points descriptor 1 at an unnamed temporary file. The flush comes first so that text still
  // buffered from earlier goes to the real output and not into the capture.
  StdoutCapture()
  {
    fflush(stdout);
    saved_ = dup(1);
    FILE *f = tmpfile();
    fd_ = dup(fileno(f));
    fclose(f);
    dup2(fd_, 1);
  }
  ~StdoutCapture() { restore(); }
  std::string text()
  {
    fflush(stdout);
    // Descriptor 1 and fd_ share one file offset. The seek leaves it at the end, where later
    // output must be appended, and pread does not move it, so text() can be called repeatedly and
    // returns everything since the start.
    off_t end = lseek(fd_, 0, SEEK_END);
    std::string s((size_t)end, 0);
    (void)pread(fd_, s.data(), s.size(), 0);
    return s;
  }
  // Puts the real output back after flushing buffered text into the file. Tests call it before
  // their checks so that failure messages are not captured; saved_ = -1 then makes the
  // destructor's call do nothing.
  void restore()
  {
    if (saved_ >= 0)
    {
      fflush(stdout);
      dup2(saved_, 1);
      close(saved_);
      saved_ = -1;
    }
  }

private:
  int saved_ = -1;
  int fd_    = -1;
};

// Counts drawn blocks (0xDB) only; the empty track is made of 0xB1. Without the cast, 0xDB would
// compare as a negative number where char is signed.
size_t blocks(const std::string &text)
{
  size_t n = 0;
  for (char c : text) if ((BYTE)c == 0xDB) n++;
  return n;
}

class Progress : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrnid::resetStores();
    qrna->stdoutProgress = 0;
    qrna->stdoutBar      = 0;
    qrna->lineMode       = 1;
    qrna->margin         = 77;                    // a bar of 75
    qrnpItemTodo = 0;
  }
  void TearDown() override
  {
    // Some tests leave their job open, so it is ended here before the next test starts.
    qrnProgressTerm();
    qrna->stdoutProgress = 0;
    qrna->stdoutBar      = 0;
    qrna->margin         = 0;
  }
};

TEST_F(Progress, BarBlocksBecomeDueByPosition)
{
  qrntest::PrintCapture out;
  qrnProgressInit(0, 1000, 0, "Scanning:", NULL, QRNP_BAR, 1);
  EXPECT_NE(out.text().find("\n Scannings Done\n "), std::string::npos) << out.text();
  EXPECT_NE(out.text().find(std::string(75, (char)0xB1)), std::string::npos);
  EXPECT_EQ(qrnpBarwidth, 75u);
  // 1000 units over 75 blocks are 13.3 a block: 19 is 1.4 blocks and draws none, 20 is 1.5 and
  // draws the first, 500 is 37.5 and draws 37.
  qrnProgressShow(19, 0, 0, NULL);
  EXPECT_EQ(blocks(out.text()), 0u);
  qrnProgressShow(20, 0, 0, NULL);
  EXPECT_EQ(blocks(out.text()), 1u);
  qrnProgressShow(500, 0, 0, NULL);
  EXPECT_EQ(blocks(out.text()), 37u);
  qrnProgressSuspend();
  OvPrint("a question\n");
  qrnProgressResume(NULL);
  EXPECT_EQ(blocks(out.text()), 74u);              // redrawn with the blocks already there
  qrnProgressTerm();
  // The capture accumulates: 37 blocks before the suspend, 37 redrawn by the resume, then the 38
  // still missing from 75.
  EXPECT_EQ(blocks(out.text()), 74u + 38u);        // completed
  EXPECT_EQ(qrnpFlags, 0u);
}

TEST_F(Progress, BareBarOnStandardOutput)
{
  StdoutCapture so;
  qrna->stdoutBar = 1;
  qrnProgressInit(100, 1000, 0, "Wipe", NULL, QRNP_BAR, 1);
  qrnProgressShow(1100, 0, 0, NULL);
  qrnProgressTerm();
  std::string text = so.text();
  so.restore();
  EXPECT_EQ(blocks(text), 75u);
}

TEST_F(Progress, EmptyJobDrawsACompleteBar)
{
  qrntest::PrintCapture out;
  qrnProgressInit(0, 0, 0, "Copy", NULL, QRNP_BAR | QRNP_PERCENT, 1);
  qrnProgressShow(0, 0, 0, NULL);
  // Counted before the job is terminated, so the bar must be full without the completion that
  // qrnProgressTerm does.
  EXPECT_EQ(blocks(out.text()), 75u);
}

TEST_F(Progress, StandardOutputFigureAndRateLimit)
{
  struct { LLONG g; double seconds; const char *up; } cases[] = {{15, 2.5, "\033[1A"}, {3, 1.5, ""}};

  OvSetAnsiMode(OV_ANSI_ON);
  for (const auto &c : cases)
  {
    StdoutCapture so;
    qrna->stdoutProgress = (ULONG)c.g;
    qrnProgressInit(0, 1000, 0, "Find", NULL, QRNP_PERCENT | QRNP_XDECIMAL, 1);
    // statusTimer is the time the next figure is due; 0 makes the first one due at once.
    qrna->statusTimer = 0;
    qrnProgressShow(500, 0, 42, "hits");
    ULN64 after = OvTmrSetTimer(0);
    qrnProgressShow(600, 0, 0, NULL);              // too soon: nothing
    std::string early = so.text();
    // The timer counts nanoseconds. The clock was read just after the first figure, so the
    // difference is slightly under the full interval, hence the tolerance of 0.05.
    double wait = (double)(qrna->statusTimer - after) / 1e9;
    qrnProgressShow(1000, 0, 0, NULL);             // the end is always shown
    std::string late = so.text();
    qrnProgressTerm();
    so.restore();
    EXPECT_EQ(early, std::string("\n") + c.up + "50.0% , hits  42\n") << c.g;
    EXPECT_NEAR(wait, c.seconds, 0.05) << c.g;
    EXPECT_NE(late.find("99.9%"), std::string::npos) << late;
  }
  OvSetAnsiMode(OV_ANSI_OFF);
}

TEST_F(Progress, PercentWithWeightedSlowPart)
{
  StdoutCapture so;
  qrna->stdoutProgress = 1;
  qrnProgressInit(0, 1000, 800, "Clone", NULL, QRNP_PERCENT, 10);
  // The first 800 units count once, the other 200 ten times: 800 + 200 * 10 = 2800. Position 900
  // is then 800 + 100 * 10 = 1800, and 1800 / 2800 = 64.3%.
  EXPECT_EQ(qrnpUnifSize, 2800u);
  qrna->statusTimer = 0;
  qrnProgressShow(900, 800, 0, NULL);
  std::string text = so.text();
  so.restore();
  EXPECT_NE(text.find("64.3%"), std::string::npos) << text;
}

TEST_F(Progress, ExtraNumberLabels)
{
  // 0xFFFFFACE prints the label alone, but the same value with its upper 32 bits set is an
  // ordinary number. Numbers are hexadecimal unless QRNP_XDECIMAL is given.
  struct { ULN64 extra; ULONG flags; const char *text; } cases[] =
  {
    {0xFFFFFACE,            QRNP_PERCENT,                 "10.0% , files\n"},
    {0xFFFFFFFFFFFFFACEULL, QRNP_PERCENT,                 "10.0% , files 0xffffffffffffface\n"},
    {0x1F,                  QRNP_PERCENT,                 "10.0% , files 0x000000001f\n"},
    {31,                    QRNP_PERCENT | QRNP_XDECIMAL, "10.0% , files  31\n"},
  };
  for (const auto &c : cases)
  {
    StdoutCapture so;
    qrna->stdoutProgress = 1;
    qrnProgressInit(0, 1000, 0, "Save", NULL, c.flags, 1);
    qrna->statusTimer = 0;
    qrnProgressShow(100, 0, c.extra, "files");
    std::string text = so.text();
    so.restore();
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.text);
  }
}

TEST_F(Progress, Throughput)
{
  qrntest::PrintCapture out;
  ULN64 start = OvTmrSetTimer(0) - 2000000000ULL;  // two seconds ago
  // the clock runs on while the lines are made: a rate a little below
  EXPECT_NEAR(qrnDisplayThroughput(start, 81920, 512), 20.0, 1.0);    // 40 MiB in 2 s
  // the elapsed time is whatever the clock says by then, so only the line's shape is fixed
  EXPECT_NE(out.text().find("(seconds) :   Disk-sector throughput =    "), std::string::npos) << out.text();
  EXPECT_NE(out.text().find(" MiB/sec\n"), std::string::npos) << out.text();
  // The returned rate is in the unit printed: 1024 * 512 bytes in 2 s come back as 256 (KiB/s),
  // where the first call returned 20 (MiB/s).
  EXPECT_NEAR(qrnDisplayThroughput(start, 1024, 0), 256.0, 1.0);      // 0.25 MiB/s, sector size 0 as 512
  EXPECT_NE(out.text().find(" KiB/sec\n"), std::string::npos) << out.text();
  qrnDisByteThroughput(10 * 1048576, "saved", 2.0);
  EXPECT_NE(out.text().find("    5.00 MiB/sec\n"), std::string::npos) << out.text();
}

TEST(AllocDisplay, CharsPerLineByMargin)
{
  // In these cases 21 columns are kept free: 101 leaves 80 and 725 leaves 704, while one column
  // less drops to a smaller width, 64 and 640. At 79 the result is still 64.
  struct { USHORT margin; ULONG chars; } cases[] = {{79, 64}, {100, 64}, {101, 80}, {725, 704}, {724, 640}};
  for (const auto &c : cases)
  {
    qrna->margin = c.margin;
    EXPECT_EQ(qrnAllocCharsPerLine('w'), c.chars) << c.margin;
  }
  // The margin is still 724 from the last case, which alone would give 640, so -w:0 and -w:751
  // fall back to 64 and not to the margin's width.
  struct { const char *command; ULONG chars; } options[] = {{"map -w:0", 64}, {"map -w:751", 64}, {"map -w:120", 120}};
  for (const auto &o : options)
  {
    OVA_ELEMENT *cmd = nullptr;
    ASSERT_EQ(OvaParseCommandString(o.command, TRUE, &cmd), rc_ok);
    EXPECT_EQ(qrnAllocCharsPerLine('w'), o.chars) << o.command;
    (void)OvaDropParsedCommand(FALSE);
  }
  qrna->margin = 0;
}

TEST(AllocDisplay, ItemsPerChar)
{
  qrna->displayLines = 50;
  EXPECT_EQ(qrnAllocItemsPerChar('r', "@", 1000000, 64), 15626u);
  EXPECT_EQ(qrnAllocItemsPerChar('r', "+", 1000000, 64), 256u);
  EXPECT_EQ(qrnAllocItemsPerChar('r', "$", 1000000, 64), 16u);
  // 34 rows are the 50 display lines less 16. 1000000 / 2176 is 459, and the added 1 makes the map
  // cover the remainder: 460 * 2176 = 1000960.
  EXPECT_EQ(qrnAllocItemsPerChar('r', "", 1000000, 64), 1000000u / (64 * 34) + 1);
  EXPECT_EQ(qrnAllocItemsPerChar('r', "$", 100, 64), 1u);            // never 0
  qrna->displayLines = 12;                                          // fewer rows than headings
  EXPECT_EQ(qrnAllocItemsPerChar('r', "", 1000, 10), 101u);
  OVA_ELEMENT *cmd = nullptr;
  ASSERT_EQ(OvaParseCommandString("map -r:0", TRUE, &cmd), rc_ok);
  EXPECT_EQ(qrnAllocItemsPerChar('r', "", 1000, 10), 101u);
  (void)OvaDropParsedCommand(FALSE);
  qrna->displayLines = 22;
}

TEST(AllocDisplay, Reliability)
{
  // 99.9% is cut to 99 before it is taken from 100, which leaves 1.
  EXPECT_EQ(qrnAllocationReliability(1000, 999), 1u);
  EXPECT_EQ(qrnAllocationReliability(1000, 1000), 0u);
  EXPECT_EQ(qrnAllocationReliability(1000, 0), 100u);
  EXPECT_EQ(qrnAllocationReliability(0, 5), 100u);
  EXPECT_EQ(qrnAllocationReliability(1000, 250), 75u);
}

TEST(AllocDisplay, AlignmentAndGap)
{
  qrnid::resetStores();
  sti[1].GeoHeads = 255;
  sti[1].GeoSecs  = 63;
  sti[1].Bpsector = 512;
  qrna->alignment = 0;
  // With no alignment set, 'G' aligns to 1 MiB in the sector size at hand, 2048 * 512 here and 256
  // * 4096 below, and 'P' to a cylinder, 255 * 63 = 16065.
  EXPECT_EQ(qrnAlignmentSectors('G', nullptr), 2048u);
  EXPECT_EQ(qrnAlignmentSectors('P', nullptr), 16065u);
  QRNPARTINFO p = {};
  p.bpsector = 4096;
  p.cylsize  = 255 * 63;
  p.geosect  = 63;
  EXPECT_EQ(qrnAlignmentSectors('G', &p), 256u);
  EXPECT_EQ(qrnDefaultGapSectors('G', nullptr), 1u);
  EXPECT_EQ(qrnDefaultGapSectors('P', &p), 63u);
  qrna->alignment = 2048;
  EXPECT_EQ(qrnAlignmentSectors('P', nullptr), 2048u);
  EXPECT_EQ(qrnDefaultGapSectors('P', nullptr), 2048u);     // a logical 1 MiB after its EBR
  qrna->alignment = 32;
  EXPECT_EQ(qrnDefaultGapSectors('G', nullptr), 32u);
  qrna->alignment = 1;
  // An alignment of 1 selects the cylinder even for 'G'.
  EXPECT_EQ(qrnAlignmentSectors('G', nullptr), 16065u);
  qrna->alignment = 0;
  // 65536 cylinders of 16065 sectors of 512 bytes are 502.03 GiB, cut to whole GiB.
  EXPECT_EQ(qrn16bitCylLimitGiB(255, 63), 502u);
  const ULONG map[3] = {0xFFFFFFFF, 0x1, 0x80000000};
  EXPECT_EQ(qrnUlMapBitCount(map, 3), 34u);
  EXPECT_EQ(qrnUlMapBitCount(map, 0), 0u);
}
}
