// The print routine: where a text goes (screen, RAW and CLEAN hooks, log),
// the hook lists, the ANSI stripper and the ANSI/7-bit modes.
#include "lib/anchor.h"
#include "lib/logfile.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Redirects standard output into a temporary file for the lifetime of the
// object; text() gives what was written so far.
class StdoutCapture
{
public:
  // Text already buffered is flushed first, or it would end up in the capture. The file is
  // unlinked at once but lives as long as its descriptor, so nothing stays behind even after a
  // crash. A duplicate of the real output is kept for restore().
  StdoutCapture()
  {
    char name[] = "/tmp/qrnprint.XXXXXX";
    fflush(stdout);
    fd_ = mkstemp(name);
    unlink(name);
    saved_ = dup(STDOUT_FILENO);
    dup2(fd_, STDOUT_FILENO);
  }
  ~StdoutCapture()
  {
    restore();
    close(fd_);
  }
  // The flush has to come before the switch, otherwise captured text still in the buffer would
  // appear on the real output. Setting saved_ to -1 makes a second call do nothing.
  void restore()
  {
    if (saved_ >= 0)
    {
      fflush(stdout);
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
      saved_ = -1;
    }
  }
  std::string text()
  {
    fflush(stdout);
    std::string out;
    char buf[512];
    ssize_t n;
    // fd_ and standard output share one file position, as dup2 does not make a new one. Going to
    // the start and reading up to the end therefore leaves the position at the end, and later
    // output is appended instead of overwriting what was captured.
    lseek(fd_, 0, SEEK_SET);
    while ((n = read(fd_, buf, sizeof(buf))) > 0)
    {
      out.append(buf, (size_t)n);
    }
    return out;
  }

private:
  int fd_ = -1;
  int saved_ = -1;
};

// A hook that records every text it gets.
struct Recorder
{
  std::vector<char>        buf;
  std::vector<std::string> got;
  OVH_INFO                 info{};

  // The hook record points into buf and back to this object, so a Recorder must not be copied,
  // moved or destroyed while it is registered. The two null pointers at the end are the list
  // links, which registering fills in.
  explicit Recorder(ULONG size, BOOL active = TRUE, BOOL screenhook = FALSE) : buf(size)
  {
    info = {buf.data(), size, &Recorder::take, this, active, screenhook, nullptr, nullptr};
  }
  // The hook type needs a plain function, so the object comes back through the user pointer. Each
  // text is copied, because the next print reuses the hook's buffer.
  static void take(char *text, void *me) { static_cast<Recorder *>(me)->got.emplace_back(text); }
};

// Every test starts from the state a run starts with and leaves it so.
class Print : public ::testing::Test
{
protected:
  // Screen state, 7-bit mode and ANSI mode are global to the process, so whatever an earlier test
  // set would otherwise carry over.
  void SetUp() override
  {
    OvScreenState(0);
    OvSetAscii7Mode(FALSE);
    OvSetAnsiMode(OV_ANSI_ON);
  }
  void TearDown() override
  {
    // The hook records live on the stack of the test, so one left on a list would be a dangling
    // pointer for the next print.
    EXPECT_EQ(ovh_raw, nullptr) << "a test left a RAW hook registered";
    EXPECT_EQ(ovh_clean, nullptr) << "a test left a CLEAN hook registered";
    OvScreenState(0);
    OvSetAscii7Mode(FALSE);
  }
};
} // namespace

TEST_F(Print, WithoutHookTextReachesStdoutOnce)
{
  StdoutCapture cap;
  OvPrint("line %d of %s\n", 1, "two");
  EXPECT_EQ(cap.text(), "line 1 of two\n");
}

TEST_F(Print, ScreenOffKeepsStdoutQuiet)
{
  StdoutCapture cap;
  OvScreenState(1);
  // The call returns the state set before, here 1. Text is still kept from the screen after it,
  // and TearDown goes back to 0.
  EXPECT_EQ(OvScreenState(2), 1);
  OvPrint("hidden\n");
  EXPECT_EQ(cap.text(), "");
}

