// Keyboard primitives on a pseudo-terminal and on a pipe: the bytes come
// through and the terminal settings are left exactly as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/kbd.h"
#include "tests/lib/dump_capture.h"

namespace
{
bool sameSettings(const struct termios &a, const struct termios &b)
{
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof(a.c_cc)) == 0;
}

class KbdOnPty : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(openpty(&master_, &slave_, NULL, NULL, NULL), 0);
    savedStdin_ = dup(STDIN_FILENO);
    ASSERT_GE(dup2(slave_, STDIN_FILENO), 0);
  }
  void TearDown() override
  {
    dup2(savedStdin_, STDIN_FILENO);
    close(savedStdin_);
    close(slave_);
    close(master_);
  }
  void feed(const char *bytes)
  {
    ASSERT_EQ(write(master_, bytes, strlen(bytes)), (ssize_t)strlen(bytes));
    usleep(20000);
  }
  int master_ = -1;
  int slave_ = -1;
  int savedStdin_ = -1;
};
}

TEST_F(KbdOnPty, BytesArriveAndSettingsAreRestored)
{
  // Two starting modes: the terminal's default (canonical, echo) and a raw one.
  for (int variant = 0; variant < 2; variant++)
  {
    struct termios before, after;
    if (variant == 1)
    {
      struct termios raw;
      tcgetattr(STDIN_FILENO, &raw);
      cfmakeraw(&raw);
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 3;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    tcgetattr(STDIN_FILENO, &before);

    EXPECT_FALSE(kbhit()) << "variant " << variant;
    tcgetattr(STDIN_FILENO, &after);
    EXPECT_TRUE(sameSettings(before, after)) << "kbhit, variant " << variant;

    // In canonical mode the byte only becomes readable once the line ends.
    feed(variant == 0 ? "q\n" : "q");
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'q');
    EXPECT_FALSE(ovKbdEndOfInput());
    if (variant == 0)
    {
      EXPECT_EQ(getch(), '\n');
    }
    tcgetattr(STDIN_FILENO, &after);
    EXPECT_TRUE(sameSettings(before, after)) << "getch, variant " << variant;
  }
}

TEST(KbdOnPipe, EndOfInputReadsAsZero)
{
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int saved = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  ASSERT_EQ(write(fds[1], "\0z", 2), 2);
  close(fds[1]);

  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0);                  // a typed NUL ...
  EXPECT_FALSE(ovKbdEndOfInput());        // ... is not the end
  EXPECT_EQ(getch(), 'z');
  EXPECT_TRUE(kbhit());                   // end of input is readable at once
  EXPECT_EQ(getch(), 0);
  EXPECT_TRUE(ovKbdEndOfInput());

  dup2(saved, STDIN_FILENO);
  close(saved);
  close(fds[0]);
}

// A line read for a command keeps no control byte: Ctrl-C cancels its line,
// a key's escape sequence goes whole, a tab is a blank.
TEST(KbdOnPipe, LinesKeepNoControlBytes)
{
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int saved = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  const char input[] = "ver\x03zz\nq\x01\tx\x1b[Ay\x1bOB\x7f\n\n\x1b\n";
  ASSERT_EQ(write(fds[1], input, sizeof(input) - 1), (ssize_t)(sizeof(input) - 1));
  close(fds[1]);

  char line[64];
  EXPECT_EQ(ovKbdReadLine(line, sizeof(line)), 2);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(ovKbdReadLine(line, sizeof(line)), 0);
  EXPECT_STREQ(line, "q xy");
  EXPECT_EQ(ovKbdReadLine(line, sizeof(line)), 0);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(ovKbdReadLine(line, sizeof(line)), 2) << "Esc alone";
  EXPECT_EQ(ovKbdReadLine(line, sizeof(line)), -1);

  dup2(saved, STDIN_FILENO);
  close(saved);
  close(fds[0]);
}

// A question prints its answer after reading it: the terminal must not echo
// the key as well ("yy"), and its settings are the same afterwards.
TEST_F(KbdOnPty, ConfirmAnswerShowsOnce)
{
  struct termios before, after;

  tcgetattr(STDIN_FILENO, &before);
  ASSERT_NE(before.c_lflag & ECHO, 0u);
  std::thread typist([this] {
    usleep(200000);                            // typed while the question waits
    feed("y");
  });
  BOOL yes;
  {
    PrintCapture out;

    yes = OvConfirm(0, "Write anyway ? [Y/N] : ");
    EXPECT_NE(out.text().find("[Y/N] : y\n"), std::string::npos) << out.text();
  }
  typist.join();
  EXPECT_TRUE(yes);
  tcgetattr(STDIN_FILENO, &after);
  EXPECT_TRUE(sameSettings(before, after));

  char echoed[64];
  int  flags = fcntl(master_, F_GETFL);

  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  ssize_t n = read(master_, echoed, sizeof(echoed));
  fcntl(master_, F_SETFL, flags);
  EXPECT_LE(n, 0) << "the terminal echoed '" << std::string(echoed, n > 0 ? (size_t)n : 0) << "'";
}
