// Windows system services under wine: the version rules over injected
// records, the error text and the clipboard round trip.
#include <gtest/gtest.h>

#include "store/anchor.h"

#include "lib/winapi.h"
#include "platform/windows/winhost.h"

#include "lib/clipboard.h"
#include "lib/osversion.h"

#include <cstring>
#include <string>

namespace
{
// Checks the Windows service functions by their results: version numbers and texts, the user line,
// the error text, clipboard, error mode, thread priority and the drive-letter warning. The version
// rules run over a table of made-up records, while the other tests act on the running system.
// Several of those change state of the whole process or thread, such as the error mode, the
// priority and standard input.
struct VersionCase
{
  ULONG       platform, major, minor, build;
  const char *sp;
  ULONG       number;
  const char *desc;
};

// The number is major * 10000 + minor * 100, so 6.1 gives 60100. Platform 1 counts as major 1
// instead: 4.90 gives 10000 + 9000 = 19000. A one-digit minor is shown with a zero after it, as in
// 5.10 for 5.1.
TEST(WinVersion, RulesOverRecords)
{
  const VersionCase cases[] = {
    {2, 5, 1, 2600, "Service Pack 3", 50100, "Windows-XP 5.10    build 2600: Service Pack 3"},
    {2, 5, 2, 3790, "", 50200, "WinNT-2003 5.20    build 3790: No Service Pack"},
    {2, 6, 1, 7601, "Service Pack 1", 60100, "Windows-7  6.10    build 7601: Service Pack 1"},
    {2, 6, 3, 9600, "", 60300, "Windows8.1 6.30    build 9600: No Service Pack"},
    {2, 10, 0, 17763, "", 100000, "Windows-10 Unknown  version, possible preview Build 17763"},
    {2, 10, 0, 17672, "", 100000, "Windows-10 1809  =  2018 Fall 2018 Update     Build 17672"},
    {2, 10, 0, 10240, "", 100000, "Windows-10 1507  =  2015 1st Official Release Build 10240"},
    {2, 5, 7, 1, "", 50700, "Unknown-NT 5.70    build 1: No Service Pack"},
    {0, 3, 10, 1, "", 31000, "Win32s API 3.10    build 1: No Service Pack"},
    {1, 4, 90, 3000, "", 19000, "Windows-9x 4.90    build 3000: No Service Pack"},
    // The service-pack text is cut to its first 20 characters.
    {2, 5, 1, 2600, "Service Pack 3 with a long tail", 50100,
     "Windows-XP 5.10    build 2600: Service Pack 3 with "},
  };
  for (const VersionCase &c : cases)
  {
    char desc[OV_OSDESC_SIZE] = "";
    EXPECT_EQ(ovWinOsVersionOf(c.platform, c.major, c.minor, c.build, c.sp, desc), c.number) << c.desc;
    EXPECT_STREQ(desc, c.desc);
  }
}

TEST(WinVersion, RunningSystem)
{
  char  desc[OV_OSDESC_SIZE] = "";
  ULONG v = OvOsVersion(desc);

  EXPECT_GE(v, 50100u);
  EXPECT_NE(desc[0], '\0');
}

TEST(WinUserLine, SixtyFourBitBuild)
{
  char line[700] = "";

  ASSERT_EQ(OvOsAdditionalInfo("  ", line), 0u);
  std::string s(line);
  EXPECT_EQ(s.rfind("  Current user : ", 0), 0u) << s;
  EXPECT_NE(s.find(", on "), std::string::npos) << s;
  EXPECT_NE(s.find(", running 64-bit Windows\n"), std::string::npos) << s;
}

TEST(WinErrorText, FileNotFound)
{
  // The code is set right before the call, since other system calls may replace the thread's last
  // error.
  SetLastError(ERROR_FILE_NOT_FOUND);
  std::string t = OvWinLastErrorText();
  EXPECT_EQ(t.rfind("2 = ", 0), 0u) << t;
  EXPECT_NE(t.back(), '\n');
}

TEST(WinClipboard, RoundTrip)
{
  char buf[16];

  ASSERT_EQ(OvCopyClipBoardText("ab\r\ncd"), 0u);
  // The filler makes sure that the closing NUL compared below was written by the paste call.
  memset(buf, 'x', sizeof(buf));
  // TRUE takes the first line only and stops before the CR; FALSE takes the whole text, line ends
  // included. The result is the number of characters without the NUL.
  EXPECT_EQ(OvPasteClipBoardLines(sizeof(buf), TRUE, buf), 2u);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(OvPasteClipBoardLines(sizeof(buf), FALSE, buf), 6u);
  EXPECT_STREQ(buf, "ab\r\ncd");
  // The size includes the NUL: 4 leaves room for three characters, and 1 for none.
  EXPECT_EQ(OvPasteClipBoardLines(4, FALSE, buf), 3u);
  EXPECT_STREQ(buf, "ab\r");
  EXPECT_EQ(OvPasteClipBoardLines(1, FALSE, buf), 0u);
  EXPECT_STREQ(buf, "");
  ASSERT_EQ(OvCopyClipBoardText(""), 0u);
  EXPECT_EQ(OvPasteClipBoardText(), 0u);            // empty: nothing printed
}
} // namespace

#include "lib/priority.h"
#include "lib/volume.h"

namespace
{
// Calls nest: two TRUE and one FALSE leave a count of 1, so the mode stays on until the second
// FALSE. A further FALSE must not take the count below 0, or the next TRUE would no longer switch
// the mode on.
TEST(WinModes, CriticalErrorModeFollowsTheCount)
{
  auto failing = [] { return (GetErrorMode() & SEM_FAILCRITICALERRORS) != 0; };

  ASSERT_EQ(OvAutoFail, 0u);
  OvFsAutoFailCriticalErrors(TRUE);
  OvFsAutoFailCriticalErrors(TRUE);
  OvFsAutoFailCriticalErrors(FALSE);
  EXPECT_TRUE(failing());
  OvFsAutoFailCriticalErrors(FALSE);
  EXPECT_FALSE(failing());
  OvFsAutoFailCriticalErrors(FALSE);                // at 0: nothing
  EXPECT_FALSE(failing());
  EXPECT_EQ(OvAutoFail, 0u);
}

TEST(WinModes, PriorityLetters)
{
  EXPECT_EQ(OvSetPriority('x'), 'X');
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
  // An unknown letter changes nothing and returns the priority in force.
  EXPECT_EQ(OvSetPriority('q'), 'X');
  EXPECT_EQ(OvSetPriority('m'), 'M');
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_LOWEST);
  // Ends at normal, so the thread does not stay at the lowest priority.
  EXPECT_EQ(OvSetPriority('S'), 'S');
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}
} // namespace

namespace
{
TEST(WinDriveLetters, WarningAsksUnlessInBatchMode)
{
  qrna->batch = 1;
  EXPECT_TRUE(qrnFdskWarningW2KXP("setlet"));
  // Outside batch mode the answer is read from standard input, which is therefore redirected to a
  // file holding "n". It stays redirected after this test.
  qrna->batch = 0;
  FILE *fp = fopen("answer-no.txt", "wb");
  ASSERT_NE(fp, nullptr);
  fputs("n\n", fp);
  fclose(fp);
  ASSERT_NE(freopen("answer-no.txt", "rb", stdin), nullptr);
  EXPECT_FALSE(qrnFdskWarningW2KXP("ntsign"));
  remove("answer-no.txt");
}
} // namespace