// Once any RAW hook is on the list it replaces standard output, whether or
// not it can take the text itself.
TEST_F(Print, AnyRawHookReplacesStdout)
{
  struct Case
  {
    const char *what;
    ULONG       size;
    BOOL        active;
    size_t      delivered;
  };
  // The text has 12 characters, so it fits 64 bytes but not 4. In the two cases without delivery
  // it is lost: standard output does not step in for a hook that cannot take it.
  const Case cases[] = {
    {"active, big enough", 64, TRUE, 1},
    {"inactive", 64, FALSE, 0},
    {"too small", 4, TRUE, 0},
  };
  for (const Case &c : cases)
  {
    Recorder r(c.size, c.active);
    StdoutCapture cap;
    ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &r.info));
    OvPrint("to the hook\n");
    // The hook comes off the list before the results are compared, as the record ends with this
    // pass of the loop.
    ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_DEREGISTER, &r.info));
    EXPECT_EQ(cap.text(), "") << c.what;
    EXPECT_EQ(r.got.size(), c.delivered) << c.what;
  }
}

// The hook's size must hold the text and its terminating zero: 15 characters need 16 bytes. A size
// of 15 gets nothing at all, not a shortened text, and the rule is the same for both lists.
TEST_F(Print, TextExactlyTheHookSizeIsNotDelivered)
{
  const std::string text(15, 'x');
  struct Case
  {
    ULONG size;
    bool  delivered;
  };
  for (const Case &c : {Case{15, false}, Case{16, true}, Case{14, false}})
  {
    Recorder raw(c.size), clean(c.size);
    ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &raw.info));
    ASSERT_TRUE(OvPrintHook(OVH_CLEAN, OVH_REGISTER, &clean.info));
    OvPrint("%s", text.c_str());
    OvPrintHook(OVH_RAW, OVH_DEREGISTER, &raw.info);
    OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &clean.info);
    EXPECT_EQ(raw.got.size(), c.delivered ? 1u : 0u) << "RAW size " << c.size;
    EXPECT_EQ(clean.got.size(), c.delivered ? 1u : 0u) << "CLEAN size " << c.size;
    if (c.delivered)
    {
      EXPECT_EQ(raw.got[0], text);
    }
  }
}

// A CLEAN hook measures the stripped text, a RAW hook the text as formatted.
TEST_F(Print, CleanHookMeasuresTheStrippedText)
{
  // As formatted the text has 7 + 3 + 4 = 14 characters and does not fit the 8 bytes; stripped it
  // has 3 and does.
  Recorder raw(8), clean(8);
  ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &raw.info));
  ASSERT_TRUE(OvPrintHook(OVH_CLEAN, OVH_REGISTER, &clean.info));
  OvPrint("%sABC%s", "\033[1;33m", "\033[0m");
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &raw.info);
  OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &clean.info);
  EXPECT_TRUE(raw.got.empty());
  ASSERT_EQ(clean.got.size(), 1u);
  EXPECT_EQ(clean.got[0], "ABC");
}

TEST_F(Print, ScreenHooksGetNothingWhileScreenIsOff)
{
  // Both hooks are active on the same list and differ just in the screen flag, so the missing
  // "off" can come from that flag alone.
  Recorder screen(64, TRUE, TRUE), other(64, TRUE, FALSE);
  ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &screen.info));
  ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &other.info));
  OvPrint("on\n");
  OvScreenState(1);
  OvPrint("off\n");
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &screen.info);
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &other.info);
  EXPECT_EQ(screen.got, (std::vector<std::string>{"on\n"}));
  EXPECT_EQ(other.got, (std::vector<std::string>{"on\n", "off\n"}));
}

TEST_F(Print, OutputIsCutAt4095Characters)
{
  // The hook has room for all 5000 characters, so the cut comes from the print routine and not
  // from the hook's size. The 905 characters left over are dropped; they do not arrive as a second
  // text.
  Recorder r(8192);
  const std::string longText(5000, 'q');
  ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &r.info));
  OvPrint("%s", longText.c_str());
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &r.info);
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0], std::string(4095, 'q'));
}

