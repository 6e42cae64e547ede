// Key and mouse decoding, fed through a pseudo-terminal as the terminal
// would send the bytes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <vector>
#include <termios.h>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/kbd.h"
#include "lib/keys.h"
#include "tests/support/testutil.h"

namespace
{
// Replaces standard input with the slave side of a pseudo-terminal, so that what a test writes to
// master_ reaches the decoder as typed keys would. Within one test the terminal and any bytes left
// unread carry over from case to case, so a case has to use up exactly what it fed.
class KeysOnPty : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(openpty(&master_, &slave_, NULL, NULL, NULL), 0);
    struct termios raw;
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);               // bytes reach the reader unchanged
    tcsetattr(slave_, TCSANOW, &raw);
    // The real standard input must be duplicated before dup2 overwrites descriptor 0, because
    // TearDown has no other way to put it back.
    savedStdin_ = dup(STDIN_FILENO);
    ASSERT_GE(dup2(slave_, STDIN_FILENO), 0);
    // A lone Esc leaves ovk_Abort set. It is cleared here and in TearDown so that neither an
    // earlier nor a later test sees it.
    OvCancelAbort();
  }
  void TearDown() override
  {
    dup2(savedStdin_, STDIN_FILENO);
    close(savedStdin_);
    close(slave_);
    close(master_);
    OvCancelAbort();
  }
  // All bytes in one write, so they arrive within the reader's 5 ms gap.
  void feed(const std::string &bytes)
  {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size());
  }
  // Feeds the bytes and reads one event, with echo off. Bytes beyond the first event stay for the
  // next read. ev may be NULL when just the code matters, but then mouse reports are not decoded.
  ULONG key(const std::string &bytes, OVWINPUTEVENT *ev)
  {
    feed(bytes);
    return ovwGetInputEvent(FALSE, ev);
  }
  int master_ = -1;
  int slave_ = -1;
  int savedStdin_ = -1;
};

// A doubled escape stands for Alt: esc("\033[A") is ESC ESC [ A and is expected as a_UP.
std::string esc(const std::string &rest) { return "\033" + rest; }
}

TEST_F(KeysOnPty, KeyCodesOfSequencesAndBytes)
{
  // The number after the semicolon is 1 plus the modifier bits Shift 1, Alt 2 and Ctrl 4: "[1;5C"
  // has 5 = 1 + 4, so c_RIGHT, and "[1;6C" has 6 = 1 + 1 + 4, so cs_RIGHT. For Alt as the eighth
  // bit, C3 A1 is the UTF-8 form of E1, which is 61 hex ('a') with 80 hex added, hence a_A. The
  // NUL case is built by count because a "\0" literal would give an empty string.
  struct { std::string bytes; ULONG key; } cases[] = {
    {esc("[A"), k_UP},
    {esc("[1;5C"), c_RIGHT},
    {esc("[3;5~"), c_DELETE},
    {esc("[2;5~"), c_INSERT},
    {esc("[3~"), k_DELETE},            // modifier from the console shift state: none
    {esc("OP"), k_F1},
    {esc("[[A"), k_F1},
    {esc("[11~"), k_F1},
    {esc("[[E"), k_F5},
    {esc("[24;2~"), s_F12},
    {esc("[23$"), s_F11},
    {esc("[25~"), s_F3},
    {esc("[15^"), c_F5},
    {esc("[24;3~"), a_F12},
    {esc("\033[15~"), a_F5},
    {esc("\033[A"), a_UP},
    {esc("[1;3D"), a_LEFT},
    {esc("[1;2H"), s_HOME},
    {esc("[c"), s_RIGHT},
    {esc("Oa"), c_UP},
    {esc("OH"), k_HOME},
    {esc("[1;6C"), cs_RIGHT},
    {esc("[1;6D"), cs_LEFT},
    {esc("[Z"), s_TAB},
    {esc("a"), a_A},
    {esc("z"), a_Z},
    {esc("0"), a_0},
    {esc("9"), a_9},
    {esc("/"), a_SLASH},
    {esc("`"), a_BACKQUOTE},
    {esc("\\"), a_BACKSLASH},
    {esc("\t"), s_TAB},
    {esc("\n"), a_ENTER},
    {esc("\x7f"), a_BACKSP},
    {esc("<"), k_INSERT},
    {esc("[99~"), 0},                  // unknown: dropped by the message layer
    {esc("[1;5"), 0},
    {"\xC3\xA1", a_A},                 // Alt as the eighth bit, UTF-8 encoded
    {"\xC3\xBA", a_Z},
    {"\xC2\xB0", a_0},
    {"\xC2\xAF", a_SLASH},
    {"\xC3\xBF", a_BACKSP},
    {"\xC2\xBC", k_INSERT},
    {"\xC3", 0xC3},                    // a lead byte alone is itself
    {"\x7f", k_BACKSP},
    {"\n", k_ENTER},
    {std::string(1, '\0'), k_NUL},
    {"\t", k_TAB},
    {"A", 'A'},
    {"\x01", c_A},
    {"\xE9", 0xE9},
  };
  for (const auto &c : cases)
  {
    OVWINPUTEVENT ev;
    // The filler makes ev.key wrong until the reader stores it, so the cases that expect 0 also
    // prove that the record was written.
    memset(&ev, 0xAA, sizeof(ev));
    EXPECT_EQ(key(c.bytes, &ev), c.key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ev.key, c.key);
    // These sequences begin with the same byte as the Esc key, which sets ovk_Abort, so decoding
    // them must not leave an abort behind.
    EXPECT_EQ(ovk_Abort, 0) << testing::PrintToString(c.bytes);
  }
}

