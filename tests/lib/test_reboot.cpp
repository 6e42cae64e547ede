// The forced reboot, with the system calls replaced: what it says and what
// it waits for, by the result of the signal to process 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "lib/reboot.h"
#include "tests/support/testutil.h"

namespace
{
// Zero lets the faked signal succeed; another value makes it fail with that errno.
int   fakeErrno = 0;
pid_t killedPid = 0;
int   killedSig = 0;
int   syncs = 0;
std::vector<ULONG> sleeps;

// Keeps the convention of the real kill, -1 with errno set on failure, because the expected
// messages differ between EPERM and ESRCH.
int fakeKill(pid_t pid, int sig)
{
  killedPid = pid;
  killedSig = sig;
  if (fakeErrno != 0)
  {
    errno = fakeErrno;
    return -1;
  }
  return 0;
}
void fakeSync() { syncs++; }
void fakeSleep(ULONG ms) { sleeps.push_back(ms); }
}

TEST(Reboot, MessagesAndWaits)
{
  // waits holds the exact sleeps in milliseconds: 1000 goes with a flush, 60000 follows a signal
  // that succeeded or failed with ESRCH, and EPERM adds none.
  struct { bool flush; int err; std::vector<ULONG> waits; const char *says; const char *never; } cases[] = {
    {false, EPERM, {}, "\nYou need to have ROOT privileges for shutdown/reboot!\n", nullptr},
    {true, EPERM, {1000}, "Flushing the filesystem, please wait ...\n", nullptr},
    {false, 0, {60000}, "Attempt automatic system shutdown and reboot ...\n", "Error in 'kill'"},
    {false, ESRCH, {60000}, "\nError in 'kill': ", "ROOT privileges"},
  };
  OVREBOOTSEAM saved = ovRebootSeam;
  // From here on no signal reaches the real process 1, and the 60000 ms wait costs no time.
  ovRebootSeam = {fakeKill, fakeSync, fakeSleep};
  for (const auto &c : cases)
  {
    qrntest::TempDir dir;
    fakeErrno = c.err;
    syncs = 0;
    sleeps.clear();
    // Earlier buffered output must leave before descriptor 1 is switched, or it would land in the
    // file ahead of the expected first line.
    fflush(stdout);
    int savedOut = dup(STDOUT_FILENO);
    int out = open(dir.file("out").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    BOOL rc = OvReboot(c.flush ? TRUE : FALSE);
    fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    close(out);
    std::string text = qrntest::readFile(dir.file("out"));

    EXPECT_FALSE(rc);
    EXPECT_EQ(killedPid, 1);
    EXPECT_EQ(killedSig, SIGINT);
    EXPECT_EQ(syncs, c.flush ? 1 : 0);
    EXPECT_EQ(sleeps, c.waits) << c.says;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(text.rfind("\nAutomatic reboot in progress ...\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    if (c.never != nullptr)
    {
      EXPECT_EQ(text.find(c.never), std::string::npos) << text;
    }
    const std::string last = "\nReboot the system manually to complete the function.\n";
    EXPECT_TRUE(text.size() > last.size() && text.substr(text.size() - last.size()) == last) << text;
  }
  ovRebootSeam = saved;
}