// The same text seen by each destination: RAW with colour, CLEAN stripped
// in 8 bits, the log stripped in 7 bits; with 7-bit output on, all 7 bits.
TEST_F(Print, EachDestinationGetsItsOwnForm)
{
  qrntest::TempDir dir;
  const std::string logname = dir.file("print.log");
  const char *text = "A\x82\033[1;33mB\033[0m\n";

  struct Case
  {
    BOOL        ascii7;
    const char *raw;
    const char *clean;
    const char *log;
  };
  // The literal is split after \x82 because B is a hex digit too and would be read as part of the
  // escape. The 7-bit form of that byte is "e".
  const Case cases[] = {
    {FALSE, "A\x82\033[1;33mB\033[0m\n", "A\x82" "B\n", "AeB\n"},
    {TRUE, "Ae\033[1;33mB\033[0m\n", "AeB\n", "AeB\n"},
  };
  for (const Case &c : cases)
  {
    // The second case uses the same log name, so lines left by the first would spoil the
    // comparison.
    unlink(logname.c_str());
    ASSERT_TRUE(OvAppendToLogFile(logname.c_str(), FALSE));
    Recorder raw(256), clean(256);
    OvSetAscii7Mode(c.ascii7);
    ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &raw.info));
    ASSERT_TRUE(OvPrintHook(OVH_CLEAN, OVH_REGISTER, &clean.info));
    OvPrint("%s", text);
    OvPrintHook(OVH_RAW, OVH_DEREGISTER, &raw.info);
    OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &clean.info);
    // Logging is ended before the file is read back and before the checks, so a failed ASSERT does
    // not leave this log open for the next test.
    OvAppendToLogFile("", FALSE);
    OvSetAscii7Mode(FALSE);

    ASSERT_EQ(raw.got.size(), 1u);
    ASSERT_EQ(clean.got.size(), 1u);
    EXPECT_EQ(raw.got[0], c.raw) << "ascii7 " << c.ascii7;
    EXPECT_EQ(clean.got[0], c.clean) << "ascii7 " << c.ascii7;
    EXPECT_EQ(qrntest::readFile(logname), c.log) << "ascii7 " << c.ascii7;
  }
}

// Pausing affects the log alone: the screen still shows all three lines. The log is not opened
// again after the pause, and "three" follows "one" in the same file.
TEST_F(Print, PausedLogGetsNothing)
{
  qrntest::TempDir dir;
  const std::string logname = dir.file("paused.log");
  StdoutCapture cap;
  ASSERT_TRUE(OvAppendToLogFile(logname.c_str(), FALSE));
  OvPrint("one\n");
  OvLogfileState(OV_LOG_PAUSED);
  OvPrint("two\n");
  OvLogfileState(OV_LOG_ACTIVE);
  OvPrint("three\n");
  OvAppendToLogFile("", FALSE);
  EXPECT_EQ(qrntest::readFile(logname), "one\nthree\n");
  EXPECT_EQ(cap.text(), "one\ntwo\nthree\n");
}

// The lists are linked through the hook records themselves, new ones going to the end. A second
// registration must be refused, because one record has room for one pair of links and would damage
// the chain. Operations that fail must leave the list as it was, which the link checks after them
// confirm.
TEST_F(Print, HookListsKeepOneCopyInOrder)
{
  Recorder a(64), b(64), c(64), stranger(64);
  std::vector<std::string> order;

  EXPECT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &a.info));
  EXPECT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &b.info));
  EXPECT_FALSE(OvPrintHook(OVH_RAW, OVH_REGISTER, &a.info)) << "second registration";
  EXPECT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &c.info));
  EXPECT_FALSE(OvPrintHook(OVH_RAW, OVH_DEREGISTER, &stranger.info));
  EXPECT_FALSE(OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &a.info)) << "a is on the RAW list";
  EXPECT_FALSE(OvPrintHook(OVH_RAW, 7, &stranger.info)) << "unknown operation";

  EXPECT_EQ(ovh_raw, &a.info);
  EXPECT_EQ(a.info.next, &b.info);
  EXPECT_EQ(b.info.next, &c.info);
  EXPECT_EQ(c.info.next, nullptr);
  EXPECT_EQ(c.info.prev, &b.info);
  OvPrint("x");
  EXPECT_EQ(a.got.size(), 1u) << "registered twice, must be called once";

  // Taking out the middle record joins its neighbours in both directions and clears its own links.
  EXPECT_TRUE(OvPrintHook(OVH_RAW, OVH_DEREGISTER, &b.info)) << "middle";
  EXPECT_EQ(b.info.next, nullptr);
  EXPECT_EQ(b.info.prev, nullptr);
  EXPECT_EQ(a.info.next, &c.info);
  EXPECT_EQ(c.info.prev, &a.info);
  // Removing the first record has to move the list head to c, and c must then have no predecessor.
  EXPECT_TRUE(OvPrintHook(OVH_RAW, OVH_DEREGISTER, &a.info)) << "head";
  EXPECT_EQ(ovh_raw, &c.info);
  EXPECT_EQ(c.info.prev, nullptr);
  EXPECT_TRUE(OvPrintHook(OVH_RAW, OVH_DEREGISTER, &c.info)) << "last";
  EXPECT_EQ(ovh_raw, nullptr);
  EXPECT_FALSE(OvPrintHook(OVH_RAW, OVH_DEREGISTER, &c.info)) << "already gone";
  // Both counts come from the single print above, which reached every registered hook once.
  EXPECT_EQ(b.got.size(), 1u);
  EXPECT_EQ(c.got.size(), 1u);
}