// A single escape byte has two effects: it is returned as a key, and it sets ovk_Abort until
// OvCancelAbort clears it.
TEST_F(KeysOnPty, LoneEscapeIsEscAndPendingAbort)
{
  OVWINPUTEVENT ev;
  feed("\033");
  EXPECT_EQ(ovwGetInputEvent(FALSE, &ev), k_ESCAPE);
  EXPECT_EQ(ovk_Abort, 1);
  OvCancelAbort();

  // A byte that follows well after the 5 ms gap is a key of its own.
  feed("\033");
  // Esc has to be read before "a" is fed. Both bytes in one write would decode as Alt+A, as the
  // table of key codes shows.
  EXPECT_EQ(ovwGetInputEvent(FALSE, NULL), k_ESCAPE);
  usleep(30000);
  feed("a");
  EXPECT_EQ(ovwGetInputEvent(FALSE, NULL), (ULONG)'a');
}

// A report gives button, column and row counted from 1, while the event has row and column counted
// from 0: "10;5" becomes row 4, column 9. The low two bits of the button number are left, middle,
// right or none; 4 is Shift, 8 Alt, 16 Ctrl, 32 motion and 64 the wheel. So 22 = 16 + 4 + 2 is the
// right button with Shift and Ctrl, and 69 = 64 + 4 + 1 is wheel down with Shift, which becomes
// k_PGDN. The older "[M" form sends each value as one byte with 32 added.
TEST_F(KeysOnPty, MouseReports)
{
  struct
  {
    std::string bytes;
    // 0xFFFF marks a mouse event; wheel steps without motion come back as cursor or page keys
    // instead.
    ULONG key;
    int16_t row, col;
    ULONG buttons, kstate;
  } cases[] = {
    {esc("[<0;10;5M"), 0xFFFF, 4, 9, OVW_BTN_LEFT, 0},
    {esc("[<0;10;5m"), 0xFFFF, 4, 9, 0, 0},
    {esc("[<2;1;1M"), 0xFFFF, 0, 0, OVW_BTN_RIGHT, 0},
    {esc("[<1;200;60M"), 0xFFFF, 59, 199, OVW_BTN_MIDDLE, 0},
    {esc("[<3;7;8M"), 0xFFFF, 7, 6, 0, 0},
    {esc("[<32;4;3M"), 0xFFFF, 2, 3, OVW_BTN_LEFT | OVW_BTN_MOTION, 0},
    {esc("[<22;4;3M"), 0xFFFF, 2, 3, OVW_BTN_RIGHT, OVW_KS_SHIFT | OVW_KS_CTRL},
    {esc("[<8;4;3M"), 0xFFFF, 2, 3, OVW_BTN_LEFT, OVW_KS_ALT},
    {esc("[<64;1;1M"), k_UP, 0, 0, OVW_BTN_WHUP, 0},
    {esc("[<65;1;1M"), k_DOWN, 0, 0, OVW_BTN_WHDN, 0},
    {esc("[<69;1;1M"), k_PGDN, 0, 0, OVW_BTN_WHDN, OVW_KS_SHIFT},
    {esc("[<68;1;1M"), k_PGUP, 0, 0, OVW_BTN_WHUP, OVW_KS_SHIFT},
    {esc("[<80;1;1M"), c_UP, 0, 0, OVW_BTN_WHUP, OVW_KS_CTRL},
    {esc("[<84;1;1M"), c_PGUP, 0, 0, OVW_BTN_WHUP, OVW_KS_SHIFT | OVW_KS_CTRL},
    {esc("[<85;1;1M"), c_PGDN, 0, 0, OVW_BTN_WHDN, OVW_KS_SHIFT | OVW_KS_CTRL},
    {esc("[<76;1;1M"), k_LEFT, 0, 0, OVW_BTN_WHUP, OVW_KS_ALT | OVW_KS_SHIFT},  // Alt before Shift
    {esc("[<89;1;1M"), c_RIGHT, 0, 0, OVW_BTN_WHDN, OVW_KS_ALT | OVW_KS_CTRL},
    {esc("[<73;1;1M"), k_RIGHT, 0, 0, OVW_BTN_WHDN, OVW_KS_ALT},
    {esc("[<96;5;5M"), 0xFFFF, 4, 4, OVW_BTN_WHUP | OVW_BTN_MOTION, 0},   // wheel with motion stays a mouse event
    {esc("[M") + std::string{(char)(32 + 32), (char)(32 + 10), (char)(32 + 5)}, 0xFFFF, 4, 9,
     OVW_BTN_LEFT | OVW_BTN_MOTION, 0},
    {esc("[M") + std::string{(char)(32 + 3), (char)(32 + 1), (char)(32 + 1)}, 0xFFFF, 0, 0, 0, 0},
    {esc("[32;10;5M"), 0xFFFF, 4, 9, OVW_BTN_LEFT, 0},         // urxvt: 32 subtracted
    {esc("[34;3;2M"), 0xFFFF, 1, 2, OVW_BTN_RIGHT, 0},
  };
  for (const auto &c : cases)
  {
    OVWINPUTEVENT ev;
    memset(&ev, 0, sizeof(ev));
    EXPECT_EQ(key(c.bytes, &ev), c.key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ev.key, c.key);
    // Position, buttons and shift state are compared for wheel steps too: the record carries them
    // even when the result is a key code.
    EXPECT_EQ(ev.row, c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ev.col, c.col) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ev.buttons, c.buttons) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ev.kstate, c.kstate) << testing::PrintToString(c.bytes);
  }
}