// A sequence is ESC, '[', digits and semicolons, and a closing letter, which need not be 'm'. One
// that breaks off is removed up to the end of the text, while an ESC without '[' is ordinary text.
// The return value is the new length.
TEST(PrintStrip, RemovesSequencesInPlace)
{
  struct Case
  {
    const char *in;
    const char *out;
  };
  const Case cases[] = {
    {"\033[1;33mABC\033[0m", "ABC"},
    {"A\033xB", "A\033xB"},               // ESC without '[' stays
    {"ab\033[12", "ab"},                  // incomplete sequence at the end
    {"ab\033[", "ab"},
    {"\033[m\033[K", ""},                  // no parameters, still a sequence
    {"x\033[5;44;1;32my\033", "xy\033"},   // lone ESC at the end stays
    {"plain text", "plain text"},
    {"", ""},
  };
  for (const Case &c : cases)
  {
    // The stripper works in place, so each literal is first copied into a writable buffer.
    char buf[64];
    snprintf(buf, sizeof(buf), "%s", c.in);
    ULONG len = OvStripAnsiCodes(buf);
    EXPECT_STREQ(buf, c.out);
    EXPECT_EQ(len, strlen(c.out));
  }
}

TEST(PrintAnsi, FixedEntries)
{
  OvSetAnsiMode(OV_ANSI_ON);
  struct Case
  {
    int         entry;
    const char *text;
  };
  // These entries follow the 256 colour pairs, so switching palettes does not concern them. Cursor
  // moves come in runs of four, up from 258, down from 262, right from 266 and left from 270; the
  // first and last of each run are checked.
  const Case cases[] = {
    {256, "\033[0m"},    {257, "\033[1m"},    {258, "\033[1A"},    {261, "\033[8A"},
    {262, "\033[1B"},    {265, "\033[8B"},    {266, "\033[1C"},    {269, "\033[8C"},
    {270, "\033[1D"},    {273, "\033[8D"},    {274, "\033[s"},     {275, "\033[u"},
    {276, "\033[K"},     {277, "\033[1;70H"}, {278, "\033[1;75H"}, {279, "\033[1;1H"},
    {280, "\033[2;1H"},  {281, "\033[23;1H"}, {282, "\033[24;1H"},
  };
  for (const Case &c : cases)
  {
    EXPECT_STREQ(ansi[c.entry], c.text) << "entry " << c.entry;
  }
}

TEST(PrintAnsi, ModeZeroBlanksEveryEntryAnd27BringsThemBack)
{
  // A palette has to be loaded first: colour entries that are empty stay empty when the mode comes
  // on, and the ESC check below would fail.
  OvSwitchAnsiPalette(16);
  OvSetAnsiMode(OV_ANSI_OFF);
  EXPECT_EQ(OvGetAnsiMode(), OV_ANSI_OFF);
  for (int i = 0; i < OV_ANSI_ENTRIES; i++)
  {
    ASSERT_STREQ(ansi[i], "") << "entry " << i;
  }
  OvSetAnsiMode(OV_ANSI_ON);
  EXPECT_EQ(OvGetAnsiMode(), OV_ANSI_ON);
  for (int i = 0; i < OV_ANSI_ENTRIES; i++)
  {
    ASSERT_EQ(ansi[i][0], '\033') << "entry " << i;
    // More than two characters means that the text behind the ESC came back too, not just the
    // first byte.
    ASSERT_GT(strlen(ansi[i]), 2u) << "entry " << i;
  }
}

// Before the terminal set-up copies a palette the colour entries are empty;
// switching colour on must not turn them into a lone ESC on the terminal.
TEST(PrintAnsi, EmptyEntriesStayEmptyWhenColourComesOn)
{
  // Clears the colour entries alone; the fixed ones behind them keep their text, which is why the
  // reset entry can still be checked at the end.
  memset(ansi, 0, 256 * OV_ANSI_SIZE);
  OvSetAnsiMode(OV_ANSI_OFF);
  OvSetAnsiMode(OV_ANSI_ON);
  for (int i = 0; i < 256; i++)
  {
    ASSERT_STREQ(ansi[i], "") << "entry " << i;
  }
  EXPECT_STREQ(ansi[OV_ANSI_RESET], "\033[0m");
  // The table is global and these tests have no fixture, so the 16-colour palette is put back by
  // hand for those that follow.
  OvSwitchAnsiPalette(16);
}

TEST(PrintAnsi, PalettesAndReverseLookup)
{
  OvSetAnsiMode(OV_ANSI_ON);

  OvSwitchAnsiPalette(2);
  EXPECT_EQ(ovwa->colors, 2u);
  EXPECT_STREQ(ansi[0x0A], "\033[1m");
  EXPECT_STREQ(ansi[0x0C], "\033[0m");
  EXPECT_STREQ(ansi[0x1F], "\033[0m");
  // The start values match no expected result, so the checks show that the lookup really wrote
  // both.
  BYTE bg = 0xEE, fg = 0xEE;
  // The colour entry 0x0A is reported, although fixed entry 257 holds the same text. The index is
  // split into background 0 and foreground 10.
  EXPECT_TRUE(OvReverseLookupAnsi("\033[1m", &bg, &fg));
  EXPECT_EQ(bg, 0);
  EXPECT_EQ(fg, 10);
  EXPECT_FALSE(OvReverseLookupAnsi("\033[9m", &bg, &fg));

  OvSwitchAnsiPalette(5);
  EXPECT_EQ(ovwa->colors, 16u) << "an unknown count gives 16 colours";
  EXPECT_STREQ(ansi[0x1F], "\033[1;44;37m");
  // The text is entry 0x9A. The background comes back as 0x90, not 9, so bg | fg gives the table
  // index again.
  EXPECT_TRUE(OvReverseLookupAnsi("\033[5;44;1;32m", &bg, &fg));
  EXPECT_EQ(bg, 0x90) << "the background stays in the high nibble";
  EXPECT_EQ(fg, 0x0A);

  struct Case
  {
    int         palette;
    ULONG       recorded;
    const char *entry1F;
  };
  // The recorded count need not be that of the strings used: 8 is recorded as 8 but has the
  // 16-colour texts. An unknown count such as 0 is recorded as 16.
  const Case cases[] = {
    {1, 1, "\033[0m"},
    {8, 8, "\033[1;44;37m"},
    {88, 88, "\033[48;5;17;38;5;15m"},
    {256, 256, "\033[48;5;18;38;5;15m"},
    {0, 16, "\033[1;44;37m"},
  };
  for (const Case &c : cases)
  {
    OvSwitchAnsiPalette(c.palette);
    EXPECT_EQ(ovwa->colors, c.recorded) << "palette " << c.palette;
    EXPECT_STREQ(ansi[0x1F], c.entry1F) << "palette " << c.palette;
  }
  OvSwitchAnsiPalette(16);
}

TEST(PrintAnsi, SevenBitModeFlag)
{
  OvSetAscii7Mode(TRUE);
  EXPECT_TRUE(OvGetAscii7Mode());
  // Without the fixture nothing else resets the flag, and later output would stay in 7 bits.
  OvSetAscii7Mode(FALSE);
  EXPECT_FALSE(OvGetAscii7Mode());
}

// The buffer is made once and kept for the run, under its name; printing
// takes no memory per call.
TEST(PrintMemory, OneBufferKeptForTheRun)
{
  Recorder r(64);
  // With a RAW hook registered, the hundred lines go to the recorder and not into the test output.
  ASSERT_TRUE(OvPrintHook(OVH_RAW, OVH_REGISTER, &r.info));
  long before = ovMemoryBlocksInUse();
  for (int i = 0; i < 100; i++)
  {
    OvPrint("%d\n", i);
  }
  OvPrintHook(OVH_RAW, OVH_DEREGISTER, &r.info);
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
  ASSERT_NE(ovm_buff, nullptr);
  bool named = false;
  // The kept names are read by index until a null pointer marks the end of the list; once matched,
  // named stays true.
  for (int i = 0; ovMemoryKeptName(i) != nullptr; i++)
  {
    named = named || strcmp(ovMemoryKeptName(i), "print buffer") == 0;
  }
  EXPECT_TRUE(named);
}