// With a record the same bytes give 0xFFFF, the left button at row 4, column 9.
TEST_F(KeysOnPty, MouseNeedsARecord)
{
  // Without a record a report is just an unknown escape sequence.
  EXPECT_EQ(key(esc("[<0;10;5M"), NULL), 0u);
}

// What a terminal sends in one go (keys typed quickly, mouse reports while
// dragging) is split at the end of each sequence: every part is an event
// of its own and nothing is lost.
TEST_F(KeysOnPty, InputArrivingTogetherGivesOneEventEach)
{
  // An expected event. Row and column are compared just for 0xFFFF, so the zeros beside ordinary
  // keys are fillers.
  struct Event
  {
    ULONG   key;
    int16_t row;                            // mouse events only
    int16_t col;
  };
  struct
  {
    // Fed in a single write. In the "[M" case the three bytes after M are button 0, column 7 and
    // row 2, giving row 1, column 6, and the "q" behind them must not be taken into the report.
    // The literal "\xC3" "A" is split because A is a hex digit and would otherwise join the
    // escape.
    std::string        bytes;
    std::vector<Event> events;
  } cases[] = {
    {esc("[<0;3;4M") + esc("[<0;9;9m"), {{0xFFFF, 3, 2}, {0xFFFF, 8, 8}}},
    {esc("[A") + esc("[B"), {{k_UP, 0, 0}, {k_DOWN, 0, 0}}},
    {std::string("x") + esc("[<2;5;6M"), {{'x', 0, 0}, {0xFFFF, 5, 4}}},
    {esc("[<2;5;6M") + "xy", {{0xFFFF, 5, 4}, {'x', 0, 0}, {'y', 0, 0}}},
    {esc("[M") + std::string{(char)32, (char)(32 + 7), (char)(32 + 2)} + "q",
     {{0xFFFF, 1, 6}, {'q', 0, 0}}},
    {esc("[32;10;5M") + esc("OP"), {{0xFFFF, 4, 9}, {k_F1, 0, 0}}},
    {esc("[[A") + "b", {{k_F1, 0, 0}, {'b', 0, 0}}},
    {esc("O1;2P") + esc("[23$") + "c", {{s_F1, 0, 0}, {s_F11, 0, 0}, {'c', 0, 0}}},
    {esc("\033[A") + esc("[15~"), {{a_UP, 0, 0}, {k_F5, 0, 0}}},
    {esc("a") + "b", {{a_A, 0, 0}, {'b', 0, 0}}},
    {"\xC3\xA1\xC3\xBA", {{a_A, 0, 0}, {a_Z, 0, 0}}},
    {"\xC3" "A", {{0xC3, 0, 0}, {'A', 0, 0}}},           // no continuation byte: two keys
    {esc("[3~") + "\033", {{k_DELETE, 0, 0}, {k_ESCAPE, 0, 0}}},
  };
  for (const auto &c : cases)
  {
    feed(c.bytes);
    for (size_t i = 0; i < c.events.size(); i++)
    {
      OVWINPUTEVENT ev;
      memset(&ev, 0, sizeof(ev));
      const Event &want = c.events[i];
      // The first event needs no check, since its bytes were just fed. For later ones kbhit must
      // report the bytes still left over.
      if (i > 0 && !kbhit())
      {
        ADD_FAILURE() << testing::PrintToString(c.bytes) << ": event " << i << " was lost";
        break;                              // reading now would wait for ever
      }
      EXPECT_EQ(ovwGetInputEvent(FALSE, &ev), want.key) << testing::PrintToString(c.bytes) << " event " << i;
      if (want.key == 0xFFFF)
      {
        EXPECT_EQ(ev.row, want.row) << testing::PrintToString(c.bytes) << " event " << i;
        EXPECT_EQ(ev.col, want.col) << testing::PrintToString(c.bytes) << " event " << i;
      }
    }
    // A byte still held here would turn up as the first event of the next case.
    EXPECT_FALSE(ovKeyBytesAhead()) << testing::PrintToString(c.bytes);
    // The last case ends in a lone Esc, which sets the abort flag.
    OvCancelAbort();
  }
}

// A byte kept for the next event counts as waiting input for the pollers.
TEST_F(KeysOnPty, KeptBytesCountAsWaitingInput)
{
  feed(esc("[A") + "z");
  EXPECT_EQ(ovwGetInputEvent(FALSE, NULL), k_UP);
  // Nothing was fed since the first read, so the rest of that one write has to make this true.
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(ovwGetInputEvent(FALSE, NULL), (ULONG)'z');
  EXPECT_FALSE(kbhit());
}

// With standard input closed nothing can ever arrive: the reader returns
// and reports the end of input instead of waiting for ever.
TEST(KeysClosedInput, ReaderReturnsAtOnce)
{
  int saved = dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  close(STDIN_FILENO);
  ULONG code  = ovwGetInputEvent(FALSE, NULL);
  // Asked before descriptor 0 is put back, so that both results belong to the closed input.
  BOOL  ended = ovKbdEndOfInput();
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_TRUE(ended);
  EXPECT_EQ(code, OV_KEY_ENDED) << "no key stands for the end";
}

TEST_F(KeysOnPty, EventCarriesATimeStamp)
{
  OVWINPUTEVENT a, b;
  key("x", &a);
  // The pause keeps the strict comparison below from depending on whether the clock can tell two
  // immediate reads apart.
  usleep(2000);
  key("y", &b);
  EXPECT_GT(b.tstamp, a.tstamp);
}

TEST_F(KeysOnPty, SeveralInterruptsGiveOneCtrlC)
{
  struct sigaction previous;
  // OvInputInitialize installs its own SIGINT handler, so the previous action is saved here and
  // put back at the end.
  sigaction(SIGINT, NULL, &previous);
  ASSERT_EQ(OvInputInitialize(), rc_ok);
  struct termios raw;
  tcgetattr(STDIN_FILENO, &raw);
  // Raw mode is set again after the set-up, so that the single "k" below is readable without a
  // line end whatever the set-up did to the terminal.
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  // raise returns after the handler has run, so all three interrupts are pending before the first
  // read. No byte was fed: c_C can come from the signal alone.
  raise(SIGINT);
  raise(SIGINT);
  raise(SIGINT);
  OVWINPUTEVENT ev;
  EXPECT_EQ(ovwGetInputEvent(FALSE, &ev), c_C);
  EXPECT_EQ(ev.key, c_C);
  feed("k");
  // One queued key per signal would show up here as another c_C ahead of the "k".
  EXPECT_EQ(ovwGetInputEvent(FALSE, NULL), (ULONG)'k');
  sigaction(SIGINT, &previous, NULL);
}

TEST(KeysSwitches, SigintSwitchLeavesTheDefaultAction)
{
  struct { const char *sw; bool handled; } cases[] = {
    {"-sigint", false},
    {"-sigint-", true},
    {"-d-", true},
  };
  // The set-up also runs "stty -echo": keep it away from the terminal
  // that runs the tests.
  int savedStdin = dup(STDIN_FILENO);
  int devnull = open("/dev/null", O_RDONLY);
  dup2(devnull, STDIN_FILENO);
  close(devnull);
  for (const auto &c : cases)
  {
    // Starting from the default action matters: a handler left by the case before would make a
    // "handled" case pass even if the set-up installed nothing.
    signal(SIGINT, SIG_DFL);
    char prog[] = "qrn";
    char sw[32];
    snprintf(sw, sizeof(sw), "%s", c.sw);
    char *argv[] = {prog, sw, NULL};
    ASSERT_EQ(OvaParseArgcArgv(2, argv, NULL, FALSE, NULL), rc_ok);
    ASSERT_EQ(OvInputInitialize(), rc_ok);
    struct sigaction now;
    sigaction(SIGINT, NULL, &now);
    EXPECT_EQ(now.sa_handler == OvSigintHandler, c.handled) << c.sw;
    // The parsed switches must go before the next case, or its set-up could still find this one's.
    OvaDropParsedCommand(TRUE);
  }
  signal(SIGINT, SIG_DFL);
  dup2(savedStdin, STDIN_FILENO);
  close(savedStdin);
}

TEST_F(KeysOnPty, EchoModeShowsTheBytes)
{
  qrntest::TempDir dir;
  std::string path = dir.file("echo.txt");
  int out = open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  // Text still buffered would otherwise be written to the echo file after the switch; the flush
  // further down gets the echo out before standard output returns.
  fflush(stdout);
  int savedOut = dup(STDOUT_FILENO);
  dup2(out, STDOUT_FILENO);

  feed(esc("[A"));
  ULONG k1 = ovwGetInputEvent(TRUE, NULL);
  feed("\xC3\xA1");
  ULONG k2 = ovwGetInputEvent(TRUE, NULL);
  feed("q");
  ULONG k3 = ovwGetInputEvent(TRUE, NULL);

  fflush(stdout);
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  close(out);
  // Compared after standard output is back, so that failure messages do not end up in the echo
  // file.
  EXPECT_EQ(k1, k_UP);
  EXPECT_EQ(k2, a_A);
  EXPECT_EQ(k3, (ULONG)'q');
  std::string text = qrntest::readFile(path);
  // The escape itself is not shown, just the text and hex bytes after it. A UTF-8 pair appears as
  // hex, and the plain "q" leaves its field blank. The comparison is exact, so the padding counts
  // as well.
  std::string expected =
    "Escape-seq : [A       = 5b 41                  " + std::string(9, ' ') +
    "BYTE-Combo : c3 a1 " + std::string(34, ' ') +
    "Atomic-key :    " + std::string(40, ' ');
  EXPECT_EQ(text, expected);
}
